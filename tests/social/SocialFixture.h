#pragma once
// The main scene against the local server, as the sign-on tests run it, with a content folder
// that holds the campaign's adverts and their icons.

#include "accounts/VD_User.h"
#include "devserver/DevServer.h"
#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/Automation.h"
#include "tests/app/SignOnFixture.h"

#include <fstream>

namespace social_test {

namespace fs = std::filesystem;

struct Advert {
    const char* id;
    const char* title;
    const char* bundle;
    const char* playstore; // "" for none
    const char* icon;      // "" for none
};

// Tests pick entries by position. The first two can be offered; the third has neither store link
// nor icon, for the cases that leave an advert out.
inline const Advert kAdverts[] = {
    {"a00000000000000000000001", "ABC Garden", "com.lorravenn.abcgarden",
     "market://details?id=com.lorravenn.abcgarden", "icons/abc.png"},
    {"a00000000000000000000002", "Number Boat", "com.lorravenn.numberboat",
     "market://details?id=com.lorravenn.numberboat", "icons/boat.png"},
    {"a00000000000000000000003", "No Store Yet", "com.lorravenn.unreleased", "", ""},
    // The app itself (the bundle id of the desktop settings).
    {"a00000000000000000000004", "Lorra Venn", "com.lorravenn.desktop",
     "market://details?id=com.lorravenn.desktop", "icons/abc.png"},
};

class SocialFixture : public signon_test::SignOnFixture {
protected:
    void SetUp() override {
        // Written before the base SetUp, so the files are complete before anything it starts can
        // look for them.
        const fs::path content = folder / "content";
        fs::create_directories(content / "icons");
        WriteIcon(content / "icons/abc.png", 40);
        WriteIcon(content / "icons/boat.png", 160);
        std::ofstream(content / "catalog.json") << Manifest().dump();
        SignOnFixture::SetUp();
    }

    // A 160-pixel icon with a pattern, large enough as a PNG for the picture cache to keep.
    static void WriteIcon(const fs::path& file, int hue) {
        engine::render::Bitmap b(160, 160);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                auto* p = b.at(x, y);
                // The casts wrap at 256, so 160 + 100 = 260 becomes 4. The product in the next
                // channel wraps many times over, which makes the picture hard to compress and the
                // PNG large.
                p[0] = static_cast<uint8_t>(hue + x);
                p[1] = static_cast<uint8_t>(x * y);
                p[2] = static_cast<uint8_t>(255 - y);
                p[3] = 255;
            }
        const auto png = engine::render::ImageCodec::EncodePng(b);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    static nlohmann::json Manifest() {
        nlohmann::json adverts = nlohmann::json::array();
        int index = 0;
        for (const Advert& a : kAdverts) {
            nlohmann::json images = nlohmann::json::object();
            // An advert without an icon gets an empty images object, with no icon_url_300 key at
            // all.
            if (*a.icon) images["icon_url_300"] = std::string("media:") + a.icon;
            adverts.push_back(
                {{"id", a.id},
                 {"index", index++},
                 {"bundle_id", a.bundle},
                 {"title", {{"en", a.title}, {"mm", a.title}}},
                 {"desc_short",
                  {{"en", std::string("About ") + a.title}, {"mm", "\u1000\u101c\u1031\u1038"}}},
                 {"store_links", {{"playstore", a.playstore}}},
                 {"images", images}});
        }
        return {{"catalog", {{"advertisement", adverts}}}};
    }

    // Signs the demo user in and waits on the main screen.
    void SignInDemo() {
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
        ASSERT_EQ(Current(), scene.mainMenu.get());
    }

    nlohmann::json Counters(const char* advertId) {
        return server->Store().Adverts().Counters(advertId);
    }
};

} // namespace social_test
