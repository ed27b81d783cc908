#include "os/message_hook.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "os/env.h"

namespace qxcgl::os {
namespace {

using Hook = std::function<void(std::string_view)>;

std::mutex& HookMutex() {
  static std::mutex mu;
  return mu;
}

// Replaced as a whole, so a delivery in progress keeps the hook it started with.
std::shared_ptr<const Hook>& InstalledHook() {
  static std::shared_ptr<const Hook> hook;
  return hook;
}

}  // namespace

void SetMessageHook(Hook hook) {
  auto installed = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
  std::lock_guard lock(HookMutex());
  InstalledHook() = std::move(installed);
}

void DeliverMessage(std::string_view text) {
  std::shared_ptr<const Hook> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = InstalledHook();
  }
  if (hook) {
    (*hook)(text);
    return;
  }
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace qxcgl::os
