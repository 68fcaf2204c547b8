/*
 * Stores JSON documents in two tables, one for listable records and one for configurations, and
 * returns them parsed. Writing under an existing key replaces the document. Each write also
 * advances a generation counter, which lets a cache elsewhere notice that its copies are old.
 * Lists are sorted and paged inside SQLite, with sort keys limited to a fixed set.
 */
#include "devserver/store/CatalogStore.h"

#include "devserver/StoreError.h"

namespace devserver {
namespace {

// Returns nullptr for an unknown key; IsSortKey and List both rely on that, so a key added here is
// accepted by both at once.
const char* SortExpression(const std::string& orderBy) {
    // Fixed SQL per accepted key: the request only chooses among these.
    if (orderBy == "index") return "idx";
    if (orderBy == "created_at") return "json_extract(doc, '$.created_at')";
    if (orderBy == "updated_at") return "json_extract(doc, '$.updated_at')";
    if (orderBy == "title") return "json_extract(doc, '$.title')";
    if (orderBy == "slug") return "json_extract(doc, '$.slug')";
    return nullptr;
}

} // namespace

bool CatalogStore::IsSortKey(const std::string& orderBy) {
    return SortExpression(orderBy) != nullptr;
}

void CatalogStore::Put(const std::string& kind, const std::string& id, int index,
                       const std::string& groupId, const Json& document) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare(
          "INSERT OR REPLACE INTO catalog (kind, id, idx, group_id, doc) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, kind)
        .Bind(2, id)
        .Bind(3, index)
        .BindOptional(4, groupId)
        .Bind(5, StoreContext::DocumentText(document))
        .Run();
    // Advanced after the write succeeded: a failed statement throws before this point and leaves
    // the generation as it was. The counter is atomic because Generation reads it without the
    // lock.
    ++generation_;
}

Json CatalogStore::List(const std::string& kind, const std::string& orderBy, bool ascending,
                        int pageIndex, int countPerPage, const std::string& groupId) {
    const char* expression = SortExpression(orderBy);
    if (!expression) throw StoreError(400, "order_by \"" + orderBy + "\" is not supported");
    // An empty group id turns the filter off. Only the sort expression and direction are joined
    // into the text, both from fixed strings; the rest is bound. Records with equal sort values
    // fall back to ascending idx, which steadies their order from one page to the next.
    std::string sql = "SELECT doc FROM catalog WHERE kind = ?1 AND (?2 = '' OR group_id = ?2) "
                      "ORDER BY " +
                      std::string(expression) + (ascending ? " ASC" : " DESC") +
                      ", idx ASC LIMIT ?3 OFFSET ?4";
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare(sql.c_str());
    st.Bind(1, kind)
        .Bind(2, groupId)
        .Bind(3, countPerPage)
        .Bind(4, int64_t(pageIndex) * countPerPage);
    Json list = Json::array();
    while (st.Step()) list.push_back(Json::parse(st.Text(0)));
    return list;
}

// An unknown id gives nullopt, not an exception, so each caller picks its own error reply.
std::optional<Json> CatalogStore::Item(const std::string& kind, const std::string& id) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT doc FROM catalog WHERE kind = ? AND id = ?");
    st.Bind(1, kind).Bind(2, id);
    if (!st.Step()) return std::nullopt;
    return Json::parse(st.Text(0));
}

// Empties the catalog table only; configuration documents stay.
void CatalogStore::Clear() {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Exec("DELETE FROM catalog");
    ++generation_;
}

void CatalogStore::PutConfig(const std::string& kind, const std::string& slug,
                             const Json& document) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT OR REPLACE INTO configs (kind, slug, doc) VALUES (?, ?, ?)")
        .Bind(1, kind)
        .Bind(2, slug)
        .Bind(3, StoreContext::DocumentText(document))
        .Run();
    ++generation_;
}

std::optional<Json> CatalogStore::Config(const std::string& kind, const std::string& slug) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT doc FROM configs WHERE kind = ? AND slug = ?");
    st.Bind(1, kind).Bind(2, slug);
    if (!st.Step()) return std::nullopt;
    return Json::parse(st.Text(0));
}

} // namespace devserver
