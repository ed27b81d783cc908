// Registers the settlement centre's components.
#ifndef QXCGL_SUITE_SETTLEMENT_REGISTER_SETTLEMENT_H_
#define QXCGL_SUITE_SETTLEMENT_REGISTER_SETTLEMENT_H_

namespace qxcgl::settlement {

void RegisterSettlementComponents();

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_REGISTER_SETTLEMENT_H_
