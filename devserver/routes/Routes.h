#pragma once
// The paths of each resource, added to the server's route table.

#include "devserver/DevSettings.h"
#include "devserver/DevStore.h"
#include "devserver/facebook/FacebookStandIn.h"
#include "devserver/routes/RouteTable.h"

namespace devserver {

// Whether a Facebook access token was given to this app for this Facebook id.
using FacebookTokenCheck = std::function<bool(const std::string& token, const std::string& fbId)>;

// Registration, the four sign-ins, authorize, logout and the user's own updates. A Facebook
// sign-in must bring a token that `facebook` confirms for its id.
void AddUserRoutes(RouteTable& routes, DevStore& store, FacebookTokenCheck facebook);
// The player record, the signed balance and custom-data updates, the lists of players.
void AddPlayerRoutes(RouteTable& routes, DevStore& store);
// Audio, video, share and note records, and the downloadable contents with the player's own.
void AddCatalogRoutes(RouteTable& routes, DevStore& store);
void AddEducationRoutes(RouteTable& routes, DevStore& store);
// The connection check, configuration and settings documents and the application record.
void AddConfigurationRoutes(RouteTable& routes, DevStore& store);
void AddAnalyticsRoutes(RouteTable& routes, DevStore& store);
void AddAdvertRoutes(RouteTable& routes, DevStore& store, const DevSettings& settings);
// The HTML pages the app opens in a web view or shares: the share link and phone verification.
void AddWebPageRoutes(RouteTable& routes, DevStore& store);
// The Facebook stand-in under "/facebook": the login, share and request dialogs and the Graph
// paths the app reads ("/facebook/graph/me", its friends, the token check).
void AddFacebookRoutes(RouteTable& routes, FacebookStandIn& people, const DevSettings& settings);

// GET `path`: the catalog record of `kind` whose id the field `idField` names, or a 404.
void AddDetailRoute(RouteTable& routes, CatalogStore& catalog, const char* path, const char* kind,
                    const char* idField);
// The "order_by" and "order" fields of a list request; true when ascending.
bool NeedAscending(const Call& call, std::string& orderBy);

} // namespace devserver
