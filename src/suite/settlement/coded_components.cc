/*
 * Registers two component classes from one CodedComponents description: an info class with list,
 * detail, find-by-key and existence members, and an update class with create, update and delete
 * plus any extra members. Both factories share one const copy of the description. The kind is
 * fetched through coded.kind each time a factory builds its spec.
 */
#include "suite/settlement/coded_components.h"

#include <memory>
#include <string>
#include <utility>

#include "qxcgl/create.h"
#include "suite/data/record_members.h"

namespace qxcgl::settlement {

void RegisterCodedComponents(CodedComponents c) {
  using namespace data;  // NOLINT: the argument builders
  // The class names are copied out before c is moved into the shared object.
  const std::string info = c.info;
  const std::string update = c.update;
  auto shared = std::make_shared<const CodedComponents>(std::move(c));
  // The class's own name is the text after the first '.': "QXSCSGLAcnt.AcntInfo" gives "AcntInfo".
  // With no '.', find returns npos, npos + 1 wraps to 0, and the whole name is kept.
  RegisterClass(info, MemberComponentFactory([shared, name = info.substr(info.find('.') + 1)] {
                  const CodedComponents& coded = *shared;
                  const RecordKind* kind = &coded.kind();
                  // ExistenceCheck takes both the id and the key, passing true to each argument
                  // builder, unlike GetDetail and the find member.
                  return MemberComponentSpec{
                      name,
                      {
                          {"GetList", MemberOp::kList, kind, {OptionsArg(), FilterArg(), SortArg()}},
                          {"GetDetail", MemberOp::kDetail, kind, {IdArg(coded.id)}},
                          {coded.by_key, MemberOp::kFind, kind, {ColumnArg(coded.key, coded.key_column)}},
                          {"ExistenceCheck", MemberOp::kExists, kind,
                           {IdArg(coded.id, true), ColumnArg(coded.key, coded.key_column, true)}},
                      }};
                }));
  RegisterClass(update, MemberComponentFactory([shared, name = update.substr(update.find('.') + 1)] {
                  const CodedComponents& coded = *shared;
                  const RecordKind* kind = &coded.kind();
                  // Delete also takes machine and IP arguments, and update_extras are appended
                  // after the three standard members.
                  return MemberComponentSpec{
                      name,
                      {
                          {"Create", MemberOp::kCreate, kind, {RecordArgument()}},
                          {"Update", MemberOp::kUpdate, kind, {IdArg(coded.id), RecordArgument()}},
                          {"Delete", MemberOp::kDelete, kind, {IdArg(coded.id), MachineArg(), IpArg()}},
                      },
                      coded.update_extras};
                }));
}

}  // namespace qxcgl::settlement
