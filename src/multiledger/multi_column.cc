/*
 * These are the record classes for a multi-column ledger's columns and sub-columns, and the two
 * sets that hold them. Each MultiColumn or MultiSubColumn is a bag over one dictionary from the
 * set's vector, together with that record's child change flag. The member-list macros are expanded
 * several times to give field rows, accessors and type-info entries from one list. Both sets hand
 * counting, resizing, removal, insertion and enumeration to record_list. The column set adds two
 * in-place sorts that swap vector slots.
 */
#include "qxcgl/multi_column.h"

#include "core/change_flag.h"
#include "core/field.h"
#include "qxcgl/error.h"
#include "session/localization.h"
#include "vouchers/record_list.h"

namespace qxcgl {

// This goes through the one-argument GetValue, so an absent field reads as an empty string and
// plain values come back as strings.
Variant ReadWithoutDefault(const BagObject& self, const FieldDesc& field) {
  return self.get_Properties()->GetValue(field.key);
}

namespace {

// The same member lists are expanded again below with QXCGL_FIELD_ACCESSORS and
// QXCGL_FIELD_MEMBERS, so one list keeps rows, accessors and type info in step.
QXCGL_MULTI_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)
QXCGL_MULTI_SUB_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

Variant None() { return Variant(); }

// A name not matched here adds no member.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Modified") {
    record_list::AddViewModified(b);
  } else if (name == "Properties") {
    record_list::AddViewProperties(b);
  } else if (name == "DCText") {
    b.Get("DCText", VT::String,
          [](Object& o, Params&) { return Variant(static_cast<MultiColumn&>(o).get_DCText()); });
  }
}

// The members both sets share, in their slot order (the column set adds its
// sorts after them). Set is the concrete set class.
template <class Set>
void AddSetMembers(TypeBuilder& b) {
  auto self = [](Object& o) -> Set& { return static_cast<Set&>(o); };
  b.Get("Modified", VT::Boolean, [self](Object& o, Params&) { return Variant(self(o).get_Modified()); });
  b.Get("Count", VT::Long, [self](Object& o, Params&) { return Variant(self(o).get_Count()); });
  // Count is writable: assigning it resizes the set through record_list::Resize.
  b.Let("Count", VT::Long, [self](Object& o, Params& p) {
    self(o).put_Count(CLng(p.value()));
    return None();
  });
  b.Method("Remove", VT::Empty,
           [self](Object& o, Params& p) {
             self(o).Remove(CLng(p[0]));
             return None();
           },
           {In("index", VT::Long)});
  // index is optional, and a missing one is passed on to record_list::Add as it stands.
  b.Method("Add", VT::Empty,
           [self](Object& o, Params& p) {
             self(o).Add(p[0]);
             return None();
           },
           {Opt("index")});
  b.Get("Item", VT::Object, [self](Object& o, Params& p) { return Variant(self(o).get_Item(CLng(p[0]))); },
        {In("index", VT::Long)});
  b.Method("NewEnum", VT::Object, [self](Object& o, Params&) { return Variant(self(o).NewEnum()); });
  b.Enumerator();
}

// The dictionary at a position for the sorts; 424 for a slot that holds no
// dictionary (nothing is stored there).
DictionaryPtr DictionaryAt(const Vector& items, int32_t index) {
  DictionaryPtr record = ObjectAs<Dictionary>(items.Item(index));
  if (!record) Raise(err::kObjectRequired);
  return record;
}

// Swaps the values at two positions; nothing else changes.
void Swap(Vector& items, int32_t i, int32_t j) {
  // The value at i is copied out first, because SetItem(i) overwrites it.
  Variant at_i = items.Item(i);
  items.SetItem(i, items.Item(j));
  items.SetItem(j, std::move(at_i));
}

}  // namespace

// ---- MultiColumn and MultiSubColumn -----------------------------------------

MultiRecord::MultiRecord(const DictionaryPtr& record, ChangeFlagPtr flag) {
  // The true and false here line up with the share and modified_mark parameters of
  // Properties::Init.
  NewBag(record, true, std::move(flag), false);
}

// Modified comes from the change flag the set handed in, not from the dictionary's own mark.
bool MultiRecord::get_Modified() const { return get_Properties()->get_ChangeFlag()->get_Modified(); }

#define QXCGL_CLASS MultiColumn
QXCGL_MULTI_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

#define QXCGL_CLASS MultiSubColumn
QXCGL_MULTI_SUB_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

std::string MultiColumn::get_DCText() const {
  // Only a DC of exactly 1 gives the debit text. A DC of 0, or any other value, gives the credit
  // text.
  const bool debit = get_DC() == 1;
  std::string debit_text = session::Localize("借");
  std::string credit_text = session::Localize("贷");
  return debit ? debit_text : credit_text;
}

const TypeInfo* MultiColumn::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MultiColumn");
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_MULTI_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    return b.Build();
  }();
  return &info;
}

const TypeInfo* MultiSubColumn::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MultiSubColumn");
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_MULTI_SUB_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    return b.Build();
  }();
  return &info;
}

// ---- The sets ----------------------------------------------------------------

bool MultiRecordSet::get_Modified() const { return flag_->get_Modified(); }

int32_t MultiRecordSet::get_Count() const { return records_->Count(); }

void MultiRecordSet::put_Count(int32_t n) { record_list::Resize(*records_, *flag_, n, true); }

void MultiRecordSet::Remove(int32_t index) { record_list::Remove(*records_, *flag_, index); }

void MultiRecordSet::Add(const Variant& index) {
  record_list::Add(*records_, *flag_, index, record_list::Insertion::kVectorInsert);
}

std::pair<DictionaryPtr, ChangeFlagPtr> MultiRecordSet::RecordAt(int32_t index) {
  DictionaryPtr record = record_list::RecordAt(*records_, index);
  // Each record's flag is the set's flag child keyed by the same index used to fetch the record.
  return {record, flag_->get_Item(Variant(index))};
}

std::shared_ptr<MultiColumn> MultiColumnSet::get_Item(int32_t index) {
  auto [column, flag] = RecordAt(index);
  return std::make_shared<MultiColumn>(column, std::move(flag));
}

ObjectPtr MultiColumnSet::NewEnum() const {
  return record_list::Enumerate(records(), flag(), [](DictionaryPtr column, ChangeFlagPtr flag) {
    return Variant(std::make_shared<MultiColumn>(column, std::move(flag)));
  });
}

// This is an exchange sort into ascending FAccountNumber order. It is not stable, and indices 1 to
// count assume the lower bound of 1 that MultiLedger::ListVector gives new vectors. Trace for
// numbers 3,1,2: at i=1, slot 2 compares less and is swapped in, giving 1,3,2. At i=2, slot 3 is
// swapped in, giving 1,2,3.
void MultiColumnSet::SortByAccountNumber() {
  Vector& columns = *records();
  const int32_t count = columns.Count();
  if (count <= 1) return;
  for (int32_t i = 1; i <= count - 1; ++i) {
    for (int32_t j = i + 1; j <= count; ++j) {
      if (Compare(DictionaryAt(columns, i)->Item("FAccountNumber"), DictionaryAt(columns, j)->Item("FAccountNumber")) > 0)
        Swap(columns, i, j);
    }
  }
}

// Each credit slot (FDC 0) is swapped with the first debit slot (FDC 1) after it, and slots with
// other FDC values never move. Trace for 0,0,1,1: at i=1, slot 3 is swapped in, giving 1,0,0,1. At
// i=2, slot 4 is swapped in, giving 1,1,0,0, and since j equals count the method returns.
void MultiColumnSet::SortByDC() {
  Vector& columns = *records();
  const int32_t count = columns.Count();
  if (count <= 1) return;
  const Variant credit(0), debit(1);
  for (int32_t i = 1; i <= count - 1; ++i) {
    if (!Equals(DictionaryAt(columns, i)->Item("FDC"), credit)) continue;
    for (int32_t j = i + 1; j <= count; ++j) {
      if (!Equals(DictionaryAt(columns, j)->Item("FDC"), debit)) continue;
      Swap(columns, i, j);
      if (j == count) return;
      break;
    }
  }
}

const TypeInfo* MultiColumnSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MultiColumnSet");
    AddSetMembers<MultiColumnSet>(b);
    b.Method("SortByAccountNumber", VT::Empty, [](Object& o, Params&) {
      static_cast<MultiColumnSet&>(o).SortByAccountNumber();
      return None();
    });
    b.Method("SortByDC", VT::Empty, [](Object& o, Params&) {
      static_cast<MultiColumnSet&>(o).SortByDC();
      return None();
    });
    return b.Build();
  }();
  return &info;
}

std::shared_ptr<MultiSubColumn> MultiSubColumnSet::get_Item(int32_t index) {
  auto [sub_column, flag] = RecordAt(index);
  return std::make_shared<MultiSubColumn>(sub_column, std::move(flag));
}

ObjectPtr MultiSubColumnSet::NewEnum() const {
  return record_list::Enumerate(records(), flag(), [](DictionaryPtr sub_column, ChangeFlagPtr flag) {
    return Variant(std::make_shared<MultiSubColumn>(sub_column, std::move(flag)));
  });
}

const TypeInfo* MultiSubColumnSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MultiSubColumnSet");
    // The sub-column set gets only the shared members and no sorts.
    AddSetMembers<MultiSubColumnSet>(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
