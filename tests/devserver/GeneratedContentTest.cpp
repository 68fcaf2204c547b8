// The generator's output, served by a real server: the catalog the app reads and the MP3s it
// downloads.
#include "tests/devserver/ServerFixture.h"

#include <regex>
#include <set>

namespace devserver_test {
namespace {

// Starts a real server on the generated content folder instead of the small fixtures of
// ServerTest. Database and other data go into a fresh temporary folder, while the content folder
// is only named by an environment variable and is not removed afterwards.
class GeneratedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("LORRA_QUICK_CONTENT");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the test never runs
        // with a null server or client.
        ASSERT_NE(dir, nullptr) << "run through ctest, after devserver_content_quick";
        root_ = MakeTempDir();
        devserver::DevServerOptions options;
        options.settings =
            devserver::DevSettings::LoadFile((SourceDir() / "app/settings/desktop.json").string());
        options.dataDir = (root_ / "data").string();
        options.contentDir = dir;
        options.store.passwordIterations = 1000;
        options.threads = 8;
        settings_ = options.settings;
        server_ = std::make_unique<devserver::DevServer>(options);
        // Port 0 lets the system pick a free port; the client below then asks the server which one
        // it got.
        ASSERT_GT(server_->Start("127.0.0.1", 0), 0);
        client_ = std::make_unique<TestClient>(server_->Port());
    }
    void TearDown() override {
        // The server goes first, so that it no longer uses its files when the folder is deleted.
        server_.reset();
        fs::remove_all(root_);
    }

    // Sends the fields an app request carries and parses the reply as JSON. The access token is
    // empty, so these calls are made without a signed-in player.
    Json Get(const std::string& path, const Form& extra) {
        Form form = {{"app_id", settings_.appId},
                     {"app_key", settings_.appKey},
                     {"secret_code", settings_.secretCode},
                     {"access_token", ""},
                     {"random_seed",
                      std::to_string((ServerTest::UnixNow() + 62135596800LL) * 10'000'000LL / 2)},
                     {"application_code", "mm"},
                     {"platform", "android"},
                     {"bundle_code", "1"}};
        // Applied after the defaults, so a value given by the caller replaces a default of the
        // same name.
        for (const auto& [k, v] : extra) form[k] = v;
        return Json::parse(client_->Get(path + "?" + TestClient::Query(form)).body);
    }

    fs::path root_;
    devserver::DevSettings settings_;
    std::unique_ptr<devserver::DevServer> server_;
    std::unique_ptr<TestClient> client_;
};

TEST_F(GeneratedContentTest, ServesTheGeneratedCatalogAndItsSongs) {
    const Form page = {
        {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};
    Json groups = Get("/audio_groups", page)["message"];
    ASSERT_EQ(groups.size(), 5u) << "the five categories of the main screen";
    // The order matters as well as the content: the page is sorted by index, and the first three
    // groups must be these.
    EXPECT_EQ(groups[0]["_id"]["$oid"], kSongsGroup);
    EXPECT_EQ(groups[1]["_id"]["$oid"], kPoemsGroup);
    EXPECT_EQ(groups[2]["_id"]["$oid"], kEnglishGroup);

    Json songs = Get("/audio_contents", page)["message"];
    ASSERT_GE(songs.size(), 3u);
    std::set<std::string> groupsWithSongs;
    for (const auto& song : songs) {
        groupsWithSongs.insert(song["audio_group_id"].get<std::string>());
        // Every line of the lyrics has the "[start]text[end]" form.
        const std::string lyrics = song["lyrics"];
        // Matches a line such as "[00:12.50]la la[00:15.00]" with its line break. Removing every
        // match must leave nothing, so one malformed line or a missing final line break shows up
        // as leftover text.
        std::regex line(R"(\[\d\d:\d\d\.\d\d\][^\[\]]+\[\d\d:\d\d\.\d\d\]\n)");
        EXPECT_TRUE(std::regex_replace(lyrics, line, "").empty()) << lyrics;
    }
    EXPECT_TRUE(groupsWithSongs.count(kSongsGroup) && groupsWithSongs.count(kPoemsGroup) &&
                groupsWithSongs.count(kEnglishGroup));

    const std::string url = songs[0]["audios"]["128kbps"];
    // The catalog holds absolute addresses, while the client takes a path; hence the check of the
    // base here and its removal below.
    ASSERT_EQ(url.rfind(client_->Base() + "/media/songs/", 0), 0u) << url;
    auto mp3 = client_->Get(url.substr(client_->Base().size()));
    ASSERT_EQ(mp3.status, 200);
    // Also makes sure that the single bytes read below exist.
    ASSERT_GT(mp3.body.size(), 10000u);
    const bool id3 = mp3.body.compare(0, 3, "ID3") == 0;
    // An MPEG frame starts with eleven set bits: a full 0xFF, then the top three bits of the next
    // byte. For example, 0xFB & 0xE0 is 0xE0.
    const bool frame = uint8_t(mp3.body[0]) == 0xFF && (uint8_t(mp3.body[1]) & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frame) << "an MP3";
    auto head = client_->Get(url.substr(client_->Base().size()), {{"Range", "bytes=0-1023"}});
    EXPECT_EQ(head.status, 206);
    // Both ends of a byte range are included, so 0-1023 is 1024 bytes.
    EXPECT_EQ(head.body, mp3.body.substr(0, 1024));

    Json cards = Get("/v1.1/downloadable_contents", {{"type", "letter_card"},
                                                     {"order_by", "index"},
                                                     {"order", "1"},
                                                     {"page_index", "0"},
                                                     {"count_per_page", "50"}})["message"];
    ASSERT_FALSE(cards.empty());
    auto png = client_->Get(
        cards[0]["content_urls"]["android"].get<std::string>().substr(client_->Base().size()));
    // The fixed eight bytes that open every PNG file.
    EXPECT_EQ(png.body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

} // namespace
} // namespace devserver_test
