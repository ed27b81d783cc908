// Factories of the suite's components; RegisterSuiteComponents puts each
// under its ProgID.
#ifndef QXCGL_SUITE_FACTORIES_H_
#define QXCGL_SUITE_FACTORIES_H_

#include "qxcgl/object.h"

namespace qxcgl::suite {

ObjectPtr NewShareProps();       // PropHub.ShareProps
ObjectPtr NewBaseInfo();         // QXSBase.BaseInfo
ObjectPtr NewOfflineDatabase();  // QXCLocalDataBase.QXCOffline
ObjectPtr NewResourceLoader();   // N7RESLOADER.Loader
ObjectPtr NewLangInfo();         // N7LangInfo.LangInfo
ObjectPtr NewOperationLog();     // JQLogMsg.Log

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_FACTORIES_H_
