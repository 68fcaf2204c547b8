#pragma once
// Analytics events as the app reports them, per user and for everyone.

#include "devserver/store/PlayerStore.h"
#include "devserver/store/StoreContext.h"

namespace devserver {

class AnalyticsStore {
public:
    AnalyticsStore(StoreContext& context, PlayerStore& players)
        : context_(context), players_(players) {}

    Json Add(const std::string& userId, const std::string& eventId, const std::string& type,
             const Json& data);
    Json OfUser(const std::string& userId);
    // The latest `limit` events of all users, newest first.
    Json All(int limit);

private:
    StoreContext& context_;
    PlayerStore& players_;
};

} // namespace devserver
