/*
 * Implements the currency entity Currencyx on top of the generic Entity. Its kind binds it to the
 * currency info, update and local components and to offline table 120. Its field rows and
 * accessors are generated by expanding QXCGL_CURRENCY_MEMBERS twice with different callbacks.
 * ClassInfo builds the scripting TypeInfo once, routing protocol, field and own members through
 * the same list. Two members go beyond plain fields: a stored exchange rate of zero reads as 1,
 * and MulExchangeRate is derived from ExchangeRate and Operator.
 */
#include "qxcgl/currency.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/properties.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use. Reads follow the offline state
// of table 120, and the dictionary's modified mark decides whether
// SaveChanges sends anything.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FCurrencyID",
                               .info_prog_id = "QXSGLCurrency.CurrencyInfo",
                               .update_prog_id = "QXSGLCurrency.CurrencyUpdate",
                               .offline_table = 120,
                               .local_prog_id = "QXCGLLocal.QXCGLCurrency",
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true};
  return kind;
}

// This expansion yields only the field rows, in the anonymous namespace; the expansion with
// QXCGL_FIELD_ACCESSORS below generates the member accessors for the class named by QXCGL_CLASS.
QXCGL_CURRENCY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

Currencyx& Self(Object& o) { return static_cast<Currencyx&>(o); }

// A name that matches neither branch adds nothing to the builder.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "CurrencyID") {
    AddEntityId(b, "CurrencyID");
  } else if (name == "MulExchangeRate") {
    b.Get("MulExchangeRate", VT::Double, [](Object& o, Params&) { return Variant(Self(o).get_MulExchangeRate()); });
  }
}

}  // namespace

#define QXCGL_CLASS Currencyx
QXCGL_CURRENCY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Currencyx::Currencyx() : Entity(ClassKind()) {}

const TypeInfo* Currencyx::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("Currencyx", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    // Members enter the TypeInfo in the order the member list gives them. Own members are
    // dispatched by name through AddOwnMember.
    QXCGL_CURRENCY_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

Variant Currencyx::ReadExchangeRate(const BagObject& self, const FieldDesc& field) {
  // The rate is read as stored. Any value that converts to a nonzero double is returned unchanged,
  // in its stored type.
  const Variant rate = field.Stored(self);
  if (!Equals(ChangeType(rate, VT::Double), Variant(0))) return rate;
  // A rate that converts to 0, such as 0 or "0", is overwritten with 1.0 in the property bag, so
  // later reads return 1.0 directly.
  self.get_Properties()->SetValue(field.key, Variant(1.0));
  return Variant(1.0);
}

double Currencyx::get_MulExchangeRate() const {
  const double rate = get_ExchangeRate();
  // Only the operator "/" inverts the rate. For example, a rate of 8 with "/" gives 0.125, and
  // with any other operator it gives 8.
  return get_Operator() == "/" ? 1.0 / rate : rate;
}

}  // namespace qxcgl
