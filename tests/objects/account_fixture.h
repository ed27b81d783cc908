// Protocol tests of the account classes: recording fakes stand under every
// ProgID the classes reach, on a fake env, with the process state fresh.
#ifndef QXCGL_TESTS_OBJECTS_ACCOUNT_FIXTURE_H_
#define QXCGL_TESTS_OBJECTS_ACCOUNT_FIXTURE_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "os/fake_env.h"
#include "qxcgl/account.h"
#include "qxcgl/account_set.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"
#include "session/registry.h"
#include "session/testing.h"
#include "support/recording_fake.h"
#include "support/test_util.h"

namespace qxcgl {

using testing::ErrorOf;
using testing::RecordedCall;
using testing::RecordingFake;

// Record fills a fresh dictionary and then calls AcceptChanges, so the given fields become the
// unchanged baseline. An Account constructed over it reports Modified false until a put_ member
// writes to it.
inline DictionaryPtr Record(std::initializer_list<std::pair<const char*, Variant>> fields) {
  DictionaryPtr d = Dictionary::New();
  for (const auto& [k, v] : fields) d->SetItem(k, v);
  d->AcceptChanges();
  return d;
}

// Each RecordingFake is registered under the ProgID that the account classes create. The code
// under test therefore gets the fake, and a test can read back its calls, their arguments and its
// creations() count afterwards.
class AccountTest : public ::testing::Test {
 protected:
  // The PropHub fake returns this string for "PropsString". Tests compare argument 0 of server
  // calls against it, which shows that the session's property string is sent first.
  static constexpr const char* kProps =
      "Provider=SQLite;Data Source=/srv/books.db;Initial catalog=Books;User ID=ann;Language=CHS";

  AccountTest() {
    // The reset runs before any answer is set up, so the offline state and registry values left by
    // an earlier test cannot change which source a new set picks.
    session::ResetProcessStateForTesting();
    // GetProperty answers kProps only when its second argument is "PropsString", and a fixed
    // string for any other name.
    prop_hub_->On("GetProperty", RecordingFake::Answer([](std::span<const Arg> args) {
                    return Variant(CStr(args[1].get()) == "PropsString" ? kProps : "ann");
                  }));
    // With IsNeedOffline false, objects created under this fixture start in the online state.
    // QueryStatusFollowsTheOfflineStateAtCreation changes this answer after a reset.
    base_info_->On("IsNeedOffline", Variant(false));
    // CreateLocalDBObject hands back local_db_, and IsTableOffline on it answers true. The local
    // component is then chosen once the registry switch reads offline.
    offline_db_->On("CreateLocalDBObject", Variant(local_db_));
    local_db_->On("IsTableOffline", Variant(true));
    // The server and local components return the same three rows. A test can tell which source
    // answered only by which fake recorded the GetList call.
    info_->On("GetList", RecordingFake::Answer([this](std::span<const Arg>) { return Variant(Rows()); }));
    local_->On("GetList", RecordingFake::Answer([this](std::span<const Arg>) { return Variant(Rows()); }));
    // Argument 1 of GetDetail is the id, and Detail turns it into a record.
    info_->On("GetDetail", RecordingFake::Answer([this](std::span<const Arg> a) { return Detail(CLng(a[1].get())); }));
    local_->On("GetDetail", RecordingFake::Answer([this](std::span<const Arg> a) { return Detail(CLng(a[1].get())); }));
    // Only "1001" maps to id 1; every other number maps to id 2, so a lookup by an unknown text
    // key such as "abc" still finds a record.
    info_->On("GetDetailByNumber", RecordingFake::Answer([this](std::span<const Arg> a) {
                return Detail(CStr(a[1].get()) == "1001" ? 1 : 2);
              }));
    // Every account gets one item-class row, with class 3.
    item_info_->On("GetListByAccount", Variant(Recordset::New({"FItemClassID"}, {{Variant(3)}})));
  }
  // A second reset clears state a test set on purpose, such as SetForbiddenOffline, so it does not
  // reach the next test.
  ~AccountTest() override { session::ResetProcessStateForTesting(); }

  // Three accounts: 1001 cash, 1002 bank, 100201 a sub-account of 1002.
  RecordsetPtr Rows() const {
    // Row 3 has FParentID 2. IsChildAcct(3, 2) and the number pair 1002/100201 in IsSubAcct rely
    // on this.
    return Recordset::New({"FAccountID", "FNumber", "FName", "FParentID"},
                          {{Variant(1), Variant("1001"), Variant("Cash"), Variant(0)},
                           {Variant(2), Variant("1002"), Variant("Bank"), Variant(0)},
                           {Variant(3), Variant("100201"), Variant("Bank ICBC"), Variant(2)}});
  }
  // Ids outside 1..3 give Nothing, which Item turns into kInvalidCall. FName is built from "A" and
  // the id, and the tests read id 2 back as "A2".
  Variant Detail(int32_t id) const {
    // Slot 0 is unused so that numbers[id] lines up with ids 1..3.
    static const char* numbers[] = {"", "1001", "1002", "100201"};
    if (id < 1 || id > 3) return Variant::Nothing();
    return Variant(Record({{"FAccountID", Variant(id)},
                           {"FNumber", Variant(numbers[id])},
                           {"FName", Variant(testing::Numbered("A", id))},
                           {"FParentID", Variant(id == 3 ? 2 : 0)}}));
  }
  // The value name "Books" matches the Initial catalog in kProps. The user-keyed path is the place
  // where this fixture stores the per-catalog offline switch.
  void SetSwitch(const char* text) {
    Variant value(text);
    int32_t type = session::kRegString;
    session::Reg().SetValue(os::kHKeyLocalMachine, "SoftWare\\Lumora\\LocalDatabase\\ann", "Books", value, type);
  }

  // env_ is declared before scoped_env_, so it exists when ScopedEnv takes it and is destroyed
  // after it.
  os::FakeEnv env_;
  os::ScopedEnv scoped_env_{env_};
  // The fakes are declared before the registrations, so each Factory() call below runs on a fake
  // that is already built.
  std::shared_ptr<RecordingFake> prop_hub_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> base_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> offline_db_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> local_db_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> item_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> local_ = std::make_shared<RecordingFake>();
  ScopedRegistration r1_{"PropHub.ShareProps", prop_hub_->Factory()};
  ScopedRegistration r2_{"QXSBase.BaseInfo", base_info_->Factory()};
  ScopedRegistration r3_{"QXCLocalDataBase.QXCOffline", offline_db_->Factory()};
  ScopedRegistration r4_{"QXSGLAccount.AccountInfo", info_->Factory()};
  ScopedRegistration r5_{"QXSGLAccount.AccountUpdate", update_->Factory()};
  ScopedRegistration r6_{"QXSGLAccount.AccountItemInfo", item_info_->Factory()};
  ScopedRegistration r7_{"QXCGLLocal.QXCGLAccount", local_->Factory()};
};

}  // namespace qxcgl

#endif  // QXCGL_TESTS_OBJECTS_ACCOUNT_FIXTURE_H_
