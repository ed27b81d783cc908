// qxcgl.Dictionary, qxcgl.Vector, qxcgl.Recordset: the library's own objects
// made from Python values, for scripts and components to hand to the library.
#include <string>
#include <vector>

#include "bindings.h"
#include "client.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/recordset.h"
#include "qxcgl/vector.h"
#include "values.h"

namespace qxcgl::python {
namespace {

// Non-str keys raise TypeError instead of being converted, and what names the role of the key in
// the message.
std::string KeyText(py::handle key, const char* what) {
  if (!py::isinstance<py::str>(key)) throw py::type_error(std::string(what) + " must be str");
  return key.cast<std::string>();
}

// Mapping items are Put before keyword items, so a keyword that repeats a mapping key is Put
// second; py::dict(mapping) also accepts a sequence of pairs.
py::object MakeDictionary(const py::object& mapping, const py::kwargs& kwargs) {
  DictionaryPtr d = Dictionary::New();
  auto put = [&](const py::dict& items) {
    for (auto [key, value] : items) d->Put(KeyText(key, "dictionary keys"), ToVariant(value));
  };
  if (!mapping.is_none()) put(py::dict(mapping));
  put(kwargs);
  return Wrap(d);
}

// Items are converted one at a time as the iterable is consumed; a conversion that raises, such as
// an int too large for a double, stops the build.
py::object MakeVector(const py::iterable& items, int32_t lower_bound) {
  VectorPtr v = Vector::New(lower_bound);
  for (py::handle item : items) v->Add(ToVariant(item));
  return Wrap(v);
}

// Every field name is read before any row, and each row's width is checked right after it is
// converted; with three fields, a second row of two values raises "row 2 has 2 values for 3
// fields".
py::object MakeRecordset(const py::iterable& fields, const py::iterable& rows) {
  std::vector<std::string> names;
  for (py::handle f : fields) names.push_back(KeyText(f, "field names"));
  std::vector<std::vector<Variant>> table;
  for (py::handle row : rows) {
    std::vector<Variant>& values = table.emplace_back();
    for (py::handle value : row) values.push_back(ToVariant(value));
    if (values.size() != names.size())
      throw py::value_error("row " + std::to_string(table.size()) + " has " + std::to_string(values.size()) +
                            " values for " + std::to_string(names.size()) + " fields");
  }
  return Wrap(Recordset::New(std::move(names), std::move(table)));
}

}  // namespace

void BindLibraryObjects(py::module_& m) {
  m.def("Dictionary", &MakeDictionary, py::arg("mapping") = py::none(),
        "Dictionary(mapping=None, **items): a new library Dictionary holding the items of mapping (a dict or "
        "pairs), then the keyword items, in that order. Keys are str. The new dictionary is not marked "
        "modified.");
  m.def("Vector", &MakeVector, py::arg("items") = py::tuple(), py::arg("lower_bound") = 1,
        "Vector(items=(), lower_bound=1): a new library Vector holding the items in order.");
  m.def("Recordset", &MakeRecordset, py::arg("fields"), py::arg("rows"),
        "Recordset(fields, rows): a new open library Recordset over the rows (each a sequence of one value per "
        "field), positioned on the first row.");
}

}  // namespace qxcgl::python
