/*
 * Keeps running totals in the database for adverts and for shared-link visits. Each increment is a
 * single SQL upsert, so the first hit creates the row and later hits add to it without a separate
 * existence check. Advert increments are checked against the catalog first, while reading totals
 * and counting link visits are not. Access to the connection is guarded by the database mutex.
 */
#include "devserver/store/AdvertStore.h"

#include "devserver/StoreError.h"

namespace devserver {

// The statement text is picked from fixed strings because a column name can't be bound as a value.
// In each, ?2 appears twice: once as the starting value of a new row and once as the amount added
// to an existing one. With 3 views stored, a count of 2 gives 5.
Json AdvertStore::Increase(const std::string& advertId, AdCounter counter, int count) {
    if (!catalog_.Item("advertisement", advertId)) throw StoreError(404, "Unknown advertisement");
    const char* sql = nullptr;
    switch (counter) {
    case AdCounter::View:
        sql = "INSERT INTO ad_counters (ad_id, views) VALUES (?1, ?2) ON CONFLICT (ad_id) DO "
              "UPDATE SET views = views + ?2";
        break;
    case AdCounter::Click:
        sql = "INSERT INTO ad_counters (ad_id, clicks) VALUES (?1, ?2) ON CONFLICT (ad_id) DO "
              "UPDATE SET clicks = clicks + ?2";
        break;
    case AdCounter::InterstitialView:
        sql = "INSERT INTO ad_counters (ad_id, interstitial_views) VALUES (?1, ?2) ON CONFLICT "
              "(ad_id) DO UPDATE SET interstitial_views = interstitial_views + ?2";
        break;
    case AdCounter::InterstitialClick:
        sql = "INSERT INTO ad_counters (ad_id, interstitial_clicks) VALUES (?1, ?2) ON CONFLICT "
              "(ad_id) DO UPDATE SET interstitial_clicks = interstitial_clicks + ?2";
        break;
    }
    {
        // The inner scope releases the lock before the totals are read back, so the result may
        // also include an increase made by another thread in between.
        Database& db = context_.Db();
        std::lock_guard lock(db.Mutex());
        db.Prepare(sql).Bind(1, advertId).Bind(2, count).Run();
    }
    return Counters(advertId);
}

// An advert without a row, known or not, gives zeros instead of an error.
Json AdvertStore::Counters(const std::string& advertId) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT views, clicks, interstitial_views, interstitial_clicks FROM "
                         "ad_counters WHERE ad_id = ?");
    st.Bind(1, advertId);
    bool found = st.Step();
    return {{"_id", StoreContext::IdObject(advertId)},
            {"view_count", found ? st.Int(0) : 0},
            {"click_count", found ? st.Int(1) : 0},
            {"interstitial_view_count", found ? st.Int(2) : 0},
            {"interstitial_click_count", found ? st.Int(3) : 0}};
}

int64_t AdvertStore::CountShareLinkHit(const std::string& shareId) {
    Database& db = context_.Db();
    // One lock covers both the upsert and the read, so the returned number is the one this visit
    // produced, even when other threads count hits too.
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT INTO share_hits (share_id, hits) VALUES (?, 1) ON CONFLICT (share_id) DO "
               "UPDATE SET hits = hits + 1")
        .Bind(1, shareId)
        .Run();
    auto st = db.Prepare("SELECT hits FROM share_hits WHERE share_id = ?");
    st.Bind(1, shareId);
    return st.Step() ? st.Int(0) : 0;
}

} // namespace devserver
