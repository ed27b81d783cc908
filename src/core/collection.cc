/*
 * Implements the common behaviour of list-style collections whose data comes from components named
 * in a CollectionKind. Refresh picks a local or remote source, calls GetList and keeps the
 * returned Recordset. Count, GetCurrent, GetNext and NewEnum all go through EnsureRecordset, which
 * refreshes on first use, and each row becomes an element built by NewElement. ReadDetail,
 * CheckExistence and Remove each create a fresh component and pass the session's property string
 * as the first argument. The query-status word records which source the last load used.
 */
#include "qxcgl/collection.h"

#include "core/index_kind.h"
#include "core/query_status.h"
#include "core/record_helpers.h"
#include "core/walkers.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {

bool IsNumberKey(const Variant& key) { return IsPositionIndex(key); }
bool IsTextKey(const Variant& key) { return key.IsString(); }
bool IsWholeNumberKey(const Variant& key) {
  VT t = key.type();
  return t == VT::Integer || t == VT::Long || t == VT::Decimal;
}

namespace {

bool IsLongIntegerDouble(const Variant& key) {
  VT t = key.type();
  return t == VT::Long || t == VT::Integer || t == VT::Double;
}

}  // namespace

// The starting status follows the global offline setting until a load records the source it
// actually used.
Collection::Collection(const CollectionKind& kind)
    : kind_(kind), query_status_(QueryStatusWord(session::GlobalOffline())) {}

bool Collection::get_ForbiddenOffline() const { return session::ForbiddenOffline(); }

std::string Collection::get_QueryStatus() {
  // While offline use is forbidden, every read forces the non-local word, whatever source was
  // recorded.
  if (session::ForbiddenOffline()) query_status_ = QueryStatusWord(false);
  return query_status_;
}

bool Collection::ChooseLocalSource() {
  // A kind with offline_table 0 never uses a local source, and the session is not consulted.
  bool local = kind_.offline_table != 0 && session::UseLocalTable(kind_.offline_table);
  RecordSource(local);
  return local;
}

void Collection::RecordSource(bool local) { query_status_ = QueryStatusWord(local); }

void Collection::Refresh() {
  // Any open recordset is closed and dropped first, so a failed fetch leaves no earlier list in
  // place.
  if (recordset_) {
    if (recordset_->IsOpen()) recordset_->Close();
    putref_RecordSet(nullptr);
  }
  bool local = ChooseLocalSource();
  ObjectPtr component = session::CreateComponent(Variant(transaction_context()), local ? kind_.local_prog_id : kind_.info_prog_id);
  putref_RecordSet(FetchList(component, local));
}

RecordsetPtr Collection::FetchList(const ObjectPtr& component, bool) {
  // The members are copied because GetList receives these by reference; anything it writes back
  // lands in the locals, not in list_options_, filter_ or sort_.
  Variant options(list_options_), filter(filter_), sort(sort_);
  return ListResult(
      Call(component, "GetList", {session::GetPropsString(), ByRef(options), ByRef(filter), ByRef(sort)}));
}

RecordsetPtr Collection::ListResult(const Variant& result) {
  RecordsetPtr rs = ObjectAs<Recordset>(result);
  if (!rs) Raise(err::kTypeMismatch);
  return rs;
}

Recordset& Collection::EnsureRecordset() {
  if (!recordset_) Refresh();
  // Raises object-not-set if Refresh returned without storing a recordset.
  if (!recordset_) Raise(err::kObjectNotSet);
  return *recordset_;
}

int32_t Collection::get_Count() { return EnsureRecordset().RecordCount(); }

std::shared_ptr<Entity> Collection::MakeElement(const DictionaryPtr& record) const {
  std::shared_ptr<Entity> e = NewElement();
  Required(e).Construct(record, transaction_context());
  return e;
}

ObjectPtr Collection::RowElement(const DictionaryPtr& row, const ObjectPtr& xa) const {
  std::shared_ptr<Entity> e = NewElement();
  Required(e).ConstructFromRow(row, xa);
  return e;
}

ObjectPtr Collection::GetCurrent() {
  Recordset& rs = EnsureRecordset();
  if (rs.Eof()) Raise(err::kInvalidCall);
  // The row reader is created on the first read and then reused for later rows.
  if (!row_reader_) row_reader_ = std::make_shared<const RowReader>(rs);
  return RowElement(row_reader_->Read(rs), transaction_context());
}

ObjectPtr Collection::GetNext() {
  // The row is read before the cursor moves, so the result is the row that was current; at Eof,
  // GetCurrent raises before any move happens.
  ObjectPtr current = GetCurrent();
  recordset_->MoveNext();
  return current;
}

ObjectPtr Collection::NewEnum() {
  Recordset& rs = EnsureRecordset();
  // The lambda holds a shared pointer to the collection, which keeps it alive for as long as the
  // enumerator exists.
  auto self = std::static_pointer_cast<const Collection>(shared_from_this());
  return EnumerateRows(rs, transaction_context(),
                       [self](DictionaryPtr row, const ObjectPtr& xa) { return Variant(self->RowElement(row, xa)); });
}

DictionaryPtr Collection::ReadDetail(const Variant& key) {
  const bool local = ChooseLocalSource();
  ObjectPtr source = local ? CreateObject(kind_.local_prog_id)
                           : session::CreateComponent(Variant(transaction_context()), kind_.info_prog_id);
  Variant record;
  // The collection kind and the key type pick the call. With kNumbers, a number key goes to
  // GetDetail as a Long; with kLongIntegerDouble, a Long, Integer or Double key is passed
  // unchanged. Otherwise a string key uses the kind's text lookup, and any other key raises
  // invalid-call.
  if (kind_.item_keys == ItemKeys::kNumbers && IsNumberKey(key)) {
    record = Call(source, "GetDetail", {session::GetPropsString(), Variant(CLng(key))});
  } else if (kind_.item_keys == ItemKeys::kLongIntegerDouble && IsLongIntegerDouble(key)) {
    record = Call(source, "GetDetail", {session::GetPropsString(), key});
  } else if (IsTextKey(key)) {
    record = Call(source, kind_.detail_by_text, {session::GetPropsString(), key});
  } else {
    Raise(err::kInvalidCall);
  }
  DictionaryPtr dict = ObjectAs<Dictionary>(record);
  // A result that is not a Dictionary raises invalid-call.
  if (!dict) Raise(err::kInvalidCall);
  return dict;
}

int32_t Collection::CheckExistence(const Variant& id,
                                   std::initializer_list<std::pair<const char*, const Variant&>> searches) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind_.info_prog_id);
  // A given id takes priority over every search. Otherwise the first search whose value is not
  // missing is sent as a named argument and is the only one tried; if nothing is given, the result
  // is 0.
  if (!id.IsMissing()) {
    Variant id_arg = id;
    return CLng(Call(info, "ExistenceCheck", {session::GetPropsString(), ByRef(id_arg)}));
  }
  for (const auto& [name, value] : searches) {
    if (!value.IsMissing()) return CLng(Call(info, "ExistenceCheck", {session::GetPropsString(), Named(name, value)}));
  }
  return 0;
}

int32_t Collection::LookUpKey(const Variant& key) {
  return CheckExistence(Variant::Missing(), {{kind_.text_key_name.c_str(), key}});
}

// A key that fits neither accepted form leaves id at 0 and raises invalid-call, as does a lookup
// that returns 0.
int32_t Collection::ResolveKey(const Variant& key) {
  int32_t id = 0;
  switch (kind_.remove_keys) {
    case RemoveKeys::kNumberOrText:
      if (IsNumberKey(key))
        id = CLng(key);
      else if (IsTextKey(key))
        id = LookUpKey(key);
      break;
    case RemoveKeys::kLongIntegerDouble:
      // In this mode, any key that is not a Long, Integer or Double is looked up by its text name.
      id = IsLongIntegerDouble(key) ? CLng(key) : LookUpKey(key);
      break;
  }
  if (id == 0) Raise(err::kInvalidCall);
  return id;
}

void Collection::Remove(const Variant& key) {
  const int32_t id = ResolveKey(key);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind_.update_prog_id);
  Variant id_arg(id);
  // Kinds flagged delete_stamps_machine pass the machine name and IP address to Delete as two
  // extra arguments.
  if (kind_.delete_stamps_machine) {
    Call(update, "Delete",
         {session::GetPropsString(), ByRef(id_arg), Variant(session::GetMachineName()),
          Variant(session::GetIPAddress())});
  } else {
    Call(update, "Delete", {session::GetPropsString(), ByRef(id_arg)});
  }
}

}  // namespace qxcgl
