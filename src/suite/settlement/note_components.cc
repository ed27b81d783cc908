/*
 * Defines print layouts (notes) as a record kind keyed by FName and registers its components with
 * "GetDetailByName" as the key lookup. NoteRules runs on every store: it first checks the size of
 * FData, then fills the creator, creation, modifier and modification stamps, one way on create and
 * another on any other write. NoteDescription keeps the rules in a function-local static so that
 * the kind's pointer to them stays valid, and NoteKind builds the kind once, on its first call.
 */
#include "suite/settlement/note_components.h"

#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/ledger_schema.h"
#include "suite/settlement/coded_components.h"

namespace qxcgl::settlement {
namespace {

using data::Filled;
using data::Writable;
namespace schema = data::schema;

const Variant kBlank("");

// A byte array counts its bytes and any other value counts the length of its text; empty or null
// counts 0. The text "abc" gives 3.
size_t DataSize(const Variant& data) {
  if (data.type() == VT::ByteArray) return data.AsBytes().size();
  return data.IsEmptyOrNull() ? 0 : CStr(data).size();
}

class NoteRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection&, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    const size_t size = DataSize(*store::FindValue(values, "FData"));
    // The size check runs before any stamp is set, so an oversized layout raises before the values
    // change.
    if (size > kMaxNoteDataBytes) {
      Raise(store::kRuleBroken, "note " + event.new_number + ": its layout data of " + std::to_string(size) +
                                    " bytes is larger than the " + std::to_string(kMaxNoteDataBytes) +
                                    " bytes a note can store");
    }
    // One value of now serves both dates, so a new note's creation and change times match when
    // both are blank.
    const Variant now(LocalNow(true));
    Variant& creator = *store::FindValue(values, "FCreatorName");
    Variant& created = *store::FindValue(values, "FCreateDate");
    Variant& modifier = *store::FindValue(values, "FModifierName");
    Variant& modified = *store::FindValue(values, "FModifyDate");
    // On create, any stamp the record gives is kept. A blank creator becomes the writer and a
    // blank creation date becomes now. Only then is a blank modifier copied from the creator, and
    // a blank modification date from the creation date. This order is needed: with a creator blank
    // and a creation date given, the modifier becomes the writer and the change date becomes the
    // given date.
    if (event.operation == data::Operation::kCreate) {
      if (CStr(creator).empty()) creator = Variant(event.user);
      if (created.IsEmptyOrNull()) created = now;
      if (CStr(modifier).empty()) modifier = creator;
      if (modified.IsEmptyOrNull()) modified = created;
      return;
    }
    // Any write other than a create overwrites the modifier and the change time, whatever the
    // record carries.
    modifier = Variant(event.user);
    modified = now;
  }
};

data::RecordKind::Description NoteDescription() {
  static const NoteRules rules;
  return {
      .noun = "note",
      .table = schema::kNotes,
      .id_column = "FNoteID",
      .number_column = "FName",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FNoteID", VT::Long),
              Writable("FName", VT::String, kBlank),
              Writable("FType", VT::String, kBlank),
              Writable("FCreatorName", VT::String, kBlank),
              Writable("FModifierName", VT::String, kBlank),
              Writable("FCreateDate", VT::Date, Variant::Null()),
              Writable("FModifyDate", VT::Date, Variant::Null()),
              Writable("FData", VT::Variant, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
  };
}

}  // namespace

const data::RecordKind& NoteKind() {
  static const data::RecordKind kind(NoteDescription());
  return kind;
}

void RegisterNoteComponents() {
  // The "Name" parameter over column FName, together with "GetDetailByName", replaces the default
  // number lookup.
  RegisterCodedComponents(
      {"QXSGLNote.NoteInfo", "QXSGLNote.NoteUpdate", NoteKind, "NoteID", "Name", "FName", "GetDetailByName"});
}

}  // namespace qxcgl::settlement
