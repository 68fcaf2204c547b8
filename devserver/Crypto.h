#pragma once
// OpenSSL-backed helpers the server needs: random identifiers, digests, HMAC, base64url and
// password hashing.

#include <cstdint>
#include <string>
#include <string_view>

namespace devserver {

class Crypto {
public:
    // `bytes` random bytes from the system generator, as lower-case hex.
    static std::string RandomHex(size_t bytes);
    // A 24-hex-digit record identifier: 4 bytes of seconds since 1970, then 8 random bytes.
    static std::string NewObjectId();
    static std::string Sha256Hex(std::string_view data);
    static std::string HmacSha256(std::string_view key, std::string_view data);
    static std::string Base64UrlEncode(std::string_view data);
    // False when `text` holds a character outside the base64url alphabet.
    static bool Base64UrlDecode(std::string_view text, std::string& out);
    static bool ConstantTimeEquals(std::string_view a, std::string_view b);

    // "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; the password itself is never kept.
    static std::string HashPassword(std::string_view password, int iterations);
    static bool VerifyPassword(std::string_view password, std::string_view stored);
};

} // namespace devserver
