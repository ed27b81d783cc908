// PropHub.ShareProps: named values of the session per process.
#include "qxcgl/convert.h"
#include "suite/factories.h"
#include "suite/session_store.h"

namespace qxcgl::suite {
namespace {

class ShareProps : public Object {
 public:
  const TypeInfo* type_info() const override {
    // Exposes the one method GetProperty(ProcessID, Key). It converts both arguments with CLng and
    // CStr and returns what SessionProperty finds for that process and key.
    static const TypeInfo info =
        TypeBuilder("ShareProps", false, false)
            .Method("GetProperty", VT::String,
                    [](Object&, Params& p) { return Variant(SessionProperty(CLng(p[0]), CStr(p[1]))); },
                    {In("ProcessID", VT::Long), In("Key", VT::String)})
            .Build();
    return &info;
  }
};

}  // namespace

ObjectPtr NewShareProps() { return std::make_shared<ShareProps>(); }

}  // namespace qxcgl::suite
