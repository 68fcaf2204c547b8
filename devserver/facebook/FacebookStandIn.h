#pragma once
// The local stand-in for the Facebook services the app uses: a few demo people with their
// profiles and friends, the access tokens the login dialog hands out with their permissions,
// and what the share and request dialogs were asked to post or send. Kept in memory: a
// restarted server asks the app to log in to Facebook again. Safe to use from any worker.

#include "devserver/store/StoreContext.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace devserver {

class FacebookStandIn {
public:
    struct Person {
        Json profile;         // "id", "name" and the other "/me" fields
        bool appUser = false; // listed in friends' "/me/friends" (else invitable)
        std::vector<std::string> friends;
    };
    struct TokenInfo {
        std::string userId;
        std::string appId;
        std::vector<std::string> scopes;
        int64_t expiresAt = 0;
    };
    struct Share {
        std::string userId, postId, href, title, description, picture;
    };
    struct Request {
        std::string userId, requestId, message, filters;
        std::vector<std::string> to;
    };

    static constexpr int64_t kTokenLifetimeSeconds = 60 * 24 * 3600;
    // A person's newest tokens, one a sign-in on some device; an older one is retired.
    static constexpr size_t kTokensPerPerson = 20;
    // The newest shares and requests kept for the records page.
    static constexpr size_t kRecordsKept = 1000;

    // Starts with the demo people.
    FacebookStandIn();

    std::vector<Person> People() const;
    std::optional<Person> Find(const std::string& id) const;
    // Adds or replaces a person (tests and demos with a birthday of their own).
    void AddPerson(Person person);

    // A new token for `userId` with every permission the person granted this app so far plus
    // `scopes`; empty when there is no such person.
    std::string IssueToken(const std::string& userId, const std::string& appId,
                           const std::vector<std::string>& scopes);
    // The token's details while it is valid.
    std::optional<TokenInfo> Check(const std::string& token) const;
    // The tokens held, expired ones not yet let go included.
    size_t TokenCount() const;
    // Moves the stand-in's clock, so that tests can let tokens expire.
    void AdvanceClock(int64_t seconds) { clockOffset_ += seconds; }

    std::string RecordShare(Share share);
    std::string RecordRequest(Request request);
    std::vector<Share> Shares() const;
    std::vector<Request> Requests() const;

    // The "data" of a token check: valid with its user, app, permissions and expiry, or not.
    static Json CheckReply(const std::optional<TokenInfo>& info);

    // The profile with the asked-for fields only ("id" always); "email" needs its permission.
    static Json FieldsOf(const Json& profile, const std::string& fields,
                         const std::vector<std::string>& scopes);

private:
    int64_t Now() const;
    // Lets go of the person's expired tokens and of those beyond the newest few.
    void Prune(const std::string& userId);

    mutable std::mutex mutex_;
    std::vector<Person> people_;
    // By the digest of the token, so that a look-up neither scans nor keeps the token itself.
    std::unordered_map<std::string, TokenInfo> tokens_;
    // Each person's token digests, oldest first.
    std::map<std::string, std::deque<std::string>> tokensOf_;
    std::atomic<int64_t> clockOffset_{0};
    std::vector<std::pair<std::string, std::vector<std::string>>> grants_; // user id, scopes
    std::vector<Share> shares_;
    std::vector<Request> requests_;
    int counter_ = 0;
};

} // namespace devserver
