#pragma once
// Everything the server keeps, in one SQLite file: accounts and tokens, players, the catalog and
// configurations, analytics, advert counters and phone verifications, each in a store of its
// own over one connection. Refusals throw StoreError.

#include "devserver/store/AdvertStore.h"
#include "devserver/store/AnalyticsStore.h"
#include "devserver/store/CatalogStore.h"
#include "devserver/store/PhoneCodeStore.h"
#include "devserver/store/PlayerStore.h"
#include "devserver/store/StoreContext.h"
#include "devserver/store/UserStore.h"

#include <functional>

namespace devserver {

class DevStore {
public:
    DevStore(const std::string& databasePath, StoreOptions options);

    UserStore& Users() { return users_; }
    PlayerStore& Players() { return players_; }
    CatalogStore& Catalog() { return catalog_; }
    AnalyticsStore& Analytics() { return analytics_; }
    AdvertStore& Adverts() { return adverts_; }
    PhoneCodeStore& PhoneCodes() { return phoneCodes_; }

    bool IsSeeded();
    void MarkSeeded();
    std::string Meta(const std::string& key);
    void SetMeta(const std::string& key, const std::string& value);
    // Runs `work` as one transaction (rolled back when it throws).
    void RunInTransaction(const std::function<void()>& work) { context_.Db().Transaction(work); }
    const StoreOptions& Options() const { return context_.Options(); }
    // Moves the clock the store reads (seconds); tests use it to expire tokens.
    void AdvanceClock(int64_t seconds) { context_.AdvanceClock(seconds); }
    int64_t Now() const { return context_.Now(); }

private:
    void CreateSchema();

    StoreContext context_;
    CatalogStore catalog_{context_};
    PlayerStore players_{context_, catalog_};
    UserStore users_{context_, players_};
    AnalyticsStore analytics_{context_, players_};
    AdvertStore adverts_{context_, catalog_};
    PhoneCodeStore phoneCodes_{context_};
};

} // namespace devserver
