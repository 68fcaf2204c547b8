#pragma once
// The platform client's persistent state: token, user and player records, prompt counters,
// cached configuration texts and synchronisation markers.

#include "profile/BaseProfile.h"
#include "profile/ProfileKeys.h"

class VD_Profile : public BaseProfile {
public:
    LORRA_PROFILE_TEXT(AccessToken, "AccessToken")
    LORRA_PROFILE_TEXT(AppSecret, "AppSecret")
    LORRA_PROFILE_TEXT(User, "User")
    LORRA_PROFILE_TEXT(Player, "Player")
    LORRA_PROFILE_TEXT(Configuration, "Configuration")
    LORRA_PROFILE_TEXT(FriendIDs, "FriendIDs")
    LORRA_PROFILE_TEXT(InvitableFriendIDs, "InvitableFriendIDs")
    LORRA_PROFILE_INT(ShareCount, "ShareCount")
    LORRA_PROFILE_INT(InviteCount, "InviteCount")
    LORRA_PROFILE_INT(RatingsShowCount, "RatingsShowCount")
    LORRA_PROFILE_BOOL(AlreadyRated, "AlreadyRated")
    LORRA_PROFILE_TEXT(CachedAds, "CachedAds")
    LORRA_PROFILE_TEXT(ConfigLastUpdateTime, "ConfigLastUpdateTime")
    LORRA_PROFILE_TEXT(ConfigGame, "ConfigGame")
    LORRA_PROFILE_TEXT(ConfigGlobalSettings, "ConfigGlobalSettings")
    LORRA_PROFILE_BOOL(Installed, "Installed")
    LORRA_PROFILE_TEXT(InstallCaches, "InstallCaches")

    // Kept for the platform's other applications; nothing here calls them.
    LORRA_PROFILE_TEXT(Friends, "Friends")
    LORRA_PROFILE_TEXT(FriendRequests, "FriendRequests")
    LORRA_PROFILE_TEXT(Clan, "Clan")
    LORRA_PROFILE_TEXT(GamesPlayed, "GamesPlayed")
    LORRA_PROFILE_TEXT(BlocksList, "BlocksList")
    LORRA_PROFILE_TEXT(Session, "Session")
    LORRA_PROFILE_TEXT(ESports, "ESports")
    LORRA_PROFILE_TEXT(GameSessions, "GameSessions")
    LORRA_PROFILE_TEXT(Rankings, "Rankings")
    LORRA_PROFILE_TEXT(Tournament, "prefTournament")
    LORRA_PROFILE_TEXT(TournamenRankingst, "prefTournamenRankings")
    LORRA_PROFILE_TEXT(CachedPromotions, "CachedPromotions")
    LORRA_PROFILE_TEXT(BadgeID, "BadgeID")
    LORRA_PROFILE_TEXT(BadgeURL, "BadgeURL")
    LORRA_PROFILE_TEXT(HouseURL, "HouseURL")
    LORRA_PROFILE_TEXT(CarURL, "CarURL")
    LORRA_PROFILE_TEXT(AvaterID, "AvaterID")
    LORRA_PROFILE_TEXT(Avater, "Avater")
    LORRA_PROFILE_TEXT(AvaterURL, "AvaterURL")
    LORRA_PROFILE_TEXT(LastDailyQuestEndTime, "LastDailyQuestEndTime")
    LORRA_PROFILE_TEXT(DailyQuestClaims, "DailyQuestClaims")
    LORRA_PROFILE_TEXT(DailyQuestCompletions, "DailyQuestCompletions")
    LORRA_PROFILE_TEXT(LastReportTime, "LastReportTime")
    LORRA_PROFILE_TEXT(BackgroundLastUpdateTime, "BackgroundLastUpdateTime")
    LORRA_PROFILE_TEXT(TournamentLastUpdateTime, "TournamentLastUpdateTime")
    LORRA_PROFILE_TEXT(ConfigBackgrounds, "ConfigBackgrounds")
    LORRA_PROFILE_TEXT(ConfigLocalisation, "ConfigLocalisation")
    LORRA_PROFILE_TEXT(ConfigVondrelLocalisation, "ConfigVondrelLocalisation")
    LORRA_PROFILE_INT(CurAds, "CurAds")
    LORRA_PROFILE_INT(CurPromotion, "CurPromotion")
    LORRA_PROFILE_INT(PromotionShowCount, "PromotionShowCount")
    LORRA_PROFILE_INT(CreditsClaimed, "CreditsClaimed")
    LORRA_PROFILE_BOOL(CanShare, "CanShare")
    LORRA_PROFILE_BOOL(CanInvite, "CanInvite")
    LORRA_PROFILE_BOOL(NeverRate, "NeverRate")
    LORRA_PROFILE_BOOL(NeverAddReferee, "NeverAddReferee")
    LORRA_PROFILE_BOOL(IsTermsAndConditionsShowed, "IsTermsAndConditionsShowed")

    // Signed in: "User", "Player" and "AccessToken" all non-empty.
    static bool SignedIn();
    // A sign-in's "Player", "AccessToken" (left as it is when `token` is empty) and "User" in one
    // transaction: a crash part way must not leave one user's token beside another's records.
    // False, with nothing written, when the store refused them.
    static bool StoreSignIn(std::string_view player, std::string_view token, std::string_view user);

    // An empty stored locale reads as the home country's.
    static std::string Locale();
    static void Locale(std::string_view value);

    // Named for the other applications; it has no accessor.
    static constexpr std::string_view SocialProfile = "SocialProfile";
};
