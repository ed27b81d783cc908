// Field rows: how one typed member of a bag-backed object reads and writes
// its key of the record. One row per member gives both the typed accessor and
// the late-bound member.
#ifndef QXCGL_CORE_FIELD_H_
#define QXCGL_CORE_FIELD_H_

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "qxcgl/entity.h"

namespace qxcgl {

// Set: a write-only member that takes an object (Nothing removes the key).
enum class Access : uint8_t { Get, GetLet, LetGet, Let, Set };

// The value read when the key is absent or empty, when it is the moment of
// the read rather than a constant.
enum class AbsentClock : uint8_t { kNone, kToday, kNow };

// A custom read: returns the value to convert to the field's type.
using FieldReader = Variant (*)(const BagObject& self, const FieldDesc& field);
// A check before a write: raises to refuse it, returns false to ignore it
// quietly (nothing is stored either way), true to go on.
using FieldGuard = bool (*)(BagObject& self, const Variant& value);
// A custom write: stores the value, converted and passed through the other
// rules, in place of the plain store under the field's key.
using FieldWriter = void (*)(BagObject& self, const FieldDesc& field, const Variant& value);

// One write or read rule of a field row; see the factory functions below.
struct FieldRule {
  enum class Kind : uint8_t {
    Vod, Upper, Trim, Range, Code, OneOf, RefusedWhen, RemovedWhen, NullWhen, Reader, Guard, BlankWhen,
    OneForTrue, Writer, ValidDate, Clock, DefaultMember
  };
  Kind kind;
  Variant value;
  double low = 0, high = 0;
  bool wide = false;
  FieldReader reader = nullptr;
  FieldGuard guard = nullptr;
  FieldWriter writer = nullptr;
  std::vector<Variant> values{};
  std::string other_key{};
  AbsentClock clock = AbsentClock::kNone;
};

// Reads pass the value-or-default conversion with the field's default.
FieldRule Vod();
// A write stores text in upper case.
FieldRule Upper();
// A write trims blanks from text.
FieldRule Trim();
// A write outside low..high raises 380 (compared as numbers, so 370.5 lies
// outside 0..370, and NaN outside any range).
FieldRule Range(double low, double high);
// A write below low raises 380.
FieldRule NotBelow(double low);
// A write must be a valid code of at most max_length characters (380).
FieldRule Code(int32_t max_length, bool allow_wide);
// A write must equal one of these values (380).
FieldRule OneOf(std::initializer_list<Variant> allowed);
// A write of this value raises 380.
FieldRule RefusedWhen(Variant value);
// Writing this value removes the key instead.
FieldRule RemovedWhen(Variant value);
// Writing this value stores Null instead.
FieldRule NullWhen(Variant value);
FieldRule ReadWith(FieldReader reader);
FieldRule GuardWith(FieldGuard guard);
FieldRule WriteWith(FieldWriter writer);
// Reads "" whenever the record's other_key holds value; an absent or empty
// other_key counts as holding it (Checker while FCheckerID is -1).
FieldRule BlankWhen(std::string other_key, Variant value);
// A Boolean stored as the number 1 for True and 0 for False, and read True
// exactly when the stored value equals 1 (a stored True, -1, reads False).
FieldRule OneForTrue();
// A write that is no valid date (text that reads as none, a day outside the
// date scale) raises 380 instead of the conversion's error.
FieldRule ValidDate();
// Reads today's date (no time of day), or the current date and time, when
// the key is absent or empty; taken at each read.
FieldRule TodayWhenAbsent();
FieldRule NowWhenAbsent();
// The member is the default member of its class (dispatch id 0).
FieldRule DefaultMember();

struct FieldDesc {
  FieldDesc(std::string name, std::string key, VT type, Variant absent, Access access,
            std::initializer_list<FieldRule> rules = {});

  std::string name;  // member name
  std::string key;   // record key
  VT type;
  Variant absent;    // value read when the key is absent or empty
  Access access;
  bool vod = false;
  bool upper = false;
  bool trim = false;
  std::optional<std::pair<double, double>> range;
  std::optional<std::pair<int32_t, bool>> code;  // max length, wide characters allowed
  std::vector<Variant> one_of;                   // empty: any value
  std::optional<Variant> refused_when;
  std::optional<Variant> removed_when;
  std::optional<Variant> null_when;
  FieldReader reader = nullptr;
  FieldGuard guard = nullptr;
  FieldWriter writer = nullptr;
  std::optional<std::pair<std::string, Variant>> blank_when;  // other key, value
  bool one_for_true = false;
  bool valid_date = false;
  AbsentClock absent_clock = AbsentClock::kNone;
  bool default_member = false;

  // The value read when the key is absent or empty: absent, or the clock's.
  Variant Absent() const;
  // The plain read: GetValue(key, Absent()), value-or-default when asked.
  Variant Stored(const BagObject& self) const;
};

// Adds the get and/or let members of a field row, in its access order.
void AddFieldMembers(TypeBuilder& builder, const FieldDesc& field);

}  // namespace qxcgl

// Expansions of a member table's rows inside a .cc file:
//   QXCGL_FIELD_ROW   defines Field_<Name>(), the row's FieldDesc, made at
//                     its first use so that loading the library builds none
//   QXCGL_FIELD_MEMBERS adds its members to a TypeBuilder named `b`
//   QXCGL_FIELD_ACCESSORS defines the typed accessors of class QXCGL_CLASS
#define QXCGL_FIELD_DESC(name) Field_##name()
#define QXCGL_FIELD_ROW(name, key, type, absent, access, ...)                                            \
  static const ::qxcgl::FieldDesc& QXCGL_FIELD_DESC(name) {                                              \
    static const ::qxcgl::FieldDesc desc{#name, key, ::qxcgl::VT::type, absent, ::qxcgl::Access::access, \
                                         {__VA_ARGS__}};                                                 \
    return desc;                                                                                         \
  }
#define QXCGL_FIELD_MEMBERS(name, ...) ::qxcgl::AddFieldMembers(b, QXCGL_FIELD_DESC(name));
#define QXCGL_FIELD_ACCESSORS(name, key, type, absent, access, ...) QXCGL_DEFINE_##access(name, type)
#define QXCGL_DEFINE_Get(name, type)                                                   \
  ::qxcgl::CppType<::qxcgl::VT::type> QXCGL_CLASS::get_##name() const {                \
    return ::qxcgl::FromVariant<::qxcgl::VT::type>(ReadField(QXCGL_FIELD_DESC(name))); \
  }
#define QXCGL_DEFINE_Let(name, type)                                               \
  void QXCGL_CLASS::put_##name(const ::qxcgl::CppType<::qxcgl::VT::type>& value) { \
    WriteField(QXCGL_FIELD_DESC(name), ::qxcgl::Variant(value));                   \
  }
#define QXCGL_DEFINE_Set(name, type)                          \
  void QXCGL_CLASS::putref_##name(::qxcgl::ObjectPtr value) { \
    SetFieldObject(QXCGL_FIELD_DESC(name), std::move(value)); \
  }
#define QXCGL_DEFINE_GetLet(name, type) QXCGL_DEFINE_Get(name, type) QXCGL_DEFINE_Let(name, type)
#define QXCGL_DEFINE_LetGet(name, type) QXCGL_DEFINE_Get(name, type) QXCGL_DEFINE_Let(name, type)

#endif  // QXCGL_CORE_FIELD_H_
