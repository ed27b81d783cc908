#include "suite/settlement/coded_components.h"

#include <string>
#include <utility>

#include "qxcgl/create.h"
#include "suite/data/record_members.h"

namespace qxcgl::settlement {

void RegisterCodedComponents(CodedComponents c) {
  using namespace data;  // NOLINT: the argument builders
  const std::string info = c.info;
  const std::string update = c.update;
  RegisterClass(info, MemberComponentFactory(
                          {info.substr(info.find('.') + 1),
                           {
                               {"GetList", MemberOp::kList, c.kind, {OptionsArg(), FilterArg(), SortArg()}},
                               {"GetDetail", MemberOp::kDetail, c.kind, {IdArg(c.id)}},
                               {c.by_key, MemberOp::kFind, c.kind, {ColumnArg(c.key, c.key_column)}},
                               {"ExistenceCheck", MemberOp::kExists, c.kind,
                                {IdArg(c.id, true), ColumnArg(c.key, c.key_column, true)}},
                           }}));
  RegisterClass(update, MemberComponentFactory(
                            {update.substr(update.find('.') + 1),
                             {
                                 {"Create", MemberOp::kCreate, c.kind, {RecordArgument()}},
                                 {"Update", MemberOp::kUpdate, c.kind, {IdArg(c.id), RecordArgument()}},
                                 {"Delete", MemberOp::kDelete, c.kind, {IdArg(c.id), MachineArg(), IpArg()}},
                             },
                             std::move(c.update_extras)}));
}

}  // namespace qxcgl::settlement
