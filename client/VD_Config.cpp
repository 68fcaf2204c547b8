/*
 * Answers what the rest of the client asks about its identity: server addresses, secret code, user
 * and device identifiers, and whether debug lines are written. Per-object values are read from the
 * scene's object through instance(), while the release flag and the encoded secret are class-level
 * and work without it. Identifiers are drawn at random here; the generic user identifier is kept
 * in the profile, and device data comes through VD_NativeWrapper, which Awake sets up.
 */
#include "client/VD_Config.h"

#include "client/VD_NativeWrapper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "profile/BaseProfile.h"
#include "text/Utf8.h"

#include <random>

namespace {

// Seeded once per thread from the system's entropy: two starts in the same second draw
// different identifiers.
std::mt19937& generator() {
    thread_local std::mt19937 g = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    return g;
}

std::string draw(std::string_view alphabet, int length) {
    std::string out;
    if (length <= 0) return out;
    // Both ends of the distribution are included, hence size minus one; the alphabet must not be
    // empty.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) out.push_back(alphabet[pick(generator())]);
    return out;
}

} // namespace

VD_Config::VD_Config(const ClientSettings& s) : VD_ConfigValues(s) {
    // These two are static: an object built later from other settings changes them for the whole
    // program.
    bReleaseVersion = s.bReleaseVersion;
    SecretCodeEncrypted = s.SecretCodeEncrypted;
}

void VD_Config::Awake() {
    engine::Application::SetTargetFrameRate(60);
    VD_NativeWrapper::SetFallbacks({simulatedDeviceID, locale, curVersion, curBundleVersion});
    VD_NativeWrapper::Initialise(ChatPublicID, serverConfig.AppName);
}

VD_Config* VD_Config::instance() {
    return engine::SceneSingleton<VD_Config>::instance();
}

std::string VD_Config::Host() {
    VD_Config* config = instance();
    if (!config) return "";
    return config->bDevelopment ? config->sandboxHost : config->productionHost;
}

std::string VD_Config::WebHost() {
    VD_Config* config = instance();
    if (config && !config->webHost.empty()) return config->webHost;
    return Host();
}

std::optional<std::string> VD_Config::SecretCode() {
    return DecodeSecretCode(SecretCodeEncrypted);
}

std::optional<std::string> VD_Config::DecodeSecretCode(std::string_view stored) {
    std::vector<uint8_t> bytes;
    for (;;) {
        size_t comma = stored.find(',');
        std::string_view piece = stored.substr(0, comma);
        // An empty piece, as after a trailing comma, is malformed. At most three digits keep value
        // at 999 or less, so it cannot overflow before the test against 255.
        if (piece.empty() || piece.size() > 3) return std::nullopt;
        unsigned value = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value > 255) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(value));
        if (comma == std::string_view::npos) break;
        stored.remove_prefix(comma + 1);
    }
    if (bytes.size() % 2 != 0) return std::nullopt;

    std::u16string units;
    // Low byte first: 65,0 gives 0x0041, the letter A. The even count checked above guarantees
    // that bytes[i + 1] exists.
    for (size_t i = 0; i < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    // A lone half of a surrogate pair has no UTF-8 form: the stored code is malformed.
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return std::nullopt;
            // The bytes 61,216,0,222 give 0xD83D and 0xDE00, a valid pair. Without this step the
            // second half would be examined by itself and rejected as a lone one.
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        }
    }
    std::string out = lorra_text::Utf8::FromUtf16(units);
    return out;
}

std::string VD_Config::GenericUserID() {
    std::string stored = BaseProfile::GetStringValue(prefGenericUserId);
    // An empty stored value counts as none, so a new identifier is drawn and stored.
    if (!stored.empty()) return stored;
    std::string made = draw("ABCDEFGHIJKLMNPQRSTUVWXYZ123456789", 12);
    BaseProfile::SetStringValue(prefGenericUserId, made);
    return made;
}

void VD_Config::GenericUserID(std::string_view value) {
    BaseProfile::SetStringValue(prefGenericUserId, value);
}

std::string VD_Config::DeviceID() {
    return VD_NativeWrapper::IMEI();
}

PhoneOperatorType VD_Config::OperatorFor(std::string_view number) {
    if (number.empty()) return PhoneOperatorType::None;
    if (number.size() < 3) return PhoneOperatorType::MPT;
    // Index 2 is the third character: 0991 is decided by its second 9, 0971 by its 7. The length
    // test above makes the access valid.
    switch (number[2]) {
    case '9':
        return PhoneOperatorType::Ooredoo;
    case '7':
        return PhoneOperatorType::Telenor;
    default:
        return PhoneOperatorType::MPT;
    }
}

PhoneOperatorType VD_Config::OperatorType() {
    std::string number = VD_NativeWrapper::PhoneNum();
    Log("Getting telephone number : " + number);
    return OperatorFor(number);
}

std::string VD_Config::GenerateUniqueID(int length) {
    return draw("ABCDEFGHIJKLMNPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789", length);
}

std::string VD_Config::GenerateUniqueSessionName(int length) {
    // The # comes on top of length: 8 gives a name of 9 characters.
    return "#" + draw("1234567890!@#$%^&*()_+", length);
}

void VD_Config::Log(std::string_view message) {
    if (!bReleaseVersion) engine::Log::Debug(message);
}
