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
  ReadSignature reads;
  reads.get_list = {OptRef("ListOptions"), OptRef("Filter"), OptRef("Sort")};
  reads.get_detail = {Ref("ID"), OptRef("ShowDeleted")};
  reads.get_detail_by_number = {Ref("nYear"), Ref("Period"), Ref("Group"), Ref("Number"), OptRef("ShowDeleted")};
  RegisterClass("QXSGLVoucher.VoucherInfo",
                data::InfoFactory({"VoucherInfo", &VoucherKind(), reads, CashFlowQueries()}));

  UpdateSignature writes;
  writes.remove = {Ref("ID"), OptRef("Flag"), OptRef("MachineName"), OptRef("IPAddress")};
  RegisterClass("QXSGLVoucher.VoucherUpdate",
                data::UpdateFactory({"VoucherUpdate", &VoucherKind(), writes, WorkflowMembers()}));

  ReadSignature template_reads;
  template_reads.get_list = {OptRef("Filter"), OptRef("Sort")};
  template_reads.get_detail_by_number = {Ref("Period"), Ref("Group"), Ref("Number")};
  RegisterClass("QXSGLVoucherTemp.VoucherTempInfo",
                data::InfoFactory({"VoucherTempInfo", &TemplateKind(), template_reads, {}}));
  UpdateSignature template_writes;
  template_writes.remove = {Ref("ID")};
  RegisterClass("QXSGLVoucherTemp.VoucherTempUpdate",
                data::UpdateFactory({"VoucherTempUpdate", &TemplateKind(), template_writes, {}}));
}

}  // namespace qxcgl::books
