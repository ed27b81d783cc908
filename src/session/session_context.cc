/*
 * Reads the login session's shared properties from a PropHub.ShareProps store, keyed by this
 * process's id, and pulls single values out of a ';'-separated props string. CreateComponent
 * ignores its transaction context and simply creates the named component.
 */
#include "session/session_context.h"

#include "os/env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"

namespace qxcgl::session {

Variant GetSessionProperty(std::string_view key) {
  const Variant store = CreateObject("PropHub.ShareProps");
  // A new store object is created on each call, and the process id goes first in the arguments.
  return Call(store, "GetProperty", {os::Env::Current().ProcessId(), std::string(key)});
}

std::string GetPropsString() { return CStr(GetSessionProperty("PropsString")); }

std::string GetUserName() { return CStr(GetSessionProperty("UserName")); }

std::string ExtractPropsValue(std::string_view props, std::string_view key, std::string_view separator) {
  const size_t at = ToLower(props).find(ToLower(key));
  if (at == std::string::npos) return "";
  const std::string_view rest = props.substr(at);
  // A value with no ';' after it runs to the end of the text.
  const size_t semicolon = std::min(rest.find(';'), rest.size());
  // Example: rest "Initial catalog=db1;", key "Initial catalog", separator "=": semicolon is 19
  // and sep is 15, so the value is the 3 characters from 16, "db1".
  const size_t sep = rest.find(separator);
  // A separator that lies beyond the key's ';' belongs to a later entry, so the key counts as
  // having no value.
  if (sep == std::string_view::npos || sep + separator.size() > semicolon) return "";
  std::string value(rest.substr(sep + separator.size(), semicolon - sep - separator.size()));
  // Only one trailing '}' is dropped; a leading '{' stays.
  if (value.ends_with('}')) value.pop_back();
  return value;
}

ObjectPtr CreateComponent(const Variant& /*xa*/, std::string_view prog_id) { return CreateObject(prog_id); }

}  // namespace qxcgl::session
