#pragma once
// Percent-encoding of texts put in addresses and form bodies (RFC 3986, and the HTML form form).

#include <string>
#include <string_view>

namespace engine {

// Every byte as %XX (upper-case hex) but the unreserved ones (letters, digits, "-", "_", ".",
// "~") and those listed in `keep`.
std::string PercentEncode(std::string_view text, std::string_view keep = {});
// A form field (application/x-www-form-urlencoded): as PercentEncode, with a space as "+".
std::string FormEncode(std::string_view text);

} // namespace engine
