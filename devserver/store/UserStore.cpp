#include "devserver/store/UserStore.h"

#include "devserver/Crypto.h"
#include "devserver/StoreError.h"
#include "devserver/Validation.h"

namespace devserver {
namespace {

using Ctx = StoreContext;

// The operator a Myanmar mobile number belongs to, from its prefix (09 or +959).
std::string OperatorOf(std::string phone) {
    // Brings both spellings to the local form: "+959971234567" becomes "09971234567", which then
    // matches "099" and gives "ooredoo". The parameter is a copy, so the caller's number keeps its
    // spelling.
    if (phone.rfind("+95", 0) == 0) phone = "0" + phone.substr(3);
    if (phone.rfind("0969", 0) == 0 || phone.rfind("0968", 0) == 0) return "mytel";
    if (phone.rfind("099", 0) == 0) return "ooredoo";
    if (phone.rfind("097", 0) == 0) return "telenor";
    // Every other prefix lands here, including text that is no phone number, so callers check the
    // number first if that matters.
    return "mpt";
}

} // namespace

// Must run inside the caller's transaction, because it writes two tables. An empty passwordHash
// makes an account that cannot sign in by password. Throws a 400 for bad fields and a 409 for a
// taken e-mail, user name or Facebook id.
std::string UserStore::CreateRecord(const Fields& fields, const std::string& passwordHash,
                                    bool guest, int64_t credits, bool banned) {
    // Both ids are made up front because the two documents refer to each other: the user holds
    // player_id and the player holds user_id.
    const std::string userId = Crypto::NewObjectId();
    const std::string playerId = Crypto::NewObjectId();
    const std::string now = context_.NowText();
    const std::string email = Ctx::Field(fields, "email");
    const std::string username = Ctx::Field(fields, "username");
    const std::string fbId = Ctx::Field(fields, "fb_id");
    const std::string deviceId = Ctx::Field(fields, "device_id");
    const std::string countryCode = Ctx::Field(fields, "country_code");
    Json fbProfile = Ctx::ParseObjectOrEmpty(Ctx::Field(fields, "fb_profile"), "fb_profile");
    int age = 0;
    if (auto text = Ctx::Field(fields, "age"); !text.empty()) {
        try {
            size_t used = 0;
            age = std::stoi(text, &used);
            // stoi stops at the first character it cannot use, so "12abc" gives 12 with used at 2
            // of 5 and is refused here. This throw and those of stoi all end in the catch below as
            // one 400.
            if (used != text.size() || age < 0 || age > 150) throw std::out_of_range("age");
        } catch (...) {
            throw StoreError(400, "age must be a whole number from 0 to 150");
        }
    }
    std::string name = Ctx::Field(fields, "name");
    // The limit counts bytes, not letters: Myanmar letters take three bytes each in UTF-8, so 33
    // of them fit.
    if (name.size() > 100) throw StoreError(400, "name is too long");
    // The name is public (player lists, leaderboard): never the e-mail address.
    if (name.empty())
        name = !username.empty() ? username : guest ? "Guest" : PlayerStore::NeutralName(playerId);

    // The user's own credits start at 0; the starting amount passed in goes to the player document
    // below. The two balances are separate from here on.
    Json user = {{"_id", Ctx::IdObject(userId)},
                 {"player_id", playerId},
                 {"device_web_udid", deviceId},
                 {"locale", countryCode.empty() ? "mm" : countryCode},
                 {"gender", Ctx::Field(fields, "gender")},
                 {"username", username},
                 {"name", name},
                 {"email", email},
                 {"fb_id", fbId},
                 {"country_code", countryCode},
                 {"platform", Ctx::Field(fields, "platform")},
                 {"birthday", Ctx::Field(fields, "birthday")},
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
    std::string phone = Ctx::Field(fields, "phone_no").empty() ? Ctx::Field(fields, "ph_no")
                                                               : Ctx::Field(fields, "phone_no");
    // The number is stored as received under its operator's key, for example ph_ooredoo for
    // "09971234567". Text that is no phone number is dropped without an error, since the field is
    // optional.
    if (IsPhoneNumber(phone)) user["ph_" + OperatorOf(phone)] = phone;
    Json player = {{"_id", Ctx::IdObject(playerId)},
                   {"user_id", userId},
                   {"fb_id", fbId},
                   {"name", name},
                   {"nickname", ""},
                   {"gender", Ctx::Field(fields, "gender")},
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
    // The insert itself detects duplicates, so no separate lookup can go stale between check and
    // write.
    try {
        context_.Db()
            .Prepare("INSERT INTO users (id, username, email, fb_id, device_id, is_guest, "
                     "password_hash, doc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, userId)
            .BindOptional(2, username)
            .BindOptional(3, email)
            .BindOptional(4, fbId)
            .Bind(5, deviceId)
            .Bind(6, guest ? 1 : 0)
            .BindOptional(7, passwordHash)
            .Bind(8, Ctx::DocumentText(user))
            .Run();
    } catch (const std::runtime_error& e) {
        // The violated constraint is recognised by the column name in the database's error text.
        // Renaming one of these columns without changing the match would turn its 409 into the
        // rethrown general error.
        std::string what = e.what();
        if (what.find("users.email") != std::string::npos)
            throw StoreError(409, "This e-mail is already registered");
        if (what.find("users.username") != std::string::npos)
            throw StoreError(409, "This user name is already taken");
        if (what.find("users.fb_id") != std::string::npos)
            throw StoreError(409, "This Facebook account is already linked");
        throw;
    }
    // Runs after the user insert, so a duplicate account is refused before any player is written.
    players_.Insert(playerId, userId, player);
    return userId;
}

// Either an e-mail or a user name is enough, but whichever is given must be well formed. The
// checks run before the costly hash, so bad input is refused cheaply.
std::string UserStore::Register(const Fields& fields) {
    const std::string email = Ctx::Field(fields, "email");
    const std::string username = Ctx::Field(fields, "username");
    const std::string password = Ctx::Field(fields, "password");
    if (email.empty() && username.empty())
        throw StoreError(400, "An e-mail or a user name is required");
    if (!email.empty() && !IsEmail(email)) throw StoreError(400, "The e-mail address is not valid");
    if (!username.empty() && !IsUserName(username))
        throw StoreError(400, "A user name has 3 to 32 letters, digits, '.', '_' or '-'");
    if (password.size() < 6) throw StoreError(400, "The password needs at least 6 characters");
    if (password.size() > 256) throw StoreError(400, "The password is too long");
    const StoreOptions& options = context_.Options();
    // Hash before taking the lock: it is the slow part.
    std::string hash = Crypto::HashPassword(password, options.passwordIterations);
    return context_.Db().Transaction(
        [&] { return CreateRecord(fields, hash, false, options.bonusCredits, false); });
}

// Applies none of Register's checks on e-mail, user name or password length, so the caller has to
// pass well-formed fields. The age, name length and duplicate checks of CreateRecord still apply.
std::string UserStore::CreateAccount(const Fields& fields, bool banned, int64_t credits) {
    std::string hash =
        Crypto::HashPassword(Ctx::Field(fields, "password"), context_.Options().passwordIterations);
    return context_.Db().Transaction(
        [&] { return CreateRecord(fields, hash, false, credits, banned); });
}

// One login text is compared with both the e-mail and the user name column. The ban is checked
// only after the password matches, so a wrong password does not reveal that an account is banned.
std::string UserStore::Authenticate(const std::string& login, const std::string& password) {
    if (login.empty() || password.empty())
        throw StoreError(400, "E-mail (or user name) and password are required");
    std::string userId, hash;
    {
        Database& db = context_.Db();
        // The lock covers just the lookup. The id and hash are copied out so that the slow
        // password check runs after this scope has released it.
        std::lock_guard lock(db.Mutex());
        auto st =
            db.Prepare("SELECT id, password_hash FROM users WHERE email = ?1 OR username = ?1");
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

// A known device gets its existing guest account back; an empty device id matches nothing and
// creates a new guest on each call. Lookup and creation share one transaction so that two calls
// from one device do not both find nothing and create two guests.
std::string UserStore::GuestSignIn(const std::string& deviceId) {
    Database& db = context_.Db();
    std::string userId = db.Transaction([&] {
        if (!deviceId.empty()) {
            // The is_guest condition keeps a full account registered from the same device from
            // being signed in without its password.
            auto st = db.Prepare("SELECT id FROM users WHERE is_guest = 1 AND device_id = ?");
            st.Bind(1, deviceId);
            if (st.Step()) return st.Text(0);
        }
        return CreateRecord({{"device_id", deviceId}}, "", true, context_.Options().bonusCredits,
                            false);
    });
    // Checked outside the transaction, so a refusal here does not undo anything. It matters for a
    // returning guest; a new one is created unbanned.
    RequireNotBanned(userId);
    return userId;
}

// Signs in the account linked to fb_id, or creates one with the bonus credits and no password. For
// an existing account the other fields are not used to update it.
std::string UserStore::SocialAuthenticate(const Fields& fields) {
    const std::string fbId = Ctx::Field(fields, "fb_id");
    if (fbId.empty()) throw StoreError(400, "fb_id is required");
    // The result is dropped on purpose: the call only makes a malformed profile a 400, even when
    // the account exists and the profile would otherwise go unread.
    Ctx::ParseObjectOrEmpty(Ctx::Field(fields, "fb_profile"), "fb_profile");
    Database& db = context_.Db();
    std::string userId = db.Transaction([&] {
        auto st = db.Prepare("SELECT id FROM users WHERE fb_id = ?");
        st.Bind(1, fbId);
        if (st.Step()) return st.Text(0);
        // A copy is needed because fields is const and entries are changed below. Indexing with []
        // adds missing entries as empty text, which Field reads the same as absent ones.
        Fields copy = fields;
        // A Facebook e-mail that another account already uses is left off the new account.
        if (!copy["email"].empty()) {
            auto taken = db.Prepare("SELECT 1 FROM users WHERE email = ?");
            taken.Bind(1, copy["email"]);
            // A malformed address is cleared as well, so a bad or taken e-mail does not stop the
            // sign-in.
            if (taken.Step() || !IsEmail(copy["email"])) copy["email"].clear();
        }
        if (copy["name"].empty()) {
            auto profile = Ctx::ParseObjectOrEmpty(Ctx::Field(fields, "fb_profile"), "fb_profile");
            // A profile name that is missing or not a string leaves the name empty, and
            // CreateRecord then picks its fallback.
            if (auto it = profile.find("name"); it != profile.end() && it->is_string())
                copy["name"] = it->get<std::string>();
        }
        return CreateRecord(copy, "", false, context_.Options().bonusCredits, false);
    });
    RequireNotBanned(userId);
    return userId;
}

void UserStore::RequireNotBanned(const std::string& userId) {
    // The flag is kept on the player, not on the user document. A document without it counts as
    // not banned.
    if (players_.OfUser(userId).value("is_banned", false))
        throw StoreError(403, "This account is banned");
}

// Does not look at the ban, so call it with an id that one of the sign-in methods has returned.
// The plain token exists only in the return value and cannot be read back later.
std::string UserStore::IssueToken(const std::string& userId) {
    // Only the digest is stored: a copied database does not hand out working tokens.
    std::string token = Crypto::RandomHex(32);
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT INTO tokens (hash, user_id, expires_at) VALUES (?, ?, ?)")
        .Bind(1, Crypto::Sha256Hex(token))
        .Bind(2, userId)
        .Bind(3, context_.Now() + context_.Options().tokenLifetimeSeconds)
        .Run();
    return token;
}

// An empty or unmatched token leaves the state Unknown and userId empty. A revoked or expired one
// still reports its user. The ban is not looked at here.
TokenCheck UserStore::CheckToken(const std::string& token) {
    TokenCheck check;
    if (token.empty()) return check;
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT user_id, expires_at, revoked FROM tokens WHERE hash = ?");
    st.Bind(1, Crypto::Sha256Hex(token));
    if (!st.Step()) return check;
    check.userId = st.Text(0);
    // Revocation is tested first, so a token that is both revoked and expired reports Revoked. A
    // token expires in the very second of expires_at: one ending at 1000 is still valid at 999 and
    // expired at 1000.
    if (st.Int(2) != 0)
        check.state = TokenState::Revoked;
    else if (st.Int(1) <= context_.Now())
        check.state = TokenState::Expired;
    else
        check.state = TokenState::Valid;
    return check;
}

// Returns true only if this call revoked the token. The "revoked = 0" condition makes a repeated
// call, like an unknown token, change no row and return false.
bool UserStore::RevokeToken(const std::string& token) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("UPDATE tokens SET revoked = 1 WHERE hash = ? AND revoked = 0")
        .Bind(1, Crypto::Sha256Hex(token))
        .Run();
    // Read under the same lock as the update, so the count cannot come from another thread's
    // statement.
    return db.Changes() > 0;
}

Json UserStore::User(const std::string& userId) {
    Json user = context_.LoadDocument("SELECT doc FROM users WHERE id = ?", userId);
    // is_guest is internal to the stored document and is left out of what callers receive.
    user.erase("is_guest");
    return user;
}

// Of the lookup columns only fb_id is rewritten from the document. An edit to the username or
// e-mail in the document would leave its column, and so sign-in, on the old value.
void UserStore::Save(const std::string& userId, const Json& user) {
    context_.Db()
        .Prepare("UPDATE users SET doc = ?, fb_id = ? WHERE id = ?")
        .Bind(1, Ctx::DocumentText(user))
        .BindOptional(2, user.value("fb_id", std::string()))
        .Bind(3, userId)
        .Run();
}

Json UserStore::Change(const std::string& userId, const std::function<void(Json&)>& change) {
    return context_.Db().Transaction([&] {
        Json user = context_.LoadDocument("SELECT doc FROM users WHERE id = ?", userId);
        // An exception thrown by the callback skips the save, so callbacks refuse an edit by
        // throwing a StoreError.
        change(user);
        user["updated_at"] = context_.NowText();
        Save(userId, user);
        // Erased only after Save, so the stored document keeps the flag.
        user.erase("is_guest");
        return user;
    });
}

// A negative amount spends credits. The sum is formed in 64 bits and refused outside 0 to
// INT32_MAX: a balance of 100 with -150 gives -50 and a 400, and the stored balance stays 100.
Json UserStore::AddCredits(const std::string& userId, int64_t amount) {
    return Change(userId, [amount](Json& user) {
        int64_t balance = user.value("credits", int64_t(0)) + amount;
        if (balance < 0) throw StoreError(400, "Not enough credits");
        if (balance > INT32_MAX) throw StoreError(400, "The balance would exceed its limit");
        user["credits"] = balance;
    });
}

Json UserStore::SetPhone(const std::string& userId, const std::string& phone, bool verified) {
    return Change(userId, [&](Json& user) {
        const std::string key = "ph_" + OperatorOf(phone);
        // The same number stored again keeps the verification it has.
        const bool already =
            user.value(key, std::string()) == phone && user.value(key + "_verified", false);
        user[key] = phone;
        user[key + "_verified"] = verified || already;
    });
}

Json UserStore::UpdateFacebook(const std::string& userId, const std::string& fbId,
                               const std::string& fbProfileText) {
    if (fbId.empty()) throw StoreError(400, "fb_id is required");
    Json profile = Ctx::ParseObjectOrEmpty(fbProfileText, "fb_profile");
    return Change(userId, [&](Json& user) {
        // Excluding the user's own id lets a user send the same fb_id again, for example to
        // refresh the profile.
        auto other = context_.Db().Prepare("SELECT id FROM users WHERE fb_id = ? AND id <> ?");
        other.Bind(1, fbId).Bind(2, userId);
        if (other.Step()) throw StoreError(409, "This Facebook account is linked to another user");
        user["fb_id"] = fbId;
        user["fb_profile"] = profile;
        // The player carries its own copy of the Facebook fields. Saving it inside the same
        // transaction keeps the two documents in step.
        Json player = players_.OfUser(userId);
        player["fb_id"] = fbId;
        player["fb_profile"] = profile;
        players_.Save(player["_id"]["$oid"], player);
    });
}

} // namespace devserver
