// Protocol tests of the reference-data classes (item classes and items,
// measure units and their groups, stock places and their groups): the
// session fakes of the account tests, and recording fakes under the
// ProgIDs of their components and of the operation log.
#ifndef QXCGL_TESTS_OBJECTS_REFDATA_FIXTURE_H_
#define QXCGL_TESTS_OBJECTS_REFDATA_FIXTURE_H_

#include <string>
#include <vector>

#include "currency_fixture.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {

class RefDataTest : public AccountTest {
 protected:
  RefDataTest() {
    logger_->On("IsEnabled", Variant(true));
    logger_->On("LogStart", Variant(7));
  }

  // The registry switch reads OFFLINE, and the local database says every
  // table is offline. REQUIRES: a library object was made, so that start-up
  // has recorded its own answer in the switch already.
  void GoOffline() { SetSwitch("OFFLINE"); }

  // Answers every call of member with a copy of record (so that each caller
  // gets a record of its own).
  static void AnswerRecord(RecordingFake& fake, const char* member, DictionaryPtr record) {
    fake.On(member, RecordingFake::Answer([record](std::span<const Arg>) { return Variant(record->Clone()); }));
  }

  // The member names of the calls made on fake, in order.
  static std::vector<std::string> Members(const RecordingFake& fake) {
    std::vector<std::string> out;
    for (const RecordedCall& c : fake.calls()) out.push_back(c.member);
    return out;
  }

  std::shared_ptr<RecordingFake> class_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> class_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> class_local_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> items_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> items_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> items_local_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> unit_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> unit_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> unit_local_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> place_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> place_update_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> logger_ = std::make_shared<RecordingFake>();
  ScopedRegistration d1_{"QXSGLItemClass.ItemClassInfo", class_info_->Factory()};
  ScopedRegistration d2_{"QXSGLItemClass.ItemClassUpdate", class_update_->Factory()};
  ScopedRegistration d3_{"QXCGLLocal.QXCGLItemClass", class_local_->Factory()};
  ScopedRegistration d4_{"QXSGLItem.ItemInfo", items_info_->Factory()};
  ScopedRegistration d5_{"QXSGLItem.ItemUpdate", items_update_->Factory()};
  ScopedRegistration d6_{"QXCGLLocal.QXCGLItem", items_local_->Factory()};
  ScopedRegistration d7_{"QXSGLUnit.MeasureUnitInfo", unit_info_->Factory()};
  ScopedRegistration d8_{"QXSGLUnit.MeasureUnitUpdate", unit_update_->Factory()};
  ScopedRegistration d9_{"QXCGLLocal.QXCGLUnit", unit_local_->Factory()};
  ScopedRegistration d10_{"QXSGLStockPlace.StockPlaceInfo", place_info_->Factory()};
  ScopedRegistration d11_{"QXSGLStockPlace.StockPlaceUpdate", place_update_->Factory()};
  ScopedRegistration d12_{"JQLogMsg.Log", logger_->Factory()};
};

}  // namespace qxcgl

#endif  // QXCGL_TESTS_OBJECTS_REFDATA_FIXTURE_H_
