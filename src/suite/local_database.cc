// QXCLocalDataBase.QXCOffline: hands out the local database object that
// answers which tables and items are read locally, from the offline list.
#include "qxcgl/components.h"
#include "suite/factories.h"
#include "suite/offline_marks.h"

namespace qxcgl::suite {
namespace {

class MarkedDatabase : public LocalDatabase {
 public:
  bool IsTableOffline(int32_t table) override { return ReadOfflineMarks().tables.contains(table); }
  bool IsItemLocal(int32_t item_id) override { return ReadOfflineMarks().items.contains(item_id); }
};

class OfflineDatabase : public Object {
 public:
  const TypeInfo* type_info() const override {
    static const TypeInfo info =
        TypeBuilder("QXCOffline", false, false)
            .Method("CreateLocalDBObject", VT::Object,
                    [](Object&, Params&) { return Variant(std::make_shared<MarkedDatabase>()); })
            .Build();
    return &info;
  }
};

}  // namespace

ObjectPtr NewOfflineDatabase() { return std::make_shared<OfflineDatabase>(); }

}  // namespace qxcgl::suite
