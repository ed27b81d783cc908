#include "suite/data/ledger_schema.h"

#include <array>
#include <string>

#include "store/sql_dialect.h"

namespace qxcgl::data {
namespace {

// Version 1: currencies, unit groups, the chart of accounts with its item
// classes, and the audit table.
//
// t_Account keeps only what the caller and the server's tree rules write;
// the names of the account's currency and unit group are joined in by
// v_Account, which the read components list from. FParentID and FRootID
// are 0 / the account itself at the top of the tree, as the records carry
// them; the tree is kept by the account components, not by foreign keys.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE t_Currency (
  FCurrencyID   INTEGER PRIMARY KEY,
  FNumber       TEXT NOT NULL UNIQUE CHECK (FNumber <> ''),
  FName         TEXT NOT NULL,
  FExchangeRate REAL NOT NULL DEFAULT 1 CONSTRAINT exchange_rate_must_be_positive CHECK (FExchangeRate > 0),
  FScale        INTEGER NOT NULL DEFAULT 2,
  FIsBase       INTEGER NOT NULL DEFAULT 0
);
INSERT INTO t_Currency (FCurrencyID, FNumber, FName, FExchangeRate, FScale, FIsBase) VALUES
  (1, 'RMB', '人民币', 1, 2, 1),
  (2, 'USD', '美元', 7.1, 2, 0),
  (3, 'HKD', '港币', 0.91, 2, 0),
  (4, 'EUR', '欧元', 7.8, 2, 0);

CREATE TABLE t_UnitGroup (
  FUnitGroupID INTEGER PRIMARY KEY,
  FNumber      TEXT NOT NULL UNIQUE CHECK (FNumber <> ''),
  FName        TEXT NOT NULL
);
INSERT INTO t_UnitGroup (FUnitGroupID, FNumber, FName) VALUES
  (1, '01', '数量组'),
  (2, '02', '重量组'),
  (3, '03', '长度组');

CREATE TABLE t_Account (
  FAccountID     INTEGER PRIMARY KEY,
  FNumber        TEXT NOT NULL UNIQUE CONSTRAINT account_number_must_not_be_empty CHECK (FNumber <> ''),
  FName          TEXT NOT NULL DEFAULT '',
  FFullName      TEXT NOT NULL DEFAULT '',
  FLevel         INTEGER NOT NULL DEFAULT 1,
  FDetail        INTEGER NOT NULL DEFAULT 1,
  FParentID      INTEGER NOT NULL DEFAULT 0,
  FRootID        INTEGER NOT NULL DEFAULT 0,
  FGroupID       INTEGER NOT NULL DEFAULT 0,
  FDC            INTEGER NOT NULL DEFAULT 0 CONSTRAINT balance_direction_must_be_minus1_0_or_1 CHECK (FDC IN (-1, 0, 1)),
  FHelperCode    TEXT NOT NULL DEFAULT '',
  FCurrencyID    INTEGER NOT NULL DEFAULT 1 REFERENCES t_Currency (FCurrencyID),
  FDetailID      INTEGER NOT NULL DEFAULT 0,
  FAdjustRate    INTEGER NOT NULL DEFAULT 0,
  FContact       INTEGER NOT NULL DEFAULT 0,
  FIsCash        INTEGER NOT NULL DEFAULT 0,
  FIsCashFlow    INTEGER NOT NULL DEFAULT 0,
  FIsBank        INTEGER NOT NULL DEFAULT 0,
  FIsBusi        INTEGER NOT NULL DEFAULT 0,
  FEarnAccountID INTEGER,
  FQuantities    INTEGER NOT NULL DEFAULT 0,
  FUnitGroupID   INTEGER NOT NULL DEFAULT 0,
  FMeasureUnit   TEXT NOT NULL DEFAULT '',
  FMeasureUnitID INTEGER NOT NULL DEFAULT 0,
  FJournal       INTEGER NOT NULL DEFAULT 0,
  FDelete        INTEGER NOT NULL DEFAULT 0,
  FAcnt          INTEGER NOT NULL DEFAULT 0,
  FAcctint       INTEGER NOT NULL DEFAULT 0,
  FLastIntDate   REAL,
  FintRate       REAL NOT NULL DEFAULT 0,
  FIsAcnt        INTEGER NOT NULL DEFAULT 0,
  FInterest      INTEGER NOT NULL DEFAULT 0,
  FAcntID        INTEGER NOT NULL DEFAULT 0,
  FAcntType      INTEGER NOT NULL DEFAULT 0,
  FViewMsg       INTEGER NOT NULL DEFAULT 0,
  FMessage       TEXT NOT NULL DEFAULT '',
  FIsBudget      INTEGER NOT NULL DEFAULT 0,
  UUID           TEXT NOT NULL DEFAULT '',
  FControl       INTEGER NOT NULL DEFAULT 0,
  FControlSystem INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX t_Account_parent ON t_Account (FParentID);
CREATE INDEX t_Account_helper_code ON t_Account (FHelperCode);

CREATE VIEW v_Account AS
SELECT a.FAccountID, a.FNumber, a.FName, a.FFullName, a.FLevel, a.FDetail, a.FParentID,
       a.FRootID, a.FGroupID, a.FDC, a.FHelperCode, a.FCurrencyID, a.FDetailID, a.FAdjustRate,
       a.FContact, a.FIsCash, a.FIsCashFlow, a.FIsBank, a.FIsBusi, a.FEarnAccountID,
       a.FQuantities, a.FUnitGroupID, a.FMeasureUnit, a.FMeasureUnitID, a.FJournal,
       c.FName AS FCurrencyName, c.FNumber AS FCurrencyNumber, g.FName AS FUnitGroup,
       a.FDelete, a.FAcnt, a.FAcctint, a.FLastIntDate, a.FintRate, a.FIsAcnt, a.FInterest,
       a.FAcntID, a.FAcntType, a.FViewMsg, a.FMessage, a.FIsBudget, a.UUID, a.FControl,
       a.FControlSystem
FROM t_Account a
LEFT JOIN t_Currency c ON c.FCurrencyID = a.FCurrencyID
LEFT JOIN t_UnitGroup g ON g.FUnitGroupID = a.FUnitGroupID;

CREATE TABLE t_AccountItem (
  FAccountID   INTEGER NOT NULL REFERENCES t_Account (FAccountID) ON DELETE CASCADE,
  FItemClassID INTEGER NOT NULL,
  PRIMARY KEY (FAccountID, FItemClassID)
);

CREATE TABLE t_AuditLog (
  FLogID       INTEGER PRIMARY KEY,
  FKind        TEXT NOT NULL,
  FRecordID    INTEGER NOT NULL,
  FOperation   TEXT NOT NULL CHECK (FOperation IN ('Create', 'Update', 'Delete')),
  FUser        TEXT NOT NULL DEFAULT '',
  FMachineName TEXT NOT NULL DEFAULT '',
  FIPAddress   TEXT NOT NULL DEFAULT '',
  FTime        TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX t_AuditLog_record ON t_AuditLog (FKind, FRecordID);
)sql";

// Version 2: the ledger's identity, row versions and identifiers that are
// never given out twice.
//
// The ledger id (a random UUID in the settings table) tells this ledger
// from every other, so a local copy knows which ledger it was made from.
// t_Sequence holds the last value handed out by each counter: "row version"
// counts every write to the ledger, and each table's own counter (named
// after the table) its identifiers, so that the identifier of a deleted
// record never names another one. FRowVersion is the "row version" that
// the record's last write drew; 0 for records not written since.
constexpr std::string_view kVersion2 = R"sql(
INSERT INTO qxcgl_ledger (name, value)
SELECT 'ledger id', substr(h, 1, 8) || '-' || substr(h, 9, 4) || '-4' || substr(h, 14, 3) || '-' ||
       substr('89ab', 1 + (random() & 3), 1) || substr(h, 18, 3) || '-' || substr(h, 21, 12)
FROM (SELECT lower(hex(randomblob(16))) AS h);

CREATE TABLE t_Sequence (
  FName TEXT PRIMARY KEY NOT NULL,
  FLast INTEGER NOT NULL
);
INSERT INTO t_Sequence (FName, FLast) VALUES ('row version', 0);

ALTER TABLE t_Account ADD COLUMN FRowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_Currency ADD COLUMN FRowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_UnitGroup ADD COLUMN FRowVersion INTEGER NOT NULL DEFAULT 0;

CREATE INDEX t_Account_number_nocase ON t_Account (FNumber COLLATE NOCASE);

DROP VIEW v_Account;
CREATE VIEW v_Account AS
SELECT a.FAccountID, a.FNumber, a.FName, a.FFullName, a.FLevel, a.FDetail, a.FParentID,
       a.FRootID, a.FGroupID, a.FDC, a.FHelperCode, a.FCurrencyID, a.FDetailID, a.FAdjustRate,
       a.FContact, a.FIsCash, a.FIsCashFlow, a.FIsBank, a.FIsBusi, a.FEarnAccountID,
       a.FQuantities, a.FUnitGroupID, a.FMeasureUnit, a.FMeasureUnitID, a.FJournal,
       c.FName AS FCurrencyName, c.FNumber AS FCurrencyNumber, g.FName AS FUnitGroup,
       a.FDelete, a.FAcnt, a.FAcctint, a.FLastIntDate, a.FintRate, a.FIsAcnt, a.FInterest,
       a.FAcntID, a.FAcntType, a.FViewMsg, a.FMessage, a.FIsBudget, a.UUID, a.FControl,
       a.FControlSystem, a.FRowVersion
FROM t_Account a
LEFT JOIN t_Currency c ON c.FCurrencyID = a.FCurrencyID
LEFT JOIN t_UnitGroup g ON g.FUnitGroupID = a.FUnitGroupID;
)sql";

// Version 3: the system profile, the period calendar and the currency
// columns of the rate operator.
//
// t_Profile holds the system parameters as text, one row per category and
// profile ID; a new ledger gets the defaults below (the current year from
// the clock), and `qxcgl init` may set the year and company name. t_Period
// holds the periods of years whose calendar is not one period per month:
// dates as YYYY-MM-DD, each period's end the day before the next one's
// start.
constexpr std::string_view kVersion3 = R"sql(
CREATE TABLE t_Profile (
  FCategory  TEXT NOT NULL,
  FProfileID TEXT NOT NULL,
  FValue     TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (FCategory, FProfileID)
);
INSERT INTO t_Profile (FCategory, FProfileID, FValue) VALUES
  ('GL', 'CurrentYear', strftime('%Y', 'now')), ('GL', 'CurrentPeriod', '1'),
  ('GL', 'PeriodCount', '12'), ('GL', 'PeriodByMonth', '1'), ('GL', 'Closed', '0'),
  ('GL', 'CheckBeforePost', '0'), ('GL', 'ExplanationEachEntry', '0'), ('GL', 'EarnAccount', ''),
  ('GL', 'EarnAssignAccount', ''),
  ('General', 'CompanyName', ''), ('General', 'CompanyPhone', ''), ('General', 'CompanyAddress', ''),
  ('SC', 'SCAcctBalStop', ''), ('SC', 'SCActionForOverDue', ''), ('SC', 'SCAutoVchNotDblChk', ''),
  ('SC', 'SCBillAutoVch', ''), ('SC', 'SCChangeRenewAcct', ''),
  ('SC', 'SCConsignSaveAutoCheck', ''), ('SC', 'SCDailyEnd', ''), ('SC', 'SCDateToday', ''),
  ('SC', 'SCDiscAmtAcct', ''), ('SC', 'SCDiscIntEarnAcct', ''), ('SC', 'SCDiscinterAcct', ''),
  ('SC', 'SCDpstPayWithInt', ''), ('SC', 'SCForIntMakeNow', ''), ('SC', 'SCForbidHistory', ''),
  ('SC', 'SCInSettNoteReCheck', ''), ('SC', 'SCInSettReCheck', ''), ('SC', 'SCIntAutoVch', ''),
  ('SC', 'SCIntCalByBill', ''), ('SC', 'SCIntDpstModifySum', ''),
  ('SC', 'SCIntMultiSaveNoVch', ''), ('SC', 'SCIntOneYear', ''), ('SC', 'SCIntSaveAutoCheck', ''),
  ('SC', 'SCIntTaxAcct', ''), ('SC', 'SCIntTaxRate', ''), ('SC', 'SCIntToDpst', ''),
  ('SC', 'SCIntToLoan', ''), ('SC', 'SCIntToOneVch', ''), ('SC', 'SCLoanPayWithInt', ''),
  ('SC', 'SCLongTermLoanMidCal', ''), ('SC', 'SCMakeVchInLoanExt', ''),
  ('SC', 'SCMakeVchInReStat', ''), ('SC', 'SCMaxLoanExt', ''), ('SC', 'SCMaxRtStat', ''),
  ('SC', 'SCNotiPayBillVch', ''), ('SC', 'SCOneTimeLoanMidCal', ''), ('SC', 'SCOverDue180', ''),
  ('SC', 'SCOverDueNum', ''), ('SC', 'SCPayBillVch', ''), ('SC', 'SCPayNoteReCheck', ''),
  ('SC', 'SCPayReCheck', ''), ('SC', 'SCPreIntCalDpst', ''), ('SC', 'SCPreIntCalLoan', ''),
  ('SC', 'SCPreIntCalStat', ''), ('SC', 'SCRtLongLoanIntMethod', ''),
  ('SC', 'SCRtShortLoanIntMethod', ''), ('SC', 'SCRtStatIntMethod', ''),
  ('SC', 'SCSettAcntSel', ''), ('SC', 'SCSettOneVch', ''), ('SC', 'SCStatIntCalWhole', ''),
  ('SC', 'SCStrikeRed', ''), ('SC', 'SCTransferBillVch', ''), ('SC', 'SCUsePlan', ''),
  ('SC', 'SCYearRateStartDate', '');

CREATE TABLE t_Period (
  FYear      INTEGER NOT NULL,
  FPeriod    INTEGER NOT NULL CHECK (FPeriod BETWEEN 1 AND 24),
  FStartDate TEXT NOT NULL,
  FEndDate   TEXT NOT NULL CHECK (FEndDate >= FStartDate),
  PRIMARY KEY (FYear, FPeriod)
);

ALTER TABLE t_Currency ADD COLUMN FOperator TEXT NOT NULL DEFAULT '*'
  CONSTRAINT operator_must_be_star_or_slash CHECK (FOperator IN ('*', '/'));
ALTER TABLE t_Currency ADD COLUMN FFixRate INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_Currency ADD COLUMN UUID TEXT NOT NULL DEFAULT '';
CREATE INDEX t_Currency_number_nocase ON t_Currency (FNumber COLLATE NOCASE);
)sql";

// Version 4: the books: users, voucher groups, vouchers with their lines
// and details, their cash-flow rows, and the balances that posting keeps.
//
// A voucher group's six range texts are account rules its vouchers keep
// (see the books' account ranges); a new ledger has the one group 记.
// A voucher template keeps lines like a voucher's, amounts optional.
// Amounts are INTEGER counts of ten-thousandths (Currency), so that sums
// stay exact. A voucher is numbered within its year, period and group; a
// deleted voucher stays (FDeleted 1) and keeps its number. t_Balance holds
// the posted amounts per year, period, account and currency; period 0 holds
// a year's opening balance (as a debit or a credit amount).
constexpr std::string_view kVersion4 = R"sql(
CREATE TABLE t_User (
  FUserID INTEGER PRIMARY KEY CHECK (FUserID BETWEEN 1 AND 32767),
  FName   TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (trim(FName) <> '')
);

CREATE TABLE t_VoucherGroup (
  FGroupID    INTEGER PRIMARY KEY,
  FName       TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FName <> ''),
  FDRange     TEXT NOT NULL DEFAULT '',
  FCRange     TEXT NOT NULL DEFAULT '',
  FDCRange    TEXT NOT NULL DEFAULT '',
  FNDRange    TEXT NOT NULL DEFAULT '',
  FNCRange    TEXT NOT NULL DEFAULT '',
  FNDCRange   TEXT NOT NULL DEFAULT '',
  FLimitMulti INTEGER NOT NULL DEFAULT 0,
  FStandard   INTEGER NOT NULL DEFAULT 0,
  UUID        TEXT NOT NULL DEFAULT '',
  FRowVersion INTEGER NOT NULL DEFAULT 0
);
INSERT INTO t_VoucherGroup (FGroupID, FName) VALUES (1, '记');

CREATE TABLE t_Voucher (
  FVoucherID        INTEGER PRIMARY KEY,
  FYear             INTEGER NOT NULL,
  FPeriod           INTEGER NOT NULL CHECK (FPeriod BETWEEN 1 AND 24),
  FGroupID          INTEGER NOT NULL REFERENCES t_VoucherGroup (FGroupID),
  FNumber           INTEGER NOT NULL CHECK (FNumber > 0),
  FDate             REAL NOT NULL,
  FTransDate        REAL,
  FReference        TEXT NOT NULL DEFAULT '',
  FExplanation      TEXT NOT NULL DEFAULT '',
  FAttachments      INTEGER NOT NULL DEFAULT 0,
  FSerialNum        INTEGER NOT NULL DEFAULT 0,
  FObjectName       TEXT,
  FParameter        TEXT,
  FHandler          TEXT NOT NULL DEFAULT '',
  FTranType         INTEGER NOT NULL DEFAULT 0,
  FInternalInd      TEXT NOT NULL DEFAULT '',
  FFootNote         TEXT NOT NULL DEFAULT '',
  FChecked          INTEGER NOT NULL DEFAULT 0,
  FPosted           INTEGER NOT NULL DEFAULT 0,
  FPreparerID       INTEGER NOT NULL DEFAULT -1,
  FCheckerID        INTEGER NOT NULL DEFAULT -1,
  FPosterID         INTEGER NOT NULL DEFAULT -1,
  FCashierID        INTEGER NOT NULL DEFAULT -1,
  FApproveID        INTEGER NOT NULL DEFAULT -1,
  FOwnerGroupID     INTEGER NOT NULL DEFAULT -1,
  FSummarized       INTEGER NOT NULL DEFAULT 0,
  FLockDate         INTEGER NOT NULL DEFAULT 0,
  FBlankOutFlag     INTEGER NOT NULL DEFAULT 0,
  FAmortizeSchemeID INTEGER NOT NULL DEFAULT 0,
  FIsAmortize       INTEGER NOT NULL DEFAULT 0,
  FDebitTotal       INTEGER NOT NULL DEFAULT 0,
  FCreditTotal      INTEGER NOT NULL DEFAULT 0,
  FDeleted          INTEGER NOT NULL DEFAULT 0,
  FRowVersion       INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX t_Voucher_number ON t_Voucher (FYear, FPeriod, FGroupID, FNumber);
CREATE INDEX t_Voucher_date ON t_Voucher (FDate);

CREATE TABLE t_VoucherEntry (
  FEntryID       INTEGER PRIMARY KEY,
  FVoucherID     INTEGER NOT NULL REFERENCES t_Voucher (FVoucherID),
  FEntry         INTEGER NOT NULL,
  FExplanation   TEXT NOT NULL DEFAULT '',
  FAccountID     INTEGER NOT NULL REFERENCES t_Account (FAccountID),
  FCurrencyID    INTEGER NOT NULL REFERENCES t_Currency (FCurrencyID),
  FExchangeRate  REAL NOT NULL DEFAULT 1,
  FDC            INTEGER NOT NULL CHECK (FDC IN (0, 1)),
  FAmount        INTEGER NOT NULL,
  FAmountFor     INTEGER NOT NULL,
  FMeasureUnitID INTEGER NOT NULL DEFAULT 0,
  FUnitPrice     REAL NOT NULL DEFAULT 0,
  FQuantity      REAL NOT NULL DEFAULT 0,
  FInternalInd   TEXT NOT NULL DEFAULT '',
  FAccountID2    INTEGER NOT NULL DEFAULT 0,
  FSettleTypeID  INTEGER NOT NULL DEFAULT 0,
  FSettleNo      TEXT NOT NULL DEFAULT '',
  FCashFlowItem  INTEGER NOT NULL DEFAULT 0,
  FTransNo       TEXT NOT NULL DEFAULT '',
  FTaskID        INTEGER NOT NULL DEFAULT 0,
  FResourceID    INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FVoucherID, FEntry)
);
CREATE INDEX t_VoucherEntry_account ON t_VoucherEntry (FAccountID);

CREATE TABLE t_VoucherDetail (
  FDetailRowID     INTEGER PRIMARY KEY,
  FEntryID         INTEGER NOT NULL REFERENCES t_VoucherEntry (FEntryID),
  FPosition        INTEGER NOT NULL,
  FItemClassID     INTEGER NOT NULL DEFAULT 0,
  FItemClassNumber TEXT NOT NULL DEFAULT '',
  FItemClassName   TEXT NOT NULL DEFAULT '',
  FItemID          INTEGER NOT NULL DEFAULT 0,
  FItemNumber      TEXT NOT NULL DEFAULT '',
  FItemName        TEXT NOT NULL DEFAULT '',
  FItemFullName    TEXT NOT NULL DEFAULT '',
  FValue           TEXT NOT NULL DEFAULT '',
  FDetail          INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FEntryID, FPosition)
);

CREATE TABLE t_CashFlow (
  FVoucherID INTEGER NOT NULL REFERENCES t_Voucher (FVoucherID),
  FEntry     INTEGER NOT NULL,
  FItemID    INTEGER NOT NULL,
  FAmount    INTEGER NOT NULL
);
CREATE INDEX t_CashFlow_voucher ON t_CashFlow (FVoucherID);

CREATE TABLE t_Balance (
  FYear       INTEGER NOT NULL,
  FPeriod     INTEGER NOT NULL CHECK (FPeriod BETWEEN 0 AND 24),
  FAccountID  INTEGER NOT NULL REFERENCES t_Account (FAccountID),
  FCurrencyID INTEGER NOT NULL REFERENCES t_Currency (FCurrencyID),
  FDebit      INTEGER NOT NULL DEFAULT 0,
  FCredit     INTEGER NOT NULL DEFAULT 0,
  FDebitFor   INTEGER NOT NULL DEFAULT 0,
  FCreditFor  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (FYear, FPeriod, FAccountID, FCurrencyID)
);
CREATE INDEX t_Balance_account ON t_Balance (FAccountID);

INSERT INTO t_Profile (FCategory, FProfileID, FValue) VALUES ('GL', 'AllowSelfCheck', '0');

CREATE VIEW v_Voucher AS
SELECT v.*, g.FName AS FGroup,
       p.FName AS FPreparer, c.FName AS FChecker, o.FName AS FPoster,
       k.FName AS FCashier, a.FName AS FApprover
FROM t_Voucher v
LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID
LEFT JOIN t_User p ON p.FUserID = v.FPreparerID
LEFT JOIN t_User c ON c.FUserID = v.FCheckerID
LEFT JOIN t_User o ON o.FUserID = v.FPosterID
LEFT JOIN t_User k ON k.FUserID = v.FCashierID
LEFT JOIN t_User a ON a.FUserID = v.FApproveID;

CREATE TABLE t_VoucherTemp (
  FVoucherTempID INTEGER PRIMARY KEY,
  FName          TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FName <> ''),
  FTypeID        INTEGER NOT NULL DEFAULT 0,
  FSaveFlag      TEXT NOT NULL DEFAULT '0',
  FVoucherID     INTEGER NOT NULL DEFAULT 0,
  FGroupID       INTEGER NOT NULL DEFAULT 0,
  FPeriod        INTEGER NOT NULL DEFAULT 0,
  FNumber        INTEGER NOT NULL DEFAULT 0,
  FReference     TEXT NOT NULL DEFAULT '',
  FAttachments   INTEGER NOT NULL DEFAULT 0,
  FRowVersion    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_VoucherTempEntry (
  FEntryID       INTEGER PRIMARY KEY,
  FVoucherTempID INTEGER NOT NULL REFERENCES t_VoucherTemp (FVoucherTempID),
  FEntry         INTEGER NOT NULL,
  FExplanation   TEXT NOT NULL DEFAULT '',
  FAccountID     INTEGER NOT NULL REFERENCES t_Account (FAccountID),
  FCurrencyID    INTEGER NOT NULL REFERENCES t_Currency (FCurrencyID),
  FExchangeRate  REAL NOT NULL DEFAULT 1,
  FDC            INTEGER NOT NULL CHECK (FDC IN (0, 1)),
  FAmount        INTEGER NOT NULL DEFAULT 0,
  FAmountFor     INTEGER NOT NULL DEFAULT 0,
  FMeasureUnitID INTEGER NOT NULL DEFAULT 0,
  FUnitPrice     REAL NOT NULL DEFAULT 0,
  FQuantity      REAL NOT NULL DEFAULT 0,
  FInternalInd   TEXT NOT NULL DEFAULT '',
  FAccountID2    INTEGER NOT NULL DEFAULT 0,
  FSettleTypeID  INTEGER NOT NULL DEFAULT 0,
  FSettleNo      TEXT NOT NULL DEFAULT '',
  FCashFlowItem  INTEGER NOT NULL DEFAULT 0,
  FTransNo       TEXT NOT NULL DEFAULT '',
  FTaskID        INTEGER NOT NULL DEFAULT 0,
  FResourceID    INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FVoucherTempID, FEntry)
);

CREATE VIEW v_VoucherTemp AS
SELECT t.*, g.FName AS FGroup FROM t_VoucherTemp t LEFT JOIN t_VoucherGroup g ON g.FGroupID = t.FGroupID;

CREATE VIEW v_VoucherTempEntry AS
SELECT e.*, a.FNumber AS FAccountNumber, a.FName AS FAccountName,
       c.FNumber AS FCurrencyNumber, c.FName AS FCurrencyName
FROM t_VoucherTempEntry e
LEFT JOIN t_Account a ON a.FAccountID = e.FAccountID
LEFT JOIN t_Currency c ON c.FCurrencyID = e.FCurrencyID;

CREATE VIEW v_VoucherEntry AS
SELECT e.*, a.FNumber AS FAccountNumber, a.FName AS FAccountName,
       c.FNumber AS FCurrencyNumber, c.FName AS FCurrencyName
FROM t_VoucherEntry e
LEFT JOIN t_Account a ON a.FAccountID = e.FAccountID
LEFT JOIN t_Currency c ON c.FCurrencyID = e.FCurrencyID;
)sql";

// Version 5: the multi-column ledger layouts, each an account with its
// columns (accounts under it, on a debit or credit side) and its
// sub-columns (currencies). The views join in the numbers and names the
// records carry.
constexpr std::string_view kVersion5 = R"sql(
CREATE TABLE t_MultiLedger (
  FLedgerID   INTEGER PRIMARY KEY,
  FLedgerName TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FLedgerName <> ''),
  FAccountID  INTEGER NOT NULL REFERENCES t_Account (FAccountID),
  FRowVersion INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_MultiColumn (
  FColumnID   INTEGER PRIMARY KEY,
  FLedgerID   INTEGER NOT NULL REFERENCES t_MultiLedger (FLedgerID),
  FPosition   INTEGER NOT NULL,
  FColumnName TEXT NOT NULL DEFAULT '',
  FAccountID  INTEGER NOT NULL REFERENCES t_Account (FAccountID),
  FDC         INTEGER NOT NULL CHECK (FDC IN (0, 1)),
  UNIQUE (FLedgerID, FPosition)
);
CREATE INDEX t_MultiColumn_account ON t_MultiColumn (FAccountID);

CREATE TABLE t_MultiSubColumn (
  FSubColumnID   INTEGER PRIMARY KEY,
  FLedgerID      INTEGER NOT NULL REFERENCES t_MultiLedger (FLedgerID),
  FPosition      INTEGER NOT NULL,
  FCurrencyID    INTEGER NOT NULL REFERENCES t_Currency (FCurrencyID),
  FSerialNo      INTEGER NOT NULL DEFAULT 0,
  FSubColumnName TEXT NOT NULL DEFAULT '',
  UNIQUE (FLedgerID, FPosition)
);

CREATE VIEW v_MultiLedger AS
SELECT l.*, a.FNumber AS FAccountNumber, a.FName AS FAccountName
FROM t_MultiLedger l LEFT JOIN t_Account a ON a.FAccountID = l.FAccountID;

CREATE VIEW v_MultiColumn AS
SELECT m.*, a.FNumber AS FAccountNumber, a.FName AS FAccountName
FROM t_MultiColumn m LEFT JOIN t_Account a ON a.FAccountID = m.FAccountID;

CREATE VIEW v_MultiSubColumn AS
SELECT s.*, c.FNumber AS FCurrencyNumber, c.FExchangeRate AS FExchangeRate
FROM t_MultiSubColumn s LEFT JOIN t_Currency c ON c.FCurrencyID = s.FCurrencyID;
)sql";

// Version 6: the reference data that lines are analysed by. Item classes
// with the descriptions of their custom properties; items, a tree inside
// their class, with their custom property values (t_ItemValue, by
// property); measure units in their unit groups, each group with its
// default unit (the schema seeds a few units for the unit groups of
// version 1); stock places in their groups; the item details of template
// lines. Class identifiers users make
// start at 3000. A removed unit stays, marked deleted, so that its code
// stays taken.
constexpr std::string_view kVersion6 = R"sql(
CREATE TABLE t_ItemClass (
  FItemClassID INTEGER PRIMARY KEY,
  FNumber      TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName        TEXT NOT NULL DEFAULT '',
  FName_Cht    TEXT NOT NULL DEFAULT '',
  FName_en     TEXT NOT NULL DEFAULT '',
  FRemark      TEXT NOT NULL DEFAULT '',
  FImport      INTEGER NOT NULL DEFAULT 0,
  FType        INTEGER NOT NULL DEFAULT 1,
  FRowVersion  INTEGER NOT NULL DEFAULT 0
);
INSERT INTO t_Sequence (FName, FLast) VALUES ('t_ItemClass', 2999);

CREATE TABLE t_ItemPropDesc (
  FPropRowID     INTEGER PRIMARY KEY,
  FItemClassID   INTEGER NOT NULL REFERENCES t_ItemClass (FItemClassID),
  FPosition      INTEGER NOT NULL,
  FPropID        INTEGER NOT NULL,
  FName          TEXT NOT NULL CHECK (FName <> ''),
  FSQLColumnName TEXT NOT NULL,
  FPageName      TEXT,
  FIsShownList   INTEGER NOT NULL DEFAULT 0,
  FBehavior      TEXT,
  FDataType      INTEGER NOT NULL DEFAULT 200,
  FPrecision     INTEGER NOT NULL DEFAULT 0,
  FScale         INTEGER NOT NULL DEFAULT 0,
  FActualType    INTEGER NOT NULL DEFAULT 0,
  FActualSize    INTEGER NOT NULL DEFAULT 0,
  FSrcTable      TEXT NOT NULL DEFAULT '',
  FSrcField      TEXT NOT NULL DEFAULT '',
  FDisplayField  TEXT NOT NULL DEFAULT '',
  FSearch        INTEGER NOT NULL DEFAULT 0,
  FDefaultValue  TEXT NOT NULL DEFAULT '',
  FSaveRule      TEXT NOT NULL DEFAULT '',
  FViewMask      INTEGER NOT NULL DEFAULT 0,
  FFilterField   TEXT NOT NULL DEFAULT '',
  FComCall       TEXT NOT NULL DEFAULT '',
  FIsInput       INTEGER NOT NULL DEFAULT 1,
  FIsDisplay     INTEGER NOT NULL DEFAULT 1,
  UNIQUE (FItemClassID, FPosition),
  UNIQUE (FItemClassID, FPropID)
);

CREATE TABLE t_Item (
  FItemID      INTEGER PRIMARY KEY,
  FItemClassID INTEGER NOT NULL REFERENCES t_ItemClass (FItemClassID),
  FNumber      TEXT NOT NULL COLLATE NOCASE CHECK (FNumber <> ''),
  FName        TEXT NOT NULL DEFAULT '',
  FFullName    TEXT NOT NULL DEFAULT '',
  FParentID    INTEGER NOT NULL DEFAULT 0,
  FLevel       INTEGER NOT NULL DEFAULT 1,
  FDetail      INTEGER NOT NULL DEFAULT 1,
  FDeleted     INTEGER NOT NULL DEFAULT 0,
  FChkUserID   INTEGER NOT NULL DEFAULT 0,
  FUNDetail    INTEGER NOT NULL DEFAULT 0,
  UUID         TEXT NOT NULL DEFAULT '',
  FModel       TEXT NOT NULL DEFAULT '',
  FHelpCode    TEXT NOT NULL DEFAULT '',
  FRowVersion  INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FItemClassID, FNumber)
);

CREATE TABLE t_ItemValue (
  FItemID INTEGER NOT NULL REFERENCES t_Item (FItemID),
  FPropID INTEGER NOT NULL,
  FValue,
  PRIMARY KEY (FItemID, FPropID)
);

ALTER TABLE t_AccountItem ADD COLUMN FPosition INTEGER NOT NULL DEFAULT 0;
CREATE VIEW v_AccountItem AS
SELECT i.*, c.FNumber AS FItemClassNumber, c.FName AS FItemClassName
FROM t_AccountItem i LEFT JOIN t_ItemClass c ON c.FItemClassID = i.FItemClassID;

CREATE VIEW v_Item AS
SELECT i.*, c.FNumber AS FItemClassNumber, c.FName AS FItemClassName
FROM t_Item i LEFT JOIN t_ItemClass c ON c.FItemClassID = i.FItemClassID;

ALTER TABLE t_UnitGroup ADD COLUMN FDefaultUnitID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_UnitGroup ADD COLUMN UUID TEXT NOT NULL DEFAULT '';

CREATE TABLE t_MeasureUnit (
  FMeasureUnitID INTEGER PRIMARY KEY,
  FUnitGroupID   INTEGER NOT NULL REFERENCES t_UnitGroup (FUnitGroupID),
  FNumber        TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName          TEXT NOT NULL DEFAULT '',
  FCoefficient   REAL NOT NULL DEFAULT 1 CHECK (FCoefficient > 0),
  FStandard      INTEGER NOT NULL DEFAULT 0,
  FAuxClass      TEXT NOT NULL DEFAULT '',
  FDeleted       INTEGER NOT NULL DEFAULT 0,
  UUID           TEXT NOT NULL DEFAULT '',
  FConversation  INTEGER NOT NULL DEFAULT 1,
  FPrecision     INTEGER NOT NULL DEFAULT 0,
  FNameEn        TEXT NOT NULL DEFAULT '',
  FNameEnPlu     TEXT NOT NULL DEFAULT '',
  FRowVersion    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX t_MeasureUnit_group ON t_MeasureUnit (FUnitGroupID);

INSERT INTO t_MeasureUnit (FMeasureUnitID, FUnitGroupID, FNumber, FName, FCoefficient)
SELECT u.id, u.grp, u.code, u.name, u.coefficient
FROM (SELECT 1 AS id, 1 AS grp, 'PCS' AS code, '个' AS name, 1.0 AS coefficient
      UNION ALL SELECT 2, 1, 'BOX', '箱', 12.0
      UNION ALL SELECT 3, 2, 'KG', '千克', 1.0
      UNION ALL SELECT 4, 2, 'G', '克', 0.001
      UNION ALL SELECT 5, 2, 'T', '吨', 1000.0
      UNION ALL SELECT 6, 3, 'M', '米', 1.0
      UNION ALL SELECT 7, 3, 'CM', '厘米', 0.01) u
WHERE EXISTS (SELECT 1 FROM t_UnitGroup g WHERE g.FUnitGroupID = u.grp)
  AND NOT EXISTS (SELECT 1 FROM t_MeasureUnit m WHERE m.FNumber = u.code);
UPDATE t_UnitGroup SET FDefaultUnitID = CASE FUnitGroupID WHEN 1 THEN 1 WHEN 2 THEN 3 WHEN 3 THEN 6 END
WHERE FUnitGroupID IN (SELECT FUnitGroupID FROM t_MeasureUnit);

CREATE VIEW v_UnitGroup AS
SELECT g.*, u.FName AS FDefaultUnit
FROM t_UnitGroup g LEFT JOIN t_MeasureUnit u ON u.FMeasureUnitID = g.FDefaultUnitID;

CREATE VIEW v_MeasureUnit AS
SELECT u.*, g.FName AS FUnitGroup
FROM t_MeasureUnit u LEFT JOIN t_UnitGroup g ON g.FUnitGroupID = u.FUnitGroupID;

CREATE TABLE t_VoucherTempDetail (
  FDetailRowID     INTEGER PRIMARY KEY,
  FEntryID         INTEGER NOT NULL REFERENCES t_VoucherTempEntry (FEntryID),
  FPosition        INTEGER NOT NULL,
  FItemClassID     INTEGER NOT NULL DEFAULT 0,
  FItemClassNumber TEXT NOT NULL DEFAULT '',
  FItemClassName   TEXT NOT NULL DEFAULT '',
  FItemID          INTEGER NOT NULL DEFAULT 0,
  FItemNumber      TEXT NOT NULL DEFAULT '',
  FItemName        TEXT NOT NULL DEFAULT '',
  FItemFullName    TEXT NOT NULL DEFAULT '',
  FValue           TEXT NOT NULL DEFAULT '',
  FDetail          INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FEntryID, FPosition)
);

CREATE TABLE t_StockPlaceGroup (
  FSPGroupID   INTEGER PRIMARY KEY,
  FNumber      TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName        TEXT NOT NULL DEFAULT '',
  FDeleted     INTEGER NOT NULL DEFAULT 0,
  FDefaultSPID INTEGER NOT NULL DEFAULT 0,
  FRowVersion  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_StockPlace (
  FSPID        INTEGER PRIMARY KEY,
  FSPGroupID   INTEGER NOT NULL REFERENCES t_StockPlaceGroup (FSPGroupID),
  FNumber      TEXT NOT NULL COLLATE NOCASE CHECK (FNumber <> ''),
  FName        TEXT NOT NULL DEFAULT '',
  FFullNumber  TEXT NOT NULL DEFAULT '',
  FShortNumber TEXT NOT NULL DEFAULT '',
  FLevel       INTEGER NOT NULL DEFAULT 1,
  FDetail      INTEGER NOT NULL DEFAULT 1,
  FParentID    INTEGER NOT NULL DEFAULT 0,
  FDescription TEXT NOT NULL DEFAULT '',
  FDeleted     INTEGER NOT NULL DEFAULT 0,
  FFullName    TEXT NOT NULL DEFAULT '',
  FRowVersion  INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FSPGroupID, FNumber)
);

CREATE VIEW v_StockPlace AS
SELECT p.*, g.FNumber AS FSPGroupNumber, g.FName AS FSPGroupName,
       CASE WHEN g.FDefaultSPID = p.FSPID THEN 1 ELSE 0 END AS "Default"
FROM t_StockPlace p LEFT JOIN t_StockPlaceGroup g ON g.FSPGroupID = p.FSPGroupID;
)sql";

// Version 7: the settlement centre. Inner clients (the group's own units)
// and outer clients, whose bank is an item of the system item class BANK;
// internal accounts, each kept for an inner client on one detail ledger
// account (the view joins in the ledger account's chart fields and the
// numbers and names of the accounts, client and currency it names) with
// the dates from which its deposit rate applies; purposes, payments,
// settlement types tied to a ledger account, print layouts (notes) with
// their data as an opaque value, and sub-messages in their types (types
// users make are numbered from 1000). Amounts are Currency counts, dates
// day numbers, as elsewhere.
constexpr std::string_view kVersion7 = R"sql(
CREATE TABLE t_InnerClient (
  FInnerClientID INTEGER PRIMARY KEY,
  FNumber        TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName          TEXT NOT NULL DEFAULT '',
  FBank          TEXT NOT NULL DEFAULT '',
  FBankAcnt      TEXT NOT NULL DEFAULT '',
  FProvince      TEXT NOT NULL DEFAULT '',
  FCity          TEXT NOT NULL DEFAULT '',
  FRowVersion    INTEGER NOT NULL DEFAULT 0
);

INSERT INTO t_ItemClass (FItemClassID, FNumber, FName, FName_Cht, FName_en)
SELECT 10, 'BANK', '银行', '銀行', 'Bank'
WHERE NOT EXISTS (SELECT 1 FROM t_ItemClass WHERE FItemClassID = 10 OR FNumber = 'BANK');

CREATE TABLE t_OuterClient (
  FOuterClientID INTEGER PRIMARY KEY,
  FNumber        TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName          TEXT NOT NULL DEFAULT '',
  FAcnt          TEXT NOT NULL DEFAULT '',
  FBankID        INTEGER NOT NULL DEFAULT 0,
  FRowVersion    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX t_OuterClient_bank ON t_OuterClient (FBankID);

CREATE VIEW v_OuterClient AS
SELECT o.*, b.FName AS FBankName, b.FNumber AS FBankNumber
FROM t_OuterClient o LEFT JOIN t_Item b ON b.FItemID = o.FBankID AND b.FItemClassID = 10;

CREATE TABLE t_Acnt (
  FAcntID          INTEGER PRIMARY KEY,
  FAcnt            TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FAcnt <> ''),
  FAcntNo          TEXT NOT NULL DEFAULT '',
  FAcntName        TEXT NOT NULL DEFAULT '',
  FAccountID       INTEGER NOT NULL UNIQUE REFERENCES t_Account (FAccountID),
  FClientID        INTEGER NOT NULL REFERENCES t_InnerClient (FInnerClientID),
  FMinBalance      INTEGER NOT NULL DEFAULT 0,
  FAcctID          INTEGER NOT NULL DEFAULT 0,
  FAcctNo          TEXT NOT NULL DEFAULT '',
  FAllowOD         INTEGER NOT NULL DEFAULT 0,
  FBank            TEXT NOT NULL DEFAULT '',
  FBankType        TEXT NOT NULL DEFAULT '-1',
  FCurrencyID      INTEGER NOT NULL DEFAULT 1 REFERENCES t_Currency (FCurrencyID),
  FDeleted         INTEGER NOT NULL DEFAULT 0,
  FRate            REAL NOT NULL DEFAULT 0 CHECK (FRate >= 0),
  FTZRate          REAL NOT NULL DEFAULT 0 CHECK (FTZRate >= 0),
  FOpenDate        REAL NOT NULL,
  FLastIntDate     REAL NOT NULL,
  FRateType        INTEGER NOT NULL DEFAULT 3 CHECK (FRateType BETWEEN 0 AND 3),
  FTZRateType      REAL NOT NULL DEFAULT 3 CHECK (FTZRateType BETWEEN 0 AND 3),
  FRateDays        INTEGER NOT NULL DEFAULT 1 CHECK (FRateDays BETWEEN 0 AND 370),
  FTZRateDays      REAL NOT NULL DEFAULT 1 CHECK (FTZRateDays BETWEEN 0 AND 370),
  FAcctAcnt        INTEGER NOT NULL DEFAULT 0,
  FInt             INTEGER NOT NULL DEFAULT 0,
  FOppAcctID       INTEGER NOT NULL DEFAULT 0,
  FARIntAcctID     INTEGER NOT NULL DEFAULT 0,
  FOutRptAcctID    INTEGER NOT NULL DEFAULT 0,
  FIntAcctID       INTEGER NOT NULL DEFAULT 0,
  FODAcctID        INTEGER NOT NULL DEFAULT 0,
  FPayIntMethod    INTEGER NOT NULL DEFAULT 0,
  FIntTaxRateType  INTEGER NOT NULL DEFAULT 0,
  FIntCalMethod    INTEGER NOT NULL DEFAULT 0,
  FBankPayArea     TEXT NOT NULL DEFAULT '',
  FIPAddress       TEXT NOT NULL DEFAULT '',
  FComPort         TEXT NOT NULL DEFAULT '',
  FLeaveBal        INTEGER NOT NULL DEFAULT 0,
  FAcntStyle       INTEGER NOT NULL DEFAULT 0,
  FMise            INTEGER NOT NULL DEFAULT 0,
  FMiseBaseFund    INTEGER NOT NULL DEFAULT 0,
  FMiseRate        REAL NOT NULL DEFAULT 0 CHECK (FMiseRate >= 0),
  FMiseRateType    INTEGER NOT NULL DEFAULT 3 CHECK (FMiseRateType BETWEEN 0 AND 3),
  FMiseRateDays    INTEGER NOT NULL DEFAULT 1 CHECK (FMiseRateDays BETWEEN 0 AND 370),
  FOverDueAcctID   INTEGER NOT NULL DEFAULT 0,
  FDetailID        INTEGER NOT NULL DEFAULT 0,
  FDefaultDetailID INTEGER NOT NULL DEFAULT 0,
  FRelFundPlan     INTEGER NOT NULL DEFAULT 0,
  FFrameWorkID     INTEGER NOT NULL DEFAULT -1,
  FAutoTransfer    INTEGER NOT NULL DEFAULT 0,
  FTransBound      INTEGER NOT NULL DEFAULT 0,
  FTransMin        INTEGER NOT NULL DEFAULT 0,
  FTransAcctID     INTEGER NOT NULL DEFAULT 0,
  FRowVersion      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX t_Acnt_client ON t_Acnt (FClientID);

CREATE TABLE t_AcntRate (
  FAcntID INTEGER NOT NULL REFERENCES t_Acnt (FAcntID),
  FDate   REAL NOT NULL,
  FRate   REAL NOT NULL CHECK (FRate >= 0),
  PRIMARY KEY (FAcntID, FDate)
);

CREATE VIEW v_Acnt AS
SELECT n.*, a.FNumber, a.FLevel, a.FDetail, a.FParentID, a.FRootID, a.FGroupID, a.FDC, a.FHelperCode,
       a.FAdjustRate, a.FContact, a.FIsCash, a.FIsBank, a.FEarnAccountID, a.FQuantities, a.FUnitGroupID,
       a.FJournal, a.FInterest, a.FAcntType,
       c.FNumber AS FClientNo, c.FName AS FClientName, c.FBankAcnt, c.FProvince, c.FCity,
       cur.FName AS FCurrencyName, cur.FExchangeRate, cur.FOperator,
       opp.FNumber AS FOppAcct, opp.FName AS FOppAcctName,
       ar.FNumber AS FARIntAcct, ar.FName AS FARIntAcctName,
       rpt.FNumber AS FOutRptAcct, rpt.FName AS FOutRptAcctName,
       it.FNumber AS FIntAcct, it.FName AS FIntAcctName,
       od.FNumber AS FODAcct, od.FName AS FODAcctName,
       due.FNumber AS FOverDueAcctNumber, due.FName AS FOverDueAcctName,
       tr.FNumber AS FTransAcctNumber
FROM t_Acnt n
LEFT JOIN t_Account a ON a.FAccountID = n.FAccountID
LEFT JOIN t_InnerClient c ON c.FInnerClientID = n.FClientID
LEFT JOIN t_Currency cur ON cur.FCurrencyID = n.FCurrencyID
LEFT JOIN t_Account opp ON opp.FAccountID = n.FOppAcctID
LEFT JOIN t_Account ar ON ar.FAccountID = n.FARIntAcctID
LEFT JOIN t_Account rpt ON rpt.FAccountID = n.FOutRptAcctID
LEFT JOIN t_Account it ON it.FAccountID = n.FIntAcctID
LEFT JOIN t_Account od ON od.FAccountID = n.FODAcctID
LEFT JOIN t_Account due ON due.FAccountID = n.FOverDueAcctID
LEFT JOIN t_Account tr ON tr.FAccountID = n.FTransAcctID;

CREATE TABLE t_Purpose (
  FPurposeID  INTEGER PRIMARY KEY,
  FNumber     TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName       TEXT NOT NULL DEFAULT '',
  FRowVersion INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_Pay (
  FPayID      INTEGER PRIMARY KEY,
  FNumber     TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName       TEXT NOT NULL DEFAULT '',
  FPayDate    TEXT NOT NULL DEFAULT '',
  FPayAmount  TEXT NOT NULL DEFAULT '',
  FSerial     TEXT NOT NULL DEFAULT '',
  FRowVersion INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_SettType (
  FItemID     INTEGER PRIMARY KEY,
  FNumber     TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FNumber <> ''),
  FName       TEXT NOT NULL DEFAULT '',
  FDeleted    INTEGER NOT NULL DEFAULT 0,
  FBrNo       TEXT NOT NULL DEFAULT '0',
  FAcctID     INTEGER NOT NULL REFERENCES t_Account (FAccountID),
  FRowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX t_SettType_account ON t_SettType (FAcctID);

CREATE VIEW v_SettType AS
SELECT s.*, a.FNumber AS AcctNumber, a.FName AS AcctName
FROM t_SettType s LEFT JOIN t_Account a ON a.FAccountID = s.FAcctID;

CREATE TABLE t_Note (
  FNoteID       INTEGER PRIMARY KEY,
  FName         TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FName <> ''),
  FType         TEXT NOT NULL DEFAULT '',
  FCreatorName  TEXT NOT NULL DEFAULT '',
  FModifierName TEXT NOT NULL DEFAULT '',
  FCreateDate   REAL,
  FModifyDate   REAL,
  FData,
  FRowVersion   INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE t_SubMesType (
  FTypeID     INTEGER PRIMARY KEY,
  FName       TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (FName <> ''),
  FRowVersion INTEGER NOT NULL DEFAULT 0
);
INSERT INTO t_Sequence (FName, FLast) VALUES ('t_SubMesType', 999);

CREATE TABLE t_SubMes (
  FItemID     INTEGER PRIMARY KEY,
  FTypeID     INTEGER NOT NULL REFERENCES t_SubMesType (FTypeID),
  FNumber     TEXT NOT NULL COLLATE NOCASE CHECK (FNumber <> ''),
  FName       TEXT NOT NULL DEFAULT '',
  FDay        INTEGER NOT NULL DEFAULT 0,
  FSpec       TEXT NOT NULL DEFAULT '',
  UUID        TEXT NOT NULL DEFAULT '',
  FRowVersion INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FTypeID, FNumber)
);
)sql";

// Version 8 changes nothing in a ledger file, whose one writer at a time
// draws identifiers and row versions from t_Sequence. A server ledger gets
// sequences for them, which concurrent writers draw from without waiting
// for each other: one per table whose key is one integer column (named
// after the table, "_id" appended; the column's default, so that rows
// inserted without a key get one too), continuing above the table's keys
// and t_Sequence's count for it, and qxcgl_row_version continuing the row
// versions. qxcgl_id_sequences() makes the missing ones; a later migration
// that adds such a table calls it again. The collation "binary" (bytes, as
// SQLite's of that name) lets filters match patterns on the case-blind
// columns, which PostgreSQL's LIKE refuses.
constexpr std::string_view kVersion8Postgres = R"sql(
CREATE FUNCTION qxcgl_id_sequences() RETURNS void LANGUAGE plpgsql AS $fn$
DECLARE
  t record;
  last bigint;
BEGIN
  FOR t IN
    SELECT c.relname AS tab, a.attname AS col
    FROM pg_index i
    JOIN pg_class c ON c.oid = i.indrelid
    JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema()
    JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0]
    WHERE i.indisprimary AND i.indnatts = 1 AND c.relkind = 'r'
      AND a.atttypid IN ('bigint'::regtype, 'integer'::regtype) AND a.attidentity = ''
  LOOP
    CONTINUE WHEN to_regclass(quote_ident(t.tab || '_id')) IS NOT NULL;
    EXECUTE format('SELECT greatest(coalesce(max(%I), 0), '
                   'coalesce((SELECT max(FLast) FROM t_Sequence WHERE lower(FName) = %L), 0)) FROM %I',
                   t.col, t.tab, t.tab) INTO last;
    EXECUTE format('CREATE SEQUENCE %I AS integer OWNED BY %I.%I', t.tab || '_id', t.tab, t.col);
    PERFORM setval(quote_ident(t.tab || '_id'), last + 1, false);
    EXECUTE format('ALTER TABLE %I ALTER COLUMN %I SET DEFAULT nextval(%L)', t.tab, t.col, t.tab || '_id');
  END LOOP;
END
$fn$;
SELECT qxcgl_id_sequences();
CREATE SEQUENCE qxcgl_row_version AS integer;
CREATE COLLATION "binary" FROM "C";
SELECT setval('qxcgl_row_version', coalesce((SELECT max(FLast) FROM t_Sequence WHERE FName = 'row version'), 0) + 1,
              false);
)sql";

// Version 9: every account has a class (FGroupID 1 to 6). A top account
// without one takes the first digit of its number where that is 1 to 6, a
// sub-account without one the class of its top account. The profile names
// the account a year's earnings go to (by identifier, as GL/EarnAccount
// names the earnings account).
constexpr std::string_view kVersion9 = R"sql(
INSERT INTO t_Profile (FCategory, FProfileID, FValue) VALUES ('GL', 'UndistributedProfitAccount', '');
UPDATE t_Account SET FGroupID = CAST(substr(FNumber, 1, 1) AS INTEGER)
WHERE FGroupID = 0 AND FParentID = 0 AND substr(FNumber, 1, 1) BETWEEN '1' AND '6';
UPDATE t_Account SET FGroupID = (SELECT r.FGroupID FROM t_Account AS r WHERE r.FAccountID = t_Account.FRootID)
WHERE FGroupID = 0 AND FParentID <> 0;
)sql";

// --- The PostgreSQL forms ---
//
// A ledger on a PostgreSQL server gets the same migrations: each one's
// PostgreSQL form is its released SQLite text with the types spelled the
// PostgreSQL way and the few SQLite-only expressions below replaced. The
// form is derived from the released text rather than kept as a second
// copy, so that the two histories cannot drift apart: every table, column,
// constraint and view exists in both, under the same names.
//
// Types: INTEGER becomes bigint (identifiers and Currency counts need 64
// bits, as SQLite's integers have), REAL double precision; TEXT stays.
// `COLLATE NOCASE` stays as written: the first migration creates the
// collation nocase, a nondeterministic ICU collation that ignores case
// (and only case), so that numbers unique without regard to case stay so
// and the components' `= ? COLLATE NOCASE` compares as on SQLite. Columns
// that SQLite leaves untyped get one: t_ItemValue.FValue text (a custom
// property value of any kind is stored as its exact text: integers as
// digits, doubles and dates (day numbers) in their shortest exact form),
// t_Note.FData bytea (a note's layout data is opaque bytes). A table's
// INTEGER PRIMARY KEY is a plain bigint key, which version 8 gives a
// sequence; only the audit table's, which no writer names, is an identity
// column.

// The collation that `COLLATE NOCASE` names on PostgreSQL (names fold to
// lower case): ICU's root locale compared at strength 2, which tells
// letters and accents apart but not case.
constexpr std::string_view kNocaseCollation =
    "CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);\n";

constexpr store::Rewrite kVersion1Rewrites[] = {
    // The audit rows take the identifier SQLite's INTEGER PRIMARY KEY
    // gives a row inserted without one; no writer names it.
    {"  FLogID       INTEGER PRIMARY KEY,", "  FLogID       bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"},
    {"DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
     R"(DEFAULT (to_char(statement_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')))"},
};

constexpr store::Rewrite kVersion2Rewrites[] = {
    {R"(SELECT 'ledger id', substr(h, 1, 8) || '-' || substr(h, 9, 4) || '-4' || substr(h, 14, 3) || '-' ||
       substr('89ab', 1 + (random() & 3), 1) || substr(h, 18, 3) || '-' || substr(h, 21, 12)
FROM (SELECT lower(hex(randomblob(16))) AS h);)",
     "SELECT 'ledger id', gen_random_uuid()::text;"},
};

constexpr store::Rewrite kVersion3Rewrites[] = {
    {"strftime('%Y', 'now')", "to_char(statement_timestamp() AT TIME ZONE 'UTC', 'YYYY')"},
};

constexpr store::Rewrite kVersion6Rewrites[] = {
    {"  FValue,\n  PRIMARY KEY (FItemID, FPropID)", "  FValue text,\n  PRIMARY KEY (FItemID, FPropID)"},
};

constexpr store::Rewrite kVersion7Rewrites[] = {
    {"  FData,\n", "  FData bytea,\n"},
};

// A migration's texts: its SQLite text and how its PostgreSQL form
// derives from it, or, for a migration that only a server ledger needs
// (sqlite empty), the PostgreSQL text itself as prologue.
struct MigrationTexts {
  int version;
  std::string_view sqlite;
  std::span<const store::Rewrite> rewrites;
  std::string_view prologue;
};

constexpr MigrationTexts kReleased[] = {
    {1, kVersion1, kVersion1Rewrites, kNocaseCollation},
    {2, kVersion2, kVersion2Rewrites, {}},
    {3, kVersion3, kVersion3Rewrites, {}},
    {4, kVersion4, {}, {}},
    {5, kVersion5, {}, {}},
    {6, kVersion6, kVersion6Rewrites, {}},
    {7, kVersion7, kVersion7Rewrites, {}},
    {8, {}, {}, kVersion8Postgres},
    {9, kVersion9, {}, {}},
};
constexpr size_t kMigrationCount = std::size(kReleased);

// The PostgreSQL texts of every migration, derived together on first use.
std::string_view PostgresText(int version) {
  static const std::array<std::string, kMigrationCount> texts = [] {
    std::array<std::string, kMigrationCount> made;
    for (size_t i = 0; i < kMigrationCount; ++i) {
      const MigrationTexts& m = kReleased[i];
      made[i] = m.sqlite.empty() ? std::string(m.prologue)
                                 : store::PostgresForm(m.version, m.sqlite, m.rewrites, m.prologue);
    }
    return made;
  }();
  for (size_t i = 0; i < kMigrationCount; ++i) {
    if (kReleased[i].version == version) return texts[i];
  }
  return {};
}

constexpr std::array<store::Migration, kMigrationCount> kMigrations = [] {
  std::array<store::Migration, kMigrationCount> list;
  for (size_t i = 0; i < kMigrationCount; ++i) list[i] = {kReleased[i].version, kReleased[i].sqlite, &PostgresText};
  return list;
}();

}  // namespace

std::span<const store::Migration> LedgerMigrations() { return kMigrations; }

}  // namespace qxcgl::data
