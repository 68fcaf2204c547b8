#pragma once
// The Facebook application the Facebook layer is set up with; kept for reference, nothing reads
// it at run time.

#include <string>

struct FacebookAppConfig {
    std::string FB_AppID;
    std::string FB_AppSecret;   // secret: never logged
    std::string FB_AccessToken; // secret: never logged
    std::string Permissions = "publish_actions, email, user_friends";
};
