// CurrencySet: the collection protocol with the currency's components and
// its points of difference from the account list.
#include "currency_fixture.h"
#include "qxcgl/enumerator.h"

namespace qxcgl {
namespace {

TEST_F(CurrencyTest, RefreshCallsGetListWithFourArgumentsOnTheChosenSource) {
  CurrencySet set;
  set.put_Filter("FNumber <> 'RMB'");
  // The first Count read loads the list once: the server reader's GetList gets four arguments,
  // here checked as the property list, a zero and the filter text.
  EXPECT_EQ(set.get_Count(), 2);
  ASSERT_EQ(currency_info_->CallsTo("GetList").size(), 1u);
  const RecordedCall online = currency_info_->CallsTo("GetList")[0];
  ASSERT_EQ(online.args.size(), 4u);
  EXPECT_EQ(CStr(online.args[0].value), kProps);
  EXPECT_EQ(online.args[1].value, Variant(0));
  EXPECT_EQ(CStr(online.args[2].value), "FNumber <> 'RMB'");
  EXPECT_EQ(set.get_QueryStatus(), "在线");

  // Once offline, Refresh asks IsTableOffline with table 120 and then reads through the local
  // reader's GetList, still with four arguments; QueryStatus switches to the offline text.
  GoOffline();
  set.Refresh();
  ASSERT_EQ(currency_local_->CallsTo("GetList").size(), 1u);
  EXPECT_EQ(currency_local_->CallsTo("GetList")[0].args.size(), 4u);
  EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(120));
  EXPECT_EQ(set.get_QueryStatus(), "离线");

  std::vector<std::string> walked;
  // A fresh set created for the walk loads its own list on first enumeration, so the filter on set
  // does not apply and both rows come back, RMB before USD.
  for (const Variant& v : Each(Variant(std::make_shared<CurrencySet>())))
    walked.push_back(ObjectAs<Currencyx>(v)->get_Number());
  EXPECT_EQ(walked, (std::vector<std::string>{"RMB", "USD"}));

  // ForbiddenOffline wins over the offline table: QueryStatus reports the online text before any
  // reload, and the next Refresh goes back to the server, making its second GetList.
  session::SetForbiddenOffline();
  EXPECT_EQ(set.get_QueryStatus(), "在线");
  set.Refresh();
  EXPECT_EQ(currency_info_->CallsTo("GetList").size(), 2u);
}

// Elements of a walk are built over their rows as the walk goes, and their
// bags at first use: each keeps its own row and its own changes whenever
// its bag is first reached.
TEST_F(CurrencyTest, ElementsOfAWalkKeepTheirOwnRowsAndChanges) {
  std::vector<std::shared_ptr<Currencyx>> elements;
  // Enumeration wraps each row in a Currencyx as it goes; the elements are kept so their rows can
  // be checked after the walk has ended.
  for (const Variant& v : Each(Variant(std::make_shared<CurrencySet>()))) elements.push_back(ObjectAs<Currencyx>(v));
  ASSERT_EQ(elements.size(), 2u);
  Currencyx& rmb = *elements[0];
  Currencyx& usd = *elements[1];

  // Reading the property bag for the first time does not mark it or the element as changed.
  EXPECT_FALSE(rmb.get_Properties()->get_Modified());
  EXPECT_FALSE(rmb.get_Modified());
  // The change marks rmb alone; usd still reads the name and number from its own row.
  rmb.put_Name("元");
  EXPECT_EQ(rmb.get_Name(), "元");
  EXPECT_TRUE(rmb.get_Modified());
  EXPECT_EQ(usd.get_Name(), "美元");
  EXPECT_EQ(usd.get_Properties()->GetValue("FNumber"), Variant("USD"));

  // CancelChanges brings back the name from rmb's row, and get_Properties answers the same bag on
  // repeated reads.
  rmb.CancelChanges();
  EXPECT_EQ(rmb.get_Name(), "人民币");
  EXPECT_EQ(rmb.get_Properties(), rmb.get_Properties());
}

TEST_F(CurrencyTest, ItemReadsOneRecordByIdentifierOrCode) {
  CurrencySet set;
  // A text key goes to GetDetailByNumber as its second argument, and the element comes back
  // without an _Items entry.
  std::shared_ptr<Currencyx> usd = set.Item(Variant("USD"));
  EXPECT_EQ(usd->get_CurrencyID(), 2);
  EXPECT_FALSE(usd->get_Properties()->Lookup("_Items"));
  EXPECT_EQ(CStr(currency_info_->CallsTo("GetDetailByNumber")[0].args[1].value), "USD");
  // Codes are not upper-cased for lookup: "usd" reaches the server as written, finds no record and
  // raises kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { set.Item(Variant("usd")); }), err::kInvalidCall) << "no record has the code usd";
  EXPECT_EQ(CStr(currency_info_->CallsTo("GetDetailByNumber")[1].args[1].value), "usd") << "text keys travel unchanged";

  // A short integer counts as an identifier and goes to GetDetail widened to a Long.
  EXPECT_EQ(set.Item(Variant(int16_t{1}))->get_Number(), "RMB");
  EXPECT_EQ(currency_info_->CallsTo("GetDetail")[0].args[1].value, Variant(1));  // as Long

  GoOffline();
  // CallDefault reaches Item on a new set; the Double 2.0 is taken as identifier, and with the
  // table offline the local reader answers.
  EXPECT_EQ(CStr(GetProp(CallDefault(Variant(CurrencySet::New()), {Variant(2.0)}), "Number")), "USD");
  EXPECT_TRUE(currency_local_->Called("GetDetail"));
  // QueryStatus belongs to each set: this one still reports the online text until its own Item
  // reads offline.
  EXPECT_EQ(set.get_QueryStatus(), "在线") << "each set records its own reads";
  set.Item(Variant(2));
  EXPECT_EQ(set.get_QueryStatus(), "离线");
  // Item reads one record and never loads the list.
  EXPECT_FALSE(currency_info_->Called("GetList"));
}

TEST_F(CurrencyTest, ItemRefusesKeysThatAreNoIdentifierOrCode) {
  CurrencySet set;
  // Date, Currency, Empty and Boolean keys are refused with no call; 99 reaches GetDetail and
  // "EUR" goes by code, and both find nothing.
  const Variant refused[] = {Variant(MakeDate(2024, 1, 1)), Variant(Currency{10000}), Variant(), Variant(true),
                             Variant(99), Variant("EUR")};
  for (const Variant& key : refused) {
    EXPECT_EQ(ErrorOf([&] { set.Item(key); }), err::kInvalidCall) << static_cast<int>(key.type());
  }
  EXPECT_EQ(currency_info_->CallsTo("GetDetail").size(), 1u) << "only the number 99 is asked for";
}

TEST_F(CurrencyTest, ExistenceCheckPassesTheIdentifierOrTheNamedNumber) {
  CurrencySet set;
  // A missing key answers 0 without asking the server.
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_TRUE(currency_info_->calls().empty());

  currency_info_->On("ExistenceCheck", Variant(2));
  // A named Number travels on as a named argument of a two-argument call, and the server's answer
  // comes back as the result.
  EXPECT_EQ(CLng(Call(Variant(CurrencySet::New()), "ExistenceCheck", {Named("Number", Variant("USD"))})), 2);
  const RecordedCall by_number = currency_info_->CallsTo("ExistenceCheck")[0];
  ASSERT_EQ(by_number.args.size(), 2u);
  EXPECT_EQ(by_number.NamedArg("Number"), Variant("USD"));

  // With both an identifier and a number, only the identifier is sent, unchanged as a Double and
  // by reference.
  set.ExistenceCheck(Variant(2.0), Variant("EUR"));
  const RecordedCall by_id = currency_info_->CallsTo("ExistenceCheck")[1];
  ASSERT_EQ(by_id.args.size(), 2u);
  EXPECT_EQ(by_id.args[1].value, Variant(2.0)) << "the identifier is passed on unchanged";
  EXPECT_TRUE(by_id.args[1].by_ref);
}

TEST_F(CurrencyTest, RemoveDeletesOnlyAKnownCurrency) {
  CurrencySet set;
  // With ExistenceCheck answering 0, each key is refused with kInvalidCall before any Delete; the
  // text key was checked as a named Number.
  currency_info_->On("ExistenceCheck", Variant(0));
  for (const Variant& key : {Variant("XYZ"), Variant(0), Variant(MakeDate(2024, 1, 1))}) {
    EXPECT_EQ(ErrorOf([&] { set.Remove(key); }), err::kInvalidCall) << static_cast<int>(key.type());
  }
  EXPECT_FALSE(currency_update_->Called("Delete"));
  EXPECT_EQ(currency_info_->CallsTo("ExistenceCheck")[0].NamedArg("Number"), Variant("XYZ"));

  // Once the check answers 4, Remove calls Delete with four arguments: identifier 4, then the
  // session's machine name and IP address.
  currency_info_->On("ExistenceCheck", Variant(4));
  Call(Variant(CurrencySet::New()), "Remove", {Variant("EUR")});
  const RecordedCall call = currency_update_->CallsTo("Delete")[0];
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[1].value, Variant(4));
  EXPECT_EQ(CStr(call.args[2].value), "FAKEHOST");
  EXPECT_EQ(CStr(call.args[3].value), "192.0.2.10");
}

TEST_F(CurrencyTest, SetMembersStandInSlotOrder) {
  // The expected list is the member order recorded in the class information; moving or adding a
  // member changes it and fails this check.
  EXPECT_EQ(Slots(*CurrencySet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "ForbiddenOffline get", "QueryStatus get", "RefreshLocalDb", "Refresh",
                                      "RecordSet get", "RecordSet set", "GetCurrent", "GetNext", "Count get",
                                      "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
}

TEST_F(CurrencyTest, CreateNewAppliesTheNumberRules) {
  const Variant set(CurrencySet::New());
  // CreateNew builds an unsaved currency, identifier 0, with its number upper-cased: "eur" becomes
  // "EUR".
  Variant c = Call(set, "CreateNew", {Named("Name", Variant("欧元")), Named("Number", Variant("eur"))});
  EXPECT_EQ(CLng(GetProp(c, "CurrencyID")), 0);
  EXPECT_EQ(CStr(GetProp(c, "Number")), "EUR");
  EXPECT_EQ(CStr(GetProp(c, "Name")), "欧元");
  // The four-letter code "EURO" breaks the number rule and raises kInvalidPropertyValue; nothing
  // is created on the server and the list is never loaded.
  EXPECT_EQ(ErrorOf([&] { Call(set, "CreateNew", {Variant("EURO")}); }), err::kInvalidPropertyValue);
  EXPECT_EQ(currency_update_->creations(), 0);
  EXPECT_FALSE(currency_info_->Called("GetList"));
}

}  // namespace
}  // namespace qxcgl
