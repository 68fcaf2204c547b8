/*
 * Records analytics events and reads them back, for one user or for everyone. Adding an event
 * looks up the user's player and stores both ids with it, so reading needs no join. Both queries
 * select the same columns in the same order and share one function that turns rows into JSON.
 */
#include "devserver/store/AnalyticsStore.h"

#include "devserver/Crypto.h"

namespace devserver {
namespace {

// Columns are read by position, so a query passed here must select id, user_id, player_id,
// event_id, type, data and created_at in that order. Parsing of the data column runs with
// exceptions off: one malformed row gives a discarded value instead of failing the whole list.
Json EventRows(Database::Statement& st) {
    Json list = Json::array();
    while (st.Step())
        list.push_back({{"_id", StoreContext::IdObject(st.Text(0))},
                        {"user_id", st.Text(1)},
                        {"player_id", st.Text(2)},
                        {"event_id", st.Text(3)},
                        {"type", st.Text(4)},
                        {"data", Json::parse(st.Text(5), nullptr, false)},
                        {"created_at", st.Text(6)}});
    return list;
}

} // namespace

// The reply is built from the values just written, with no second query, and must keep the same
// keys as EventRows so clients see one event format. The id and time are held in locals so the row
// and the reply agree.
Json AnalyticsStore::Add(const std::string& userId, const std::string& eventId,
                         const std::string& type, const Json& data) {
    const std::string id = Crypto::NewObjectId();
    // Looked up before the insert, so if no player id can be obtained the exception leaves no
    // event behind.
    const std::string playerId = players_.IdOfUser(userId);
    const std::string now = context_.NowText();
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT INTO analytics (id, user_id, player_id, event_id, type, data, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, id)
        .Bind(2, userId)
        .Bind(3, playerId)
        .Bind(4, eventId)
        .Bind(5, type)
        .Bind(6, StoreContext::DocumentText(data))
        .Bind(7, now)
        .Run();
    return {{"_id", StoreContext::IdObject(id)},
            {"user_id", userId},
            {"player_id", playerId},
            {"event_id", eventId},
            {"type", type},
            {"data", data},
            {"created_at", now}};
}

Json AnalyticsStore::OfUser(const std::string& userId) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    // Ordering by rowid returns events in the order they were inserted, oldest first, without
    // relying on the resolution of created_at.
    auto st = db.Prepare("SELECT id, user_id, player_id, event_id, type, data, created_at FROM "
                         "analytics WHERE user_id = ? ORDER BY rowid");
    st.Bind(1, userId);
    return EventRows(st);
}

Json AnalyticsStore::All(int limit) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    // The descending order has to be part of the query: LIMIT applies after sorting, so this keeps
    // the newest rows. SQLite treats a negative limit as no limit.
    auto st = db.Prepare("SELECT id, user_id, player_id, event_id, type, data, created_at FROM "
                         "analytics ORDER BY rowid DESC LIMIT ?");
    st.Bind(1, limit);
    return EventRows(st);
}

} // namespace devserver
