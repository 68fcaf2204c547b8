#pragma once
// JSON Web Tokens signed with HMAC-SHA-256 (HS256): the form of the signed request headers.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace devserver {

enum class JwtStatus { Valid, Malformed, WrongAlgorithm, BadSignature };

class Jwt {
public:
    static std::string Sign(const nlohmann::ordered_json& claims, std::string_view key);
    // Checks the form, the algorithm (only HS256; "none" is refused) and the signature; on
    // success `claims` holds the payload object.
    static JwtStatus Verify(std::string_view token, std::string_view key,
                            nlohmann::ordered_json& claims);
    static const char* StatusText(JwtStatus status);
};

} // namespace devserver
