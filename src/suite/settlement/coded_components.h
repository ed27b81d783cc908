// The Info and Update components of a coded settlement-centre kind: a
// record found by its identifier or by one text key (its number, code or
// name), listed by filter and sort, created, updated and deleted.
//
//   Info:   GetList(ListOptions, Filter, Sort); GetDetail(<id>);
//           <by_key>(<key>); ExistenceCheck(<id>, <key>)
//   Update: Create(Record) -> identifier; Update(<id>, Record);
//           Delete(<id>[, MachineName, IPAddress]); the extras
#ifndef QXCGL_SUITE_SETTLEMENT_CODED_COMPONENTS_H_
#define QXCGL_SUITE_SETTLEMENT_CODED_COMPONENTS_H_

#include <vector>

#include "suite/data/record_components.h"
#include "suite/data/record_kind.h"

namespace qxcgl::settlement {

struct CodedComponents {
  const char* info;    // the ProgIDs
  const char* update;
  const data::RecordKind& (*kind)();  // made when a component is first created
  const char* id;      // the identifier's parameter: "OuterClientID"
  const char* key;     // the text key's parameter and column: "Number", "FNumber"
  const char* key_column;
  const char* by_key = "GetDetailByNumber";
  std::vector<data::ExtraMember> update_extras{};
};

void RegisterCodedComponents(CodedComponents components);

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_CODED_COMPONENTS_H_
