#pragma once
// The Facebook application the Facebook layer is set up with, and the addresses it talks to.

#include <string>

struct FacebookAppConfig {
    std::string FB_AppID;
    std::string FB_AppSecret;   // secret: never logged
    std::string FB_AccessToken; // secret: never logged
    std::string Permissions = "publish_actions, email, user_friends";
    std::string FB_GraphURL;    // the Graph base address
    std::string FB_DialogURL;   // the dialogs' base address
    std::string FB_RedirectURL; // where the dialogs send their answer
    std::string FB_LandingPage; // the application's landing page, the content of its shares
    std::string FB_SubstituteMailDomain = "facebook.com"; // the e-mail of a profile without one
};
