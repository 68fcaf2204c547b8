/*
 * Runs each test against a real server over HTTP. SetUp fills a temporary folder with media files
 * and a manifest, starts the server on it and points a client at the port it got; TearDown stops
 * the server before the folder goes. The request helpers lay a test's own fields over the
 * application fields, which come from the same settings the server was given, so both sides agree
 * on ids and secret. Restart replaces server and client but keeps the folder, so stored data can
 * be checked across a restart.
 */
#pragma once
// An in-test server on 127.0.0.1 with a small catalog of its own (real MP3 and PNG fixtures),
// a fresh database in a temporary folder, and helpers that build what the app sends.

#include "devserver/DevServer.h"
#include "devserver/Jwt.h"
#include "tests/devserver/TestClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace devserver_test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Form = std::map<std::string, std::string>;

// Without LORRA_SOURCE_DIR the tests must be run from the top of the source tree, since the
// fixture and settings paths are relative to it.
inline fs::path SourceDir() {
    const char* dir = std::getenv("LORRA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

// mkdtemp replaces the six X's in place with a unique ending, so it needs the string's own
// writable buffer, and the changed string is the path returned.
inline fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "lorra-devserver-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Creates the parent folders first, as ofstream does not. Binary mode keeps the bytes as given.
inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Group ids the app asks for (songs, poems, English songs).
inline const char* kSongsGroup = "5cfe37850d9ec332716051d3";
inline const char* kPoemsGroup = "5d00bd440d9ec35214027a08";
inline const char* kEnglishGroup = "5d00bd490d9ec35214027a09";
// Song A has index 0 and song B index 1, while the manifest lists B first.
inline const char* kSongA = "6000000000000000000000a1";
inline const char* kSongB = "6000000000000000000000a2";
inline const char* kAdvert = "6000000000000000000000c1";

// Groups and songs are listed out of index order (poems with 1 before songs with 0), so sorting by
// index gives a different result from keeping the file's order. The paths after "media:" must
// match the files that SetUp copies into the content folder.
inline Json TestManifest() {
    // Each lyric line stands between two time tags: the first runs from 0.5 to 2 seconds, the
    // second from 2.5 to 4.
    Json lyrics = "[00:00.5]ကြောင်လေး ကြောင်လေး[00:02]\n[00:02.5]မြောင်မြောင် မြည်တယ်[00:04]\n";
    // In nlohmann::json a braced list made up only of pairs that start with a string becomes an
    // object, and any other list an array. That is why the record lists need one more pair of
    // braces than the records; dropping one changes the JSON's shape.
    return Json{{"catalog",
                 {{"audio_group",
                   {{{"id", kPoemsGroup}, {"index", 1}, {"slug", "poems"}, {"title", "ကဗျာများ"}},
                    {{"id", kSongsGroup}, {"index", 0}, {"slug", "songs"}, {"title", "သီချင်းများ"}},
                    {{"id", kEnglishGroup},
                     {"index", 2},
                     {"slug", "english-songs"},
                     {"title", "English songs"}}}},
                  {"audio_content",
                   {{{"id", kSongB},
                     {"index", 1},
                     {"audio_group_id", kSongsGroup},
                     {"title", "ခွေးလေး"},
                     {"lyrics", lyrics},
                     {"audios", {{"128kbps", "media:songs/song-b.mp3"}}}},
                    {{"id", kSongA},
                     {"index", 0},
                     {"audio_group_id", kSongsGroup},
                     {"title", "ကြောင်လေး"},
                     {"lyrics", lyrics},
                     {"audios", {{"128kbps", "media:songs/song-a.mp3"}}}},
                    // Refused at seeding: its file name leaves the content folder.
                    {{"id", "6000000000000000000000a3"},
                     {"index", 2},
                     {"audio_group_id", kSongsGroup},
                     {"title", "../../escape"},
                     {"audios", {{"128kbps", "media:../outside.mp3"}}}}}},
                  {"downloadable",
                   {{{"id", "6000000000000000000000d1"},
                     {"index", 0},
                     {"type", "letter_card"},
                     {"content_urls", {{"android", "media:cards/card.png"}}}}}},
                  {"advertisement",
                   {{{"id", kAdvert},
                     {"index", 0},
                     {"bundle_id", "com.example.other"},
                     {"title", {{"en", "Other app"}}},
                     {"store_links", {{"playstore", "https://store.invalid/other"}}},
                     {"images", {{"icon_url_300", "media:cards/card.png"}}}}}},
                  {"facebook_share",
                   {{{"id", "6000000000000000000000e1"},
                     {"index", 0},
                     {"title", "Sing <along>"},
                     {"description", "Songs for children"},
                     {"image_url", "media:cards/card.png"}}}}}}};
}

// googletest builds a new fixture object for every test, so tests share neither folder, database
// nor port.
class ServerTest : public ::testing::Test {
public:
    static int64_t UnixNow() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

protected:
    // The order matters: files first, then the options that point at them, then Configure, then
    // the server.
    void SetUp() override {
        root_ = MakeTempDir();
        const fs::path content = root_ / "content";
        fs::create_directories(content / "songs");
        fs::create_directories(content / "cards");
        const fs::path fixtures = SourceDir() / "tests/devserver/fixtures";
        // Both songs are copies of one file, so their bytes cannot tell a test which of the two it
        // was served.
        fs::copy_file(fixtures / "tone.mp3", content / "songs/song-a.mp3");
        fs::copy_file(fixtures / "tone.mp3", content / "songs/song-b.mp3");
        fs::copy_file(fixtures / "card.png", content / "cards/card.png");
        // A file next to the content folder that no request may reach.
        WriteFile(root_ / "outside.mp3", "secret outside the content folder");
        WriteFile(content / "catalog.json", TestManifest().dump());

        devserver::DevServerOptions options;
        options.settings =
            devserver::DevSettings::LoadFile((SourceDir() / "app/settings/desktop.json").string());
        options.dataDir = (root_ / "data").string();
        options.contentDir = content.string();
        options.store.passwordIterations = 1000; // keeps the sanitizer build quick
        options.threads = 16;
        // Runs after the defaults are set and before anything is copied or started. An override
        // can therefore change any option, and the request helpers and Restart see the change as
        // well.
        Configure(options);
        options_ = options;
        settings_ = options.settings;
        server_ = std::make_unique<devserver::DevServer>(options);
        // Port 0 lets the system pick a free port, so test processes can run side by side; the
        // return value is the port to connect to.
        port_ = server_->Start("127.0.0.1", 0);
        // A fatal failure here leaves client_ null, but googletest then skips the test body and
        // still calls TearDown.
        ASSERT_GT(port_, 0);
        client_ = std::make_unique<TestClient>(port_);
    }

    // The server may be null when SetUp threw before creating it. It has to be gone before its
    // folder is deleted, and the error_code overload keeps a failed delete from throwing.
    void TearDown() override {
        if (server_) server_->Stop();
        server_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    virtual void Configure(devserver::DevServerOptions&) {}

    // The eight application fields every catalog and account request carries.
    Form AppFields(const std::string& token = "") const {
        // random_seed is half of a count that runs at 10,000,000 per second, whereas SignedHeaders
        // sends half the plain Unix seconds. The product is near 6.4e17 before halving, so it
        // needs 64 bits but fits.
        return {{"app_id", settings_.appId},
                {"app_key", settings_.appKey},
                {"secret_code", settings_.secretCode},
                {"access_token", token},
                {"random_seed", std::to_string((UnixNow() + 62135596800LL) * 10'000'000LL / 2)},
                {"application_code", "mm"},
                {"platform", "android"},
                {"bundle_code", "1"}};
    }

    // Fields in extra win over those in base, so a test can replace an application field, say with
    // a wrong app_key, as well as add its own.
    Form With(Form base, const Form& extra) const {
        for (const auto& [k, v] : extra) base[k] = v;
        return base;
    }

    // Here the application fields and the access token travel inside two signed headers instead of
    // the form. bundle_code is a number in this form, but the text "1" in AppFields.
    std::map<std::string, std::string> SignedHeaders(const std::string& token) const {
        Json info = {{"app_id", settings_.appId},
                     {"app_key", settings_.appKey},
                     {"secret_code", settings_.secretCode}};
        Json auth = {{"access_token", token},
                     {"platform", "android"},
                     {"bundle_code", 1},
                     {"random_seed", UnixNow() / 2},
                     {"application_code", "mm"}};
        return {{"app_info", devserver::Jwt::Sign(info, settings_.secretCode)},
                {"app_auth", devserver::Jwt::Sign(auth, "")}};
    }

    HttpResult GetApp(const std::string& path, const Form& extra = {},
                      const std::string& token = "") const {
        return client_->Get(path + "?" + TestClient::Query(With(AppFields(token), extra)));
    }
    HttpResult PostApp(const std::string& path, const Form& extra = {},
                       const std::string& token = "") const {
        return client_->Post(path, With(AppFields(token), extra));
    }
    HttpResult PostSigned(const std::string& path, const Form& body,
                          const std::string& token) const {
        // The body goes out as given, without AppFields, so the server has only the headers to
        // identify the app and the account.
        return client_->Post(path, body, SignedHeaders(token));
    }

    // With exceptions off, text that is not JSON gives a discarded value instead of a throw; it is
    // no object, so Code turns it into -1.
    static Json Body(const HttpResult& r) { return Json::parse(r.body, nullptr, false); }
    // Reads the "code" inside the JSON body, not the HTTP status. A missing or non-integer code
    // gives -1: {"code":"200"} does too.
    static int Code(const HttpResult& r) {
        Json j = Body(r);
        return j.is_object() && j.contains("code") && j["code"].is_number_integer()
                   ? j["code"].get<int>()
                   : -1;
    }

    // Registers an account and returns its access token.
    std::string Register(const std::string& email, const std::string& password = "secret-pass") {
        auto r = PostApp("/user/register",
                         {{"email", email}, {"password", password}, {"name", "Tester"}});
        // EXPECT, because ASSERT cannot be used in a function that returns a value. If the reply
        // holds no token, the next line throws and ends the test.
        EXPECT_EQ(Code(r), 200) << r.body;
        return Body(r)["token"]["token"].get<std::string>();
    }

    // Stops the server and starts a new one on the same data folder.
    void Restart() {
        // The old server must be destroyed before the new one opens the same data folder. The new
        // one may get another port, so the client is rebuilt too.
        server_.reset();
        server_ = std::make_unique<devserver::DevServer>(options_);
        port_ = server_->Start("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        client_ = std::make_unique<TestClient>(port_);
    }

    fs::path root_;
    // Kept as Configure left it, so that Restart starts an identical server.
    devserver::DevServerOptions options_;
    devserver::DevSettings settings_;
    std::unique_ptr<devserver::DevServer> server_;
    std::unique_ptr<TestClient> client_;
    int port_ = 0;
};

} // namespace devserver_test
