// The real program in a window under Xvfb against the local server (in this test's process):
// the demo user signs in, opens the more-games box from the main screen, sees the adverts with
// their icons and goes back. Skipped where Xvfb is missing.

#include "tests/app/WindowRun.h"
#include "tests/social/SocialFixture.h"

#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;

class MoreGamesWindowTest : public social_test::SocialFixture {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") !=
            0)
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window test is skipped";
        SocialFixture::SetUp();
    }
};

TEST_F(MoreGamesWindowTest, TheDemoUserOpensTheMoreGamesBoxAndGoesBack) {
    const fs::path shot = folder / "more-games.png";
    const std::string login = "Menu/Screens/LoginWithOthersMenu/";
    // The program's requests are answered on the server's own threads meanwhile.
    const window_run::Result r = window_run::RunUnderXvfb(
        "--window 720x1280 --quit-after 90 --server http://127.0.0.1:" + std::to_string(port) +
            " --settings '" + settingsFile().string() + "' --data-dir '" +
            (folder / "program").string() + "'",
        "wait-for-shown Menu/Screens/LoginMenu/LoginWithOthers 30\n"
        "wait 0.5\n"
        "tap Menu/Screens/LoginMenu/LoginWithOthers\n"
        "wait-for-shown " +
            login +
            "Form/Username\n"
            "tap " +
            login +
            "Form/Username\n"
            "type demo\n"
            "tap " +
            login +
            "Form/Password\n"
            "type demo-password\n"
            "tap " +
            login +
            "Login\n"
            "wait-for-shown Menu/Screens/MainMenu/MoreGames 30\n"
            "wait 4\n"
            "tap Menu/Screens/MainMenu/MoreGames\n"
            "wait-for-shown Menu/Boxes/Box_MoreGames/Panel/List/Items/MoreGameItem/Download\n"
            "wait 1\n"
            "screenshot " +
            shot.string() +
            "\n"
            "dump\n"
            "tap Menu/Boxes/Box_MoreGames/Panel/Close\n"
            "wait 1\n"
            "dump\n"
            "quit\n",
        folder.path(), "800x1400x24",
        "LORRA_PREFS='" + (folder / "program-prefs.sqlite").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;

    const size_t box = r.out.find("Menu/Boxes/Box_MoreGames/Panel/List/Items/MoreGameItem");
    ASSERT_NE(box, std::string::npos) << r.out;
    const std::string first = r.out.substr(box);
    EXPECT_NE(first.find("\"ABC Garden\""), std::string::npos) << r.out;
    EXPECT_NE(first.find("\"Number Boat\""), std::string::npos) << r.out;
    EXPECT_EQ(first.find("\"No Store Yet\""), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(shot));
    // The second dump, after the first one's last item: the box closed, the main screen under it.
    const std::string after = r.out.substr(
        r.out.rfind("Menu/Boxes/Box_MoreGames/Panel/List/Items/MoreGameItem/Download/Caption"));
    ASSERT_NE(after.find("MenuManager"), std::string::npos) << r.out;
    const std::string second = after.substr(after.find("MenuManager"));
    EXPECT_EQ(second.find("Menu/Boxes/Box_MoreGames/Panel/List"), std::string::npos) << r.out;
    EXPECT_NE(second.find("Menu/Screens/MainMenu/MoreGames"), std::string::npos) << r.out;
    EXPECT_EQ(Counters(social_test::kAdverts[0].id)["view_count"], 1);
    EXPECT_EQ(Counters(social_test::kAdverts[1].id)["view_count"], 1);
}

} // namespace
