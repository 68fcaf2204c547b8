#pragma once
// The advertising campaign's credentials, for the cross-promotion adverts.

#include <string>

struct CampaignConfig {
    std::string MongoID; // sent as "campaign_id"
    std::string ID;
    std::string Key;
    std::string Secret; // secret: never logged
};
