// Recordset: the tabular result of a list query, read row by row. Clones share
// the rows and keep their own cursor and open state.
#ifndef QXCGL_RECORDSET_H_
#define QXCGL_RECORDSET_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

// The rows of a recordset, kept compactly: the values of a row are encoded
// one after another in one buffer (text as its bytes, whole numbers in as
// few bytes as they need), so that a loaded list takes little more memory
// than its data. Rows may come from a RowSource as a reader first reaches
// them; a walk that never goes back may let the rows behind it go.
class RecordsetData {
 public:
  // Supplies the rows after those already appended: each call appends one
  // row (an Append per field, then EndRow) and returns true, or appends
  // nothing and returns false after the last row.
  class RowSource {
   public:
    virtual ~RowSource() = default;
    virtual bool AppendNext(RecordsetData& data) = 0;
  };

  explicit RecordsetData(std::vector<std::string> fields = {});
  RecordsetData(RecordsetData&&) noexcept;
  RecordsetData& operator=(RecordsetData&&) noexcept;
  ~RecordsetData();

  const std::vector<std::string>& fields() const { return fields_; }
  // Position of a field name (case-insensitive, as ADO); -1 when none.
  int FieldIndex(std::string_view name) const;

  // Appending a row: one Append per field, in field order, then EndRow.
  // Raises 5 from EndRow when the row has another number of values.
  void Append(const Variant& value);
  void AppendText(std::string_view text);
  // A Long when it fits in 32 bits, otherwise a Decimal of scale 0.
  void AppendWhole(int64_t value);
  void EndRow();
  // Rows after those appended come from `source` as readers reach them.
  void SetSource(std::unique_ptr<RowSource> source);
  // Gives back the room reserved for rows to come; done by itself when the
  // source ends.
  void ShrinkToFit();

  // True when row `row` (from 0) exists, reading from the source up to it.
  // An error of the source is raised here, and again on every later
  // attempt to read past the rows it had supplied.
  bool HasRow(int64_t row) const;
  // The number of rows, reading the rest from the source first.
  int64_t RowCount() const;
  // The values of one row in field order. REQUIRES: HasRow(row), and the
  // row not released by ReleaseBefore.
  std::vector<Variant> Row(int64_t row) const;
  Variant Value(int64_t row, int field) const;
  // Lets the rows before `row` go; reading them again is no longer allowed.
  void ReleaseBefore(int64_t row);
  // The rows released so far: the first row that may still be read.
  int64_t FirstKept() const { return first_kept_; }
  // The bytes the kept rows take, buffers and bookkeeping included.
  size_t MemoryUse() const;

 private:
  const char* RowStart(int64_t row) const;
  // Where the row being appended starts in bytes_.
  size_t BuiltEnd() const { return row_ends_.empty() ? 0 : row_ends_.back() - bytes_dropped_; }

  std::vector<std::string> fields_;
  // The encoded values of the rows from rows_dropped_ on; offsets in
  // row_ends_ count from the start of the first row ever appended.
  std::string bytes_;
  std::vector<size_t> row_ends_;  // end of each row from rows_dropped_ on
  std::vector<Variant> objects_;  // values kept whole (objects, error values)
  size_t row_values_ = 0;         // values appended to the row being built
  int64_t first_kept_ = 0;        // rows before it are released
  int64_t rows_dropped_ = 0;      // released rows whose bytes are gone
  size_t bytes_dropped_ = 0;      // the bytes those rows took
  mutable std::unique_ptr<RowSource> source_;
  mutable std::exception_ptr source_error_;
};

class Recordset : public Object {
 public:
  // An open recordset over the rows, positioned on the first row.
  static RecordsetPtr New(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows);
  static RecordsetPtr New(std::shared_ptr<const RecordsetData> data);
  const TypeInfo* type_info() const override;

  bool Eof() const;
  bool Bof() const;
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  int32_t RecordCount() const;
  // Shared rows, own cursor on the first row.
  RecordsetPtr Clone() const;
  void Close();
  bool IsOpen() const { return open_; }
  // Find(criterion, skip, forward, start): positions on the first matching
  // row from the current one (or start), EOF/BOF when none.
  void Find(std::string_view criterion, int32_t skip_records = 0, bool forward = true);
  // Makes this recordset forward-only: each row is let go once the cursor
  // has moved past it, so that a walk from first to last holds one row at a
  // time. Afterwards MoveFirst (once past the first row), MovePrevious,
  // MoveLast, Clone, RecordCount and a backward Find raise 3219. Raises
  // 3219 as well while another recordset shares the rows.
  void MakeForwardOnly();
  bool IsForwardOnly() const { return forward_only_; }

  // Field access on the current row; 3021 without a current row, 3265 for an
  // unknown name. A reference stays valid until the cursor moves.
  const Variant& Field(std::string_view name) const;
  const Variant& Field(int32_t index) const;
  // Every value of the current row, in field order; 3021 without one.
  std::vector<Variant> CurrentRow() const;
  int32_t FieldCount() const;
  const std::string& FieldName(int32_t index) const;
  const RecordsetData& data() const;

 private:
  void CheckOpen() const;
  void CheckScrollable() const;
  bool AtRow() const;
  void MoveTo(int64_t pos);
  // Lets a forward-only recordset's rows before `row` go.
  void ReleaseBefore(int64_t row);
  std::shared_ptr<const RecordsetData> data_;
  int64_t pos_ = 0;  // -1: BOF, at or past the last row: EOF
  bool open_ = true;
  bool forward_only_ = false;
  mutable int64_t decoded_pos_ = -1;  // the row current_ holds
  mutable std::vector<Variant> current_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_RECORDSET_H_
