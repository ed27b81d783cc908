#include "suite/data/profile_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/period_calendar.h"

namespace qxcgl::data {
namespace {

constexpr const char* kCategories[] = {"Base", "General", "GL", "SC", "MG", "GB",
                                       "GR",   "PM",      "BM", "CM", "Bank", "CN"};

// What a profile accepts.
enum class ValueRule : uint8_t {
  kYear,           // the current year: 1900 to 9998
  kCurrentPeriod,  // 1 to the period count
  kPeriodCount,    // 1 to 24, and not below the current period
  kSwitch,         // 0 or 1
  kOptionalSwitch, // 0, 1 or empty
  kWhole,          // a whole number from 0 to 2147483647, or empty
  kSmallWhole,     // a whole number from 0 to 32767, or empty
  kRate,           // a number of at least 0 (decimals allowed), or empty
  kDate,           // a date (yyyy-mm-dd), or empty
};

struct RuleGroup {
  ValueRule rule;
  const char* category;
  std::initializer_list<const char*> ids;
};

// The profiles the ledger and the settlement centre read as years,
// periods, numbers, flags and dates. Every other profile takes any text.
const RuleGroup kRules[] = {
    {ValueRule::kYear, "GL", {"CurrentYear"}},
    {ValueRule::kCurrentPeriod, "GL", {"CurrentPeriod"}},
    {ValueRule::kPeriodCount, "GL", {"PeriodCount"}},
    {ValueRule::kSwitch, "GL", {"PeriodByMonth", "Closed", "CheckBeforePost", "ExplanationEachEntry", "AllowSelfCheck"}},
    {ValueRule::kWhole, "GL", {"EarnAccount", "EarnAssignAccount", "UndistributedProfitAccount"}},
    {ValueRule::kRate, "SC", {"SCIntTaxRate"}},
    {ValueRule::kSmallWhole,
     "SC",
     {"SCIntTaxAcct", "SCActionForOverDue", "SCRtShortLoanIntMethod", "SCRtLongLoanIntMethod",
      "SCRtStatIntMethod"}},
    {ValueRule::kWhole,
     "SC",
     {"SCOverDueNum", "SCMaxLoanExt", "SCMaxRtStat", "SCDiscAmtAcct", "SCDiscinterAcct", "SCDiscIntEarnAcct"}},
    {ValueRule::kDate, "SC", {"SCYearRateStartDate", "SCDateToday"}},
    {ValueRule::kOptionalSwitch,
     "SC",
     {"SCIntToLoan",          "SCIntToDpst",         "SCIntSaveAutoCheck",  "SCConsignSaveAutoCheck",
      "SCIntToOneVch",        "SCIntMultiSaveNoVch", "SCAcctBalStop",       "SCSettOneVch",
      "SCDailyEnd",           "SCBillAutoVch",       "SCIntAutoVch",        "SCPreIntCalDpst",
      "SCPreIntCalLoan",      "SCPreIntCalStat",     "SCLoanPayWithInt",    "SCDpstPayWithInt",
      "SCStatIntCalWhole",    "SCChangeRenewAcct",   "SCIntDpstModifySum",  "SCLongTermLoanMidCal",
      "SCOneTimeLoanMidCal",  "SCForbidHistory",     "SCIntOneYear",        "SCMakeVchInLoanExt",
      "SCMakeVchInReStat",    "SCOverDue180",        "SCPayBillVch",        "SCStrikeRed",
      "SCSettAcntSel",        "SCPayNoteReCheck",    "SCInSettNoteReCheck", "SCPayReCheck",
      "SCAutoVchNotDblChk",   "SCForIntMakeNow",     "SCIntCalByBill",      "SCUsePlan",
      "SCTransferBillVch",    "SCNotiPayBillVch",    "SCInSettReCheck"}},
};

std::optional<ValueRule> RuleOf(std::string_view category, std::string_view profile_id) {
  for (const RuleGroup& group : kRules) {
    if (group.category != category) continue;
    for (const char* id : group.ids) {
      if (EqualsNoCase(id, profile_id)) return group.rule;
    }
  }
  return std::nullopt;
}

// The value of text made of decimal digits only; nullopt for other text
// or a value above `max`.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t max) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-' || value > max) {
    return std::nullopt;
  }
  return value;
}

// Digits with at most one decimal point between digits.
bool IsPlainDecimal(std::string_view text) {
  const size_t point = text.find('.');
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return point == std::string_view::npos ? digits(text)
                                         : digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

bool IsDateText(std::string_view text) {
  try {
    CDate(Variant(text));
    return true;
  } catch (const AutomationError&) {
    return false;
  }
}

// A stored whole number of the GL category; `fallback` when it is not one.
int64_t StoredNumber(store::Connection& ledger, const char* profile_id, int64_t fallback) {
  return WholeNumber(ProfileValue(ledger, "GL", profile_id), INT32_MAX).value_or(fallback);
}

// What `rule` accepts, in words; "" when it accepts `value`.
std::string Refusal(store::Connection& ledger, ValueRule rule, std::string_view value) {
  switch (rule) {
    case ValueRule::kYear: {
      const auto year = WholeNumber(value, 9998);
      return year && *year >= 1900 ? "" : "a year from 1900 to 9998";
    }
    case ValueRule::kCurrentPeriod: {
      const int64_t count = StoredNumber(ledger, "PeriodCount", 0);
      const auto period = WholeNumber(value, count);
      return period && *period >= 1 ? "" : "a period from 1 to " + std::to_string(count) + " (GL/PeriodCount)";
    }
    case ValueRule::kPeriodCount: {
      const int64_t current = StoredNumber(ledger, "CurrentPeriod", 1);
      const auto count = WholeNumber(value, 24);
      return count && *count >= 1 && *count >= current
                 ? ""
                 : "a whole number from " + std::to_string(std::max<int64_t>(current, 1)) +
                       " to 24 (not below GL/CurrentPeriod)";
    }
    case ValueRule::kSwitch:
      return value == "0" || value == "1" ? "" : "0 or 1";
    case ValueRule::kOptionalSwitch:
      return value.empty() || value == "0" || value == "1" ? "" : "0, 1 or empty";
    case ValueRule::kWhole:
      return value.empty() || WholeNumber(value, INT32_MAX) ? "" : "a whole number from 0 to 2147483647, or empty";
    case ValueRule::kSmallWhole:
      return value.empty() || WholeNumber(value, INT16_MAX) ? "" : "a whole number from 0 to 32767, or empty";
    case ValueRule::kRate:
      return value.empty() || IsPlainDecimal(value) ? "" : "a number of at least 0, or empty";
    case ValueRule::kDate:
      return value.empty() || IsDateText(value) ? "" : "a date (yyyy-mm-dd), or empty";
  }
  return "";
}

// A stored profile: its row id (0 on a server ledger, whose rows have
// none; the audit row names the profile by it), the spelling of its ID
// and its value.
struct StoredProfile {
  int32_t row = 0;
  std::string id;
  std::string value;
};

// The profile whose ID matches profile_id without regard to case (the exact
// spelling first); nullopt when there is none.
std::optional<StoredProfile> FindProfile(store::Connection& ledger, std::string_view category,
                                         std::string_view profile_id) {
  const bool file = ledger.dialect() == store::SqlDialect::kSqlite;
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      std::string(file ? "SELECT rowid, " : "SELECT 0, ") +
      "FProfileID, FValue FROM t_Profile WHERE FCategory = ? AND FProfileID = ? COLLATE NOCASE "
      "ORDER BY FProfileID = ? DESC LIMIT 1");
  stmt->BindAll(std::vector<Variant>{Variant(category), Variant(profile_id), Variant(profile_id)});
  if (!stmt->Step()) return std::nullopt;
  return StoredProfile{CLng(stmt->Column(0)), CStr(stmt->Column(1)), CStr(stmt->Column(2))};
}

}  // namespace

std::string KnownCategory(std::string_view category) {
  for (const char* known : kCategories) {
    if (EqualsNoCase(known, category)) return known;
  }
  Raise(err::kUnknownProfileCategory,
        "there is no profile category \"" + std::string(category) +
            "\"; the categories are Base, General, GL, SC, MG, GB, GR, PM, BM, CM, Bank and CN");
}

DictionaryPtr ListProfileValues(store::Connection& ledger, std::string_view category) {
  const std::string known = KnownCategory(category);
  std::unique_ptr<store::Statement> stmt =
      ledger.Prepare("SELECT FProfileID, FValue FROM t_Profile WHERE FCategory = ? ORDER BY FProfileID");
  stmt->Bind(1, Variant(known));
  DictionaryPtr values = Dictionary::New();
  while (stmt->Step()) values->Put(CStr(stmt->Column(0)), Variant(CStr(stmt->Column(1))));
  return values;
}

std::string ProfileValue(store::Connection& ledger, std::string_view category, std::string_view profile_id) {
  const std::optional<StoredProfile> stored = FindProfile(ledger, KnownCategory(category), profile_id);
  return stored ? stored->value : "";
}

void WriteProfile(store::Connection& ledger, std::string_view category, std::string_view profile_id,
                  std::string_view value, const WriteContext& context) {
  const std::string known = KnownCategory(category);
  if (profile_id.empty()) Raise(err::kInvalidCall, "a profile of category " + known + " needs an ID");
  if (const std::optional<ValueRule> rule = RuleOf(known, profile_id)) {
    // Which periods there are and which is current change only while no
    // write into a period goes on.
    if (*rule == ValueRule::kYear || *rule == ValueRule::kCurrentPeriod || *rule == ValueRule::kPeriodCount) {
      HoldPeriods(ledger, store::KeyHold::kExclusive);
    }
    const std::string accepted = Refusal(ledger, *rule, value);
    if (!accepted.empty()) {
      Raise(store::kRuleBroken, "the profile " + known + "/" + std::string(profile_id) + " takes " + accepted +
                                    ", not \"" + std::string(value) + "\"");
    }
  }
  const std::optional<StoredProfile> stored = FindProfile(ledger, known, profile_id);
  std::unique_ptr<store::Statement> stmt;
  if (stored) {
    stmt = ledger.Prepare("UPDATE t_Profile SET FValue = ? WHERE FCategory = ? AND FProfileID = ?");
    stmt->BindAll(std::vector<Variant>{Variant(value), Variant(known), Variant(stored->id)});
  } else {
    stmt = ledger.Prepare("INSERT INTO t_Profile (FCategory, FProfileID, FValue) VALUES (?, ?, ?)");
    stmt->BindAll(std::vector<Variant>{Variant(known), Variant(profile_id), Variant(value)});
  }
  stmt->Step();
  int32_t row = stored ? stored->row : 0;
  if (!stored && ledger.dialect() == store::SqlDialect::kSqlite) {
    row = static_cast<int32_t>(ledger.LastInsertId());
  }
  RecordAudit(ledger, "profile", row, stored ? Operation::kUpdate : Operation::kCreate,
              context);
}

}  // namespace qxcgl::data
