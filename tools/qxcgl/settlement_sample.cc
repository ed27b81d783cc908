/*
 * Builds the settlement-centre part of the sample ledger by creating records through the same
 * RecordKind objects the settlement commands use, so each write takes the kind's handling of
 * pseudo-members such as Client, IntAcct and Bank. AddRecord opens a kind's records, makes a blank
 * record, applies the writes in the order given and stores it. AddBank works on the item objects
 * directly. AddSettlementSample adds each record before any record that names it, all inside one
 * LedgerBatch that is committed last.
 */
#include "settlement_sample.h"

#include <string>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/ledger.h"
#include "settlement_kinds.h"

namespace qxcgl::cli {
namespace {

// Adds a record of kind with these writes, as `add` does.
void AddRecord(const RecordKind& kind, const std::vector<Assignment>& writes) {
  Records records = kind.Open(Args());
  ObjectPtr record = kind.Make(records);
  // Writes go through the kind's Write one at a time, in list order, so a pseudo-member such as
  // Client is turned into the identifier it names.
  for (const Assignment& write : writes) kind.Write(records, *record, write);
  kind.Store(records, record);
}

// An item of the BANK item class.
void AddBank(const char* number, const char* name) {
  const ObjectPtr classes = CreateObject("QXCGL.ItemClassSet");
  // ExistenceCheck with an omitted first argument and the class name gives the BANK class's
  // identifier.
  const Variant bank_class = Call(Variant(classes), "ExistenceCheck", {Omitted(), Variant("BANK")});
  const ObjectPtr items = CreateObject("QXCGL.ItemSet");
  // The item set is bound to the BANK class before CreateNew, which is also passed that class.
  LetProp(Variant(items), "ItemClassID", bank_class);
  const Variant item = Call(Variant(items), "CreateNew", {bank_class, Variant(0)});
  LetProp(item, "Number", Variant(number));
  LetProp(item, "Name", Variant(name));
  Call(item, "SaveChanges");
}

}  // namespace

void AddSettlementSample() {
  // The account has earned interest since the start of the ledger's year.
  const std::string year_start =
      std::to_string(CLng(Call(Variant(CreateObject("QXCGL.SystemProfile")), "GLGetCurrentYear"))) + "-01-01";
  // Commit is reached only when every addition before it has returned.
  LedgerBatch batch;
  // The inner clients come first because account A001 names client 01 through its Client
  // pseudo-member.
  AddRecord(InnerClientKind(), {{"Number", "01"}, {"Name", "一分公司"}, {"City", "北京"}});
  AddRecord(InnerClientKind(), {{"Number", "02"}, {"Name", "二分公司"}, {"City", "上海"}});
  AddRecord(AcntKind(), {{"Acnt", "A001"},
                         {"Number", "201101"},
                         {"Client", "01"},
                         {"Rate", "1.5"},
                         {"AcntInt", "True"},
                         {"IntAcct", "6411"},
                         {"OpenDate", year_start},
                         {"LastIntDate", year_start}});
  // The bank is added before W01 because W01's Bank pseudo-member names B01.
  AddBank("B01", "工商银行城东支行");
  AddRecord(OuterClientKind(), {{"Number", "W01"}, {"Name", "华联商厦"}, {"Bank", "B01"}});
  AddRecord(PurposeKind(), {{"Number", "01"}, {"Name", "货款"}});
  AddRecord(SettTypeKind(), {{"Number", "01"}, {"Name", "转账支票"}, {"AccountNumber", "100201"}});
  batch.Commit();
}

}  // namespace qxcgl::cli
