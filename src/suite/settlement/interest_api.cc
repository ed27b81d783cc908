// The functions of qxcgl/interest.h, on the session's ledger.
#include "qxcgl/interest.h"

#include "suite/data/record_components.h"
#include "suite/data/session_props.h"
#include "suite/settlement/interest.h"

namespace qxcgl {

// Runs the reckoning inside a read transaction on the leased ledger, so every query of the run
// sees one state.
std::vector<InterestLine> ReckonInterest(Date to) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  return settlement::ReckonInterest(*ledger, to);
}

// The outer transaction is committed only after the settlement run returns; if the run raises,
// Commit is never reached.
InterestPosting PostInterest(Date to) {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  InterestPosting posting = settlement::PostInterest(*ledger, to, data::CallerOf(props));
  transaction.Commit();
  return posting;
}

}  // namespace qxcgl
