/*
 * Describes voucher groups as a record kind and registers the info and update components built on
 * it. GroupDescription lists the stored columns with their defaults and hands GroupRules to the
 * kind. Before a store, GroupRules parses each range column present in the values, so a malformed
 * range text raises before anything is written. Before a delete, it refuses a group that any
 * voucher still names. VoucherGroupKind builds the kind once and both registered factories point
 * at that one instance.
 */
#include "suite/books/group_components.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/books/account_ranges.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_components.h"

namespace qxcgl::books {
namespace {

using data::Filled;
using data::Writable;

class GroupRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection&, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    for (const auto& [column, value] : values) {
      for (const char* range : kRangeColumns) {
        if (column == range) {
          // Only columns present in the values being stored are parsed. range + 1 drops the first
          // character of the column name, so the message names the range without its leading
          // letter.
          AccountRange::Parse(CStr(value), "the " + std::string(range + 1) + " of voucher group " + event.new_number);
        }
      }
    }
  }

  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    std::unique_ptr<store::Statement> used =
        connection.Prepare("SELECT 1 FROM t_Voucher WHERE FGroupID = ? LIMIT 1");
    used->Bind(1, Variant(event.id));
    if (used->Step()) {
      Raise(store::kBrokenReference, "voucher group " + event.old_number + " is used by vouchers and cannot be deleted");
    }
  }
};

const Variant kBlank("");
const Variant kZero(0);

data::RecordKind::Description GroupDescription() {
  // Static, so the pointer stored in .rules stays valid as long as the kind that keeps it.
  static const GroupRules rules;
  return {
      .noun = "voucher group",
      .table = data::schema::kVoucherGroups,
      .id_column = "FGroupID",
      .number_column = "FName",
      .number_max_length = 10,
      .version_column = "FRowVersion",
      .list_order = "FGroupID",
      .columns =
          {
              Filled("FGroupID", VT::Long),
              Writable("FName", VT::String, kBlank),
              Writable("FDRange", VT::String, kBlank),
              Writable("FCRange", VT::String, kBlank),
              Writable("FDCRange", VT::String, kBlank),
              Writable("FNDRange", VT::String, kBlank),
              Writable("FNCRange", VT::String, kBlank),
              Writable("FNDCRange", VT::String, kBlank),
              Writable("FLimitMulti", VT::Boolean, Variant(false)),
              Writable("FStandard", VT::Integer, Variant(int16_t{0})),
              Writable("UUID", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .search_keys = {{"Name", "FName"}},
      .rules = &rules,
  };
}

}  // namespace

const data::RecordKind& VoucherGroupKind() {
  // Built on the first call and shared by every caller, including both components registered
  // below.
  static const data::RecordKind kind(GroupDescription());
  return kind;
}

void RegisterGroupComponents() {
  RegisterClass("QXSGLVoucherGroup.VoucherGroupInfo", data::InfoFactory([] {
                  return data::InfoSpec{"VoucherGroupInfo", &VoucherGroupKind(), ReadSignature{}, {}, "VoucherGroupID"};
                }));
  RegisterClass("QXSGLVoucherGroup.VoucherGroupUpdate", data::UpdateFactory([] {
                  UpdateSignature writes;
                  writes.remove = {Ref("ID"), OptRef("MachineName"), OptRef("IPAddress"), OptRef("DelSign")};
                  return data::UpdateSpec{"VoucherGroupUpdate", &VoucherGroupKind(), writes, {}};
                }));
}

}  // namespace qxcgl::books
