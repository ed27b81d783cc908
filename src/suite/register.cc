/*
 * Binds each of six ProgIDs to the factory that builds its component. Registering creates no
 * component itself.
 */
#include "suite/register.h"

#include "qxcgl/create.h"
#include "suite/factories.h"

namespace qxcgl::suite {

void RegisterSuiteComponents() {
  RegisterClass("PropHub.ShareProps", NewShareProps);
  RegisterClass("QXSBase.BaseInfo", NewBaseInfo);
  RegisterClass("QXCLocalDataBase.QXCOffline", NewOfflineDatabase);
  RegisterClass("N7RESLOADER.Loader", NewResourceLoader);
  RegisterClass("N7LangInfo.LangInfo", NewLangInfo);
  RegisterClass("JQLogMsg.Log", NewOperationLog);
}

}  // namespace qxcgl::suite
