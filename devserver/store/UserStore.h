#pragma once
// Accounts: registration and the four ways to sign in, access tokens, bans at sign-in, and the
// user's own updates (credits, phone numbers, Facebook link). Each user owns one player.

#include "devserver/store/PlayerStore.h"
#include "devserver/store/StoreContext.h"

namespace devserver {

enum class TokenState { Valid, Unknown, Expired, Revoked };

struct TokenCheck {
    TokenState state = TokenState::Unknown;
    std::string userId;
};

class UserStore {
public:
    UserStore(StoreContext& context, PlayerStore& players) : context_(context), players_(players) {}

    // Each returns the user id.
    std::string Register(const Fields& fields);
    std::string Authenticate(const std::string& login, const std::string& password);
    std::string GuestSignIn(const std::string& deviceId);
    std::string SocialAuthenticate(const Fields& fields);
    // A demo account for the seed data; `banned` marks its player banned.
    std::string CreateAccount(const Fields& fields, bool banned, int64_t credits);
    void RequireNotBanned(const std::string& userId);

    std::string IssueToken(const std::string& userId);
    TokenCheck CheckToken(const std::string& token);
    bool RevokeToken(const std::string& token);

    Json User(const std::string& userId);
    Json AddCredits(const std::string& userId, int64_t amount);
    Json SetPhone(const std::string& userId, const std::string& phone, bool verified);
    Json UpdateFacebook(const std::string& userId, const std::string& fbId,
                        const std::string& fbProfileText);

private:
    std::string CreateRecord(const Fields& fields, const std::string& passwordHash, bool guest,
                             int64_t credits, bool banned);
    void Save(const std::string& userId, const Json& user);
    // Loads the user, lets `change` edit it, stamps and stores it, in one transaction.
    Json Change(const std::string& userId, const std::function<void(Json&)>& change);

    StoreContext& context_;
    PlayerStore& players_;
};

} // namespace devserver
