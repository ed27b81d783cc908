#include "qxcgl/entity.h"

#include "core/change_flag.h"
#include "core/query_status.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {

Entity::Entity(const EntityKind& kind) : kind_(kind), created_offline_(session::GlobalOffline()) {}

// The word is fixed at creation; it is translated when read, so that an
// entity made per row of a list costs no look-up of the session language.
std::string Entity::get_QueryStatus() const { return QueryStatusWord(created_offline_); }

bool Entity::get_ForbiddenOffline() const { return session::ForbiddenOffline(); }

bool Entity::get_Modified() const { return bag().get_ChangeFlag()->get_Modified(); }

void Entity::Construct(const DictionaryPtr& dict, const ObjectPtr& xa) {
  baseline_ = dict;
  NewBag(dict, false, nullptr, false);
  Variant id;
  if (dict && dict->Lookup(kind_.id_key, &id)) id_ = CLng(id);
  SetTransactionContext(xa);
}

DictionaryPtr Entity::FetchRecord() {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind_.info_prog_id);
  Variant id(id_);
  Variant record = Call(info, "GetDetail", {session::GetPropsString(), ByRef(id)});
  return ObjectAs<Dictionary>(record);
}

void Entity::Refresh() {
  if (id_ == 0) return;
  baseline_ = FetchRecord();
  ResetBag(baseline_, false, nullptr, false);
}

void Entity::SaveChanges() {
  if (!get_Modified()) return;
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind_.update_prog_id);
  DictionaryPtr record = bag().get_Dictionary();
  record->SetItem("MachineName", Variant(session::GetMachineName()));
  record->SetItem("IPAddress", Variant(session::GetIPAddress()));
  if (id_ != 0) {
    Variant id(id_);
    Call(update, "Update", {session::GetPropsString(), ByRef(id), Variant(record)});
  } else {
    id_ = CLng(Call(update, "Create", {session::GetPropsString(), Variant(record)}));
  }
  Refresh();
}

void Entity::CancelChanges() { ResetBag(baseline_, false, nullptr, false); }

std::shared_ptr<Entity> Entity::CloneEntity() const {
  DictionaryPtr copy = bag().get_Dictionary()->Clone();
  copy->SetItem(kind_.id_key, Variant(0));
  std::shared_ptr<Entity> clone = NewOfSameClass();
  clone->Construct(copy, transaction_context());
  return clone;
}

}  // namespace qxcgl
