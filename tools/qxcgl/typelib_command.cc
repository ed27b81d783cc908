// qxcgl typelib [--json]: the classes registered under QXCGL.*, with the
// members of their default interface in slot order.
#include <iostream>

#include "commands.h"
#include "json.h"
#include "qxcgl/create.h"
#include "qxcgl/qxcgl.h"

namespace qxcgl::cli {
namespace {

// Maps each VT to the type name a Basic declaration uses, with ByteArray written as "Byte()"; a
// value outside the listed cases falls back to "Variant".
std::string TypeName(VT type) {
  switch (type) {
    case VT::Empty: return "Empty";
    case VT::Null: return "Null";
    case VT::Integer: return "Integer";
    case VT::Long: return "Long";
    case VT::Single: return "Single";
    case VT::Double: return "Double";
    case VT::Currency: return "Currency";
    case VT::Date: return "Date";
    case VT::String: return "String";
    case VT::Object: return "Object";
    case VT::Error: return "Error";
    case VT::Boolean: return "Boolean";
    case VT::Variant: return "Variant";
    case VT::Decimal: return "Decimal";
    case VT::Byte: return "Byte";
    case VT::ByteArray: return "Byte()";
  }
  return "Variant";
}

// Gives the lowercase word printed as "kind" in the JSON output; a value outside the four cases
// falls back to "method".
std::string KindName(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return "get";
    case CallKind::Let: return "let";
    case CallKind::Set: return "set";
    case CallKind::Method: return "method";
  }
  return "method";
}

// The parameters as a caller passes them: for a let or a set, the assigned
// value comes last, as in a type library's property-put entry.
std::vector<ParamInfo> CallerParams(const MemberInfo& m) {
  std::vector<ParamInfo> params = m.params;
  // For example, a Let with one Long index and a String result lists (Index As Long, value As
  // String). Get and Method members keep their own parameters unchanged.
  if (m.kind == CallKind::Let || m.kind == CallKind::Set) params.push_back({"value", m.result, false, false});
  return params;
}

// The result of a get or a method; Empty when it returns nothing.
VT ResultType(const MemberInfo& m) {
  // For a let or a set, m.result holds the type of the assigned value, not a return value, so
  // Empty is reported instead.
  return m.kind == CallKind::Get || m.kind == CallKind::Method ? m.result : VT::Empty;
}

// A member with an empty interface_name belongs to the default interface. The order of
// type.members is kept, and the pointers stay valid only while the TypeInfo lives.
std::vector<const MemberInfo*> DefaultMembers(const TypeInfo& type) {
  std::vector<const MemberInfo*> members;
  for (const MemberInfo& m : type.members) {
    if (m.interface_name.empty()) members.push_back(&m);
  }
  return members;
}

std::vector<const TypeInfo*> Types() {
  // Initialize runs before RegisteredTypes is read. Null entries are dropped so both writers can
  // dereference every element without checking.
  Initialize();
  std::vector<const TypeInfo*> types;
  for (const TypeInfo* type : RegisteredTypes("QXCGL.")) {
    if (type != nullptr) types.push_back(type);
  }
  return types;
}

// Prints one array holding an object per class. Each member lists its caller parameters and its
// result.
void WriteJson(const std::vector<const TypeInfo*>& types) {
  JsonWriter json(std::cout);
  json.BeginArray();
  for (const TypeInfo* type : types) {
    json.BeginObject();
    json.Key("class"); json.String(type->class_name);
    json.Key("progid"); json.String(type->prog_id);
    json.Key("interface"); json.String(type->interface_name);
    json.Key("creatable"); json.Bool(type->creatable);
    json.Key("members");
    json.BeginArray();
    for (const MemberInfo* m : DefaultMembers(*type)) {
      json.BeginObject();
      json.Key("name"); json.String(m->name);
      json.Key("kind"); json.String(KindName(m->kind));
      json.Key("dispid"); json.Number(m->dispid);
      json.Key("params");
      json.BeginArray();
      for (const ParamInfo& p : CallerParams(*m)) {
        json.BeginObject();
        json.Key("name"); json.String(p.name);
        json.Key("type"); json.String(TypeName(p.type));
        json.Key("optional"); json.Bool(p.optional);
        json.Key("byref"); json.Bool(p.by_ref);
        json.EndObject();
      }
      json.EndArray();
      json.Key("result");
      // Subs, lets and sets have an Empty result here, so JSON shows null rather than a type name.
      if (ResultType(*m) == VT::Empty) {
        json.Null();
      } else {
        json.String(TypeName(ResultType(*m)));
      }
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

// "Property Get Name(...) As T", "Sub Name(...)", ... as a Basic declaration.
std::string Declaration(const MemberInfo& m) {
  const VT result = ResultType(m);
  std::string text;
  switch (m.kind) {
    case CallKind::Get: text = "Property Get "; break;
    case CallKind::Let: text = "Property Let "; break;
    case CallKind::Set: text = "Property Set "; break;
    // A method counts as a Function only when it returns something. For example, Post with an
    // optional ByRef Long Count returning Boolean reads "Function Post([ByRef Count As Long]) As
    // Boolean".
    case CallKind::Method: text = result == VT::Empty ? "Sub " : "Function "; break;
  }
  text += m.name + "(";
  const std::vector<ParamInfo> params = CallerParams(m);
  for (size_t i = 0; i < params.size(); ++i) {
    const ParamInfo& p = params[i];
    if (i > 0) text += ", ";
    const std::string param = (p.by_ref ? "ByRef " : "") + p.name + " As " + TypeName(p.type);
    text += p.optional ? "[" + param + "]" : param;
  }
  text += ")";
  if (result != VT::Empty) text += " As " + TypeName(result);
  return text;
}

void WriteText(const std::vector<const TypeInfo*>& types) {
  for (size_t t = 0; t < types.size(); ++t) {
    const TypeInfo& type = *types[t];
    // The blank line goes between classes, never before the first one.
    if (t > 0) std::cout << "\n";
    std::cout << type.class_name << "  (" << type.prog_id << ", interface " << type.interface_name << ", "
              << (type.creatable ? "creatable" : "not creatable") << ")\n";
    for (const MemberInfo* m : DefaultMembers(type)) {
      const std::string id = std::to_string(m->dispid);
      // Right-aligns the dispid in five columns: 12 becomes three spaces then "12", while an id of
      // five or more digits gets no padding.
      std::cout << std::string(id.size() < 5 ? 5 - id.size() : 0, ' ') << id << "  " << Declaration(*m) << "\n";
    }
  }
}

// The global options are not used: the listing depends only on the registered types.
void Typelib(const GlobalOptions&, const Args& args) {
  const std::vector<const TypeInfo*> types = Types();
  if (args.Has("--json")) {
    WriteJson(types);
  } else {
    WriteText(types);
  }
}

}  // namespace

Verb TypelibCommand() {
  return {
      .name = "typelib",
      .summary = "describe every class registered under QXCGL.* and its members in slot order",
      .options = {{"--json", "", "print JSON"}},
      .run = Typelib,
  };
}

}  // namespace qxcgl::cli
