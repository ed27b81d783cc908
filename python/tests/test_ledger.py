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

    def test_carry_profit_and_loss_forward(self):
        with tempfile.TemporaryDirectory() as folder:
            ledger = os.path.join(folder, "books.db")
            qxcgl.create_ledger(ledger, sample=True, user="wang")
            qxcgl.login(ledger, user="wang")
            vouchers = qxcgl.CreateObject("QXCGL.VoucherSet")
            voucher = vouchers.CreateNew()
            voucher.VoucherDate = datetime.date.today().replace(month=1, day=15)
            entries = voucher.Entries
            for number, side in (("1001", "Debit"), ("6001", "Credit")):
                entries.Add()
                line = entries.Item(entries.Count)
                line.AccountNumber = number
                setattr(line, side, decimal.Decimal("100"))
            voucher.SaveChanges()
            vouchers.Post(voucher.VoucherID)

            carried = qxcgl.carry_profit_and_loss(period=1, post=True)
            self.assertTrue(carried["made"])
            self.assertTrue(carried["posted"])
            self.assertEqual((carried["period"], carried["lines"]), (1, 2))
            self.assertEqual(carried["profit"], decimal.Decimal("100"))
            self.assertFalse(qxcgl.carry_profit_and_loss(period=1)["made"])


if __name__ == "__main__":
    unittest.main()
