// A recording fake for protocol tests: an object that answers late-bound
// calls from a scripted table and records every call made on it, so a test
// can assert the calls made (member, kind, arguments in order, named
// arguments, by-reference flags) and the calls not made.
//
//   auto fake = std::make_shared<RecordingFake>();
//   fake->On("GetList", Variant(recordset));
//   ScopedRegistration reg("QXSGLAccount.AccountInfo", fake->Factory());
//   ... run the code under test ...
//   EXPECT_EQ(fake->creations(), 1);
//   ASSERT_EQ(fake->CallsTo("GetList").size(), 1u);
//
// Thread-safe, so tests of race-free once-only paths can use it.
#ifndef QXCGL_TESTS_SUPPORT_RECORDING_FAKE_H_
#define QXCGL_TESTS_SUPPORT_RECORDING_FAKE_H_

#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "qxcgl/object.h"

namespace qxcgl::testing {

struct RecordedArg {
  Variant value;       // the value when the call was made
  bool by_ref = false;
  std::string name;    // "" for a positional argument
};

struct RecordedCall {
  std::string member;  // as the caller spelled it; "#<dispid>" for a call by id
  CallKind kind = CallKind::Method;
  std::vector<RecordedArg> args;

  // The values of the positional arguments, in order.
  std::vector<Variant> Positional() const;
  // The value of the named argument `name` (case-insensitive); Empty when absent.
  Variant NamedArg(std::string_view name) const;
};

class RecordingFake : public Object {
 public:
  // Writes by-reference arguments or computes a result from the arguments.
  using Answer = std::function<Variant(std::span<const Arg> args)>;

  // Scripts a member (name compared without regard to case, any call kind).
  // A member without a script answers Empty.
  RecordingFake& On(std::string_view member, Variant result);
  RecordingFake& On(std::string_view member, Answer answer);
  // The member raises AutomationError(number, description).
  RecordingFake& Raises(std::string_view member, int32_t number, std::string description = {});

  // A factory handing out this object, counting each creation. With
  // `fail_with` != 0 each creation is counted and raises that error instead.
  ObjectFactory Factory(int32_t fail_with = 0);

  int creations() const;
  std::vector<RecordedCall> calls() const;
  std::vector<RecordedCall> CallsTo(std::string_view member) const;
  bool Called(std::string_view member) const { return !CallsTo(member).empty(); }
  // Forgets the calls and creations recorded so far.
  void ClearRecord();

  const TypeInfo* type_info() const override { return nullptr; }
  Variant Invoke(std::string_view name, CallKind kind, std::span<const Arg> args) override;
  Variant InvokeId(int32_t dispid, CallKind kind, std::span<const Arg> args) override;

 private:
  static std::string Fold(std::string_view name);

  mutable std::mutex mu_;
  std::map<std::string, Answer> script_;  // by case-folded member name
  std::vector<RecordedCall> calls_;
  int creations_ = 0;
};

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_SUPPORT_RECORDING_FAKE_H_
