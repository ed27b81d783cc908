// MultiLedger, MultiLedgerSet and the column lists: the server protocol of
// the ledger and its list, and the live views of the nested column Vectors
// (sorts, resizing, change marks, reads without a default, DCText).
#include "core/change_flag.h"
#include "currency_fixture.h"  // Slots
#include "qxcgl/enumerator.h"
#include "qxcgl/multi_ledger.h"
#include "qxcgl/properties.h"
#include "voucher_fixture.h"   // Records, Fields

namespace qxcgl {
namespace {

// The ProgIDs under which the fixture registers the recording objects below, so every info and
// update call made by MultiLedger and MultiLedgerSet is recorded and answered here.
constexpr const char* kInfoProgId = "QXSGLMCLedger.MultiColumnLedgerInfo";
constexpr const char* kUpdateProgId = "QXSGLMCLedger.MultiColumnLedgerUpdate";

// One column record with just the two keys the sorts compare, account number and DC; every other
// field of the column is left absent.
DictionaryPtr Column(const char* number, int32_t dc) {
  return Record({{"FAccountNumber", Variant(number)}, {"FDC", Variant(dc)}});
}

// The stored value of the given key of every column, in order.
std::vector<Variant> ColumnValues(MultiColumnSet& set, const char* key) {
  // Items are one-based, so the loop runs from 1 to Count; each value is read through the live
  // MultiColumn, so it shows the dictionary stored at that position right now, after any sort or
  // resize.
  std::vector<Variant> values;
  for (int32_t i = 1; i <= set.get_Count(); ++i)
    values.push_back(set.get_Item(i)->get_Properties()->get_Dictionary()->Item(key));
  return values;
}

class MultiLedgerTest : public AccountTest {
 protected:
  MultiLedgerTest() {
    // GetList always answers with two ledgers, 7 then 8, in that row order, which the listing and
    // enumeration tests expect.
    minfo_->On("GetList", RecordingFake::Answer([](std::span<const Arg>) {
                 return Variant(Recordset::New({"FLedgerID", "FLedgerName"},
                                               {{Variant(7), Variant("Cash")}, {Variant(8), Variant("Bank")}}));
               }));
    // GetDetail reads the identifier from its second argument and knows only 7; any other
    // identifier gets Nothing, which Item turns into an empty ledger.
    minfo_->On("GetDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                 return CLng(a[1].get()) == 7 ? Variant(Ledger7()) : Variant::Nothing();
               }));
  }

  // Ledger 7 as the server holds it: two columns, one sub-column.
  static DictionaryPtr Ledger7() {
    DictionaryPtr d = Record({{"FLedgerID", Variant(7)}, {"FLedgerName", Variant("Cash")}, {"FAccountID", Variant(1)}});
    // The nested lists are Vectors of dictionaries stored inside the ledger record under
    // "_Columns" and "_SubColumns"; the column sets read and change these Vectors in place.
    d->Put("_Columns", Variant(Records({Column("1002", 1), Column("1001", 0)})));
    d->Put("_SubColumns", Variant(Records({Record({{"FCurrencyID", Variant(1)}})})));
    // AcceptChanges clears the marks of the stored record; a ledger built over it is still sent on
    // save, because loading sets the mark again.
    d->AcceptChanges();
    return d;
  }

  static std::shared_ptr<MultiLedger> LedgerOver(DictionaryPtr record) {
    auto ledger = MultiLedger::New();
    ledger->Construct(record, nullptr);
    return ledger;
  }

  // A column set over the given columns, with a fresh change flag.
  static std::shared_ptr<MultiColumnSet> ColumnsOf(std::initializer_list<DictionaryPtr> columns) {
    // Each set gets a ChangeFlag of its own, so one set's marks never show up in another.
    return std::make_shared<MultiColumnSet>(Records(columns), ChangeFlag::New());
  }

  std::shared_ptr<MultiLedgerSet> set_ = MultiLedgerSet::New();
  std::shared_ptr<RecordingFake> minfo_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> mupdate_ = std::make_shared<RecordingFake>();
  // Declared after the recording objects, so those exist when Factory is called; the registrations
  // last for the whole test.
  ScopedRegistration m1_{kInfoProgId, minfo_->Factory()};
  ScopedRegistration m2_{kUpdateProgId, mupdate_->Factory()};
};

TEST_F(MultiLedgerTest, MembersInSlotOrder) {
  // Members shared by both sub-lists; the column list adds its two sorts after them.
  const std::vector<std::string> set_members{"Modified get", "Count get", "Count let", "Remove",
                                             "Add",          "Item get",  "NewEnum"};
  std::vector<std::string> column_set_members = set_members;
  column_set_members.insert(column_set_members.end(), {"SortByAccountNumber", "SortByDC"});
  struct {
    const TypeInfo* info;
    std::vector<std::string> slots;
  } cases[] = {
      {MultiLedger::ClassInfo(),
       {"LedgerID get", "Properties get", "Refresh", "SaveChanges", "CancelChanges", "AccountID get", "AccountID let",
        "LedgerName get", "LedgerName let", "AccountNumber get", "AccountName get", "Columns get", "SubColumns get"}},
      {MultiLedgerSet::ClassInfo(),
       {"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get", "Sort let", "Refresh",
        "RecordSet get", "RecordSet set", "GetCurrent", "GetNext", "Count get", "Item get", "NewEnum",
        "ExistenceCheck", "CreateNew", "Remove", "m_ViewDisable get", "m_ViewDisable let"}},
      {MultiColumnSet::ClassInfo(), column_set_members},
      {MultiSubColumnSet::ClassInfo(), set_members},
      {MultiColumn::ClassInfo(),
       {"Modified get", "Properties get", "ColumnID let", "ColumnID get", "ColumnName let", "ColumnName get",
        "AccountID let", "AccountID get", "AccountNumber get", "DC let", "DC get", "DCText get"}},
      {MultiSubColumn::ClassInfo(),
       {"Modified get", "Properties get", "CurrencyID let", "CurrencyID get", "SerialNo let", "SerialNo get",
        "SubColumnName let", "SubColumnName get", "CurrencyNumber get", "ExchangeRate get"}},
  };
  // The prog_id is streamed so that a failing case names its class.
  for (const auto& c : cases) EXPECT_EQ(Slots(*c.info), c.slots) << c.info->prog_id;
  // Item is no default member of the column lists.
  auto columns = ColumnsOf({Column("1001", 1)});
  // A call with an argument but no member name must fail, because Item is not the default member
  // of the column list; only a nonzero error is required.
  EXPECT_NE(ErrorOf([&] { CallDefault(Variant(columns), {Variant(1)}); }), 0);
}

// ---- MultiLedger ---------------------------------------------------------------

TEST_F(MultiLedgerTest, NewLedgerSavesItsColumnsInsideItsRecord) {
  // A ledger from CreateNew has LedgerID 0 and empty lists, the state in which SaveChanges calls
  // Create instead of Update.
  std::shared_ptr<MultiLedger> ledger = set_->CreateNew(Variant("Daybook"));
  EXPECT_EQ(ledger->get_LedgerID(), 0);
  EXPECT_EQ(ledger->get_LedgerName(), "Daybook");
  EXPECT_EQ(ledger->get_Columns()->get_Count(), 0);
  EXPECT_EQ(ledger->get_SubColumns()->get_Count(), 0);

  std::shared_ptr<MultiColumnSet> columns = ledger->get_Columns();
  // Add with no argument appends an empty column; its fields are then set through MultiColumn,
  // which writes into the dictionaries of the ledger's own "_Columns" Vector.
  columns->Add();
  columns->Add();
  columns->get_Item(1)->put_AccountID(1);
  columns->get_Item(1)->put_DC(1);
  columns->get_Item(2)->put_AccountID(2);
  columns->get_Item(2)->put_DC(0);
  // The mark is read through a new get_Columns call, after the edits made through an earlier one.
  EXPECT_TRUE(ledger->get_Columns()->get_Modified());

  // Create answers 7; the ledger takes that as its identifier and then reads itself back by
  // GetDetail.
  mupdate_->On("Create", Variant(7));
  ledger->SaveChanges();
  ASSERT_EQ(mupdate_->CallsTo("Create").size(), 1u);
  const RecordedCall create = mupdate_->CallsTo("Create")[0];
  ASSERT_EQ(create.args.size(), 2u);
  EXPECT_EQ(create.args[0].value, Variant(kProps));
  DictionaryPtr sent = ObjectAs<Dictionary>(create.args[1].value);
  ASSERT_TRUE(sent);
  // Create gets only the properties and the record, and the record holds no MachineName or
  // IPAddress key.
  EXPECT_FALSE(sent->Lookup("MachineName"));
  EXPECT_FALSE(sent->Lookup("IPAddress"));
  // The columns go to the server inside the record, as a one-based Vector of two dictionaries;
  // item 2 is the column whose AccountID was set to 2.
  VectorPtr sent_columns = ObjectAs<Vector>(sent->Item("_Columns"));
  ASSERT_TRUE(sent_columns);
  ASSERT_EQ(sent_columns->Count(), 2);
  EXPECT_EQ(sent_columns->LowerBound(), 1);
  EXPECT_EQ(ObjectAs<Dictionary>(sent_columns->Item(2))->Item("FAccountID"), Variant(2));

  // The identifier Create returns, then the record read back.
  EXPECT_EQ(ledger->get_LedgerID(), 7);
  // Exactly one read-back, with the new identifier 7 by reference as the second argument; the
  // count of 2 matches the two columns of Ledger7.
  ASSERT_EQ(minfo_->CallsTo("GetDetail").size(), 1u);
  const RecordedCall read = minfo_->CallsTo("GetDetail")[0];
  ASSERT_EQ(read.args.size(), 2u);
  EXPECT_EQ(read.args[1].value, Variant(7));
  EXPECT_TRUE(read.args[1].by_ref);
  EXPECT_EQ(ledger->get_Columns()->get_Count(), 2);
}

TEST_F(MultiLedgerTest, StoredLedgerIsSentOnEverySaveByUpdate) {
  // The dictionary's modified mark is set whenever the record is (re)loaded,
  // so even an unchanged ledger goes to the server.
  std::shared_ptr<MultiLedger> ledger = LedgerOver(Ledger7());
  EXPECT_EQ(ledger->get_LedgerID(), 7);
  // The second round shows that the first save leaves the mark set, so Update is called again with
  // nothing changed.
  for (int round = 0; round < 2; ++round) {
    // ClearRecord drops the previous round's calls, so CallsTo counts only this round.
    mupdate_->ClearRecord();
    ledger->SaveChanges();
    ASSERT_EQ(mupdate_->CallsTo("Update").size(), 1u) << round;
    const RecordedCall update = mupdate_->CallsTo("Update")[0];
    ASSERT_EQ(update.args.size(), 3u);
    // Update takes the identifier by reference as its second argument and the record, without
    // MachineName, as its third.
    EXPECT_EQ(update.args[1].value, Variant(7));
    EXPECT_TRUE(update.args[1].by_ref);
    EXPECT_FALSE(ObjectAs<Dictionary>(update.args[2].value)->Lookup("MachineName"));
    EXPECT_FALSE(mupdate_->Called("Create"));
  }

  // A ledger whose mark was cleared is not sent.
  mupdate_->ClearRecord();
  // Clearing the dictionary's marks by hand makes SaveChanges skip the server entirely: not even
  // the update component is created.
  ledger->get_Properties()->get_Dictionary()->AcceptChanges();
  ledger->SaveChanges();
  EXPECT_EQ(mupdate_->creations(), 0);
}

TEST_F(MultiLedgerTest, RefreshAndCancelChangesRebuildTheBag) {
  std::shared_ptr<MultiLedger> fresh = MultiLedger::New();
  // With no record the ledger has LedgerID 0, so Refresh returns before making the info component.
  fresh->Construct(nullptr, nullptr);
  fresh->Refresh();  // LedgerID 0: nothing happens
  EXPECT_EQ(minfo_->creations(), 0);

  std::shared_ptr<MultiLedger> ledger = LedgerOver(Ledger7());
  ledger->put_LedgerName("Changed");
  // Count 0 empties the stored columns Vector, which CancelChanges must bring back.
  ledger->get_Columns()->put_Count(0);
  // CancelChanges restores the name and both columns from the stored record without calling the
  // server, and afterwards the properties report modified.
  ledger->CancelChanges();
  EXPECT_EQ(ledger->get_LedgerName(), "Cash");
  EXPECT_EQ(ledger->get_Columns()->get_Count(), 2);
  EXPECT_TRUE(ledger->get_Properties()->get_Modified());

  ledger->put_LedgerName("Changed");
  // Refresh drops the unsaved name by rereading ledger 7; the single recorded GetDetail is this
  // one, which shows CancelChanges above made no server call.
  ledger->Refresh();
  EXPECT_EQ(ledger->get_LedgerName(), "Cash");
  EXPECT_EQ(minfo_->CallsTo("GetDetail").size(), 1u);
}

TEST_F(MultiLedgerTest, MissingColumnListsAreMadeWithoutAChangeMark) {
  struct {
    const char* name;
    Variant stored;  // Missing: no key at all
  } cases[] = {{"absent", Variant::Missing()}, {"Nothing", Variant::Nothing()}};
  // In both cases "_SubColumns" is absent; "_Columns" is either absent or holds Nothing.
  for (const auto& c : cases) {
    DictionaryPtr record = Record({{"FLedgerID", Variant(3)}});
    if (!c.stored.IsMissing()) record->Put("_Columns", c.stored);
    std::shared_ptr<MultiLedger> ledger = LedgerOver(record);
    std::shared_ptr<MultiColumnSet> columns = ledger->get_Columns();
    // Reading SubColumns is what creates its stored Vector; the returned set itself is not used.
    ledger->get_SubColumns();
    DictionaryPtr dict = ledger->get_Properties()->get_Dictionary();
    for (const char* key : {"_Columns", "_SubColumns"}) {
      VectorPtr v = ObjectAs<Vector>(dict->Item(key));
      ASSERT_TRUE(v) << c.name << key;
      // The created Vectors are empty and one-based, the same shape as lists read from the server.
      EXPECT_EQ(v->LowerBound(), 1) << c.name << key;
      EXPECT_EQ(v->Count(), 0) << c.name << key;
    }
    // Creating the missing lists leaves the ledger unmarked.
    EXPECT_FALSE(ledger->get_Properties()->get_ChangeFlag()->get_Modified()) << c.name;
    // The set works on the stored Vector itself.
    columns->Add();
    EXPECT_EQ(ledger->get_Columns()->get_Count(), 1) << c.name;
    EXPECT_TRUE(ledger->get_Properties()->get_ChangeFlag()->get_Modified()) << c.name;
  }
}

// ---- Columns -------------------------------------------------------------------

TEST_F(MultiLedgerTest, SortsMoveDictionariesOnly) {
  struct {
    const char* name;
    void (MultiColumnSet::*sort)();
    const char* key;
    std::vector<DictionaryPtr> columns;
    std::vector<Variant> expected;
  } cases[] = {
      {"by number", &MultiColumnSet::SortByAccountNumber, "FAccountNumber",
       {Column("1002", 1), Column("1001", 1), Column("1003", 1)},
       {Variant("1001"), Variant("1002"), Variant("1003")}},
      {"as text", &MultiColumnSet::SortByAccountNumber, "FAccountNumber",
       {Column("9", 1), Column("10", 1)},
       {Variant("10"), Variant("9")}},
      {"case-sensitive", &MultiColumnSet::SortByAccountNumber, "FAccountNumber",
       {Column("a", 1), Column("B", 1)},
       {Variant("B"), Variant("a")}},
      {"debit first", &MultiColumnSet::SortByDC, "FDC",
       {Column("1", 0), Column("2", 0), Column("3", 1), Column("4", 1)},
       {Variant(1), Variant(1), Variant(0), Variant(0)}},
      {"other sides stay", &MultiColumnSet::SortByDC, "FDC",
       {Column("1", 2), Column("2", 0), Column("3", 1)},
       {Variant(2), Variant(1), Variant(0)}},
      {"one column", &MultiColumnSet::SortByDC, "FDC", {Column("1", 0)}, {Variant(0)}},
  };
  // Each case sorts a fresh Vector: account numbers compare as case-sensitive text ("10" before
  // "9", "B" before "a"), and the DC sort puts 1 before 0.
  for (const auto& c : cases) {
    VectorPtr records = Vector::New(1);
    for (const DictionaryPtr& d : c.columns) records->Add(Variant(d));
    ChangeFlagPtr flag = ChangeFlag::New();
    // Sorting only reorders, so the set must stay unmarked after it.
    MultiColumnSet set(records, flag);
    (set.*c.sort)();
    EXPECT_EQ(ColumnValues(set, c.key), c.expected) << c.name;
    EXPECT_FALSE(set.get_Modified()) << c.name;
  }

  // Which dictionary moved where: 1002 and 1001 trade places with their own
  // contents, while the change mark of position 1 stays at position 1.
  auto set = ColumnsOf({Column("1002", 0), Column("1001", 1)});
  // Keep the dictionary at position 1 and give position 1 a mark before sorting.
  DictionaryPtr first = set->get_Item(1)->get_Properties()->get_Dictionary();
  set->get_Item(1)->put_ColumnName("first");
  set->SortByAccountNumber();
  // The same dictionary, with its name, is now at position 2, while the mark stayed at position 1:
  // marks belong to positions, not to dictionaries.
  EXPECT_EQ(set->get_Item(2)->get_Properties()->get_Dictionary(), first);
  EXPECT_EQ(set->get_Item(2)->get_ColumnName(), "first");
  EXPECT_TRUE(set->get_Item(1)->get_Modified());
  EXPECT_FALSE(set->get_Item(2)->get_Modified());
}

TEST_F(MultiLedgerTest, ShrinkingDropsColumnsAndTheirChangeMarks) {
  auto set = ColumnsOf({Column("1", 1), Column("2", 1), Column("3", 1)});
  // Marks are set on positions 2 and 3 before they are dropped.
  set->get_Item(2)->put_DC(0);
  set->get_Item(3)->put_DC(0);
  // Shrinking to 1 drops columns 2 and 3 and marks the set as a whole.
  set->put_Count(1);
  EXPECT_EQ(set->get_Count(), 1);
  EXPECT_TRUE(set->get_Modified());
  EXPECT_EQ(ColumnValues(*set, "FAccountNumber"), std::vector<Variant>{Variant("1")});
  // Growing back to 3 adds empty dictionaries without marks, so the dropped marks did not come
  // back with their positions.
  set->put_Count(3);
  EXPECT_FALSE(set->get_Item(2)->get_Modified());
  EXPECT_FALSE(set->get_Item(3)->get_Modified());
  EXPECT_EQ(set->get_Item(3)->get_Properties()->get_Count(), 0);
}

TEST_F(MultiLedgerTest, AddRemoveAndWalk) {
  auto set = ColumnsOf({Column("1", 1), Column("2", 1)});
  // An index inserts an empty column before that position: index 1 gives empty, "1", "2".
  set->Add(Variant(int16_t{1}));  // the vector's own Insert
  EXPECT_EQ(ColumnValues(*set, "FAccountNumber"), (std::vector<Variant>{Variant(), Variant("1"), Variant("2")}));
  // With 3 columns, 4 is one past the end and appends; the Count is then 4, so 6 is out of range.
  set->Add(Variant(4));  // one past the end appends
  EXPECT_EQ(set->get_Count(), 4);
  EXPECT_EQ(ErrorOf([&] { set->Add(Variant(6)); }), err::kSubscript);
  // A double or a string index raises kTypeMismatch even where its value would be in range; only
  // the integer indexes shown are accepted.
  for (Variant bad : {Variant(1.0), Variant("1")}) EXPECT_EQ(ErrorOf([&] { set->Add(bad); }), err::kTypeMismatch);

  // From empty, "1", "2", empty: Remove(1) drops the inserted column, then Remove(3) drops the
  // appended one.
  set->Remove(1);
  set->Remove(3);
  EXPECT_EQ(ColumnValues(*set, "FAccountNumber"), (std::vector<Variant>{Variant("1"), Variant("2")}));

  std::vector<std::string> walked;
  // Enumeration yields MultiColumn objects in position order.
  for (const Variant& v : Each(Variant(set))) {
    auto column = ObjectAs<MultiColumn>(v);
    ASSERT_TRUE(column);
    walked.push_back(column->get_AccountNumber());
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"1", "2"}));

  // The sub-column list enumerates the same way; with one item, index 2 raises kSubscript.
  auto subs = std::make_shared<MultiSubColumnSet>(Records({Record({{"FCurrencyID", Variant(3)}})}), ChangeFlag::New());
  for (const Variant& v : Each(Variant(subs))) EXPECT_EQ(ObjectAs<MultiSubColumn>(v)->get_CurrencyID(), 3);
  EXPECT_EQ(ErrorOf([&] { subs->get_Item(2); }), err::kSubscript);
}

TEST_F(MultiLedgerTest, NumericFieldsWithoutTheirKeyRaiseTypeMismatch) {
  // Over empty dictionaries every numeric member raises kTypeMismatch rather than reading 0, while
  // text members read "".
  auto column = std::make_shared<MultiColumn>(Dictionary::New(), ChangeFlag::New());
  auto sub = std::make_shared<MultiSubColumn>(Dictionary::New(), ChangeFlag::New());
  const Variant c(column), s(sub);
  struct {
    const Variant* object;
    const char* member;
    int32_t error;  // 0: reads ""
  } cases[] = {
      {&c, "ColumnID", err::kTypeMismatch},   {&c, "AccountID", err::kTypeMismatch},
      {&c, "DC", err::kTypeMismatch},         {&c, "DCText", err::kTypeMismatch},
      {&s, "CurrencyID", err::kTypeMismatch}, {&s, "SerialNo", err::kTypeMismatch},
      {&s, "ExchangeRate", err::kTypeMismatch}, {&c, "ColumnName", 0},
      {&c, "AccountNumber", 0},               {&s, "SubColumnName", 0},
      {&s, "CurrencyNumber", 0},
  };
  for (const auto& k : cases) {
    Variant read;
    EXPECT_EQ(ErrorOf([&] { read = GetProp(*k.object, k.member); }), k.error) << k.member;
    if (k.error == 0) {
      EXPECT_EQ(read, Variant("")) << k.member;
    }
  }

  // Present keys read in the field's type; writes store the value as given.
  column->put_ColumnID(0);
  column->put_ColumnName("");
  EXPECT_EQ(column->get_Properties()->get_Dictionary()->Item("FColumnID"), Variant(0));
  EXPECT_TRUE(column->get_Properties()->get_Dictionary()->Lookup("FColumnName"));
  EXPECT_EQ(column->get_ColumnID(), 0);
  // A text value under FExchangeRate is converted to the field's number type when read: "1.5"
  // reads as 1.5.
  sub->get_Properties()->get_Dictionary()->Put("FExchangeRate", Variant("1.5"));
  EXPECT_EQ(sub->get_ExchangeRate(), 1.5);
}

TEST_F(MultiLedgerTest, DCTextIsLocalizedOnEveryRead) {
  struct {
    int32_t dc;
    const char* chinese;
    const char* english;
  } cases[] = {{1, "借", "Debit"}, {0, "贷", "Credit"}, {2, "贷", "Credit"}};
  // With no loader registered the words come back unchanged; every DC other than 1, both 0 and 2
  // here, gives the second word.
  for (const auto& c : cases) {
    auto column = std::make_shared<MultiColumn>(Record({{"FDC", Variant(c.dc)}}), ChangeFlag::New());
    EXPECT_EQ(column->get_DCText(), c.chinese) << c.dc;
  }

  auto loader = std::make_shared<RecordingFake>();
  // The loader answers "Debit" for the first word and "Credit" for anything else.
  loader->On("LoadString", RecordingFake::Answer([](std::span<const Arg> a) {
               return Variant(CStr(a[0].get()) == "借" ? "Debit" : "Credit");
             }));
  ScopedRegistration loader_registration("N7RESLOADER.Loader", loader->Factory());
  // A connection string with Language=ENG is what makes get_DCText ask the loader.
  prop_hub_->On("GetProperty", RecordingFake::Answer([](std::span<const Arg>) {
                  return Variant("Provider=SQLite;Initial catalog=Books;Language=ENG");
                }));
  for (const auto& c : cases) {
    loader->ClearRecord();
    auto column = std::make_shared<MultiColumn>(Record({{"FDC", Variant(c.dc)}}), ChangeFlag::New());
    EXPECT_EQ(column->get_DCText(), c.english) << c.dc;
    std::vector<RecordedCall> loads = loader->CallsTo("LoadString");
    // Each read loads both words, first then second, though only one is returned; a fresh column
    // and a cleared record per case show nothing is kept between reads.
    ASSERT_EQ(loads.size(), 2u) << c.dc;  // both words, every read
    EXPECT_EQ(loads[0].args[0].value, Variant("借"));
    EXPECT_EQ(loads[1].args[0].value, Variant("贷"));
  }
}

// ---- MultiLedgerSet ------------------------------------------------------------

TEST_F(MultiLedgerTest, ListsFromTheServer) {
  // Options, filter and sort are all set before the first read; Count then makes one GetList call
  // with them, in that order, after kProps.
  set_->put_ListOptions(1);
  set_->put_Filter("FAccountID = 1");
  set_->put_Sort("FLedgerName");
  EXPECT_EQ(set_->get_Count(), 2);
  ASSERT_EQ(minfo_->CallsTo("GetList").size(), 1u);
  EXPECT_EQ(minfo_->CallsTo("GetList")[0].Positional(),
            (std::vector<Variant>{Variant(kProps), Variant(1), Variant("FAccountID = 1"), Variant("FLedgerName")}));

  // GetNext returns the row at the cursor and then advances: after it returns 7, GetCurrent
  // already gives the second row, Bank.
  EXPECT_EQ(set_->GetNext()->get_LedgerID(), 7);
  std::shared_ptr<MultiLedger> second = set_->GetCurrent();
  EXPECT_EQ(second->get_LedgerName(), "Bank");
  EXPECT_EQ(set_->GetNext()->get_LedgerID(), 8);
  // After the second GetNext the cursor is past the last row, so both GetCurrent and GetNext raise
  // kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { set_->GetCurrent(); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set_->GetNext(); }), err::kInvalidCall);

  std::vector<int32_t> ids;
  // Enumeration starts again at the first row even though the cursor is exhausted.
  for (const Variant& v : Each(Variant(set_))) ids.push_back(ObjectAs<MultiLedger>(v)->get_LedgerID());
  EXPECT_EQ(ids, (std::vector<int32_t>{7, 8}));
}

TEST_F(MultiLedgerTest, ItemReadsByIdentifierWithViewDisableAndFilter) {
  EXPECT_TRUE(set_->get_ViewDisable());
  set_->put_Filter("F");
  // The default member takes a double 7.0 as identifier 7; GetDetail gets it by value, followed by
  // ViewDisable and the filter, both by reference.
  std::shared_ptr<MultiLedger> ledger = ObjectAs<MultiLedger>(CallDefault(Variant(set_), {Variant(7.0)}));
  ASSERT_TRUE(ledger);
  EXPECT_EQ(ledger->get_LedgerID(), 7);
  EXPECT_EQ(ledger->get_Columns()->get_Count(), 2);
  ASSERT_EQ(minfo_->CallsTo("GetDetail").size(), 1u);
  const RecordedCall call = minfo_->CallsTo("GetDetail")[0];
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[1].value, Variant(7));
  EXPECT_FALSE(call.args[1].by_ref);
  EXPECT_EQ(call.args[2].value, Variant(true));
  EXPECT_TRUE(call.args[2].by_ref);
  EXPECT_EQ(call.args[3].value, Variant("F"));
  EXPECT_TRUE(call.args[3].by_ref);

  // No such ledger: an empty one.
  EXPECT_EQ(set_->Item(Variant(9))->get_LedgerID(), 0);

  minfo_->ClearRecord();
  // A string, a missing or an empty argument raises kInvalidCall before any info component is
  // made.
  for (Variant bad : {Variant("7"), Variant::Missing(), Variant()})
    EXPECT_EQ(ErrorOf([&] { set_->Item(bad); }), err::kInvalidCall);
  EXPECT_EQ(minfo_->creations(), 0);
}

TEST_F(MultiLedgerTest, ExistenceCheckAndRemove) {
  // ExistenceCheck answers 7, and the identifier goes by reference as the second argument.
  minfo_->On("ExistenceCheck", Variant(7));
  EXPECT_EQ(set_->ExistenceCheck(Variant(7)), 7);
  const RecordedCall check = minfo_->CallsTo("ExistenceCheck")[0];
  ASSERT_EQ(check.args.size(), 2u);
  EXPECT_TRUE(check.args[1].by_ref);

  minfo_->ClearRecord();
  // Without an argument the call fails after the info component is created but before any member
  // of it is called.
  EXPECT_EQ(ErrorOf([&] { set_->ExistenceCheck(); }), err::kInvalidCall);
  EXPECT_EQ(minfo_->creations(), 1);  // created, not asked
  EXPECT_TRUE(minfo_->calls().empty());

  // A 16-bit 7 is accepted; Delete gets just the properties and the identifier by reference.
  set_->Remove(Variant(int16_t{7}));
  ASSERT_EQ(mupdate_->CallsTo("Delete").size(), 1u);
  const RecordedCall del = mupdate_->CallsTo("Delete")[0];
  ASSERT_EQ(del.args.size(), 2u);  // no machine name or IP address
  EXPECT_EQ(del.args[1].value, Variant(7));
  EXPECT_TRUE(del.args[1].by_ref);

  mupdate_->ClearRecord();
  // 0, a string or an empty value raises kInvalidCall without creating the update component.
  for (Variant bad : {Variant(0), Variant("7"), Variant()})
    EXPECT_EQ(ErrorOf([&] { set_->Remove(bad); }), err::kInvalidCall);
  EXPECT_EQ(mupdate_->creations(), 0);
}

}  // namespace
}  // namespace qxcgl
