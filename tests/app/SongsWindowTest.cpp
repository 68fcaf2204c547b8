// The real program in a window under Xvfb against the local server, driven by a script: signed
// in with the demo account, from the main screen to the songs, a song that is fetched and sung
// (two looks a few seconds apart: its highlight has moved on), the next song, back to the list
// and with the back key to the main screen. Skipped where Xvfb is missing.
#include "devserver/DevServer.h"
#include "devserver/DevSettings.h"
#include "engine/render/ImageCodec.h"
#include "tests/app/WindowRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using window_run::Result;

// Both the catalog's one audio group and the audio_group_id of each song use this id, so the two
// songs belong to the listed group.
constexpr const char* kSongsGroup = "5cfe37850d9ec332716051d3";

std::string Source(const std::string& rel) {
    return std::string(LORRA_SOURCE_DIR) + "/" + rel;
}

// Six lines of two seconds each, sung over the twelve seconds of the tune.
std::string Lyrics() {
    std::string text;
    for (int k = 0; k < 6; ++k) {
        char line[96];
        // Each line ends on the second where the next begins, so the tune has no unlit gap: k = 0
        // gives 00:00 to 00:02 and k = 5 gives 00:10 to 00:12.
        std::snprintf(line, sizeof line, "[00:%02d]la la la la la line %d[00:%02d]\n", 2 * k, k + 1,
                      2 * k + 2);
        text += line;
    }
    return text;
}

// Runs a DevServer inside the test process on a catalog written to the fixture's directory, while
// the program runs apart and talks to it over HTTP. The test sees the program only through its
// exit status, its printed scene dumps and its screenshots; the static helpers turn those into
// lines, a progress number and a pixel count.
class SongsWindowTest : public window_run::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here before any files are written or the server is started.
        if (IsSkipped()) return;
        const fs::path content = dir / "content";
        fs::create_directories(content / "songs");
        fs::copy_file(Source("tests/engine/audio/fixtures/steps12.mp3"),
                      content / "songs" / "steps12.mp3");
        nlohmann::ordered_json catalog;
        catalog["catalog"]["audio_group"] = {
            {{"id", kSongsGroup}, {"index", 0}, {"slug", "songs"}, {"title", "Songs"}}};
        // The songs share one recording and the same lyrics and differ only in id, index and
        // title, so the title is what tells them apart in a dump.
        const char* titles[] = {"Sun Song", "Moon Song"};
        for (int k = 0; k < 2; ++k)
            catalog["catalog"]["audio_content"].push_back(
                {{"id", "a0000000000000000000000" + std::to_string(k)},
                 {"index", k},
                 {"audio_group_id", kSongsGroup},
                 {"title", titles[k]},
                 {"lyrics", Lyrics()},
                 {"audios", {{"128kbps", "media:songs/steps12.mp3"}}}});
        // The temporary stream is closed at the end of this statement, so the catalog is complete
        // on disk before the server starts.
        std::ofstream(content / "catalog.json") << catalog.dump();

        devserver::DevServerOptions options;
        options.dataDir = (dir / "server").string();
        options.contentDir = content.string();
        options.demoAccountsFile = Source("devserver/demo-accounts.json");
        options.settings = devserver::DevSettings::LoadFile(Source("app/settings/desktop.json"));
        options.store.passwordIterations = 1000;
        options.logLevel = spdlog::level::warn;
        server = std::make_unique<devserver::DevServer>(options);
        // Port 0 lets the system choose a free port, so parallel runs don't collide; the returned
        // number is what the program is given in its --server argument.
        port = server->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0) << server->BindError();
    }
    void TearDown() override {
        // The server is null when SetUp was skipped or failed early, as TearDown runs even then.
        // It is stopped before the base teardown because its data and content lie under the
        // fixture's directory.
        if (server) server->Stop();
        server.reset();
        WindowFixture::TearDown();
    }

    // Lines of a dump whose path starts with `prefix`, from `out` (one dump's text).
    static std::vector<std::string> Lines(const std::string& out, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        // Only a match at position 0 counts. Callers end the prefix with a space to get that exact
        // object, without its children or longer names.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // How far the karaoke highlight has come in a dump: the last line with a highlight and its
    // width, as line * 10000 + width.
    static int Progress(const std::string& dump) {
        // k counts every mask line, lit or not, so it is the lyric line's index. The third line
        // lit 150 wide gives 20150, which exceeds any width on the second line as long as widths
        // stay below 10000. With nothing lit the result is -1.
        int progress = -1, k = 0;
        for (const auto& line :
             Lines(dump, "Menu/Screens/SongDetailsMenu/Karaoke/Content/KaraokeTextLine/Mask ")) {
            int x = 0, y = 0, w = 0, h = 0;
            if (std::sscanf(line.c_str() + line.find('['), "[%d %d %d %d]", &x, &y, &w, &h) == 4 &&
                w > 0)
                progress = k * 10000 + w;
            ++k;
        }
        return progress;
    }
    // Highlight-coloured pixels in the karaoke panel.
    static int Highlighted(const std::string& file) {
        std::string error;
        auto shot = engine::render::ImageCodec::Load(file, error);
        // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
        // value; the 0 returned next then fails the caller's check too.
        EXPECT_TRUE(shot) << error;
        if (!shot) return 0;
        int n = 0;
        for (int y = 290; y < 890; ++y)
            for (int x = 20; x < 700; ++x) {
                const auto* p = shot->at(x, y);
                // Green and blue must be low as well as red high, otherwise white text would
                // count.
                if (p[0] > 200 && p[1] < 150 && p[2] < 150) ++n;
            }
        return n;
    }

    std::unique_ptr<devserver::DevServer> server;
    int port = 0;
};

TEST_F(SongsWindowTest, AScriptOpensASongWatchesItsLyricsFillAndGoesBack) {
    const std::string first = (dir / "first.png").string();
    const std::string later = (dir / "later.png").string();
    // The five dumps are read by position further down: the list, the song, the same song three
    // seconds later, the next song, the main screen. Adding or moving a dump shifts those indices.
    // The tap at 360 295 goes by window coordinates, so it depends on the 720x1280 window and on
    // the first row's place in the list.
    const std::string script = "wait-for-shown Menu/Screens/LoginMenu 30\n"
                               "tap Menu/Screens/LoginMenu/LoginWithOthers\n"
                               "wait-for-shown Menu/Screens/LoginWithOthersMenu\n"
                               "tap Menu/Screens/LoginWithOthersMenu/Form/Username\n"
                               "type demo@lorra.test\n"
                               "tap Menu/Screens/LoginWithOthersMenu/Form/Password\n"
                               "type demo-password\n"
                               "tap Menu/Screens/LoginWithOthersMenu/Login\n"
                               "wait-for-shown Menu/Screens/MainMenu 30\n"
                               // The catalog arrives just after the sign-in.
                               "wait 3\n"
                               "tap Menu/Screens/MainMenu/Songs\n"
                               "wait-for-shown Menu/Screens/SongsListMenu\n"
                               "wait 0.5\n"
                               "dump\n"
                               "tap 360 295\n"
                               "wait-for-shown Menu/Screens/SongDetailsMenu\n"
                               "wait 2.5\n"
                               "screenshot " +
                               first +
                               "\n"
                               "dump\n"
                               "wait 3\n"
                               "screenshot " +
                               later +
                               "\n"
                               "dump\n"
                               "tap Menu/Screens/SongDetailsMenu/Player/Next\n"
                               "wait 1\n"
                               "dump\n"
                               "tap Menu/Screens/SongDetailsMenu/Back\n"
                               "wait-for-shown Menu/Screens/SongsListMenu\n"
                               "wait 1\n"
                               "back\n"
                               "wait-for-shown Menu/Screens/MainMenu\n"
                               "wait 1\n"
                               "dump\n"
                               "quit\n";
    // The data directory and the preferences file lie in the fixture's directory, so no earlier
    // sign-in is picked up and the script can count on the login screen. The virtual screen is
    // larger than the window, which therefore fits whole.
    const Result r = window_run::RunUnderXvfb(
        "--window 720x1280 --quit-after 90 --server http://127.0.0.1:" + std::to_string(port) +
            " --settings '" + Source("app/settings/desktop.json") + "' --data-dir '" +
            (dir / "data").string() + "'",
        script, dir, "800x1400x24", "LORRA_PREFS='" + (dir / "prefs.sqlite").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;

    // Each dump holds the scene's canvas once.
    const std::string canvas = "\nMenu [0 0 720 1280]";
    std::vector<std::string> dumps;
    // A dump reaches from its canvas line to the next one; the last takes the rest of the output,
    // and the search then ends with at as npos.
    for (size_t at = r.out.find(canvas); at != std::string::npos;) {
        const size_t next = r.out.find(canvas, at + 1);
        dumps.push_back(r.out.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    ASSERT_EQ(dumps.size(), 5u) << r.out;
    const auto rows =
        Lines(dumps[0], "Menu/Screens/SongsListMenu/List/Content/AudioContentItem/Number/Text ");
    ASSERT_EQ(rows.size(), 2u) << dumps[0];
    // The quotes are part of the search, so digits in the row's rectangle can't match.
    EXPECT_NE(rows[0].find("\"1\""), std::string::npos);
    EXPECT_NE(rows[1].find("\"2\""), std::string::npos);

    EXPECT_NE(dumps[1].find("\"Sun Song\""), std::string::npos) << dumps[1];
    const int before = Progress(dumps[1]), after = Progress(dumps[2]);
    EXPECT_GE(before, 0) << "a line is lit: the song was fetched and plays\n" << dumps[1];
    EXPECT_GT(after, before) << "the highlight has moved on";
    // The dumps give only the layout; the pixel counts show that the highlight is really drawn.
    EXPECT_GT(Highlighted(first), 50);
    EXPECT_GT(Highlighted(later), 50);
    // Dividing drops the width and leaves the line index; index 2 is the line that starts at
    // 00:04.
    EXPECT_GE(after / 10000, 2) << "the third line after about five seconds";

    EXPECT_NE(dumps[3].find("\"Moon Song\""), std::string::npos) << dumps[3];
    EXPECT_NE(dumps[4].find("Menu/Screens/MainMenu/Songs "), std::string::npos);
    // An object missing from the dump is taken as its screen being closed, so both song screens
    // must be gone after the back key.
    EXPECT_EQ(dumps[4].find("Menu/Screens/SongsListMenu/List "), std::string::npos);
    EXPECT_EQ(dumps[4].find("Menu/Screens/SongDetailsMenu/Karaoke "), std::string::npos);
}

} // namespace
