// The qxcgl Python module: the library's objects, late-bound, for scripts,
// and Python objects as components for the library.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "qxcgl/qxcgl.h"

// Runs on import qxcgl; each Bind call below adds its own functions and classes to m, in a fixed
// order.
PYBIND11_MODULE(qxcgl, m) {
  using namespace qxcgl::python;
  m.doc() = R"(QXCGL general-ledger objects for Python scripts.

qxcgl.login("books.db") publishes the session of this process for a ledger
file (qxcgl.create_ledger makes one; qxcgl.publish_session takes a props
string). qxcgl.CreateObject("QXCGL.AccountSet") gives a qxcgl.Object: its attributes,
calls, indexing and iteration are late-bound calls by member name (see
help(qxcgl.Object)). Values travel as Python values: int, float, str, bool,
None, bytes, datetime.date/datetime and decimal.Decimal (Currency);
qxcgl.Null, qxcgl.Nothing and qxcgl.Missing stand for Null, the null object
reference and an omitted argument; qxcgl.ByRef(v) passes a variable by
reference. Failures raise qxcgl.AutomationError (number, description,
source).

Python objects work as components: qxcgl.register(prog_id, factory) puts a
factory under a ProgID; the library's calls then arrive as attribute reads,
writes and calls (member names matched without regard to case), and any
other Python object a call returns or passes travels the same way. A raised
qxcgl.AutomationError keeps its number; any other Exception arrives as error
440 with the text "<type>: <message>" and the class name as its source.

Calls into the library hold the GIL: use the library from one Python thread
at a time. A Python object and a library object that hold each other are not
collected.)";
  // Errors are bound first, so the AutomationError classes and their translator are in place
  // before anything else is bound.
  BindErrors(m);
  // Stores the decimal, datetime and marker handles that ToVariant and ToPython read.
  BindValues(m);
  BindClient(m);
  BindComponents(m);
  BindRegistration(m);
  BindLibraryObjects(m);
  BindSession(m);
  BindBooks(m);
  // The library is initialised only after every Python binding is in place.
  qxcgl::Initialize();
}
