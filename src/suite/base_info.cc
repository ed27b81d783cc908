// QXSBase.BaseInfo: whether a host of the account set works offline.
#include "qxcgl/convert.h"
#include "suite/factories.h"
#include "suite/offline_hosts.h"

namespace qxcgl::suite {
namespace {

// An Object whose type info offers the single method IsNeedOffline.
class BaseInfo : public Object {
 public:
  const TypeInfo* type_info() const override {
    // Built on the first call and shared by every BaseInfo; IsNeedOffline returns IsOfflineHost's
    // answer for the props string p[0] and the host name p[2].
    static const TypeInfo info =
        TypeBuilder("BaseInfo", false, false)
            .Method("IsNeedOffline", VT::Boolean,
                    [](Object&, Params& p) { return Variant(IsOfflineHost(CStr(p[0]), CStr(p[2]))); },
                    {In("PropsString", VT::String), In("Flag"), Ref("HostName", VT::String)})
            .Build();
    return &info;
  }
};

}  // namespace

ObjectPtr NewBaseInfo() { return std::make_shared<BaseInfo>(); }

}  // namespace qxcgl::suite
