// The hosts an account set marks as working offline: the suite setting
// QXCGL_OFFLINE_HOSTS (comma-separated host names) for every account set, and
// each ledger's own list, kept in its settings. Host names compare without
// regard to case.
#ifndef QXCGL_SUITE_OFFLINE_HOSTS_H_
#define QXCGL_SUITE_OFFLINE_HOSTS_H_

#include <string_view>

namespace qxcgl::suite {

// Whether the account set of the props string marks host offline. A props
// string that names no readable ledger has no list of its own.
bool IsOfflineHost(std::string_view props, std::string_view host);

// Adds host to (or removes it from) the list of the ledger the props string
// names. Raises the store's errors for a missing or damaged ledger.
void MarkOfflineHost(std::string_view props, std::string_view host, bool offline);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_OFFLINE_HOSTS_H_
