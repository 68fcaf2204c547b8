#pragma once
// The server's side of a signed header, for tests: checks an HS256 token with a key.

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <optional>
#include <string>
#include <string_view>

namespace client_test {

inline std::string fromBase64Url(std::string_view in) {
    std::string s(in);
    for (char& c : s) c = c == '-' ? '+' : c == '_' ? '/' : c;
    size_t pad = (4 - s.size() % 4) % 4;
    s.append(pad, '=');
    std::string out(s.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(s.data()),
                            static_cast<int>(s.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n) - pad);
    return out;
}

// The server's side of a signed header: checks the HS256 signature with `key` and gives the
// claims; none when the signature does not hold.
inline std::optional<nlohmann::ordered_json> Verify(const std::string& token,
                                                    const std::string& key) {
    size_t a = token.find('.'), b = token.rfind('.');
    if (a == std::string::npos || a == b) return std::nullopt;
    std::string input = token.substr(0, b);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &len);
    std::string expected = fromBase64Url(token.substr(b + 1));
    if (expected != std::string(reinterpret_cast<char*>(mac), len)) return std::nullopt;
    auto header = nlohmann::json::parse(fromBase64Url(token.substr(0, a)));
    if (header["alg"] != "HS256") return std::nullopt;
    return nlohmann::ordered_json::parse(fromBase64Url(token.substr(a + 1, b - a - 1)));
}

} // namespace client_test
