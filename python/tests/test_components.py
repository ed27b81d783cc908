"""Python objects as components: the library's late-bound calls arriving as
Python attribute reads, writes and calls.

qxcgl.dispatch(obj) gives the object as the library sees it, so each call
below travels Python -> automation layer -> component exactly as a call made
by the library does.
"""

import datetime
import unittest

import qxcgl


class Ledger:
    def __init__(self):
        self.Number = "1001"
        self.Lines = {}
        self.received = None

    def Post(self, amount, memo=None, Flag=False):
        self.received = (amount, memo, Flag)
        return amount * 2

    def Options(self, **options):
        return ",".join(sorted(options))

    def Next(self, element, more):
        element.value = "next"
        more.value = True

    def Keep(self, element):
        return element.value

    def Describe(self):
        return "ledger " + self.Number

    def Me(self):
        return self

    def Fail(self, error):
        raise error

    def ReadPast(self):
        return qxcgl.Vector().Item(5)


class CallsTest(unittest.TestCase):
    def setUp(self):
        self.ledger = Ledger()
        self.component = qxcgl.dispatch(self.ledger)

    def test_positional_arguments_in_order_and_result(self):
        self.assertEqual(self.component.Post(5, "memo", True), 10)
        self.assertEqual(self.ledger.received, (5, "memo", True))

    def test_named_arguments_match_parameters_without_regard_to_case(self):
        self.component.post(AMOUNT=2, flag=True)
        self.assertEqual(self.ledger.received, (2, None, True))

    def test_named_arguments_reach_a_keyword_catch_all_as_given(self):
        self.assertEqual(self.component.Options(Zeta=1, alpha=2), "Zeta,alpha")

    def test_unknown_named_argument(self):
        with self.assertRaises(qxcgl.AutomationError) as caught:
            self.component.Post(1, Nope=2)
        self.assertEqual(caught.exception.number, 448)

    def test_omitted_argument_arrives_as_missing(self):
        self.component.Post(1, qxcgl.Missing)
        self.assertIs(self.ledger.received[1], qxcgl.Missing)

    def test_by_reference_arguments_come_back(self):
        element, more = qxcgl.ByRef(), qxcgl.ByRef(False)
        self.component.Next(element, more)
        self.assertEqual((element.value, more.value), ("next", True))

    def test_by_reference_argument_left_alone_keeps_its_value(self):
        when = datetime.datetime(2005, 3, 1)  # would read back as a date if rewritten
        cell = qxcgl.ByRef(when)
        self.assertEqual(self.component.Keep(cell), datetime.date(2005, 3, 1))
        self.assertIs(cell.value, when)

    def test_property_get_and_let(self):
        self.assertEqual(self.component.number(), "1001")  # no arguments: a property read
        self.assertEqual(self.component.Describe(), "ledger 1001")  # a method read as a property
        self.component.NUMBER = "2002"
        self.assertEqual(self.ledger.Number, "2002")

    def test_property_with_index(self):
        self.component.Lines["a"] = 5
        self.component.Lines["b", 2] = 6
        self.assertEqual(self.ledger.Lines, {"a": 5, ("b", 2): 6})
        self.assertEqual(self.component.Lines["a"], 5)
        self.assertEqual(self.component.Lines("b", 2), 6)

    def test_unknown_member(self):
        for call in (lambda: self.component.Nope(), lambda: setattr(self.component, "Nope", 1)):
            with self.subTest(), self.assertRaises(qxcgl.AutomationError) as caught:
                call()
            self.assertEqual(caught.exception.number, 438)

    def test_object_returned_keeps_its_identity(self):
        self.assertIs(self.component.Me(), self.ledger)
        self.assertIs(qxcgl.Dictionary(x=self.ledger)["x"], self.ledger)

    def test_default_member(self):
        table = {"k": 1}
        component = qxcgl.dispatch(table)
        self.assertEqual(component["k"], 1)
        component["j"] = 2
        self.assertEqual(table["j"], 2)
        self.assertEqual(qxcgl.dispatch(lambda x, y=1: x + y)(41), 42)

    def test_library_reads_a_component_through_its_default_member(self):
        # Item's index is a Long: the library converts the object by calling it.
        self.assertEqual(qxcgl.Vector(["a", "b"]).Item(lambda: 2), "b")

    def test_enumeration(self):
        self.assertEqual(list(qxcgl.dispatch([1, "a", None])), [1, "a", None])
        self.assertEqual(list(qxcgl.dispatch((3, 4))._NewEnum()), [3, 4])  # the enumerator itself
        with self.assertRaises(qxcgl.AutomationError) as caught:
            list(self.component)  # a Ledger is not iterable
        self.assertEqual(caught.exception.number, 438)


class ErrorsTest(unittest.TestCase):
    def setUp(self):
        self.component = qxcgl.dispatch(Ledger())

    def test_automation_error_keeps_its_fields(self):
        with self.assertRaises(qxcgl.AutomationError) as caught:
            self.component.Fail(qxcgl.AutomationError(380, "bad amount", "Ledger.Post", "help.chm", 7))
        e = caught.exception
        self.assertEqual((e.number, e.description, e.source, e.help_file, e.help_context),
                         (380, "bad amount", "Ledger.Post", "help.chm", 7))
        self.assertEqual(str(e), "Ledger.Post: bad amount (error 380)")

    def test_standard_text_and_library_numbers(self):
        self.assertEqual(qxcgl.AutomationError(9).description, "Subscript out of range")
        self.assertEqual(qxcgl.AutomationError(0x80044001).number, -2147205119)

    def test_other_exceptions_become_error_440(self):
        with self.assertRaises(qxcgl.AutomationError) as caught:
            self.component.Fail(ValueError("no such period"))
        e = caught.exception
        self.assertEqual((e.number, e.description, e.source), (440, "ValueError: no such period", "Ledger"))

    def test_library_error_inside_a_component_keeps_its_number(self):
        with self.assertRaises(qxcgl.AutomationError) as caught:
            self.component.ReadPast()
        self.assertEqual(caught.exception.number, 9)

    def test_interrupt_is_not_an_automation_error(self):
        with self.assertRaises(KeyboardInterrupt):
            self.component.Fail(KeyboardInterrupt())


class LibraryCallsComponentTest(unittest.TestCase):
    """The library's own calls to a data component, answered by a Python fake."""

    PROPS = "Provider=SQLite;Data Source=/nowhere/fake.db;Initial catalog=F;User ID=u;Language=CHS"

    def setUp(self):
        qxcgl.publish_session(self.PROPS, "u")
        self.calls = []
        calls = self.calls

        class AccountInfo:
            def GetList(self, props, *rest):
                calls.append((props,) + rest)
                return qxcgl.Recordset(["FAccountID", "FNumber", "FName"], [(1, "1001", "Cash"), (2, "1002", "Bank")])

        qxcgl.register("QXSGLAccount.AccountInfo", AccountInfo)
        self.addCleanup(qxcgl.unregister, "QXSGLAccount.AccountInfo")

    def test_collection_lists_through_the_component(self):
        accounts = qxcgl.CreateObject("QXCGL.AccountSet")
        accounts.Filter = "FNumber = '1001'"
        self.assertEqual([(a.Number, a.Name) for a in accounts], [("1001", "Cash"), ("1002", "Bank")])
        (call,) = self.calls
        self.assertEqual(call[0], self.PROPS)
        self.assertIn(qxcgl.Missing, call)
        cells = [arg for arg in call if isinstance(arg, qxcgl.ByRef)]
        self.assertIn("FNumber = '1001'", [cell.value for cell in cells])


class RegistrationTest(unittest.TestCase):
    def tearDown(self):
        for prog_id in ("Test.Ledger", "Test.Broken", "PropHub.ShareProps"):
            qxcgl.unregister(prog_id)

    def test_create_object_calls_the_factory(self):
        qxcgl.register("Test.Ledger", Ledger)
        made = qxcgl.CreateObject("test.ledger")
        self.assertIsInstance(made, Ledger)
        qxcgl.unregister("TEST.LEDGER")
        with self.assertRaises(qxcgl.AutomationError) as caught:
            qxcgl.CreateObject("Test.Ledger")
        self.assertEqual(caught.exception.number, 429)

    def test_registering_again_replaces_and_unregistering_restores_the_library_class(self):
        qxcgl.register("PropHub.ShareProps", Ledger)
        qxcgl.register("PropHub.ShareProps", dict)
        self.assertIsInstance(qxcgl.CreateObject("PropHub.ShareProps"), dict)
        qxcgl.unregister("PropHub.ShareProps")
        self.assertEqual(repr(qxcgl.CreateObject("PropHub.ShareProps")), "<qxcgl.Object ShareProps>")

    def test_failing_factories(self):
        def broken():
            raise RuntimeError("no connection")

        for factory, number in ((broken, 440), (lambda: 5, 429), (lambda: None, 429)):
            qxcgl.register("Test.Broken", factory)
            with self.subTest(number=number), self.assertRaises(qxcgl.AutomationError) as caught:
                qxcgl.CreateObject("Test.Broken")
            self.assertEqual(caught.exception.number, number)

    def test_factory_must_be_callable(self):
        with self.assertRaises(TypeError):
            qxcgl.register("Test.Ledger", 5)


if __name__ == "__main__":
    unittest.main()
