/*
 * Builds a friend from a list element and converts names between plain text and a Base64 form.
 * Both conversions return the text unchanged unless one of its UTF-16 units is above 0xFF.
 */
#include "social/facebook/FBFriendProfile.h"

#include "client/VD_Utility.h"
#include "engine/platform/Utf16.h"

#include <openssl/evp.h>

namespace {

bool HasWideCharacter(std::u16string_view text) {
    for (char16_t c : text)
        if (c > 0xFF) return true;
    return false;
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Bytes read as ASCII: anything above 0x7F becomes "?".
std::u16string AsAscii(std::string_view bytes) {
    std::u16string out;
    for (unsigned char b : bytes) out.push_back(b < 0x80 ? b : u'?');
    return out;
}

std::string Base64(std::string_view bytes) {
    // Four characters for every three bytes begun: 4 bytes need 8. EVP_EncodeBlock also writes a
    // closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::string FromBase64(std::string_view text) {
    std::string out(3 * ((text.size() + 3) / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    // Text that is not valid Base64 gives an empty string.
    if (n < 0) return {};
    out.resize(static_cast<size_t>(n));
    // EVP_DecodeBlock counts padding as zero bytes: "AAAQAA==" yields 6, and the two "=" cut that
    // to the real 4.
    size_t pad = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++pad;
    out.resize(out.size() - std::min(pad, out.size()));
    return out;
}

} // namespace

// picture_link is built from the member id, so id must stay declared before it.
FBFriendProfile::FBFriendProfile(const VD_JObject& element, std::string_view graphUrl)
    : id(VD_Utility::ParseString(element, "id")), name(VD_Utility::ParseString(element, "name")),
      picture_link(PictureLink(graphUrl, id)) {}

std::string FBFriendProfile::PictureLink(std::string_view graphUrl, std::string_view id) {
    return std::string(graphUrl) + "/" + std::string(id) + "/picture?type=large";
}

std::string FBFriendProfile::EncodeString(std::string_view text) {
    const std::u16string units = engine::Utf16FromUtf8(text);
    if (!HasWideCharacter(units)) return std::string(text);
    // U+1000 gives the bytes 00 10, read as two characters, then 00 00 10 00, then "AAAQAA==".
    // Bytes above 0x7F have already become "?", so they cannot be recovered.
    return Base64(Utf16LeBytes(AsAscii(Utf16LeBytes(units))));
}

std::string FBFriendProfile::DecodeString(std::string_view text) {
    const std::u16string units = engine::Utf16FromUtf8(text);
    if (!HasWideCharacter(units)) return std::string(text);
    return engine::Utf8FromUtf16(AsAscii(Utf16LeBytes(AsAscii(FromBase64(text)))));
}
