/*
 * Stores routes by path, then method, and looks them up in that order, so an unknown path gives a
 * 404 and a known path with another method a 405.
 */
#include "devserver/routes/RouteTable.h"

namespace devserver {

void RouteTable::Add(const std::string& method, const std::string& path, Guard guard,
                     Handler handler) {
    // Adding the same path and method again replaces the earlier route.
    routes_[path][method] = {guard, std::move(handler)};
}

const RouteTable::Route* RouteTable::Find(const std::string& path, const std::string& method,
                                          Reply& refusal, std::string& allowed) const {
    auto route = routes_.find(path);
    if (route == routes_.end()) {
        refusal = FailHttp(404, "No such path: " + path);
        if (path == "/user/authenticate/guest")
            refusal = FailHttp(
                404, "Guest sign-in is served at \"//user/authenticate/guest\" (two slashes)");
        return nullptr;
    }
    auto entry = route->second.find(method);
    if (entry == route->second.end()) {
        // The map is sorted, so the list reads like GET, POST. It is appended to, so `allowed`
        // must arrive empty.
        for (const auto& [m, unused] : route->second) allowed += (allowed.empty() ? "" : ", ") + m;
        refusal =
            FailHttp(405, method + " is not allowed on " + path + " (allowed: " + allowed + ")");
        return nullptr;
    }
    return &entry->second;
}

} // namespace devserver
