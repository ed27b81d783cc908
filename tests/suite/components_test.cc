/*
 * Exercises the late-bound front that InfoComponent and UpdateComponent put over their virtuals.
 * Call finds members without regard to case and takes the props string first. It passes the rest,
 * positional or named, in a ComponentArgs that the override reads and can write back through
 * by-reference arguments. AccountInfo and AccountUpdate keep what reached them in public fields
 * for the checks. ItemInfo shows a kind replacing the argument signature and adding a member
 * through its own TypeInfo.
 */
#include "qxcgl/components.h"

#include <gtest/gtest.h>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {
namespace {

// An Info component that remembers what reached its virtuals.
class AccountInfo : public InfoComponent {
 public:
  // Keeps the props and the first three arguments, then writes the second, which reaches the
  // caller's variable when it was passed by reference.
  RecordsetPtr GetList(const std::string& props, ComponentArgs& args) override {
    props_ = props;
    seen_ = {args[0], args[1], args[2]};
    args[1] = "rewritten";  // a by-reference argument writes the caller's variable
    return Recordset::New({"FAccountID"}, {{int32_t{1}}});
  }
  DictionaryPtr GetDetail(const std::string&, ComponentArgs& args) override {
    // Only id 1 has a detail; any other id gives null, which the caller sees as Nothing.
    if (CLng(args[0]) != 1) return nullptr;
    auto d = Dictionary::New();
    d->Put("FAccountID", int32_t{1});
    return d;
  }
  DictionaryPtr GetDetailByNumber(const std::string&, ComponentArgs&) override { return nullptr; }
  int32_t ExistenceCheck(const std::string&, ComponentArgs& args) override {
    seen_ = {args[0], args[1], args[2], args[3]};
    // A missing id means a search by another value and gives 9, so tests can tell the two paths
    // apart.
    return args.missing(0) ? 9 : CLng(args[0]);
  }

  std::string props_;
  std::vector<Variant> seen_;
};

// A kind with its own GetList arguments and a member of its own.
class ItemInfo : public AccountInfo {
 public:
  const TypeInfo* type_info() const override {
    // Built once, on first use, and shared by every ItemInfo.
    static const TypeInfo info = [] {
      InfoSignature sig;
      // Named arguments land at these positions in ComponentArgs. Unlike the base kind,
      // ExistenceCheck here puts ItemClassID between the id and Number.
      sig.get_list = {OptRef("ItemClassID"), OptRef("ListOptions"), OptRef("Filter")};
      sig.existence_check = {OptRef("ItemID"), Opt("ItemClassID"), Opt("Number"), Opt("Spare")};
      TypeBuilder b("ItemInfo", false, false);
      return DescribeInfo(b, sig)
          .Method("Ping", VT::String, [](Object&, Params&) { return Variant("pong"); })
          .Build();
    }();
    return &info;
  }
};

TEST(ComponentsTest, LateBoundCallsReachTheVirtualsWithThePropsFirst) {
  auto info = std::make_shared<AccountInfo>();
  const Variant obj = ObjectPtr(info);
  Variant options = int32_t{3};
  Variant filter = "FNumber LIKE '1*'";
  // After the props, options is args[0] and filter args[1], the one the override rewrites; so
  // filter comes back changed.
  const Variant rs = Call(obj, "GetList", {"props", ByRef(options), ByRef(filter), ""});
  EXPECT_EQ(info->props_, "props");
  EXPECT_EQ(info->seen_, (std::vector<Variant>{int32_t{3}, "FNumber LIKE '1*'", ""}));
  EXPECT_EQ(filter, Variant("rewritten"));
  EXPECT_EQ(ObjectAs<Recordset>(rs)->RecordCount(), 1);

  EXPECT_TRUE(Call(obj, "GetDetail", {"props", int32_t{2}}).IsNothing());
  // The lower-case name still reaches GetDetail.
  EXPECT_NE(ObjectAs<Dictionary>(Call(obj, "getdetail", {"props", int32_t{1}})), nullptr);
}

TEST(ComponentsTest, ExistenceCheckTakesTheIdOrANamedSearchValue) {
  auto info = std::make_shared<AccountInfo>();
  const Variant obj = ObjectPtr(info);
  EXPECT_EQ(Call(obj, "ExistenceCheck", {"props", int32_t{4}}), Variant(int32_t{4}));
  // In the base signature Number is the second argument after the id. The id is left missing, so
  // the answer is 9.
  EXPECT_EQ(Call(obj, "ExistenceCheck", {"props", Named("Number", "1001")}), Variant(int32_t{9}));
  EXPECT_TRUE(info->seen_[0].IsMissing());
  EXPECT_EQ(info->seen_[1], Variant("1001"));
  try {
    // A name the signature doesn't list raises kNamedArgNotFound rather than being ignored.
    Call(obj, "ExistenceCheck", {"props", Named("Nonsense", 1)});
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kNamedArgNotFound);
  }
}

TEST(ComponentsTest, PropsStringIsRequired) {
  const Variant obj = ObjectPtr(std::make_shared<AccountInfo>());
  try {
    // No arguments at all: the props string can't be left out.
    Call(obj, "GetList");
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kArgNotOptional);
  }
}

TEST(ComponentsTest, KindsDescribeTheirOwnArguments) {
  auto item = std::make_shared<ItemInfo>();
  const Variant obj = ObjectPtr(item);
  // Positional 100 fills ItemClassID, ListOptions stays missing, and Filter arrives by name at the
  // third position.
  Call(obj, "GetList", {"props", int32_t{100}, Named("Filter", "x")});
  EXPECT_EQ(item->seen_[0], Variant(int32_t{100}));
  EXPECT_TRUE(item->seen_[1].IsMissing());
  EXPECT_EQ(item->seen_[2], Variant("x"));
  // With ItemInfo's signature, ItemClassID sits at args[1] and Number at args[2].
  Call(obj, "ExistenceCheck", {"props", Named("ItemClassID", 100), Named("Number", "01")});
  EXPECT_EQ(item->seen_[1], Variant(int32_t{100}));
  EXPECT_EQ(item->seen_[2], Variant("01"));
  EXPECT_EQ(Call(obj, "Ping"), Variant("pong"));
}

// An Update component recording the identifiers it was given.
class AccountUpdate : public UpdateComponent {
 public:
  int32_t Create(const std::string&, ComponentArgs& args) override {
    // Keeps the dictionary given as the new record and answers 41 as its id.
    record_ = ObjectAs<Dictionary>(args[0]);
    return 41;
  }
  void Update(const std::string&, ComponentArgs& args) override { updated_ = CLng(args[0]); }
  void Delete(const std::string&, ComponentArgs& args) override {
    deleted_ = {args[0], args[1], args[2]};
    // Records whether a fourth argument was supplied; the test passes only three.
    flag_missing_ = args.missing(3);
  }

  DictionaryPtr record_;
  int32_t updated_ = 0;
  std::vector<Variant> deleted_;
  bool flag_missing_ = false;
};

TEST(ComponentsTest, UpdateMembersFollowTheProtocol) {
  auto update = std::make_shared<AccountUpdate>();
  const Variant obj = ObjectPtr(update);
  auto record = Dictionary::New();
  // Create takes the record after the props and returns the new id; Update then takes that id and
  // the record.
  EXPECT_EQ(Call(obj, "Create", {"props", Variant(ObjectPtr(record))}), Variant(int32_t{41}));
  EXPECT_EQ(update->record_, record);
  Call(obj, "Update", {"props", int32_t{41}, Variant(ObjectPtr(record))});
  EXPECT_EQ(update->updated_, 41);
  // Delete's arguments after the props are passed through as given, and no fourth is supplied.
  Call(obj, "Delete", {"props", int32_t{41}, "LEDGER-PC", "10.0.0.1"});
  EXPECT_EQ(update->deleted_, (std::vector<Variant>{int32_t{41}, "LEDGER-PC", "10.0.0.1"}));
  EXPECT_TRUE(update->flag_missing_);
}

}  // namespace
}  // namespace qxcgl
