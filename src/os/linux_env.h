// The Linux implementation of Env, the default behind Env::Current().
#ifndef QXCGL_OS_LINUX_ENV_H_
#define QXCGL_OS_LINUX_ENV_H_

#include <memory>
#include <string>

#include "os/env.h"

namespace qxcgl::os {

struct LinuxEnvOptions {
  // The registry file. Empty: the setting QXCGL_REGISTRY, else
  // <StateDirectory()>/registry, decided at the env's first registry call.
  std::string registry_path;
};

std::unique_ptr<Env> NewLinuxEnv(LinuxEnvOptions options = {});

}  // namespace qxcgl::os

#endif  // QXCGL_OS_LINUX_ENV_H_
