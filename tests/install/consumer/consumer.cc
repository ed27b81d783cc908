// A program built against the installed library: it creates a sample ledger,
// logs in to it in English and reads its chart through an object created by
// ProgID, printing the first account and the set's status word.
#include <iostream>

#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: consumer LEDGER\n";
    return 2;
  }
  try {
    qxcgl::Initialize();
    qxcgl::CreateLedger(argv[1], "", true, 2026, "", "ann");
    qxcgl::LoginToLedger(argv[1], "ann", "ENG");
    const qxcgl::Variant accounts = qxcgl::CreateObject("QXCGL.AccountSet");
    for (const qxcgl::Variant& account : qxcgl::Each(accounts)) {
      std::cout << qxcgl::CStr(qxcgl::GetProp(account, "Number")) << " "
                << qxcgl::CStr(qxcgl::Call(account, "GetFullName")) << "; ";
      break;
    }
    std::cout << qxcgl::CStr(qxcgl::GetProp(accounts, "QueryStatus")) << "\n";
  } catch (const qxcgl::AutomationError& e) {
    std::cerr << "error " << e.number() << ": " << e.description() << "\n";
    return 1;
  }
  return 0;
}
