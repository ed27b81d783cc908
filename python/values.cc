/*
 * Converts values both ways between Python objects and library Variants, and binds the markers and
 * the ByRef cell that the conversions rely on. ToVariant tests the Python type in a fixed order
 * and wraps any object it does not recognise as a PythonComponent. ToPython switches on the
 * Variant type and unwraps a PythonComponent to its target, so a Python object keeps its identity
 * on a round trip. BindValues has to run before any conversion, because both directions read the
 * handles it stores.
 */
#include "values.h"

#include <datetime.h>

#include <cstdint>
#include <limits>
#include <string>

#include "bindings.h"
#include "client.h"
#include "component.h"
#include "date_parts.h"
#include "py_ref.h"
#include "qxcgl/error.h"

namespace qxcgl::python {
namespace {

// The markers are classes of their own so that a script can test them with
// `is`; each has one instance, and all of them read as false.
struct MissingType {};
struct NullType {};
struct NothingType {};

// Set once at import and kept for the life of the process.
struct Handles {
  // The one qxcgl.Missing instance, handed back for every Missing Variant so that scripts can test
  // it with is.
  py::handle missing;
  py::handle decimal;        // decimal.Decimal
  py::handle context;        // a private context wide enough for any Currency
  py::handle four_places;    // Decimal("1E-4")
  py::handle half_even;      // decimal.ROUND_HALF_EVEN
};
Handles handles;

constexpr int64_t kMicrosPerSecond = 1'000'000;

// Text in and out of Python keeps bytes that are not UTF-8 (as surrogate
// escapes), so any String survives a trip through a script.
std::string ToUtf8(py::handle text) {
  // reinterpret_steal takes ownership of the new bytes object; a null result means Python has
  // already set an error, and error_already_set picks it up.
  auto bytes =
      py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!bytes) throw py::error_already_set();
  return std::string(PyBytes_AS_STRING(bytes.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(bytes.ptr())));
}

py::object FromUtf8(const std::string& text) {
  auto* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(s);
}

Variant FromInt(py::handle value) {
  int overflow = 0;
  // An int within the int32 range becomes an int32 Variant; a larger one, such as 2**31, becomes a
  // Double, exact up to 2**53 and rounded beyond that.
  long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow == 0 && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int32_t>(n));
  double d = PyLong_AsDouble(value.ptr());
  // -1.0 is also a valid result, so only PyErr_Occurred detects an int too large for a double,
  // such as 10**400, which becomes error 6.
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    Raise(err::kOverflow);
  }
  return Variant(d);
}

Variant FromDate(py::handle value) {
  PyObject* o = value.ptr();
  DateParts parts{PyDateTime_GET_YEAR(o), PyDateTime_GET_MONTH(o), PyDateTime_GET_DAY(o), 0};
  if (PyDateTime_Check(o)) {
    // The int64_t on the hour keeps the sum in 64 bits; 23:59:59 gives 86,399 seconds, or
    // 86,399,000,000 microseconds before the microsecond field is added.
    const int64_t seconds = int64_t{PyDateTime_DATE_GET_HOUR(o)} * 3600 + PyDateTime_DATE_GET_MINUTE(o) * 60 +
                            PyDateTime_DATE_GET_SECOND(o);
    parts.microsecond_of_day = seconds * kMicrosPerSecond + PyDateTime_DATE_GET_MICROSECOND(o);
  }
  return Variant(JoinDate(parts));
}

py::object ToDate(Date date) {
  const DateParts p = SplitDate(date);
  PyObject* o = nullptr;
  // A value with no time of day comes back as datetime.date and any other as datetime.datetime;
  // 0.5 gives 1899-12-30 12:00.
  if (p.microsecond_of_day == 0) {
    o = PyDate_FromDate(p.year, p.month, p.day);
  } else {
    const int64_t seconds = p.microsecond_of_day / kMicrosPerSecond;
    o = PyDateTime_FromDateAndTime(p.year, p.month, p.day, static_cast<int>(seconds / 3600),
                                   static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                                   static_cast<int>(p.microsecond_of_day % kMicrosPerSecond));
  }
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(o);
}

// Rounds half to even at the fourth decimal; 6 when the result leaves the
// Currency range or the value is not finite.
Variant FromDecimal(py::handle value) {
  if (!value.attr("is_finite")().cast<bool>()) Raise(err::kOverflow);
  py::object scaled;
  try {
    // Rounds to four places, half to even, and then shifts the point with scaleb(4):
    // Decimal("1.23455") becomes 1.2346 and then 12346.
    scaled = value.attr("quantize")(handles.four_places, py::arg("rounding") = handles.half_even,
                                    py::arg("context") = handles.context)
                 .attr("scaleb")(4, handles.context);
  } catch (py::error_already_set&) {  // more digits than the private context holds
    Raise(err::kOverflow);
  }
  int overflow = 0;
  // py::int_ truncates the scaled Decimal, which is already whole; a value beyond the 64-bit
  // range, about 922 trillion currency units, raises 6.
  long long n = PyLong_AsLongLongAndOverflow(py::int_(scaled).ptr(), &overflow);
  if (overflow != 0) Raise(err::kOverflow);
  return Variant(Currency{n});
}

py::object ToDecimal(int64_t mantissa, int scale) {
  // Built from text so that the Decimal is exact: mantissa 12345 with scale 4 gives
  // Decimal("12345E-4"), that is 1.2345.
  return handles.decimal(std::to_string(mantissa) + "E-" + std::to_string(scale));
}

template <class Marker>
void BindMarker(py::module_& m, const char* type_name, const char* name, const char* doc) {
  const std::string text = std::string("qxcgl.") + name;
  py::class_<Marker>(m, type_name, doc)
      .def("__repr__", [text](const Marker&) { return text; })
      .def("__bool__", [](const Marker&) { return false; });
  m.attr(name) = py::cast(Marker{});
}

}  // namespace

bool IsByRef(py::handle h) { return py::isinstance<ByRefCell>(h); }

py::object NewByRef(py::object value) { return py::cast(ByRefCell{std::move(value)}); }

// Casting to a reference yields the cell's own value member, so assigning through it changes what
// the caller reads after the call.
py::object& ByRefValue(py::handle cell) { return cell.cast<ByRefCell&>().value; }

Variant ToVariant(py::handle value) {
  PyObject* o = value.ptr();
  if (o == Py_None) return {};
  // bool is tested before int because bool is a subclass of int in Python; otherwise True would go
  // through FromInt.
  if (PyBool_Check(o)) return Variant(o == Py_True);
  if (PyLong_Check(o)) return FromInt(value);
  if (PyFloat_Check(o)) return Variant(PyFloat_AS_DOUBLE(o));
  if (PyUnicode_Check(o)) return Variant(ToUtf8(value));
  if (PyBytes_Check(o)) {
    auto* data = reinterpret_cast<const uint8_t*>(PyBytes_AS_STRING(o));
    return Variant(std::vector<uint8_t>(data, data + PyBytes_GET_SIZE(o)));
  }
  if (PyByteArray_Check(o)) {
    auto* data = reinterpret_cast<const uint8_t*>(PyByteArray_AS_STRING(o));
    return Variant(std::vector<uint8_t>(data, data + PyByteArray_GET_SIZE(o)));
  }
  if (PyDate_Check(o)) return FromDate(value);  // datetime.datetime included
  if (py::isinstance(value, handles.decimal)) return FromDecimal(value);
  if (ObjectPtr wrapped = WrappedObject(value)) return Variant(std::move(wrapped));
  if (py::isinstance<MissingType>(value)) return Variant::Missing();
  if (py::isinstance<NullType>(value)) return Variant::Null();
  if (py::isinstance<NothingType>(value)) return Variant::Nothing();
  // A ByRef cell passes its current value, converted the same way, and not the cell itself.
  if (IsByRef(value)) return ToVariant(ByRefValue(value));
  // Anything not matched above, such as a list, a dict or a user object, becomes a
  // PythonComponent.
  return Variant(PythonComponent::For(value));
}

py::object ToPython(const Variant& v) {
  switch (v.type()) {
    case VT::Integer: return py::int_(v.AsInteger());
    case VT::Long: return py::int_(v.AsLong());
    case VT::Byte: return py::int_(v.AsByte());
    case VT::Single: return py::float_(v.AsSingle());
    case VT::Double: return py::float_(v.AsDouble());
    case VT::Currency: return ToDecimal(v.AsCurrency().scaled, 4);
    case VT::Decimal: return ToDecimal(v.AsDecimal().mantissa, v.AsDecimal().scale);
    case VT::Date: return ToDate(v.AsDate());
    case VT::String: return FromUtf8(v.AsString());
    case VT::Boolean: return py::bool_(v.AsBool());
    case VT::ByteArray: {
      const std::vector<uint8_t>& b = v.AsBytes();
      return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case VT::Error:
      if (v.IsMissing()) return py::reinterpret_borrow<py::object>(handles.missing);
      return py::int_(v.AsError());
    case VT::Object:
      if (!v.AsObject()) return py::none();
      // A Python object that crossed as a component comes back as that very object.
      if (auto* component = dynamic_cast<PythonComponent*>(v.AsObject().get())) return component->target();
      return Wrap(v.AsObject());
    default:  // Empty, Null
      return py::none();
  }
}

void BindValues(py::module_& m) {
  // Loads the datetime C API that the PyDate and PyDateTime macros above depend on.
  PyDateTime_IMPORT;
  if (!PyDateTimeAPI) throw py::error_already_set();
  py::module_ decimal = py::module_::import("decimal");
  handles.decimal = Keep(decimal.attr("Decimal"));
  // A result needing more than 40 digits makes quantize raise, which FromDecimal turns into error
  // 6.
  handles.context = Keep(decimal.attr("Context")(py::arg("prec") = 40));
  handles.four_places = Keep(decimal.attr("Decimal")("1E-4"));
  handles.half_even = Keep(decimal.attr("ROUND_HALF_EVEN"));

  BindMarker<MissingType>(m, "MissingType", "Missing",
                          "An omitted optional argument. Pass qxcgl.Missing to skip one; a component receives it "
                          "for each optional argument the caller left out.");
  BindMarker<NullType>(m, "NullType", "Null", "The Null value (no valid data). Null reads back as None.");
  BindMarker<NothingType>(m, "NothingType", "Nothing",
                          "The null object reference, for assigning 'no object' to an object property. Reads back "
                          "as None.");
  handles.missing = Keep(m.attr("Missing"));

  py::class_<ByRefCell>(m, "ByRef",
                        "A variable passed by reference: the callee may change it, and .value holds the new value "
                        "after the call. Components receive one for every by-reference argument.")
      .def(py::init([](py::object value) { return ByRefCell{std::move(value)}; }), py::arg("value") = py::none())
      .def_readwrite("value", &ByRefCell::value)
      .def("__repr__", [](const ByRefCell& c) { return "qxcgl.ByRef(" + py::repr(c.value).cast<std::string>() + ")"; });
}

}  // namespace qxcgl::python
