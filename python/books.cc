// qxcgl.carry_profit_and_loss and qxcgl.carry_earnings: the vouchers that
// carry profit and loss forward in the session's ledger.
#include <pybind11/stl.h>

#include <string>

#include "bindings.h"
#include "qxcgl/books.h"
#include "values.h"

namespace qxcgl::python {
namespace {

// What a carry-forward did, as a dict.
py::dict CarryResult(const CarryForward& done) {
  // The keys match the CarryForward fields one for one; profit alone goes through Variant and
  // ToPython, which gives it the Python type ToPython makes of a Variant.
  py::dict result;
  result["made"] = done.made;
  result["year"] = done.year;
  result["period"] = done.period;
  result["voucher"] = done.voucher;
  result["lines"] = done.lines;
  result["posted"] = done.posted;
  result["profit"] = ToPython(Variant(done.profit));
  return result;
}

}  // namespace

// Both functions build their result with CarryResult, so the dicts they return always have the
// same keys.
void BindBooks(py::module_& m) {
  m.def(
      "carry_profit_and_loss",
      [](int32_t year, int32_t period, const std::string& group, bool post) {
        // The arguments, defaults included, reach CarryProfitAndLoss unchanged, so 0 for year or
        // period is interpreted by the library and not here; a qxcgl::AutomationError it throws
        // leaves this lambda untouched.
        return CarryResult(CarryProfitAndLoss(year, period, group, post));
      },
      py::arg("year") = 0, py::arg("period") = 0, py::arg("group") = "", py::arg("post") = false,
      "Carries the profit and loss of a period forward to the earnings account (结转本期损益): one voucher, "
      "dated the period's last day, that moves the balance of every detail account of class 6 to the account "
      "GL/EarnAccount names; posted too with post. year and period 0 are the current ones; group is the voucher "
      "group's word. Returns a dict: made (False when no balance was left, and nothing was stored), year, "
      "period, voucher (its key), lines, posted and profit (decimal.Decimal, a loss negative). Raises "
      "qxcgl.AutomationError while the period holds vouchers that are not posted, naming them.");
  // No period parameter: CarryEarnings gets only year, group and post, and the year's last period
  // is chosen on the library side.
  m.def(
      "carry_earnings",
      [](int32_t year, const std::string& group, bool post) { return CarryResult(CarryEarnings(year, group, post)); },
      py::arg("year") = 0, py::arg("group") = "", py::arg("post") = false,
      "At the end of a year (0: the current one), in its last period: moves the earnings account's balance to "
      "the account GL/UndistributedProfitAccount names (结转本年利润), as carry_profit_and_loss moves profit and "
      "loss, with the same result.");
}

}  // namespace qxcgl::python
