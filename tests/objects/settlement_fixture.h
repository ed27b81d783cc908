// Protocol tests of the settlement centre's classes: the session fakes of
// the account tests, and recording fakes under the ProgIDs of their
// components and of the chart-of-accounts list they refresh or ask.
#ifndef QXCGL_TESTS_OBJECTS_SETTLEMENT_FIXTURE_H_
#define QXCGL_TESTS_OBJECTS_SETTLEMENT_FIXTURE_H_

#include <string>
#include <vector>

#include "currency_fixture.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {

class SettlementTest : public AccountTest {
 protected:
  // The registry switch reads OFFLINE, and the local database says every
  // table is offline. REQUIRES: a library object was made, so that start-up
  // has recorded its own answer in the switch already.
  void GoOffline() { SetSwitch("OFFLINE"); }

  // Answers GetDetail with a record holding id_key = the identifier asked
  // for (and FName "detail <id>"), GetDetailByNumber and GetDetailByName
  // with the record of identifier 9, GetList with two rows (ids 1 and 2).
  static void ServeRecords(RecordingFake& info, const char* id_key) {
    const std::string key = id_key;
    info.On("GetDetail", RecordingFake::Answer([key](std::span<const Arg> a) {
              return Variant(Record({{key.c_str(), Variant(CLng(a[1].get()))},
                                     {"FName", Variant(testing::Numbered("detail ", CLng(a[1].get())))}}));
            }));
    for (const char* by_text : {"GetDetailByNumber", "GetDetailByName"}) {
      info.On(by_text, RecordingFake::Answer([key](std::span<const Arg>) {
                return Variant(Record({{key.c_str(), Variant(9)}, {"FName", Variant("detail 9")}}));
              }));
    }
    info.On("GetList", RecordingFake::Answer([key](std::span<const Arg>) {
              return Variant(Recordset::New({key, "FNumber", "FName"}, {{Variant(1), Variant("A1"), Variant("row 1")},
                                                                        {Variant(2), Variant("A2"), Variant("row 2")}}));
            }));
  }

  // The member names of the calls made on fake, in order.
  static std::vector<std::string> Members(const RecordingFake& fake) {
    std::vector<std::string> out;
    for (const RecordedCall& c : fake.calls()) out.push_back(c.member);
    return out;
  }

  // The call of member on fake, which must have been made exactly once.
  static RecordedCall OnlyCall(const RecordingFake& fake, const char* member) {
    std::vector<RecordedCall> calls = fake.CallsTo(member);
    EXPECT_EQ(calls.size(), 1u) << member;
    return calls.empty() ? RecordedCall{} : calls[0];
  }

  std::shared_ptr<RecordingFake> chart_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> acnt_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> acnt_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> inner_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> outer_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> outer_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> purpose_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> purpose_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> pay_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> pay_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> sett_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> sett_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> note_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> note_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> items_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> items_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> items_local_ = std::make_shared<RecordingFake>();
  ScopedRegistration s1_{"QXCGL.AccountSet", chart_->Factory()};
  ScopedRegistration s2_{"QXSCSGLAcnt.AcntInfo", acnt_info_->Factory()};
  ScopedRegistration s3_{"QXSCSGLAcnt.AcntUpd", acnt_update_->Factory()};
  ScopedRegistration s4_{"QXSCSOuterClient.InnerClientInfo", inner_info_->Factory()};
  ScopedRegistration s5_{"QXSCSOuterClient.OuterClientInfo", outer_info_->Factory()};
  ScopedRegistration s6_{"QXSCSOuterClient.OuterClientUpdate", outer_update_->Factory()};
  ScopedRegistration s7_{"QXSCSPurpose.PurposeInfo", purpose_info_->Factory()};
  ScopedRegistration s8_{"QXSCSPurpose.PurposeUpdate", purpose_update_->Factory()};
  ScopedRegistration s9_{"QXSCSPay.PayInfo", pay_info_->Factory()};
  ScopedRegistration s10_{"QXSCSPay.PayUpdate", pay_update_->Factory()};
  ScopedRegistration s11_{"QXSGLSettType.SettTypeInfo", sett_info_->Factory()};
  ScopedRegistration s12_{"QXSGLSettType.SettTypeUpdate", sett_update_->Factory()};
  ScopedRegistration s13_{"QXSGLNote.NoteInfo", note_info_->Factory()};
  ScopedRegistration s14_{"QXSGLNote.NoteUpdate", note_update_->Factory()};
  ScopedRegistration s15_{"QXSGLItem.ItemInfo", items_info_->Factory()};
  ScopedRegistration s16_{"QXSGLItem.ItemUpdate", items_update_->Factory()};
  ScopedRegistration s17_{"QXCGLLocal.QXCGLItem", items_local_->Factory()};
};

// The entity of class E constructed over record, without a context.
template <class E>
std::shared_ptr<E> Over(DictionaryPtr record) {
  auto e = E::New();
  e->Construct(record, nullptr);
  return e;
}

}  // namespace qxcgl

#endif  // QXCGL_TESTS_OBJECTS_SETTLEMENT_FIXTURE_H_
