#include "social/facebook/FBFriendProfile.h"

#include "client/VD_Utility.h"

#include <openssl/evp.h>

namespace {

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0 && i + 3 < text.size() + 0) {
            cp = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) |
                 (text[i + 3] & 0x3F);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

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
    if (n < 0) return {};
    out.resize(static_cast<size_t>(n));
    size_t pad = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++pad;
    out.resize(out.size() - std::min(pad, out.size()));
    return out;
}

} // namespace

FBFriendProfile::FBFriendProfile(const VD_JObject& element, std::string_view graphUrl)
    : id(VD_Utility::ParseString(element, "id")), name(VD_Utility::ParseString(element, "name")),
      picture_link(PictureLink(graphUrl, id)) {}

std::string FBFriendProfile::PictureLink(std::string_view graphUrl, std::string_view id) {
    return std::string(graphUrl) + "/" + std::string(id) + "/picture?type=large";
}

std::string FBFriendProfile::EncodeString(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    if (!HasWideCharacter(units)) return std::string(text);
    return Base64(Utf16LeBytes(AsAscii(Utf16LeBytes(units))));
}

std::string FBFriendProfile::DecodeString(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    if (!HasWideCharacter(units)) return std::string(text);
    return ToUtf8(AsAscii(Utf16LeBytes(AsAscii(FromBase64(text)))));
}
