#pragma once
// Players: one per user, with the balances, the custom data, the ban flag and the collection of
// downloadable contents; the public lists other players see.

#include "devserver/store/CatalogStore.h"
#include "devserver/store/StoreContext.h"

#include <functional>
#include <optional>

namespace devserver {

class PlayerStore {
public:
    PlayerStore(StoreContext& context, CatalogStore& catalog)
        : context_(context), catalog_(catalog) {}

    Json OfUser(const std::string& userId);
    std::string IdOfUser(const std::string& userId);
    std::optional<Json> ById(const std::string& playerId);
    // Other players see the public part only.
    Json Page(int pageIndex, int countPerPage);
    Json Leaderboard(int count);
    // What anybody may see of a player: no e-mail, no custom data, and a name that is never
    // the e-mail address.
    static Json PublicPart(const Json& player);
    // The name of a player who gave none: "Player " and the end of the player id.
    static std::string NeutralName(const std::string& playerId);
    // `name` without any part that looks like an e-mail address (a word with an at sign inside,
    // "@" or its full-width forms), and without the brackets and marks left around it; empty
    // when nothing but the address was there.
    static std::string WithoutAddresses(const std::string& name);

    // Writes inside the caller's transaction.
    void Insert(const std::string& playerId, const std::string& userId, const Json& player);
    void Save(const std::string& playerId, const Json& player);

    Json UpdateInfo(const std::string& userId, const std::string& gender,
                    const std::string& nickname);
    // Changes the player in one transaction and returns the stored player. A banned player is
    // returned unchanged so that the caller learns of the ban.
    Json Change(const std::string& userId, const std::function<void(Json&)>& change);
    Json AddCredits(const std::string& userId, int64_t amount, const std::string& reason);
    void SetBanned(const std::string& userId, bool banned);

    Json Downloadables(const std::string& userId);
    void AddDownloadable(const std::string& userId, const std::string& contentId);
    void RemoveDownloadable(const std::string& userId, const std::string& contentId);

private:
    StoreContext& context_;
    CatalogStore& catalog_;
};

} // namespace devserver
