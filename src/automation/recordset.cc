/*
 * A cursor over RecordsetData shared through a shared_ptr. pos_ is the row index, with -1 meaning
 * before the first row, and EOF and BOF are worked out from pos_ and from which rows the data
 * still holds. The row under the cursor is decoded once and cached in current_, tagged by
 * decoded_pos_, until the cursor moves. In forward-only mode each move asks the data to release
 * rows behind the cursor, which MakeForwardOnly allows only while this recordset is the data's
 * sole owner. type_info exposes the cursor to late-bound callers, with Fields and Field objects
 * that keep the recordset alive and read through its current position.
 */
#include "qxcgl/recordset.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "recordset_find.h"

namespace qxcgl {

namespace {

constexpr int32_t kNotAllowed = 3219;  // "Operation is not allowed in this context."

[[noreturn]] void NotAllowed() { Raise(kNotAllowed, "Operation is not allowed in this context."); }

}  // namespace

// Each row is appended value by value and closed with EndRow, which raises if the row's value
// count differs from the field count.
RecordsetPtr Recordset::New(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows) {
  auto data = std::make_shared<RecordsetData>(std::move(fields));
  for (const auto& row : rows) {
    for (const Variant& value : row) data->Append(value);
    data->EndRow();
  }
  data->ShrinkToFit();
  return New(std::move(data));
}

RecordsetPtr Recordset::New(std::shared_ptr<const RecordsetData> data) {
  // Ownership through a shared_ptr is required, because the Fields getter in type_info calls
  // shared_from_this.
  auto rs = std::make_shared<Recordset>();
  rs->data_ = std::move(data);
  return rs;
}

void Recordset::CheckOpen() const {
  if (!open_) Raise(err::kObjectClosed);
}

void Recordset::CheckScrollable() const {
  CheckOpen();
  if (forward_only_) NotAllowed();
}

// On a row: neither before the first nor past the last.
bool Recordset::AtRow() const { return pos_ >= 0 && data_->HasRow(pos_); }

void Recordset::ReleaseBefore(int64_t row) {
  // A forward-only recordset holds its rows alone (MakeForwardOnly).
  if (forward_only_) const_cast<RecordsetData&>(*data_).ReleaseBefore(row);
}

void Recordset::MoveTo(int64_t pos) {
  pos_ = pos;
  ReleaseBefore(pos_);
}

bool Recordset::Eof() const {
  CheckOpen();
  // Before the first row, EOF holds only when there is no row at all. HasRow may pull rows from a
  // source and rethrow that source's error.
  return pos_ >= 0 ? !data_->HasRow(pos_) : !data_->HasRow(0);
}

bool Recordset::Bof() const {
  CheckOpen();
  // An empty recordset is at BOF and EOF at once: with no rows and pos_ at 0, FirstKept is 0 and
  // row 0 is absent.
  return pos_ < 0 || (data_->FirstKept() == 0 && !data_->HasRow(0));
}

void Recordset::MoveFirst() {
  CheckOpen();
  // A forward-only cursor may still go to row 0 from -1 or from 0, since nothing before row 0 is
  // ever released.
  if (forward_only_ && pos_ > 0) NotAllowed();
  MoveTo(0);
}

void Recordset::MoveLast() {
  CheckScrollable();
  const int64_t n = data_->RowCount();
  // An empty recordset parks at 0, which reads as both EOF and BOF. RowCount first drains any row
  // source.
  MoveTo(n == 0 ? 0 : n - 1);
}

void Recordset::MoveNext() {
  if (Eof()) Raise(err::kNoCurrentRecord);
  // From -1 this lands on row 0.
  MoveTo(pos_ + 1);
}

void Recordset::MovePrevious() {
  CheckScrollable();
  if (Bof()) Raise(err::kNoCurrentRecord);
  // From row 0 this reaches -1, which is BOF.
  MoveTo(pos_ - 1);
}

int32_t Recordset::RecordCount() const {
  // Drains any row source to count the rows; the count is narrowed to 32 bits.
  CheckScrollable();
  return static_cast<int32_t>(data_->RowCount());
}

RecordsetPtr Recordset::Clone() const {
  CheckScrollable();
  // The clone shares data_ and raises its use count, so after this neither recordset can become
  // forward-only.
  return New(data_);
}

void Recordset::Close() {
  CheckOpen();
  open_ = false;
  // Drops the decoded copy; any later access that checks for an open recordset raises
  // kObjectClosed.
  current_.clear();
}

void Recordset::MakeForwardOnly() {
  CheckOpen();
  // Releasing rows in shared data would drop them from under a clone.
  if (data_.use_count() > 1) NotAllowed();
  forward_only_ = true;
  // Releases right away the rows already behind the cursor.
  MoveTo(pos_);
}

const RecordsetData& Recordset::data() const { return *data_; }

int32_t Recordset::FieldCount() const {
  CheckOpen();
  return static_cast<int32_t>(data_->fields().size());
}

const std::string& Recordset::FieldName(int32_t index) const {
  CheckOpen();
  if (index < 0 || index >= FieldCount()) Raise(err::kItemNotFound);
  return data_->fields()[static_cast<size_t>(index)];
}

std::vector<Variant> Recordset::CurrentRow() const {
  CheckOpen();
  if (!AtRow()) Raise(err::kNoCurrentRecord);
  // Uses the cached row only when it was decoded at this position; otherwise it decodes a fresh
  // copy without caching it.
  return decoded_pos_ == pos_ ? current_ : data_->Row(pos_);
}

const Variant& Recordset::Field(int32_t index) const {
  // The row decoded last is the current one until the cursor moves: rows
  // are never changed or dropped under the cursor.
  if (open_ && pos_ >= 0 && decoded_pos_ == pos_ && index >= 0 && static_cast<size_t>(index) < current_.size()) {
    // The fast path skips the EOF/BOF checks and source pulls. The reference points into current_
    // and holds only until another row is decoded into it, so callers copy the value before moving
    // the cursor.
    return current_[static_cast<size_t>(index)];
  }
  // Eof also raises for a closed recordset, through CheckOpen.
  if (Eof() || Bof()) Raise(err::kNoCurrentRecord);
  if (index < 0 || index >= FieldCount()) Raise(err::kItemNotFound);
  if (decoded_pos_ != pos_) {
    current_ = data_->Row(pos_);
    decoded_pos_ = pos_;
  }
  return current_[static_cast<size_t>(index)];
}

const Variant& Recordset::Field(std::string_view name) const {
  CheckOpen();
  // Names compare case-blind, and the first matching field wins.
  int i = data_->FieldIndex(name);
  if (i < 0) Raise(err::kItemNotFound);
  return Field(i);
}

void Recordset::Find(std::string_view criterion, int32_t skip_records, bool forward) {
  CheckOpen();
  // Searching backward needs a scrollable recordset.
  if (!forward) CheckScrollable();
  // The criterion is parsed before the cursor moves, so a malformed one leaves the position
  // unchanged.
  FindCriterion c = ParseFindCriterion(criterion, *data_);
  const int64_t step = forward ? 1 : -1;
  // The search starts skip_records rows from the current one; e.g. at row 2 with skip 1 going
  // forward, row 3 is checked first.
  int64_t i = pos_ + step * skip_records;
  // A forward-only cursor cannot start behind its position, as a negative skip would make it.
  if (forward_only_ && i < pos_) NotAllowed();
  for (; i >= 0 && data_->HasRow(i); i += step) {
    // Whether found or not, the cursor ends at or past row i.
    if (forward) ReleaseBefore(i);
    // Value decodes row i only as far as the criterion's field.
    if (c.Matches(data_->Value(i, c.field))) {
      MoveTo(i);
      return;
    }
  }
  // Not found: past the last row, or before the first.
  MoveTo(!forward ? -1 : i >= 0 ? i : data_->RowCount());
}

// ---- Fields and Field: late-bound access in the ADO manner ------------------

namespace {

// Refers to one column of a recordset by index. It keeps the recordset alive and reads Value from
// whatever row the cursor is on at the time, so it follows later moves.
class FieldObject : public Object {
 public:
  FieldObject(RecordsetPtr rs, int32_t index) : rs_(std::move(rs)), index_(index) {}
  const TypeInfo* type_info() const override {
    // Built on first use and shared by every FieldObject. Value is marked default, so a Field used
    // where a value is wanted yields its Value through the default id.
    static const TypeInfo info = TypeBuilder("Field", false, false)
                                     .Get("Name", VT::String, [](Object& o, Params&) {
                                       auto& f = static_cast<FieldObject&>(o);
                                       return Variant(f.rs_->FieldName(f.index_));
                                     })
                                     .Get("Value", VT::Variant, [](Object& o, Params&) {
                                       auto& f = static_cast<FieldObject&>(o);
                                       return f.rs_->Field(f.index_);
                                     })
                                     .Default()
                                     .Build();
    return &info;
  }

 private:
  RecordsetPtr rs_;
  int32_t index_;
};

// Column collection of a recordset. Item is its default, so fields("x") reaches Item("x").
class FieldsObject : public Object {
 public:
  explicit FieldsObject(RecordsetPtr rs) : rs_(std::move(rs)) {}
  const TypeInfo* type_info() const override {
    static const TypeInfo info =
        TypeBuilder("Fields", false, false)
            .Get("Count", VT::Long, [](Object& o, Params&) { return Variant(static_cast<FieldsObject&>(o).rs_->FieldCount()); })
            .Get("Item", VT::Object,
                 [](Object& o, Params& p) {
                   auto& f = static_cast<FieldsObject&>(o);
                   int32_t i = 0;
                   // A string index is a field name; anything else is a position converted to
                   // Long.
                   if (p[0].IsString()) {
                     // Called only for its open check, so a closed recordset raises kObjectClosed
                     // before the name lookup.
                     f.rs_->FieldCount();
                     i = f.rs_->data().FieldIndex(p[0].AsString());
                     if (i < 0) Raise(err::kItemNotFound);
                   } else {
                     i = CLng(p[0]);
                     // Called only to raise for a closed recordset or for a position outside 0 to
                     // FieldCount-1.
                     f.rs_->FieldName(i);
                   }
                   return Variant(std::make_shared<FieldObject>(f.rs_, i));
                 },
                 {In("Index")})
            .Default()
            .Build();
    return &info;
  }

 private:
  RecordsetPtr rs_;
};

}  // namespace

const TypeInfo* Recordset::type_info() const {
  // Built once by an immediately invoked lambda; self and done are shorthands copied into each
  // handler.
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> Recordset& { return static_cast<Recordset&>(o); };
    auto done = [] { return Variant(); };
    return TypeBuilder("Recordset", false, false)
        .Get("Fields", VT::Object,
             [=](Object& o, Params&) {
               self(o).CheckOpen();
               // Each read makes a new FieldsObject that shares ownership of this recordset.
               // Fields is the default, so CallMember turns rs("x") into rs.Fields()("x"), which
               // ends in Fields.Item("x").
               return Variant(std::make_shared<FieldsObject>(std::static_pointer_cast<Recordset>(self(o).shared_from_this())));
             })
        .Default()
        .Get("EOF", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).Eof()); })
        .Get("BOF", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).Bof()); })
        .Method("MoveFirst", VT::Empty, [=](Object& o, Params&) { self(o).MoveFirst(); return done(); })
        .Method("MoveNext", VT::Empty, [=](Object& o, Params&) { self(o).MoveNext(); return done(); })
        .Method("MovePrevious", VT::Empty, [=](Object& o, Params&) { self(o).MovePrevious(); return done(); })
        .Method("MoveLast", VT::Empty, [=](Object& o, Params&) { self(o).MoveLast(); return done(); })
        .Get("RecordCount", VT::Long, [=](Object& o, Params&) { return Variant(self(o).RecordCount()); })
        .Method("Clone", VT::Object, [=](Object& o, Params&) { return Variant(self(o).Clone()); })
        .Method("Close", VT::Empty, [=](Object& o, Params&) { self(o).Close(); return done(); })
        .Method("Find", VT::Empty,
                [=](Object& o, Params& p) {
                  // Only the value -1 searches backward; any other direction value, or none at
                  // all, searches forward.
                  int32_t skip = p.missing(1) ? 0 : CLng(p[1]);
                  bool forward = p.missing(2) || CLng(p[2]) != -1;  // adSearchBackward = -1
                  self(o).Find(CStr(p[0]), skip, forward);
                  return done();
                },
                {In("Criteria", VT::String), Opt("SkipRecords", VT::Long), Opt("SearchDirection", VT::Long), Opt("Start")})
        .Get("Collect", VT::Variant, [=](Object& o, Params& p) {
               // Hidden shortcut that reads a field's value without creating Field objects. A
               // string is a field name; anything else is an index.
               return p[0].IsString() ? self(o).Field(p[0].AsString()) : self(o).Field(CLng(p[0]));
             }, {In("Index")})
        .Hidden()
        .Get("State", VT::Long, [=](Object& o, Params&) { return Variant(self(o).IsOpen() ? 1 : 0); })
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
