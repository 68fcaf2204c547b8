/*
 * Opens the database, sets up its schema on construction and keeps small facts about it in the
 * key/value table meta. Each method below holds the database's mutex from preparing a statement
 * until its result has been read.
 */
#include "devserver/DevStore.h"

#include "devserver/store/SchemaSql.h"

namespace devserver {

DevStore::DevStore(const std::string& databasePath, StoreOptions options)
    : context_(databasePath, std::move(options)) {
    // Runs on every open, also of a file that already has its tables, so kSchemaSql has to
    // tolerate them. The member stores are already constructed by now.
    CreateSchema();
}

void DevStore::CreateSchema() {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Exec(kSchemaSql);
}

bool DevStore::IsSeeded() {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT value FROM meta WHERE key = 'seeded'");
    // The row's presence alone decides; the time text stored in it is not looked at.
    return st.Step();
}

void DevStore::MarkSeeded() {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('seeded', ?)")
        .Bind(1, context_.NowText())
        .Run();
}

std::string DevStore::Meta(const std::string& key) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT value FROM meta WHERE key = ?");
    st.Bind(1, key);
    // An unknown key and a stored empty text look the same to the caller.
    return st.Step() ? st.Text(0) : std::string();
}

void DevStore::SetMeta(const std::string& key, const std::string& value) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

} // namespace devserver
