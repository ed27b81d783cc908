/*
 * Registers the books' components by class name, each with a factory. The group and ledger-layout
 * components register through their own functions; the voucher and voucher-template info and
 * update classes are registered here. Each ReadSignature or UpdateSignature lists a method's
 * arguments, required through Ref and optional through OptRef, and each spec ties the class to its
 * record kind.
 */
#include "suite/books/register_books.h"

#include "qxcgl/create.h"
#include "suite/books/group_components.h"
#include "suite/books/ledger_layouts.h"
#include "suite/books/voucher_kinds.h"
#include "suite/books/voucher_workflow.h"
#include "suite/data/record_components.h"

namespace qxcgl::books {

void RegisterBookComponents() {
  RegisterGroupComponents();
  RegisterLedgerLayoutComponents();
  RegisterClass("QXSGLVoucher.VoucherInfo", data::InfoFactory([] {
                  ReadSignature reads;
                  reads.get_list = {OptRef("ListOptions"), OptRef("Filter"), OptRef("Sort")};
                  reads.get_detail = {Ref("ID"), OptRef("ShowDeleted")};
                  // These argument names match VoucherKind's search keys nYear, Period, Group and
                  // Number.
                  reads.get_detail_by_number = {Ref("nYear"), Ref("Period"), Ref("Group"), Ref("Number"),
                                                OptRef("ShowDeleted")};
                  return data::InfoSpec{"VoucherInfo", &VoucherKind(), reads, CashFlowQueries()};
                }));
  RegisterClass("QXSGLVoucher.VoucherUpdate", data::UpdateFactory([] {
                  UpdateSignature writes;
                  writes.remove = {Ref("ID"), OptRef("Flag"), OptRef("MachineName"), OptRef("IPAddress")};
                  // Voucher updates add the workflow members; template updates pass none.
                  return data::UpdateSpec{"VoucherUpdate", &VoucherKind(), writes, WorkflowMembers()};
                }));
  RegisterClass("QXSGLVoucherTemp.VoucherTempInfo", data::InfoFactory([] {
                  ReadSignature reads;
                  reads.get_list = {OptRef("Filter"), OptRef("Sort")};
                  // Templates have no year; their lookup by number uses the Period, Group and
                  // Number search keys that TemplateKind declares.
                  reads.get_detail_by_number = {Ref("Period"), Ref("Group"), Ref("Number")};
                  return data::InfoSpec{"VoucherTempInfo", &TemplateKind(), reads, {}};
                }));
  RegisterClass("QXSGLVoucherTemp.VoucherTempUpdate", data::UpdateFactory([] {
                  UpdateSignature writes;
                  writes.remove = {Ref("ID")};
                  return data::UpdateSpec{"VoucherTempUpdate", &TemplateKind(), writes, {}};
                }));
}

}  // namespace qxcgl::books
