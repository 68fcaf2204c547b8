/*
 * Builds and checks tokens of three base64url parts joined by dots: header, payload and signature.
 * Sign computes the HMAC over the encoded first two parts, and Verify repeats that over the text
 * it received. Verify stops at the first failed check, and the caller's claims are written only
 * after the last one.
 */
#include "devserver/Jwt.h"

#include "devserver/Crypto.h"

namespace devserver {

std::string Jwt::Sign(const nlohmann::ordered_json& claims, std::string_view key) {
    const std::string header = R"({"alg":"HS256","typ":"JWT"})";
    std::string input =
        Crypto::Base64UrlEncode(header) + "." + Crypto::Base64UrlEncode(claims.dump());
    return input + "." + Crypto::Base64UrlEncode(Crypto::HmacSha256(key, input));
}

JwtStatus Jwt::Verify(std::string_view token, std::string_view key,
                      nlohmann::ordered_json& claims) {
    size_t first = token.find('.');
    if (first == std::string_view::npos) return JwtStatus::Malformed;
    size_t second = token.find('.', first + 1);
    // Exactly two dots are required: both "a.b" and "a.b.c.d" are malformed.
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return JwtStatus::Malformed;
    std::string headerText, payloadText, signature;
    if (!Crypto::Base64UrlDecode(token.substr(0, first), headerText) ||
        !Crypto::Base64UrlDecode(token.substr(first + 1, second - first - 1), payloadText) ||
        !Crypto::Base64UrlDecode(token.substr(second + 1), signature))
        return JwtStatus::Malformed;
    // With exceptions turned off, bad JSON gives a discarded value, which the object test below
    // rejects.
    auto header = nlohmann::ordered_json::parse(headerText, nullptr, false);
    auto payload = nlohmann::ordered_json::parse(payloadText, nullptr, false);
    if (!header.is_object() || !payload.is_object()) return JwtStatus::Malformed;
    auto alg = header.find("alg");
    if (alg == header.end() || !alg->is_string() || *alg != "HS256")
        return JwtStatus::WrongAlgorithm;
    // Covers the received text up to the second dot, not JSON written anew, so another signer's
    // spacing or member order does no harm.
    std::string expected = Crypto::HmacSha256(key, token.substr(0, second));
    if (!Crypto::ConstantTimeEquals(expected, signature)) return JwtStatus::BadSignature;
    // Valid speaks for form, algorithm and signature; no claim, such as an expiry time, is
    // interpreted here.
    claims = std::move(payload);
    return JwtStatus::Valid;
}

const char* Jwt::StatusText(JwtStatus status) {
    switch (status) {
    case JwtStatus::Valid:
        return "valid";
    case JwtStatus::Malformed:
        return "malformed token";
    case JwtStatus::WrongAlgorithm:
        return "unsupported algorithm (HS256 expected)";
    case JwtStatus::BadSignature:
        return "bad signature";
    }
    return "unknown";
}

} // namespace devserver
