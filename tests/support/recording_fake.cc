/*
 * Answers late-bound calls from a script table keyed by lower-cased member name, and logs each
 * call with each argument's value, by-reference flag and name for tests to read through calls()
 * and CallsTo(). One mutex guards the script, the log and the creation count. Invoke copies the
 * chosen Answer under the lock and runs it after releasing it, so an Answer may call back into the
 * fake.
 */
#include "support/recording_fake.h"

#include <memory>

#include "qxcgl/convert.h"
#include "support/test_util.h"

namespace qxcgl::testing {

std::vector<Variant> RecordedCall::Positional() const {
  std::vector<Variant> values;
  for (const RecordedArg& a : args)
    if (a.name.empty()) values.push_back(a.value);
  return values;
}

Variant RecordedCall::NamedArg(std::string_view name) const {
  for (const RecordedArg& a : args)
    if (EqualsNoCase(a.name, name)) return a.value;
  return Variant();
}

std::string RecordingFake::Fold(std::string_view name) { return ToLower(name); }

RecordingFake& RecordingFake::On(std::string_view member, Variant result) {
  // Each call returns a copy of the captured result, whatever the arguments.
  return On(member, Answer([result](std::span<const Arg>) { return result; }));
}

RecordingFake& RecordingFake::On(std::string_view member, Answer answer) {
  std::lock_guard lock(mu_);
  // Scripting a member again, in any case, replaces its earlier answer.
  script_[Fold(member)] = std::move(answer);
  return *this;
}

RecordingFake& RecordingFake::Raises(std::string_view member, int32_t number, std::string description) {
  return On(member, Answer([number, description](std::span<const Arg>) -> Variant {
              throw AutomationError(number, description);
            }));
}

ObjectFactory RecordingFake::Factory(int32_t fail_with) {
  // A weak pointer keeps the factory from holding the fake alive; once the fake is gone the
  // factory yields nullptr.
  std::weak_ptr<Object> weak = shared_from_this();
  return [weak, fail_with]() -> ObjectPtr {
    auto self = std::static_pointer_cast<RecordingFake>(weak.lock());
    if (!self) return nullptr;
    {
      std::lock_guard lock(self->mu_);
      ++self->creations_;
    }
    // The creation is counted before the failure, so a failing factory still adds one.
    if (fail_with != 0) throw AutomationError(fail_with);
    return self;
  };
}

int RecordingFake::creations() const {
  std::lock_guard lock(mu_);
  return creations_;
}

std::vector<RecordedCall> RecordingFake::calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

std::vector<RecordedCall> RecordingFake::CallsTo(std::string_view member) const {
  std::vector<RecordedCall> out;
  // Filters the snapshot from calls(), so the lock is not held here and the moves touch only that
  // copy.
  for (RecordedCall& c : calls())
    if (EqualsNoCase(c.member, member)) out.push_back(std::move(c));
  return out;
}

void RecordingFake::ClearRecord() {
  std::lock_guard lock(mu_);
  calls_.clear();
  creations_ = 0;
}

Variant RecordingFake::Invoke(std::string_view name, CallKind kind, std::span<const Arg> args) {
  Answer answer;
  {
    std::lock_guard lock(mu_);
    RecordedCall call{std::string(name), kind, {}};
    for (const Arg& a : args) call.args.push_back(RecordedArg{a.get(), a.ref != nullptr, a.name});
    calls_.push_back(std::move(call));
    if (auto it = script_.find(Fold(name)); it != script_.end()) answer = it->second;
  }
  // An unscripted member answers an empty Variant.
  return answer ? answer(args) : Variant();
}

Variant RecordingFake::InvokeId(int32_t dispid, CallKind kind, std::span<const Arg> args) {
  // Calls by id are logged and scripted under "#" and the decimal id, so dispid 7 becomes "#7".
  return Invoke(Numbered("#", dispid), kind, args);
}

}  // namespace qxcgl::testing
