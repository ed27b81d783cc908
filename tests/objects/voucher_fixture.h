// Protocol tests of the voucher classes: the session fakes of the account
// tests, recording fakes under the voucher ProgIDs, and builders for voucher
// record trees (header, _Entries lines, _Details details).
#ifndef QXCGL_TESTS_OBJECTS_VOUCHER_FIXTURE_H_
#define QXCGL_TESTS_OBJECTS_VOUCHER_FIXTURE_H_

#include <map>
#include <vector>

#include "account_fixture.h"
#include "core/change_flag.h"
#include "core/record_helpers.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"
#include "qxcgl/voucher.h"
#include "qxcgl/voucher_set.h"

namespace qxcgl {

using Fields = std::initializer_list<std::pair<const char*, Variant>>;

// 100.00 and so on as Currency.
inline Currency Money(int64_t units) { return Currency{units * 10000}; }

// A vector addressed from 1 holding the given records.
inline VectorPtr Records(std::initializer_list<DictionaryPtr> records) {
  VectorPtr v = Vector::New(1);
  for (const DictionaryPtr& r : records) v->Add(Variant(r));
  return v;
}

// A line with details (none: no _Details key at all).
inline DictionaryPtr Line(Fields fields, std::initializer_list<DictionaryPtr> details = {}) {
  DictionaryPtr line = Record(fields);
  if (details.size() > 0) line->Put("_Details", Variant(Records(details)));
  return line;
}

// A header with lines (none: no _Entries key at all).
inline DictionaryPtr Header(Fields fields, std::initializer_list<DictionaryPtr> lines = {}) {
  DictionaryPtr header = Record(fields);
  if (lines.size() > 0) header->Put("_Entries", Variant(Records(lines)));
  return header;
}

inline std::shared_ptr<Voucher> VoucherOver(DictionaryPtr record) {
  auto v = Voucher::New();
  v->Construct(record, nullptr);
  return v;
}

class VoucherTest : public AccountTest {
 protected:
  VoucherTest() {
    vinfo_->On("GetDetail", RecordingFake::Answer([this](std::span<const Arg> a) { return Stored(CLng(a[1].get())); }));
  }

  // GetDetail answers a deep copy of the record stored under its identifier,
  // Nothing for any other.
  Variant Stored(int32_t id) const {
    auto it = stored_.find(id);
    return it == stored_.end() ? Variant::Nothing() : Variant(DeepCopyDictionary(it->second));
  }

  // Voucher 5 as the server holds it: two lines, the first with a detail.
  static DictionaryPtr Voucher5() {
    return Header({{"FVoucherID", Variant(5)}, {"FNumber", Variant(12)}, {"FReference", Variant("R-1")}},
                  {Line({{"FAccountID", Variant(1)}, {"FDC", Variant(1)}, {"FAmount", Variant(Money(100))}},
                        {Record({{"FItemClassID", Variant(3)}, {"FItemID", Variant(30)}})}),
                   Line({{"FAccountID", Variant(2)}, {"FDC", Variant(0)}, {"FAmount", Variant(Money(100))}})});
  }

  std::map<int32_t, DictionaryPtr> stored_{{5, Voucher5()}};
  std::shared_ptr<RecordingFake> vinfo_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> vupdate_ = std::make_shared<RecordingFake>();
  ScopedRegistration v1_{"QXSGLVoucher.VoucherInfo", vinfo_->Factory()};
  ScopedRegistration v2_{"QXSGLVoucher.VoucherUpdate", vupdate_->Factory()};
};

}  // namespace qxcgl

#endif  // QXCGL_TESTS_OBJECTS_VOUCHER_FIXTURE_H_
