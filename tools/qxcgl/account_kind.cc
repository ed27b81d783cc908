// The chart of accounts as a kind of record, with the pseudo-member
// ItemClasses: the codes of the item classes an account is analysed by,
// kept in the account record's _Items.
#include <algorithm>

#include "qxcgl/account.h"
#include "qxcgl/account_set.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"
#include "record_access.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kItemClasses = "ItemClasses";

#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kAccountFieldKeys[] = {
    QXCGL_ACCOUNT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// The codes of a comma-separated list, blanks around each dropped; none
// for a blank list.
std::vector<std::string> Codes(std::string_view text) {
  std::vector<std::string> codes;
  if (Trim(text).empty()) return codes;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    codes.push_back(ToUpper(Trim(text.substr(start, comma - start))));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return codes;
}

// The _Items vector (lower bound 1) naming the item classes of the codes,
// in their order. Error 5 for an empty, unknown or repeated code.
VectorPtr ItemClassRows(std::string_view text) {
  const ObjectPtr classes = CreateObject("QXCGL.ItemClassSet");
  VectorPtr rows = Vector::New(1);
  std::vector<int32_t> ids;
  for (const std::string& code : Codes(text)) {
    if (code.empty()) Raise(err::kInvalidCall, "an empty item class code in '" + std::string(text) + "'");
    const int32_t id = CLng(Call(Variant(classes), "ExistenceCheck", {Omitted(), Variant(code)}));
    if (id == 0) Raise(err::kInvalidCall, "no item class numbered " + code);
    if (std::ranges::find(ids, id) != ids.end()) Raise(err::kInvalidCall, "item class " + code + " is given twice");
    ids.push_back(id);
    DictionaryPtr row = Dictionary::New();
    row->SetItem("FItemClassID", Variant(id));
    rows->Add(Variant(row));
  }
  return rows;
}

class AccountRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  void Write(Records& records, Object& record, const Assignment& assignment,
             std::string_view context) const override {
    if (!EqualsNoCase(assignment.member, kItemClasses)) {
      RecordKind::Write(records, record, assignment, context);
      return;
    }
    try {
      VectorPtr rows = ItemClassRows(assignment.value);
      dynamic_cast<Entity&>(record).get_Properties()->SetObject("_Items", rows);
    } catch (const AutomationError& e) {
      throw InContext(e, MemberContext(context, kItemClasses));
    }
  }
};

}  // namespace

const RecordKind& AccountKind() {
  static const AccountRecordKind kind({
      .noun = "account",
      .set_prog_id = "QXCGL.AccountSet",
      .set_info = AccountSet::ClassInfo(),
      .element = Account::ClassInfo(),
      .field_keys = kAccountFieldKeys,
      .columns =
          {
              {"ID", "FAccountID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Level", "FLevel", Align::Right},
              {"DC", "FDC", Align::Right},
              {"Currency", "FCurrencyName"},
              {"Detail", "FDetail"},
          },
      .pseudo_members = {std::string(kItemClasses)},
  });
  return kind;
}

}  // namespace qxcgl::cli
