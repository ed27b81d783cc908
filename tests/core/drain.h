// Collecting what an enumerator hands out, for the core tests.
#ifndef QXCGL_TESTS_CORE_DRAIN_H_
#define QXCGL_TESTS_CORE_DRAIN_H_

#include <memory>
#include <vector>

#include "qxcgl/enumerator.h"

namespace qxcgl::testing {

// Everything an enumerator still hands out.
inline std::vector<Variant> Drain(const ObjectPtr& enumerator) {
  auto e = std::dynamic_pointer_cast<Enumerator>(enumerator);
  std::vector<Variant> out;
  for (Variant v; e->Next(v);) out.push_back(v);
  return out;
}

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CORE_DRAIN_H_
