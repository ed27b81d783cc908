"""The ledger and the session this process works in."""

import getpass
import os
import tempfile
import unittest

import qxcgl


def published(key):
    return qxcgl.CreateObject("PropHub.ShareProps").GetProperty(os.getpid(), key)


class SessionTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.ledger = os.path.join(self.folder.name, "books.db")

    def test_publish_session(self):
        props = "Provider=SQLite;Data Source=/srv/a.db;Initial catalog=A;User ID=alice;Language=CHS"
        qxcgl.publish_session(props, "alice")
        self.assertEqual((published("PropsString"), published("UserName")), (props, "alice"))

    def test_login_names_the_ledger_by_its_absolute_path(self):
        qxcgl.create_ledger(self.ledger, catalog="Books")
        cwd = os.getcwd()
        os.chdir(self.folder.name)
        try:
            qxcgl.login("books.db", user="bob", language="ENG")
        finally:
            os.chdir(cwd)
        expected = f"Provider=SQLite;Data Source={os.path.realpath(self.ledger)};Initial catalog=Books;User ID=bob"
        # The language is published as the word the records' language columns use.
        self.assertEqual(published("PropsString"), expected + ";Language=en")
        self.assertEqual(published("UserName"), "bob")

    def test_login_defaults(self):
        qxcgl.create_ledger(self.ledger)
        qxcgl.login(self.ledger)
        self.assertEqual(published("UserName"), getpass.getuser())
        self.assertIn("Language=chs", published("PropsString").split(";"))

    def test_login_refuses_a_file_that_is_not_a_ledger(self):
        with self.assertRaises(qxcgl.AutomationError):
            qxcgl.login(self.ledger)
        with open(self.ledger, "w") as f:
            f.write("not a ledger")
        with self.assertRaises(qxcgl.AutomationError):
            qxcgl.login(self.ledger)

    def test_create_ledger_refuses_an_existing_file(self):
        qxcgl.create_ledger(self.ledger)
        with self.assertRaises(qxcgl.AutomationError) as caught:
            qxcgl.create_ledger(self.ledger)
        self.assertEqual(caught.exception.number, 5)


if __name__ == "__main__":
    unittest.main()
