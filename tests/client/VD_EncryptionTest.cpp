/*
 * Checks the AES encryption in CBC mode that VD_Encryption offers, first against published
 * examples and then against its own decryption. Two helpers build keys, vectors and texts as
 * bytes: one from hex digits, one by counting. The known examples run once for each key length,
 * and the round trips decrypt what they have just encrypted. The other tests fix the edges: padded
 * lengths, a different vector, a wrong key, cut or non-UTF-8 text, and arguments refused by name.
 * The tests share only constants, so their order doesn't matter.
 */
#include "client/VD_Encryption.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using Bytes = VD_Encryption::Bytes;

// Reads two digits at a time, so "2b7e" gives 0x2b and 0x7e. A single digit left at the end is
// ignored, and stoi throws on a pair that doesn't start with a hex digit.
Bytes fromHex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Byte i is start + 7 * i, cut to eight bits: a start of 11 gives 11, 18, 25. Different starts
// therefore give keys that differ in every byte.
Bytes sequence(size_t n, uint8_t start) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(start + i * 7);
    return out;
}

// Key and cipher are hex text; the cipher covers the four blocks of plain text without the padding
// block.
struct Vector {
    const char* name;
    const char* key;
    const char* cipher;
};

// The CBC examples of NIST SP 800-38A (F.2.1, F.2.3, F.2.5): same vector and plain text.
const Vector kVectors[] = {
    {"Aes128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"Aes192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"Aes256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

void PrintTo(const Vector& v, std::ostream* os) {
    *os << v.name;
}

class KnownVectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(KnownVectorTest, MatchesTheStandardThenAddsOnePaddingBlock) {
    const Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    // The bytes are passed as text with their length. They are not valid UTF-8, so this also needs
    // the encryption to take them as they are.
    Bytes out = VD_Encryption::EncryptStringToBytes(
        std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()),
        fromHex(GetParam().key), iv);
    // The 64 bytes of plain text fill four blocks, and the padding adds a fifth, which makes 80.
    // The examples have no padding, so only the first 64 bytes are compared.
    ASSERT_EQ(out.size(), 80u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 64), fromHex(GetParam().cipher));
}

INSTANTIATE_TEST_SUITE_P(Nist, KnownVectorTest, ::testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncryptionTest, RoundTripsWithEveryKeyLength) {
    const std::string texts[] = {
        "a", "Here is some data to encrypt!",
        "\xe1\x80\x80\xe1\x80\xbb\xe1\x80\xac \xe1\x80\x99\xe1\x80\xbc\xe1\x80\x94\xe1\x80\xba",
        std::string(1000, 'x')};
    // The three key lengths of AES in bytes: 128, 192 and 256 bits.
    for (size_t keyLength : {16u, 24u, 32u})
        for (const auto& text : texts) {
            Bytes key = sequence(keyLength, 3), iv = sequence(16, 11);
            Bytes cipher = VD_Encryption::EncryptStringToBytes(text, key, iv);
            EXPECT_EQ(cipher.size() % 16, 0u);
            EXPECT_EQ(VD_Encryption::DecryptStringFromBytes(cipher, key, iv), text)
                << keyLength << " " << text.size();
        }
}

TEST(EncryptionTest, PaddingAlwaysAddsUpToOneBlock) {
    Bytes key = sequence(16, 1), iv = sequence(16, 2);
    EXPECT_EQ(VD_Encryption::EncryptStringToBytes("a", key, iv).size(), 16u);
    // Fifteen characters leave room for one padding byte, so one block is enough. The sixteenth
    // character below fills the block, and since padding is always added, a second block follows.
    EXPECT_EQ(VD_Encryption::EncryptStringToBytes("0123456789abcde", key, iv).size(), 16u);
    EXPECT_EQ(VD_Encryption::EncryptStringToBytes("0123456789abcdef", key, iv).size(), 32u);
}

TEST(EncryptionTest, AnotherVectorChangesOnlyTheFirstBlock) {
    Bytes key = sequence(32, 5), iv = sequence(16, 9), other = sequence(16, 10);
    const std::string text = "first block 16b.second block 16bthird block 16b..";
    Bytes cipher = VD_Encryption::EncryptStringToBytes(text, key, iv);
    // In CBC the vector is mixed only into the first block; each later block depends on the cipher
    // block before it.
    std::string garbled = VD_Encryption::DecryptStringFromBytes(cipher, key, other);
    ASSERT_GE(garbled.size(), text.size() - 16);
    // Counted from the end, because the damaged first block may hold invalid UTF-8, and each
    // replacement character takes three bytes, so its length can change.
    EXPECT_EQ(garbled.substr(garbled.size() - (text.size() - 16)), text.substr(16));
    EXPECT_NE(garbled.substr(0, 16), text.substr(0, 16));
}

TEST(EncryptionTest, AWrongKeyOrDamagedTextFailsThePaddingCheck) {
    Bytes key = sequence(16, 1), iv = sequence(16, 2);
    Bytes cipher = VD_Encryption::EncryptStringToBytes("some secret words", key, iv);
    EXPECT_THROW(VD_Encryption::DecryptStringFromBytes(cipher, sequence(16, 4), iv),
                 VD_Encryption::DecryptError);
    // The 17 characters encrypt to 32 bytes. With one cut off, 31 is no multiple of the block
    // size.
    Bytes cut(cipher.begin(), cipher.end() - 1);
    EXPECT_THROW(VD_Encryption::DecryptStringFromBytes(cut, key, iv), VD_Encryption::DecryptError);
}

TEST(EncryptionTest, BytesThatAreNotUtf8ComeBackAsReplacementCharacters) {
    Bytes key = sequence(16, 1), iv = sequence(16, 2);
    // The literal is split before the b because b is a hex digit and would be read as part of the
    // escape.
    Bytes cipher = VD_Encryption::EncryptStringToBytes("a\xff"
                                                       "b\xe1\x80",
                                                       key, iv);
    // One replacement character for each bad byte: one for 0xff and two for the unfinished
    // sequence at the end.
    EXPECT_EQ(VD_Encryption::DecryptStringFromBytes(cipher, key, iv), "a\xef\xbf\xbd"
                                                                      "b\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(EncryptionTest, BadArgumentsAreNamedBeforeAnyWork) {
    // The cipher is one full block, so in the last call only the empty key can be the reason for
    // the refusal.
    Bytes key = sequence(16, 1), iv = sequence(16, 2), cipher(16, 0);
    // Returns the text of the invalid_argument, which must name the parameter. An exception of
    // another type is not caught here and fails the test.
    auto message = [](auto call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(message([&] { VD_Encryption::EncryptStringToBytes("", key, iv); }).find("plainText"),
              std::string::npos);
    EXPECT_NE(message([&] { VD_Encryption::EncryptStringToBytes("x", {}, iv); }).find("Key"),
              std::string::npos);
    EXPECT_NE(message([&] { VD_Encryption::EncryptStringToBytes("x", key, {}); }).find("IV"),
              std::string::npos);
    EXPECT_NE(
        message([&] { VD_Encryption::EncryptStringToBytes("x", sequence(15, 0), iv); }).find("Key"),
        std::string::npos);
    EXPECT_NE(
        message([&] { VD_Encryption::EncryptStringToBytes("x", key, sequence(8, 0)); }).find("IV"),
        std::string::npos);
    EXPECT_NE(
        message([&] { VD_Encryption::DecryptStringFromBytes({}, key, iv); }).find("cipherText"),
        std::string::npos);
    EXPECT_NE(message([&] { VD_Encryption::DecryptStringFromBytes(cipher, {}, iv); }).find("Key"),
              std::string::npos);
}

TEST(EncryptionTest, TheSelfTestLogsARoundTrip) {
    // The self-test reports through the log alone, so the capture must exist before the call.
    engine::LogCapture log;
    VD_Encryption::TestEncryption();
    EXPECT_TRUE(log.Contains("Original: Here is some data to encrypt!"));
    EXPECT_TRUE(log.Contains("Encrpted: "));
    EXPECT_TRUE(log.Contains("Decrypted: Here is some data to encrypt!"));
}

} // namespace
