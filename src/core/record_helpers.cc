#include "core/record_helpers.h"

#include "qxcgl/object.h"

namespace qxcgl {
namespace {

// The deep copy of one stored value: nested dictionaries and vectors are
// copied through, other objects clone themselves, plain values stay.
Variant DeepCopyValue(const Variant& v) {
  if (!v.IsObject() || v.IsNothing()) return v;
  if (auto dict = ObjectAs<Dictionary>(v)) return Variant(DeepCopyDictionary(dict));
  if (auto vector = ObjectAs<Vector>(v)) return Variant(DeepCopyVector(*vector));
  return Call(v, "Clone");
}

}  // namespace

DictionaryPtr RowToDictionary(const Recordset& rs) { return RowReader(rs).Read(rs); }

RowReader::RowReader(const Recordset& rs) : layout_(Dictionary::New()) {
  const int32_t n = rs.FieldCount();
  for (int32_t i = 0; i < n; ++i) layout_->Put(rs.FieldName(i), Variant());
}

// Every field of the current row under its name, in field order, marked as a
// store of each field would mark it. A field name given twice keeps its first
// position and the last value.
DictionaryPtr RowReader::Read(const Recordset& rs) const {
  DictionaryPtr dict = layout_->Clone();
  std::vector<Variant> row = rs.CurrentRow();
  const auto n = static_cast<int32_t>(row.size());
  if (dict->Count() == n) {
    dict->PutAll(std::move(row));
  } else {
    for (int32_t i = 0; i < n; ++i) dict->Put(rs.FieldName(i), std::move(row[static_cast<size_t>(i)]));
  }
  dict->SetModified(true);
  return dict;
}

VectorPtr RecordsetToVector(Recordset& rs) {
  VectorPtr out = Vector::New();
  const RowReader reader(rs);
  for (; !rs.Eof(); rs.MoveNext()) out->Add(Variant(reader.Read(rs)));
  return out;
}

DictionaryPtr DeepCopyDictionary(const DictionaryPtr& dict) {
  if (!dict) return nullptr;
  DictionaryPtr copy = dict->Clone();
  const int32_t n = copy->Count();
  for (int32_t i = 1; i <= n; ++i) {
    const Variant& v = copy->ValueAt(i);
    if (v.IsObject() && !v.IsNothing()) copy->Put(copy->KeyAt(i), DeepCopyValue(v));
  }
  // Put leaves the mark alone, so this clears whatever Clone carried over.
  copy->SetModified(false);
  return copy;
}

VectorPtr DeepCopyVector(const Vector& vector) {
  const int32_t lower = vector.LowerBound();
  VectorPtr copy = Vector::New(lower);
  for (int32_t k = 0; k < vector.Count(); ++k) copy->Add(DeepCopyValue(vector.Item(lower + k)));
  return copy;
}

void InsertIntoVector(Vector& vector, int32_t position, Variant value) {
  vector.Add(vector.Item(vector.UpperBound()));
  for (int32_t i = vector.UpperBound() - 1; i > position; --i) vector.SetItem(i, vector.Item(i - 1));
  vector.SetItem(position, std::move(value));
}

}  // namespace qxcgl
