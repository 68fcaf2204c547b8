#include "client/VD_Json.h"

#include "client/VD_Extensions.h"

namespace VD_Json {

namespace {

template <class J>
std::optional<J> parse(std::string_view text) {
    if (!VD_Extensions::JsonDepthWithin(text, MaxDepth)) return std::nullopt;
    // The last argument turns exceptions off, so bad text comes back as a discarded value. The
    // text "null" is valid and gives a null value, not none.
    J value = J::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

} // namespace

std::optional<VD_JObject> ParseObjectModel(std::string_view text) {
    return parse<VD_JObject>(text);
}

std::optional<VD_Table> ParseTable(std::string_view text) {
    return parse<VD_Table>(text);
}

std::string Dump(const VD_JObject& value) {
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::string Dump(const VD_Table& value) {
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

} // namespace VD_Json
