/*
 * Reads the application's links from the scene's VD_Config each time one is asked for, so nothing
 * is cached and a changed configuration shows at the next call. The public getters differ only in
 * the LinksConfig field they hand to one shared helper, and the store link picks between two of
 * them by network country.
 */
#include "catalog/Config_Links.h"

#include "client/VD_Config.h"
#include "client/VD_NativeWrapper.h"

namespace {

// Takes a pointer to a member, so the check for a missing configuration is written once for all
// getters.
std::string Link(std::string LinksConfig::*field) {
    VD_Config* config = VD_Config::instance();
    return config ? config->linksConfig.*field : std::string();
}

} // namespace

std::string Config_Links::pictureLink_Heart() {
    return Link(&LinksConfig::pictureLink_Heart);
}
std::string Config_Links::pictureLink() {
    return Link(&LinksConfig::pictureLink);
}
std::string Config_Links::pictureLink_Level() {
    return Link(&LinksConfig::pictureLink_Level);
}
std::string Config_Links::fanPageURL() {
    return Link(&LinksConfig::fanPageURL);
}
std::string Config_Links::twitterURL() {
    return Link(&LinksConfig::twitterURL);
}
std::string Config_Links::youtubeURL() {
    return Link(&LinksConfig::youtubeURL);
}
std::string Config_Links::Icon_Link() {
    return Link(&LinksConfig::Icon_Link);
}
std::string Config_Links::AppStoreLink_iOS() {
    return Link(&LinksConfig::AppStoreLink_iOS);
}
std::string Config_Links::AppStoreLink_Playstore() {
    return Link(&LinksConfig::AppStoreLink_Playstore);
}
std::string Config_Links::AppStoreLink_PlaystoreM() {
    return Link(&LinksConfig::AppStoreLink_PlaystoreM);
}
std::string Config_Links::AppStoreLink_Amazon() {
    return Link(&LinksConfig::AppStoreLink_Amazon);
}
std::string Config_Links::AppStoreLink_WP8() {
    return Link(&LinksConfig::AppStoreLink_WP8);
}
std::string Config_Links::AppStoreLink_Blackberry() {
    return Link(&LinksConfig::AppStoreLink_Blackberry);
}
std::string Config_Links::DirectLink() {
    return Link(&LinksConfig::DirectLink);
}

std::string Config_Links::GetStoreLink() {
    // The comparison is exact: "mm" gives the Myanmar edition, while any other value, "MM" or an
    // empty one included, gives the general page.
    return VD_NativeWrapper::NetworkCountryISO() == "mm" ? AppStoreLink_PlaystoreM()
                                                         : AppStoreLink_Playstore();
}
