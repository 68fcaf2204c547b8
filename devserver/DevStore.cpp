#include "devserver/DevStore.h"

#include "devserver/Crypto.h"
#include "devserver/StoreError.h"

#include <chrono>
#include <ctime>
#include <regex>

namespace devserver {
namespace {

std::string Field(const Fields& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

bool IsEmail(const std::string& text) {
    static const std::regex pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
    return text.size() <= 254 && std::regex_match(text, pattern);
}

bool IsUserName(const std::string& text) {
    static const std::regex pattern(R"([A-Za-z0-9_.\-]{3,32})");
    return std::regex_match(text, pattern);
}

Json ParseObjectOrEmpty(const std::string& text, const char* what) {
    if (text.empty()) return Json::object();
    auto value = Json::parse(text, nullptr, false);
    if (!value.is_object()) throw StoreError(400, std::string(what) + " must be a JSON object");
    return value;
}

Json IdObject(const std::string& id) {
    return Json{{"$oid", id}};
}

// The operator a Myanmar mobile number belongs to, from its prefix (09 or +959).
std::string OperatorOf(std::string phone) {
    if (phone.rfind("+95", 0) == 0) phone = "0" + phone.substr(3);
    if (phone.rfind("0969", 0) == 0 || phone.rfind("0968", 0) == 0) return "mytel";
    if (phone.rfind("099", 0) == 0) return "ooredoo";
    if (phone.rfind("097", 0) == 0) return "telenor";
    return "mpt";
}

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

DevStore::DevStore(const std::string& databasePath, StoreOptions options)
    : db_(databasePath), options_(std::move(options)) {
    CreateSchema();
}

int64_t DevStore::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           clockOffset_.load();
}

std::string DevStore::NowText() const {
    std::time_t t = static_cast<std::time_t>(Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

void DevStore::CreateSchema() {
    std::lock_guard lock(db_.Mutex());
    db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, username TEXT UNIQUE COLLATE NOCASE, email TEXT UNIQUE COLLATE NOCASE,
  fb_id TEXT UNIQUE, device_id TEXT, is_guest INTEGER NOT NULL, password_hash TEXT,
  doc TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS users_guest_device ON users (device_id) WHERE is_guest = 1;
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL UNIQUE REFERENCES users(id), doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id), expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS rewards (
  player_id TEXT NOT NULL, reason TEXT NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY (player_id, reason));
CREATE TABLE IF NOT EXISTS catalog (
  kind TEXT NOT NULL, id TEXT NOT NULL, idx INTEGER NOT NULL, group_id TEXT, doc TEXT NOT NULL,
  PRIMARY KEY (kind, id));
CREATE TABLE IF NOT EXISTS configs (
  kind TEXT NOT NULL, slug TEXT NOT NULL, doc TEXT NOT NULL, PRIMARY KEY (kind, slug));
CREATE TABLE IF NOT EXISTS ad_counters (
  ad_id TEXT PRIMARY KEY, views INTEGER NOT NULL DEFAULT 0, clicks INTEGER NOT NULL DEFAULT 0,
  interstitial_views INTEGER NOT NULL DEFAULT 0, interstitial_clicks INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS analytics (
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL, player_id TEXT NOT NULL, event_id TEXT NOT NULL,
  type TEXT NOT NULL, data TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS player_downloadables (
  player_id TEXT NOT NULL, content_id TEXT NOT NULL, added_at TEXT NOT NULL,
  PRIMARY KEY (player_id, content_id));
CREATE TABLE IF NOT EXISTS phone_codes (
  phone TEXT PRIMARY KEY, code TEXT NOT NULL, expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0, verified INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS share_hits (share_id TEXT PRIMARY KEY, hits INTEGER NOT NULL);
)SQL");
}

bool DevStore::IsSeeded() {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT value FROM meta WHERE key = 'seeded'");
    return st.Step();
}

void DevStore::MarkSeeded() {
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('seeded', ?)")
        .Bind(1, NowText())
        .Run();
}

std::string DevStore::Meta(const std::string& key) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT value FROM meta WHERE key = ?");
    st.Bind(1, key);
    return st.Step() ? st.Text(0) : std::string();
}

void DevStore::SetMeta(const std::string& key, const std::string& value) {
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

void DevStore::ClearCatalog() {
    std::lock_guard lock(db_.Mutex());
    db_.Exec("DELETE FROM catalog");
    ++catalogGeneration_;
}

// ---------------------------------------------------------------- accounts

std::string DevStore::CreateUserRecord(const Fields& fields, const std::string& passwordHash,
                                       bool guest, int64_t credits, bool banned) {
    const std::string userId = Crypto::NewObjectId();
    const std::string playerId = Crypto::NewObjectId();
    const std::string now = NowText();
    const std::string email = Field(fields, "email");
    const std::string username = Field(fields, "username");
    const std::string fbId = Field(fields, "fb_id");
    const std::string deviceId = Field(fields, "device_id");
    Json fbProfile = ParseObjectOrEmpty(Field(fields, "fb_profile"), "fb_profile");
    int age = 0;
    if (auto text = Field(fields, "age"); !text.empty()) {
        try {
            size_t used = 0;
            age = std::stoi(text, &used);
            if (used != text.size() || age < 0 || age > 150) throw std::out_of_range("age");
        } catch (...) {
            throw StoreError(400, "age must be a whole number from 0 to 150");
        }
    }
    std::string name = Field(fields, "name");
    if (name.size() > 100) throw StoreError(400, "name is too long");
    if (name.empty()) name = !username.empty() ? username : guest ? "Guest" : email;

    Json user = {
        {"_id", IdObject(userId)},
        {"player_id", playerId},
        {"device_web_udid", deviceId},
        {"locale", Field(fields, "country_code").empty() ? "mm" : Field(fields, "country_code")},
        {"gender", Field(fields, "gender")},
        {"username", username},
        {"name", name},
        {"email", email},
        {"fb_id", fbId},
        {"country_code", Field(fields, "country_code")},
        {"platform", Field(fields, "platform")},
        {"birthday", Field(fields, "birthday")},
        {"ph_ooredoo", ""},
        {"ph_telenor", ""},
        {"ph_mpt", ""},
        {"ph_mytel", ""},
        {"ph_ooredoo_verified", false},
        {"ph_telenor_verified", false},
        {"ph_mpt_verified", false},
        {"ph_mytel_verified", false},
        {"images", Json::object()},
        {"fb_profile", fbProfile},
        {"age", age},
        {"credits", 0},
        {"is_guest", guest},
        {"created_at", now},
        {"updated_at", now}};
    // A phone number given at registration is kept, not yet verified.
    std::string phone =
        Field(fields, "phone_no").empty() ? Field(fields, "ph_no") : Field(fields, "phone_no");
    if (phone.size() >= 6 && phone.size() <= 16 &&
        phone.find_first_not_of("+0123456789") == std::string::npos &&
        (phone.find('+') == std::string::npos || phone.rfind('+') == 0))
        user["ph_" + OperatorOf(phone)] = phone;
    Json player = {{"_id", IdObject(playerId)},
                   {"user_id", userId},
                   {"fb_id", fbId},
                   {"name", name},
                   {"nickname", ""},
                   {"gender", Field(fields, "gender")},
                   {"email", email},
                   {"role", "player"},
                   {"status_message", ""},
                   {"credits", credits},
                   {"gems", 0},
                   {"images", {{"profile_icon_url_100", ""}}},
                   {"fb_profile", fbProfile},
                   {"custom_data", Json::object()},
                   {"is_banned", banned},
                   {"created_at", now},
                   {"updated_at", now}};
    try {
        db_.Prepare("INSERT INTO users (id, username, email, fb_id, device_id, is_guest, "
                    "password_hash, doc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, userId)
            .BindOptional(2, username)
            .BindOptional(3, email)
            .BindOptional(4, fbId)
            .Bind(5, deviceId)
            .Bind(6, guest ? 1 : 0)
            .BindOptional(7, passwordHash)
            .Bind(8, user.dump(-1, ' ', false, Json::error_handler_t::replace))
            .Run();
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        if (what.find("users.email") != std::string::npos)
            throw StoreError(409, "This e-mail is already registered");
        if (what.find("users.username") != std::string::npos)
            throw StoreError(409, "This user name is already taken");
        if (what.find("users.fb_id") != std::string::npos)
            throw StoreError(409, "This Facebook account is already linked");
        throw;
    }
    db_.Prepare("INSERT INTO players (id, user_id, doc) VALUES (?, ?, ?)")
        .Bind(1, playerId)
        .Bind(2, userId)
        .Bind(3, player.dump(-1, ' ', false, Json::error_handler_t::replace))
        .Run();
    return userId;
}

std::string DevStore::Register(const Fields& fields) {
    const std::string email = Field(fields, "email");
    const std::string username = Field(fields, "username");
    const std::string password = Field(fields, "password");
    if (email.empty() && username.empty())
        throw StoreError(400, "An e-mail or a user name is required");
    if (!email.empty() && !IsEmail(email)) throw StoreError(400, "The e-mail address is not valid");
    if (!username.empty() && !IsUserName(username))
        throw StoreError(400, "A user name has 3 to 32 letters, digits, '.', '_' or '-'");
    if (password.size() < 6) throw StoreError(400, "The password needs at least 6 characters");
    if (password.size() > 256) throw StoreError(400, "The password is too long");
    // Hash before taking the lock: it is the slow part.
    std::string hash = Crypto::HashPassword(password, options_.passwordIterations);
    return db_.Transaction(
        [&] { return CreateUserRecord(fields, hash, false, options_.bonusCredits, false); });
}

std::string DevStore::CreateAccount(const Fields& fields, bool banned, int64_t credits) {
    std::string hash = Crypto::HashPassword(Field(fields, "password"), options_.passwordIterations);
    return db_.Transaction([&] { return CreateUserRecord(fields, hash, false, credits, banned); });
}

std::string DevStore::Authenticate(const std::string& login, const std::string& password) {
    if (login.empty() || password.empty())
        throw StoreError(400, "E-mail (or user name) and password are required");
    std::string userId, hash;
    {
        std::lock_guard lock(db_.Mutex());
        auto st =
            db_.Prepare("SELECT id, password_hash FROM users WHERE email = ?1 OR username = ?1");
        st.Bind(1, login);
        if (st.Step()) {
            userId = st.Text(0);
            hash = st.Text(1);
        }
    }
    // Same answer for an unknown login and a wrong password.
    if (userId.empty() || hash.empty() || !Crypto::VerifyPassword(password, hash))
        throw StoreError(401, "Invalid e-mail, user name or password");
    RequireNotBanned(userId);
    return userId;
}

std::string DevStore::GuestSignIn(const std::string& deviceId) {
    std::string userId = db_.Transaction([&] {
        if (!deviceId.empty()) {
            auto st = db_.Prepare("SELECT id FROM users WHERE is_guest = 1 AND device_id = ?");
            st.Bind(1, deviceId);
            if (st.Step()) return st.Text(0);
        }
        return CreateUserRecord({{"device_id", deviceId}}, "", true, options_.bonusCredits, false);
    });
    RequireNotBanned(userId);
    return userId;
}

std::string DevStore::SocialAuthenticate(const Fields& fields) {
    const std::string fbId = Field(fields, "fb_id");
    if (fbId.empty()) throw StoreError(400, "fb_id is required");
    ParseObjectOrEmpty(Field(fields, "fb_profile"), "fb_profile");
    std::string userId = db_.Transaction([&] {
        auto st = db_.Prepare("SELECT id FROM users WHERE fb_id = ?");
        st.Bind(1, fbId);
        if (st.Step()) return st.Text(0);
        Fields copy = fields;
        // A Facebook e-mail that another account already uses is left off the new account.
        if (!copy["email"].empty()) {
            auto taken = db_.Prepare("SELECT 1 FROM users WHERE email = ?");
            taken.Bind(1, copy["email"]);
            if (taken.Step() || !IsEmail(copy["email"])) copy["email"].clear();
        }
        if (copy["name"].empty()) {
            auto profile = ParseObjectOrEmpty(Field(fields, "fb_profile"), "fb_profile");
            if (auto it = profile.find("name"); it != profile.end() && it->is_string())
                copy["name"] = it->get<std::string>();
        }
        return CreateUserRecord(copy, "", false, options_.bonusCredits, false);
    });
    RequireNotBanned(userId);
    return userId;
}

void DevStore::RequireNotBanned(const std::string& userId) {
    if (PlayerOfUser(userId).value("is_banned", false))
        throw StoreError(403, "This account is banned");
}

void DevStore::SetBanned(const std::string& userId, bool banned) {
    db_.Transaction([&] {
        Json player = PlayerOfUser(userId);
        player["is_banned"] = banned;
        player["updated_at"] = NowText();
        SavePlayer(player["_id"]["$oid"], player);
    });
}

std::string DevStore::IssueToken(const std::string& userId) {
    // Only the digest is stored: a copied database does not hand out working tokens.
    std::string token = Crypto::RandomHex(32);
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT INTO tokens (hash, user_id, expires_at) VALUES (?, ?, ?)")
        .Bind(1, Crypto::Sha256Hex(token))
        .Bind(2, userId)
        .Bind(3, Now() + options_.tokenLifetimeSeconds)
        .Run();
    return token;
}

TokenCheck DevStore::CheckToken(const std::string& token) {
    TokenCheck check;
    if (token.empty()) return check;
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT user_id, expires_at, revoked FROM tokens WHERE hash = ?");
    st.Bind(1, Crypto::Sha256Hex(token));
    if (!st.Step()) return check;
    check.userId = st.Text(0);
    if (st.Int(2) != 0)
        check.state = TokenState::Revoked;
    else if (st.Int(1) <= Now())
        check.state = TokenState::Expired;
    else
        check.state = TokenState::Valid;
    return check;
}

bool DevStore::RevokeToken(const std::string& token) {
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("UPDATE tokens SET revoked = 1 WHERE hash = ? AND revoked = 0")
        .Bind(1, Crypto::Sha256Hex(token))
        .Run();
    return db_.Changes() > 0;
}

Json DevStore::LoadDocument(const char* sql, const std::string& id) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare(sql);
    st.Bind(1, id);
    if (!st.Step()) throw StoreError(404, "Record not found");
    return Json::parse(st.Text(0));
}

Json DevStore::User(const std::string& userId) {
    Json user = LoadDocument("SELECT doc FROM users WHERE id = ?", userId);
    user.erase("is_guest");
    return user;
}

Json DevStore::PlayerOfUser(const std::string& userId) {
    return LoadDocument("SELECT doc FROM players WHERE user_id = ?", userId);
}

std::string DevStore::PlayerIdOfUser(const std::string& userId) {
    return PlayerOfUser(userId)["_id"]["$oid"].get<std::string>();
}

std::optional<Json> DevStore::PlayerById(const std::string& playerId) {
    try {
        return LoadDocument("SELECT doc FROM players WHERE id = ?", playerId);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

Json DevStore::Players(int pageIndex, int countPerPage) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT doc FROM players ORDER BY rowid LIMIT ? OFFSET ?");
    st.Bind(1, countPerPage).Bind(2, int64_t(pageIndex) * countPerPage);
    Json list = Json::array();
    while (st.Step()) {
        Json p = Json::parse(st.Text(0));
        // Other players see the public part only.
        list.push_back({{"_id", p["_id"]},
                        {"user_id", p["user_id"]},
                        {"fb_id", p["fb_id"]},
                        {"name", p["name"]},
                        {"credits", p["credits"]},
                        {"gems", p["gems"]},
                        {"images", p["images"]}});
    }
    return list;
}

Json DevStore::Leaderboard(int count) {
    std::lock_guard lock(db_.Mutex());
    auto st =
        db_.Prepare("SELECT doc FROM players ORDER BY json_extract(doc, '$.credits') DESC LIMIT ?");
    st.Bind(1, count);
    Json list = Json::array();
    while (st.Step()) {
        Json p = Json::parse(st.Text(0));
        list.push_back({{"_id", p["_id"]}, {"name", p["name"]}, {"credits", p["credits"]}});
    }
    return list;
}

void DevStore::SaveUser(const std::string& userId, const Json& user) {
    db_.Prepare("UPDATE users SET doc = ?, fb_id = ? WHERE id = ?")
        .Bind(1, user.dump(-1, ' ', false, Json::error_handler_t::replace))
        .BindOptional(2, user.value("fb_id", std::string()))
        .Bind(3, userId)
        .Run();
}

void DevStore::SavePlayer(const std::string& playerId, const Json& player) {
    db_.Prepare("UPDATE players SET doc = ? WHERE id = ?")
        .Bind(1, player.dump(-1, ' ', false, Json::error_handler_t::replace))
        .Bind(2, playerId)
        .Run();
}

Json DevStore::AddUserCredits(const std::string& userId, int64_t amount) {
    return db_.Transaction([&] {
        Json user = LoadDocument("SELECT doc FROM users WHERE id = ?", userId);
        int64_t balance = user.value("credits", int64_t(0)) + amount;
        if (balance < 0) throw StoreError(400, "Not enough credits");
        if (balance > INT32_MAX) throw StoreError(400, "The balance would exceed its limit");
        user["credits"] = balance;
        user["updated_at"] = NowText();
        SaveUser(userId, user);
        user.erase("is_guest");
        return user;
    });
}

Json DevStore::SetUserPhone(const std::string& userId, const std::string& phone, bool verified) {
    return db_.Transaction([&] {
        Json user = LoadDocument("SELECT doc FROM users WHERE id = ?", userId);
        const std::string key = "ph_" + OperatorOf(phone);
        user[key] = phone;
        user[key + "_verified"] = verified;
        user["updated_at"] = NowText();
        SaveUser(userId, user);
        user.erase("is_guest");
        return user;
    });
}

Json DevStore::UpdateFacebook(const std::string& userId, const std::string& fbId,
                              const std::string& fbProfileText) {
    if (fbId.empty()) throw StoreError(400, "fb_id is required");
    Json profile = ParseObjectOrEmpty(fbProfileText, "fb_profile");
    return db_.Transaction([&] {
        auto other = db_.Prepare("SELECT id FROM users WHERE fb_id = ? AND id <> ?");
        other.Bind(1, fbId).Bind(2, userId);
        if (other.Step()) throw StoreError(409, "This Facebook account is linked to another user");
        Json user = LoadDocument("SELECT doc FROM users WHERE id = ?", userId);
        user["fb_id"] = fbId;
        user["fb_profile"] = profile;
        user["updated_at"] = NowText();
        SaveUser(userId, user);
        Json player = PlayerOfUser(userId);
        player["fb_id"] = fbId;
        player["fb_profile"] = profile;
        SavePlayer(player["_id"]["$oid"], player);
        user.erase("is_guest");
        return user;
    });
}

Json DevStore::UpdatePlayerInfo(const std::string& userId, const std::string& gender,
                                const std::string& nickname) {
    if (nickname.size() > 64) throw StoreError(400, "nickname is too long");
    if (gender.size() > 16) throw StoreError(400, "gender is too long");
    return ChangePlayer(userId, [&](Json& player) {
        player["gender"] = gender;
        player["nickname"] = nickname;
    });
}

Json DevStore::ChangePlayer(const std::string& userId, const std::function<void(Json&)>& change) {
    return db_.Transaction([&] {
        Json player = PlayerOfUser(userId);
        if (player.value("is_banned", false)) return player;
        change(player);
        player["updated_at"] = NowText();
        SavePlayer(player["_id"]["$oid"], player);
        return player;
    });
}

Json DevStore::AddPlayerCredits(const std::string& userId, int64_t amount,
                                const std::string& reason) {
    return db_.Transaction([&] {
        Json player = PlayerOfUser(userId);
        if (player.value("is_banned", false)) return player;
        const std::string playerId = player["_id"]["$oid"];
        // The duplicate check and the credit are one transaction, so repeated or concurrent
        // requests for a one-time reward credit it once.
        if (auto limit = options_.rewardLimits.find(reason); limit != options_.rewardLimits.end()) {
            auto st = db_.Prepare("SELECT count FROM rewards WHERE player_id = ? AND reason = ?");
            st.Bind(1, playerId).Bind(2, reason);
            int64_t used = st.Step() ? st.Int(0) : 0;
            if (used >= limit->second)
                throw StoreError(409, "The reward \"" + reason + "\" has already been credited");
            db_.Prepare("INSERT INTO rewards (player_id, reason, count) VALUES (?, ?, 1) "
                        "ON CONFLICT (player_id, reason) DO UPDATE SET count = count + 1")
                .Bind(1, playerId)
                .Bind(2, reason)
                .Run();
        }
        int64_t balance = player.value("credits", int64_t(0)) + amount;
        if (balance < 0) throw StoreError(400, "Not enough credits");
        if (balance > INT32_MAX) throw StoreError(400, "The balance would exceed its limit");
        player["credits"] = balance;
        player["updated_at"] = NowText();
        SavePlayer(playerId, player);
        return player;
    });
}

// ---------------------------------------------------------------- phone verification

std::string DevStore::IssuePhoneCode(const std::string& phone) {
    std::string hex = Crypto::RandomHex(4);
    std::string code = std::to_string(std::stoul(hex, nullptr, 16) % 1000000);
    code.insert(0, 6 - code.size(), '0');
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT OR REPLACE INTO phone_codes (phone, code, expires_at, attempts, verified) "
                "VALUES (?, ?, ?, 0, 0)")
        .Bind(1, phone)
        .Bind(2, code)
        .Bind(3, Now() + 600)
        .Run();
    return code;
}

int DevStore::CheckPhoneCode(const std::string& phone, const std::string& code) {
    return db_.Transaction([&] {
        auto st = db_.Prepare("SELECT code, expires_at, attempts, verified FROM phone_codes "
                              "WHERE phone = ?");
        st.Bind(1, phone);
        if (!st.Step()) return 404;
        if (st.Int(3) != 0 && Crypto::ConstantTimeEquals(st.Text(0), code)) return 200;
        if (st.Int(2) >= 5) return 429;
        if (st.Int(1) <= Now()) return 410;
        bool match = Crypto::ConstantTimeEquals(st.Text(0), code);
        db_.Prepare("UPDATE phone_codes SET attempts = attempts + ?, verified = ? WHERE phone = ?")
            .Bind(1, match ? 0 : 1)
            .Bind(2, match ? 1 : 0)
            .Bind(3, phone)
            .Run();
        return match ? 200 : 400;
    });
}

bool DevStore::IsPhoneVerified(const std::string& phone) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT verified FROM phone_codes WHERE phone = ?");
    st.Bind(1, phone);
    return st.Step() && st.Int(0) != 0;
}

// ---------------------------------------------------------------- analytics

Json DevStore::AddAnalytics(const std::string& userId, const std::string& eventId,
                            const std::string& type, const Json& data) {
    const std::string id = Crypto::NewObjectId();
    const std::string playerId = PlayerIdOfUser(userId);
    const std::string now = NowText();
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT INTO analytics (id, user_id, player_id, event_id, type, data, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, id)
        .Bind(2, userId)
        .Bind(3, playerId)
        .Bind(4, eventId)
        .Bind(5, type)
        .Bind(6, data.dump(-1, ' ', false, Json::error_handler_t::replace))
        .Bind(7, now)
        .Run();
    return {{"_id", IdObject(id)}, {"user_id", userId}, {"player_id", playerId},
            {"event_id", eventId}, {"type", type},      {"data", data},
            {"created_at", now}};
}

static Json AnalyticsRows(Database::Statement& st) {
    Json list = Json::array();
    while (st.Step())
        list.push_back({{"_id", IdObject(st.Text(0))},
                        {"user_id", st.Text(1)},
                        {"player_id", st.Text(2)},
                        {"event_id", st.Text(3)},
                        {"type", st.Text(4)},
                        {"data", Json::parse(st.Text(5), nullptr, false)},
                        {"created_at", st.Text(6)}});
    return list;
}

Json DevStore::Analytics(const std::string& userId) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT id, user_id, player_id, event_id, type, data, created_at FROM "
                          "analytics WHERE user_id = ? ORDER BY rowid");
    st.Bind(1, userId);
    return AnalyticsRows(st);
}

Json DevStore::AllAnalytics(int limit) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT id, user_id, player_id, event_id, type, data, created_at FROM "
                          "analytics ORDER BY rowid DESC LIMIT ?");
    st.Bind(1, limit);
    return AnalyticsRows(st);
}

// ---------------------------------------------------------------- catalog

bool DevStore::IsSortKey(const std::string& orderBy) {
    return SortExpression(orderBy) != nullptr;
}

void DevStore::PutCatalog(const std::string& kind, const std::string& id, int index,
                          const std::string& groupId, const Json& document) {
    std::lock_guard lock(db_.Mutex());
    db_.Prepare(
           "INSERT OR REPLACE INTO catalog (kind, id, idx, group_id, doc) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, kind)
        .Bind(2, id)
        .Bind(3, index)
        .BindOptional(4, groupId)
        .Bind(5, document.dump(-1, ' ', false, Json::error_handler_t::replace))
        .Run();
    ++catalogGeneration_;
}

Json DevStore::CatalogList(const std::string& kind, const std::string& orderBy, bool ascending,
                           int pageIndex, int countPerPage, const std::string& groupId) {
    const char* expression = SortExpression(orderBy);
    if (!expression) throw StoreError(400, "order_by \"" + orderBy + "\" is not supported");
    std::string sql = "SELECT doc FROM catalog WHERE kind = ?1 AND (?2 = '' OR group_id = ?2) "
                      "ORDER BY " +
                      std::string(expression) + (ascending ? " ASC" : " DESC") +
                      ", idx ASC LIMIT ?3 OFFSET ?4";
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare(sql.c_str());
    st.Bind(1, kind)
        .Bind(2, groupId)
        .Bind(3, countPerPage)
        .Bind(4, int64_t(pageIndex) * countPerPage);
    Json list = Json::array();
    while (st.Step()) list.push_back(Json::parse(st.Text(0)));
    return list;
}

std::optional<Json> DevStore::CatalogItem(const std::string& kind, const std::string& id) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT doc FROM catalog WHERE kind = ? AND id = ?");
    st.Bind(1, kind).Bind(2, id);
    if (!st.Step()) return std::nullopt;
    return Json::parse(st.Text(0));
}

void DevStore::PutConfig(const std::string& kind, const std::string& slug, const Json& document) {
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT OR REPLACE INTO configs (kind, slug, doc) VALUES (?, ?, ?)")
        .Bind(1, kind)
        .Bind(2, slug)
        .Bind(3, document.dump(-1, ' ', false, Json::error_handler_t::replace))
        .Run();
    ++catalogGeneration_;
}

std::optional<Json> DevStore::Config(const std::string& kind, const std::string& slug) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT doc FROM configs WHERE kind = ? AND slug = ?");
    st.Bind(1, kind).Bind(2, slug);
    if (!st.Step()) return std::nullopt;
    return Json::parse(st.Text(0));
}

// ---------------------------------------------------------------- adverts, collections, shares

Json DevStore::IncreaseAdCounter(const std::string& advertId, AdCounter counter, int count) {
    if (!CatalogItem("advertisement", advertId)) throw StoreError(404, "Unknown advertisement");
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
        std::lock_guard lock(db_.Mutex());
        db_.Prepare(sql).Bind(1, advertId).Bind(2, count).Run();
    }
    return AdCounters(advertId);
}

Json DevStore::AdCounters(const std::string& advertId) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT views, clicks, interstitial_views, interstitial_clicks FROM "
                          "ad_counters WHERE ad_id = ?");
    st.Bind(1, advertId);
    bool found = st.Step();
    return {{"_id", IdObject(advertId)},
            {"view_count", found ? st.Int(0) : 0},
            {"click_count", found ? st.Int(1) : 0},
            {"interstitial_view_count", found ? st.Int(2) : 0},
            {"interstitial_click_count", found ? st.Int(3) : 0}};
}

Json DevStore::PlayerDownloadables(const std::string& userId) {
    const std::string playerId = PlayerIdOfUser(userId);
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare("SELECT c.doc FROM player_downloadables p JOIN catalog c ON c.kind = "
                          "'downloadable' AND c.id = p.content_id WHERE p.player_id = ? ORDER BY "
                          "p.rowid");
    st.Bind(1, playerId);
    Json list = Json::array();
    while (st.Step()) list.push_back(Json::parse(st.Text(0)));
    return list;
}

void DevStore::AddPlayerDownloadable(const std::string& userId, const std::string& contentId) {
    if (!CatalogItem("downloadable", contentId))
        throw StoreError(404, "Unknown downloadable content");
    const std::string playerId = PlayerIdOfUser(userId);
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT OR IGNORE INTO player_downloadables (player_id, content_id, added_at) "
                "VALUES (?, ?, ?)")
        .Bind(1, playerId)
        .Bind(2, contentId)
        .Bind(3, NowText())
        .Run();
}

void DevStore::RemovePlayerDownloadable(const std::string& userId, const std::string& contentId) {
    const std::string playerId = PlayerIdOfUser(userId);
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("DELETE FROM player_downloadables WHERE player_id = ? AND content_id = ?")
        .Bind(1, playerId)
        .Bind(2, contentId)
        .Run();
    if (db_.Changes() == 0) throw StoreError(404, "The content is not in the collection");
}

int64_t DevStore::CountShareLinkHit(const std::string& shareId) {
    std::lock_guard lock(db_.Mutex());
    db_.Prepare("INSERT INTO share_hits (share_id, hits) VALUES (?, 1) ON CONFLICT (share_id) DO "
                "UPDATE SET hits = hits + 1")
        .Bind(1, shareId)
        .Run();
    auto st = db_.Prepare("SELECT hits FROM share_hits WHERE share_id = ?");
    st.Bind(1, shareId);
    return st.Step() ? st.Int(0) : 0;
}

} // namespace devserver
