// What the fuzz targets share: invariants that abort the run, naming the
// one that broke, so that libFuzzer keeps the input as a finding.
#ifndef QXCGL_FUZZ_CHECK_H_
#define QXCGL_FUZZ_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qxcgl::fuzz {

inline void Check(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

inline std::string_view TextOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace qxcgl::fuzz

#endif  // QXCGL_FUZZ_CHECK_H_
