#pragma once
// The application's own store pages and social addresses, set per build.

#include <string>

struct LinksConfig {
    std::string pictureLink_Heart;
    std::string pictureLink;
    std::string pictureLink_Level;
    std::string fanPageURL;
    std::string twitterURL;
    std::string youtubeURL;
    std::string Icon_Link;
    std::string AppStoreLink_iOS;
    std::string AppStoreLink_Playstore;
    std::string AppStoreLink_PlaystoreM;
    std::string AppStoreLink_Amazon;
    std::string AppStoreLink_WP8;
    std::string AppStoreLink_Blackberry;
    std::string DirectLink;
};
