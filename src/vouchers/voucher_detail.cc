/*
 * VoucherDetail is a view over one detail dictionary, and its Modified is read from the change
 * flag it was given. VoucherDetailSet holds a vector of detail dictionaries and the change flag of
 * the details key. It hands Count, Remove, Add, Item and enumeration to the record_list helpers.
 * FindItem finds a detail by item class, either by number text or by id. Both ClassInfo functions
 * build their scriptable types once, on first use.
 */
#include "qxcgl/voucher_detail.h"

#include "core/field.h"
#include "qxcgl/collection.h"
#include "vouchers/record_list.h"

namespace qxcgl {
namespace {

// Only the field entries of the member list expand here.
QXCGL_VOUCHER_DETAIL_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

VoucherDetailSet& Set(Object& o) { return static_cast<VoucherDetailSet&>(o); }

// Only Modified and Properties are own members of a detail.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Modified") {
    record_list::AddViewModified(b);
  } else if (name == "Properties") {
    record_list::AddViewProperties(b);
  }
}

// Builds a new detail view each time; the dictionary it wraps is the one held in the vector.
std::shared_ptr<VoucherDetail> DetailOver(const DictionaryPtr& detail, ChangeFlagPtr flag) {
  return std::make_shared<VoucherDetail>(detail, std::move(flag));
}

}  // namespace

// ---- VoucherDetail -----------------------------------------------------------

#define QXCGL_CLASS VoucherDetail
QXCGL_VOUCHER_DETAIL_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

VoucherDetail::VoucherDetail(const DictionaryPtr& detail, ChangeFlagPtr flag) {
  NewBag(detail, true, std::move(flag), false);
}

// Reads Modified from the bag's change flag, which is the flag given at construction.
bool VoucherDetail::get_Modified() const { return bag().get_ChangeFlag()->get_Modified(); }

const TypeInfo* VoucherDetail::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherDetail");
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_DETAIL_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    return b.Build();
  }();
  return &info;
}

// ---- VoucherDetailSet --------------------------------------------------------

VoucherDetailSet::VoucherDetailSet(VectorPtr details, ChangeFlagPtr flag)
    : details_(std::move(details)), flag_(std::move(flag)) {}

int32_t VoucherDetailSet::get_Count() const { return details_->Count(); }

// The change flags of dropped details stay: only Remove drops one.
void VoucherDetailSet::put_Count(int32_t n) { record_list::Resize(*details_, *flag_, n, false); }

// Drops both the record and the change-flag child at its position.
void VoucherDetailSet::Remove(int32_t index) { record_list::Remove(*details_, *flag_, index); }

void VoucherDetailSet::Add(const Variant& index) { record_list::Add(*details_, *flag_, index); }

std::shared_ptr<VoucherDetail> VoucherDetailSet::get_Item(int32_t index) {
  // Each detail from Item gets the set's own flag, not a child for its position.
  return DetailOver(record_list::RecordAt(*details_, index), flag_);
}

ObjectPtr VoucherDetailSet::NewEnum() const {
  // Through the enumerator, each detail gets the change-flag child of its position.
  return record_list::Enumerate(details_, flag_, [](DictionaryPtr detail, ChangeFlagPtr flag) {
    return Variant(DetailOver(detail, std::move(flag)));
  });
}

// A text key is matched against ItemClassNumber; a number key is turned to a Long and matched
// against ItemClassID. Any other key gives null. The first match in enumeration order wins. For
// example, key 5 returns the first detail with ItemClassID 5.
std::shared_ptr<VoucherDetail> VoucherDetailSet::FindItem(const Variant& key) const {
  const bool by_number = IsTextKey(key);
  if (!by_number && !IsNumberKey(key)) return nullptr;
  const int32_t class_id = by_number ? 0 : CLng(key);
  for (const Variant& v : Each(Variant(NewEnum()))) {
    auto detail = ObjectAs<VoucherDetail>(v);
    if (by_number ? detail->get_ItemClassNumber() == key.AsString() : detail->get_ItemClassID() == class_id)
      return detail;
  }
  return nullptr;
}

const TypeInfo* VoucherDetailSet::ClassInfo() {
  static const TypeInfo info = [] {
    // Item is the default member and NewEnum the enumerator; FindItem returns Nothing when no
    // detail matches.
    return TypeBuilder("VoucherDetailSet")
        .Get("Count", VT::Long, [](Object& o, Params&) { return Variant(Set(o).get_Count()); })
        .Let("Count", VT::Long,
             [](Object& o, Params& p) {
               Set(o).put_Count(CLng(p.value()));
               return Variant();
             })
        .Method("Remove", VT::Empty,
                [](Object& o, Params& p) {
                  Set(o).Remove(CLng(p[0]));
                  return Variant();
                },
                {In("index", VT::Long)})
        .Method("Add", VT::Empty,
                [](Object& o, Params& p) {
                  Set(o).Add(p[0]);
                  return Variant();
                },
                {Opt("index")})
        .Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Set(o).get_Item(CLng(p[0]))); },
             {In("index", VT::Long)})
        .Default()
        .Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Set(o).NewEnum()); })
        .Enumerator()
        .Method("FindItem", VT::Object,
                [](Object& o, Params& p) {
                  std::shared_ptr<VoucherDetail> d = Set(o).FindItem(p[0]);
                  return d ? Variant(d) : Variant::Nothing();
                },
                {In("ItemClassKey")})
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
