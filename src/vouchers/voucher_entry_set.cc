/*
 * VoucherEntrySet holds a vector of line dictionaries kept under _Entries in the voucher's record,
 * and its flag is the record flag's child for that key. Each line from Item or the enumerator gets
 * the flag child of its index. Count, Remove and Add go to the record_list helpers. putref_Item
 * puts an entry's dictionary at an index and marks that position changed. ClassInfo builds the
 * scriptable type once.
 */
#include "qxcgl/voucher_entry.h"

#include "core/change_flag.h"
#include "qxcgl/error.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"
#include "vouchers/record_list.h"

namespace qxcgl {
namespace {

VoucherEntrySet& Self(Object& o) { return static_cast<VoucherEntrySet&>(o); }
Variant None() { return Variant(); }

std::shared_ptr<VoucherEntry> EntryOver(const DictionaryPtr& line, ChangeFlagPtr flag) {
  return std::make_shared<VoucherEntry>(line, std::move(flag));
}

}  // namespace

VoucherEntrySet::VoucherEntrySet(VectorPtr lines, ChangeFlagPtr flag)
    : lines_(std::move(lines)), flag_(std::move(flag)) {}

// When _Entries is absent or Nothing, the vector is written straight into the record dictionary. A
// value there that is not a vector raises.
std::shared_ptr<VoucherEntrySet> VoucherEntrySet::Of(Properties& record) {
  constexpr const char* kEntriesKey = "_Entries";
  if (record.GetValue(kEntriesKey, Variant::Nothing()).IsNothing()) {
    record.get_Dictionary()->SetObject(kEntriesKey, Vector::New(1));
  }
  VectorPtr lines = ObjectAs<Vector>(record.GetValue(kEntriesKey, Variant::Nothing()));
  if (!lines) Raise(err::kTypeMismatch);
  return std::make_shared<VoucherEntrySet>(lines, record.get_ChangeFlag()->get_Item(Variant(kEntriesKey)));
}

bool VoucherEntrySet::get_Modified() const { return flag_->get_Modified(); }

int32_t VoucherEntrySet::get_Count() const { return lines_->Count(); }

// Unlike the detail set, shrinking also drops the change-flag children of the dropped positions.
void VoucherEntrySet::put_Count(int32_t n) { record_list::Resize(*lines_, *flag_, n, true); }

void VoucherEntrySet::Remove(int32_t index) { record_list::Remove(*lines_, *flag_, index); }

void VoucherEntrySet::Add(const Variant& index) { record_list::Add(*lines_, *flag_, index); }

std::shared_ptr<VoucherEntry> VoucherEntrySet::get_Item(int32_t index) {
  DictionaryPtr line = record_list::RecordAt(*lines_, index);
  // Each line gets the flag child of its index, so changes to it show up at that position.
  return EntryOver(line, flag_->get_Item(Variant(index)));
}

// Stores the entry's dictionary at index, then marks the flag child of that index as modified.
void VoucherEntrySet::putref_Item(int32_t index, const std::shared_ptr<VoucherEntry>& entry) {
  lines_->SetItem(index, Variant(Required(entry).get_Properties()->get_Dictionary()));
  flag_->get_Item(Variant(index))->put_Modified(true);
}

ObjectPtr VoucherEntrySet::NewEnum() const {
  return record_list::Enumerate(lines_, flag_, [](DictionaryPtr line, ChangeFlagPtr flag) {
    return Variant(EntryOver(line, std::move(flag)));
  });
}

// The new line has no flag and is not added to the set; putref_Item is what places it.
std::shared_ptr<VoucherEntry> VoucherEntrySet::CreateNewEntry() const { return EntryOver(Dictionary::New(), nullptr); }

const TypeInfo* VoucherEntrySet::ClassInfo() {
  static const TypeInfo info = [] {
    // Item is the default member and also has a Set, which accepts Nothing.
    return TypeBuilder("VoucherEntrySet")
        .Get("Modified", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_Modified()); })
        .Get("Count", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_Count()); })
        .Let("Count", VT::Long, [](Object& o, Params& p) { Self(o).put_Count(CLng(p.value())); return None(); })
        .Method("Remove", VT::Empty, [](Object& o, Params& p) { Self(o).Remove(CLng(p[0])); return None(); },
                {In("index", VT::Long)})
        .Method("Add", VT::Empty, [](Object& o, Params& p) { Self(o).Add(p[0]); return None(); }, {Opt("index")})
        .Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).get_Item(CLng(p[0]))); },
             {In("index", VT::Long)})
        .Default()
        .Set("Item",
             [](Object& o, Params& p) {
               auto entry = ObjectAs<VoucherEntry>(p.value());
               if (!entry && !p.value().IsNothing()) Raise(err::kTypeMismatch);
               Self(o).putref_Item(CLng(p[0]), entry);
               return None();
             },
             {In("index", VT::Long)})
        .Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); })
        .Enumerator()
        .Method("CreateNewEntry", VT::Object, [](Object& o, Params&) { return Variant(Self(o).CreateNewEntry()); })
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
