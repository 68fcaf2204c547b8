#pragma once
// What every part of the store shares: the database connection, the options, the clock the
// records are stamped with, and the JSON documents the tables keep.

#include "devserver/store/Database.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <string>

namespace devserver {

using Json = nlohmann::ordered_json;

// Stands for the server's own address in stored documents; replaced in every reply by the
// address the client used, so the catalog works on any port.
inline constexpr const char* kBaseUrlMark = "@@BASE@@";

struct StoreOptions {
    int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
    int passwordIterations = 120000;
    int bonusCredits = 500;
    // How often a one-time reward reason may be credited to one player.
    std::map<std::string, int> rewardLimits = {{"facebook_share", 1}, {"facebook_invite", 2}};
};

// Fields of a registration or sign-in request, as received.
using Fields = std::map<std::string, std::string>;

class StoreContext {
public:
    StoreContext(const std::string& databasePath, StoreOptions options);

    Database& Db() { return db_; }
    const StoreOptions& Options() const { return options_; }

    // Seconds since 1970 on the store's clock; tests move it to expire tokens.
    int64_t Now() const;
    std::string NowText() const;
    void AdvanceClock(int64_t seconds) { clockOffset_ += seconds; }

    // The document of the first row `sql` (one bound id) selects; a missing row is a 404.
    Json LoadDocument(const char* sql, const std::string& id);

    static std::string DocumentText(const Json& document);
    static Json IdObject(const std::string& id);
    static std::string Field(const Fields& fields, const char* name);
    // An empty text reads as an empty object; anything but an object is a 400 naming `what`.
    static Json ParseObjectOrEmpty(const std::string& text, const char* what);

private:
    Database db_;
    StoreOptions options_;
    std::atomic<int64_t> clockOffset_{0};
};

} // namespace devserver
