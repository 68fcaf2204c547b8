#pragma once
// The known paths: for each path and method, the check a request must pass (its guard) and the
// handler that answers it.

#include "devserver/routes/Reply.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace devserver {

// None: anybody. AppKeys: the application id and key. App: the eight application fields.
// AppUser: those and a valid access token. Signed: the two signed headers.
enum class Guard { None, AppKeys, App, AppUser, Signed };

using Handler = std::function<Reply(Call&)>;

class RouteTable {
public:
    struct Route {
        Guard guard = Guard::None;
        Handler handler;
    };

    void Add(const std::string& method, const std::string& path, Guard guard, Handler handler);
    // The route of this path and method; otherwise nullptr and `refusal` holds the 404 or 405
    // reply (with its "Allow" list in `allowed`).
    const Route* Find(const std::string& path, const std::string& method, Reply& refusal,
                      std::string& allowed) const;

private:
    std::unordered_map<std::string, std::map<std::string, Route>> routes_;
};

} // namespace devserver
