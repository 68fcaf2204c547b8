/*
 * Reads the server's settings from JSON and unpacks the application secret, which is stored as a
 * list of decimal byte values. LoadFile hands the file's text to FromJsonText, which fetches the
 * fields and passes the secret through DecodeSecretCode. A missing required field or a malformed
 * secret throws, so the caller gets no partly filled settings.
 */
#include "devserver/DevSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver {
namespace {

std::string Text(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        throw std::runtime_error(std::string("settings: missing text \"") + name + "\"");
    return it->get<std::string>();
}

// Writes one to four bytes by the size of the code point: 0xE9 becomes 0xC3 0xA9. Surrogates are
// not refused here, so the caller must join pairs first.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool DevSettings::DecodeSecretCode(const std::string& stored, std::string& out) {
    std::vector<int> bytes;
    std::stringstream in(stored);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        // At most three digits keep std::stoi in range; signs, spaces and empty pieces are
        // refused.
        if (piece.empty() || piece.size() > 3 ||
            piece.find_first_not_of("0123456789") != std::string::npos)
            return false;
        int v = std::stoi(piece);
        if (v > 255) return false;
        bytes.push_back(v);
    }
    if (bytes.empty() || bytes.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < bytes.size(); i += 2) {
        // The bytes form UTF-16 units, low byte first: "65,0" gives 65, the letter A.
        uint32_t unit = uint32_t(bytes[i]) | (uint32_t(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A unit above 0xDBFF is a low surrogate without its high half, and a high one needs
            // two more bytes after it.
            if (unit > 0xDBFF || i + 3 >= bytes.size()) return false;
            uint32_t low = uint32_t(bytes[i + 2]) | (uint32_t(bytes[i + 3]) << 8);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // The bytes 61,216,0,222 are the pair 0xD83D 0xDE00: 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of `i` below skips the low half.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return true;
}

std::string DevSettings::EncodeSecretCode(const std::string& secret) {
    // Only used by tests and tools, on ASCII secrets.
    std::string out;
    for (unsigned char c : secret) {
        if (!out.empty()) out += ",";
        // Each byte becomes a unit with a zero high byte, so "AB" gives "65,0,66,0".
        out += std::to_string(c) + ",0";
    }
    return out;
}

DevSettings DevSettings::FromJsonText(const std::string& text) {
    // With exceptions off, a syntax error yields a discarded value, which is not an object and so
    // meets the check below.
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) throw std::runtime_error("settings: not a JSON object");
    DevSettings s;
    auto server = root.find("serverConfig");
    if (server == root.end() || !server->is_object())
        throw std::runtime_error("settings: missing object \"serverConfig\"");
    s.appName = Text(*server, "AppName");
    s.appId = Text(*server, "AppID");
    s.appKey = Text(*server, "AppKey");
    if (auto it = server->find("BonusCredits"); it != server->end() && it->is_number_integer())
        s.bonusCredits = it->get<int>();
    if (!DecodeSecretCode(Text(root, "SecretCodeEncrypted"), s.secretCode))
        throw std::runtime_error("settings: \"SecretCodeEncrypted\" is malformed");
    s.bundleId = Text(root, "BundleID");
    if (auto it = root.find("configName"); it != root.end() && it->is_string())
        s.configName = it->get<std::string>();
    auto campaign = root.find("campaignConfig");
    if (campaign == root.end() || !campaign->is_object())
        throw std::runtime_error("settings: missing object \"campaignConfig\"");
    s.campaignMongoId = Text(*campaign, "MongoID");
    s.campaignId = Text(*campaign, "ID");
    s.campaignKey = Text(*campaign, "Key");
    // The whole block may be absent, but once it is an object both of its texts are required.
    if (auto fb = root.find("facebookAppConfig"); fb != root.end() && fb->is_object()) {
        s.facebookAppId = Text(*fb, "FB_AppID");
        s.facebookAppSecret = Text(*fb, "FB_AppSecret");
    }
    // Text accepts empty strings, so the values that identify the application are tested
    // separately here.
    if (s.appId.empty() || s.appKey.empty() || s.secretCode.empty())
        throw std::runtime_error("settings: app id, app key and secret code must not be empty");
    return s;
}

DevSettings DevSettings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("settings: cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return FromJsonText(buffer.str());
}

} // namespace devserver
