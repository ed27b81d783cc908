/*
 * Entity keeps a record's id, a property bag built from the record dictionary, and a baseline
 * record, and its EntityKind decides how each step behaves. Construct or ConstructFromRow sets the
 * baseline, bag and id. Refresh reads the record through a reader component, local or server, then
 * rebuilds the entity or resets the bag. SaveChanges creates or updates through an update
 * component and then reads the record back. CancelChanges returns to the baseline, and CloneEntity
 * builds an unsaved copy.
 */
#include "qxcgl/entity.h"

#include "core/change_flag.h"
#include "core/query_status.h"
#include "core/record_helpers.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {

// offline_ starts from the global setting; CreateReader overwrites it only for kinds with local
// storage.
Entity::Entity(const EntityKind& kind) : kind_(kind), offline_(session::GlobalOffline()) {}

// The word is translated when read, so that an entity made per row of a
// list costs no look-up of the session language. ForbiddenOffline never
// clears within the process, so reading "在线" while it is set is the same as
// resetting the word once.
std::string Entity::get_QueryStatus() const {
  const bool has_local = kind_.offline_table != 0 || kind_.local_by_item;
  // Only kinds with local storage can be forced online. For example, offline_ true with
  // offline_table 0 and local_by_item false gives the offline word, whatever ForbiddenOffline
  // says.
  const bool forced_online = has_local && session::ForbiddenOffline();
  return QueryStatusWord(offline_ && !forced_online);
}

bool Entity::get_ForbiddenOffline() const { return session::ForbiddenOffline(); }

bool Entity::get_Modified() const { return bag().get_ChangeFlag()->get_Modified(); }

void Entity::Construct(const DictionaryPtr& dict, const ObjectPtr& xa) {
  // Without baseline_copy the baseline is the same dictionary object the bag is given, so anything
  // that alters that dictionary also alters what CancelChanges restores.
  baseline_ = kind_.baseline_copy && dict ? DeepCopyDictionary(dict) : dict;
  NewBag(dict, false, nullptr, kind_.constructed_mark);
  TakeRecord(dict, xa);
}

void Entity::ConstructFromRow(const DictionaryPtr& row, const ObjectPtr& xa) {
  baseline_ = kind_.baseline_copy && row ? DeepCopyDictionary(row) : row;
  // Unlike Construct, the bag is built only at the first access through bag() or get_Properties.
  NewBagWhenUsed(row, kind_.constructed_mark);
  TakeRecord(row, xa);
}

void Entity::TakeRecord(const DictionaryPtr& dict, const ObjectPtr& xa) {
  // A null record keeps the current id. A record without the id key keeps it too when the kind
  // needs the key, and otherwise sets it to 0.
  if (dict) {
    Variant id;
    if (dict->Lookup(kind_.id_key, &id))
      id_ = CLng(id);
    else if (!kind_.id_needs_key)
      id_ = 0;
  }
  // The context is set before Constructed, so that hook already sees it.
  SetTransactionContext(xa);
  Constructed(dict);
}

ObjectPtr Entity::CreateReader() {
  bool local = false;
  if (kind_.local_by_item) {
    local = session::UseLocalItem(id_);
    offline_ = local;
  } else if (kind_.offline_table != 0) {
    local = session::UseLocalTable(kind_.offline_table);
    offline_ = local;
  }
  // Both readers are created inside the entity's transaction context.
  return session::CreateComponent(Variant(transaction_context()), local ? kind_.local_prog_id : kind_.info_prog_id);
}

DictionaryPtr Entity::FetchRecord() {
  ObjectPtr reader = CreateReader();
  // Only this local copy is passed by reference, so id_ never takes a value the reader writes
  // back.
  Variant id(id_);
  Variant record = Call(reader, kind_.detail_method, {session::GetPropsString(), ByRef(id)});
  return ObjectAs<Dictionary>(record);
}

void Entity::Refresh() {
  // An unsaved entity (id 0) has no server record to reread.
  if (id_ == 0) return;
  if (kind_.refresh_constructs) {
    DictionaryPtr record = FetchRecord();
    // The record and the context are held in locals because Construct replaces baseline_ and the
    // context while it runs.
    ObjectPtr xa = transaction_context();
    Construct(record, xa);
    return;
  }
  baseline_ = FetchRecord();
  // ResetBag reinitialises the existing bag object, so anyone already holding Properties sees the
  // new values.
  ResetBag(baseline_, false, nullptr, kind_.reloaded_mark);
}

void Entity::SaveChanges() {
  const bool modified =
      kind_.save_when == SaveWhen::kDictionaryMarked ? bag().get_Modified() : get_Modified();
  if (!modified) return;
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind_.update_prog_id);
  DictionaryPtr record = bag().get_Dictionary();
  if (kind_.stamps_machine) {
    // The stamps are written into the bag's dictionary, so they stay there after the call.
    record->SetItem("MachineName", Variant(session::GetMachineName()));
    record->SetItem("IPAddress", Variant(session::GetIPAddress()));
  }
  if (id_ != 0) {
    Variant id(id_);
    if (kind_.update_scope_key.empty()) {
      Call(update, kind_.update_method, {session::GetPropsString(), ByRef(id), Variant(record)});
    } else {
      // A missing scope key gives 0.
      Variant scope(CLng(bag().GetValue(kind_.update_scope_key, Variant(0))));
      Call(update, kind_.update_method, {session::GetPropsString(), ByRef(id), Variant(record), ByRef(scope)});
    }
  } else {
    Variant created;
    if (kind_.create_scope_key.empty()) {
      created = Call(update, kind_.create_method, {session::GetPropsString(), Variant(record)});
    } else {
      Variant scope(CLng(bag().GetValue(kind_.create_scope_key, Variant(0))));
      created = Call(update, kind_.create_method, {session::GetPropsString(), ByRef(scope), Variant(record)});
    }
    id_ = CLng(created);
    // When the kind names a refused id and the create returns it, id_ keeps that value and nothing
    // is read back.
    if (kind_.refused_create_id && id_ == *kind_.refused_create_id) return;
  }
  // The record just written is read back from the server, never from a
  // local copy that cannot hold it yet.
  session::ServerOnlyScope server_only;
  Refresh();
}

void Entity::CancelChanges() {
  if (kind_.cancel_constructs) {
    // This copy is needed because Construct reassigns baseline_ before it passes the record on to
    // the bag.
    DictionaryPtr record = baseline_;
    ObjectPtr xa = transaction_context();
    Construct(record, xa);
    return;
  }
  ResetBag(baseline_, false, nullptr, kind_.reloaded_mark);
}

std::shared_ptr<Entity> Entity::CloneEntity() const {
  DictionaryPtr copy = bag().get_Dictionary()->Clone();
  // A zero id makes the clone unsaved, so its SaveChanges creates a new record.
  copy->SetItem(kind_.id_key, Variant(0));
  std::shared_ptr<Entity> clone = NewOfSameClass();
  clone->Construct(copy, transaction_context());
  return clone;
}

}  // namespace qxcgl
