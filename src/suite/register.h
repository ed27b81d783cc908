// Registration of the suite's components under their ProgIDs.
#ifndef QXCGL_SUITE_REGISTER_H_
#define QXCGL_SUITE_REGISTER_H_

namespace qxcgl::suite {

// Registers (or re-registers) PropHub.ShareProps, QXSBase.BaseInfo,
// QXCLocalDataBase.QXCOffline, N7RESLOADER.Loader, N7LangInfo.LangInfo and
// JQLogMsg.Log. Safe to call more than once.
void RegisterSuiteComponents();

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_REGISTER_H_
