#pragma once
// The documents the server hands out as they are: catalog records by kind ("audio_group",
// "audio_content", …) and configuration documents by kind and slug.

#include "devserver/store/StoreContext.h"

#include <atomic>
#include <optional>

namespace devserver {

class CatalogStore {
public:
    explicit CatalogStore(StoreContext& context) : context_(context) {}

    void Put(const std::string& kind, const std::string& id, int index, const std::string& groupId,
             const Json& document);
    // `orderBy` must be one of the sort keys (IsSortKey); `ascending` picks the direction.
    Json List(const std::string& kind, const std::string& orderBy, bool ascending, int pageIndex,
              int countPerPage, const std::string& groupId = {});
    std::optional<Json> Item(const std::string& kind, const std::string& id);
    static bool IsSortKey(const std::string& orderBy);
    void Clear();

    void PutConfig(const std::string& kind, const std::string& slug, const Json& document);
    std::optional<Json> Config(const std::string& kind, const std::string& slug);

    // Changes with every write, so that cached replies know when they are stale.
    uint64_t Generation() const { return generation_; }

private:
    StoreContext& context_;
    std::atomic<uint64_t> generation_{1};
};

} // namespace devserver
