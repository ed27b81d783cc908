// Currencyx: field rules, and where its entity protocol differs from the
// account's.
#include <functional>

#include "currency_fixture.h"

namespace qxcgl {
namespace {

TEST_F(CurrencyTest, ReadsGiveTheDefaultWhenAbsentOrEmpty) {
  // A Null name and an empty-string scale both fall back to defaults: scale 2, operator "*", both
  // rates 1.0 and fix rate 0.
  auto c = CurrencyOver(Record({{"FName", Variant::Null()}, {"FScale", Variant("")}}));
  EXPECT_EQ(c->get_Number(), "");
  EXPECT_EQ(c->get_Name(), "");
  EXPECT_EQ(c->get_Scalex(), 2);
  EXPECT_EQ(c->get_Operator(), "*");
  EXPECT_EQ(c->get_ExchangeRate(), 1.0);
  EXPECT_EQ(c->get_MulExchangeRate(), 1.0);
  EXPECT_EQ(c->get_FixRate(), 0);
  EXPECT_EQ(c->get_UUID(), "");
  // Reading these defaults writes nothing to the bag, so it stays unmarked.
  EXPECT_FALSE(c->get_Properties()->get_Modified());
}

TEST_F(CurrencyTest, NumberIsUpperCasedThenChecked) {
  // After upper-casing, up to three ASCII letters, digits or underscores are accepted, and the
  // empty code too; a fourth character, a hyphen, space, dot or non-ASCII letter is refused.
  struct Case {
    const char* written;
    const char* stored;  // nullptr: refused with 380
  } cases[] = {
      {"usd", "USD"}, {"a_1", "A_1"}, {"", ""},       {"Hk", "HK"},   {"USDX", nullptr},
      {"US-", nullptr}, {"U S", nullptr}, {"U.S", nullptr}, {"元", nullptr}, {"é", nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh currency over "RMB", so a refused write can be checked against
    // the old value.
    auto currency = CurrencyOver(Record({{"FNumber", Variant("RMB")}}));
    const int32_t error = ErrorOf([&] { currency->put_Number(c.written); });
    if (c.stored) {
      EXPECT_EQ(error, 0) << c.written;
      EXPECT_EQ(currency->get_Number(), c.stored) << c.written;
    } else {
      EXPECT_EQ(error, err::kInvalidPropertyValue) << c.written;
      EXPECT_EQ(currency->get_Number(), "RMB") << c.written;
      // A refused write leaves both the number and the bag's mark untouched.
      EXPECT_FALSE(currency->get_Properties()->get_Modified()) << c.written;
    }
  }
}

TEST_F(CurrencyTest, OperatorIsMultiplyOrDivideOnly) {
  auto c = CurrencyOver(Record({{"FOperator", Variant("*")}}));
  // Only exactly "*" or "/" is accepted; padded, doubled, empty or other signs raise
  // kInvalidPropertyValue and leave "*".
  for (const char* refused : {"x", "", " /", "**", "+"}) {
    EXPECT_EQ(ErrorOf([&] { c->put_Operator(refused); }), err::kInvalidPropertyValue) << refused;
  }
  EXPECT_EQ(c->get_Operator(), "*");
  c->put_Operator("/");
  EXPECT_EQ(c->get_Operator(), "/");
}

TEST_F(CurrencyTest, ExchangeRateZeroIsRefusedOnWriteAndReadsAsOne) {
  auto c = CurrencyOver(Record({{"FExchangeRate", Variant(7.1)}}));
  // Zero is refused on write, also when it arrives as the string "0" through the late-bound
  // LetProp.
  EXPECT_EQ(ErrorOf([&] { c->put_ExchangeRate(0); }), err::kInvalidPropertyValue);
  EXPECT_EQ(c->get_ExchangeRate(), 7.1);
  EXPECT_EQ(ErrorOf([&] { LetProp(Variant(c), "ExchangeRate", Variant("0")); }), err::kInvalidPropertyValue);

  // A stored 0 reads as 1.0, and the read writes 1.0 back into the record, marking its dictionary
  // as modified.
  auto zero = CurrencyOver(Record({{"FExchangeRate", Variant(0)}}));
  DictionaryPtr dict = zero->get_Properties()->get_Dictionary();
  EXPECT_EQ(zero->get_ExchangeRate(), 1.0);
  EXPECT_EQ(dict->Item("FExchangeRate"), Variant(1.0));  // the record now holds 1.0
  EXPECT_TRUE(dict->Modified());
  EXPECT_EQ(zero->get_MulExchangeRate(), 1.0);
}

TEST_F(CurrencyTest, MulExchangeRateAppliesTheOperator) {
  // MulExchangeRate uses the operator: rate 8 with "*" gives 8.0, and with "/" gives 1/8 = 0.125.
  auto c = CurrencyOver(Record({{"FExchangeRate", Variant(8)}}));
  EXPECT_EQ(c->get_MulExchangeRate(), 8.0);
  c->put_Operator("/");
  EXPECT_EQ(CDbl(GetProp(Variant(c), "MulExchangeRate")), 0.125);
}

TEST_F(CurrencyTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*Currencyx::ClassInfo()), (std::vector<std::string>{
                       "ForbiddenOffline get", "QueryStatus get", "Construct", "CurrencyID get", "Properties get",
                       "Refresh", "SaveChanges", "CancelChanges", "Number get", "Number let", "Name get", "Name let",
                       "Scalex get", "Scalex let", "Operator get", "Operator let", "ExchangeRate let",
                       "ExchangeRate get", "MulExchangeRate get", "FixRate let", "FixRate get", "UUID get",
                       "UUID let"}));
  // The default member takes a field name and answers an object whose Value is that field, here
  // FName.
  EXPECT_EQ(CStr(GetProp(CallDefault(Variant(CurrencyOver(Record({{"FName", Variant("美元")}}))), {Variant("FName")}),
                         "Value")),
            "美元");
}

TEST_F(CurrencyTest, ConstructTakesTheIdentifierFromAnyRecord) {
  // Construct takes FCurrencyID from any record: a record without the key gives 0, and a null
  // record leaves the earlier identifier 2.
  auto c = CurrencyOver(Record({{"FCurrencyID", Variant(2)}}));
  EXPECT_EQ(c->get_CurrencyID(), 2);
  c->Construct(Record({{"FNumber", Variant("EUR")}}), nullptr);
  EXPECT_EQ(c->get_CurrencyID(), 0) << "an absent key gives 0";
  c->Construct(Record({{"FCurrencyID", Variant(2)}}), nullptr);
  c->Construct(nullptr, nullptr);
  EXPECT_EQ(c->get_CurrencyID(), 2) << "no record leaves the identifier";
}

TEST_F(CurrencyTest, SaveChangesFollowsTheDictionarysModifiedMark) {
  auto c = CurrencyOver(Record({{"FCurrencyID", Variant(2)}, {"FNumber", Variant("USD")}}));
  // A freshly built currency has nothing marked, so SaveChanges sends no update.
  c->SaveChanges();
  EXPECT_EQ(currency_update_->creations(), 0);

  // Refresh and CancelChanges leave the mark set: the unchanged record is sent.
  const std::function<void()> reloads[] = {[&] { c->Refresh(); }, [&] { c->CancelChanges(); }};
  // Both reloads leave the dictionary's mark set while the change flag is clear, and SaveChanges
  // still sends Update with the identifier and a dictionary carrying the machine name and IP
  // address.
  for (const auto& reload : reloads) {
    reload();
    EXPECT_TRUE(c->get_Properties()->get_Modified());
    EXPECT_FALSE(c->get_Modified()) << "the change flag is clear";
    // Clearing the record makes each reload's save count as the one Update.
    currency_update_->ClearRecord();
    c->SaveChanges();
    ASSERT_EQ(currency_update_->CallsTo("Update").size(), 1u);
    const RecordedCall call = currency_update_->CallsTo("Update")[0];
    EXPECT_EQ(call.args[1].value, Variant(2));
    DictionaryPtr sent = ObjectAs<Dictionary>(call.args[2].value);
    EXPECT_EQ(CStr(sent->Item("MachineName")), "FAKEHOST");
    EXPECT_EQ(CStr(sent->Item("IPAddress")), "192.0.2.10");
  }
}

TEST_F(CurrencyTest, SaveChangesOfANewCurrencyCreatesThenRereadsFromTheServer) {
  // Create answers 2; the new code "usd" is sent upper-cased, the identifier becomes 2, and the
  // record is read back from the server although table 120 is offline.
  currency_update_->On("Create", Variant(2));
  CurrencySet set;
  GoOffline();
  auto c = set.CreateNew(Variant("usd"), Variant("美元"));
  c->put_ExchangeRate(7.1);
  c->SaveChanges();

  ASSERT_EQ(currency_update_->CallsTo("Create").size(), 1u);
  DictionaryPtr sent = ObjectAs<Dictionary>(currency_update_->CallsTo("Create")[0].Positional()[1]);
  EXPECT_EQ(CStr(sent->Item("FNumber")), "USD");
  EXPECT_EQ(c->get_CurrencyID(), 2);
  ASSERT_EQ(currency_info_->CallsTo("GetDetail").size(), 1u);
  EXPECT_FALSE(currency_local_->Called("GetDetail")) << "table 120 is offline, yet the reload asks the server";
  EXPECT_EQ(c->get_QueryStatus(), "在线");
  // The name now comes from the server's detail record, and ForbiddenOffline is off again once the
  // reload is done.
  EXPECT_EQ(c->get_Name(), "C2");
  EXPECT_FALSE(session::ForbiddenOffline());
}

TEST_F(CurrencyTest, RefreshChoosesItsSourceAndQueryStatusTellsWhich) {
  auto c = CurrencyOver(Record({{"FCurrencyID", Variant(1)}}));
  EXPECT_EQ(c->get_QueryStatus(), "在线");
  GoOffline();
  c->Refresh();
  EXPECT_EQ(c->get_QueryStatus(), "离线");
  ASSERT_EQ(currency_local_->CallsTo("GetDetail").size(), 1u);
  EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(120));
  EXPECT_FALSE(currency_info_->Called("GetDetail"));
  EXPECT_EQ(c->get_Number(), "RMB");

  // ForbiddenOffline overrides the offline table: QueryStatus reports the online text, and Refresh
  // reads from the server.
  session::SetForbiddenOffline();
  EXPECT_EQ(c->get_QueryStatus(), "在线");
  EXPECT_TRUE(c->get_ForbiddenOffline());
  c->Refresh();
  EXPECT_TRUE(currency_info_->Called("GetDetail"));
}

// The reload after a write forces server reads only while it runs, also
// when it fails.
TEST_F(CurrencyTest, AFailingReloadLeavesForbiddenOfflineAsItWas) {
  auto c = CurrencyOver(Record({{"FCurrencyID", Variant(2)}}));
  GoOffline();
  // The server's GetDetail raises 3021, so the reload after the write fails with that number;
  // Update has already been sent by then.
  currency_info_->Raises("GetDetail", 3021, "no current record");
  c->put_Name("Dollar");
  EXPECT_EQ(ErrorOf([&] { c->SaveChanges(); }), 3021);
  EXPECT_TRUE(currency_update_->Called("Update"));
  EXPECT_FALSE(session::ForbiddenOffline());
  // With the switch back off, the next Refresh reads locally again.
  c->Refresh();
  EXPECT_TRUE(currency_local_->Called("GetDetail"));
  EXPECT_EQ(c->get_QueryStatus(), "离线");

  // When the switch was already on before the save, the failing reload leaves it on.
  session::SetForbiddenOffline();
  c->put_Name("Dollar");
  EXPECT_EQ(ErrorOf([&] { c->SaveChanges(); }), 3021);
  EXPECT_TRUE(session::ForbiddenOffline()) << "a switch that was on stays on";
}

TEST_F(CurrencyTest, CloneIsNoMemberOfTheCurrency) {
  const Variant c(CurrencyOver(Record({{"FCurrencyID", Variant(2)}})));
  // Clone and Modified are not members of Currencyx, so late-bound calls raise kNoSuchMember.
  EXPECT_EQ(ErrorOf([&] { Call(c, "Clone"); }), err::kNoSuchMember);
  EXPECT_EQ(ErrorOf([&] { GetProp(c, "Modified"); }), err::kNoSuchMember);
}

}  // namespace
}  // namespace qxcgl
