/*
 * Describes item classes and the custom properties each class defines as record kinds with rule
 * hooks, and registers the components that read and write them. ItemClassKind holds PropertyKind
 * as its child list _PropDesc, linked by FItemClassID and kept in FPosition order. On a class
 * save, each property row passes PropertyRules::BeforeStore, which settles its name, identifier
 * and FSQLColumnName. ClassRules::AfterWrite then checks the class as a whole and drops item
 * values whose property is gone. ClassRules also refuses to delete a class that is still in use.
 * ShownFields serves the extra read member GetShownF7Fields on the info component and the local
 * reader.
 */
#include "suite/refdata/item_class_components.h"

#include <memory>
#include <string>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "qxcgl/item.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_components.h"
#include "suite/data/record_io.h"
#include "suite/data/sequences.h"
#include "suite/refdata/item_components.h"

namespace qxcgl::refdata {
namespace {

using data::Filled;
using data::Writable;
namespace schema = data::schema;

// Shared defaults for the column descriptions below: kBlank for most text columns, kZero for
// numeric ones, and kYes for the input and display flags.
const Variant kBlank("");
const Variant kZero(0);
const Variant kYes(true);

// The identifier a property added and not stored yet carries.
constexpr int32_t kNewProperty = 32767;
// Identifiers up to this one are the system's own.
constexpr int32_t kLastSystemProperty = 100;

// The names an item answers to already: the columns of its record and the
// data members of the Item object (its fields and its own members; the
// protocol's methods carry no data). Lists and exports show a custom value
// under its property's name beside them, and writes find a member by name
// first, so a property of one of these names (in any case) could never be
// told apart from the item's own field.
const std::vector<std::string>& ItemOwnNames() {
  // Built once, on the first call, as a function-local static, then returned by reference for the
  // rest of the run; a duplicate between a column and a member only repeats an entry of a list
  // that is just scanned.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    // ItemKind() lives in item_components.cc; calling it here builds the item kind first if
    // nothing has built it yet.
    for (const data::ColumnSpec& column : ItemKind().columns()) all.push_back(column.name);
// Stringizes each name the macro passes, so a member Foo adds "Foo". The macro's first kind of
// entry goes to QXCGL_IGNORE and adds nothing; the other two kinds both add their name.
#define QXCGL_ITEM_OWN_NAME(name, ...) all.push_back(#name);
    QXCGL_ITEM_MEMBERS(QXCGL_IGNORE, QXCGL_ITEM_OWN_NAME, QXCGL_ITEM_OWN_NAME)
#undef QXCGL_ITEM_OWN_NAME
    return all;
  }();
  return names;
}

// Rules for one row of a class's _PropDesc list, run as the class and its children are stored.
class PropertyRules final : public data::KindRules {
 public:
  // The stored name is the new name a rename gives, else the name, and no
  // name of the items' own; a new property draws its identifier, and its
  // values' key follows from it.
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                   store::ColumnValues& values) const override {
    // A rename sends FNewName beside the old FName, and the new name wins: FName "Color" with
    // FNewName "Colour" stores "Colour".
    std::string name = data::RecordText(record, "FNewName");
    if (name.empty()) name = data::RecordText(record, "FName");
    // The message gives the row's position in the class's list, since a nameless row has nothing
    // else to tell it by.
    if (name.empty()) {
      Raise(store::kMissingValue, "custom property " + std::to_string(event.position) + " of the class has no name");
    }
    // The comparison ignores case, so "fnumber" is refused just as "FNumber" is, because lookups
    // by name would match either.
    for (const std::string& own : ItemOwnNames()) {
      if (EqualsNoCase(own, name)) {
        Raise(store::kDuplicateValue,
              "a custom property cannot be named " + name + ": items have a member or column " + own);
      }
    }
    *store::FindValue(values, "FName") = Variant(name);
    Variant& id = *store::FindValue(values, "FPropID");
    // A row still carrying the 32767 default, or carrying 0, is treated as new. An existing row
    // keeps its identifier, so the values stored under that identifier stay attached to it.
    if (CLng(id) == kNewProperty || CLng(id) == 0) {
      // Takes the next value of the "custom property" counter, passing kLastSystemProperty as the
      // bound that keeps the system's own identifiers out of reach.
      id = Variant(data::NextCounterValue(connection, "custom property", kLastSystemProperty));
    }
    // Derived only after the identifier is settled: identifier 101 gives "F_101", the key under
    // which item records carry this property's value.
    values.emplace_back("FSQLColumnName", Variant("F_" + std::to_string(CLng(id))));
  }
};

// Passed to RefuseIfUsed before a class is deleted. Each query takes the class identifier as ?1
// and returns at most one row naming a use, paired with the words that describe that use.
constexpr data::UseQuery kClassUses[] = {
    {"SELECT FNumber FROM t_Item WHERE FItemClassID = ?1 ORDER BY FNumber LIMIT 1", "holds item"},
    {"SELECT a.FNumber FROM t_AccountItem i JOIN t_Account a ON a.FAccountID = i.FAccountID "
     "WHERE i.FItemClassID = ?1 ORDER BY a.FNumber LIMIT 1",
     "analyses account"},
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherDetail d "
     "JOIN t_VoucherEntry e ON e.FEntryID = d.FEntryID JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
     "WHERE d.FItemClassID = ?1 LIMIT 1",
     "is used by voucher"},
    {"SELECT t.FName FROM t_VoucherTempDetail d JOIN t_VoucherTempEntry e ON e.FEntryID = d.FEntryID "
     "JOIN t_VoucherTemp t ON t.FVoucherTempID = e.FVoucherTempID WHERE d.FItemClassID = ?1 LIMIT 1",
     "is used by voucher template"},
};

// Rules for the class record itself; its property rows have their own PropertyRules.
class ClassRules final : public data::KindRules {
 public:
  // A class that items, account analyses, voucher lines or voucher-template lines refer to is
  // refused before anything is removed.
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kClassUses, event.id, "item class " + event.old_number);
  }

  // Property names are unique within the class; the values of properties
  // the class no longer has go with them.
  void AfterWrite(store::Connection& connection, const data::WriteEvent& event) const override {
    // After a delete there is no property list left to check or clean.
    if (event.operation == data::Operation::kDelete) return;
    // Runs after every child row is written, so only the final set of names counts. Rows named
    // "Size" and "size" share one lower(FName) group with count 2, and min(FName) picks one
    // spelling for the message.
    const Variant twice = data::FirstValue(connection,
                                           "SELECT min(FName) FROM t_ItemPropDesc WHERE FItemClassID = ?1 "
                                           "GROUP BY lower(FName) HAVING count(*) > 1 LIMIT 1",
                                           event.id);
    // An empty result means no group had more than one row.
    if (!twice.IsEmpty()) {
      Raise(store::kDuplicateValue,
            "item class " + event.new_number + " has two custom properties named " + CStr(twice));
    }
    // Removes values of this class's items whose FPropID matches no property the class still has,
    // for example after a row was dropped from _PropDesc. ?1 appears twice and is bound once.
    std::unique_ptr<store::Statement> orphans = connection.Prepare(
        "DELETE FROM t_ItemValue WHERE FItemID IN (SELECT FItemID FROM t_Item WHERE FItemClassID = ?1) "
        "AND FPropID NOT IN (SELECT FPropID FROM t_ItemPropDesc WHERE FItemClassID = ?1)");
    orphans->Bind(1, Variant(event.id));
    orphans->Step();
  }
};

// Built on each call, though PropertyKind calls it only once. The rules object is static so the
// pointer kept in the description stays valid.
data::RecordKind::Description PropertyDescription() {
  static const PropertyRules rules;
  return {
      .noun = "custom property",
      .table = schema::kItemPropDescs,
      .id_column = "FPropRowID",
      .columns =
          {
              Filled("FPropRowID", VT::Long),
              Filled("FItemClassID", VT::Long),
              Filled("FPosition", VT::Long),
              Writable("FPropID", VT::Long, Variant(kNewProperty)),
              Writable("FName", VT::String, kBlank),
              Filled("FSQLColumnName", VT::String),
              Writable("FPageName", VT::String, Variant::Null()),
              Writable("FIsShownList", VT::Boolean, Variant(false)),
              Writable("FBehavior", VT::String, Variant::Null()),
              Writable("FDataType", VT::Long, Variant(200)),
              Writable("FPrecision", VT::Long, kZero),
              Writable("FScale", VT::Integer, Variant(int16_t{0})),
              Writable("FActualType", VT::Integer, Variant(int16_t{0})),
              Writable("FActualSize", VT::Long, kZero),
              Writable("FSrcTable", VT::String, kBlank),
              Writable("FSrcField", VT::String, kBlank),
              Writable("FDisplayField", VT::String, kBlank),
              Writable("FSearch", VT::Long, kZero),
              Writable("FDefaultValue", VT::String, kBlank),
              Writable("FSaveRule", VT::String, kBlank),
              Writable("FViewMask", VT::Long, kZero),
              Writable("FFilterField", VT::String, kBlank),
              Writable("FComCall", VT::String, kBlank),
              Writable("FIsInput", VT::Boolean, kYes),
              Writable("FIsDisplay", VT::Boolean, kYes),
          },
      .rules = &rules,
  };
}

// Built on first use and then shared; ClassDescription takes its address for the child list.
const data::RecordKind& PropertyKind() {
  static const data::RecordKind kind(PropertyDescription());
  return kind;
}

// The class kind has its codes in FNumber and its version in FRowVersion. Its properties form the
// child list _PropDesc, joined by FItemClassID and ordered by FPosition.
data::RecordKind::Description ClassDescription() {
  static const ClassRules rules;
  return {
      .noun = "item class",
      .table = schema::kItemClasses,
      .id_column = "FItemClassID",
      .number_column = "FNumber",
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FItemClassID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FName_Cht", VT::String, kBlank),
              Writable("FName_en", VT::String, kBlank),
              Writable("FRemark", VT::String, kBlank),
              Filled("FImport", VT::Long),
              Writable("FType", VT::Integer, Variant(int16_t{1})),
              Filled("FRowVersion", VT::Long),
          },
      .search_keys = {{"Number", "FNumber"}},
      .children = {{"_PropDesc", &PropertyKind(), "FItemClassID", "FPosition"}},
      .rules = &rules,
      .offline_table = 100,
  };
}

// The fields a look-up of the class's items shows: code and name, then
// the custom properties marked to be shown, in their order.
Variant ShownFields(store::Connection& ledger, ComponentArgs& args) {
  // Code and name always come first, with fixed captions. The properties marked FIsShownList
  // follow in FPosition order, each given as its FSQLColumnName and its name.
  std::vector<std::vector<Variant>> rows = {{Variant("FNumber"), Variant("代码")},
                                            {Variant("FName"), Variant("名称")}};
  std::unique_ptr<store::Statement> shown = ledger.Prepare(
      "SELECT FSQLColumnName, FName FROM t_ItemPropDesc WHERE FItemClassID = ? AND FIsShownList <> 0 "
      "ORDER BY FPosition");
  // args[0] is the ItemClassID argument that ClassReads declares.
  shown->Bind(1, Variant(CLng(args[0])));
  while (shown->Step()) rows.push_back({shown->Column(0), shown->Column(1)});
  // A class with no shown properties still yields the two fixed rows.
  return Variant(Recordset::New({"FFieldName", "FCaption"}, std::move(rows)));
}

// One extra read member that takes the class identifier by reference and returns an object; both
// the info component and the local reader use it.
std::vector<data::ExtraMember> ClassReads() {
  return {{"GetShownF7Fields", VT::Object, {Ref("ItemClassID")}, ShownFields}};
}

}  // namespace

// A lazily built kind shared by all three components and by the offline copy.
const data::RecordKind& ItemClassKind() {
  static const data::RecordKind kind(ClassDescription());
  return kind;
}

// Registers three components over the same kind: the info reader with a five-argument list; the
// updater, whose remove takes the ID plus machine name and IP address; and the local reader with
// the default read signature.
void RegisterItemClassComponents() {
  RegisterClass("QXSGLItemClass.ItemClassInfo", data::InfoFactory([] {
                  ReadSignature reads;
                  reads.get_list = {OptRef("ListOptions"), OptRef("Filter"), OptRef("Sort"), OptRef("Reserved"),
                                    OptRef("lngSign")};
                  return data::InfoSpec{"ItemClassInfo", &ItemClassKind(), reads, ClassReads(), "ID"};
                }));
  RegisterClass("QXSGLItemClass.ItemClassUpdate", data::UpdateFactory([] {
                  UpdateSignature writes;
                  writes.remove = {Ref("ID"), OptRef("MachineName"), OptRef("IPAddress")};
                  return data::UpdateSpec{"ItemClassUpdate", &ItemClassKind(), writes, {}};
                }));
  RegisterClass("QXCGLLocal.QXCGLItemClass", data::LocalReaderFactory([] {
                  return data::LocalReaderSpec{"QXCGLItemClass", &ItemClassKind(), ReadSignature{}, ClassReads()};
                }));
}

}  // namespace qxcgl::refdata
