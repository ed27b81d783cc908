/*
 * Converts the command's own parsed JSON tree into the tests' Json, member by member and item by
 * item, and turns its parse errors into std::runtime_error so a test meets a single kind of
 * failure.
 */
#include "cli/json_reader.h"

#include <cstdlib>
#include <stdexcept>

#include "json_input.h"

namespace qxcgl::testing {
namespace {

Json FromInput(const cli::JsonValue& value) {
  Json json;
  // The cast requires cli::JsonValue::Type to list its kinds in the same order as Json::Type.
  json.type = static_cast<Json::Type>(value.type);
  json.boolean = value.boolean;
  json.text = value.text;
  if (value.type == cli::JsonValue::Type::Number) json.number = std::strtod(value.text.c_str(), nullptr);
  for (const cli::JsonValue& item : value.items) json.items.push_back(FromInput(item));
  for (const auto& [key, member] : value.members) json.members.push_back({key, FromInput(member)});
  return json;
}

}  // namespace

bool Json::Has(std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return true;
  }
  return false;
}

// Members are searched in document order, so with a duplicate key the first one wins.
const Json& Json::operator[](std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return v;
  }
  throw std::out_of_range("no member " + std::string(key));
}

Json ParseJson(std::string_view text) {
  try {
    return FromInput(cli::ParseJsonInput(text));
  } catch (const cli::JsonInputError& e) {
    throw std::runtime_error(std::string("bad JSON: ") + e.what());
  }
}

}  // namespace qxcgl::testing
