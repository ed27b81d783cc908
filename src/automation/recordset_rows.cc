// RecordsetData: the compact row store behind every recordset.
//
// Each value is one tag byte and its payload: nothing for Empty, Null and
// the two Booleans; a zigzag varint for the whole numbers (Integer, Long,
// Currency and the mantissa of a Decimal after its scale byte); the raw
// bytes of a Single, Double or Date; a varint length and the bytes for text
// and byte arrays. Objects and error values, which a list query never
// yields, are kept whole beside the buffer and referred to by position.
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"

namespace qxcgl {
namespace {

// Tags are stored as single bytes, and Decoder::Next switches on the same enumerators, so Append
// and Next must agree on every tag.
enum Tag : uint8_t {
  kEmpty,
  kNull,
  kFalse,
  kTrue,
  kByte,
  kInteger,
  kLong,
  kSingle,
  kDouble,
  kCurrency,
  kDate,
  kDecimal,
  kText,
  kBytes,
  kKept,
};

// Writes seven bits per byte, lowest first, with the high bit marking that more bytes follow. E.g.
// 300 is written as 0xAC 0x02, and a 64-bit value needs at most the ten bytes reserved.
void PutVarint(std::string& out, uint64_t v) {
  char bytes[10];
  size_t size = 0;
  while (v >= 0x80) {
    bytes[size++] = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  bytes[size++] = static_cast<char>(v);
  out.append(bytes, size);
}

// Zigzag maps small magnitudes of either sign to small codes: 0 to 0, -1 to 1, 1 to 2, -2 to 3.
// Negative numbers therefore stay short.
void PutSigned(std::string& out, int64_t v) {
  PutVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

// Copies the value's bytes in host order; memcpy avoids the alignment and aliasing rules.
template <class T>
void PutRaw(std::string& out, T v) {
  char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  out.append(raw, sizeof v);
}

// The length goes first so the decoder knows how many bytes follow.
void PutBytes(std::string& out, const void* data, size_t size) {
  PutVarint(out, size);
  out.append(static_cast<const char*>(data), size);
}

// Reads the encoded values of one row in order.
class Decoder {
 public:
  // Decodes without bounds checks. p must be the start of a row written by Append, and no more
  // values may be read than that row holds.
  Decoder(const char* p, const std::vector<Variant>& objects) : p_(p), objects_(objects) {}

  Variant Next() {
    // Each case consumes exactly the bytes that the matching Append case wrote.
    switch (static_cast<Tag>(*p_++)) {
      case kEmpty:
        return Variant();
      case kNull:
        return Variant::Null();
      case kFalse:
        return Variant(false);
      case kTrue:
        return Variant(true);
      case kByte:
        return Variant(static_cast<uint8_t>(*p_++));
      case kInteger:
        // Integer and Long were written from values of those types, so the narrowing casts restore
        // them exactly.
        return Variant(static_cast<int16_t>(Signed()));
      case kLong:
        return Variant(static_cast<int32_t>(Signed()));
      case kSingle:
        return Variant(Raw<float>());
      case kDouble:
        return Variant(Raw<double>());
      case kCurrency:
        return Variant(Currency{Signed()});
      case kDate:
        return Variant(Date{Raw<double>()});
      case kDecimal: {
        const auto scale = static_cast<uint8_t>(*p_++);
        return Variant(Decimal{Signed(), scale});
      }
      case kText: {
        const size_t size = Varint();
        const char* text = p_;
        p_ += size;
        return Variant(std::string(text, size));
      }
      case kBytes: {
        const size_t size = Varint();
        const auto* bytes = reinterpret_cast<const uint8_t*>(p_);
        p_ += size;
        return Variant(std::vector<uint8_t>(bytes, bytes + size));
      }
      case kKept:
        // The varint is a position in objects_, where such values are kept whole.
        return objects_[Varint()];
    }
    // An unknown tag decodes as Empty and consumes no payload.
    return Variant();
  }

 private:
  // Gathers seven bits per byte until it reaches a byte without the high bit.
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<uint8_t>(*p_++);
      v |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return v;
    }
  }

  int64_t Signed() {
    const uint64_t v = Varint();
    // Undoes zigzag. ~(v & 1) + 1 is all ones for an odd code and zero for an even one; e.g. 3
    // gives 1 XOR all ones, which is -2.
    return static_cast<int64_t>((v >> 1) ^ (~(v & 1) + 1));
  }

  template <class T>
  T Raw() {
    T v;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }

  const char* p_;
  const std::vector<Variant>& objects_;
};

}  // namespace

RecordsetData::RecordsetData(std::vector<std::string> fields) : fields_(std::move(fields)) {}
RecordsetData::RecordsetData(RecordsetData&&) noexcept = default;
RecordsetData& RecordsetData::operator=(RecordsetData&&) noexcept = default;
RecordsetData::~RecordsetData() = default;

// Case-blind, and the first match wins; -1 means there is no such field.
int RecordsetData::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (EqualsNoCase(fields_[i], name)) return static_cast<int>(i);
  return -1;
}

void RecordsetData::Append(const Variant& value) {
  // Counted per value so that EndRow can check the row is complete.
  ++row_values_;
  switch (value.type()) {
    case VT::Empty:
      bytes_.push_back(kEmpty);
      return;
    case VT::Null:
      bytes_.push_back(kNull);
      return;
    case VT::Boolean:
      bytes_.push_back(value.AsBool() ? kTrue : kFalse);
      return;
    case VT::Byte:
      bytes_.push_back(kByte);
      bytes_.push_back(static_cast<char>(value.AsByte()));
      return;
    case VT::Integer:
      bytes_.push_back(kInteger);
      PutSigned(bytes_, value.AsInteger());
      return;
    case VT::Long:
      bytes_.push_back(kLong);
      PutSigned(bytes_, value.AsLong());
      return;
    case VT::Single:
      bytes_.push_back(kSingle);
      PutRaw(bytes_, value.AsSingle());
      return;
    case VT::Double:
      bytes_.push_back(kDouble);
      PutRaw(bytes_, value.AsDouble());
      return;
    case VT::Currency:
      bytes_.push_back(kCurrency);
      PutSigned(bytes_, value.AsCurrency().scaled);
      return;
    case VT::Date:
      bytes_.push_back(kDate);
      PutRaw(bytes_, value.AsDate().days);
      return;
    case VT::Decimal:
      bytes_.push_back(kDecimal);
      bytes_.push_back(static_cast<char>(value.AsDecimal().scale));
      PutSigned(bytes_, value.AsDecimal().mantissa);
      return;
    case VT::String:
      bytes_.push_back(kText);
      PutBytes(bytes_, value.AsString().data(), value.AsString().size());
      return;
    case VT::ByteArray:
      bytes_.push_back(kBytes);
      PutBytes(bytes_, value.AsBytes().data(), value.AsBytes().size());
      return;
    default:
      // Anything else, such as objects or error values, is kept whole and referred to by its
      // position in objects_.
      bytes_.push_back(kKept);
      PutVarint(bytes_, objects_.size());
      objects_.push_back(value);
      return;
  }
}

void RecordsetData::AppendText(std::string_view text) {
  ++row_values_;
  bytes_.push_back(kText);
  PutBytes(bytes_, text.data(), text.size());
}

// Values that fit 32 bits are stored as Long. Larger ones become a Decimal of scale 0, e.g.
// 3000000000 comes back as a Decimal.
void RecordsetData::AppendWhole(int64_t value) {
  ++row_values_;
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
    bytes_.push_back(kLong);
    PutSigned(bytes_, value);
    return;
  }
  bytes_.push_back(kDecimal);
  bytes_.push_back(0);
  PutSigned(bytes_, value);
}

void RecordsetData::EndRow() {
  // The count is reset whether or not the row is accepted.
  const size_t values = std::exchange(row_values_, 0);
  if (values != fields_.size()) {
    // Trims the incomplete row's bytes back to the end of the last complete row before raising.
    bytes_.resize(BuiltEnd());
    Raise(err::kInvalidCall, "a row has " + std::to_string(values) + " values for " +
                                 std::to_string(fields_.size()) + " fields");
  }
  // Row ends are absolute offsets that include bytes already dropped from the front, so they stay
  // valid when ReleaseBefore erases leading bytes.
  row_ends_.push_back(bytes_dropped_ + bytes_.size());
}

void RecordsetData::SetSource(std::unique_ptr<RowSource> source) { source_ = std::move(source); }

// Pulls rows from the source one at a time until the requested row exists. Once the source has
// failed, any request beyond the built rows rethrows its stored error.
bool RecordsetData::HasRow(int64_t row) const {
  auto& self = const_cast<RecordsetData&>(*this);
  while (row >= rows_dropped_ + static_cast<int64_t>(row_ends_.size())) {
    if (source_error_) std::rethrow_exception(source_error_);
    if (!source_) return false;
    bool more = false;
    try {
      // A false result ends the source; an exception drops the partial row and is stored for later
      // calls.
      more = source_->AppendNext(self);
    } catch (...) {
      // A row the source broke off is not a row.
      self.bytes_.resize(BuiltEnd());
      self.row_values_ = 0;
      source_error_ = std::current_exception();
      source_.reset();
      throw;
    }
    if (!more) {
      // Once the source is exhausted it is dropped and the buffers are trimmed, since no more rows
      // will be appended.
      source_.reset();
      self.ShrinkToFit();
    }
  }
  // Rows below first_kept_ have been released and count as absent.
  return row >= first_kept_;
}

int64_t RecordsetData::RowCount() const {
  // Drains the source; the loop body is empty because HasRow does the appending.
  while (HasRow(rows_dropped_ + static_cast<int64_t>(row_ends_.size()))) {
  }
  return rows_dropped_ + static_cast<int64_t>(row_ends_.size());
}

const char* RecordsetData::RowStart(int64_t row) const {
  // The first retained row starts where the dropped bytes ended; every other row starts at the end
  // of the row before it. Subtracting bytes_dropped_ turns the absolute offset into an index into
  // bytes_.
  const size_t start = row == rows_dropped_ ? bytes_dropped_ : row_ends_[static_cast<size_t>(row - rows_dropped_ - 1)];
  return bytes_.data() + (start - bytes_dropped_);
}

std::vector<Variant> RecordsetData::Row(int64_t row) const {
  Decoder decoder(RowStart(row), objects_);
  std::vector<Variant> values;
  values.reserve(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) values.push_back(decoder.Next());
  return values;
}

Variant RecordsetData::Value(int64_t row, int field) const {
  Decoder decoder(RowStart(row), objects_);
  // The fields before the wanted one are decoded and discarded, so the cost grows with the field
  // index.
  for (int i = 0; i < field; ++i) decoder.Next();
  return decoder.Next();
}

void RecordsetData::ReleaseBefore(int64_t row) {
  // first_kept_ only grows, and it never passes the number of rows built so far.
  first_kept_ = std::max(first_kept_, std::min(row, rows_dropped_ + static_cast<int64_t>(row_ends_.size())));
  const auto released = static_cast<size_t>(first_kept_ - rows_dropped_);
  if (released == 0) return;
  // The released rows' bytes go once they are the larger part of the
  // buffer, so that moving the rest costs each byte a bounded number of
  // moves however the walk proceeds.
  const size_t end = row_ends_[released - 1] - bytes_dropped_;
  // E.g. a 10000-byte buffer whose released rows end at byte 6000 is trimmed. At byte 3000 it is
  // not, because 3000 is under 4096.
  if (end < 4096 || end * 2 < bytes_.size()) return;
  bytes_.erase(0, end);
  row_ends_.erase(row_ends_.begin(), row_ends_.begin() + static_cast<ptrdiff_t>(released));
  bytes_dropped_ += end;
  rows_dropped_ = first_kept_;
}

void RecordsetData::ShrinkToFit() {
  bytes_.shrink_to_fit();
  row_ends_.shrink_to_fit();
  objects_.shrink_to_fit();
}

// Counts the capacities of the buffers and the field names, not heap storage held inside kept
// values or by a source.
size_t RecordsetData::MemoryUse() const {
  size_t bytes = sizeof *this + bytes_.capacity() + row_ends_.capacity() * sizeof(size_t) +
                 objects_.capacity() * sizeof(Variant);
  for (const std::string& field : fields_) bytes += sizeof field + field.capacity();
  return bytes;
}

}  // namespace qxcgl
