#include "core/properties_registration.h"

#include "qxcgl/create.h"
#include "qxcgl/properties.h"

namespace qxcgl {

void RegisterPropertyClasses() {
  // A factory that yields no object makes CreateObject raise 429.
  for (const TypeInfo* info : {Properties::ClassInfo(), Property::ClassInfo()})
    RegisterClass(info->prog_id, [] { return ObjectPtr(); }, info);
}

}  // namespace qxcgl
