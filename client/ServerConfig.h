#pragma once
// The application's credentials towards the server platform.

#include <cstdint>
#include <string>

struct ServerConfig {
    std::string AppName = "app_name";
    std::string AppID = "1";
    std::string AppKey; // secret: never logged
    // Replaced by the server's "bonus_credits" setting when that is positive.
    int32_t BonusCredits = 500;
};
