// PyRef: an owned reference to a Python object kept inside C++ objects of the
// library, which may drop it on any thread and at any time, including after
// the interpreter has shut down.
#ifndef QXCGL_PYTHON_PY_REF_H_
#define QXCGL_PYTHON_PY_REF_H_

#include <pybind11/pybind11.h>

namespace qxcgl::python {

namespace py = pybind11;

// True while Python code can still run: the interpreter is initialised and
// not finalising.
bool InterpreterRunning();

// A reference kept for the life of the process (module-level classes and
// functions looked up once at import); it is never released, so nothing
// touches Python after shutdown.
inline py::handle Keep(py::object object) { return object.release(); }

class PyRef {
 public:
  explicit PyRef(py::object object) : object_(std::move(object)) {}
  // Releases the reference under the GIL; after shutdown the reference is
  // left alone (the process is exiting, and Python may no longer be touched).
  ~PyRef();
  PyRef(const PyRef&) = delete;
  PyRef& operator=(const PyRef&) = delete;

  // REQUIRES: the GIL is held by the caller while it uses the object.
  py::object& get() { return object_; }
  const py::object& get() const { return object_; }

 private:
  py::object object_;
};

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_PY_REF_H_
