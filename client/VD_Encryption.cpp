/*
 * Encrypts text to raw bytes and decrypts it again through OpenSSL's EVP cipher calls. Both public
 * directions check their arguments first and then share one routine, which picks the AES variant
 * from the key length and differs only by a flag. Decrypted bytes also pass through a UTF-8 repair
 * step, so the returned string is well formed whatever the bytes were. No state is kept between
 * calls, and failures leave as exceptions.
 */
#include "client/VD_Encryption.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

using Bytes = VD_Encryption::Bytes;
using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* cipherFor(const Bytes& key) {
    switch (key.size()) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        throw std::invalid_argument("Key must be 16, 24 or 32 bytes");
    }
}

void checkKeyAndVector(const Bytes& key, const Bytes& iv) {
    // Only emptiness is checked for the key here; a wrong length is rejected later by cipherFor.
    if (key.empty()) throw std::invalid_argument("Key must not be empty");
    if (iv.empty()) throw std::invalid_argument("IV must not be empty");
    // CBC takes one AES block as its vector, 16 bytes for every key size. OpenSSL gets a bare
    // pointer and cannot check the length itself.
    if (iv.size() != 16) throw std::invalid_argument("IV must be 16 bytes");
}

// Runs the cipher over `input` in one pass; the context is freed on every path.
Bytes run(bool encrypt, const uint8_t* input, size_t size, const Bytes& key, const Bytes& iv) {
    const EVP_CIPHER* cipher = cipherFor(key);
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) throw std::bad_alloc();
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cipher set-up failed");
    // Padding adds 1 to 16 bytes, so one spare block is enough: 29 bytes become 32, and 16 also
    // become 32.
    Bytes out(size + 16);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input, static_cast<int>(size)) != 1)
        throw std::runtime_error("cipher failed");
    // Encrypting, this writes the last padded block; decrypting, it checks and strips the padding,
    // so a failure there is reported as DecryptError.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        if (!encrypt) throw VD_Encryption::DecryptError("Padding is invalid and cannot be removed");
        throw std::runtime_error("cipher failed");
    }
    // Cuts the spare room down to the bytes really produced.
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

// Decodes UTF-8, replacing each ill-formed sequence with U+FFFD.
std::string sanitiseUtf8(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t b = bytes[i];
        size_t need = 0;
        uint32_t min = 0;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            need = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            need = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            need = 3;
            min = 0x10000;
        }
        // A stray continuation byte, or a lead of 0xF8 and above, leaves need at 0 and counts as
        // ill-formed.
        bool ok = need > 0;
        // Keeps the lead byte's payload bits; each continuation byte then adds six. E2 82 AC goes
        // 0x2, 0x82, 0x20AC.
        uint32_t code = need ? (b & (0x3F >> need)) : 0;
        for (size_t k = 1; ok && k <= need; ++k) {
            if (i + k >= bytes.size() || (bytes[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Refuses overlong forms (C0 80 gives 0, below the minimum 0x80), values past the Unicode
        // range, and surrogates.
        if (ok && (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(reinterpret_cast<const char*>(&bytes[i]), need + 1);
            i += need + 1;
        } else {
            out += "\xEF\xBF\xBD";
            // Steps over the lead byte only, so valid text right behind it survives: E2 41 gives
            // U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

} // namespace

Bytes VD_Encryption::EncryptStringToBytes(std::string_view plainText, const Bytes& Key,
                                          const Bytes& IV) {
    if (plainText.empty()) throw std::invalid_argument("plainText must not be empty");
    checkKeyAndVector(Key, IV);
    return run(true, reinterpret_cast<const uint8_t*>(plainText.data()), plainText.size(), Key, IV);
}

std::string VD_Encryption::DecryptStringFromBytes(const Bytes& cipherText, const Bytes& Key,
                                                  const Bytes& IV) {
    if (cipherText.empty()) throw std::invalid_argument("cipherText must not be empty");
    checkKeyAndVector(Key, IV);
    return sanitiseUtf8(run(false, cipherText.data(), cipherText.size(), Key, IV));
}

void VD_Encryption::TestEncryption() {
    const std::string original = "Here is some data to encrypt!";
    Bytes key(32), iv(16);
    // Anything but 1 means the buffers were not filled, and the round trip must not run on their
    // initial zeros.
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1 ||
        RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
        throw std::runtime_error("no random bytes for the key");
    Bytes encrypted = EncryptStringToBytes(original, key, iv);
    std::string decrypted = DecryptStringFromBytes(encrypted, key, iv);
    engine::Log::Info("Original: " + original);
    engine::Log::Info("Encrpted: " + hex(encrypted));
    engine::Log::Info("Decrypted: " + decrypted);
}
