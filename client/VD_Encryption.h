#pragma once
// Symmetric encryption of a text: AES-CBC with PKCS#7 padding, UTF-8 plain text, raw cipher
// bytes. The caller owns the key (16, 24 or 32 bytes) and the 16-byte vector.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class VD_Encryption {
public:
    using Bytes = std::vector<uint8_t>;

    // A wrong key, vector or damaged cipher text (the padding does not check out).
    class DecryptError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // std::invalid_argument naming the argument for an empty text, key or vector, or a key or
    // vector of a length AES does not take.
    static Bytes EncryptStringToBytes(std::string_view plainText, const Bytes& Key,
                                      const Bytes& IV);
    // Bytes that are not UTF-8 come back as U+FFFD, one per bad sequence.
    static std::string DecryptStringFromBytes(const Bytes& cipherText, const Bytes& Key,
                                              const Bytes& IV);

    // One round trip with a fresh random key and vector, logged.
    static void TestEncryption();
};
