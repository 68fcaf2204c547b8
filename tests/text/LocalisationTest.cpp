// Localised texts: table loading and its failures, every lookup path, the stored language, the
// first-start choice from the network country, and the change announcement.

#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"
#include "tests/text/LocalisationFixture.h"
#include "text/Quorin.h"

#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using engine::Messenger;

// ID_Shared is in both tables with different texts, so an answer shows which table it came from.
// ID_Partial has neither a UNICODE nor a ZAWGYI cell, which gives the missing-cell cases their
// row. Its Comment column is not a language and must not disturb the loading.
const char* kApp = R"({"Sheet1": [
    {"STRING_ID": "ID_Songs", "EN": "Songs", "UNICODE": "သီချင်းများ", "ZAWGYI": "သီခ်င္းမ်ား"},
    {"STRING_ID": "ID_Shared", "EN": "app", "UNICODE": "app-my", "ZAWGYI": "app-zg"},
    {"STRING_ID": "ID_Partial", "EN": "only English", "Comment": "ignored"}
]})";

// Two rows, one shared with kApp and one of its own. The broken-table tests count on exactly these
// two, so a row added here changes the map sizes they expect.
const char* kPlatform = R"({"Sheet1": [
    {"STRING_ID": "ID_Shared", "EN": "platform", "UNICODE": "platform-my", "ZAWGYI": "platform-zg"},
    {"STRING_ID": "ID_Warning", "EN": "Warning", "UNICODE": "သတိပေးချက်", "ZAWGYI": "သတိေပးခ်က္"}
]})";

// Computes the expected Myanmar text with the shaper itself, shifting on and breaking off, so
// these tests check which cell is answered and not the shaping rules. U+1000 U+1031, for example,
// becomes U+E031 U+E000.
std::string Device(const std::string& unicode) {
    return Sorvane::Quorin::processText(unicode, Sorvane::Quorin::TEXT_UNICODE, true, false);
}

class LocalisationTest : public LocalisationFixture {};

// One lookup: the language that is current, the key, and the language asked for. The expected text
// is a std::string because some cases compute it with Device, and a pointer into that temporary
// would not outlive the initialiser.
struct LookupCase {
    const char* name;
    ELanguage current;
    const char* key;
    // None asks for the current language, whatever it is at that moment.
    ELanguage asked;
    std::string expected;
    // Googletest finds this by argument-dependent lookup and prints the case's name instead of its
    // members.
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class LocalisationLookup : public LocalisationFixture,
                           public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LocalisationLookup, AnswersByLanguage) {
    const LookupCase& c = GetParam();
    Localisation* loc = Make(kApp, kPlatform);
    // The first three cases make a language current that differs from the one asked for, so a
    // lookup that ignored its argument would fail them.
    loc->Language(c.current);
    EXPECT_EQ(loc->GetLocalisedText(c.key, c.asked), c.expected);
    // A None case goes through the one-argument GetText, the others through the two-argument one,
    // so both overloads have to agree with GetLocalisedText.
    const std::string viaGetText =
        c.asked == ELanguage::None ? loc->GetText(c.key) : loc->GetText(c.key, c.asked);
    EXPECT_EQ(viaGetText, c.expected);
}

// Two kinds of miss give different answers: an identifier in neither table comes back as the key
// itself, while a known row without the asked cell gives an empty string, with no fallback to
// English.
INSTANTIATE_TEST_SUITE_P(
    Paths, LocalisationLookup,
    ::testing::Values(
        LookupCase{"English", ELanguage::Myanmar, "ID_Songs", ELanguage::English, "Songs"},
        LookupCase{"MyanmarInDeviceForm", ELanguage::English, "ID_Songs", ELanguage::Myanmar,
                   Device("သီချင်းများ")},
        LookupCase{"Zawgyi", ELanguage::English, "ID_Songs", ELanguage::Myanmar_Zawgyi, "သီခ်င္းမ်ား"},
        LookupCase{"CurrentEnglish", ELanguage::English, "ID_Songs", ELanguage::None, "Songs"},
        LookupCase{"CurrentMyanmar", ELanguage::Myanmar, "ID_Songs", ELanguage::None,
                   Device("သီချင်းများ")},
        LookupCase{"CurrentZawgyi", ELanguage::Myanmar_Zawgyi, "ID_Songs", ELanguage::None,
                   "သီခ်င္းမ်ား"},
        LookupCase{"CurrentNoneGivesTheKey", ELanguage::None, "ID_Songs", ELanguage::None,
                   "ID_Songs"},
        LookupCase{"NoIdentifierComesBack", ELanguage::Myanmar, "La la la 1 2 3", ELanguage::None,
                   "La la la 1 2 3"},
        LookupCase{"UnknownIdentifierComesBack", ELanguage::English, "ID_Nowhere",
                   ELanguage::English, "ID_Nowhere"},
        LookupCase{"AppTableWins", ELanguage::English, "ID_Shared", ELanguage::Myanmar_Zawgyi,
                   "app-zg"},
        LookupCase{"PlatformTableRow", ELanguage::English, "ID_Warning", ELanguage::English,
                   "Warning"},
        LookupCase{"MissingCellIsEmpty", ELanguage::English, "ID_Partial", ELanguage::Myanmar, ""},
        LookupCase{"MissingZawgyiIsEmpty", ELanguage::English, "ID_Partial",
                   ELanguage::Myanmar_Zawgyi, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalisationTest, MyanmarColumnIsKeptAsWrittenWithoutUnicodeShaping) {
    auto* o = engine::GameObject::Create("Localisation");
    // The object stays inactive until bUseUnicode is cleared, so the component becomes active with
    // the flag already off. The UNICODE cell then comes back as written, not in the form Device
    // gives.
    o->SetActive(false);
    auto* loc = o->AddComponent<Localisation>(kApp, kPlatform);
    loc->bUseUnicode = false;
    o->SetActive(true);
    EXPECT_EQ(loc->GetText("ID_Songs", ELanguage::Myanmar), "သီချင်းများ");
}

TEST_F(LocalisationTest, DuplicateIdentifiersKeepTheFirstRowAndWarn) {
    LogCapture log;
    const char* twice = R"({"Sheet1": [
        {"STRING_ID": "ID_A", "EN": "first"},
        {"STRING_ID": "ID_A", "EN": "second"},
        {"STRING_ID": "ID_Shared", "EN": "app"},
        {"STRING_ID": "ID_B", "EN": "after"}]})";
    Localisation* loc = Make(twice, kPlatform);
    EXPECT_EQ(loc->GetText("ID_A", ELanguage::English), "first");
    // ID_B stands after the repeated row, so finding it shows that a duplicate is skipped alone
    // and the loading goes on.
    EXPECT_EQ(loc->GetText("ID_B", ELanguage::English), "after");
    EXPECT_EQ(loc->GetText("ID_Shared", ELanguage::English), "app");
    EXPECT_EQ(log.Count("ID_A already in the list"), 1u);
    EXPECT_EQ(log.Count("ID_Shared already in the list"), 1u) << "the platform row loses";
    // Six rows are read, four here and two from kPlatform. The second ID_A and the platform's
    // ID_Shared are dropped, which leaves ID_A, ID_Shared, ID_B and ID_Warning.
    EXPECT_EQ(loc->stringIDMap.size(), 4u);
}

struct BrokenTableCase {
    const char* name;
    std::string table;
    const char* logged; // a fragment of the warning, or "" for none
    friend void PrintTo(const BrokenTableCase& c, std::ostream* os) { *os << c.name; }
};

class LocalisationBrokenTable : public LocalisationFixture,
                                public ::testing::WithParamInterface<BrokenTableCase> {};

// A table that cannot be read contributes nothing; the other one still loads.
TEST_P(LocalisationBrokenTable, ContributesNothing) {
    LogCapture log;
    Localisation* loc = Make(GetParam().table, kPlatform);
    // Both entries are kPlatform's. With no app row to win, ID_Shared now answers with the
    // platform's text.
    EXPECT_EQ(loc->stringIDMap.size(), 2u);
    EXPECT_EQ(loc->GetText("ID_Warning", ELanguage::English), "Warning");
    EXPECT_EQ(loc->GetText("ID_Shared", ELanguage::English), "platform");
    // An empty fragment skips this check; such a case does not assert that the log stayed silent.
    if (*GetParam().logged) {
        EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().logged;
    }
}

// The first two cases fail before there is any JSON to walk; the other three parse but have the
// wrong shape. SheetNotAList holds an object with a STRING_ID, so taking it for a row would raise
// the map size from 2 to 3.
INSTANTIATE_TEST_SUITE_P(
    Tables, LocalisationBrokenTable,
    ::testing::Values(BrokenTableCase{"NoText", "", "TextAsset Doesn't exist"},
                      BrokenTableCase{"BadJson", R"({"Sheet1": [ {"STRING_ID": )", "parse error"},
                      BrokenTableCase{"NotAnObject", R"([{"STRING_ID": "ID_X"}])", ""},
                      BrokenTableCase{"NoSheet", R"({"Sheet2": []})", ""},
                      BrokenTableCase{"SheetNotAList", R"({"Sheet1": {"STRING_ID": "ID_X"}})", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a duplicate, a row without STRING_ID ends the whole loading, the platform table included.
// Rows read before it stay, so the map holds ID_Before alone and later identifiers come back as
// their keys.
TEST_F(LocalisationTest, RowWithoutIdentifierStopsTheLoadingThere) {
    LogCapture log;
    const char* broken = R"({"Sheet1": [
        {"STRING_ID": "ID_Before", "EN": "kept"},
        {"EN": "no identifier"},
        {"STRING_ID": "ID_After", "EN": "not loaded"}]})";
    Localisation* loc = Make(broken, kPlatform);
    EXPECT_EQ(loc->GetText("ID_Before", ELanguage::English), "kept");
    EXPECT_EQ(loc->GetText("ID_After", ELanguage::English), "ID_After");
    EXPECT_EQ(loc->GetText("ID_Warning", ELanguage::English), "ID_Warning")
        << "the platform table after it is not loaded";
    EXPECT_EQ(loc->stringIDMap.size(), 1u);
    EXPECT_TRUE(log.Contains("has no STRING_ID"));
}

TEST_F(LocalisationTest, NonTextCellsReadAsTheirJsonText) {
    // The number 7 becomes the key "7" and 12 the text "12", while null reads as an empty text,
    // just like a missing cell.
    Localisation* loc = Make(R"({"Sheet1": [{"STRING_ID": 7, "EN": 12, "UNICODE": null}]})");
    EXPECT_EQ(loc->GetText("7", ELanguage::English), "12");
    EXPECT_EQ(loc->GetText("7", ELanguage::Myanmar), "");
}

struct StartCase {
    const char* name;
    // An empty string means that no language has been chosen yet, the only state in which the
    // country decides.
    const char* stored;
    const char* country; // the device's network country
    ELanguage expected;
    const char* storedAfter;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class LocalisationStart : public LocalisationFixture,
                          public ::testing::WithParamInterface<StartCase> {};

TEST_P(LocalisationStart, ChoosesTheLanguage) {
    const StartCase& c = GetParam();
    // The profile and the country have to be set before Make, since the start reads them there.
    PlayerProfile::Language(c.stored);
    InCountry(c.country);
    Localisation* loc = Make(kApp);
    EXPECT_EQ(loc->Language(), c.expected);
    // Checked before the runner advances, so this is what the start itself stores. An unsupported
    // name such as Klingon is still in the profile here, although the running language is already
    // English; the delayed announcement overwrites it later.
    EXPECT_EQ(PlayerProfile::Language(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Profile, LocalisationStart,
    ::testing::Values(
        StartCase{"FirstStartInMyanmar", "", "mm", ELanguage::Myanmar, "Myanmar"},
        StartCase{"FirstStartElsewhere", "", "th", ELanguage::English, "English"},
        StartCase{"StoredEnglishInMyanmar", "English", "mm", ELanguage::English, "English"},
        StartCase{"StoredMyanmarElsewhere", "Myanmar", "th", ELanguage::Myanmar, "Myanmar"},
        StartCase{"StoredZawgyiKeepsEnglish", "Myanmar_Zawgyi", "mm", ELanguage::English,
                  "Myanmar_Zawgyi"},
        StartCase{"StoredOtherKeepsEnglish", "Klingon", "mm", ELanguage::English, "Klingon"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalisationTest, WithoutACountryTheFirstStartIsEnglish) {
    EXPECT_EQ(Make(kApp)->Language(), ELanguage::English);
    EXPECT_EQ(PlayerProfile::Language(), "English");
}

TEST_F(LocalisationTest, BridgeNotReadyStartsInEnglish) {
    // networkCountry is a replaceable function, and here it throws. The start has to catch that,
    // log it and go on as a first start outside Myanmar, storing English.
    Localisation::networkCountry = []() -> std::string {
        throw std::runtime_error("the plugin was never initialised");
    };
    LogCapture log;
    Localisation* loc = Make(kApp);
    EXPECT_EQ(loc->Language(), ELanguage::English);
    EXPECT_EQ(PlayerProfile::Language(), "English");
    EXPECT_TRUE(log.Contains("Network country unknown"));
}

TEST_F(LocalisationTest, StartAnnouncesTheLanguageAfterAFifthOfASecond) {
    std::vector<bool> events;
    Messenger::AddListener<bool>(Localisation::LanguageChangedEvent,
                                 [&](bool v) { events.push_back(v); });
    PlayerProfile::Language("Myanmar_Zawgyi");
    Localisation* loc = Make(kApp);
    // The announcement is due at 0.2 s: 0.15 s is too early, and the next 0.1 s brings the clock
    // to 0.25 s. Comparing with a single true also rules out a second announcement.
    runner().RunFor(0.15);
    EXPECT_TRUE(events.empty());
    runner().RunFor(0.1);
    ASSERT_EQ(events, std::vector<bool>{true});
    EXPECT_EQ(loc->Language(), ELanguage::English);
    EXPECT_EQ(PlayerProfile::Language(), "English") << "the announced language is stored";
}

TEST_F(LocalisationTest, SwitchingThereAndBackAnnouncesTwiceAndStoresTheLast) {
    PlayerProfile::Language("English");
    Localisation* loc = Make(kApp, kPlatform);
    // The start announces at 0.2 s, so after 0.3 s the listener added below hears the switches
    // only.
    runner().RunFor(0.3); // past the start's own announcement
    std::vector<ELanguage> seen;
    Messenger::AddListener<bool>(Localisation::LanguageChangedEvent, [&](bool v) {
        EXPECT_TRUE(v);
        // Listeners see the new language and its stored name already.
        seen.push_back(Localisation::instance()->Language());
        EXPECT_EQ(PlayerProfile::Language(), LanguageName(seen.back()));
    });
    // Capturing begins after the start, so the line about English must come from the switch back.
    LogCapture log;
    loc->ChangeLanguage(ELanguage::Myanmar);
    EXPECT_EQ(loc->GetText("ID_Songs"), Device("သီချင်းများ"));
    loc->ChangeLanguage(ELanguage::English);
    EXPECT_EQ(loc->GetText("ID_Songs"), "Songs");
    // The runner has not advanced since the switches, so ChangeLanguage announces within the call,
    // without the delay of the start.
    EXPECT_EQ(seen, (std::vector<ELanguage>{ELanguage::Myanmar, ELanguage::English}));
    EXPECT_TRUE(log.Contains("Language changed to : Myanmar"));
    EXPECT_TRUE(log.Contains("Language changed to : English"));

    loc->ChangeLanguage(ELanguage::Myanmar);
    Restart();
    // Thailand would give English on a first start, so getting Myanmar shows that the stored
    // choice was used.
    InCountry("th");
    EXPECT_EQ(Make(kApp)->Language(), ELanguage::Myanmar) << "the next start keeps the choice";
}

TEST_F(LocalisationTest, InstanceIsFoundInTheScene) {
    Localisation* loc = Make(kApp);
    EXPECT_EQ(Localisation::instance(), loc);
}

} // namespace
