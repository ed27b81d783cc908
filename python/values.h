// Python values and variants, each turned into the other, and the values
// scripts use where Python has no word of its own: qxcgl.Missing, qxcgl.Null,
// qxcgl.Nothing and qxcgl.ByRef cells.
//
//   Python                        Variant
//   None                    <->   Empty (Null and Nothing also read as None)
//   bool                    <->   Boolean
//   int                     <->   Long; Double outside 32 bits (Integer, Byte read as int)
//   float                   <->   Double (Single reads as float)
//   str                     <->   String (UTF-8)
//   bytes, bytearray        <->   byte array (read as bytes)
//   datetime.date/datetime  <->   Date (read as date when there is no time of day)
//   decimal.Decimal         <->   Currency (Decimal reads as decimal.Decimal too)
//   qxcgl.Missing           <->   the missing-argument marker
//   qxcgl.Null, Nothing      ->   Null, the null object reference
//   qxcgl.Object            <->   the library object it wraps
//   any other object        <->   an automation object over it (read back as itself)
//
// An Error variant other than the missing marker reads as its code (int).
// REQUIRES (every function here): the GIL is held.
#ifndef QXCGL_PYTHON_VALUES_H_
#define QXCGL_PYTHON_VALUES_H_

#include <pybind11/pybind11.h>

#include "qxcgl/variant.h"

namespace qxcgl::python {

namespace py = pybind11;

// Raises 6 for a number the subtype cannot hold (an int beyond a double,
// a Decimal beyond the Currency range).
Variant ToVariant(py::handle value);
py::object ToPython(const Variant& value);

// qxcgl.ByRef(value): a variable a call may write to; the new value is in
// `.value` after the call.
struct ByRefCell {
  py::object value;
};
bool IsByRef(py::handle h);
py::object NewByRef(py::object value);
// REQUIRES: IsByRef(cell).
py::object& ByRefValue(py::handle cell);

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_VALUES_H_
