// Recordset: the tabular result of a list query, read row by row. Clones share
// the rows and keep their own cursor and open state.
#ifndef QXCGL_RECORDSET_H_
#define QXCGL_RECORDSET_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/object.h"

namespace qxcgl {

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

struct RecordsetData {
  std::vector<std::string> fields;
  std::vector<std::vector<Variant>> rows;  // each row has fields.size() values
  // Position of a field name (case-insensitive, as ADO); -1 when none.
  int FieldIndex(std::string_view name) const;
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

  // Field access on the current row; 3021 without a current row, 3265 for an
  // unknown name.
  const Variant& Field(std::string_view name) const;
  const Variant& Field(int32_t index) const;
  int32_t FieldCount() const;
  const std::string& FieldName(int32_t index) const;
  const RecordsetData& data() const;

 private:
  void CheckOpen() const;
  std::shared_ptr<const RecordsetData> data_;
  int64_t pos_ = 0;  // -1: BOF, rows.size(): EOF
  bool open_ = true;
};

}  // namespace qxcgl

#endif  // QXCGL_RECORDSET_H_
