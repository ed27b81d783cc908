"""Python values through the library and back, both ways."""

import datetime
import unittest
from decimal import Decimal

import qxcgl


class Echo:
    def Echo(self, value):
        return value


def through_dictionary(value):
    """Python -> Variant (stored in a library Dictionary) -> Python."""
    return qxcgl.Dictionary(v=value)["v"]


def through_component(value):
    """Python -> Variant -> Python component -> Variant -> Python."""
    return qxcgl.dispatch(Echo()).Echo(value)


SOME_OBJECT = object()
D = datetime.date
DT = datetime.datetime

# (value sent, value expected back, type expected back)
ROUND_TRIPS = [
    (None, None, type(None)),
    (True, True, bool),
    (False, False, bool),
    (0, 0, int),
    (-5, -5, int),
    (2**31 - 1, 2**31 - 1, int),
    (-(2**31), -(2**31), int),
    (2**31, 2147483648.0, float),  # beyond Long: Double
    (-(2**31) - 1, -2147483649.0, float),
    (1.5, 1.5, float),
    (float("inf"), float("inf"), float),
    ("", "", str),
    ("总账 ledger", "总账 ledger", str),
    ("\udcff", "\udcff", str),  # a byte that is not UTF-8 survives
    (b"\x00\xff", b"\x00\xff", bytes),
    (bytearray(b"ab"), b"ab", bytes),
    (D(2005, 3, 1), D(2005, 3, 1), D),
    (DT(2005, 3, 1, 13, 45, 30, 250000), DT(2005, 3, 1, 13, 45, 30, 250000), DT),
    (DT(2005, 3, 1, 0, 0, 0, 123456), DT(2005, 3, 1, 0, 0, 0, 123000), DT),  # to the millisecond
    (DT(2005, 3, 1), D(2005, 3, 1), D),  # no time of day: a date
    (D(1899, 12, 30), D(1899, 12, 30), D),
    (DT(1899, 12, 29, 6, 0), DT(1899, 12, 29, 6, 0), DT),  # before day 0, with a time
    (D(100, 1, 1), D(100, 1, 1), D),
    (DT(9999, 12, 31, 23, 59, 59, 999000), DT(9999, 12, 31, 23, 59, 59, 999000), DT),
    (Decimal("12.34"), Decimal("12.34"), Decimal),
    (Decimal("0.00005"), Decimal("0"), Decimal),  # half to even at 4 decimals
    (Decimal("0.00015"), Decimal("0.0002"), Decimal),
    (Decimal("-1.23456"), Decimal("-1.2346"), Decimal),
    (Decimal("922337203685477.5807"), Decimal("922337203685477.5807"), Decimal),
    (qxcgl.Null, None, type(None)),
    (qxcgl.Nothing, None, type(None)),
    (qxcgl.Missing, qxcgl.Missing, qxcgl.MissingType),
    (qxcgl.ByRef(7), 7, int),  # a cell outside an argument list stands for its value
]


class RoundTripTest(unittest.TestCase):
    def test_values_keep_their_meaning(self):
        for path in (through_dictionary, through_component):
            for sent, expected, kind in ROUND_TRIPS:
                with self.subTest(path=path.__name__, sent=sent):
                    back = path(sent)
                    self.assertIs(type(back), kind)
                    self.assertEqual(back, expected)

    def test_currency_keeps_four_places(self):
        self.assertEqual(str(through_dictionary(Decimal("1.5"))), "1.5000")

    def test_python_object_comes_back_as_itself(self):
        for path in (through_dictionary, through_component):
            with self.subTest(path=path.__name__):
                self.assertIs(path(SOME_OBJECT), SOME_OBJECT)

    def test_library_object_comes_back_as_the_same_object(self):
        vector = qxcgl.Vector([1])
        for path in (through_dictionary, through_component):
            with self.subTest(path=path.__name__):
                back = path(vector)
                self.assertIsInstance(back, qxcgl.Object)
                self.assertEqual(back, vector)
                self.assertEqual(hash(back), hash(vector))


class UnrepresentableValueTest(unittest.TestCase):
    def test_overflow(self):
        unrepresentable = (2**1100, Decimal("922337203685477.58075"), Decimal("1E+40"), Decimal("NaN"), Decimal("-Infinity"))
        for value in unrepresentable:
            with self.subTest(value=value), self.assertRaises(qxcgl.AutomationError) as caught:
                through_dictionary(value)
            self.assertEqual(caught.exception.number, 6)


class MarkerTest(unittest.TestCase):
    def test_markers_are_falsy_singletons_with_readable_names(self):
        for name in ("Missing", "Null", "Nothing"):
            marker = getattr(qxcgl, name)
            with self.subTest(name=name):
                self.assertFalse(marker)
                self.assertEqual(repr(marker), "qxcgl." + name)
        with self.assertRaises(TypeError):
            qxcgl.MissingType()

    def test_by_ref_cell(self):
        cell = qxcgl.ByRef()
        self.assertIsNone(cell.value)
        cell.value = 3
        self.assertEqual(repr(cell), "qxcgl.ByRef(3)")


if __name__ == "__main__":
    unittest.main()
