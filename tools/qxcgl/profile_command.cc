// The system profile and the period calendar:
//   qxcgl profile list [CATEGORY] [--json] | get CATEGORY ID | set CATEGORY ID VALUE
//   qxcgl periods [YEAR] [--json] | periods set YEAR START ... [--end DATE]
//   qxcgl period DATE
#include <iostream>

#include "commands.h"
#include "json.h"
#include "output.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/periods.h"
#include "qxcgl/system_profile.h"
#include "session.h"
#include "table.h"

namespace qxcgl::cli {
namespace {

std::shared_ptr<SystemProfile> NewSystemProfile() {
  auto profile = ObjectAs<SystemProfile>(Variant(CreateObject("QXCGL.SystemProfile")));
  if (!profile) Raise(err::kCannotCreate, "QXCGL.SystemProfile is not a system profile");
  return profile;
}

// A column of the rows a verb prints: its table header, its JSON key, and
// whether JSON writes its cells as numbers.
struct Field {
  std::string header;
  std::string key;
  Align align = Align::Left;
  bool number = false;
};
using Rows = std::vector<std::vector<std::string>>;

// The rows as an aligned table, or with json as an array of objects.
void PrintRows(const std::vector<Field>& fields, const Rows& rows, bool json) {
  if (!json) {
    std::vector<Column> columns;
    for (const Field& field : fields) columns.push_back({field.header, field.align});
    PrintTable(std::cout, columns, rows);
    return;
  }
  JsonWriter out(std::cout);
  out.BeginArray();
  for (const std::vector<std::string>& row : rows) {
    out.BeginObject();
    for (size_t i = 0; i < fields.size(); ++i) {
      out.Key(fields[i].key);
      if (fields[i].number) {
        out.RawNumber(row[i]);
      } else {
        out.String(row[i]);
      }
    }
    out.EndObject();
  }
  out.EndArray();
}

const std::vector<Field> kProfileFields = {{"Category", "category"}, {"ID", "id"}, {"Value", "value"}};

// The profile list's spelling of the category `name` names (any case).
// Raises 0x80044000 when the list has no such category.
std::string CategoryNamed(SystemProfile& profile, std::string_view name) {
  const DictionaryPtr list = profile.ProfileList();
  for (int32_t i = 1; i <= list->Count(); ++i) {
    if (EqualsNoCase(list->KeyAt(i), name)) return list->KeyAt(i);
  }
  Raise(err::kUnknownProfileCategory);
}

// The stored spelling of a profile ID of category (any case), as the
// ledger matches IDs; id itself for a profile not stored yet.
std::string IdNamed(SystemProfile& profile, const std::string& category, const std::string& id) {
  const DictionaryPtr values = profile.ProfileList(category);
  for (int32_t i = 1; i <= values->Count(); ++i) {
    if (EqualsNoCase(values->KeyAt(i), id)) return values->KeyAt(i);
  }
  return id;
}

void ProfileList(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto profile = NewSystemProfile();
  std::vector<std::string> categories;
  if (args.Has("CATEGORY")) {
    categories.push_back(CategoryNamed(*profile, args.Value("CATEGORY")));
  } else {
    const DictionaryPtr list = profile->ProfileList();
    for (int32_t i = 1; i <= list->Count(); ++i) categories.push_back(list->KeyAt(i));
  }
  Rows rows;
  for (const std::string& category : categories) {
    const DictionaryPtr values = profile->ProfileList(category);
    for (int32_t i = 1; i <= values->Count(); ++i)
      rows.push_back({category, values->KeyAt(i), CStr(values->Item(values->KeyAt(i)))});
  }
  PrintRows(kProfileFields, rows, args.Has("--json"));
}

void ProfileGet(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto profile = NewSystemProfile();
  const std::string category = CategoryNamed(*profile, args.Value("CATEGORY"));
  std::cout << profile->get_Item(category, IdNamed(*profile, category, args.Value("ID"))) << "\n";
}

void ProfileSet(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto profile = NewSystemProfile();
  const std::string category = CategoryNamed(*profile, args.Value("CATEGORY"));
  const std::string id = IdNamed(*profile, category, args.Value("ID"));
  profile->put_Item(category, id, args.Value("VALUE"));
  NoteChangeStored();
  // The value as the ledger now holds it, read anew.
  PrintRows(kProfileFields, {{category, id, NewSystemProfile()->get_Item(category, id)}}, false);
}

std::string Day(Date d) { return FormatDate(d, "yyyy-mm-dd"); }

void PrintPeriods(const std::vector<Period>& periods, bool json) {
  static const std::vector<Field> fields = {{"Year", "year", Align::Right, true},
                                            {"Period", "period", Align::Right, true},
                                            {"Start", "start"},
                                            {"End", "end"}};
  Rows rows;
  for (const Period& p : periods)
    rows.push_back({std::to_string(p.year), std::to_string(p.period), Day(p.start), Day(p.end)});
  PrintRows(fields, rows, json);
}

void Periods(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  const int32_t year = args.Has("YEAR") ? args.Whole("YEAR") : NewSystemProfile()->GLGetCurrentYear();
  PrintPeriods(ListPeriods(year), args.Has("--json"));
}

// The last day of a year of periods that starts on `start`: the day before
// the same day a year later.
Date YearEnd(Date start) {
  const std::string day = Day(start);
  return MakeDate(std::stoi(day.substr(0, 4)) + 1, std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2)) - 1);
}

void PeriodsSet(const GlobalOptions& global, const Args& args) {
  const int32_t year = args.Whole("YEAR");
  const std::vector<Date> starts = args.Days("START");
  const Date end = args.Has("--end") ? args.Day("--end") : YearEnd(starts.front());
  OpenSession(global, args.usage());
  SetPeriods(year, starts, end);
  NoteChangeStored();
  PrintPeriods(ListPeriods(year), false);
}

void PeriodOfDay(const GlobalOptions& global, const Args& args) {
  const Date day = args.Day("DATE");
  OpenSession(global, args.usage());
  int32_t year = 0;
  const int32_t period = NewSystemProfile()->GLGetPeriodByDate(day, year);
  // A day the calendar cannot place is answered with its calendar month;
  // only a period the calendar has is an answer here.
  for (const Period& p : ListPeriods(year)) {
    if (p.period == period && p.start.days <= day.days && day.days <= p.end.days) {
      std::cout << year << " " << period << "\n";
      return;
    }
  }
  Raise(err::kInvalidCall, "no period of the calendar holds the day " + Day(day));
}

}  // namespace

Verb ProfileCommand() {
  const OperandDecl category{"CATEGORY", "Base, General, GL, SC, MG, GB, GR, PM, BM, CM, Bank or CN (any case)"};
  const OperandDecl id{"ID", "the profile's ID, such as CurrentYear"};
  return {
      .name = "profile",
      .summary = "the system profile: text values by category and ID",
      .verbs = {{.name = "list",
                 .summary = "print the profiles of every category, or of one",
                 .operands = {{category.name, category.help, Count::kOptional}},
                 .options = {{"--json", "", "print JSON records of category, id and value"}},
                 .run = ProfileList},
                {.name = "get", .summary = "print one profile's value", .operands = {category, id}, .run = ProfileGet},
                {.name = "set",
                 .summary = "store one profile's value",
                 .operands = {category, id, {"VALUE", "the new value; the ledger refuses one its profile cannot take"}},
                 .run = ProfileSet}},
  };
}

Verb PeriodsCommand() {
  return {
      .name = "periods",
      .summary = "print the accounting periods of a year",
      .operands = {{"YEAR", "the year (default: the current year, GL/CurrentYear)", Count::kOptional,
                    ValueKind::kWhole}},
      .options = {{"--json", "", "print JSON records of year, period, start and end"}},
      .run = Periods,
      .verbs = {{.name = "set",
                 .summary = "define the periods of a year",
                 .operands = {{"YEAR", "the year, 1900 to 9998", Count::kOne, ValueKind::kWhole},
                              {"START",
                               "the first day of each period in order, as YYYY-MM-DD; a period ends the day "
                               "before the next one starts",
                               Count::kSome, ValueKind::kDay}},
                 .options = {{"--end", "DATE",
                              "the last day of the last period (default: the day before START one year on)",
                              ValueKind::kDay}},
                 .run = PeriodsSet,
                 .notes = "The year's periods are replaced, GL/PeriodByMonth becomes 0 and GL/PeriodCount the "
                          "number of periods; a ledger of one period per month keeps the months of its current "
                          "year and of every year with vouchers as their periods. Periods that overlap another "
                          "year's are refused, and so are periods that leave a gap to the year before or after "
                          "when that year has periods, that would move a voucher to another period, or that "
                          "change a closed period (one before the current period)."}},
  };
}

Verb PeriodCommand() {
  return {
      .name = "period",
      .summary = "print the year and period that hold a day",
      .operands = {{"DATE", "the day, as YYYY-MM-DD", Count::kOne, ValueKind::kDay}},
      .run = PeriodOfDay,
  };
}

}  // namespace qxcgl::cli
