// The remote picture widget against an in-test server on 127.0.0.1: download, cache, the
// cleaned address, and the default picture when a download fails.

#include "client/VD_CacheManager.h"
#include "engine/core/Application.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/render/ImageCodec.h"
#include "shell/input/AppMessages.h"
#include "shell/widgets/UI_Image.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A picture large enough to count as a whole download (small files are broken ones).
std::string PngBytes() {
    engine::render::Bitmap b(64, 64);
    // The varied pattern keeps the PNG from compressing into a file small enough to be taken for a
    // broken one. Sums wrap to a byte: at x = 10, y = 20 the first channel is 370 + 220 = 590,
    // stored as 78.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto* p = b.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<std::uint8_t>(x * y);
            p[2] = static_cast<std::uint8_t>(y * 53);
            p[3] = 255;
        }
    const auto png = engine::render::ImageCodec::EncodePng(b);
    // Built from the iterator range because the encoded bytes may include zeros, which would end a
    // C string early.
    return {png.begin(), png.end()};
}

// Counts the message that reports a finished picture. The failure test relies on it staying at 0,
// so it can't be used to wait for a failed download.
class Arrivals : public engine::Behaviour {
    ENGINE_COMPONENT(Arrivals)
public:
    Arrivals() {
        Handle(AppMessages::OnImageDownloaded, [this] { ++count; });
    }
    int count = 0;
};

class ImageWidgetTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Set before the widget exists, so cached pictures land in this test's own folder and none
        // is left from an earlier run.
        engine::Application::SetPersistentDataPath(data.path().string());
        // The route is in place before the server starts. The handler runs on a server thread,
        // which is why hits is atomic, and target holds the path and query as they were sent.
        server.Get("/pic.png", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            query = req.target;
            res.set_content(png, "image/png");
        });
        server.set_keep_alive_max_count(1); // no idle connection for stop() to wait out
        inTest.Start();
        port = inTest.port();
        // Finished requests are handed over during frames through this hook; the id is kept so
        // that TearDown can remove it.
        pump = engine::PumpEachFrame(runner().loop(), http);
        auto* o = engine::GameObject::Create("Avatar");
        image = o->AddComponent<engine::ui::RawImage>();
        widget = o->AddComponent<UI_Image>();
        arrivals = engine::GameObject::Create("Profile")->AddComponent<Arrivals>();
    }
    // Undoes SetUp in reverse: the hook goes first because it uses http, then the server, whose
    // handler uses this fixture's members, and the shell last.
    void TearDown() override {
        runner().loop().RemoveHook(pump);
        inTest.Stop();
        ShellFixture::TearDown();
    }
    std::string Url(const std::string& rest) {
        return "http://127.0.0.1:" + std::to_string(port) + rest;
    }
    // Frames until `done`, waiting for the network between them (real time, 5 s at most).
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            // Giving up returns false, so the caller's ASSERT_TRUE fails the test instead of
            // letting it hang.
            if (std::chrono::steady_clock::now() > end) return false;
            http.Wait(10);
            runner().Step();
        }
        return true;
    }

    // Members are destroyed in reverse order, so the folder outlives the server and the HTTP
    // client. The server reference must follow inTest, which it is bound to.
    testing_support::TempFolder data;
    testing_support::InTestServer inTest;
    httplib::Server& server = inTest.server;
    int port = 0;
    std::atomic<int> hits{0};
    std::string query;
    const std::string png = PngBytes();
    engine::HttpClient http;
    engine::FrameLoop::HookId pump = 0;
    engine::ui::RawImage* image = nullptr;
    UI_Image* widget = nullptr;
    Arrivals* arrivals = nullptr;
};

TEST_F(ImageWidgetTest, DownloadsCachesAndThenShowsFromTheCache) {
    widget->LoadImage("", false, arrivals->gameObject());
    // An empty address starts no request at all.
    EXPECT_EQ(http.inFlight(), 0u);

    const std::string address = Url("/pic.png?id=7#x0026;size=2");
    widget->LoadImage(address, false, arrivals->gameObject());
    ASSERT_TRUE(RunUntil([&] { return arrivals->count == 1; }));
    EXPECT_EQ(query, "/pic.png?id=7size=2"); // the escaped ampersand is dropped
    ASSERT_TRUE(image->texture);
    EXPECT_EQ(image->texture->width(), 64);
    const std::string cleaned = Url("/pic.png?id=7size=2");
    // The arrival message may come before the cache file is written, so the file is waited for
    // separately. Its key is the cleaned address, not the one passed in.
    ASSERT_TRUE(RunUntil([&] { return VD_CacheManager::HasCachedImage(cleaned); }));

    // Cleared so that the checks below can pass only if the second load sets the texture again.
    image->texture = nullptr;
    widget->LoadImage(cleaned, false, arrivals->gameObject());
    ASSERT_TRUE(RunUntil([&] { return arrivals->count == 2; }));
    EXPECT_EQ(hits.load(), 1); // the second came from the cache file
    ASSERT_TRUE(image->texture);
    EXPECT_EQ(image->texture->height(), 64);
}

TEST_F(ImageWidgetTest, AFailedDownloadShowsTheDefaultPicture) {
    auto fallback = engine::render::Texture::SolidColor(8, 8, 0x808080ff);
    widget->defaultSprite = engine::ui::Sprite{fallback, {}};
    widget->LoadImage(Url("/missing.png"), false, arrivals->gameObject());
    // No route matches this path, so the server answers 404. The wait is on the texture because no
    // arrival message is sent on failure.
    ASSERT_TRUE(RunUntil([&] { return image->texture != nullptr; }));
    EXPECT_EQ(image->texture, fallback);
    EXPECT_EQ(arrivals->count, 0);
}

TEST(UI_ImageAddress, ProfilePicturesAskForTheLargeOne) {
    EXPECT_EQ(UI_Image::ProfilePictureURL("1234"),
              "https://graph.facebook.com/1234/picture?type=large");
}

} // namespace
