/*
 * Builds the collection of sub-messages that belong to one type, held in type_id_. Refresh and
 * Item first decide whether to read from the local component, check that both tables are offline,
 * and only then pick the reader. Remove and CreateNew work on explicit type ids. ExistenceCheck
 * always reads online and searches the returned list for a matching number.
 */
#include "qxcgl/sub_mes_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/sub_mes_type_set.h"
#include "session/session_context.h"
#include "settlement/sub_mes_source.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{.offline_table = settlement::kSubMesListTable,
                                   .info_prog_id = settlement::kItemInfo,
                                   .local_prog_id = settlement::kItemLocal,
                                   .update_prog_id = settlement::kItemUpdate};
  return kind;
}

// Casts the dispatch target; every handler below is only registered on a SubMesSet.
SubMesSet& Self(Object& o) { return static_cast<SubMesSet&>(o); }
Variant None() { return Variant(); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "TypeID") {
    // TypeID is a read-write property. The written value goes through CLng before it is stored.
    b.Get("TypeID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_TypeID()); });
    b.Let("TypeID", VT::Long, [](Object& o, Params& p) {
      Self(o).put_TypeID(CLng(p.value()));
      return None();
    });
  } else if (name == "Item") {
    b.Get("Item", VT::Object,
          [](Object& o, Params& p) {
            // A missing argument becomes 0 or "", and Item then treats those values as absent.
            return Variant(Self(o).Item(p.missing(0) ? 0 : CLng(p[0]), p.missing(1) ? 0 : CLng(p[1]),
                                        p.missing(2) ? "" : CStr(p[2])));
          },
          {Opt("ItemID", VT::Long), Opt("TypeID", VT::Long), Opt("Number", VT::String)})
        .Default();
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object,
             [](Object& o, Params& p) { return Variant(Self(o).CreateNew(CLng(p[0]), p[1], p[2])); },
             {In("TypeID", VT::Long), Opt("Number"), Opt("Name")});
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               // TypeID is optional and passes 0 when left out, while ItemID is required.
               Self(o).Remove(CLng(p[0]), p.missing(1) ? 0 : CLng(p[1]));
               return None();
             },
             {In("ItemID", VT::Long), Opt("TypeID", VT::Long)});
  } else if (name == "ExistenceCheck") {
    // Unlike the other sets, both arguments are required here.
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {In("TypeID"), In("Number")});
  }
}

}  // namespace

SubMesSet::SubMesSet() : Collection(ClassKind()) {}

bool SubMesSet::TypeKnown() const {
  // Builds and refreshes a fresh type set on each call, which means a full list read every time
  // Refresh runs.
  auto types = SubMesTypeSet::New();
  types->Refresh();
  // The one-argument ExistenceCheck looks the type up by its id, and 0 means no match.
  return types->ExistenceCheck(Variant(type_id_)) != 0;
}

// Both offline tests run whenever offline reads are allowed, whatever the
// first one answers.
void SubMesSet::Refresh() {
  // Any recordset held from an earlier read is closed and dropped before the new one replaces it.
  if (RecordsetPtr held = get_RecordSet()) {
    if (held->IsOpen()) held->Close();
    putref_RecordSet(nullptr);
  }
  bool local = false;
  if (!session::ForbiddenOffline()) {
    const bool table_offline = session::IsTableOffline(settlement::kSubMesListTable);
    const bool type_known = TypeKnown();
    // The read is local only when the list table is offline and the set's type also exists.
    local = table_offline && type_known;
  }
  // Records which source was chosen before the reader is created, so the base knows where the rows
  // came from.
  RecordSource(local);
  ObjectPtr reader = settlement::SubMesReader(transaction_context(), local);
  Variant type(type_id_), options(get_ListOptions()), filter(get_Filter()), sort(get_Sort());
  // Every list argument goes by reference. The set's type, list options, filter and sort order all
  // shape the result.
  putref_RecordSet(ListResult(Call(Variant(reader), "GetSubMesList",
                                   {session::GetPropsString(), ByRef(type), ByRef(options), ByRef(filter),
                                    ByRef(sort)})));
}

std::shared_ptr<SubMes> SubMesSet::Item(int32_t item_id, int32_t type_id, const std::string& number) {
  bool local = false;
  if (!session::ForbiddenOffline()) {  // as in Refresh, both tests run
    const bool list_offline = session::IsTableOffline(settlement::kSubMesListTable);
    // Here the type id itself is handed to IsTableOffline as the table number.
    const bool type_offline = session::IsTableOffline(type_id);
    local = list_offline && type_offline;
  }
  RecordSource(local);
  ObjectPtr reader = settlement::SubMesReader(transaction_context(), local);
  Variant record;
  // A nonzero item id wins: the record is fetched by id, together with the given type_id, which
  // may be 0.
  if (item_id != 0) {
    Variant id_arg(item_id), type_arg(type_id);
    record = Call(Variant(reader), "GetSubMesDetail", {session::GetPropsString(), ByRef(id_arg), ByRef(type_arg)});
  } else {
    // Otherwise the record is looked up by number within a type. An explicit type_id beats the
    // set's own type_id_. For example, Item(0, 0, "A1") with type_id_ 5 looks up number "A1" in
    // type 5.
    Variant type_arg(type_id != 0 ? type_id : type_id_);
    if (CLng(type_arg) == 0) Raise(kNoSubMesType);
    if (number.empty()) Raise(err::kInvalidCall);
    Variant number_arg(number);
    record = Call(Variant(reader), "GetSubMesDetailByNumber",
                  {session::GetPropsString(), ByRef(type_arg), ByRef(number_arg)});
  }
  DictionaryPtr dict = ObjectAs<Dictionary>(record);
  // Any answer that is not a dictionary, such as no match, raises kInvalidCall instead of
  // returning an empty element.
  if (!dict) Raise(err::kInvalidCall);
  return std::static_pointer_cast<SubMes>(MakeElement(dict));
}

std::shared_ptr<SubMes> SubMesSet::CreateNew(int32_t type_id, const Variant& number, const Variant& name) {
  // A sub-message can't be made without a type, so type 0 raises before anything is built.
  if (type_id == 0) Raise(kNoSubMesType);
  // The record carries FTypeID, which the kind uses as its create scope key. FNumber and FName are
  // added only when they were passed.
  DictionaryPtr record = Dictionary::New();
  record->SetItem("FTypeID", Variant(type_id));
  if (!number.IsMissing()) record->SetItem("FNumber", Variant(CStr(number)));
  if (!name.IsMissing()) record->SetItem("FName", Variant(CStr(name)));
  return std::static_pointer_cast<SubMes>(MakeElement(record));
}

void SubMesSet::Remove(int32_t item_id, int32_t type_id) {
  // Deletes through the update component with the caller's machine name and IP. The held recordset
  // is left as it is, so a Refresh is needed to see the deletion.
  ObjectPtr update = settlement::SubMesUpdate(transaction_context());
  Variant id_arg(item_id), type_arg(type_id);
  Call(Variant(update), "DeleteSubMes",
       {session::GetPropsString(), ByRef(id_arg), ByRef(type_arg), Variant(session::GetMachineName()),
        Variant(session::GetIPAddress())});
}

int32_t SubMesSet::ExistenceCheck(const Variant& type_id, const Variant& number) {
  // Always reads online (local false), whatever the offline settings are.
  ObjectPtr info = settlement::SubMesReader(transaction_context(), false);
  Variant type_arg(CLng(type_id));
  RecordsetPtr rows =
      ListResult(Call(Variant(info), "GetSubMesList", {session::GetPropsString(), ByRef(type_arg)}));
  // Eof together with Bof means the list is empty, which answers 0 before Find runs on it.
  if (rows->Eof() && rows->Bof()) return 0;
  std::string criterion = " FNumber = '";
  criterion += CStr(number);
  criterion += "'";
  // Find searches onward from the current row, so the cursor is moved to the first row to cover
  // the whole list.
  rows->MoveFirst();
  rows->Find(criterion);
  // Returns the FItemID of the first row whose FNumber matches, or 0 when the search runs past the
  // end.
  return rows->Eof() ? 0 : CLng(rows->Field("FItemID"));
}

const TypeInfo* SubMesSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("SubMesSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_SUB_MES_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
