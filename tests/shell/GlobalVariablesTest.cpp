// App-wide state: the starting values, the Myanmar digits and the short number texts.

#include "shell/state/GlobalVariables.h"

#include "catalog/CatalogLists.h"
#include "profile/BaseProfile.h"
#include "shell/state/MyUtility.h"
#include "shell/widgets/UI_Image.h"
#include "tests/profile/ProfileFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These are statics shared by the whole test process. A test that changes one must put it back, or
// this one may fail depending on the order of the run.
TEST(GlobalVariablesTest, StartsOpenAndEmpty) {
    EXPECT_TRUE(GlobalVariables::canButtonClick);
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    EXPECT_EQ(GlobalVariables::lastMenu, MenuType::None);
    EXPECT_EQ(GlobalVariables::songType, SongType::Songs);
    EXPECT_TRUE(GlobalVariables::strTitleID.empty());
    EXPECT_TRUE(GlobalVariables::audioContents.empty());
    EXPECT_TRUE(GlobalVariables::curAudioContents.empty());
    EXPECT_FALSE(GlobalVariables::audioContentStruct.has_value());
    EXPECT_FALSE(GlobalVariables::bAuthorised);
    EXPECT_FALSE(GlobalVariables::bUpdatedChecked);
    // The numbers are pinned as well as the names, because inserting or reordering an enumerator
    // would shift them without a compile error.
    EXPECT_EQ(static_cast<int>(MenuType::None), 10);
    EXPECT_EQ(static_cast<int>(SongType::EnglishSongs), 3);
}

TEST(GlobalVariablesTest, TheCatalogListsAreTheCatalogsOwn) {
    // One copy: what the catalog's manager fills is what the screens read.
    EXPECT_EQ(&GlobalVariables::audioGroups, &CatalogLists::audioGroups);
    // Equal addresses prove there is one list and not two with equal content. The push below then
    // shows it from the reader's side.
    EXPECT_EQ(&GlobalVariables::audioContents, &CatalogLists::audioContents);
    VD_AudioContent song;
    song.title = "T";
    CatalogLists::audioContents.push_back(song);
    // An assertion that stops the test, since the next line indexes the first element.
    ASSERT_EQ(GlobalVariables::audioContents.size(), 1u);
    EXPECT_EQ(GlobalVariables::audioContents[0].title, "T");
    // Empties the shared list again, as StartsOpenAndEmpty expects to find it empty.
    CatalogLists::audioContents.clear();
}

TEST(GlobalVariablesTest, MyanmarDigitsAreTheTenCodePointsInOrder) {
    for (int k = 0; k < 10; ++k) {
        // The expected text is built as UTF-8 by hand. These code points need three bytes,
        // carrying the top 4, middle 6 and low 6 bits. For k = 1, 0x1041 gives E1 81 81.
        const char32_t cp = 0x1040 + k;
        const std::string expected = {static_cast<char>(0xE0 | (cp >> 12)),
                                      static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                                      static_cast<char>(0x80 | (cp & 0x3F))};
        EXPECT_EQ(GlobalVariables::numbersMyanmar[k], expected) << k;
    }
}

struct DigitCase {
    const char* in;
    const char* out;
    // The quotes keep the empty input visible in a failure message.
    friend void PrintTo(const DigitCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }
};

class ConvertToZawgyi : public ::testing::TestWithParam<DigitCase> {};

TEST_P(ConvertToZawgyi, ReplacesEveryAsciiDigit) {
    EXPECT_EQ(GlobalVariables::ConvertToZawgyi(GetParam().in), GetParam().out);
}

// Digits are replaced one by one and the rest is kept: "12/30" keeps its slash, multi-byte Myanmar
// letters survive, and digits that are already Myanmar are not converted again.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertToZawgyi,
    ::testing::Values(DigitCase{"", ""}, DigitCase{"no digits here", "no digits here"},
                      DigitCase{"a1b2", "a\u1041b\u1042"},
                      DigitCase{"0123456789", "\u1040\u1041\u1042\u1043\u1044\u1045\u1046\u1047"
                                              "\u1048\u1049"},
                      DigitCase{"သီချင်း 12/30", "သီချင်း \u1041\u1042/\u1043\u1040"},
                      DigitCase{"\u1041 stays", "\u1041 stays"}));

struct ShortCase {
    int64_t value;
    // Whether thousands are shortened to K. Without it 1000 stays "1000", while millions still
    // become M.
    bool checkThousand;
    const char* text;
    friend void PrintTo(const ShortCase& c, std::ostream* os) {
        *os << c.value << (c.checkThousand ? " with K" : "");
    }
};

class ShortCurrency : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortCurrency, Formats) {
    const ShortCase& c = GetParam();
    EXPECT_EQ(MyUtility::GetShortCurrency(c.value, c.checkThousand), c.text)
        << c.value << (c.checkThousand ? " K" : "");
}

// Zero is the special text "0000". Values keep at most two decimals without trailing zeros, so
// 1234567 gives 1.23M and 2500 gives 2.5K. The unit is chosen before rounding: 999999 is below a
// million, so it takes K and rounds up to 1000K. M is for positive values only, hence -2000K for
// minus two million.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ShortCurrency,
    ::testing::Values(ShortCase{0, true, "0000"}, ShortCase{0, false, "0000"},
                      ShortCase{1500000, false, "1.5M"}, ShortCase{1234567, true, "1.23M"},
                      ShortCase{2500, true, "2.5K"}, ShortCase{1000, true, "1K"},
                      ShortCase{1000, false, "1000"}, ShortCase{999, true, "999"},
                      ShortCase{-999, true, "-999"}, ShortCase{-1500, true, "-1.5K"},
                      ShortCase{-2000000, true, "-2000K"}, ShortCase{-5, false, "-5"},
                      ShortCase{999999, true, "1000K"}));

TEST(ShortCurrencyTest, BothIntegerWidthsAgree) {
    EXPECT_EQ(MyUtility::toShortCurrency(int32_t{2500}, true), "2.5K");
    // Five thousand million does not fit in 32 bits, so it needs the wide overload. M is the
    // largest unit, so the number in front of it simply grows.
    EXPECT_EQ(MyUtility::toShortCurrency(int64_t{5000000000}, false), "5000M");
}

} // namespace

namespace {

using Record = GlobalVariables::Record;

class AccountRecordsTest : public ProfileFixture {
protected:
    // The records stay in statics once read or set. Without this the next test would see them
    // instead of what it stores in its own profile.
    void TearDown() override { GlobalVariables::ForgetAccountRecords(); }
};

struct IconCase {
    const char* name;
    // The player's record is searched first; the user's is the fallback.
    Record player;
    Record user;
    std::string url;
};
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileIconTest : public AccountRecordsTest,
                        public ::testing::WithParamInterface<IconCase> {};

TEST_P(ProfileIconTest, PicksThePlayersOwnThenFacebookThenTheUsers) {
    GlobalVariables::SetPlayer(GetParam().player);
    GlobalVariables::SetUser(GetParam().user);
    // Called without a record, so it works on the two records set above.
    EXPECT_EQ(MyUtility::ProfileIconURL(), GetParam().url);
}

// The nested pairs build an object with an images member that holds the icon address.
const Record kUserWithIcon = {{"images", {{"profile_icon_url_100", "http://u/100.png"}}}};

// An empty string counts as missing. In "Facebook" the empty icon address leads on to fb_id 77,
// and in "User" the empty fb_id leads on to the user's icon. Record::object() is an object without
// members, while the last case uses null records; both must end in an empty address and not in an
// error.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProfileIconTest,
    ::testing::Values(IconCase{"Own",
                               {{"fb_id", "77"},
                                {"images", {{"profile_icon_url_100", "http://p/100.png"}}}},
                               kUserWithIcon,
                               "http://p/100.png"},
                      IconCase{"Facebook",
                               {{"fb_id", "77"}, {"images", {{"profile_icon_url_100", ""}}}},
                               kUserWithIcon,
                               UI_Image::ProfilePictureURL("77")},
                      IconCase{"User",
                               {{"fb_id", ""}, {"images", Record::object()}},
                               kUserWithIcon,
                               "http://u/100.png"},
                      IconCase{"Nothing", {{"name", "A"}}, Record::object(), ""},
                      IconCase{"NoRecords", nullptr, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountRecordsTest, RecordsAreReadFromTheProfileOnceThenKept) {
    // Stored without an icon and with an empty fb_id, so the address checked below can come only
    // from the user's record.
    BaseProfile::SetStringValue("Player", R"({"name":"Aye","fb_id":"","images":{}})");
    BaseProfile::SetStringValue("User", R"({"images":{"profile_icon_url_100":"http://u/1.png"}})");
    EXPECT_EQ(GlobalVariables::Player()["name"], "Aye");
    EXPECT_EQ(MyUtility::ProfileIconURL(), "http://u/1.png");
    // The profile is changed behind the kept copy. Player() must not read it again; SetPlayer is
    // what replaces the copy.
    BaseProfile::SetStringValue("Player", R"({"name":"Other"})");
    EXPECT_EQ(GlobalVariables::Player()["name"], "Aye") << "kept after the first read";
    GlobalVariables::SetPlayer({{"name", "Set"}});
    EXPECT_EQ(GlobalVariables::Player()["name"], "Set");
}

TEST_F(AccountRecordsTest, UnreadableProfileValueIsNoRecord) {
    BaseProfile::SetStringValue("Player", "{not json");
    // Text that cannot be parsed gives the same null record as a value that was never stored, so
    // callers have one case to check.
    EXPECT_TRUE(GlobalVariables::Player().is_null());
    EXPECT_TRUE(GlobalVariables::User().is_null()) << "never stored";
    EXPECT_EQ(MyUtility::ProfileIconURL(nullptr), "");
    // A record passed by pointer is searched alone: its fb_id is used, but the user's icon is not.
    // A null pointer gives an empty address.
    const Record player = {{"fb_id", "9"}};
    EXPECT_EQ(MyUtility::ProfileIconURL(&player), UI_Image::ProfilePictureURL("9"));
    const Record bare = {{"images", Record::object()}};
    EXPECT_EQ(MyUtility::ProfileIconURL(&bare), "") << "no user fallback for a given record";
}

} // namespace
