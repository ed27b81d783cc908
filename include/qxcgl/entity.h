// The common entity protocol: an entity carries its record as a field
// dictionary behind a property bag with change tracking, reads it from its
// kind's "Info" component and writes it through its "Update" component.
//
// A concrete entity is mostly a table of its fields. Each field row gives the
// typed C++ accessors (get_Number / put_Number) through the declaration macros
// below and the late-bound members through the entity's type description.
#ifndef QXCGL_ENTITY_H_
#define QXCGL_ENTITY_H_

#include <memory>
#include <optional>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/library_object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class Properties;
class ChangeFlag;
struct FieldDesc;

// The C++ type of a typed accessor for a field of subtype t.
template <VT t> struct CppTypeOf { using type = Variant; };
template <> struct CppTypeOf<VT::String> { using type = std::string; };
template <> struct CppTypeOf<VT::Long> { using type = int32_t; };
template <> struct CppTypeOf<VT::Integer> { using type = int16_t; };
template <> struct CppTypeOf<VT::Byte> { using type = uint8_t; };
template <> struct CppTypeOf<VT::Boolean> { using type = bool; };
template <> struct CppTypeOf<VT::Single> { using type = float; };
template <> struct CppTypeOf<VT::Double> { using type = double; };
template <> struct CppTypeOf<VT::Currency> { using type = Currency; };
template <> struct CppTypeOf<VT::Date> { using type = Date; };
template <VT t> using CppType = typename CppTypeOf<t>::type;

// A variant already converted to subtype t, as its C++ type.
template <VT t>
CppType<t> FromVariant(const Variant& v) {
  if constexpr (t == VT::String) return CStr(v);
  else if constexpr (t == VT::Long) return CLng(v);
  else if constexpr (t == VT::Integer) return CInt(v);
  else if constexpr (t == VT::Byte) return CByte(v);
  else if constexpr (t == VT::Boolean) return CBool(v);
  else if constexpr (t == VT::Single) return CSng(v);
  else if constexpr (t == VT::Double) return CDbl(v);
  else if constexpr (t == VT::Currency) return CCur(v);
  else if constexpr (t == VT::Date) return CDate(v);
  else return v;
}

// An object whose typed members read and write a record through a property
// bag. Field rows (FieldDesc) say how each member reads and writes its key.
class BagObject : public LibraryObject {
 public:
  // The property bag; Nothing until the object is built over a record.
  std::shared_ptr<Properties> get_Properties() const;
  // Reads a field row: the stored value in the field's type, or its default.
  Variant ReadField(const FieldDesc& field) const;
  // Writes a field row, applying its write rule.
  void WriteField(const FieldDesc& field, const Variant& value);
  // Stores obj under the field's key (SetObject: nullptr removes the key).
  void SetFieldObject(const FieldDesc& field, ObjectPtr obj);

 protected:
  // Builds a new bag over dict (see Properties::Init); whoever holds the
  // previous bag keeps it, with its record.
  void NewBag(const DictionaryPtr& dict, bool share, std::shared_ptr<ChangeFlag> flag, bool modified_mark);
  // Re-initialises the bag in place. Raises 91 before the first NewBag.
  void ResetBag(const DictionaryPtr& dict, bool share, std::shared_ptr<ChangeFlag> flag, bool modified_mark);
  // NewBag(dict, false, nullptr, modified_mark) made when the bag is first
  // used rather than now, so that an object only passed along costs no bag.
  // Nothing else may change dict meanwhile.
  void NewBagWhenUsed(DictionaryPtr dict, bool modified_mark);
  // Raises 91 before the first NewBag.
  Properties& bag() const;

 private:
  // Makes the bag NewBagWhenUsed left pending, if any.
  void MakePendingBag() const;

  mutable std::shared_ptr<Properties> bag_;
  mutable DictionaryPtr pending_record_;  // the record of the bag to make
  mutable bool pending_mark_ = false;
};

// The transaction context an object was given (ISetXactContext); held and
// passed on to every object it creates, never called.
class TransactionContextHolder {
 public:
  void SetTransactionContext(ObjectPtr xa) { xa_ = std::move(xa); }
  const ObjectPtr& transaction_context() const { return xa_; }

 private:
  ObjectPtr xa_;
};

// What SaveChanges looks at to decide whether there is anything to send.
enum class SaveWhen : uint8_t {
  kChangeFlagModified,  // Modified: a property was written
  kDictionaryMarked,    // the dictionary's modified mark (Properties.Modified)
};

// What an entity kind needs to reach its components, and the points in
// which kinds differ in the entity protocol. The defaults are the account's.
struct EntityKind {
  std::string id_key;          // "FAccountID"
  std::string info_prog_id;    // "QXSGLAccount.AccountInfo"
  std::string update_prog_id;  // "QXSGLAccount.AccountUpdate"
  // 0: Refresh always reads from the server, and QueryStatus keeps the word
  // of the object's creation. Otherwise Refresh chooses its source as the
  // collections do for this table number (local_prog_id when the table is
  // offline), and QueryStatus tells the source of the last read ("在线"
  // whenever ForbiddenOffline is set).
  int32_t offline_table = 0;
  std::string local_prog_id{};
  // True: Construct takes the identifier only from a record that holds
  // id_key (otherwise the object keeps its own). False: from any record, an
  // absent key giving 0.
  bool id_needs_key = true;
  SaveWhen save_when = SaveWhen::kChangeFlagModified;
  // The dictionary's modified mark after Refresh and CancelChanges. True
  // makes the next SaveChanges of a kDictionaryMarked kind send the record
  // even when no property was written.
  bool reloaded_mark = false;
  // True: Refresh rebuilds the object with Construct over the record read
  // (a new bag whose mark is clear, the identifier read from the record
  // again; reloaded_mark then applies to CancelChanges only). False: it
  // re-initialises the bag in place and keeps the identifier.
  bool refresh_constructs = false;
  // True: Construct keeps a deep copy of the record as the baseline, so
  // that later changes by whoever handed it over do not reach it.
  bool baseline_copy = false;
  // True: SaveChanges writes MachineName and IPAddress into the record
  // before it is sent.
  bool stamps_machine = true;
  // The dictionary's modified mark after Construct. True makes the first
  // SaveChanges of a kDictionaryMarked kind send the record even when no
  // property was written.
  bool constructed_mark = false;
  // True: reads choose the local component per record, by IsItemLocal of
  // the identifier, instead of by offline_table; QueryStatus then tells the
  // source as for an offline_table kind.
  bool local_by_item = false;
  // True: CancelChanges rebuilds the object with Construct over the
  // baseline record (a new bag; the identifier read from it again).
  bool cancel_constructs = false;
  // The members of the Info and Update components that read and write one
  // record: detail_method(props, id), update_method(props, id, record) and
  // create_method(props, record) -> new identifier.
  std::string detail_method = "GetDetail";
  std::string update_method = "Update";
  std::string create_method = "Create";
  // Not empty: create_method receives the value of this key of the record
  // (as a Long, by reference) before the record, e.g. the class or group
  // the new record belongs to.
  std::string create_scope_key{};
  // Not empty: update_method receives the value of this key of the record
  // (as a Long, by reference) after the record.
  std::string update_scope_key{};
  // The answer of create_method that says nothing was created: the object
  // keeps it as its identifier and SaveChanges reads nothing back.
  std::optional<int32_t> refused_create_id{};
};

class Entity : public BagObject, public TransactionContextHolder {
 public:
  // Builds the object over a record (dict may be Nothing for a new record).
  // The record is kept as the baseline and never changed; a new bag works on
  // a deep copy with a new change flag.
  void Construct(const DictionaryPtr& dict, const ObjectPtr& xa);
  // Construct over a row that nothing else holds or changes (a list's
  // record): the bag is made when first used, so an element that is only
  // passed along costs no copy of its record.
  void ConstructFromRow(const DictionaryPtr& row, const ObjectPtr& xa);
  // Re-reads the stored record (nothing for an unsaved one): from the
  // server, or from the source the kind chooses (EntityKind::offline_table).
  virtual void Refresh();
  // Writes the record when modified (see SaveWhen): Update for a stored
  // one, Create for a new one; then re-reads it, always from the server.
  virtual void SaveChanges();
  // Drops all changes since Construct or the last Refresh. Raises 91 before
  // Construct, as Modified does.
  void CancelChanges();
  bool get_Modified() const;
  // The localized word for the source at the object's creation, or of the
  // last Refresh for a kind with an offline source.
  std::string get_QueryStatus() const;
  bool get_ForbiddenOffline() const;
  // The identifier of the stored record; 0 while unsaved.
  int32_t id() const { return id_; }
  // A new unsaved entity of the same class with the current field values.
  virtual std::shared_ptr<Entity> CloneEntity() const;

 protected:
  explicit Entity(const EntityKind& kind);
  // A new, unconstructed object of the same class.
  virtual std::shared_ptr<Entity> NewOfSameClass() const = 0;
  // Called at the end of Construct, the record and context in place; kinds
  // that keep more of the record than their identifier take it here.
  virtual void Constructed(const DictionaryPtr&) {}
  // The reader of the stored record: the local component when the kind's
  // source choice says so (see EntityKind::offline_table, local_by_item),
  // else the Info component; QueryStatus records which.
  ObjectPtr CreateReader();
  // Reads the stored record of id_: detail_method of CreateReader().
  virtual DictionaryPtr FetchRecord();
  const EntityKind& kind() const { return kind_; }
  void set_id(int32_t id) { id_ = id; }
  // The record given to the last Construct or read by the last Refresh.
  const DictionaryPtr& baseline() const { return baseline_; }
  void set_baseline(DictionaryPtr record) { baseline_ = std::move(record); }

 private:
  // The rest of Construct once the bag is set: the identifier, the context
  // and the kind's own part.
  void TakeRecord(const DictionaryPtr& dict, const ObjectPtr& xa);

  const EntityKind& kind_;
  DictionaryPtr baseline_;
  int32_t id_ = 0;
  bool offline_ = false;  // the source QueryStatus tells of
};

}  // namespace qxcgl
#pragma GCC visibility pop

// Declares the typed accessors of one field row of a member table:
//   QXCGL_FIELD(Name, "FKey", Type, absent, Access, rules...)
// Access is Get, GetLet, LetGet or Let (the order of the get and let entries
// in the type library), or Set for a write-only object member.
#define QXCGL_DECLARE_FIELD(name, key, type, absent, access, ...) QXCGL_DECLARE_##access(name, type)
#define QXCGL_DECLARE_Get(name, type) ::qxcgl::CppType<::qxcgl::VT::type> get_##name() const;
#define QXCGL_DECLARE_Let(name, type) void put_##name(const ::qxcgl::CppType<::qxcgl::VT::type>& value);
#define QXCGL_DECLARE_GetLet(name, type) QXCGL_DECLARE_Get(name, type) QXCGL_DECLARE_Let(name, type)
#define QXCGL_DECLARE_LetGet(name, type) QXCGL_DECLARE_Get(name, type) QXCGL_DECLARE_Let(name, type)
#define QXCGL_DECLARE_Set(name, type) void putref_##name(::qxcgl::ObjectPtr value);
#define QXCGL_IGNORE(...)

#endif  // QXCGL_ENTITY_H_
