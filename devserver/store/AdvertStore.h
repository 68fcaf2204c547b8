#pragma once
// Counters of the cross-promotion adverts and of the share-link page visits.

#include "devserver/store/CatalogStore.h"
#include "devserver/store/StoreContext.h"

namespace devserver {

enum class AdCounter { View, Click, InterstitialView, InterstitialClick };

class AdvertStore {
public:
    AdvertStore(StoreContext& context, CatalogStore& catalog)
        : context_(context), catalog_(catalog) {}

    // Adds `count` to one counter of a known advert and returns all its counters.
    Json Increase(const std::string& advertId, AdCounter counter, int count);
    Json Counters(const std::string& advertId);
    int64_t CountShareLinkHit(const std::string& shareId);

private:
    StoreContext& context_;
    CatalogStore& catalog_;
};

} // namespace devserver
