/*
 * Presents a Vector of property description Dictionaries, together with a shared ChangeFlag, as a
 * collection of CustomProperty objects built afresh on each access. Init must run first: it stores
 * the vector and flag and fills the name set from the current properties. Items are found by
 * 1-based position or by exact name. Remove and Add edit the vector and set the flag, and Sort
 * swaps vector entries in place. WalkCustomPropertySet exposes the same enumeration walker as a
 * separate object.
 */
#include "core/change_flag.h"
#include "core/index_kind.h"
#include "core/walkers.h"
#include "qxcgl/custom_property.h"
#include "qxcgl/error.h"

namespace qxcgl {
namespace {

constexpr int32_t kSystemPropertyRemoved = static_cast<int32_t>(0x80044042u);

CustomPropertySet& Self(Object& o) { return static_cast<CustomPropertySet&>(o); }

// Each call wraps the given Dictionary in a new CustomProperty, so two calls for the same position
// wrap the same Dictionary pointer.
std::shared_ptr<CustomProperty> PropertyOver(const DictionaryPtr& item, std::shared_ptr<CustomPropertyNames> names,
                                             ChangeFlagPtr flag) {
  auto p = std::make_shared<CustomProperty>();
  p->Init(item, std::move(names), std::move(flag));
  return p;
}

std::shared_ptr<VectorWalker> MakeWalker(VectorPtr descriptions, ChangeFlagPtr flag) {
  // Properties handed out by the walker get no name set, so TryRename ignores renames made through
  // them.
  auto walker = std::make_shared<VectorWalker>(
      [](DictionaryPtr item, ChangeFlagPtr f) { return Variant(PropertyOver(item, nullptr, std::move(f))); },
      ItemFlag::kShared);
  walker->Init(std::move(descriptions), std::move(flag));
  return walker;
}

// Folds both strings to upper case and reduces the result to -1, 0 or 1, because Sort swaps only
// on exactly 1.
int CompareNoCase(const std::string& a, const std::string& b) {
  int c = ToUpper(a).compare(ToUpper(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

void CustomPropertySet::Init(VectorPtr descriptions, ChangeFlagPtr flag) {
  descriptions_ = std::move(descriptions);
  flag_ = std::move(flag);
  names_ = std::make_shared<CustomPropertyNames>();
  // A name that fails to read is skipped, and a repeated name only fails to enter the set a second
  // time.
  for (const Variant& v : Each(Variant(NewEnum()))) {
    try {
      names_->Add(ObjectAs<CustomProperty>(v)->get_Name());
    } catch (const AutomationError&) {
    }
  }
}

Vector& CustomPropertySet::descriptions() const { return Required(descriptions_); }

ChangeFlag& CustomPropertySet::flag() const { return Required(flag_); }

bool CustomPropertySet::get_Modified() const { return flag().get_Modified(); }

int32_t CustomPropertySet::get_Count() const { return descriptions().Count(); }

int32_t CustomPropertySet::ExistenceCheck(const std::string& name) const {
  // Names are compared exactly, case included, unlike the case-insensitive name set; 0 means not
  // found. Each step builds a fresh property.
  for (int32_t i = 1; i <= get_Count(); ++i)
    if (At(i, false)->get_Name() == name) return i;
  return 0;
}

int32_t CustomPropertySet::Position(const Variant& index) const {
  // A position index is used as is; any other value is converted to text and looked up by name, so
  // an unknown name yields position 0, which goes to descriptions().Item unchanged.
  return IsPositionIndex(index) ? CLng(index) : ExistenceCheck(CStr(index));
}

std::shared_ptr<CustomProperty> CustomPropertySet::At(int32_t position, bool with_names) const {
  DictionaryPtr item = ObjectAs<Dictionary>(descriptions().Item(position));
  // An entry that is not a Dictionary raises type-mismatch.
  if (!item) Raise(err::kTypeMismatch);
  return PropertyOver(item, with_names ? names_ : nullptr, flag_);
}

std::shared_ptr<CustomProperty> CustomPropertySet::Item(const Variant& index) { return At(Position(index), true); }

void CustomPropertySet::Remove(const Variant& index) {
  // The property and its name are read before the erase, so the name can still be released
  // afterwards. A system property raises the set's own error before anything changes.
  int32_t position = Position(index);
  std::shared_ptr<CustomProperty> p = At(position, true);
  if (p->IsSystem()) Raise(kSystemPropertyRemoved);
  std::string name = p->get_Name();
  descriptions().Remove(position, 1);
  flag().put_Modified(true);
  if (!name.empty()) names_->Remove(name);
}

std::shared_ptr<CustomProperty> CustomPropertySet::Add(const Variant& name, const Variant& data_type,
                                                       const Variant&, const Variant& precision,
                                                       const Variant& scales) {
  // The new entry holds only FPropID = kNewPropID when it is appended, which lets the data-type
  // guard accept the type set below.
  DictionaryPtr item = Dictionary::New();
  item->SetItem("FPropID", Variant(CustomProperty::kNewPropID));
  descriptions().Add(Variant(item));
  std::shared_ptr<CustomProperty> p = PropertyOver(item, names_, flag_);
  flag().put_Modified(true);
  // A missing name becomes the empty string, which is never entered into the name set.
  p->put_Name(name.IsMissing() ? std::string() : CStr(name));
  if (!data_type.IsMissing()) p->put_DataType(CLng(data_type));
  p->put_Scales(scales.IsMissing() ? int16_t{0} : CInt(scales));
  p->put_Precision(precision.IsMissing() ? 0 : CLng(precision));
  return p;
}

DictionaryPtr CustomPropertySet::GetPageNameList() const {
  DictionaryPtr pages = Dictionary::New();
  for (int32_t i = 1; i <= get_Count(); ++i) {
    std::string page = At(i, false)->get_PageName();
    // Each page name is both key and value, and the Lookup test keeps only its first occurrence,
    // so each page appears once.
    if (!pages->Lookup(page)) pages->SetItem(page, Variant(page));
  }
  return pages;
}

ObjectPtr CustomPropertySet::NewEnum() const { return MakeEnumerator(MakeWalker(descriptions_, flag_)); }

void CustomPropertySet::Sort(int32_t sort_type, bool descending) {
  // Sort type 0 orders by PropID, 1 by name ignoring case, and 2 by Behavior and then by name;
  // descending negates each comparison.
  if (sort_type < 0 || sort_type > 2) Raise(err::kInvalidCall);
  auto compare = [&](const CustomProperty& a, const CustomProperty& b) {
    int c = 0;
    if (sort_type == 0) {
      int d = a.get_PropID() - b.get_PropID();
      c = d < 0 ? -1 : (d > 0 ? 1 : 0);
    } else if (sort_type == 1) {
      c = CompareNoCase(a.get_Name(), b.get_Name());
    } else {
      c = CompareNoCase(a.get_Behavior(), b.get_Behavior());
      if (c == 0) c = CompareNoCase(a.get_Name(), b.get_Name());
    }
    return descending ? -c : c;
  };
  Vector& v = descriptions();
  const int32_t n = v.Count();
  // An exchange sort over positions 1..n swaps each pair i<j when compare returns 1. For example,
  // PropIDs 3,1,2 ascending: i=1 swaps with j=2, giving 1,3,2, then i=2 swaps with j=3, giving
  // 1,2,3.
  for (int32_t i = 1; i < n; ++i) {
    for (int32_t j = i + 1; j <= n; ++j) {
      if (compare(*At(i, false), *At(j, false)) == 1) {
        Variant a = v.Item(i);
        v.SetItem(i, v.Item(j));
        v.SetItem(j, a);
      }
    }
  }
}

const TypeInfo* CustomPropertySet::ClassInfo() {
  static const TypeInfo info = [] {
    return TypeBuilder("CustomPropertySet", true)
        .Get("Modified", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_Modified()); })
        .Get("Count", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_Count()); })
        .Method("Remove", VT::Empty, [](Object& o, Params& p) { Self(o).Remove(p[0]); return Variant(); }, {In("index")})
        .Method("Add", VT::Object,
                [](Object& o, Params& p) { return Variant(Self(o).Add(p[0], p[1], p[2], p[3], p[4])); },
                {Opt("Name", VT::String), Opt("DataType"), Opt("Behavior", VT::String), Opt("Precision", VT::Long),
                 Opt("Scales", VT::Integer)})
        .Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("index")})
        .Default()
        .Method("ExistenceCheck", VT::Long,
                [](Object& o, Params& p) {
                  // A missing Name searches for the empty string.
                  return Variant(Self(o).ExistenceCheck(p.missing(0) ? std::string() : CStr(p[0])));
                },
                {Opt("Name", VT::String), Opt("PropID", VT::Integer)})
        .Method("GetPageNameList", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetPageNameList()); })
        .Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); })
        .Enumerator()
        .Method("Sort", VT::Empty,
                [](Object& o, Params& p) {
                  // The sort is descending only when bDesc is given and true.
                  Self(o).Sort(CLng(p[0]), !p.missing(1) && CBool(p[1]));
                  return Variant();
                },
                {In("SortType", VT::Long), Opt("bDesc", VT::Boolean)})
        .Build();
  }();
  return &info;
}

// ---- WalkCustomPropertySet --------------------------------------------------

WalkCustomPropertySet::WalkCustomPropertySet() : walker_(MakeWalker(nullptr, nullptr)) {}

void WalkCustomPropertySet::Init(VectorPtr descriptions, ChangeFlagPtr flag) {
  walker_->Init(std::move(descriptions), std::move(flag));
}

void WalkCustomPropertySet::Next(Variant& next, bool& more) { walker_->Next(next, more); }
void WalkCustomPropertySet::Skip(bool& more) { walker_->Skip(more); }
void WalkCustomPropertySet::Reset() { walker_->Reset(); }

const TypeInfo* WalkCustomPropertySet::ClassInfo() {
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> WalkCustomPropertySet& { return static_cast<WalkCustomPropertySet&>(o); };
    return TypeBuilder("WalkCustomPropertySet", true)
        .Method("Next", VT::Empty,
                [=](Object& o, Params& p) {
                  // MoreElements comes in by reference, passes through the walker and is written
                  // back, while NextElement is filled in place through p[0].
                  bool more = CBool(p[1]);
                  self(o).Next(p[0], more);
                  p[1] = Variant(more);
                  return Variant();
                },
                {Ref("NextElement"), Ref("MoreElements", VT::Boolean)})
        .Method("Skip", VT::Empty,
                [=](Object& o, Params& p) {
                  // The flag round-trips the same way as in Next: it is read from the by-reference
                  // argument, updated by the walker and stored back.
                  bool more = CBool(p[0]);
                  self(o).Skip(more);
                  p[0] = Variant(more);
                  return Variant();
                },
                {Ref("MoreElements", VT::Boolean)})
        .Method("Reset", VT::Empty, [=](Object& o, Params&) { self(o).Reset(); return Variant(); })
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
