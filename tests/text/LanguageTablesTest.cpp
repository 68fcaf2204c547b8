// The shipped language tables: they load cleanly, and every identifier the system shows has a
// text in all three columns.

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/text/LocalisationFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Without LORRA_SOURCE_DIR the paths are relative to the working directory, so the tests then have
// to run from the source root.
fs::path SourceDir() {
    const char* dir = std::getenv("LORRA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

// An unreadable table is recorded as a failure under its name, and the empty text returned lets
// the test go on.
std::string Table(const std::string& name) {
    auto text = engine::Files::ReadAll(SourceDir() / "app/resources/lang" / (name + ".json"));
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

// The identifiers the system's own behaviour shows, and those of the shell's screens.
const char* const kRequired[] = {
    "ID_BannedMessage", "ID_CachesCleared", "ID_ClearCachesConfirm", "ID_Congratulations",
    "ID_ConnectionError", "ID_EnglishPoems", "ID_Error", "ID_ErrorFacebookLogin",
    "ID_FBShareScores", "ID_FieldValidatoion", "ID_Free_FBInvite", "ID_Free_FBShare", "ID_Info",
    "ID_InviteLimitReached", "ID_LogoutMessage", "ID_Marlo", "ID_NeedSMSPermission",
    "ID_NewHighscore", "ID_NoInternetConnection", "ID_PasswordValidation", "ID_PermissionsNeeded",
    "ID_PhoneVerified", "ID_Poems", "ID_QuitMessage", "ID_RatingMessage",
    "ID_Reward_FriendsInvited", "ID_Reward_ShareFacebook", "ID_Reward_Video",
    "ID_ShareLimitReached", "ID_SharingMessage", "ID_Songs", "ID_Successful",
    "ID_UsernameValidation", "ID_ValidateEmail", "ID_ValidatePassword", "ID_Warning", "ID_Warning!",
    // shell screens and boxes
    "ID_AlphabetSongs", "ID_Alphabets", "ID_MainTitle", "ID_OK", "ID_Cancel", "ID_Accept",
    "ID_Loading", "ID_PleaseWait", "ID_Settings", "ID_Music", "ID_SoundEffects", "ID_Language",
    "ID_English", "ID_Myanmar"};

// Every "ID_…" literal in the product's sources (tests aside).
std::set<std::string> IdentifiersInCode() {
    // Group 1 leaves out the quotes, so "ID_OK" in a source yields ID_OK. The closing quote must
    // follow directly, so a literal with a space or another character after the identifier is not
    // picked up.
    static const std::regex literal(R"re("(ID_[A-Za-z0-9_!]+)")re");
    std::set<std::string> ids;
    for (const char* dir :
         {"engine", "text", "client", "catalog", "songs", "shell", "accounts", "social", "app"}) {
        const fs::path root = SourceDir() / dir;
        // A missing folder is skipped because recursive_directory_iterator would throw on it.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The iterator below keeps positions inside the searched string, so the text needs a
            // named copy that outlives the loop; a temporary would leave them dangling.
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it)
                ids.insert((*it)[1]);
        }
    }
    return ids;
}

class LanguageTablesTest : public LocalisationFixture {
protected:
    Localisation* Load() { return Make(Table("LanguageConfig"), Table("PlatformConfig")); }
};

TEST_F(LanguageTablesTest, LoadWithoutAWarning) {
    // Set up before Load so that what is logged during loading can be examined.
    engine::LogCapture log;
    Localisation* loc = Load();
    for (const auto& r : log.Records()) EXPECT_NE(r.level, engine::LogLevel::Warning) << r.text;
    EXPECT_GT(loc->stringIDMap.size(), std::size(kRequired) - 1);
}

TEST_F(LanguageTablesTest, EveryIdentifierInUseHasAllThreeTexts) {
    Localisation* loc = Load();
    // The fixed list and the literals found in the sources are merged; the set checks an
    // identifier present in both just once.
    std::set<std::string> ids(std::begin(kRequired), std::end(kRequired));
    const auto inCode = IdentifiersInCode();
    ids.insert(inCode.begin(), inCode.end());
    for (const std::string& id : ids) {
        auto it = loc->stringIDMap.find(id);
        if (it == loc->stringIDMap.end()) {
            ADD_FAILURE() << id << " is in no table";
            // Moves on to the next identifier, since the end iterator must not be dereferenced;
            // one run thus reports all the gaps.
            continue;
        }
        EXPECT_FALSE(it->second.English.empty()) << id;
        EXPECT_FALSE(it->second.Myanmar.empty()) << id;
        EXPECT_FALSE(it->second.Myanmar_Zawgyi.empty()) << id;
    }
}

// Compares in one direction: each placeholder in the English text must occur somewhere in both
// Myanmar texts. Order and repeats do not count: "{0} of {1}, {0}" gives the set {0}, {1}, and a
// translation may use them in any order. A placeholder found only in a translation is not
// reported.
TEST_F(LanguageTablesTest, PlaceholdersSurviveInEveryLanguage) {
    Localisation* loc = Load();
    // Matches a single digit, {0} to {9}; {10} would not be seen as a placeholder.
    static const std::regex placeholder(R"(\{[0-9]\})");
    for (const auto& [id, row] : loc->stringIDMap) {
        std::set<std::string> english;
        for (std::sregex_iterator it(row.English.begin(), row.English.end(), placeholder), end;
             it != end; ++it)
            english.insert(it->str());
        for (const std::string* other : {&row.Myanmar, &row.Myanmar_Zawgyi})
            for (const std::string& p : english)
                EXPECT_NE(other->find(p), std::string::npos) << id << " lacks " << p;
    }
}

} // namespace
