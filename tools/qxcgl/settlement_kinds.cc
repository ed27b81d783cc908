// The settlement centre's accounts, clients, coded lists and notes as kinds
// of record. Where a record names another record by identifier (a client,
// a bank, a ledger account), the command names it by number instead.
#include "settlement_kinds.h"

#include <unistd.h>

#include "qxcgl/acnt.h"
#include "qxcgl/acnt_set.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/inner_client.h"
#include "qxcgl/inner_client_set.h"
#include "qxcgl/note.h"
#include "qxcgl/note_set.h"
#include "qxcgl/outer_client.h"
#include "qxcgl/outer_client_set.h"
#include "qxcgl/pay.h"
#include "qxcgl/pay_set.h"
#include "qxcgl/properties.h"
#include "qxcgl/purpose.h"
#include "qxcgl/purpose_set.h"
#include "qxcgl/sett_type.h"
#include "qxcgl/sett_type_set.h"

namespace qxcgl::cli {
namespace {

#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kAcntFieldKeys[] = {
    QXCGL_ACNT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kInnerClientFieldKeys[] = {
    QXCGL_INNER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kOuterClientFieldKeys[] = {
    QXCGL_OUTER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kPurposeFieldKeys[] = {
    QXCGL_PURPOSE_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kPayFieldKeys[] = {
    QXCGL_PAY_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kSettTypeFieldKeys[] = {
    QXCGL_SETT_TYPE_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kNoteFieldKeys[] = {
    QXCGL_NOTE_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// The item class of banks, by its code.
constexpr const char* kBankClass = "BANK";

// The props string of this process's session, which the settlement
// components take first.
Variant SessionProps() {
  const ObjectPtr session = CreateObject("PropHub.ShareProps");
  return Call(Variant(session), "GetProperty", {Variant(static_cast<int32_t>(::getpid())), Variant("PropsString")});
}

// Runs write, naming the member in its error (after context when given).
template <typename Write>
void Naming(const Assignment& assignment, std::string_view context, const Write& write) {
  try {
    write();
  } catch (const AutomationError& e) {
    throw InContext(e, MemberContext(context, assignment.member));
  }
}

// The value as the record stores it, in the entity's property bag.
void PutField(Object& record, const std::string& key, Variant value) {
  auto entity = std::dynamic_pointer_cast<Entity>(record.shared_from_this());
  if (!entity) Raise(err::kTypeMismatch, "the record carries no property bag");
  entity->get_Properties()->SetValue(key, std::move(value));
}

// The identifier of the ledger account with that number; error 5 when
// there is none.
int32_t LedgerAccountId(std::string_view number) {
  return AccountKind().Find(*AccountKind().NewSet(), number)->id();
}

// A member that holds a record's identifier, written by the number or
// code of that record.
struct ByNumber {
  const char* member;  // on the command line: "IntAcct"
  const char* id_member;
  int32_t (*resolve)(std::string_view number);
};

int32_t InnerClientId(std::string_view number) {
  return InnerClientKind().Find(*InnerClientKind().NewSet(), number)->id();
}

int32_t BankId(std::string_view number) {
  const ObjectPtr classes = CreateObject("QXCGL.ItemClassSet");
  const int32_t bank_class = CLng(Call(Variant(classes), "ExistenceCheck", {Omitted(), Variant(kBankClass)}));
  if (bank_class == 0) Raise(err::kInvalidCall, std::string("the ledger has no item class ") + kBankClass);
  const ObjectPtr items = CreateObject("QXCGL.ItemSet");
  LetProp(Variant(items), "ItemClassID", Variant(bank_class));
  const std::string code = ToUpper(number);
  const int32_t id = CLng(Call(Variant(items), "ExistenceCheck", {Omitted(), Variant(bank_class), Variant(code)}));
  if (id == 0) Raise(err::kInvalidCall, "no bank numbered " + code + " in item class " + kBankClass);
  return id;
}

// A kind whose records name other records by identifier: its pseudo-members
// write those identifiers from numbers. "" (or 0) clears the link.
class LinkingRecordKind : public RecordKind {
 public:
  LinkingRecordKind(Description description, std::vector<ByNumber> links)
      : RecordKind(std::move(description)), links_(std::move(links)) {}

  void Write(Records& records, Object& record, const Assignment& assignment,
             std::string_view context = {}) const override {
    for (const ByNumber& link : links_) {
      if (!EqualsNoCase(link.member, assignment.member)) continue;
      Naming(assignment, context, [&] {
        const bool none = assignment.value.empty() || assignment.value == "0";
        LetProp(Late(record), link.id_member, Variant(none ? 0 : link.resolve(assignment.value)));
      });
      return;
    }
    RecordKind::Write(records, record, assignment, context);
  }

 private:
  std::vector<ByNumber> links_;
};

// Internal accounts; RateFrom goes to the record's FRateDate, read by the
// account components when Rate changes.
class AcntRecordKind final : public LinkingRecordKind {
 public:
  using LinkingRecordKind::LinkingRecordKind;

  void Write(Records& records, Object& record, const Assignment& assignment,
             std::string_view context = {}) const override {
    if (!EqualsNoCase(assignment.member, "RateFrom")) {
      LinkingRecordKind::Write(records, record, assignment, context);
      return;
    }
    Naming(assignment, context, [&] { PutField(record, "FRateDate", Variant(CDate(Variant(assignment.value)))); });
  }
};

// Inner clients: the library reads them; the command writes their records
// through the update component, in their property bag beforehand.
class InnerClientRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  // Every field is written by its member's name.
  Records Open(const Args& args) const override {
    Records records = RecordKind::Open(args);
    for (const auto& [member, key] : kInnerClientFieldKeys) {
      records.extra.push_back({std::string(member), std::string(key)});
    }
    return records;
  }

  ObjectPtr Make(Records&) const override {
    std::shared_ptr<InnerClient> client = InnerClient::New();
    client->Construct(Dictionary::New(), nullptr);
    return client;
  }

  void Delete(Records&, Object& record) const override {
    Call(Update(), "Delete", {SessionProps(), Variant(IdOf(record))});
  }

  ObjectPtr Store(Records& records, const ObjectPtr& record) const override {
    int32_t id = IdOf(*record);
    const Variant fields(FieldsOf(*record));
    if (id == 0) {
      id = CLng(Call(Update(), "Create", {SessionProps(), fields}));
    } else {
      Call(Update(), "Update", {SessionProps(), Variant(id), fields});
    }
    return LookupId(records, id);
  }

 private:
  static Variant Update() { return Variant(CreateObject("QXSCSOuterClient.InnerClientUpdate")); }
};

// Notes show the size of their layout data instead of its bytes.
class NoteRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  DictionaryPtr FieldsOf(Object& record) const override {
    DictionaryPtr fields = RecordKind::FieldsOf(record)->Clone();
    const Variant data = fields->ItemOr("FData", Variant());
    fields->Remove("FData");
    const size_t size = data.IsString() ? data.AsString().size() : data.type() == VT::ByteArray ? data.AsBytes().size() : 0;
    fields->SetItem("FDataSize", Variant(static_cast<int32_t>(size)));
    return fields;
  }
};

}  // namespace

const RecordKind& AcntKind() {
  static const AcntRecordKind kind(
      {
          .noun = "internal account",
          .set_prog_id = "QXCGL.AcntSet",
          .set_info = AcntSet::ClassInfo(),
          .element = Acnt::ClassInfo(),
          .field_keys = kAcntFieldKeys,
          .columns =
              {
                  {"ID", "FAcntID", Align::Right},
                  {"Code", "FAcnt"},
                  {"Name", "FAcntName"},
                  {"Account", "FNumber"},
                  {"Client", "FClientNo"},
                  {"Rate", "FRate", Align::Right},
                  {"Interest", "FInt"},
                  {"Closed", "FDeleted"},
              },
          .key_style = KeyStyle::kCode,
          // Identifiers are written by number (the pseudo-members); an
          // account is closed and reopened by its own verbs; the rest are
          // not saved.
          .hidden_members = {"ClientID", "IntAcctID", "OppAcctID", "ARIntAcctID", "OutRptAcctID", "ODAcctID",
                             "Deleted", "DetailID", "DefaultDetailID"},
          .pseudo_members = {"Client", "IntAcct", "OppAcct", "ARIntAcct", "OutRptAcct", "ODAcct", "RateFrom"},
          .importable = false,
          .key = "Acnt",
          .key_operand = "CODE",
          .add_operands = {{"LEDGER_ACCOUNT", "Number", "the number of the detail ledger account it keeps"},
                           {"CLIENT", "Client", "the number of its inner client"}},
      },
      {
          {"Client", "ClientID", InnerClientId},
          {"IntAcct", "IntAcctID", LedgerAccountId},
          {"OppAcct", "OppAcctID", LedgerAccountId},
          {"ARIntAcct", "ARIntAcctID", LedgerAccountId},
          {"OutRptAcct", "OutRptAcctID", LedgerAccountId},
          {"ODAcct", "ODAcctID", LedgerAccountId},
      });
  return kind;
}

const RecordKind& InnerClientKind() {
  static const InnerClientRecordKind kind({
      .noun = "inner client",
      .set_prog_id = "QXCGL.InnerClientSet",
      .set_info = InnerClientSet::ClassInfo(),
      .element = InnerClient::ClassInfo(),
      .field_keys = kInnerClientFieldKeys,
      .columns =
          {
              {"ID", "FInnerClientID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Bank", "FBank"},
              {"Bank account", "FBankAcnt"},
              {"Province", "FProvince"},
              {"City", "FCity"},
          },
      .key_style = KeyStyle::kCode,
  });
  return kind;
}

const RecordKind& OuterClientKind() {
  static const LinkingRecordKind kind(
      {
          .noun = "outer client",
          .set_prog_id = "QXCGL.OuterClientSet",
          .set_info = OuterClientSet::ClassInfo(),
          .element = OuterClient::ClassInfo(),
          .field_keys = kOuterClientFieldKeys,
          .columns =
              {
                  {"ID", "FOuterClientID", Align::Right},
                  {"Number", "FNumber"},
                  {"Name", "FName"},
                  {"Account", "FAcnt"},
                  {"Bank", "FBankNumber"},
                  {"Bank name", "FBankName"},
              },
          .hidden_members = {"BankID"},
          .pseudo_members = {"Bank"},
          .importable = false,
      },
      {{"Bank", "BankID", BankId}});
  return kind;
}

const RecordKind& PurposeKind() {
  static const RecordKind kind({
      .noun = "purpose",
      .set_prog_id = "QXCGL.PurposeSet",
      .set_info = PurposeSet::ClassInfo(),
      .element = Purpose::ClassInfo(),
      .field_keys = kPurposeFieldKeys,
      .columns = {{"ID", "FPurposeID", Align::Right}, {"Number", "FNumber"}, {"Name", "FName"}},
  });
  return kind;
}

const RecordKind& PayKind() {
  static const RecordKind kind({
      .noun = "payment",
      .set_prog_id = "QXCGL.Payset",
      .set_info = Payset::ClassInfo(),
      .element = Pay::ClassInfo(),
      .field_keys = kPayFieldKeys,
      .columns =
          {
              {"ID", "FPayID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Date", "FPayDate"},
              {"Amount", "FPayAmount", Align::Right},
              {"Serial", "FSerial"},
          },
  });
  return kind;
}

const RecordKind& SettTypeKind() {
  static const RecordKind kind({
      .noun = "settlement type",
      .set_prog_id = "QXCGL.SettTypeSet",
      .set_info = SettTypeSet::ClassInfo(),
      .element = SettType::ClassInfo(),
      .field_keys = kSettTypeFieldKeys,
      .columns =
          {
              {"ID", "FItemID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Account", "AcctNumber"},
              {"Account name", "AcctName"},
          },
      // The ledger account is named by AccountNumber.
      .hidden_members = {"AccountID"},
  });
  return kind;
}

const RecordKind& NoteKind() {
  static const NoteRecordKind kind({
      .noun = "note",
      .set_prog_id = "QXCGL.NoteSet",
      .set_info = NoteSet::ClassInfo(),
      .element = Note::ClassInfo(),
      .field_keys = kNoteFieldKeys,
      .columns =
          {
              {"ID", "FNoteID", Align::Right},
              {"Name", "FName"},
              {"Type", "FType"},
              {"Bytes", "FDataSize", Align::Right},
              {"Modified by", "FModifierName"},
              {"Modified", "FModifyDate"},
          },
      .key_style = KeyStyle::kName,
      // The layout data travels through notes import and export; the
      // components stamp the creator and the last change.
      .hidden_members = {"Data", "CreatorName", "ModifierName", "CreateDate", "ModifyDate"},
      .importable = false,
  });
  return kind;
}

}  // namespace qxcgl::cli
