// Protocol tests of the currency classes: the session fakes of the account
// tests, and recording fakes under the currency ProgIDs.
#ifndef QXCGL_TESTS_OBJECTS_CURRENCY_FIXTURE_H_
#define QXCGL_TESTS_OBJECTS_CURRENCY_FIXTURE_H_

#include "account_fixture.h"
#include "qxcgl/currency.h"
#include "qxcgl/currency_set.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {

class CurrencyTest : public AccountTest {
 protected:
  CurrencyTest() {
    for (const auto& reader : {currency_info_, currency_local_}) {
      reader->On("GetList", RecordingFake::Answer([](std::span<const Arg>) { return Variant(CurrencyRows()); }));
      reader->On("GetDetail",
                 RecordingFake::Answer([](std::span<const Arg> a) { return CurrencyDetail(CLng(a[1].get())); }));
      reader->On("GetDetailByNumber", RecordingFake::Answer([](std::span<const Arg> a) {
                   return CurrencyDetail(CStr(a[1].get()) == "USD" ? 2 : 0);
                 }));
    }
  }

  // RMB, the base currency, and USD.
  static RecordsetPtr CurrencyRows() {
    return Recordset::New({"FCurrencyID", "FNumber", "FName", "FExchangeRate"},
                          {{Variant(1), Variant("RMB"), Variant("人民币"), Variant(1.0)},
                           {Variant(2), Variant("USD"), Variant("美元"), Variant(7.1)}});
  }
  static Variant CurrencyDetail(int32_t id) {
    if (id < 1 || id > 2) return Variant::Nothing();
    return Variant(Record({{"FCurrencyID", Variant(id)},
                           {"FNumber", Variant(id == 1 ? "RMB" : "USD")},
                           {"FName", Variant(testing::Numbered("C", id))}}));
  }
  // The registry switch reads OFFLINE (the local database says every table
  // is offline). REQUIRES: a library object was made, so that start-up has
  // recorded its own answer in the switch already.
  void GoOffline() { SetSwitch("OFFLINE"); }

  std::shared_ptr<RecordingFake> currency_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> currency_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> currency_local_ = std::make_shared<RecordingFake>();
  ScopedRegistration c1_{"QXSGLCurrency.CurrencyInfo", currency_info_->Factory()};
  ScopedRegistration c2_{"QXSGLCurrency.CurrencyUpdate", currency_update_->Factory()};
  ScopedRegistration c3_{"QXCGLLocal.QXCGLCurrency", currency_local_->Factory()};
};

// The members of a class's default interface in slot order, as
// "Name get", "Name let", "Name set" or "Name" for a method.
inline std::vector<std::string> Slots(const TypeInfo& info) {
  static const char* const kKinds[] = {"", " get", " let", " set"};  // by CallKind
  std::vector<std::string> slots;
  for (const MemberInfo& m : info.members) {
    if (m.interface_name.empty()) slots.push_back(m.name + kKinds[static_cast<int>(m.kind)]);
  }
  return slots;
}

inline std::shared_ptr<Currencyx> CurrencyOver(DictionaryPtr record) {
  auto c = Currencyx::New();
  c->Construct(record, nullptr);
  return c;
}

}  // namespace qxcgl

#endif  // QXCGL_TESTS_OBJECTS_CURRENCY_FIXTURE_H_
