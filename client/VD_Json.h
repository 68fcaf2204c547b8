#pragma once
// The two JSON shapes the records read. Both are nlohmann's basic_json, so one parser (with one
// depth limit) and one set of value kinds serve both; they are two instantiations so that the
// field readers, which behave differently per shape, can be overloaded on them:
//   VD_JObject - the object model: members keep the order the server sent them in.
//   VD_Table   - the reader's plain tables: an object is a name-to-value table (sorted by name),
//                an array a list, numbers 64-bit integers or floats, texts, booleans and null.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

using VD_JObject = nlohmann::ordered_json;
using VD_Table = nlohmann::json;

namespace VD_Json {

// Nesting deeper than this is refused before the parser walks it.
inline constexpr int MaxDepth = 256;

// The parsed text, or none when it is not JSON, nests deeper than MaxDepth or is truncated.
std::optional<VD_JObject> ParseObjectModel(std::string_view text);
std::optional<VD_Table> ParseTable(std::string_view text);

// Compact JSON text; a text holding broken UTF-8 is written with U+FFFD in its place rather
// than throwing.
std::string Dump(const VD_JObject& value);
std::string Dump(const VD_Table& value);

} // namespace VD_Json
