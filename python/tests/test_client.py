"""Scripts driving library objects late-bound."""

import unittest

import qxcgl


class LibraryObjectsTest(unittest.TestCase):
    def test_dictionary_from_mapping_then_keywords(self):
        d = qxcgl.Dictionary([("b", 1), ("a", 2)], c=3)
        self.assertEqual([d.KeyAt(i) for i in range(1, d.Count + 1)], ["b", "a", "c"])
        self.assertFalse(d.Modified)

    def test_dictionary_keys_must_be_text(self):
        with self.assertRaises(TypeError):
            qxcgl.Dictionary({1: "x"})

    def test_vector_starts_at_one_unless_told(self):
        v = qxcgl.Vector(["a", "b"])
        self.assertEqual((v.LowerBound, v.UpperBound, v.Item(1)), (1, 2, "a"))
        self.assertEqual(qxcgl.Vector(["a"], lower_bound=0)[0], "a")
        self.assertEqual(qxcgl.Vector().Count, 0)

    def test_vector_bounds_stay_within_a_long(self):
        top = 2**31 - 1
        self.assertEqual(qxcgl.Vector(["a"], lower_bound=top).UpperBound, top)
        self.assertEqual(qxcgl.Vector(lower_bound=top).UpperBound, top - 1)
        v = qxcgl.Vector(["a", "b"])
        cases = [
            ("upper bound past the top", lambda: qxcgl.Vector(["a", "b"], lower_bound=top)),
            ("empty upper bound below the bottom", lambda: qxcgl.Vector(lower_bound=-(2**31))),
            ("lower bound moved up", lambda: setattr(v, "LowerBound", top)),
        ]
        for what, make in cases:
            with self.subTest(what), self.assertRaises(qxcgl.AutomationError) as caught:
                make()
            self.assertEqual(caught.exception.number, 6)
        self.assertEqual((v.LowerBound, v.UpperBound), (1, 2))

    def test_recordset_rows(self):
        rs = qxcgl.Recordset(["FNumber", "FName"], [("1001", "Cash"), ("1002", "Bank")])
        self.assertEqual(rs.RecordCount, 2)
        self.assertEqual(rs.Fields("FName").Value, "Cash")
        rs.MoveNext()
        # rs(name): the parameterless default (Fields) passes the name on.
        self.assertEqual(rs("FName").Value, "Bank")
        rs.MoveNext()
        self.assertTrue(rs.EOF)
        with self.assertRaises(qxcgl.AutomationError) as caught:
            rs.Fields("FName").Value
        self.assertEqual(caught.exception.number, 3021)

    def test_recordset_row_of_wrong_width(self):
        with self.assertRaises(ValueError):
            qxcgl.Recordset(["A", "B"], [(1,)])


class MemberAccessTest(unittest.TestCase):
    def setUp(self):
        self.d = qxcgl.Dictionary(a=1, b="x")

    def test_property_reads_at_once_and_method_waits_for_its_call(self):
        self.assertEqual(self.d.Count, 2)
        self.assertEqual(self.d.count, 2)  # names without regard to case
        self.assertIsInstance(self.d.Clone, qxcgl.Member)
        self.assertEqual(repr(self.d.Clone), "<qxcgl.Member Dictionary.Clone>")
        self.assertIsInstance(self.d.KeyAt, qxcgl.Member)  # a property with a parameter

    def test_property_with_parameters_reads_and_assigns_by_index(self):
        self.assertEqual(self.d.Item("a"), 1)
        self.assertEqual(self.d.Item["a"], 1)
        self.d.Item["a"] = 5
        self.assertEqual(self.d.Item("a"), 5)

    def test_assignment_lets_values_and_sets_objects(self):
        v = qxcgl.Vector(["a"])
        v.LowerBound = 0
        self.assertEqual(v.Item(0), "a")
        inner = qxcgl.Vector()
        self.d.Item["o"] = inner
        self.assertEqual(self.d.Item("o"), inner)
        self.d["o"] = qxcgl.Nothing
        self.assertIsNone(self.d["o"])

    def test_default_member(self):
        self.assertEqual(self.d["a"], 1)
        self.assertEqual(self.d("b"), "x")
        self.d["c"] = 3
        self.assertEqual(self.d.Item("c"), 3)
        self.assertTrue(self.d.Modified)

    def test_named_and_by_reference_arguments(self):
        cell = qxcgl.ByRef()
        self.assertTrue(self.d.Lookup(Value=cell, key="b"))
        self.assertEqual(cell.value, "x")

    def test_untouched_by_reference_argument_keeps_its_object(self):
        value = object()
        cell = qxcgl.ByRef(value)
        self.assertFalse(self.d.Lookup("absent", cell))
        self.assertIs(cell.value, value)

    def test_omitted_optional_argument(self):
        v = qxcgl.Vector(["a", "b", "c"])
        v.Remove(1)
        v.Remove(1, qxcgl.Missing)
        self.assertEqual(v.Count, 1)
        self.assertTrue(self.d.Lookup("a", qxcgl.Missing))

    def test_call_errors(self):
        cases = [
            (lambda: self.d.Lookup(), 449),  # required argument left out
            (lambda: self.d.Lookup(qxcgl.Missing), 449),
            (lambda: self.d.Lookup("a", None, 3), 450),
            (lambda: self.d.Lookup("a", Nope=1), 448),
            (lambda: self.d.KeyAt(9), 9),
            (lambda: self.d.KeyAt(qxcgl.Null), 94),
            (lambda: self.d.KeyAt(None), 9),  # Empty reads as 0
            (lambda: self.d.KeyAt("abc"), 13),
            (lambda: self.d.KeyAt(2**40), 6),
            (lambda: setattr(self.d, "Count", 3), 438),  # no Let
            (lambda: setattr(self.d, "Modified", "abc"), 13),
        ]
        for call, number in cases:
            with self.subTest(number=number), self.assertRaises(qxcgl.AutomationError) as caught:
                call()
            self.assertEqual(caught.exception.number, number)

    def test_unknown_member_is_also_an_attribute_error(self):
        with self.assertRaises(qxcgl.MemberNotFound) as caught:
            self.d.Nope
        self.assertIsInstance(caught.exception, AttributeError)
        self.assertEqual(caught.exception.number, 438)
        self.assertEqual(caught.exception.description, "Object doesn't support this property or method")
        self.assertFalse(hasattr(self.d, "Nope"))
        self.assertEqual(getattr(self.d, "Nope", 7), 7)
        self.assertFalse(hasattr(self.d, "__array__"))

    def test_dir_lists_visible_members_once(self):
        names = dir(qxcgl.Recordset(["A"], []))
        self.assertIn("MoveNext", names)
        self.assertIn("Fields", names)
        self.assertNotIn("Collect", names)  # hidden
        self.assertEqual(dir(self.d).count("Item"), 1)  # get, let and set

    def test_repr_and_identity(self):
        self.assertEqual(repr(self.d), "<qxcgl.Object Dictionary>")
        holder = qxcgl.Dictionary(d=self.d)
        self.assertEqual(holder["d"], self.d)
        self.assertNotEqual(self.d.Clone(), self.d)
        self.assertEqual(len({holder["d"], self.d}), 1)


class WriteOnlyPropertyTest(unittest.TestCase):
    def setUp(self):
        self.account = qxcgl.CreateObject("QXCGL.Account")
        self.account.Construct(qxcgl.Dictionary(FNumber="1001"))

    def test_hasattr_answers_without_raising(self):
        self.assertTrue(hasattr(self.account, "SetProps"))  # takes a parameter
        self.assertIsInstance(self.account.SetProps, qxcgl.Member)
        accounts = qxcgl.CreateObject("QXCGL.AccountSet")
        self.assertFalse(hasattr(accounts, "DataAuthority"))  # nothing to read
        accounts.DataAuthority = 105

    def test_indexed_assignment_reaches_the_let_with_its_index(self):
        self.account.SetProps["FMessage"] = "memo"
        self.assertEqual(self.account.Message, "memo")
        self.assertTrue(self.account.Modified)
        with self.assertRaises(qxcgl.AutomationError) as caught:
            self.account.SetProps["FMessage"]
        self.assertEqual(caught.exception.number, 438)


class EnumerationTest(unittest.TestCase):
    def test_for_each_walks_the_enumerator(self):
        account = qxcgl.CreateObject("QXCGL.Account")
        account.Construct(qxcgl.Dictionary({"FNumber": "1001", "FName": "Cash"}))
        self.assertEqual([(p.Name, p.Value) for p in account.Properties], [("FNumber", "1001"), ("FName", "Cash")])

    def test_object_without_enumerator(self):
        with self.assertRaises(qxcgl.AutomationError) as caught:
            iter(qxcgl.Dictionary())
        self.assertEqual(caught.exception.number, 438)


class CreateObjectTest(unittest.TestCase):
    def test_unknown_prog_id(self):
        with self.assertRaises(qxcgl.AutomationError) as caught:
            qxcgl.CreateObject("No.Such")
        self.assertEqual(caught.exception.number, 429)

    def test_prog_id_without_regard_to_case(self):
        self.assertEqual(repr(qxcgl.CreateObject("qxcgl.accountset")), "<qxcgl.Object AccountSet>")


if __name__ == "__main__":
    unittest.main()
