/*
 * Implements the SystemProfile automation object, which reads and writes profile settings through
 * an external profile component. Values are fetched per category with ListProfiles into list_, a
 * cached dictionary of dictionaries that List fills on first use and Refresh replaces whole;
 * get_Item reads that cache and put_Item writes through SetProfile before updating it. The member
 * table QXCGL_SYSTEM_PROFILE_MEMBERS is expanded three times: for the lazily built ProfileReader
 * rows, for the C++ accessors and for ClassInfo's member list. Each reader member ends in
 * ReadProfile, the period helpers call a period-calendar component, and SpecItem reads an ini
 * file.
 */
#include "qxcgl/system_profile.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/entity_members.h"
#include "os/env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {

// How one READER row reads its profile; see the member table.
struct ProfileReader {
  enum class Reading : uint8_t { kText, kNumber, kFlag, kDate };
  // A reading or a rule of the row, as the table's factories make them.
  struct Rule {
    enum class Kind : uint8_t { kReading, kWhenEmpty, kOrSpecItem, kOnError, kOnErrorToday };
    Kind kind = Kind::kReading;
    Reading reading = Reading::kText;
    Variant value;
    const char* section = nullptr;
    const char* key = nullptr;
  };

  ProfileReader(const char* name_, VT type_, const char* category_, const char* profile_id_,
                std::initializer_list<Rule> rules)
      : name(name_), type(type_), category(category_), profile_id(profile_id_) {
    // Rules are applied in list order, so a later rule of the same kind replaces an earlier one; a
    // row with no reading rule reads text.
    for (const Rule& r : rules) {
      switch (r.kind) {
        case Rule::Kind::kReading: reading = r.reading; break;
        case Rule::Kind::kWhenEmpty: when_empty = r.value; break;
        case Rule::Kind::kOrSpecItem: spec_item.emplace(r.section, r.key); break;
        case Rule::Kind::kOnError: on_error = r.value; break;
        case Rule::Kind::kOnErrorToday: today_on_error = true; break;
      }
    }
  }

  const char* name;
  VT type;
  const char* category;
  const char* profile_id;
  Reading reading = Reading::kText;
  std::optional<Variant> when_empty;
  std::optional<std::pair<const char*, const char*>> spec_item;
  std::optional<Variant> on_error;
  bool today_on_error = false;
};

namespace {

using Rule = ProfileReader::Rule;
using Reading = ProfileReader::Reading;

Rule Of(Rule::Kind kind) {
  Rule r;
  r.kind = kind;
  return r;
}
// Only `reading` is set. The default kind, kReading, makes the constructor take it as the row's
// reading.
Rule Reads(Reading reading) {
  Rule r;
  r.reading = reading;
  return r;
}
Rule Text() { return Reads(Reading::kText); }
Rule Number() { return Reads(Reading::kNumber); }
Rule Flag() { return Reads(Reading::kFlag); }
Rule DateText() { return Reads(Reading::kDate); }
// ReadProfile converts this value to the row's type when the profile text is empty.
Rule WhenEmpty(int32_t value) {
  Rule r = Of(Rule::Kind::kWhenEmpty);
  r.value = Variant(value);
  return r;
}
Rule OrSpecItem(const char* section, const char* key) {
  Rule r = Of(Rule::Kind::kOrSpecItem);
  r.section = section;
  r.key = key;
  return r;
}
Rule OnError(Variant value) {
  Rule r = Of(Rule::Kind::kOnError);
  r.value = std::move(value);
  return r;
}
Rule OnErrorToday() { return Of(Rule::Kind::kOnErrorToday); }

// Each reader is made at its first use, so that loading the library builds none.
#define QXCGL_PROFILE_READER_ROW(name, access, type, category, id, ...)                   \
  const ProfileReader& Reader_##name() {                                                 \
    static const ProfileReader reader{#name, VT::type, category, id, {__VA_ARGS__}};     \
    return reader;                                                                       \
  }
// Expands each reader row into its Reader_<name> function; own members are ignored in this
// expansion.
QXCGL_SYSTEM_PROFILE_MEMBERS(QXCGL_IGNORE, QXCGL_PROFILE_READER_ROW)
#undef QXCGL_PROFILE_READER_ROW

constexpr const char* kProfileProgId = "QXSBase.SystemProfile";
constexpr const char* kPeriodCalendarProgId = "PeriodCal.clsPeriodDate";

SystemProfile& Self(Object& o) { return static_cast<SystemProfile&>(o); }

// The date part of d: formatted as a day and read back.
Date DayOf(Date d) { return CDate(Variant(FormatDate(d, "yyyy-mm-dd"))); }

// Year and month as numbers, read back from the formatted date; GLGetPeriodByDate falls back to
// them.
int32_t YearOf(Date d) { return CLng(Variant(FormatDate(d, "yyyy"))); }
int32_t MonthOf(Date d) { return CLng(Variant(FormatDate(d, "mm"))); }

void AddReader(TypeBuilder& b, const ProfileReader& reader, CallKind kind) {
  // Captures `reader` by reference, which holds because each Reader_ function returns a
  // function-local static.
  MemberHandler read = [&reader](Object& o, Params&) { return Self(o).ReadProfile(reader); };
  // Get rows become property getters and every other row a method; neither takes arguments.
  if (kind == CallKind::Get) {
    b.Get(reader.name, reader.type, std::move(read));
  } else {
    b.Method(reader.name, reader.type, std::move(read));
  }
}

// A Sub of one Boolean argument.
void AddSwitch(TypeBuilder& b, const char* name, const char* param, void (SystemProfile::*set)(bool)) {
  b.Method(name, VT::Empty,
           [set](Object& o, Params& p) {
             (Self(o).*set)(CBool(p[0]));
             return Variant();
           },
           {In(param, VT::Boolean)});
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Called once per own member in the table; a name not listed here adds no member.
  if (name == "ProfileList") {
    b.Method("ProfileList", VT::Object,
             [](Object& o, Params& p) {
               // An omitted Category passes "", for which ProfileList returns the whole list; a
               // null result becomes Nothing.
               DictionaryPtr list = Self(o).ProfileList(p.missing(0) ? "" : CStr(p[0]));
               return list ? Variant(list) : Variant::Nothing();
             },
             {Opt("Category", VT::String)});
  } else if (name == "Refresh") {
    b.Method("Refresh", VT::Empty, [](Object& o, Params&) {
      Self(o).Refresh();
      return Variant();
    });
  } else if (name == "GetSystemProfile") {
    b.Method("GetSystemProfile", VT::String,
             [](Object& o, Params& p) {
               return Variant(Self(o).GetSystemProfile(CStr(p[0]), CStr(p[1]), CStr(p[2])));
             },
             {In("Category", VT::String), In("ProfileID", VT::String), In("Default", VT::String)});
  } else if (name == "Item") {
    const std::vector<ParamInfo> keys = {In("Category", VT::String), In("ProfileID", VT::String)};
    // The getter and the Let share the Category and ProfileID parameters; the Let takes the new
    // value from p.value().
    b.Get("Item", VT::String,
          [](Object& o, Params& p) { return Variant(Self(o).get_Item(CStr(p[0]), CStr(p[1]))); }, keys);
    b.Let("Item", VT::String,
          [](Object& o, Params& p) {
            Self(o).put_Item(CStr(p[0]), CStr(p[1]), CStr(p.value()));
            return Variant();
          },
          keys);
    b.Default();
  } else if (name == "GLGetPeriodDate") {
    b.Method("GLGetPeriodDate", VT::Date,
             [](Object& o, Params& p) { return Variant(Self(o).GLGetPeriodDate(CLng(p[0]), CLng(p[1]))); },
             {In("nYear", VT::Long), In("Period", VT::Long)});
  } else if (name == "GLGetPeriodByDate") {
    b.Method("GLGetPeriodByDate", VT::Long,
             [](Object& o, Params& p) {
               int32_t year = 0;
               // The period is the result, and the year is written back into the by-reference
               // nYear argument.
               const int32_t period = Self(o).GLGetPeriodByDate(CDate(p[0]), year);
               p[1] = Variant(year);
               return Variant(period);
             },
             {In("d", VT::Date), Ref("nYear", VT::Long)});
  } else if (name == "SpecItem") {
    b.Method("SpecItem", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).SpecItem(CStr(p[0]), CStr(p[1]))); },
             {In("Section", VT::String), In("Key", VT::String)});
  } else if (name == "IsNeedOffline") {
    b.Method("IsNeedOffline", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).IsNeedOffline()); });
  } else if (name == "SetGlobalQueryStatus") {
    AddSwitch(b, "SetGlobalQueryStatus", "bOffline", &SystemProfile::SetGlobalQueryStatus);
  } else if (name == "SetForbiddenOffline") {
    AddSwitch(b, "SetForbiddenOffline", "bValue", &SystemProfile::SetForbiddenOffline);
  }
}

}  // namespace

// Turns each reader row into a C++ accessor: Method rows become name() and Get rows get_name(),
// and each converts ReadProfile's Variant to the row's C++ type.
#define QXCGL_PROFILE_ACCESSOR(name, access, type, ...) QXCGL_PROFILE_ACCESSOR_##access(name, type)
#define QXCGL_PROFILE_ACCESSOR_Method(name, type) \
  CppType<VT::type> SystemProfile::name() { return FromVariant<VT::type>(ReadProfile(Reader_##name())); }
#define QXCGL_PROFILE_ACCESSOR_Get(name, type) \
  CppType<VT::type> SystemProfile::get_##name() { return FromVariant<VT::type>(ReadProfile(Reader_##name())); }
QXCGL_SYSTEM_PROFILE_MEMBERS(QXCGL_IGNORE, QXCGL_PROFILE_ACCESSOR)
#undef QXCGL_PROFILE_ACCESSOR_Get
#undef QXCGL_PROFILE_ACCESSOR_Method
#undef QXCGL_PROFILE_ACCESSOR

const TypeInfo* SystemProfile::ClassInfo() {
  // Built once, on the first call; members are added in table order, then the transaction-context
  // members.
  static const TypeInfo info = [] {
    TypeBuilder b("SystemProfile", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
#define QXCGL_READER_MEMBER(name, access, ...) AddReader(b, Reader_##name(), CallKind::access);
    QXCGL_SYSTEM_PROFILE_MEMBERS(QXCGL_OWN_MEMBER, QXCGL_READER_MEMBER)
#undef QXCGL_READER_MEMBER
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

void SystemProfile::Refresh() {
  const Variant component(session::CreateComponent(Variant(transaction_context()), kProfileProgId));
  const std::string props = session::GetPropsString();
  // The new dictionary is filled completely before it replaces list_, so a Raise for a non-object
  // category result leaves the previous list in place.
  DictionaryPtr list = Dictionary::New();
  for (const char* category : kCategories) {
    const Variant profiles = Call(component, "ListProfiles", {props, category});
    if (!profiles.IsObject()) Raise(err::kObjectRequired);
    list->SetObject(category, profiles.AsObject());
  }
  list_ = std::move(list);
}

Dictionary& SystemProfile::List() {
  // The list is fetched on first use and kept until Refresh is called again.
  if (!list_) Refresh();
  return *list_;
}

DictionaryPtr SystemProfile::ProfileList(const std::string& category) {
  Dictionary& list = List();
  if (category.empty()) return list_;
  return ObjectAs<Dictionary>(list.Item(category));
}

Dictionary& SystemProfile::CategoryOf(const std::string& category) {
  Variant profiles;
  // An unknown category raises kUnknownProfileCategory; an entry that is Nothing raises
  // kObjectNotSet, and any other non-dictionary entry raises kTypeMismatch.
  if (!List().Lookup(category, &profiles)) Raise(err::kUnknownProfileCategory);
  DictionaryPtr dict = ObjectAs<Dictionary>(profiles);
  if (!dict) Raise(profiles.IsNothing() ? err::kObjectNotSet : err::kTypeMismatch);
  return *dict;
}

std::string SystemProfile::GetSystemProfile(const std::string& category, const std::string& profile_id,
                                            const std::string& default_value) {
  Variant value;
  // A profile missing from a known category yields default_value, while an unknown category raises
  // through CategoryOf.
  if (!CategoryOf(category).Lookup(profile_id, &value)) return default_value;
  return CStr(ValueOrDefault(value, Variant("")));
}

std::string SystemProfile::get_Item(const std::string& category, const std::string& profile_id) {
  return GetSystemProfile(category, profile_id, "");
}

void SystemProfile::put_Item(const std::string& category, const std::string& profile_id,
                             const std::string& value) {
  // The comparison ignores case, so writing a value that differs from the stored one only in case
  // makes no call.
  if (EqualsNoCase(get_Item(category, profile_id), value)) return;
  const Variant component(session::CreateComponent(Variant(transaction_context()), kProfileProgId));
  Variant props(session::GetPropsString()), category_arg(category), id_arg(profile_id), value_arg(value);
  Call(component, "SetProfile", {ByRef(props), ByRef(category_arg), ByRef(id_arg), ByRef(value_arg)});
  // The cache is updated only after SetProfile returns, so a failing call leaves it unchanged;
  // later reads see the new value without a Refresh.
  CategoryOf(category).SetItem(profile_id, Variant(value));
}

Variant SystemProfile::ReadProfile(const ProfileReader& reader) {
  auto read = [&]() -> Variant {
    const std::string text = get_Item(reader.category, reader.profile_id);
    // when_empty is checked before the reading, so for such a row empty text never reaches Val or
    // CDate.
    if (reader.when_empty && text.empty()) return ChangeType(*reader.when_empty, reader.type);
    switch (reader.reading) {
      case Reading::kText:
        return Variant(text);
      case Reading::kNumber:
        return ChangeType(Variant(Val(text)), reader.type);
      case Reading::kFlag:
        // True when the text's numeric value is non-zero or, for a row with a spec item, when
        // SpecItem is above 0. For example, text "0" with the ini key set to 1 reads true, and
        // SpecItem's -1 for a missing file counts as false.
        return Variant(Val(text) != 0 ||
                       (reader.spec_item && SpecItem(reader.spec_item->first, reader.spec_item->second) > 0));
      case Reading::kDate:
        // DayOf drops the time of day, so a value holding a time reads as midnight of that day.
        return Variant(DayOf(CDate(Variant(text))));
    }
    return Variant();
  };
  // Rows without an error rule let every error propagate; only rows with one are wrapped in the
  // try.
  if (!reader.on_error && !reader.today_on_error) return read();
  try {
    return read();
  } catch (const AutomationError&) {
    // on_error wins when a row has both rules; otherwise the result is LocalNow(false), returned
    // without conversion.
    return reader.on_error ? ChangeType(*reader.on_error, reader.type) : Variant(LocalNow(false));
  }
}

Date SystemProfile::GLGetPeriodDate(int32_t year, int32_t period) {
  // A year or period of zero means the current one, and it is fetched before the count is checked.
  int64_t p = period == 0 ? GLGetCurrentPeriod() : period;
  const int64_t count = GLGetPeriodCount();
  int64_t y = year == 0 ? GLGetCurrentYear() : year;
  if (count <= 0) Raise(err::kInvalidCall);
  // Periods past the count roll into later years. With 12 periods, period 14 gives years = 13 / 12
  // = 1, so the year rises by one and the period becomes 2; period 24 becomes period 12 of the
  // next year. int64 keeps y + years from overflowing before the check below.
  if (p > count) {
    const int64_t years = (p - 1) / count;
    y += years;
    p -= years * count;
  }
  if (p <= 0 || y > INT32_MAX) Raise(err::kInvalidCall);
  const Variant calendar(CreateObject(kPeriodCalendarProgId));
  Variant start{Date{}}, end{Date{}};
  // Only the start date is returned; the end date is requested and discarded.
  Call(calendar, "GetPeriodStartEnd", {session::GetPropsString(), Variant(static_cast<int32_t>(p)),
                                       Variant(static_cast<int32_t>(y)), ByRef(start), ByRef(end)});
  return CDate(start);
}

int32_t SystemProfile::GLGetPeriodByDate(Date d, int32_t& year) {
  try {
    // Years of 9999 and later skip the calendar component and return the calendar year and month
    // as they are.
    if (YearOf(d) >= 9999) {
      year = YearOf(d);
      return MonthOf(d);
    }
    const Variant calendar(CreateObject(kPeriodCalendarProgId));
    Variant period(0);
    const int32_t found =
        CLng(Call(calendar, "GetPeriod", {session::GetPropsString(), Variant(d), ByRef(period)}));
    const int32_t result = CLng(period);
    year = found;
    return result;
  } catch (const AutomationError&) {
    year = YearOf(d);
    return MonthOf(d);
  }
}

int32_t SystemProfile::SpecItem(const std::string& section, const std::string& key) {
  os::Env& env = os::Env::Current();
  std::string path = env.SystemDirectory();
  // A '/' is added only when missing, so both forms of the system directory give one separator
  // before the file name.
  if (!path.empty() && path.back() != '/') path += '/';
  path += "SpecFun.ini";
  // -1 means the file is missing; a present file without the key gives ProfileInt's default of 0.
  return env.IsFile(path) ? env.ProfileInt(path, section, key, 0) : -1;
}

bool SystemProfile::IsNeedOffline() { return session::AskNeedOffline(); }

void SystemProfile::SetGlobalQueryStatus(bool) { session::RecordQueryStatus(false); }

void SystemProfile::SetForbiddenOffline(bool) { session::SetForbiddenOffline(); }

}  // namespace qxcgl
