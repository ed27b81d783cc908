// The settlement centre's part of the sample ledger.
#ifndef QXCGL_TOOLS_QXCGL_SETTLEMENT_SAMPLE_H_
#define QXCGL_TOOLS_QXCGL_SETTLEMENT_SAMPLE_H_

namespace qxcgl::cli {

// Adds, in one batch of the session's ledger and through the same rules as
// the settlement commands, the inner clients 01 一分公司 and 02 二分公司,
// the internal account A001 of client 01 on the sample chart's 201101
// (opened on the first day of the ledger's current year, deposit rate 1.5
// a year, interest on, paid to 6411), the bank B01 (an
// item of the item class BANK), the outer client W01 at that bank, the
// purpose 01 and the settlement type 01 on 100201.
// REQUIRES: a session on a ledger with the sample chart.
void AddSettlementSample();

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_SETTLEMENT_SAMPLE_H_
