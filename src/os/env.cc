/*
 * Chooses the Env that Env::Current returns: the pointer installed by the innermost live
 * ScopedEnv, otherwise a Linux env built on first use. ScopedEnv swaps its env in and puts the
 * replaced pointer back on destruction, so nested scopes unwind in reverse order.
 */
#include "os/env.h"

#include <atomic>

#include "os/linux_env.h"

namespace qxcgl::os {
namespace {

std::atomic<Env*> installed_env{nullptr};

Env& LinuxDefault() {
  // Never destroyed, so calls made during static destruction still find it.
  static Env* const env = NewLinuxEnv().release();
  return *env;
}

}  // namespace

Env& Env::Current() {
  Env* env = installed_env.load(std::memory_order_acquire);
  return env != nullptr ? *env : LinuxDefault();
}

std::string Env::SystemDirectory() {
  const auto dir = Setting("QXCGL_SYSTEM_DIR");
  return dir && !dir->empty() ? *dir : "/etc/qxcgl";
}

std::string Env::StateDirectory() {
  const auto xdg = Setting("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored in favour of HOME; XDG_STATE_HOME=/var/s gives
  // /var/s/qxcgl.
  if (xdg && xdg->starts_with('/')) return *xdg + "/qxcgl";
  const auto home = Setting("HOME");
  return home ? StateDirectoryIn(*home) : "";
}

std::string Env::StateDirectoryIn(std::string_view home) {
  return home.empty() ? "" : std::string(home) + "/.local/state/qxcgl";
}

ScopedEnv::ScopedEnv(Env& env)
    : previous_(installed_env.exchange(&env, std::memory_order_acq_rel)) {}

ScopedEnv::~ScopedEnv() { installed_env.store(previous_, std::memory_order_release); }

}  // namespace qxcgl::os
