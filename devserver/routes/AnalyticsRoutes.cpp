/*
 * Stores the analytics events an app user sends and lists them again, either the user's own or
 * those of everyone. Events are filed under the user id of the call, not under one named in the
 * parameters.
 */
#include "devserver/StoreError.h"
#include "devserver/routes/Routes.h"

namespace devserver {

void AddAnalyticsRoutes(RouteTable& routes, DevStore& store) {
    routes.Add("POST", "/analytics/events", Guard::AppUser, [&store](Call& call) {
        std::string eventId = Need(call, "event_id");
        std::string type = Need(call, "type");
        if (eventId.size() > 128 || type.size() > 64)
            throw StoreError(400, "event_id or type is too long");
        // Text that is not JSON becomes a discarded value instead of an exception, so it fails the
        // object test below and gets the same 400 as an array or a number.
        Json data = Json::parse(call.Param("data"), nullptr, false);
        if (!data.is_object()) throw StoreError(400, "data must be the JSON text of an object");
        store.Analytics().Add(call.userId, eventId, type, data);
        // The app keeps the reply's object as its stored user.
        return Ok(call, store.Users().User(call.userId));
    });
    AnalyticsStore& analytics = store.Analytics();
    routes.Add("GET", "/analytics/events", Guard::AppUser,
               [&analytics](Call& call) { return Ok(call, analytics.OfUser(call.userId)); });
    routes.Add("GET", "/analytics/events/all", Guard::AppUser, [&analytics](Call& call) {
        // Everyone's events, without the account ids of other users.
        Json events = analytics.All(500);
        // Taken by reference, so the erase changes the list that is sent. The caller's own events
        // keep their user_id.
        for (auto& e : events)
            if (e["user_id"] != call.userId) e.erase("user_id");
        return Ok(call, events);
    });
}

} // namespace devserver
