/*
 * Loads the PostgreSQL client library on first use and resolves each entry point that
 * QXCGL_PG_ENTRY_POINTS lists into a PgClient of function pointers. Pq keeps the result of a
 * single Load in a function-local static. The attempt therefore happens once per process, and a
 * failure is kept and raised again on every later call.
 */
#include "store/pg_client.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::store {

namespace {

// The client's run-time name: its major version fixes the interface above.
constexpr const char* kClientLibrary = "libpq.so.5";

struct Loaded {
  std::optional<PgClient> client;
  std::string failure;  // why it could not be loaded
};

Loaded Load() {
  Loaded loaded;
  // Never unloaded: connections may live until the process ends.
  void* handle = dlopen(kClientLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    loaded.failure = why != nullptr ? why : "not found";
    return loaded;
  }
  PgClient client{};
#define QXCGL_PG_RESOLVE(member, symbol)                                      \
  client.member = reinterpret_cast<decltype(client.member)>(dlsym(handle, #symbol)); \
  if (client.member == nullptr) {                                             \
    loaded.failure = "it has no " #symbol;                                    \
    return loaded;                                                            \
  }
  // Expands to one resolve step per listed entry. The first missing symbol returns at once with
  // its name as the failure, so no client is kept.
  QXCGL_PG_ENTRY_POINTS(QXCGL_PG_RESOLVE)
#undef QXCGL_PG_RESOLVE
  loaded.client = client;
  return loaded;
}

}  // namespace

const PgClient& Pq() {
  static const Loaded loaded = Load();
  if (!loaded.client) {
    Raise(kStoreFailure, std::string("cannot open ledgers on a PostgreSQL server: the client "
                                     "library ") +
                             kClientLibrary + " cannot be loaded (" + loaded.failure + ")");
  }
  return *loaded.client;
}

}  // namespace qxcgl::store
