#include "devserver/store/PlayerStore.h"

#include "devserver/StoreError.h"

#include <cctype>
#include <string_view>

namespace devserver {

Json PlayerStore::OfUser(const std::string& userId) {
    return context_.LoadDocument("SELECT doc FROM players WHERE user_id = ?", userId);
}

std::string PlayerStore::IdOfUser(const std::string& userId) {
    return OfUser(userId)["_id"]["$oid"].get<std::string>();
}

// Only StoreError becomes nullopt; a database failure thrown as a plain std::runtime_error still
// reaches the caller.
std::optional<Json> PlayerStore::ById(const std::string& playerId) {
    try {
        return context_.LoadDocument("SELECT doc FROM players WHERE id = ?", playerId);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

Json PlayerStore::Page(int pageIndex, int countPerPage) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT doc FROM players ORDER BY rowid LIMIT ? OFFSET ?");
    st.Bind(1, countPerPage).Bind(2, int64_t(pageIndex) * countPerPage);
    Json list = Json::array();
    while (st.Step()) list.push_back(PublicPart(Json::parse(st.Text(0))));
    return list;
}

Json PlayerStore::Leaderboard(int count) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    // Sorting happens in SQL on the number inside the document. SQLite ranks NULL lowest, so
    // players without a credits field come last.
    auto st =
        db.Prepare("SELECT doc FROM players ORDER BY json_extract(doc, '$.credits') DESC LIMIT ?");
    st.Bind(1, count);
    Json list = Json::array();
    while (st.Step()) {
        Json p = PublicPart(Json::parse(st.Text(0)));
        list.push_back({{"_id", p["_id"]}, {"name", p["name"]}, {"credits", p["credits"]}});
    }
    return list;
}

// Uses the last six characters of the id, or the whole id if it is shorter: "0123456789ab" gives
// "Player 6789ab" and "42" gives "Player 42".
std::string PlayerStore::NeutralName(const std::string& playerId) {
    return "Player " + playerId.substr(playerId.size() > 6 ? playerId.size() - 6 : 0);
}

namespace {

// The length of an at sign at `at` in UTF-8 text: "@", "＠" (U+FF20) or "﹫" (U+FE6B); 0 if none.
size_t AtSign(std::string_view text, size_t at) {
    if (text[at] == '@') return 1;
    const std::string_view rest = text.substr(at);
    if (rest.rfind("\xEF\xBC\xA0", 0) == 0 || rest.rfind("\xEF\xB9\xAB", 0) == 0) return 3;
    return 0;
}

// What may stand in an address: anything but spaces, brackets, quotes and list marks.
bool InAddress(char c) {
    return !std::isspace(static_cast<unsigned char>(c)) &&
           std::string_view("()<>[]{}\"',;:").find(c) == std::string_view::npos;
}

bool HasLetterOrDigit(std::string_view text) {
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

std::string PlayerStore::WithoutAddresses(const std::string& name) {
    std::string text = name;
    for (size_t at = 0; at < text.size();) {
        const size_t sign = AtSign(text, at);
        if (sign == 0) {
            ++at;
            continue;
        }
        size_t start = at, end = at + sign;
        while (start > 0 && InAddress(text[start - 1]) && AtSign(text, start - 1) == 0) --start;
        while (end < text.size() && InAddress(text[end]))
            end += AtSign(text, end) ? AtSign(text, end) : 1;
        if (start == at || end == at + sign) {
            at += sign; // a lone at sign ("@home") is no address
            continue;
        }
        text.replace(start, end - start, " ");
        at = start + 1;
    }
    // The brackets an address stood in, now empty, and the spaces and marks around it.
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
        for (std::string_view pair : {"()", "[]", "<>", "{}", "( )", "[ ]", "< >", "{ }"})
            if (out.size() >= pair.size() &&
                out.compare(out.size() - pair.size(), pair.size(), pair) == 0)
                out.erase(out.size() - pair.size());
    }
    const std::string_view marks = " ,;:-|/";
    const size_t first = out.find_first_not_of(marks);
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(marks) - first + 1);
    return HasLetterOrDigit(out) ? out : std::string();
}

Json PlayerStore::PublicPart(const Json& player) {
    Json shown = Json::object();
    for (const char* name :
         {"_id", "user_id", "fb_id", "name", "nickname", "credits", "gems", "images"})
        if (player.contains(name)) shown[name] = player[name];
    // A name may hold an address anywhere in it (" v4@example.com", "Mum (v6@example.com)"),
    // and records made before names were kept apart from e-mail addresses may be one.
    const std::string name = WithoutAddresses(player.value("name", std::string()));
    if (name.empty()) {
        const auto id = player.find("_id");
        shown["name"] =
            NeutralName(id != player.end() && id->is_object() ? id->value("$oid", std::string())
                                                              : std::string());
    } else {
        shown["name"] = name;
    }
    if (shown.contains("nickname") && shown["nickname"].is_string())
        shown["nickname"] = WithoutAddresses(shown["nickname"].get<std::string>());
    return shown;
}

// A plain INSERT, so a key conflict throws instead of replacing an existing player.
void PlayerStore::Insert(const std::string& playerId, const std::string& userId,
                         const Json& player) {
    context_.Db()
        .Prepare("INSERT INTO players (id, user_id, doc) VALUES (?, ?, ?)")
        .Bind(1, playerId)
        .Bind(2, userId)
        .Bind(3, StoreContext::DocumentText(player))
        .Run();
}

// Writes the whole document, so it must come from a load in the same transaction or newer changes
// are lost. An unknown id updates no row and raises no error.
void PlayerStore::Save(const std::string& playerId, const Json& player) {
    context_.Db()
        .Prepare("UPDATE players SET doc = ? WHERE id = ?")
        .Bind(1, StoreContext::DocumentText(player))
        .Bind(2, playerId)
        .Run();
}

Json PlayerStore::UpdateInfo(const std::string& userId, const std::string& gender,
                             const std::string& nickname) {
    // The limits count bytes, not characters, so a nickname in a non-Latin script reaches 64
    // sooner.
    if (nickname.size() > 64) throw StoreError(400, "nickname is too long");
    if (gender.size() > 16) throw StoreError(400, "gender is too long");
    return Change(userId, [&](Json& player) {
        player["gender"] = gender;
        player["nickname"] = nickname;
    });
}

// Runs the callback on a freshly loaded document. An exception from it rolls everything back. The
// callback must leave _id alone, since the save reads the row's id from it afterwards, and must
// not start another transaction, which SQLite refuses to nest.
Json PlayerStore::Change(const std::string& userId, const std::function<void(Json&)>& change) {
    return context_.Db().Transaction([&] {
        Json player = OfUser(userId);
        if (player.value("is_banned", false)) return player;
        change(player);
        player["updated_at"] = context_.NowText();
        Save(player["_id"]["$oid"], player);
        return player;
    });
}

// Adds a positive or negative amount. A reason listed in rewardLimits is counted per player and
// refused once its limit is reached; other reasons are neither counted nor limited.
Json PlayerStore::AddCredits(const std::string& userId, int64_t amount, const std::string& reason) {
    Database& db = context_.Db();
    return db.Transaction([&] {
        Json player = OfUser(userId);
        if (player.value("is_banned", false)) return player;
        const std::string playerId = player["_id"]["$oid"];
        // The duplicate check and the credit are one transaction, so repeated or concurrent
        // requests for a one-time reward credit it once.
        const auto& limits = context_.Options().rewardLimits;
        if (auto limit = limits.find(reason); limit != limits.end()) {
            auto st = db.Prepare("SELECT count FROM rewards WHERE player_id = ? AND reason = ?");
            st.Bind(1, playerId).Bind(2, reason);
            int64_t used = st.Step() ? st.Int(0) : 0;
            // With a limit of 1, the first request finds 0 and stores 1; the second finds 1 and
            // gets 409.
            if (used >= limit->second)
                throw StoreError(409, "The reward \"" + reason + "\" has already been credited");
            db.Prepare("INSERT INTO rewards (player_id, reason, count) VALUES (?, ?, 1) "
                       "ON CONFLICT (player_id, reason) DO UPDATE SET count = count + 1")
                .Bind(1, playerId)
                .Bind(2, reason)
                .Run();
        }
        // The checks come after the reward was counted, but a throw rolls that back too, so a
        // refused credit doesn't use up the reward. A balance of 50 with an amount of -80 gives
        // -30 and is refused, as is 2147483600 plus 100, which passes INT32_MAX.
        int64_t balance = player.value("credits", int64_t(0)) + amount;
        if (balance < 0) throw StoreError(400, "Not enough credits");
        if (balance > INT32_MAX) throw StoreError(400, "The balance would exceed its limit");
        player["credits"] = balance;
        player["updated_at"] = context_.NowText();
        Save(playerId, player);
        return player;
    });
}

// Doesn't go through Change, because that skips banned players and a ban could then never be
// lifted.
void PlayerStore::SetBanned(const std::string& userId, bool banned) {
    context_.Db().Transaction([&] {
        Json player = OfUser(userId);
        player["is_banned"] = banned;
        player["updated_at"] = context_.NowText();
        Save(player["_id"]["$oid"], player);
    });
}

Json PlayerStore::Downloadables(const std::string& userId) {
    const std::string playerId = IdOfUser(userId);
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    // The join leaves out content that is no longer in the catalog, though the player's row for it
    // remains; if the record returns under the same id, it is listed again. Items come in the
    // order they were added.
    auto st = db.Prepare("SELECT c.doc FROM player_downloadables p JOIN catalog c ON c.kind = "
                         "'downloadable' AND c.id = p.content_id WHERE p.player_id = ? ORDER BY "
                         "p.rowid");
    st.Bind(1, playerId);
    Json list = Json::array();
    while (st.Step()) list.push_back(Json::parse(st.Text(0)));
    return list;
}

void PlayerStore::AddDownloadable(const std::string& userId, const std::string& contentId) {
    // Checked before the insert so that a collection takes in only content the catalog holds at
    // that moment.
    if (!catalog_.Item("downloadable", contentId))
        throw StoreError(404, "Unknown downloadable content");
    const std::string playerId = IdOfUser(userId);
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    // OR IGNORE skips a row that would break a uniqueness rule, without raising an error or
    // touching the existing row.
    db.Prepare("INSERT OR IGNORE INTO player_downloadables (player_id, content_id, added_at) "
               "VALUES (?, ?, ?)")
        .Bind(1, playerId)
        .Bind(2, contentId)
        .Bind(3, context_.NowText())
        .Run();
}

void PlayerStore::RemoveDownloadable(const std::string& userId, const std::string& contentId) {
    const std::string playerId = IdOfUser(userId);
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("DELETE FROM player_downloadables WHERE player_id = ? AND content_id = ?")
        .Bind(1, playerId)
        .Bind(2, contentId)
        .Run();
    // Read while the lock is still held, because another thread's write on this connection would
    // change the count. Removing the same item twice gives 404 the second time.
    if (db.Changes() == 0) throw StoreError(404, "The content is not in the collection");
}

} // namespace devserver
