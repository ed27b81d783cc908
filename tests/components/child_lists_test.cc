// The generic components on a kind with nested child lists (a voucher-like
// record whose entries carry details): the parent and its children are read,
// written and deleted as one unit, and a write that fails anywhere in the
// tree leaves the ledger as it was.
#include "ledger_fixture.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "store/pg_connection.h"
#include "store/pool.h"
#include "suite/data/record_components.h"

namespace qxcgl::data {
namespace {

// The named check on FAmount is what a negative amount breaks, which the components report as
// kRuleBroken.
constexpr const char* kTestSchema = R"sql(
CREATE TABLE t_TestVoucher (FVoucherID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE,
                            FNote TEXT NOT NULL DEFAULT '');
CREATE TABLE t_TestEntry (FEntryID INTEGER PRIMARY KEY, FVoucherID INTEGER NOT NULL,
                          FIndex INTEGER NOT NULL,
                          FAmount REAL NOT NULL CONSTRAINT amount_is_not_negative CHECK (FAmount >= 0));
CREATE TABLE t_TestDetail (FDetailID INTEGER PRIMARY KEY, FEntryID INTEGER NOT NULL,
                           FIndex INTEGER NOT NULL, FItemID INTEGER NOT NULL);
)sql";

// A column the caller does not supply: the row's id, its parent key and its position are filled in
// on write.
ColumnSpec Filled(const char* name) { return {name, VT::Long, Variant(), ColumnRole::kServerFilled}; }

const RecordKind& DetailKind() {
  // A function-local static built once on first use, so the &DetailKind() held by EntryKind stays
  // valid.
  static const RecordKind kind({.noun = "detail",
                                .table = "t_TestDetail",
                                .id_column = "FDetailID",
                                .columns = {Filled("FDetailID"), Filled("FEntryID"), Filled("FIndex"),
                                            {"FItemID", VT::Long, Variant(0)}}});
  return kind;
}

const RecordKind& EntryKind() {
  static const RecordKind kind({.noun = "entry",
                                .table = "t_TestEntry",
                                .id_column = "FEntryID",
                                .columns = {Filled("FEntryID"), Filled("FVoucherID"), Filled("FIndex"),
                                            {"FAmount", VT::Double, Variant(0.0)}},
                                .children = {{"_Details", &DetailKind(), "FEntryID", "FIndex"}}});
  return kind;
}

const RecordKind& VoucherKind() {
  static const RecordKind kind({.noun = "voucher",
                                .table = "t_TestVoucher",
                                .id_column = "FVoucherID",
                                .number_column = "FNumber",
                                .columns = {Filled("FVoucherID"),
                                            {"FNumber", VT::String, Variant("")},
                                            {"FNote", VT::String, Variant("")}},
                                .search_keys = {{"Number", "FNumber"}},
                                .children = {{"_Entries", &EntryKind(), "FVoucherID", "FIndex"}}});
  return kind;
}

VectorPtr Entries(std::initializer_list<Variant> items) {
  VectorPtr list = Vector::New(1);
  for (const Variant& item : items) list->Add(item);
  return list;
}

// Each item becomes a detail record holding only FItemID; an empty list gives an entry with no
// details.
Variant Entry(double amount, std::initializer_list<int32_t> items) {
  VectorPtr details = Vector::New(1);
  for (int32_t item : items) details->Add(Variant(Record({{"FItemID", Variant(item)}})));
  DictionaryPtr entry = Record({{"FAmount", Variant(amount)}});
  entry->SetObject("_Details", details);
  return Variant(entry);
}

DictionaryPtr Voucher(const char* number, VectorPtr entries) {
  DictionaryPtr voucher = Record({{"FNumber", Variant(number)}});
  voucher->SetObject("_Entries", std::move(entries));
  return voucher;
}

// The entries of a stored voucher as "amount:item,item" texts.
std::vector<std::string> Shape(const DictionaryPtr& voucher) {
  std::vector<std::string> shape;
  VectorPtr entries = ObjectAs<Vector>(voucher->Item("_Entries"));
  EXPECT_EQ(entries->LowerBound(), 1);
  for (int32_t i = entries->LowerBound(); i <= entries->UpperBound(); ++i) {
    DictionaryPtr entry = ObjectAs<Dictionary>(entries->Item(i));
    EXPECT_EQ(entry->Item("FIndex"), Variant(i));
    std::string text = CStr(entry->Item("FAmount")) + ":";
    VectorPtr details = ObjectAs<Vector>(entry->Item("_Details"));
    for (int32_t j = details->LowerBound(); j <= details->UpperBound(); ++j) {
      if (j != details->LowerBound()) text += ",";
      text += CStr(ObjectAs<Dictionary>(details->Item(j))->Item("FItemID"));
    }
    shape.push_back(text);
  }
  return shape;
}

class ChildListsTest : public LedgerTest {
 protected:
  // Both components come from their factories over VoucherKind, so they share its tables and child
  // lists.
  ChildListsTest()
      : info_(InfoFactory([] { return InfoSpec{"TestVoucherInfo", &VoucherKind(), ReadSignature{}, {}}; })()),
        update_(UpdateFactory([] { return UpdateSpec{"TestVoucherUpdate", &VoucherKind()}; })()) {
    // The tables must exist before the sequences are made and before the spellings are learned
    // below.
    Exec(kTestSchema);
    // On a server the new tables get their key sequences, and the
    // components' pooled connection learns the schema's spelling of their
    // names, as for the ledger's own tables by its migrations.
    if (OnServer()) Exec("SELECT qxcgl_id_sequences()");
    store::Lease lease = store::ConnectionPool::Instance().Acquire(props_, LedgerMigrations());
    store::LearnSpellings(*lease, kTestSchema);
  }

  int32_t CreateVoucher(const DictionaryPtr& voucher) {
    // Create returns the new voucher's id.
    return CLng(Call(Variant(update_), "Create", {props_, Variant(voucher)}));
  }
  void UpdateVoucher(int32_t id, const DictionaryPtr& voucher) {
    Variant ref(id);
    Call(Variant(update_), "Update", {props_, ByRef(ref), Variant(voucher)});
  }
  DictionaryPtr ReadVoucher(int32_t id) {
    return ObjectAs<Dictionary>(Call(Variant(info_), "GetDetail", {props_, Variant(id)}));
  }

  ObjectPtr info_;
  ObjectPtr update_;
};

TEST_F(ChildListsTest, ChildListsTravelWithTheirParentInOrder) {
  const int32_t id = CreateVoucher(Voucher("V1", Entries({Entry(100, {7, 3}), Entry(50, {}), Entry(25, {9})})));
  EXPECT_EQ(Shape(ReadVoucher(id)), (std::vector<std::string>{"100:7,3", "50:", "25:9"}));
  EXPECT_TRUE(
      ObjectAs<Recordset>(Call(Variant(info_), "GetList", {props_, Variant(0), Variant(""), Variant("")}))
          ->Field("FNumber") == Variant("V1"));
}

TEST_F(ChildListsTest, UpdateReplacesTheChildRows) {
  const int32_t id = CreateVoucher(Voucher("V1", Entries({Entry(100, {7, 3}), Entry(50, {1})})));
  DictionaryPtr stored = ReadVoucher(id);
  VectorPtr entries = ObjectAs<Vector>(stored->Item("_Entries"));
  // Dropping the first entry leaves 50 first and adds an entry of three details at the end. The
  // stored rows are replaced, leaving 2 entries and 1 + 3 = 4 details.
  entries->Remove(1);
  entries->Add(Entry(10, {4, 5, 6}));
  UpdateVoucher(id, stored);
  EXPECT_EQ(Shape(ReadVoucher(id)), (std::vector<std::string>{"50:1", "10:4,5,6"}));
  EXPECT_EQ(Count("t_TestEntry"), 2);
  EXPECT_EQ(Count("t_TestDetail"), 4);

  // With no _Entries list, the update deletes every entry and detail row of the voucher.
  stored->Remove("_Entries");  // a missing list stores none
  UpdateVoucher(id, stored);
  EXPECT_EQ(Count("t_TestEntry"), 0);
  EXPECT_EQ(Count("t_TestDetail"), 0);
}

TEST_F(ChildListsTest, DeleteRemovesTheWholeTree) {
  const int32_t keep = CreateVoucher(Voucher("V1", Entries({Entry(1, {1})})));
  const int32_t id = CreateVoucher(Voucher("V2", Entries({Entry(100, {7, 3}), Entry(50, {1})})));
  Variant ref(id);
  // Deleting V2 removes its entries and details; V1 and its one detail remain.
  Call(Variant(update_), "Delete", {props_, ByRef(ref), Variant("PC-7"), Variant("10.1.2.3")});
  EXPECT_TRUE(Call(Variant(info_), "GetDetail", {props_, Variant(id)}).IsNothing());
  EXPECT_EQ(Shape(ReadVoucher(keep)), (std::vector<std::string>{"1:1"}));
  EXPECT_EQ(Count("t_TestDetail"), 1);
}

TEST_F(ChildListsTest, AFailureAnywhereInTheTreeStoresNothing) {
  const int32_t id = CreateVoucher(Voucher("V1", Entries({Entry(100, {7})})));
  struct Case {
    const char* what;
    VectorPtr entries;
    int32_t number;
  };
  // Each case holds two good entries and one bad point at the end of the tree, so a write that
  // stored as it went would leave rows behind.
  const Case cases[] = {
      {"a bad amount in the last entry", Entries({Entry(5, {1}), Entry(6, {2}), Entry(-1, {3})}),
       store::kRuleBroken},
      {"a bad value in a detail", Entries({Entry(5, {1}), Entry(6, {2})}), err::kTypeMismatch},
      {"an entry that is not a record", Entries({Entry(5, {1}), Variant(42)}), err::kTypeMismatch},
  };
  // The second case: its last detail's item is text that is not a number.
  ObjectAs<Dictionary>(ObjectAs<Vector>(ObjectAs<Dictionary>(cases[1].entries->Item(2))->Item("_Details"))
                           ->Item(1))
      ->SetItem("FItemID", Variant("x"));
  const std::string before = Dump();
  for (const Case& c : cases) {
    // Each case must fail both as a new voucher and as a replacement for V1's entries.
    EXPECT_EQ(ErrorOf([&] { CreateVoucher(Voucher("V2", c.entries)); }), c.number) << c.what;
    DictionaryPtr stored = ReadVoucher(id);
    stored->SetObject("_Entries", c.entries);
    EXPECT_EQ(ErrorOf([&] { UpdateVoucher(id, stored); }), c.number) << c.what;
  }
  DictionaryPtr not_a_list = ReadVoucher(id);
  not_a_list->SetItem("_Entries", Variant("entries"));
  // An _Entries value that is text and not a list is a type mismatch too.
  EXPECT_EQ(ErrorOf([&] { UpdateVoucher(id, not_a_list); }), err::kTypeMismatch);
  // After every failed create and update, the store is exactly as it was before the loop.
  EXPECT_EQ(Dump(), before);
}

TEST_F(ChildListsTest, ExistenceCheckTakesTheKindsSearchKeys) {
  const int32_t id = CreateVoucher(Voucher("V1", Entries({})));
  EXPECT_EQ(Call(Variant(info_), "ExistenceCheck", {props_, Named("Number", Variant("V1"))}), Variant(id));
  // A named argument that is not among the kind's search keys is refused.
  EXPECT_EQ(ErrorOf([&] { Call(Variant(info_), "ExistenceCheck", {props_, Named("HelperCode", Variant("x"))}); }),
            err::kNamedArgNotFound);
}

}  // namespace
}  // namespace qxcgl::data
