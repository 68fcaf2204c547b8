#pragma once
// Everything the server keeps: accounts, tokens, players, the catalog, configurations, adverts,
// analytics and phone verifications, in one SQLite file. Refusals throw StoreError.

#include "devserver/Database.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace devserver {

using Json = nlohmann::ordered_json;

enum class TokenState { Valid, Unknown, Expired, Revoked };

struct TokenCheck {
    TokenState state = TokenState::Unknown;
    std::string userId;
};

struct StoreOptions {
    int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
    int passwordIterations = 120000;
    int bonusCredits = 500;
    // How often a one-time reward reason may be credited to one player.
    std::map<std::string, int> rewardLimits = {{"facebook_share", 1}, {"facebook_invite", 2}};
};

// Fields of a registration or sign-in request, as received.
using Fields = std::map<std::string, std::string>;

enum class AdCounter { View, Click, InterstitialView, InterstitialClick };

class DevStore {
public:
    DevStore(const std::string& databasePath, StoreOptions options);

    bool IsSeeded();
    void MarkSeeded();
    std::string Meta(const std::string& key);
    void SetMeta(const std::string& key, const std::string& value);
    // Runs `work` as one transaction (rolled back when it throws).
    void RunInTransaction(const std::function<void()>& work) { db_.Transaction(work); }
    void ClearCatalog();
    const StoreOptions& Options() const { return options_; }
    // Moves the clock the store reads (seconds); tests use it to expire tokens.
    void AdvanceClock(int64_t seconds) { clockOffset_ += seconds; }
    int64_t Now() const;

    // Accounts. Each returns the user id.
    std::string Register(const Fields& fields);
    std::string Authenticate(const std::string& login, const std::string& password);
    std::string GuestSignIn(const std::string& deviceId);
    std::string SocialAuthenticate(const Fields& fields);
    // A demo account for the seed data; `banned` marks its player banned.
    std::string CreateAccount(const Fields& fields, bool banned, int64_t credits);
    void SetBanned(const std::string& userId, bool banned);
    void RequireNotBanned(const std::string& userId);

    std::string IssueToken(const std::string& userId);
    TokenCheck CheckToken(const std::string& token);
    bool RevokeToken(const std::string& token);

    Json User(const std::string& userId);
    Json PlayerOfUser(const std::string& userId);
    std::string PlayerIdOfUser(const std::string& userId);
    std::optional<Json> PlayerById(const std::string& playerId);
    Json Players(int pageIndex, int countPerPage);
    Json Leaderboard(int count);

    Json AddUserCredits(const std::string& userId, int64_t amount);
    Json SetUserPhone(const std::string& userId, const std::string& phone, bool verified);
    Json UpdateFacebook(const std::string& userId, const std::string& fbId,
                        const std::string& fbProfileText);
    Json UpdatePlayerInfo(const std::string& userId, const std::string& gender,
                          const std::string& nickname);
    // Changes the player in one transaction and returns the stored player. A banned player is
    // returned unchanged so that the caller learns of the ban.
    Json ChangePlayer(const std::string& userId, const std::function<void(Json&)>& change);
    Json AddPlayerCredits(const std::string& userId, int64_t amount, const std::string& reason);

    // Phone verification codes.
    std::string IssuePhoneCode(const std::string& phone);
    // 200 verified, 400 wrong code, 404 no code issued, 410 expired, 429 too many attempts.
    int CheckPhoneCode(const std::string& phone, const std::string& code);
    bool IsPhoneVerified(const std::string& phone);

    // Analytics.
    Json AddAnalytics(const std::string& userId, const std::string& eventId,
                      const std::string& type, const Json& data);
    Json Analytics(const std::string& userId);
    Json AllAnalytics(int limit);

    // Catalog: documents by kind ("audio_group", "audio_content", …).
    void PutCatalog(const std::string& kind, const std::string& id, int index,
                    const std::string& groupId, const Json& document);
    // `orderBy` must be one of SortKeys(); `ascending` picks the direction.
    Json CatalogList(const std::string& kind, const std::string& orderBy, bool ascending,
                     int pageIndex, int countPerPage, const std::string& groupId = {});
    std::optional<Json> CatalogItem(const std::string& kind, const std::string& id);
    static bool IsSortKey(const std::string& orderBy);
    uint64_t CatalogGeneration() const { return catalogGeneration_; }

    void PutConfig(const std::string& kind, const std::string& slug, const Json& document);
    std::optional<Json> Config(const std::string& kind, const std::string& slug);

    Json IncreaseAdCounter(const std::string& advertId, AdCounter counter, int count);
    Json AdCounters(const std::string& advertId);

    Json PlayerDownloadables(const std::string& userId);
    void AddPlayerDownloadable(const std::string& userId, const std::string& contentId);
    void RemovePlayerDownloadable(const std::string& userId, const std::string& contentId);

    int64_t CountShareLinkHit(const std::string& shareId);

private:
    void CreateSchema();
    Json LoadDocument(const char* sql, const std::string& id);
    void SaveUser(const std::string& userId, const Json& user);
    void SavePlayer(const std::string& playerId, const Json& player);
    std::string CreateUserRecord(const Fields& fields, const std::string& passwordHash, bool guest,
                                 int64_t credits, bool banned);
    std::string NowText() const;

    Database db_;
    StoreOptions options_;
    std::atomic<int64_t> clockOffset_{0};
    std::atomic<uint64_t> catalogGeneration_{1};
};

} // namespace devserver
