// qxcgl itemclasses, items, units, unitgroups, stockplacegroups and
// stockplaces, and the item classes of accounts, on the sample ledger: item
// classes 01 客户 (custom property 地区, text of at most 20 characters, with
// items C001 and C002), 02 供应商 and 03 部门; unit groups 数量组 (PCS, BOX
// 12), 重量组 (KG, G 0.001, T 1000) and 长度组 (M, CM 0.01); stock-place
// group A with places 01 (its default) and 02.
#include <map>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/record_checks.h"

namespace qxcgl::testing {
namespace {

// Gives the reference-data tests Out, JsonOf and ExpectRefused on top of the sample ledger of
// CliTest.
class RefDataTest : public RecordChecks<CliTest> {
 protected:
  // The coefficient of each unit of a group, by code.
  std::map<std::string, double> Coefficients(const std::string& group) const {
    // Maps each unit code of one group to its coefficient. The map is ordered by code, so a whole
    // group can be compared with one expected map whatever order the JSON lists it in.
    std::map<std::string, double> coefficients;
    for (const Json& unit : JsonOf({"units", "list", "--group", group, "--json"}).items)
      coefficients[unit["FNumber"].text] = unit["FCoefficient"].number;
    return coefficients;
  }
};

TEST_F(RefDataTest, ItemClassesKeepTheirCustomProperties) {
  const std::string list = Out({"itemclasses", "list"});
  // The list puts class 01 before class 02, so 客户 is found at an earlier position than 供应商.
  EXPECT_LT(list.find("客户"), list.find("供应商"));
  // A Name=value operand after the code and name sets that member; here Remark is read back
  // through the JSON field FRemark.
  ASSERT_EQ(Run({"itemclasses", "add", "04", "项目", "Remark=工程项目"}).status, 0);
  EXPECT_EQ(JsonOf({"itemclasses", "show", "04", "--json"})["FRemark"].text, "工程项目");

  // The confirmation reports the type and size, here text of 5 characters.
  ASSERT_EQ(Out({"itemclasses", "addprop", "04", "电话", "--size", "5"}),
            "Added custom property 电话 (text 5) to item class 04\n");
  ASSERT_EQ(Run({"itemclasses", "addprop", "04", "额度", "--type", "money"}).status, 0);
  const std::string shown = Out({"itemclasses", "show", "04"});
  EXPECT_NE(shown.find("Custom properties:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("电话"), std::string::npos);
  EXPECT_NE(shown.find("money"), std::string::npos);
  // _PropDesc holds one entry per custom property: two after both adds and one after 额度 is
  // removed.
  EXPECT_EQ(JsonOf({"itemclasses", "show", "04", "--json"})["_PropDesc"].items.size(), 2u);

  ASSERT_EQ(Out({"itemclasses", "rmprop", "04", "额度"}), "Removed custom property 额度 from item class 04\n");
  EXPECT_EQ(JsonOf({"itemclasses", "show", "04", "--json"})["_PropDesc"].items.size(), 1u);

  // All refusals are checked against one JSON export of the item classes, which must come out
  // unchanged. Property names clash with item members without regard to case, since NAME is
  // refused because of Name. The unknown type and a size given for a whole number fail at parsing
  // with status 2.
  ExpectRefused(
      {
          {"a code in use", {"itemclasses", "add", "01", "重复"}, 1, "error 457: the number 01 belongs to another"},
          {"a class with items", {"itemclasses", "rm", "01"}, 1, "error 0x80045011"},
          {"a property name in use", {"itemclasses", "addprop", "04", "电话"}, 1, "error 5"},
          {"a property named like an item's member", {"itemclasses", "addprop", "04", "NAME"}, 1,
           "error 0x80045010: a custom property cannot be named NAME: items have a member or column Name"},
          {"a property named like an item's column", {"itemclasses", "addprop", "04", "FNumber"}, 1,
           "error 0x80045010: a custom property cannot be named FNumber: items have a member or column FNumber"},
          {"an unknown property", {"itemclasses", "rmprop", "04", "传真"}, 1,
           "error 5: item class 04 has no custom property 传真"},
          {"an unknown class", {"itemclasses", "addprop", "99", "x"}, 1, "error 5: no item class numbered 99"},
          {"an unknown type", {"itemclasses", "addprop", "04", "x", "--type", "blob"}, 2, ""},
          {"a size for a number", {"itemclasses", "addprop", "04", "x", "--type", "whole", "--size", "3"}, 2, ""},
      },
      {"itemclasses", "export", "--json"});
  // Class 04 still has its 电话 property but no items, and unlike 01, which has items, it can be
  // removed.
  const CliResult removed = Run({"itemclasses", "rm", "04"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Removed item class 04\n");
}

TEST_F(RefDataTest, ItemsCarryCheckedCustomValues) {
  ASSERT_EQ(Run({"itemclasses", "addprop", "01", "信用额度", "--type", "money"}).status, 0);
  ASSERT_EQ(Run({"itemclasses", "addprop", "01", "开户日", "--type", "date"}).status, 0);
  // The code is typed in lower case but shown and looked up as C003.
  const CliResult added =
      Run({"items", "add", "c003", "甲公司", "--class", "01", "地区=华南", "信用额度=1000.5", "开户日=2026-03-01"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("C003"), std::string::npos);

  const Json item = JsonOf({"items", "show", "C003", "--class", "01", "--json"});
  // The custom property 地区 is stored in the column F_101, which the JSON shows by that name.
  EXPECT_EQ(item["F_101"].text, "华南");
  const std::string shown = Out({"items", "show", "C003", "--class", "01"});
  EXPECT_NE(shown.find("地区"), std::string::npos) << shown;
  EXPECT_NE(shown.find("1000.5"), std::string::npos) << shown;
  EXPECT_NE(shown.find("2026-03-01"), std::string::npos) << shown;
  // An empty value after the equals sign clears the property, so the column reads back as null
  // rather than an empty string.
  ASSERT_EQ(Run({"items", "set", "C003", "--class", "01", "地区="}).status, 0);
  EXPECT_EQ(JsonOf({"items", "show", "C003", "--class", "01", "--json"})["F_101"].type, Json::Type::Null);

  // Codes are unique within a class only.
  ASSERT_EQ(Run({"items", "add", "C001", "乙公司", "--class", "02"}).status, 0);
  // 21 characters exceed 地区's limit of 20. 电话 belongs to class 04, so on a class-01 item it is an
  // unknown member with error 438. The class-01 export must stay as it was after every refusal.
  ExpectRefused(
      {
          {"too long", {"items", "set", "C001", "--class", "01", "地区=" + std::string(21, 'x')}, 1,
           "error 0x80045013: item C001: custom property 地区 takes at most 20 characters"},
          {"not an amount", {"items", "set", "C001", "--class", "01", "信用额度=很多"}, 1,
           "error 0x80045013: item C001: custom property 信用额度 takes an amount"},
          {"not a date", {"items", "add", "C009", "丙", "--class", "01", "开户日=soon"}, 1, "error 0x80045013"},
          {"a code in use", {"items", "add", "C001", "重复", "--class", "01"}, 1,
           "error 457: the number C001 belongs to another item of item class 01"},
          {"an unknown member", {"items", "set", "C001", "--class", "01", "电话=1"}, 1, "error 438"},
          {"an unknown item", {"items", "show", "C404", "--class", "01"}, 1,
           "error 5: no item numbered C404 in item class 01"},
          {"an unknown class", {"items", "list", "--class", "99"}, 1, "error 5: no item class numbered 99"},
          {"no class", {"items", "list"}, 2, ""},
      },
      {"items", "export", "--class", "01"});
}

TEST_F(RefDataTest, ItemsExportedAreImportedBackAllOrNothing) {
  // A HelpCode is set first so the export carries a value in that column too.
  ASSERT_EQ(Run({"items", "set", "C002", "--class", "01", "HelpCode=yd"}).status, 0);
  const std::string csv = Out({"items", "export", "--class", "01"});
  // The header gives the fixed columns and then the class's custom property 地区; rows end in CR LF.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Number,Name,Deleted,UNDetail,UUID,HelpCode,地区") << csv;
  sandbox_.WriteFile("items.csv", csv);

  // Every code is taken: nothing is imported.
  const CliResult clash = Run({"items", "import", sandbox_.Path("items.csv"), "--class", "01"});
  ExpectError(clash, "457");
  EXPECT_NE(clash.err.find("line 2"), std::string::npos) << clash.err;

  ASSERT_EQ(Run({"items", "rm", "C001", "--class", "01"}).status, 0);
  ASSERT_EQ(Run({"items", "rm", "C002", "--class", "01"}).status, 0);
  // With both codes free the same file imports cleanly and a new export matches the old byte for
  // byte, so the round trip keeps every column, UUID and HelpCode included.
  const CliResult imported = Run({"items", "import", sandbox_.Path("items.csv"), "--class", "01"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "Imported 2 items\n");
  EXPECT_EQ(Out({"items", "export", "--class", "01"}), csv);

  sandbox_.WriteFile("bad.csv", "Number,Name,地区\nC005,戊,华西\nC006,己," + std::string(21, 'x') + "\n");
  const CliResult bad = Run({"items", "import", sandbox_.Path("bad.csv"), "--class", "01"});
  ExpectError(bad, "0x80045013");
  EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
  EXPECT_EQ(Out({"items", "export", "--class", "01"}), csv);
}

// Units are shown and changed by code alone, without --group, because a code is unique across all
// groups.
TEST_F(RefDataTest, UnitsAreFoundByCodeAcrossTheirGroups) {
  const CliResult added = Run({"units", "add", "KG2", "公斤", "--group", "重量组", "Coefficient=1"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("重量组"), std::string::npos);
  EXPECT_EQ(JsonOf({"units", "show", "KG2", "--json"})["FCoefficient"].number, 1);
  ASSERT_EQ(Run({"units", "set", "KG2", "Coefficient=2.5"}).status, 0);
  EXPECT_EQ(Coefficients("重量组")["KG2"], 2.5);
  // Changing KG2 must leave another group's coefficients exactly as they were.
  EXPECT_EQ(Coefficients("长度组"), (std::map<std::string, double>{{"CM", 0.01}, {"M", 1}}));
  const std::string all = Out({"units", "list"});
  for (const char* code : {"PCS", "BOX", "KG", "T", "M", "CM"}) EXPECT_NE(all.find(code), std::string::npos) << code;

  // KG already exists in 重量组, so the same code is refused in 数量组. KG cannot be removed while it is
  // its group's default unit and other units remain. Adding a unit without --group is a usage
  // error.
  ExpectRefused(
      {
          {"a coefficient of 0", {"units", "add", "X1", "一", "--group", "数量组", "Coefficient=0"}, 1,
           "error 0x80045013: unit X1: the coefficient must be above 0"},
          {"a negative coefficient", {"units", "set", "BOX", "Coefficient=-12"}, 1, "error 0x80045013"},
          {"a code of another group", {"units", "add", "KG", "千克", "--group", "数量组"}, 1,
           "error 457: the number KG belongs to another unit"},
          {"a default unit among others", {"units", "rm", "KG"}, 1, "error 0x80045013: unit KG is the default unit"},
          {"an unknown group", {"units", "add", "X2", "二", "--group", "体积组"}, 1, "error 5: no unit group named 体积组"},
          {"no group", {"units", "add", "X3", "三"}, 2, ""},
          {"an unknown unit", {"units", "rm", "LB"}, 1, "error 5: no unit numbered LB"},
      },
      {"units", "export"});
  // KG2 is not a default unit, so it can be removed.
  const CliResult removed = Run({"units", "rm", "KG2"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Removed unit KG2\n");
}

TEST_F(RefDataTest, UnitsExportedAreImportedBack) {
  ASSERT_EQ(Run({"units", "add", "MM", "毫米", "--group", "长度组", "Coefficient=0.001", "NameEn=millimetre"}).status, 0);
  ASSERT_EQ(Run({"units", "add", "KM", "千米", "--group", "长度组", "Coefficient=1000", "Precision=3"}).status, 0);
  // The export of 长度组 now holds M, CM, MM and KM.
  const std::string csv = Out({"units", "export", "--group", "长度组"});
  // Another sample ledger has the same groups, and M and CM already.
  std::string rows = csv.substr(0, csv.find('\n') + 1);
  for (size_t at = rows.size(); at < csv.size();) {
    const size_t end = csv.find('\n', at) + 1;
    const std::string row = csv.substr(at, end - at);
    // The codes are matched with commas on both sides, so the row of M or CM never matches and is
    // dropped, since the other ledger already has them and would refuse them with 457.
    if (row.find(",MM,") != std::string::npos || row.find(",KM,") != std::string::npos) rows += row;
    at = end;
  }
  sandbox_.WriteFile("units.csv", rows);
  const std::string other = sandbox_.Path("other.qxl");
  // A second sample ledger, which has the same unit groups.
  ASSERT_EQ(Run({"init", other, "--sample"}).status, 0);
  const CliResult imported = Run({"--ledger", other, "units", "import", sandbox_.Path("units.csv")});
  ASSERT_EQ(imported.status, 0) << imported.err << rows;
  EXPECT_EQ(imported.out, "Imported 2 units\n");
  // After the import the other ledger's group exports exactly as the first one, so NameEn,
  // Precision and the coefficients came through.
  EXPECT_EQ(Out({"--ledger", other, "units", "export", "--group", "长度组"}), csv);
  // Importing the same rows again clashes on MM and KM.
  ExpectError(Run({"--ledger", other, "units", "import", sandbox_.Path("units.csv")}), "457");
}

TEST_F(RefDataTest, UnitGroupsSetTheirDefaultUnitAndRescale) {
  ASSERT_EQ(Run({"unitgroups", "add", "体积组"}).status, 0);
  // A name with a quote mark is stored and shown as typed, and rm finds it by that name below.
  const CliResult renamed = Run({"unitgroups", "set", "体积组", "Name=容'积组"});
  ASSERT_EQ(renamed.status, 0) << renamed.err;
  EXPECT_NE(renamed.out.find("容'积组"), std::string::npos);
  // FDefaultUnit shows the default unit's name, 千克 for KG, not its code.
  EXPECT_EQ(JsonOf({"unitgroups", "show", "重量组", "--json"})["FDefaultUnit"].text, "千克");

  // Making G the default divides every coefficient by G's old 0.001: G becomes 1, KG goes from 1
  // to 1000 and T from 1000 to 1000000.
  const CliResult made = Run({"unitgroups", "default", "重量组", "G"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(Coefficients("重量组"), (std::map<std::string, double>{{"G", 1}, {"KG", 1000}, {"T", 1000000}}));
  EXPECT_EQ(JsonOf({"unitgroups", "show", "重量组", "--json"})["FDefaultUnit"].text, "克");

  // A factor of 2 takes BOX from 12 to 24 while PCS stays at 1; --divide with 4 then gives 24 / 4
  // = 6.
  ASSERT_EQ(Run({"unitgroups", "rescale", "数量组", "2"}).status, 0);
  EXPECT_EQ(Coefficients("数量组"), (std::map<std::string, double>{{"BOX", 24}, {"PCS", 1}}));
  ASSERT_EQ(Run({"unitgroups", "rescale", "数量组", "4", "--divide"}).status, 0);
  EXPECT_EQ(Coefficients("数量组"), (std::map<std::string, double>{{"BOX", 6}, {"PCS", 1}}));

  // Zero, negative and non-numeric factors each give their own error code. For default, KG is
  // looked up inside 数量组 only, so it is reported as unknown there. The unit export must stay
  // unchanged.
  ExpectRefused(
      {
          {"a name in use", {"unitgroups", "add", "长度组"}, 1, "error 457: the name 长度组 belongs to another"},
          {"a group with units", {"unitgroups", "rm", "长度组"}, 1, "error 0x80045011"},
          {"a factor of 0", {"unitgroups", "rescale", "数量组", "0"}, 1, "error 0x80044150: the factor 0 is 0"},
          {"a negative factor", {"unitgroups", "rescale", "数量组", "-2"}, 1, "error 0x80045013"},
          {"a factor that is no number", {"unitgroups", "rescale", "数量组", "abc"}, 1, "error 13"},
          {"a unit of another group", {"unitgroups", "default", "数量组", "KG"}, 1, "error 5: no unit numbered KG"},
          {"an unknown group", {"unitgroups", "default", "体积组", "PCS"}, 1, "error 5: no unit group named 体积组"},
      },
      {"units", "export"});
  const CliResult removed = Run({"unitgroups", "rm", "容'积组"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Removed unit group 容'积组\n");
}

TEST_F(RefDataTest, StockPlacesBelongToTheirGroups) {
  ASSERT_EQ(Run({"stockplacegroups", "add", "B", "二号仓"}).status, 0);
  const CliResult added = Run({"stockplaces", "add", "01.01", "一号货架", "--group", "A"});
  ASSERT_EQ(added.status, 0) << added.err;
  // The dotted code 01.01 is stored at level 2.
  EXPECT_EQ(JsonOf({"stockplaces", "show", "01.01", "--group", "A", "--json"})["FLevel"].number, 2);
  // Codes are unique within a group only; Default=True makes the group's default.
  ASSERT_EQ(Run({"stockplaces", "add", "01", "B 区", "--group", "B", "Default=True"}).status, 0);
  EXPECT_EQ(JsonOf({"stockplaces", "show", "01", "--group", "B", "--json"})["Default"].boolean, true);
  // Group A's default was 01. Setting 02 as default moves it, so 01 reads false afterwards and
  // each group keeps one default.
  ASSERT_EQ(Run({"stockplaces", "set", "02", "--group", "A", "Default=True"}).status, 0);
  EXPECT_EQ(JsonOf({"stockplaces", "show", "02", "--group", "A", "--json"})["Default"].boolean, true);
  EXPECT_EQ(JsonOf({"stockplaces", "show", "01", "--group", "A", "--json"})["Default"].boolean, false);
  // Group B holds only its one place, although code 01 is also used in A.
  EXPECT_EQ(JsonOf({"stockplaces", "list", "--group", "B", "--json"}).items.size(), 1u);

  // The export of all stock places must stay unchanged after these refusals. Showing a place
  // without --group is a usage error.
  ExpectRefused(
      {
          {"a code in use", {"stockplaces", "add", "01", "重复", "--group", "A"}, 1,
           "error 457: the number 01 belongs to another stock place of its group"},
          {"a group code in use", {"stockplacegroups", "add", "A", "重复"}, 1, "error 457"},
          {"a group with places", {"stockplacegroups", "rm", "A"}, 1, "error 0x80045011"},
          {"an unknown group", {"stockplaces", "list", "--group", "Z"}, 1,
           "error 5: no stock-place group numbered Z"},
          {"no group", {"stockplaces", "show", "01"}, 2, ""},
      },
      {"stockplaces", "export"});

  const std::string csv = Out({"stockplaces", "export", "--group", "B"});
  sandbox_.WriteFile("places.csv", csv);
  ASSERT_EQ(Run({"stockplaces", "rm", "01", "--group", "B"}).status, 0);
  // Import takes no --group; the group comes from the rows of the file, and the re-export equals
  // the saved one.
  const CliResult imported = Run({"stockplaces", "import", sandbox_.Path("places.csv")});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "Imported 1 stock place\n");
  EXPECT_EQ(Out({"stockplaces", "export", "--group", "B"}), csv);
}

TEST_F(RefDataTest, AccountsAreAnalysedByItemClasses) {
  // ItemClasses takes a comma-separated list of class numbers.
  const CliResult set = Run({"accounts", "set", "1122", "ItemClasses=01,03"});
  ASSERT_EQ(set.status, 0) << set.err;
  const Json account = ShowJson("1122");
  ASSERT_EQ(account["_Items"].items.size(), 2u);
  // _Items keeps the order given, 01 then 03, and carries each class's number and name.
  EXPECT_EQ(account["_Items"][0]["FItemClassNumber"].text, "01");
  EXPECT_EQ(account["_Items"][1]["FItemClassName"].text, "部门");
  EXPECT_NE(Out({"accounts", "show", "1122"}).find("客户"), std::string::npos);
  ASSERT_EQ(Run({"accounts", "add", "1901", "待处理财产损溢", "ItemClasses=02"}).status, 0);
  EXPECT_EQ(ShowJson("1901")["_Items"][0]["FItemClassNumber"].text, "02");

  // A class listed twice is refused like an unknown one. Class 02 cannot be removed while account
  // 1901 uses it. Account 1122's JSON must stay unchanged.
  ExpectRefused(
      {
          {"an unknown class", {"accounts", "set", "1122", "ItemClasses=01,99"}, 1,
           "error 5: ItemClasses: no item class numbered 99"},
          {"a class given twice", {"accounts", "set", "1122", "ItemClasses=01,01"}, 1, "error 5"},
          {"a class an account uses", {"itemclasses", "rm", "02"}, 1, "error 0x80045011"},
      },
      {"accounts", "show", "1122", "--json"});
  // An empty list removes every item class from the account.
  ASSERT_EQ(Run({"accounts", "set", "1122", "ItemClasses="}).status, 0);
  EXPECT_EQ(ShowJson("1122")["_Items"].items.size(), 0u);
}

}  // namespace
}  // namespace qxcgl::testing
