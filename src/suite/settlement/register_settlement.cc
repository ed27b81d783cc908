/*
 * Registers the settlement centre's components in one call: clients, internal accounts, the coded
 * lists and then notes, each through its own Register function.
 */
#include "suite/settlement/register_settlement.h"

#include "suite/settlement/acnt_components.h"
#include "suite/settlement/client_components.h"
#include "suite/settlement/coded_list_components.h"
#include "suite/settlement/note_components.h"

namespace qxcgl::settlement {

void RegisterSettlementComponents() {
  RegisterClientComponents();
  RegisterAcntComponents();
  RegisterCodedListComponents();
  RegisterNoteComponents();
}

}  // namespace qxcgl::settlement
