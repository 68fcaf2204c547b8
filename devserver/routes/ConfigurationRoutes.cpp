#include "devserver/FaultInjector.h"
#include "devserver/routes/Routes.h"

namespace devserver {

void AddConfigurationRoutes(RouteTable& routes, DevStore& store) {
    CatalogStore& catalog = store.Catalog();
    routes.Add("GET", "/check_connection", Guard::None, [](Call& call) {
        return Ok(call, Json{{"status", "ok"}});
    });
    // Not the platform's: launchers wait on it, and faults pass it by (FaultInjector).
    routes.Add("GET", FaultInjector::kReadyPath, Guard::None, [](Call& call) {
        return Ok(call, Json{{"status", "ready"}});
    });
    auto config = [&catalog](const char* kind) {
        return [&catalog, k = std::string(kind)](Call& call) {
            auto doc = catalog.Config(k, Need(call, "slug"));
            if (!doc) return Fail(404, "No " + k + " with this slug");
            return Ok(call, *doc);
        };
    };
    routes.Add("GET", "/configurations", Guard::App, config("configuration"));
    routes.Add("GET", "/settings", Guard::App, config("setting"));
    routes.Add("GET", "/applications", Guard::App, [&catalog](Call& call) {
        auto app = catalog.Config("application", "self");
        return Ok(call, app ? *app : Json::object());
    });
    routes.Add("GET", "/combination/check_application", Guard::App, [&catalog](Call& call) {
        for (const char* name : {"hours_difference_daily_bonus", "hours_difference_hourly_bonus",
                                 "hours_difference_daily_quest"})
            NeedInteger(call, name, 0, 100000);
        Need(call, "country_code");
        auto app = catalog.Config("application", "self");
        return Raw(200, Json{{"code", 200}, {"application", app ? *app : Json::object()}},
                   call.base);
    });
}

} // namespace devserver
