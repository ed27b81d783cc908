// QXSBase.BaseInfo: whether a host of the account set works offline. The
// hosts are the suite setting QXCGL_OFFLINE_HOSTS, comma-separated host names
// compared without regard to case; none when it is unset.
#include "os/ascii.h"
#include "os/env.h"
#include "qxcgl/convert.h"
#include "suite/factories.h"

namespace qxcgl::suite {
namespace {

bool IsOfflineHost(std::string_view host) {
  const std::optional<std::string> hosts = os::Env::Current().Setting("QXCGL_OFFLINE_HOSTS");
  if (!hosts) return false;
  std::string_view rest = *hosts;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view entry = os::Trim(rest.substr(0, comma));
    if (!entry.empty() && os::EqualsIgnoreCase(entry, os::Trim(host))) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

class BaseInfo : public Object {
 public:
  const TypeInfo* type_info() const override {
    static const TypeInfo info =
        TypeBuilder("BaseInfo", false, false)
            .Method("IsNeedOffline", VT::Boolean,
                    [](Object&, Params& p) { return Variant(IsOfflineHost(CStr(p[2]))); },
                    {In("PropsString", VT::String), In("Flag"), Ref("HostName", VT::String)})
            .Build();
    return &info;
  }
};

}  // namespace

ObjectPtr NewBaseInfo() { return std::make_shared<BaseInfo>(); }

}  // namespace qxcgl::suite
