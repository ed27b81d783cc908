// Start-up runs when the first library object of a process is created,
// whatever its class.
#include <functional>

#include "account_fixture.h"
#include "qxcgl/currency_set.h"
#include "qxcgl/custom_property.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

TEST_F(AccountTest, CreatingAnyLibraryObjectFirstRunsStartUpOnce) {
  // IsNeedOffline answers true, so a run of start-up leaves the process offline, which
  // GlobalOffline then shows.
  base_info_->On("IsNeedOffline", Variant(true));
  const struct {
    const char* name;
    std::function<ObjectPtr()> make;
  } classes[] = {
      {"Account", [] { return ObjectPtr(Account::New()); }},
      {"AccountSet", [] { return ObjectPtr(AccountSet::New()); }},
      {"Currencyx", [] { return ObjectPtr(Currencyx::New()); }},
      {"CurrencySet", [] { return ObjectPtr(CurrencySet::New()); }},
      {"CustomProperty", [] { return ObjectPtr(CustomProperty::New()); }},
      {"CustomPropertySet", [] { return ObjectPtr(CustomPropertySet::New()); }},
      {"WalkCustomPropertySet", [] { return ObjectPtr(WalkCustomPropertySet::New()); }},
      {"Properties", [] { return ObjectPtr(Properties::New()); }},
      {"Property", [] { return ObjectPtr(std::make_shared<Property>(nullptr, "FName")); }},
  };
  for (const auto& c : classes) {
    // Resetting the process state makes each class in turn the first library object.
    session::ResetProcessStateForTesting();
    base_info_->ClearRecord();
    // Two objects are made, but the base info component must be created once: start-up runs only
    // for the first object of a process.
    c.make();
    c.make();
    EXPECT_EQ(base_info_->creations(), 1) << c.name;
    EXPECT_TRUE(session::GlobalOffline()) << c.name;
  }
}

}  // namespace
}  // namespace qxcgl
