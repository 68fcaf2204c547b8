#pragma once
// The per-object values of the client configuration, shared by the settings file reader and the
// scene's VD_Config so that the list of fields stands in one place.

#include "client/CampaignConfig.h"
#include "client/FacebookAppConfig.h"
#include "client/LinksConfig.h"
#include "client/ServerConfig.h"

#include <string>

struct VD_ConfigValues {
    bool bLocalHost = false; // reserved; nothing reads it
    bool bDevelopment = false;
    std::string curVersion = "1.0";
    double curBundleVersion = 1.0;
    std::string simulatedDeviceID = "123456";
    std::string appSKU = "app_sku";
    std::string locale = "mm";
    std::string BundleID = "com.Halvery.BundleID";
    std::string ChatPublicID = "chat_public_id";
    std::string configName = "global-settings";
    ServerConfig serverConfig;
    CampaignConfig campaignConfig;
    FacebookAppConfig facebookAppConfig;
    LinksConfig linksConfig;
    // API base addresses with their scheme: production (HTTPS) and sandbox.
    std::string productionHost;
    std::string sandboxHost;
    // The platform's web site (the phone verification page); empty: the API base address.
    std::string webHost;
};
