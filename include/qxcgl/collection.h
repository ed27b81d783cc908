// The common collection protocol: a list query through a filter and a sort
// order, answered online by the kind's "Info" component or offline by its
// local component, walked row by row as entities.
#ifndef QXCGL_COLLECTION_H_
#define QXCGL_COLLECTION_H_

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "qxcgl/entity.h"
#include "qxcgl/recordset.h"

#pragma GCC visibility push(default)
namespace qxcgl {

// Key tests shared by all collections.
// Byte, Integer, Long, Single, Double or Decimal.
bool IsNumberKey(const Variant& key);
bool IsTextKey(const Variant& key);
// Integer, Long or Decimal.
bool IsWholeNumberKey(const Variant& key);

// Which keys Item reads as an identifier with GetDetail.
enum class ItemKeys : uint8_t {
  kNumbers,            // IsNumberKey, converted to Long
  kLongIntegerDouble,  // a Long, Integer or Double, passed unchanged
};

// Which keys Remove takes as the identifier, and which it looks up.
enum class RemoveKeys : uint8_t {
  kNumberOrText,       // IsNumberKey is the identifier, text is looked up
  kLongIntegerDouble,  // a Long, Integer or Double is the identifier, any other key is looked up
};

// What a collection kind needs to choose and reach its components, and the
// points in which kinds differ in the collection protocol. The defaults are
// the account list's.
struct CollectionKind {
  int32_t offline_table = 0;  // table number asked of the offline database; 0: always online
  std::string info_prog_id{};
  std::string local_prog_id{};
  std::string update_prog_id{};
  ItemKeys item_keys = ItemKeys::kNumbers;
  RemoveKeys remove_keys = RemoveKeys::kNumberOrText;
  // The reader of one record by a text key (Item), and the ExistenceCheck
  // argument that looks a key up by its text (Remove).
  std::string detail_by_text = "GetDetailByNumber";
  std::string text_key_name = "Number";
  // True: Delete receives the machine name and IP address after the
  // identifier; false: Delete(props, id) alone.
  bool delete_stamps_machine = true;
};

class RowReader;

class Collection : public LibraryObject, public TransactionContextHolder {
 public:
  int32_t get_ListOptions() const { return list_options_; }
  void put_ListOptions(int32_t v) { list_options_ = v; }
  const std::string& get_Filter() const { return filter_; }
  void put_Filter(std::string v) { filter_ = std::move(v); }
  const std::string& get_Sort() const { return sort_; }
  void put_Sort(std::string v) { sort_ = std::move(v); }
  bool get_ForbiddenOffline() const;
  // The localized word for the source that answered; "在线" whenever
  // ForbiddenOffline is set.
  std::string get_QueryStatus();
  // Re-runs the list query; the held recordset is closed first.
  virtual void Refresh();
  // The recordset of the last Refresh (nullptr before the first).
  RecordsetPtr get_RecordSet() const { return recordset_; }
  // Replaces the held recordset (the old one is released, not closed).
  void putref_RecordSet(RecordsetPtr rs) {
    recordset_ = std::move(rs);
    row_reader_.reset();
  }
  int32_t get_Count();
  // The element of the current row; 5 at end of file. The row stays current.
  ObjectPtr GetCurrent();
  // GetCurrent, then moves to the next row.
  ObjectPtr GetNext();
  // An enumerator over a copy of the recordset, one element per row.
  ObjectPtr NewEnum();
  // Deletes the record that key names (ResolveKey), through Delete(props,
  // id by reference[, machine name, IP address]) of the Update component.
  // Raises 5 without deleting for a key that names no record. The held
  // recordset is not refreshed.
  void Remove(const Variant& key);

 protected:
  explicit Collection(const CollectionKind& kind);
  const CollectionKind& kind() const { return kind_; }

  // Chooses the source of a read and records it in QueryStatus: true for
  // the local component.
  bool ChooseLocalSource();
  // Records the source of a read in QueryStatus: true for the local one.
  void RecordSource(bool local);
  // The identifier a key of Remove names (see RemoveKeys); 5 when that is 0.
  int32_t ResolveKey(const Variant& key);
  // The identifier of the record whose text (text_key_name) is key; 0 when
  // none. By default ExistenceCheck with that named argument.
  virtual int32_t LookUpKey(const Variant& key);
  // Runs the kind's GetList on the chosen component; by default
  // GetList(props, ListOptions, Filter, Sort), the three by reference.
  virtual RecordsetPtr FetchList(const ObjectPtr& component, bool local);
  // The recordset a GetList returned; 13 for anything else.
  static RecordsetPtr ListResult(const Variant& result);
  // A new, unconstructed element, for a collection whose elements are
  // entities; nullptr for one that builds its elements otherwise (it
  // overrides RowElement and never calls MakeElement).
  virtual std::shared_ptr<Entity> NewElement() const { return nullptr; }
  // A new element constructed over record with the collection's context.
  // Raises 91 for a collection without entity elements.
  std::shared_ptr<Entity> MakeElement(const DictionaryPtr& record) const;
  // The element of one list row (GetCurrent, NewEnum) with the context xa:
  // by default a new element constructed over the row's dictionary.
  virtual ObjectPtr RowElement(const DictionaryPtr& row, const ObjectPtr& xa) const;
  // The full record of key from the chosen source (recorded in
  // QueryStatus): GetDetail(props, key) for an identifier key (see
  // ItemKeys), detail_by_text(props, key unchanged) for a text key. Raises 5
  // for a key of any other kind, and when the key resolves to no record.
  DictionaryPtr ReadDetail(const Variant& key);
  // ExistenceCheck of the Info component (always the server), which is
  // created first whether or not an argument is given: by id (by
  // reference) when it is given, else by the first given search value as
  // the named argument of its name. 0 without a call when none is given.
  int32_t CheckExistence(const Variant& id,
                         std::initializer_list<std::pair<const char*, const Variant&>> searches);
  // The held recordset, refreshing first when there is none.
  Recordset& EnsureRecordset();

 private:
  const CollectionKind& kind_;
  int32_t list_options_ = 0;
  std::string filter_;
  std::string sort_;
  RecordsetPtr recordset_;
  std::shared_ptr<const RowReader> row_reader_;  // reads rows of recordset_
  std::string query_status_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_COLLECTION_H_
