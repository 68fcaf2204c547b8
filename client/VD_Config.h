#pragma once
// The application's identity towards the server platform and the switches that choose the
// server and the logging. One object in the scene (the persistent resources), found through
// instance(); its per-build values come from the settings file (ClientSettings).

#include "client/CampaignConfig.h"
#include "client/ClientSettings.h"
#include "client/FacebookAppConfig.h"
#include "client/PhoneOperatorType.h"
#include "client/ServerConfig.h"
#include "client/VD_ConfigValues.h"
#include "engine/core/Behaviour.h"

#include <optional>
#include <string>
#include <string_view>

class VD_Config : public engine::Behaviour, public VD_ConfigValues {
    ENGINE_COMPONENT(VD_Config)
public:
    VD_Config() = default;
    // Takes the per-object values and sets the class-level ones (bReleaseVersion,
    // SecretCodeEncrypted).
    explicit VD_Config(const ClientSettings& settings);

    static inline bool bReleaseVersion = true;
    static inline std::string SecretCodeEncrypted;
    static constexpr std::string_view prefGenericUserId = "generics_user_id";
    static constexpr std::string_view Port = "80";
    static constexpr std::string_view SecurePort = "443";
    static constexpr std::string_view scheme = "http://";
    static constexpr std::string_view secureScheme = "https://";

    // The scene's VD_Config, found on first use and kept; none (with a warning) when absent.
    static VD_Config* instance();

    // The API base address with its scheme: sandbox when bDevelopment, else production.
    // Empty when there is no VD_Config in the scene.
    static std::string Host();
    // The platform's web site: webHost, or Host() when the settings name none.
    static std::string WebHost();
    static std::string_view Scheme() { return scheme; }
    static std::string_view SecureScheme() { return secureScheme; }

    // The secret code, decoded from SecretCodeEncrypted on every read; none when malformed.
    static std::optional<std::string> SecretCode();
    // The stored form: UTF-16 little-endian bytes as decimal numbers 0..255 joined by ",".
    static std::optional<std::string> DecodeSecretCode(std::string_view stored);

    // The generated user identifier, made and stored on first read.
    static std::string GenericUserID();
    static void GenericUserID(std::string_view value);

    static std::string_view Platform() { return "android"; }
    static std::string_view ServerLocale() { return "mm"; }
    // The device's IMEI from the Android side; "" off Android or when it gives none.
    static std::string DeviceID();
    static PhoneOperatorType OperatorType();
    // The operator for a phone number, from its third character.
    static PhoneOperatorType OperatorFor(std::string_view phoneNumber);

    static std::string GenerateUniqueID(int length);
    static std::string GenerateUniqueSessionName(int length);

    // A debug line, written only when bReleaseVersion is false.
    static void Log(std::string_view message);

    void Awake() override;
};
