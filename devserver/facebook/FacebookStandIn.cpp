/*
 * Keeps demo people and, by user id, the permissions granted and the tokens, shares and requests
 * made in their name, with one mutex over all these tables. IssueToken merges the asked-for
 * permissions into the person's grant, stores the token's details under its SHA-256 digest and
 * prunes that person's older tokens. Check hashes a presented token the same way and gives back a
 * copy of the details, from which CheckReply and FieldsOf build JSON without touching the shared
 * state. Readers get copies, so nothing they hold changes when another thread writes.
 */
#include "devserver/facebook/FacebookStandIn.h"

#include "devserver/Crypto.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace devserver {
namespace {

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Json Location(const char* id, const char* name) {
    return Json{{"id", id}, {"name", name}};
}

// The top-level domain "invalid" is reserved and never resolves, so a client that follows the
// picture's address reaches no real host.
Json Cover(const char* id) {
    return Json{
        {"id", id}, {"offset_y", 0}, {"source", "https://covers.invalid/" + std::string(id)}};
}

bool Has(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// The friend lists mirror each other: whoever names a friend is named by that friend too. Nothing
// here enforces this, so a change to one person's list needs the matching change in the other's.
FacebookStandIn::FacebookStandIn() {
    // Three parents who sign in with the app, three friends who do not use it yet. Ko Zaw keeps
    // his e-mail to himself and Daw Hla her birthday, as real profiles often do.
    people_ = {
        {Json{{"id", "100000000000101"},
              {"name", "Aye Aye Mon"},
              {"email", "aye.mon@facebook.test"},
              {"location", Location("110000000000001", "Yangon, Myanmar")},
              {"birthday", "06/02/1990"},
              {"gender", "female"},
              {"cover", Cover("120000000000101")},
              {"age_range", {{"min", 21}}}},
         true,
         {"100000000000102", "100000000000103", "100000000000201", "100000000000202",
          "100000000000203"}},
        {Json{{"id", "100000000000102"},
              {"name", "Ko Zaw"},
              {"location", Location("110000000000002", "Mandalay, Myanmar")},
              {"birthday", "11/23/1987"},
              {"gender", "male"},
              {"cover", Cover("120000000000102")},
              {"age_range", {{"min", 21}}}},
         true,
         {"100000000000101", "100000000000201"}},
        {Json{{"id", "100000000000103"},
              {"name", "Daw Hla"},
              {"email", "daw.hla@facebook.test"},
              {"gender", "female"},
              {"age_range", {{"min", 21}}}},
         true,
         {"100000000000101"}},
        {Json{{"id", "100000000000201"}, {"name", "Mya Mya"}, {"gender", "female"}},
         false,
         {"100000000000101", "100000000000102"}},
        {Json{{"id", "100000000000202"}, {"name", "Thura"}, {"gender", "male"}},
         false,
         {"100000000000101"}},
        {Json{{"id", "100000000000203"}, {"name", "Nilar"}, {"gender", "female"}},
         false,
         {"100000000000101"}},
    };
}

std::vector<FacebookStandIn::Person> FacebookStandIn::People() const {
    std::lock_guard lock(mutex_);
    return people_;
}

std::optional<FacebookStandIn::Person> FacebookStandIn::Find(const std::string& id) const {
    std::lock_guard lock(mutex_);
    for (const Person& p : people_)
        if (p.profile.value("id", std::string()) == id) return p;
    return std::nullopt;
}

// Replaces the whole person when the id is already known, friends and `appUser` included. Grants
// and tokens are kept apart by user id, so they outlive the replacement.
void FacebookStandIn::AddPerson(Person person) {
    std::lock_guard lock(mutex_);
    // Copied out first, because `person` is moved from below.
    const std::string id = person.profile.value("id", std::string());
    for (Person& p : people_)
        if (p.profile.value("id", std::string()) == id) {
            p = std::move(person);
            return;
        }
    people_.push_back(std::move(person));
}

// Takes no lock, as the offset is atomic; IssueToken, Prune and Check call it while they hold the
// mutex. Moving the clock by 60 * 24 * 3600 = 5184000 seconds expires every token issued before.
int64_t FacebookStandIn::Now() const {
    return UnixNow() + clockOffset_;
}

std::string FacebookStandIn::IssueToken(const std::string& userId, const std::string& appId,
                                        const std::vector<std::string>& scopes) {
    // Find locks the mutex itself and the mutex is not recursive, so this check has to come before
    // the lock below.
    if (!Find(userId)) return {};
    std::lock_guard lock(mutex_);
    auto grant = std::find_if(grants_.begin(), grants_.end(),
                              [&](const auto& g) { return g.first == userId; });
    if (grant == grants_.end()) grant = grants_.insert(grants_.end(), {userId, {}});
    // Grants only grow: a sign-in asking for "email" and a later one asking for "user_friends"
    // give a second token with both, while the first keeps the copy it was issued with.
    for (const std::string& s : scopes)
        if (!s.empty() && !Has(grant->second, s)) grant->second.push_back(s);
    std::string token = "EAAL" + Crypto::RandomHex(24);
    const std::string key = Crypto::Sha256Hex(token);
    tokens_[key] = TokenInfo{userId, appId, grant->second, Now() + kTokenLifetimeSeconds};
    tokensOf_[userId].push_back(key);
    // Runs once the new digest is in the queue, so the new token counts towards the limit.
    Prune(userId);
    return token;
}

// The caller must hold the mutex. With 21 digests queued the front one goes even if its token is
// still live; at 20 the loop goes on only while the front token has expired, and stops at the
// first live one.
void FacebookStandIn::Prune(const std::string& userId) {
    std::deque<std::string>& keys = tokensOf_[userId];
    const int64_t now = Now();
    // All live the same time, so the oldest are at the front.
    while (!keys.empty()) {
        auto it = tokens_.find(keys.front());
        if (keys.size() <= kTokensPerPerson && it != tokens_.end() && it->second.expiresAt > now)
            break;
        if (it != tokens_.end()) tokens_.erase(it);
        keys.pop_front();
    }
}

std::optional<FacebookStandIn::TokenInfo> FacebookStandIn::Check(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    const std::string key = Crypto::Sha256Hex(token);
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(key);
    // A token is already refused in the very second it expires. Its entry stays in the map until
    // Prune runs at the person's next sign-in.
    if (it == tokens_.end() || it->second.expiresAt <= Now()) return std::nullopt;
    return it->second;
}

size_t FacebookStandIn::TokenCount() const {
    std::lock_guard lock(mutex_);
    return tokens_.size();
}

std::string FacebookStandIn::RecordShare(Share share) {
    std::lock_guard lock(mutex_);
    // Shares and requests draw on the same counter, so no number is used twice: a first share by
    // 100000000000101 becomes "100000000000101_1", and a request right after it "400000000000002".
    share.postId = share.userId + "_" + std::to_string(++counter_);
    shares_.push_back(share);
    // The oldest is at the front; dropping it does not free its number, as the counter only rises.
    if (shares_.size() > kRecordsKept) shares_.erase(shares_.begin());
    return share.postId;
}

std::string FacebookStandIn::RecordRequest(Request request) {
    std::lock_guard lock(mutex_);
    request.requestId = std::to_string(400000000000000LL + ++counter_);
    requests_.push_back(request);
    if (requests_.size() > kRecordsKept) requests_.erase(requests_.begin());
    return request.requestId;
}

std::vector<FacebookStandIn::Share> FacebookStandIn::Shares() const {
    std::lock_guard lock(mutex_);
    return shares_;
}

std::vector<FacebookStandIn::Request> FacebookStandIn::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Check gives nothing for an empty, an unknown and an expired token alike, so all three get this
// same refusal.
Json FacebookStandIn::CheckReply(const std::optional<TokenInfo>& info) {
    if (!info)
        return Json{{"is_valid", false},
                    {"error", {{"code", 190}, {"message", "Invalid OAuth access token."}}}};
    return Json{{"app_id", info->appId}, {"type", "USER"},         {"expires_at", info->expiresAt},
                {"is_valid", true},      {"scopes", info->scopes}, {"user_id", info->userId}};
}

// An empty list asks for "name". A field the profile lacks is left out, not sent as null:
// "name,email" for Ko Zaw gives his id and name even with the "email" permission.
Json FacebookStandIn::FieldsOf(const Json& profile, const std::string& fields,
                               const std::vector<std::string>& scopes) {
    Json out = Json::object();
    out["id"] = profile.value("id", std::string());
    std::stringstream list(fields.empty() ? std::string("name") : fields);
    std::string field;
    while (std::getline(list, field, ',')) {
        if (field == "email" && !Has(scopes, "email")) continue;
        if (auto it = profile.find(field); it != profile.end()) out[field] = *it;
    }
    return out;
}

} // namespace devserver
