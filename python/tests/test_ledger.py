"""A script working on a real ledger file end to end."""

import os
import tempfile
import unittest

import qxcgl


class SampleLedgerTest(unittest.TestCase):
    def test_walk_and_look_up_accounts(self):
        with tempfile.TemporaryDirectory() as folder:
            ledger = os.path.join(folder, "sample.db")
            qxcgl.create_ledger(ledger, sample=True)
            qxcgl.login(ledger)
            accounts = qxcgl.CreateObject("QXCGL.AccountSet")
            walked = [(a.Number, a.Name) for a in accounts]
            self.assertGreater(len(walked), 0)
            self.assertEqual(len(walked), accounts.Count)
            number, name = walked[0]
            self.assertEqual(accounts.Item(number).Name, name)


if __name__ == "__main__":
    unittest.main()
