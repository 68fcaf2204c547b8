// The more-games box in the main scene against the local server: the campaign's adverts that are
// not installed, each with its icon, one view counted per advert shown and a click for the
// advert whose download is tapped, a second opening that lists each advert once, the connection
// error that keeps the list, and the adverts kept for later ("CachedAds").

#include "client/VD_CacheManager.h"
#include "client/VD_Config.h"
#include "client/VD_NativeWrapper.h"
#include "engine/ui/RawImage.h"
#include "profile/VD_Profile.h"
#include "social/promotion/VD_Advertisement.h"
#include "tests/social/SocialFixture.h"
#include "tests/support/SimulatedAndroidBridge.h"

#include <chrono>
#include <set>
#include <thread>

namespace {

using social_test::kAdverts;

class MoreGamesTest : public social_test::SocialFixture {
protected:
    void OpenBox() {
        ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/MoreGames"));
        ASSERT_TRUE(scene.moreGames->IsShown());
    }
    void CloseBox() {
        ASSERT_NO_FATAL_FAILURE(Press("Menu/Boxes/Box_MoreGames/Panel/Close"));
        ASSERT_FALSE(scene.moreGames->IsShown());
    }
    std::vector<MoreGameItem*> Items() {
        std::vector<MoreGameItem*> items;
        for (const auto& ref : scene.moreGames->itemList)
            if (MoreGameItem* item = ref.get()) items.push_back(item);
        return items;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (MoreGameItem* item : Items()) titles.push_back(item->txtTitle->Text());
        return titles;
    }
    // Items under the list's container that are in use.
    size_t ShownItems() {
        size_t n = 0;
        for (const auto& child : scene.moreGames->parentItem->children())
            n += child->activeSelf() && child->GetComponent<MoreGameItem>() ? 1 : 0;
        return n;
    }
    int Views(int i) { return Counters(kAdverts[i].id)["view_count"]; }
    int Clicks(int i) { return Counters(kAdverts[i].id)["click_count"]; }
};

TEST_F(MoreGamesTest, ListsTheAdvertsWithAStoreLinkWithTheirIconsAndCountsAViewOfEach) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    ASSERT_NO_FATAL_FAILURE(OpenBox());
    EXPECT_FALSE(Shown("Menu/Boxes/Box_BusyIndicator/Panel"));

    // The advert without a store link counts as installed, and so does the running app.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ABC Garden", "Number Boat"}));
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->txtDescription->Text(), "About ABC Garden");
    for (MoreGameItem* item : items) {
        ASSERT_TRUE(item->advertisement);
        const auto& texture = item->imgIcon->imgIcon->texture;
        ASSERT_TRUE(texture);
        EXPECT_NE(texture, item->defaultAvater->texture) << "the icon did not arrive";
        // The cache file is written on a worker.
        const std::string icon = item->advertisement->IconURL();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!VD_CacheManager::HasCachedImage(icon) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runner->Step();
        }
        EXPECT_TRUE(VD_CacheManager::HasCachedImage(icon)) << icon;
        EXPECT_EQ(item->gameObject()->transform().localScale, engine::Vector3::One());
    }
    // The counters name the advert they count.
    EXPECT_EQ(Views(0), 1);
    EXPECT_EQ(Views(1), 1);
    EXPECT_EQ(Views(2), 0);
    EXPECT_EQ(Views(3), 0);
    EXPECT_EQ(Clicks(0), 0);
}

TEST_F(MoreGamesTest, DownloadOpensTheStorePageAndCountsAClickOfThatAdvert) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    ASSERT_NO_FATAL_FAILURE(OpenBox());
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(TapObject(items[1]->btnDownload->gameObject()));
    Advance(0.5);
    // The store is for grown-ups: nothing opens or counts until the gate is answered.
    ASSERT_TRUE(scene.parentalGate->IsAsking());
    EXPECT_TRUE(runner->openedUrls().empty());
    EXPECT_EQ(Clicks(1), 0);
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_EQ(runner->openedUrls(),
              std::vector<std::string>{"market://details?id=com.lorravenn.numberboat"});
    EXPECT_EQ(Clicks(1), 1);
    EXPECT_EQ(Clicks(0), 0);
}

TEST_F(MoreGamesTest, OpeningTheBoxAgainListsEachAdvertOnceAndItsBackLeadsToTheMainScreen) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    ASSERT_NO_FATAL_FAILURE(OpenBox());
    ASSERT_NO_FATAL_FAILURE(CloseBox());
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);

    ASSERT_NO_FATAL_FAILURE(OpenBox());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ABC Garden", "Number Boat"}));
    EXPECT_EQ(ShownItems(), 2u);
    EXPECT_EQ(Views(0), 2);

    // The device's back key closes it as its own button does.
    Back();
    Advance(1);
    EXPECT_FALSE(scene.moreGames->IsShown());
    EXPECT_EQ(Current(), scene.mainMenu.get());
}

TEST_F(MoreGamesTest, WithoutAConnectionTheErrorShowsAndTheListStays) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    ASSERT_NO_FATAL_FAILURE(OpenBox());
    ASSERT_NO_FATAL_FAILURE(CloseBox());
    GoOffline();
    ASSERT_NO_FATAL_FAILURE(OpenBox());
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxTitle(), Text("ID_Error"));
    EXPECT_EQ(BoxText(), Text("ID_ConnectionError"));
    EXPECT_FALSE(Shown("Menu/Boxes/Box_BusyIndicator/Panel"));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ABC Garden", "Number Boat"}));
    EXPECT_EQ(ShownItems(), 2u);
}

// On a device: an installed app is not offered until it is uninstalled; the caching handler
// keeps only what could be offered.
TEST_F(MoreGamesTest, AnInstalledAppIsNotOfferedUntilItIsUninstalled) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    auto plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
    plugin->Returns("Initialise", {});
    // What every request carries from the device.
    plugin->Returns("GetIMEI", std::string("356938035643809"));
    plugin->Returns("GetCurAppBundleID", std::string("com.lorravenn.desktop"));
    plugin->Returns("GetCurAppVersionCode", 1.0);
    std::set<std::string> installed = {"com.lorravenn.abcgarden"};
    plugin->On("IsAppInstalled", [&installed](const std::vector<engine::BridgeArgument>& args) {
        const auto* bundle = std::get_if<std::string>(&args.at(0));
        return testing_support::SimulatedAndroidPlugin::Value(bundle &&
                                                              installed.count(*bundle) > 0);
    });
    VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
        plugin, std::string(VD_NativeWrapper::PluginClass)));
    VD_NativeWrapper::Initialise("lorra_venn", "lorra_venn");

    ASSERT_NO_FATAL_FAILURE(OpenBox());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Number Boat"});

    const CampaignConfig campaign = VD_Config::instance()->campaignConfig;
    int answered = 0;
    VD_Advertisement::CacheAds(campaign.ID, campaign.Key, [&](const engine::HttpResult&) {
        ++answered;
        return 0;
    });
    Advance(0.1);
    EXPECT_EQ(answered, 1);
    auto cached = nlohmann::ordered_json::parse(VD_Profile::CachedAds());
    ASSERT_EQ(cached.size(), 2u); // the store link is no matter here
    EXPECT_EQ(cached[0]["bundle_id"], "com.lorravenn.numberboat");
    EXPECT_EQ(cached[1]["bundle_id"], "com.lorravenn.unreleased");

    ASSERT_NO_FATAL_FAILURE(CloseBox());
    installed.clear();
    ASSERT_NO_FATAL_FAILURE(OpenBox());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ABC Garden", "Number Boat"}));
}

} // namespace
