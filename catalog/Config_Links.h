#pragma once
// The application's own store pages and social addresses. They are set per build (the settings
// file's "linksConfig"), so each one reads the scene's client configuration; "" without one.

#include <string>

class Config_Links {
public:
    static std::string pictureLink_Heart();
    static std::string pictureLink();
    static std::string pictureLink_Level();
    static std::string fanPageURL();
    static std::string twitterURL();
    static std::string youtubeURL();
    static std::string Icon_Link();
    static std::string AppStoreLink_iOS();
    static std::string AppStoreLink_Dingastore() { return ""; }
    static std::string AppStoreLink_Playstore();
    static std::string AppStoreLink_PlaystoreM();
    static std::string AppStoreLink_Amazon();
    static std::string AppStoreLink_WP8();
    static std::string AppStoreLink_Blackberry();
    static std::string DirectLink();

    // The edition for Myanmar where the network country is "mm", else the general page.
    static std::string GetStoreLink();
};
