/*
 * Converts between day-count Date values and calendar text. Split turns a Date into year, month,
 * day and time parts by running the era arithmetic of DayNumber in reverse. FormatParts renders
 * those parts through a token pattern. ParseDate reads text with Reader, checks each field and
 * builds the Date through MakeDate. InRange is the shared bound: Split raises kOverflow and
 * MakeDate raises kInvalidCall for any value outside it.
 */
#include "date_text.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day 0 is 1899-12-30. Before it the integer part counts days back and the
// fraction, taken as positive, is still the time of day (-1.25 is
// 1899-12-29 06:00), so the first valid day 0100-01-01 reaches down to
// -657434.99...
constexpr double kFirstDay = -657434;
constexpr double kEndDay = 2958466;  // 10000-01-01

// Division rounds toward negative infinity, so days and years before the epoch fall into the right
// era: FloorDiv(-1, 400) is -1, where -1 / 400 is 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeapYear(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12; only February of a leap year gets 29.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Both directions count in 400-year eras of 146097 days, with years starting
// on 1 March so that the leap day closes each year. 693899 is the day
// number of 1899-12-30 counted from 0000-03-01.
constexpr int64_t kEpochOffset = 693899;

// Gives the days from 1899-12-30 to the given date; m must be 1..12, while d may run past the
// month because it is only added. Tracing 1899-12-30: era 4, year_of_era 299, day_of_year 275 + 29
// = 304 and day_of_era 109511, so 4 × 146097 + 109511 − 693899 = 0.
int64_t DayNumber(int64_t y, int m, int d) {
  // January and February belong to the previous March-based year.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t year_of_era = y - era * 400;
  // Maps March..February to 0..11 and adds up the month lengths with the 153/5 step; December
  // (index 9) gives 275, the days from 1 March to 1 December.
  const int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - kEpochOffset;
}

struct DateParts {
  int64_t year;
  int month, day, hour, minute, second;
};

DateParts Split(Date date) {
  if (!date_text::InRange(date.days)) Raise(err::kOverflow);
  const double whole = std::trunc(date.days);
  int64_t day = static_cast<int64_t>(whole);
  // Rounds to the nearest second. A fraction within half a second of the next midnight yields
  // 86400, which is carried into the next day below: 0.999999 × 86400 = 86399.9, which rounds to
  // 86400.
  int64_t seconds = std::llround(std::fabs(date.days - whole) * kSecondsPerDay);
  if (seconds == kSecondsPerDay) {
    ++day;
    seconds = 0;
  }
  const int64_t z = day + kEpochOffset;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t day_of_era = z - era * 146097;
  // Removes the leap days counted before day_of_era, so dividing by 365 yields the year within the
  // era, 0..399.
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_index = (5 * day_of_year + 2) / 153;  // 0 is March
  const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  // Adds a year back for January and February, which the March-based year placed in the previous
  // year.
  return {year_of_era + era * 400 + (month <= 2),
          month,
          static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1),
          static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60)};
}

// Zero-pads on the left to width; a value longer than width is written whole, not cut.
void AppendPadded(std::string& out, int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Tokens are tried at each position, yyyy before yy, so four y's are never read as two
// year-of-century fields; any other character is copied as is. width doubles as the token length,
// since every token except yyyy has two letters.
std::string FormatParts(const DateParts& p, std::string_view pattern) {
  std::string out;
  bool after_hour = false;  // "mm" right after "hh" means minutes
  for (size_t i = 0; i < pattern.size();) {
    auto at = [&](std::string_view token) { return EqualsNoCase(pattern.substr(i, token.size()), token); };
    int64_t value = 0;
    size_t width = 2;
    if (at("yyyy")) {
      value = p.year;
      width = 4;
    } else if (at("yy")) {
      value = p.year % 100;
    } else if (at("mm")) {
      value = after_hour ? p.minute : p.month;
    } else if (at("dd")) {
      value = p.day;
    } else if (at("hh")) {
      value = p.hour;
    } else if (at("nn")) {
      value = p.minute;
    } else if (at("ss")) {
      value = p.second;
    } else {
      out += pattern[i++];
      continue;
    }
    // Literal characters bypass this line through continue, so the flag survives separators: in
    // "hh:mm" the mm still reads minutes.
    after_hour = at("hh");
    AppendPadded(out, value, width);
    i += width;
  }
  return out;
}

// Forward-only scanner over the text for ParseDate; each Take or Digits call either consumes what
// it matched or leaves the position unchanged.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // A number of min_digits to max_digits digits; nullopt when fewer stand here.
  std::optional<int> Digits(size_t min_digits, size_t max_digits) {
    size_t n = 0;
    int value = 0;
    // Reading stops at max_digits, so Digits(4, 4) takes only "2005" from "20051".
    while (n < max_digits && pos_ + n < text_.size() && text_[pos_ + n] >= '0' && text_[pos_ + n] <= '9') {
      value = value * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    if (n < min_digits) return std::nullopt;
    pos_ += n;
    return value;
  }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // True when at least one blank was passed.
  bool TakeBlanks() {
    size_t start = pos_;
    while (Peek() == ' ' || Peek() == '\t') ++pos_;
    return pos_ != start;
  }
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

namespace date_text {

bool InRange(double days) {
  // Written as a negated comparison so that NaN fails too.
  if (!(days > kFirstDay - 1 && days < kEndDay)) return false;
  // On the last day, only times up to 23:59:59: a later one rounds to
  // 10000-01-01 to the second (as Split rounds it), which no text reads.
  return days < kEndDay - 1 || std::llround((days - (kEndDay - 1)) * kSecondsPerDay) < kSecondsPerDay;
}

std::optional<Date> ParseDate(std::string_view text) {
  Reader r(text);
  r.TakeBlanks();
  const auto year = r.Digits(4, 4);
  // The first separator fixes the second one, so "2005-03/01" is rejected.
  const char separator = r.Peek();
  if (!year || (separator != '-' && separator != '/')) return std::nullopt;
  r.Take(separator);
  const auto month = r.Digits(1, 2);
  if (!month || !r.Take(separator)) return std::nullopt;
  const auto day = r.Digits(1, 2);
  if (!day) return std::nullopt;
  std::optional<int> hour = 0, minute = 0, second = 0;
  // A time is read only after at least one blank and only when text remains, so trailing blanks
  // after the date are accepted; without a time all three fields stay 0.
  if (r.TakeBlanks() && !r.AtEnd()) {
    hour = r.Digits(1, 2);
    if (!hour || !r.Take(':') || !(minute = r.Digits(1, 2))) return std::nullopt;
    // Seconds are optional, but a colon after the minutes commits to them.
    if (r.Take(':') && !(second = r.Digits(1, 2))) return std::nullopt;
    r.TakeBlanks();
  }
  if (!r.AtEnd()) return std::nullopt;
  // The four-digit year field admits 0000..0099, which are rejected here. The day is checked
  // against the real month length, so 2005-02-29 fails.
  if (*year < 100 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  return MakeDate(*year, *month, *day, *hour, *minute, *second);
}

}  // namespace date_text

// Builds the day number from the first of the normalised month, then adds day − 1 and the seconds,
// so out-of-range fields carry: MakeDate(2005, 13, 1) computes months 24072, y 2006 and month 1,
// giving 2006-01-01, and hour 25 adds one day and leaves 3600 seconds.
Date MakeDate(int year, int month, int day, int hour, int minute, int second) {
  // Months, days and times beyond their range carry into the next unit.
  const int64_t months = int64_t{year} * 12 + (month - 1);
  const int64_t y = FloorDiv(months, 12);
  int64_t days = DayNumber(y, static_cast<int>(months - y * 12 + 1), 1) + (int64_t{day} - 1);
  int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  // Floor division keeps the remainder in 0..86399 even for a negative time, borrowing from days.
  days += FloorDiv(seconds, kSecondsPerDay);
  seconds -= FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay;
  const double fraction = static_cast<double>(seconds) / kSecondsPerDay;
  // Before day 0 the time is subtracted, matching how Split reads the fraction: days −1 with 21600
  // seconds gives −1.25, which is 1899-12-29 06:00.
  const double value = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
  if (!date_text::InRange(value)) Raise(err::kInvalidCall);
  return Date{value};
}

Date LocalNow(bool with_time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the adjustments below.
  localtime_r(&now, &local);
  return with_time ? MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec)
                   : MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string FormatDate(Date d) {
  const DateParts p = Split(d);
  // The time part is written only when it is not exactly midnight after rounding to the second.
  const bool has_time = p.hour != 0 || p.minute != 0 || p.second != 0;
  return FormatParts(p, has_time ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd");
}

// Split raises for an out-of-range date before any text is built.
std::string FormatDate(Date d, std::string_view pattern) { return FormatParts(Split(d), pattern); }

}  // namespace qxcgl
