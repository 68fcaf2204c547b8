#include "devserver/StoreError.h"
#include "devserver/net/Compression.h"
#include "devserver/routes/Routes.h"

#include <memory>
#include <mutex>

namespace devserver {
namespace {

// Catalog list replies, kept until the catalog changes, with their compressed form: the song
// lists are what the app asks for most.
class CatalogListCache {
public:
    explicit CatalogListCache(CatalogStore& catalog) : catalog_(catalog) {}

    Reply List(Call& call, const std::string& kind) {
        std::string orderBy;
        const bool ascending = NeedAscending(call, orderBy);
        const PageRequest page = NeedPage(call);
        if (!CatalogStore::IsSortKey(orderBy))
            throw StoreError(400, "order_by must be index, created_at, updated_at, title or slug");
        const std::string key = kind + '\n' + orderBy + '\n' + (ascending ? "1" : "-1") + '\n' +
                                std::to_string(page.index) + '\n' + std::to_string(page.size) +
                                '\n' + call.base;
        const uint64_t generation = catalog_.Generation();
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_) {
                replies_.clear();
                generation_ = generation;
            }
            if (auto it = replies_.find(key); it != replies_.end()) {
                Reply r;
                r.kept = it->second.body;
                r.gzipped = it->second.gzipped;
                return r;
            }
        }
        Reply r =
            Ok(call, catalog_.List(kind, orderBy, ascending, int(page.index), int(page.size)));
        r.kept = std::make_shared<const std::string>(std::move(r.body));
        r.body.clear();
        if (r.kept->size() >= kCompressFromBytes)
            r.gzipped = std::make_shared<const std::string>(Gzip(*r.kept));
        std::lock_guard lock(mutex_);
        if (replies_.size() > 2000) replies_.clear();
        replies_[key] = Kept{r.kept, r.gzipped};
        return r;
    }

private:
    struct Kept {
        std::shared_ptr<const std::string> body;
        std::shared_ptr<const std::string> gzipped;
    };

    CatalogStore& catalog_;
    std::mutex mutex_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, Kept> replies_;
};

// Downloadable contents of one "type" (all when it is empty), paged.
Reply TypeList(Call& call, const Json& items) {
    const std::string type = call.Param("type");
    const PageRequest page = NeedPage(call);
    Json picked = Json::array();
    // Filtering comes before paging, so page numbers count the picked items. An item without a
    // type reads as empty and is left out as soon as a type is asked for.
    for (const auto& item : items)
        if (type.empty() || item.value("type", std::string()) == type) picked.push_back(item);
    return Ok(call, PageOf(picked, page));
}

} // namespace

// Returns true for order 1 and false for -1. orderBy is handed back as sent; whether it is a known
// sort key is not tested here.
bool NeedAscending(const Call& call, std::string& orderBy) {
    orderBy = Need(call, "order_by");
    const int64_t order = NeedInteger(call, "order", -1, 1);
    // The range -1 to 1 lets 0 through, so it is refused separately.
    if (order == 0) throw StoreError(400, "order must be 1 (ascending) or -1 (descending)");
    return order > 0;
}

void AddDetailRoute(RouteTable& routes, CatalogStore& catalog, const char* path, const char* kind,
                    const char* idField) {
    // The handler outlives this call, so it keeps its own copies of the kind and the field name.
    routes.Add("GET", path, Guard::App,
               [&catalog, kind = std::string(kind), field = std::string(idField)](Call& call) {
                   auto item = catalog.Item(kind, Need(call, field.c_str()));
                   if (!item) return Fail(404, "No " + kind + " with this " + field);
                   return Ok(call, *item);
               });
}

void AddCatalogRoutes(RouteTable& routes, DevStore& store) {
    CatalogStore& catalog = store.Catalog();
    // Each list handler holds a share of this one cache, which therefore lives as long as any of
    // them.
    auto cache = std::make_shared<CatalogListCache>(catalog);
    struct ListRoute {
        const char* path;
        const char* kind;
    };
    for (ListRoute list :
         {ListRoute{"/audio_groups", "audio_group"}, ListRoute{"/audio_contents", "audio_content"},
          ListRoute{"/video_groups", "video_group"}, ListRoute{"/video_contents", "video_content"},
          ListRoute{"/facebook_shares", "facebook_share"}, ListRoute{"/notes", "note"}}) {
        routes.Add(
            "GET", list.path, Guard::App,
            [cache, kind = std::string(list.kind)](Call& call) { return cache->List(call, kind); });
    }
    AddDetailRoute(routes, catalog, "/audio_group", "audio_group", "audio_group_id");
    AddDetailRoute(routes, catalog, "/audio_content", "audio_content", "audio_content_id");
    AddDetailRoute(routes, catalog, "/video_group", "video_group", "video_group_id");
    AddDetailRoute(routes, catalog, "/video_content", "video_content", "video_content_id");
    AddDetailRoute(routes, catalog, "/facebook_share", "facebook_share", "facebook_share_id");

    // Downloadable contents, and the signed-in player's collection of them.
    routes.Add("GET", "/v1.1/downloadable_contents", Guard::App, [&catalog](Call& call) {
        std::string orderBy;
        const bool ascending = NeedAscending(call, orderBy);
        // Fetched as one large page, since the type filter has to see the items before the
        // requested page is cut.
        return TypeList(call, catalog.List("downloadable", orderBy, ascending, 0, 100000));
    });
    PlayerStore& players = store.Players();
    routes.Add("GET", "/player/downloadable_contents", Guard::AppUser, [&players](Call& call) {
        Need(call, "order_by");
        return TypeList(call, players.Downloadables(call.userId));
    });
    routes.Add("POST", "/player/downloadable_contents", Guard::AppUser, [&players](Call& call) {
        // The reply is the collection as it stands after the change, neither filtered nor paged.
        players.AddDownloadable(call.userId, Need(call, "downloadable_content_id"));
        return Ok(call, players.Downloadables(call.userId));
    });
    routes.Add("POST", "/player/downloadable_content/remove", Guard::AppUser,
               [&players](Call& call) {
                   players.RemoveDownloadable(call.userId, Need(call, "downloadable_content_id"));
                   return Ok(call, players.Downloadables(call.userId));
               });
}

} // namespace devserver
