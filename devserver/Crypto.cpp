/*
 * Wraps OpenSSL's digests, HMAC, key derivation and random generator, and converts raw bytes to
 * hex or base64url text and back. No call leaves state behind for the next. A hashed password
 * becomes one text that carries its iteration count, salt and hash, which is all that verification
 * needs to repeat the derivation. Malformed text makes the decoders and the password check return
 * false, while a failing generator, key derivation or HMAC throws.
 */
#include "devserver/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace devserver {
namespace {

std::string ToHex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// Takes both letter cases; empty input succeeds with empty output. After a bad digit `out` holds
// the bytes decoded so far, so it is usable only when the result is true. "7f" gives 7 * 16 + 15 =
// 127.
bool FromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// Returns 32 raw bytes, not text. The same password, salt and iteration count give the same bytes,
// which is what verification relies on.
std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out,
                          out) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return std::string(reinterpret_cast<char*>(out), sizeof out);
}

} // namespace

std::string Crypto::RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    // A failed call must not go unnoticed: the buffer starts as zeros and could otherwise be
    // handed out as a random identifier.
    if (bytes > 0 && RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("random generator failed");
    return ToHex(buffer.data(), buffer.size());
}

std::string Crypto::NewObjectId() {
    auto seconds = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    // The most significant byte comes first, so identifiers from different seconds sort by time as
    // plain text until the 32-bit count wraps.
    unsigned char head[4] = {
        static_cast<unsigned char>(seconds >> 24), static_cast<unsigned char>(seconds >> 16),
        static_cast<unsigned char>(seconds >> 8), static_cast<unsigned char>(seconds)};
    return ToHex(head, 4) + RandomHex(8);
}

std::string Crypto::Sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return ToHex(digest, sizeof digest);
}

std::string Crypto::HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty key is legal for HMAC; OpenSSL only needs a non-null pointer.
    static const unsigned char empty = 0;
    const void* keyData = key.empty() ? &empty : static_cast<const void*>(key.data());
    if (!HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length))
        throw std::runtime_error("HMAC failed");
    return std::string(reinterpret_cast<char*>(digest), length);
}

std::string Crypto::Base64UrlEncode(std::string_view data) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Three bytes make 24 bits, cut from the top into four 6-bit indexes: "Man" is 0x4D616E, which
    // gives 19, 22, 5, 46 and so "TWFu".
    while (i + 2 < data.size()) {
        uint32_t n = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
        i += 3;
    }
    // One leftover byte becomes two characters and two become three, without "=" padding: "M"
    // gives "TQ".
    if (i + 1 == data.size()) {
        uint32_t n = uint8_t(data[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
    } else if (i + 2 == data.size()) {
        uint32_t n = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
    }
    return out;
}

bool Crypto::Base64UrlDecode(std::string_view text, std::string& out) {
    out.clear();
    // Padding is optional in JSON Web Tokens; accept it when present.
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A single leftover character holds 6 bits, too few for a byte, so no encoded text has such a
    // length.
    if (text.size() % 4 == 1) return false;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '-')
            v = 62;
        else if (c == '_')
            v = 63;
        else
            return false;
        buffer = (buffer << 6) | uint32_t(v);
        bits += 6;
        // Only the low `bits` bits are still pending; older ones are masked away. "TQ" brings 12
        // bits: the upper 8 give "M" and the last 4 are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same count from both sides, so lengths must match first. The time
    // taken hides where the contents differ, not that the lengths do.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Crypto::HashPassword(std::string_view password, int iterations) {
    std::string salt;
    // The derivation uses the 16 raw salt bytes, not their 32 hex digits; VerifyPassword decodes
    // the stored hex to get the same input.
    FromHex(RandomHex(16), salt);
    std::string hash = Pbkdf2(password, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" +
           ToHex(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "$" +
           ToHex(reinterpret_cast<const unsigned char*>(hash.data()), hash.size());
}

bool Crypto::VerifyPassword(std::string_view password, std::string_view stored) {
    const std::string_view prefix = "pbkdf2-sha256$";
    if (stored.substr(0, prefix.size()) != prefix) return false;
    stored.remove_prefix(prefix.size());
    size_t a = stored.find('$');
    if (a == std::string_view::npos) return false;
    size_t b = stored.find('$', a + 1);
    if (b == std::string_view::npos) return false;
    int iterations = 0;
    try {
        iterations = std::stoi(std::string(stored.substr(0, a)));
    } catch (...) {
        return false;
    }
    // The count is read from the stored text and sets the cost of the derivation, so the upper
    // bound keeps a damaged record from occupying the caller for very long.
    if (iterations < 1 || iterations > 10'000'000) return false;
    std::string salt, expected;
    if (!FromHex(stored.substr(a + 1, b - a - 1), salt) || !FromHex(stored.substr(b + 1), expected))
        return false;
    return ConstantTimeEquals(Pbkdf2(password, salt, iterations), expected);
}

} // namespace devserver
