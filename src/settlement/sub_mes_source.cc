/*
 * Chooses the component that serves sub-message reads, local or online, and creates the update
 * component. Both are bound to the transaction context passed as xa.
 */
#include "settlement/sub_mes_source.h"

#include "qxcgl/create.h"
#include "session/session_context.h"

namespace qxcgl::settlement {

ObjectPtr SubMesReader(const ObjectPtr& xa, bool local) {
  // The local component is made only from its ProgID, without xa. Only the online reader joins the
  // transaction context.
  return local ? CreateObject(kItemLocal) : session::CreateComponent(Variant(xa), kItemInfo);
}

ObjectPtr SubMesUpdate(const ObjectPtr& xa) { return session::CreateComponent(Variant(xa), kItemUpdate); }

}  // namespace qxcgl::settlement
