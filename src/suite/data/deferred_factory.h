// Component factories that lay out and describe their component when the
// first one is created: a process registers every component and creates few
// of them, so building each layout (and the record kinds it names) or type
// library entry at registration would cost every run.
#ifndef QXCGL_SUITE_DATA_DEFERRED_FACTORY_H_
#define QXCGL_SUITE_DATA_DEFERRED_FACTORY_H_

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "qxcgl/create.h"
#include "qxcgl/object.h"

namespace qxcgl::data {

// A factory of components C that share one state, made from layout() and
// C::Describe of it at the first call. C::Shared is a shared_ptr to a const
// state constructible from (Layout, TypeInfo), and C is constructible from
// C::Shared.
template <class C, class Layout>
ObjectFactory DeferredFactory(std::function<Layout()> layout) {
  using State = std::remove_const_t<typename C::Shared::element_type>;
  struct Pending {
    explicit Pending(std::function<Layout()> l) : layout(std::move(l)) {}
    std::function<Layout()> layout;
    std::once_flag once;
    typename C::Shared state;
  };
  auto pending = std::make_shared<Pending>(std::move(layout));
  return [pending] {
    std::call_once(pending->once, [&p = *pending] {
      Layout made = p.layout();
      TypeInfo type = C::Describe(made);
      p.state = std::make_shared<State>(std::move(made), std::move(type));
      p.layout = nullptr;
    });
    return ObjectPtr(std::make_shared<C>(pending->state));
  };
}

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_DEFERRED_FACTORY_H_
