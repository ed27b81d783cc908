"""A script working on a real ledger file end to end."""

import datetime
import decimal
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

    def test_keep_a_voucher(self):
        with tempfile.TemporaryDirectory() as folder:
            ledger = os.path.join(folder, "books.db")
            qxcgl.create_ledger(ledger, sample=True, user="wang")
            qxcgl.login(ledger, user="wang")
            leaves = [a.Number for a in qxcgl.CreateObject("QXCGL.AccountSet") if a.Detail]
            voucher = qxcgl.CreateObject("QXCGL.VoucherSet").CreateNew()
            voucher.VoucherDate = datetime.date.today().replace(month=1, day=15)  # the first period is open
            entries = voucher.Entries
            for number, side in ((leaves[0], "Debit"), (leaves[1], "Credit")):
                entries.Add()
                line = entries.Item(entries.Count)
                line.AccountNumber = number
                setattr(line, side, decimal.Decimal("12.3456"))
            voucher.SaveChanges()
            self.assertEqual((voucher.Number, voucher.Preparer), (1, "wang"))
            self.assertEqual(voucher.DebitTotal2, decimal.Decimal("12.3456"))


if __name__ == "__main__":
    unittest.main()
