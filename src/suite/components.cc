// Late-bound dispatch of the data-component protocol onto its virtuals.
#include "qxcgl/components.h"

#include "qxcgl/convert.h"

namespace qxcgl {
namespace {

// A handler that calls `method` on the component as class C with the props
// string and the remaining arguments.
template <class C, class F>
MemberHandler Forward(F method) {
  // p[0] is the PropsString that WithProps places first. The static_cast relies on the handler
  // being called only on objects of class C.
  return [method](Object& self, Params& p) -> Variant {
    ComponentArgs args(p);
    return method(static_cast<C&>(self), p[0].AsString(), args);
  };
}

}  // namespace

// Prepends PropsString to a signature: {Ref("ID")} becomes {PropsString, ID}, matching the p[0]
// that Forward reads.
std::vector<ParamInfo> WithProps(const std::vector<ParamInfo>& params) {
  std::vector<ParamInfo> all{In("PropsString", VT::String)};
  all.insert(all.end(), params.begin(), params.end());
  return all;
}

// Returns the same builder, so DescribeInfo can chain ExistenceCheck onto the three read methods;
// each method's parameters come from sig.
TypeBuilder& ReadComponent::DescribeRead(TypeBuilder& b, const ReadSignature& sig) {
  return b
      .Method("GetList", VT::Object,
              Forward<ReadComponent>([](ReadComponent& c, const std::string& props, ComponentArgs& a) {
                return Variant(c.GetList(props, a));
              }),
              WithProps(sig.get_list))
      .Method("GetDetail", VT::Object,
              Forward<ReadComponent>([](ReadComponent& c, const std::string& props, ComponentArgs& a) {
                return Variant(c.GetDetail(props, a));
              }),
              WithProps(sig.get_detail))
      .Method("GetDetailByNumber", VT::Object,
              Forward<ReadComponent>([](ReadComponent& c, const std::string& props, ComponentArgs& a) {
                return Variant(c.GetDetailByNumber(props, a));
              }),
              WithProps(sig.get_detail_by_number));
}

const TypeInfo* ReadComponent::type_info() const {
  // A function-local static built once on first use, so every instance shares one TypeInfo
  // described with the default signature.
  static const TypeInfo info = [] {
    TypeBuilder b("ReadComponent", false, false);
    return DescribeRead(b, ReadSignature{}).Build();
  }();
  return &info;
}

// The type lists GetList, GetDetail and GetDetailByNumber first, then ExistenceCheck.
TypeBuilder& InfoComponent::DescribeInfo(TypeBuilder& b, const InfoSignature& sig) {
  return DescribeRead(b, sig).Method(
      "ExistenceCheck", VT::Long,
      Forward<InfoComponent>([](InfoComponent& c, const std::string& props, ComponentArgs& a) {
        return Variant(c.ExistenceCheck(props, a));
      }),
      WithProps(sig.existence_check));
}

const TypeInfo* InfoComponent::type_info() const {
  static const TypeInfo info = [] {
    TypeBuilder b("InfoComponent", false, false);
    return DescribeInfo(b, InfoSignature{}).Build();
  }();
  return &info;
}

TypeBuilder& UpdateComponent::DescribeUpdate(TypeBuilder& b, const UpdateSignature& sig) {
  return b
      .Method("Create", VT::Long,
              Forward<UpdateComponent>([](UpdateComponent& c, const std::string& props, ComponentArgs& a) {
                return Variant(c.Create(props, a));
              }),
              WithProps(sig.create))
      .Method("Update", VT::Empty,
              Forward<UpdateComponent>([](UpdateComponent& c, const std::string& props, ComponentArgs& a) {
                // Update and Delete are declared VT::Empty, so their handlers return an empty
                // Variant after the call.
                c.Update(props, a);
                return Variant();
              }),
              WithProps(sig.update))
      .Method("Delete", VT::Empty,
              Forward<UpdateComponent>([](UpdateComponent& c, const std::string& props, ComponentArgs& a) {
                c.Delete(props, a);
                return Variant();
              }),
              WithProps(sig.remove));
}

const TypeInfo* UpdateComponent::type_info() const {
  static const TypeInfo info = [] {
    TypeBuilder b("UpdateComponent", false, false);
    return DescribeUpdate(b, UpdateSignature{}).Build();
  }();
  return &info;
}

const TypeInfo* LocalDatabase::type_info() const {
  static const TypeInfo info = [] {
    // Casts the object straight to LocalDatabase; each handler converts its single parameter with
    // CLng.
    auto self = [](Object& o) -> LocalDatabase& { return static_cast<LocalDatabase&>(o); };
    return TypeBuilder("LocalDatabase", false, false)
        .Method("IsTableOffline", VT::Boolean,
                [=](Object& o, Params& p) { return Variant(self(o).IsTableOffline(CLng(p[0]))); },
                {Ref("n", VT::Long)})
        .Method("IsItemLocal", VT::Boolean,
                [=](Object& o, Params& p) { return Variant(self(o).IsItemLocal(CLng(p[0]))); },
                {Ref("itemID", VT::Long)})
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
