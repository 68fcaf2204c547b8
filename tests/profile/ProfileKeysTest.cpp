// Each accessor reads and writes exactly its own key, in its own kind.

#include "profile/PlayerProfile.h"
#include "profile/SyncVariableType.h"
#include "profile/VD_Profile.h"
#include "tests/profile/ProfileFixture.h"

namespace {

// A key with its setter and getter as plain function pointers, so that one loop can test accessors
// of different classes.
struct TextKey {
    const char* key;
    void (*set)(std::string_view);
    std::string (*get)();
};
// The same for 32-bit integers; the struct types differ because the accessors' signatures do.
struct IntKey {
    const char* key;
    void (*set)(int32_t);
    int32_t (*get)();
};
struct FloatKey {
    const char* key;
    void (*set)(float);
    float (*get)();
};
// The accessors take and return bool, while the store holds the value as an integer, which the
// test checks with GetInt.
struct BoolKey {
    const char* key;
    void (*set)(bool);
    bool (*get)();
};

// C::N is overloaded: with an argument it writes, without one it reads. The lambdas pick the
// overload by how they call it, and since they capture nothing they convert to the function
// pointers. The key is a separate argument because it can differ from the accessor's name.
#define TEXT_KEY(C, N, K)                                                                          \
    TextKey {                                                                                      \
        K, [](std::string_view v) { C::N(v); }, [] { return C::N(); }                              \
    }
// INT_KEY(VD_Profile, CurAds, "CurAds") gives an IntKey whose set calls VD_Profile::CurAds(v) and
// whose get calls VD_Profile::CurAds().
#define INT_KEY(C, N, K)                                                                           \
    IntKey {                                                                                       \
        K, [](int32_t v) { C::N(v); }, [] { return C::N(); }                                       \
    }
#define FLOAT_KEY(C, N, K)                                                                         \
    FloatKey {                                                                                     \
        K, [](float v) { C::N(v); }, [] { return C::N(); }                                         \
    }
#define BOOL_KEY(C, N, K)                                                                          \
    BoolKey {                                                                                      \
        K, [](bool v) { C::N(v); }, [] { return C::N(); }                                          \
    }

// The keys are spelled out because they name data already saved under them: Tournament uses
// "prefTournament" and TournamenRankingst uses "prefTournamenRankings". Changing a key here and in
// the accessor would make values stored under the old key unreadable through it.
const TextKey kTextKeys[] = {
    TEXT_KEY(VD_Profile, AccessToken, "AccessToken"),
    TEXT_KEY(VD_Profile, AppSecret, "AppSecret"),
    TEXT_KEY(VD_Profile, User, "User"),
    TEXT_KEY(VD_Profile, Player, "Player"),
    TEXT_KEY(VD_Profile, Configuration, "Configuration"),
    TEXT_KEY(VD_Profile, FriendIDs, "FriendIDs"),
    TEXT_KEY(VD_Profile, InvitableFriendIDs, "InvitableFriendIDs"),
    TEXT_KEY(VD_Profile, CachedAds, "CachedAds"),
    TEXT_KEY(VD_Profile, ConfigLastUpdateTime, "ConfigLastUpdateTime"),
    TEXT_KEY(VD_Profile, ConfigGame, "ConfigGame"),
    TEXT_KEY(VD_Profile, ConfigGlobalSettings, "ConfigGlobalSettings"),
    TEXT_KEY(VD_Profile, InstallCaches, "InstallCaches"),
    TEXT_KEY(VD_Profile, Friends, "Friends"),
    TEXT_KEY(VD_Profile, FriendRequests, "FriendRequests"),
    TEXT_KEY(VD_Profile, Clan, "Clan"),
    TEXT_KEY(VD_Profile, GamesPlayed, "GamesPlayed"),
    TEXT_KEY(VD_Profile, BlocksList, "BlocksList"),
    TEXT_KEY(VD_Profile, Session, "Session"),
    TEXT_KEY(VD_Profile, ESports, "ESports"),
    TEXT_KEY(VD_Profile, GameSessions, "GameSessions"),
    TEXT_KEY(VD_Profile, Rankings, "Rankings"),
    TEXT_KEY(VD_Profile, Tournament, "prefTournament"),
    TEXT_KEY(VD_Profile, TournamenRankingst, "prefTournamenRankings"),
    TEXT_KEY(VD_Profile, CachedPromotions, "CachedPromotions"),
    TEXT_KEY(VD_Profile, BadgeID, "BadgeID"),
    TEXT_KEY(VD_Profile, BadgeURL, "BadgeURL"),
    TEXT_KEY(VD_Profile, HouseURL, "HouseURL"),
    TEXT_KEY(VD_Profile, CarURL, "CarURL"),
    TEXT_KEY(VD_Profile, AvaterID, "AvaterID"),
    TEXT_KEY(VD_Profile, Avater, "Avater"),
    TEXT_KEY(VD_Profile, AvaterURL, "AvaterURL"),
    TEXT_KEY(VD_Profile, LastDailyQuestEndTime, "LastDailyQuestEndTime"),
    TEXT_KEY(VD_Profile, DailyQuestClaims, "DailyQuestClaims"),
    TEXT_KEY(VD_Profile, DailyQuestCompletions, "DailyQuestCompletions"),
    TEXT_KEY(VD_Profile, LastReportTime, "LastReportTime"),
    TEXT_KEY(VD_Profile, BackgroundLastUpdateTime, "BackgroundLastUpdateTime"),
    TEXT_KEY(VD_Profile, TournamentLastUpdateTime, "TournamentLastUpdateTime"),
    TEXT_KEY(VD_Profile, ConfigBackgrounds, "ConfigBackgrounds"),
    TEXT_KEY(VD_Profile, ConfigLocalisation, "ConfigLocalisation"),
    TEXT_KEY(VD_Profile, ConfigVondrelLocalisation, "ConfigVondrelLocalisation"),
    TEXT_KEY(PlayerProfile, Language, "Language"),
    TEXT_KEY(PlayerProfile, LifeStartTime, "LifeStartTime"),
    TEXT_KEY(PlayerProfile, LastLoginTime, "LastLoginTime"),
};

// A new accessor belongs in the table of its kind, and its value must read as 0 while the key is
// missing.
const IntKey kIntKeys[] = {
    INT_KEY(VD_Profile, ShareCount, "ShareCount"),
    INT_KEY(VD_Profile, InviteCount, "InviteCount"),
    INT_KEY(VD_Profile, RatingsShowCount, "RatingsShowCount"),
    INT_KEY(VD_Profile, CurAds, "CurAds"),
    INT_KEY(VD_Profile, CurPromotion, "CurPromotion"),
    INT_KEY(VD_Profile, PromotionShowCount, "PromotionShowCount"),
    INT_KEY(VD_Profile, CreditsClaimed, "CreditsClaimed"),
};

const FloatKey kFloatKeys[] = {
    FLOAT_KEY(PlayerProfile, VolumeSFX, "VolumeSFX"),
    FLOAT_KEY(PlayerProfile, VolumeMusic, "VolumeMusic"),
};

// Both profile classes write to the same store, so a key must be unique across them and not just
// within its class.
const BoolKey kBoolKeys[] = {
    BOOL_KEY(VD_Profile, AlreadyRated, "AlreadyRated"),
    BOOL_KEY(VD_Profile, Installed, "Installed"),
    BOOL_KEY(VD_Profile, CanShare, "CanShare"),
    BOOL_KEY(VD_Profile, CanInvite, "CanInvite"),
    BOOL_KEY(VD_Profile, NeverRate, "NeverRate"),
    BOOL_KEY(VD_Profile, NeverAddReferee, "NeverAddReferee"),
    BOOL_KEY(VD_Profile, IsTermsAndConditionsShowed, "IsTermsAndConditionsShowed"),
    BOOL_KEY(PlayerProfile, MuteMusic, "MuteMusic"),
    BOOL_KEY(PlayerProfile, MuteSFX, "MuteSFX"),
    BOOL_KEY(PlayerProfile, NeedSync, "NeedSync"),
    BOOL_KEY(PlayerProfile, AudioGroupsSynced, "AudioGroupsSynced"),
    BOOL_KEY(PlayerProfile, AudioContentsSynced, "AudioContentsSynced"),
};

using ProfileKeysTest = ProfileFixture;

TEST_F(ProfileKeysTest, TextAccessors) {
    for (const auto& k : kTextKeys) {
        // All keys share the same check lines, so a failure needs the key in its message to tell
        // which one broke.
        SCOPED_TRACE(k.key);
        // The store is kept for the whole loop. If two accessors shared a key, the second would
        // find the first one's text here instead of an empty one.
        EXPECT_EQ(k.get(), "");
        // The value contains the key, so text that ended up under another accessor's key would be
        // recognisable.
        k.set(std::string("value of ") + k.key);
        EXPECT_EQ(store().GetString(k.key), std::string("value of ") + k.key);
        // Setter and getter are each checked against the store. Checked only against each other,
        // they would agree even if both used the same wrong key.
        store().SetString(k.key, "from the store");
        EXPECT_EQ(k.get(), "from the store");
    }
}

TEST_F(ProfileKeysTest, IntegerAccessors) {
    // Raised before each use, so each key gets its own non-zero value: ShareCount is set to 2 and
    // then stored as -2, InviteCount to 3 and -3, and so on up to 8.
    int32_t n = 1;
    for (const auto& k : kIntKeys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.get(), 0);
        k.set(++n);
        EXPECT_EQ(store().GetInt(k.key), n);
        store().SetInt(k.key, -n);
        EXPECT_EQ(k.get(), -n);
    }
}

TEST_F(ProfileKeysTest, FloatAccessors) {
    for (const auto& k : kFloatKeys) {
        SCOPED_TRACE(k.key);
        // The volumes are 0 here because no reset has run to write their defaults.
        EXPECT_EQ(k.get(), 0.0f);
        k.set(0.35f);
        // Compared exactly, so the store must return the very float it was given, without
        // rounding.
        EXPECT_EQ(store().GetFloat(k.key), 0.35f);
        store().SetFloat(k.key, 0.9f);
        EXPECT_EQ(k.get(), 0.9f);
    }
}

TEST_F(ProfileKeysTest, BooleanAccessors) {
    for (const auto& k : kBoolKeys) {
        SCOPED_TRACE(k.key);
        EXPECT_FALSE(k.get());
        k.set(true);
        // Read as an integer, which fixes the stored form of true as 1.
        EXPECT_EQ(store().GetInt(k.key), 1);
        store().SetInt(k.key, 0);
        EXPECT_FALSE(k.get());
    }
}

// Locale isn't in the text table because a missing key reads as "mm", which would fail that test's
// first check. A stored empty text gets the same fallback, so an empty locale can't be told from
// one that was never set.
TEST_F(ProfileKeysTest, AnEmptyLocaleReadsAsMyanmar) {
    EXPECT_EQ(VD_Profile::Locale(), "mm");
    VD_Profile::Locale("");
    EXPECT_EQ(VD_Profile::Locale(), "mm");
    VD_Profile::Locale("th");
    EXPECT_EQ(store().GetString("Locale"), "th");
    EXPECT_EQ(VD_Profile::Locale(), "th");
}

// Needs no store, so it is a plain TEST. The strings are compared literally because a renamed one
// would no longer match data that uses the old name.
TEST(SyncVariableTypeTest, Names) {
    EXPECT_EQ(SyncVariableType::PlayerProfile, "player_profile");
    EXPECT_EQ(SyncVariableType::String, "string");
    EXPECT_EQ(SyncVariableType::BoolArray, "bool_array");
    EXPECT_EQ(SyncVariableType::IntArray, "int_array");
}

} // namespace
