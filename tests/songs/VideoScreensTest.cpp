// The video screens on the headless runner with the null audio device and the committed video
// fixture: the full-screen screen's play/pause and its one way back to the main screen (back,
// the back key, the end, a video that cannot play, and stopping that raises the stopped event),
// the video popup base's end and stop, and the video group tabs.
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/video/FfmpegVideoBackend.h"
#include "shell/boxes/FadeManager.h"
#include "shell/menus/MainMenuManager.h"
#include "songs/SongsMessages.h"
#include "songs/video/Box_VideoBase.h"
#include "songs/video/Menu_VideoFullScreen.h"
#include "songs/video/VideoGroupItem.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Without LORRA_SOURCE_DIR the path is relative to the working directory, so the tests then have
// to be started from the source root.
std::string Clip() {
    const char* root = std::getenv("LORRA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/engine/video/fixtures/clip2s.mp4";
}

// A main screen that counts its set-ups: each one is an arrival there.
class CountingMenu : public Menu {
    ENGINE_COMPONENT(CountingMenu)
public:
    // Tests set this to zero before the step they watch, so that one return reads as 1 and a
    // doubled return as 2.
    int setups = 0;
    void SetupMenu() override {
        Menu::SetupMenu();
        ++setups;
    }
};

class VideoFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        audio_ = engine::AudioSystem::CreateNull(runner().loop());
        Texts();
        fade = Root("FadeManager")->AddComponent<FadeManager>();
        manager = engine::GameObject::Create("MenuManager")->AddComponent<MainMenuManager>();
        mainMenu = Root("MainMenu")->AddComponent<CountingMenu>();
        manager->objMainMenu = mainMenu;
    }
    void TearDown() override {
        // The audio system was created on the runner's loop, so it goes before the base fixture is
        // torn down.
        audio_.reset();
        ShellFixture::TearDown();
    }

    // A null parent is allowed and is how the tab tests make objects that stand outside any
    // screen.
    static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        auto* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        return o;
    }
    static ItemAnimator* Fading(engine::GameObject* parent, const std::string& name) {
        // The alpha animation works on a canvas group, so the group is added before the animator.
        // The fade takes 0.2 s each way, and tests that look at the outcome play 0.3 s first.
        auto* o = Child(parent, name);
        o->AddComponent<engine::ui::CanvasGroup>();
        auto* a = o->AddComponent<ItemAnimator>();
        a->animationType = UI_AnimationType::Alpha;
        a->showTime = a->hideTime = 0.2f;
        return a;
    }
    static engine::VideoPlayer* Player(engine::GameObject* root) {
        auto* player = root->AddComponent<engine::VideoPlayer>();
        // The picture hangs under the root's first child, so the root must already have its
        // content object when this is called.
        player->target = Child(root->child(0), "Picture")->AddComponent<engine::ui::RawImage>();
        return player;
    }

    // The full-screen screen as the app lays it out: player, play/pause button, play symbol, two
    // pause elements, the back key on.
    Menu_VideoFullScreen* VideoScreen() {
        auto* root = Root("VideoFullScreenMenu");
        engine::GameObject* content = root->child(0);
        auto* player = Player(root);
        auto* buttonObject = Child(content, "PlayPause");
        buttonObject->AddComponent<engine::ui::Button>();
        auto* button = buttonObject->AddComponent<UI_Button>();
        button->icon = Child(buttonObject, "Icon")->AddComponent<engine::ui::Image>();
        auto* play = Child(content, "Play");
        auto* screen = root->AddComponent<Menu_VideoFullScreen>();
        screen->bDisableBackButton = false;
        screen->mediaPlayer = player;
        screen->btnPlayPause = button;
        screen->markPlay = Mark();
        screen->markPause = Mark();
        screen->objPlay = play;
        screen->objOpening = Child(content, "Opening");
        screen->pauseAnimators = {Fading(content, "Veil"), Fading(content, "Hint")};
        // The screen's own animated elements are none of the pause ones.
        screen->itemAnimators = {Fading(content, "Frame")};
        manager->objVideoFullScreenMenu = screen;
        player->stopped.Add([this] { ++stops; });
        player->endReached.Add([this] { ++ends; });
        return screen;
    }

    static engine::ui::Sprite Mark() {
        return {std::make_shared<engine::render::Texture>(engine::render::Bitmap(2, 2)), {}};
    }
    // The mark on the play/pause button: its play or its pause picture.
    static bool Marks(Menu_VideoFullScreen* s, const std::optional<engine::ui::Sprite>& mark) {
        return s->btnPlayPause->icon->sprite &&
               s->btnPlayPause->icon->sprite->texture == mark->texture;
    }
    engine::FfmpegVideoBackend* Backend(engine::VideoPlayer* player) {
        return dynamic_cast<engine::FfmpegVideoBackend*>(player->backend());
    }
    // Frames of stepped time, each once the decoders have done what they can, so that what the
    // test sees does not depend on the machine's speed.
    void Play(engine::VideoPlayer* player, double seconds) {
        for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) {
            if (auto* b = Backend(player)) {
                ASSERT_TRUE(b->WaitForDecoders(10000));
            }
            runner().Step();
        }
    }
    void Open(Menu_VideoFullScreen* screen, const std::string& path) {
        manager->StartSequence(manager->GoToVideoMenu(path));
        // The fade's cover goes 0.6 s after the start, and is gone 0.7 s later.
        Play(screen->mediaPlayer.get(), 1.4);
    }
    static bool Shown(ItemAnimator* a) { return a->animationStatus; }

    std::unique_ptr<engine::AudioSystem> audio_;
    FadeManager* fade = nullptr;
    MainMenuManager* manager = nullptr;
    CountingMenu* mainMenu = nullptr;
    int stops = 0, ends = 0;
};

// Each test here begins with the clip already playing full screen, having come from the main
// screen, and with the arrival count at zero.
class FullScreenVideo : public VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        screen = VideoScreen();
        // The main screen first, as after the sign-on.
        manager->CreateMenu(MenuType::MainMenu);
        Run(1);
        // The arrival made just above has counted as one; clearing it leaves only returns from the
        // video to be counted.
        mainMenu->setups = 0;
        Open(screen, Clip());
    }
    // The video screen has gone, and the main screen came back exactly once.
    void ExpectBackOnMainOnce() {
        // Plays long enough for the fade to cover and clear before anything is checked. The count
        // must have been zero when the video opened: 0 afterwards means no return, 2 means that
        // two requests both went through. It is not cleared here, so a test that calls this twice
        // resets it in between.
        Play(screen->mediaPlayer.get(), 1.5);
        EXPECT_EQ(manager->curMenuType, MenuType::MainMenu);
        EXPECT_EQ(manager->activeObject.get(), mainMenu);
        EXPECT_EQ(mainMenu->setups, 1);
        EXPECT_FALSE(screen->mediaPlayer->isPlaying());
        EXPECT_FALSE(fade->IsShown());
    }
    Menu_VideoFullScreen* screen = nullptr;
};

TEST_F(FullScreenVideo, OpensFullScreenAndPlays) {
    EXPECT_EQ(manager->curMenuType, MenuType::VideoFullScreenMenu);
    EXPECT_EQ(manager->activeObject.get(), screen);
    EXPECT_EQ(screen->mediaPlayer->path(), Clip());
    EXPECT_TRUE(screen->mediaPlayer->isPlaying());
    EXPECT_GT(screen->mediaPlayer->time(), 0);
    EXPECT_FALSE(screen->objPlay->activeSelf());
    EXPECT_TRUE(Marks(screen, screen->markPause));
    EXPECT_FALSE(fade->IsShown());
    EXPECT_EQ(mainMenu->setups, 0);
}

// While a video opens the screen says so; the word goes once its picture is there.
TEST_F(FullScreenVideo, AVideoThatOpensSaysSoUntilItsPictureIsThere) {
    EXPECT_FALSE(screen->objOpening->activeSelf());
    screen->PlayVideo(Clip());
    EXPECT_TRUE(screen->objOpening->activeSelf());
    Play(screen->mediaPlayer.get(), 0.5);
    EXPECT_FALSE(screen->objOpening->activeSelf());
    EXPECT_TRUE(screen->mediaPlayer->isPlaying());
}

TEST_F(FullScreenVideo, PlayPauseTwiceReturnsToPlayingWithThePauseElementsOut) {
    const engine::GameObject* target = screen->btnPlayPause->listener.get();
    ASSERT_EQ(target, screen->gameObject());
    ASSERT_EQ(screen->btnPlayPause->message.view(), "onPlayPause");

    screen->gameObject()->SendMessage(SongsMessages::onPlayPause);
    Play(screen->mediaPlayer.get(), 0.3);
    EXPECT_TRUE(screen->bPause);
    EXPECT_EQ(screen->mediaPlayer->state(), engine::VideoPlayer::State::Paused);
    EXPECT_TRUE(screen->objPlay->activeSelf());
    // Paused, the button shows what a tap does: play.
    EXPECT_TRUE(Marks(screen, screen->markPlay));
    for (auto& a : screen->pauseAnimators) EXPECT_TRUE(Shown(a.get()));
    const auto pausedAt = screen->mediaPlayer->time();
    Play(screen->mediaPlayer.get(), 0.3);
    EXPECT_EQ(screen->mediaPlayer->time(), pausedAt);

    screen->gameObject()->SendMessage(SongsMessages::onPlayPause);
    Play(screen->mediaPlayer.get(), 0.3);
    EXPECT_FALSE(screen->bPause);
    EXPECT_TRUE(screen->mediaPlayer->isPlaying());
    EXPECT_GT(screen->mediaPlayer->time(), pausedAt);
    EXPECT_FALSE(screen->objPlay->activeSelf());
    EXPECT_TRUE(Marks(screen, screen->markPause));
    for (auto& a : screen->pauseAnimators) EXPECT_FALSE(Shown(a.get()));
    EXPECT_EQ(stops, 0);
}

TEST_F(FullScreenVideo, BackStopsTheVideoAndReturnsOnceThoughStoppingRaisesStopped) {
    const double shown = Backend(screen->mediaPlayer.get())->pictureTime();
    screen->onBack();
    // Silent at once, the picture of the moment kept under the coming fade.
    EXPECT_FALSE(screen->mediaPlayer->isPlaying());
    screen->onBack();
    Play(screen->mediaPlayer.get(), 0.2);
    EXPECT_EQ(Backend(screen->mediaPlayer.get())->pictureTime(), shown);
    // Stopped once the screen is gone; our player raises stopped from Stop, which asks for the
    // way back again.
    ExpectBackOnMainOnce();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(screen->mediaPlayer->state(), engine::VideoPlayer::State::Stopped);
}

TEST_F(FullScreenVideo, TheBackKeyGoesBackTheSameWay) {
    PressBack();
    EXPECT_FALSE(screen->mediaPlayer->isPlaying());
    ExpectBackOnMainOnce();
    EXPECT_EQ(stops, 1);
}

TEST_F(FullScreenVideo, TheEndReturnsToTheMainScreenOnce) {
    for (int i = 0; i < 100 && ends == 0; ++i) Play(screen->mediaPlayer.get(), kFrame);
    EXPECT_EQ(ends, 1);
    // The last picture stays while the fade comes over it: no jump back to the first one.
    Play(screen->mediaPlayer.get(), 0.2);
    EXPECT_GT(Backend(screen->mediaPlayer.get())->pictureTime(), 1.5);
    ExpectBackOnMainOnce();
}

TEST_F(FullScreenVideo, StoppingWhilePausedReturnsOnce) {
    screen->onPlayPause();
    Play(screen->mediaPlayer.get(), 0.2);
    // Stops the player itself and not the screen, so the stopped event alone has to bring the main
    // screen back, even from a pause.
    screen->mediaPlayer->Stop();
    EXPECT_EQ(stops, 1);
    ExpectBackOnMainOnce();
}

TEST_F(FullScreenVideo, AVideoThatCannotPlayReturnsToTheMainScreenOnce) {
    // The fixture has opened a good clip, so the test leaves it first and clears both counts. What
    // follows is then due to the missing file alone.
    screen->onBack();
    ExpectBackOnMainOnce();
    stops = 0;
    mainMenu->setups = 0;
    Open(screen, "/nonexistent/lorra-video/missing.mp4");
    // A video that fails to open raises the stopped event once, and that is what leads back; the
    // player keeps its error text for the check below.
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(screen->mediaPlayer->error().empty());
    ExpectBackOnMainOnce();
}

TEST_F(FullScreenVideo, APauseLeftFromTheLastVisitIsGoneWhenTheNextVideoPlays) {
    screen->onPlayPause();
    Play(screen->mediaPlayer.get(), 0.3);
    screen->onBack();
    ExpectBackOnMainOnce();

    Open(screen, Clip());
    EXPECT_FALSE(screen->bPause);
    EXPECT_TRUE(screen->mediaPlayer->isPlaying());
    EXPECT_FALSE(screen->objPlay->activeSelf());
    EXPECT_TRUE(Marks(screen, screen->markPause));
    for (auto& a : screen->pauseAnimators)
        EXPECT_EQ(a->gameObject()->GetComponent<engine::ui::CanvasGroup>()->alpha, 0);
    // The first tap pauses.
    screen->onPlayPause();
    EXPECT_TRUE(screen->bPause);
    EXPECT_EQ(screen->mediaPlayer->state(), engine::VideoPlayer::State::Paused);
}

TEST_F(FullScreenVideo, ASecondVideoAfterBackPlaysToItsEnd) {
    screen->onBack();
    ExpectBackOnMainOnce();
    mainMenu->setups = 0;
    Open(screen, Clip());
    EXPECT_TRUE(screen->mediaPlayer->isPlaying());
    Play(screen->mediaPlayer.get(), 2.5);
    // The first visit ended by going back before the clip was over, so the single end counted here
    // belongs to the second video.
    EXPECT_EQ(ends, 1);
    ExpectBackOnMainOnce();
}

class VideoBox : public VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        auto* root = Root("Box_Video");
        box = root->AddComponent<Box_VideoBase>();
        box->mediaPlayer = Player(root);
        box->mediaPlayer->stopped.Add([this] { ++stops; });
        box->mediaPlayer->endReached.Add([this] { ++ends; });
        Run(0.5);
        // The box is shown before its video starts, because opening it stops the player; a clip
        // begun earlier would be cut off.
        box->Show();
        // A derived box plays after opening.
        box->mediaPlayer->SetPath(Clip());
        box->mediaPlayer->Play();
        Play(box->mediaPlayer.get(), 0.5);
    }
    bool Closing() const { return !box->IsShown() || box->canvasGroup->alpha < 1; }
    Box_VideoBase* box = nullptr;
};

TEST_F(VideoBox, EndVideoSetsTheTime100MsBeforeTheEndAndTheEndClosesTheBox) {
    const auto length = box->mediaPlayer->length();
    ASSERT_GT(length, 1000);
    box->EndVideo();
    // Checked before any frame runs, so this is the time as EndVideo set it: a clip of 2000 ms
    // would stand at 1900, give or take 1.
    EXPECT_NEAR(double(box->mediaPlayer->time()), double(length - 100), 1.0);
    // EndVideo only moves the time. The end comes from playing the last 100 ms, well within the
    // 0.5 s that follow.
    EXPECT_EQ(ends, 0);
    Play(box->mediaPlayer.get(), 0.5);
    EXPECT_EQ(ends, 1);
    Play(box->mediaPlayer.get(), 1);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(VideoBox, StopVideoClosesTheBoxAndOpeningStopsWhatPlayed) {
    box->StopVideo();
    // The event arrives within the call, while the box still needs frames to close.
    EXPECT_EQ(stops, 1);
    Play(box->mediaPlayer.get(), 1);
    EXPECT_FALSE(box->IsShown());

    // Plays on the closed box, to give the next opening something to stop; the state is checked
    // with no frame in between.
    box->mediaPlayer->Play();
    Play(box->mediaPlayer.get(), 0.2);
    box->Show(true);
    EXPECT_EQ(box->mediaPlayer->state(), engine::VideoPlayer::State::Stopped);
}

TEST_F(VideoBox, BackClosesTheBoxAndStopsItsVideo) {
    box->onBack();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(box->mediaPlayer->isPlaying());
    Play(box->mediaPlayer.get(), 1);
    EXPECT_FALSE(box->IsShown());
}

// A screen that keeps what its tabs report.
class TabListener : public engine::Behaviour {
    ENGINE_COMPONENT(TabListener)
public:
    TabListener() {
        Handle<std::string>(SongsMessages::OnVideoGroupChanged,
                            [this](const std::string& id) { chosen.push_back(id); });
    }
    std::vector<std::string> chosen;
};

class VideoTabs : public VideoFixture {
protected:
    VideoGroupItem* Tab(const std::string& name) {
        auto* o = Child(nullptr, name);
        auto* toggleObject = Child(o, "Toggle");
        auto* toggle = toggleObject->AddComponent<UI_ToggleButton>();
        toggle->btnMain = toggleObject->AddComponent<engine::ui::Toggle>();
        auto* titleObject = Child(o, "Title");
        titleObject->AddComponent<engine::ui::Text>()->font = Fonts().unicode;
        auto* title = titleObject->AddComponent<FontSelector>();
        // The title's text is linked by hand, and the tests read the title back through this same
        // field.
        title->txtFont = titleObject->GetComponent<engine::ui::Text>();
        auto* item = o->AddComponent<VideoGroupItem>();
        item->btnItem = toggle;
        item->txtTitle = title;
        return item;
    }
    // The id and title are pasted into the JSON unescaped, so neither may contain a quote or a
    // backslash. The id sits one level down, under "$oid" inside "_id", and comes out as my_id.
    static VD_VideoGroup Group(const std::string& id, const std::string& title) {
        return VD_VideoGroup(
            VD_JObject::parse(R"({"_id":{"$oid":")" + id + R"("},"title":")" + title + R"("})"));
    }
};

TEST_F(VideoTabs, SelectingATabSendsItsGroupOnceAndDeselectingSendsNothing) {
    auto* listener = Child(nullptr, "SongsList")->AddComponent<TabListener>();
    auto* group = Child(nullptr, "Tabs")->AddComponent<engine::ui::ToggleGroup>();
    VideoGroupItem* first = Tab("First");
    VideoGroupItem* second = Tab("Second");
    runner().Step();
    first->Initialise(listener->gameObject(), group, Group("5cfe37850d9ec332716051e1", "Letters"));
    second->Initialise(listener->gameObject(), group, Group("5cfe37850d9ec332716051e2", "Songs"));
    EXPECT_EQ(first->txtTitle->txtFont->text(), "Letters");
    EXPECT_EQ(first->videoGroup.my_id, "5cfe37850d9ec332716051e1");

    first->ToggleOn(true);
    Run(0.5);
    EXPECT_EQ(listener->chosen, std::vector<std::string>{"5cfe37850d9ec332716051e1"});
    // The group turns the first tab off: only the second's selection arrives.
    second->ToggleOn(true);
    Run(0.5);
    // Nobody called the first tab; sharing a toggle group with the second is what turned it off.
    EXPECT_FALSE(first->btnItem->IsOn());
    EXPECT_EQ(listener->chosen,
              (std::vector<std::string>{"5cfe37850d9ec332716051e1", "5cfe37850d9ec332716051e2"}));
    second->ToggleOn(false);
    Run(0.5);
    // Still the two earlier reports: turning a tab off adds nothing.
    EXPECT_EQ(listener->chosen.size(), 2u);
}

// A screen that opens the video of the group its tab reports, full screen.
class GroupVideos : public engine::Behaviour {
    ENGINE_COMPONENT(GroupVideos)
public:
    GroupVideos() {
        Handle<std::string>(SongsMessages::OnVideoGroupChanged, [this](const std::string& id) {
            if (id == group && manager) manager->StartSequence(manager->GoToVideoMenu(Clip()));
        });
    }
    std::string group;
    MainMenuManager* manager = nullptr;
};

TEST_F(VideoTabs, ATabChosenOpensItsGroupsVideoFullScreen) {
    Menu_VideoFullScreen* screen = VideoScreen();
    manager->CreateMenu(MenuType::MainMenu);
    auto* videos = Child(nullptr, "VideosList")->AddComponent<GroupVideos>();
    videos->group = "5cfe37850d9ec332716051e4";
    videos->manager = manager;
    VideoGroupItem* tab = Tab("Letters");
    Run(1);
    // A null toggle group is allowed: the tab then stands alone and still reports to its listener.
    tab->Initialise(videos->gameObject(), nullptr, Group(videos->group, "Letters"));
    tab->ToggleOn(true);
    Play(screen->mediaPlayer.get(), 1.5);
    EXPECT_EQ(manager->activeObject.get(), screen);
    EXPECT_EQ(screen->mediaPlayer->path(), Clip());
    EXPECT_TRUE(screen->mediaPlayer->isPlaying());
}

// Inside a screen that listens, but never told to tell it, or told to tell one that is gone: the
// selected tab turns on and tells nobody, the screen it sits in included.
TEST_F(VideoTabs, ATabWithoutAListenerSendsNothing) {
    auto* screen = Child(nullptr, "SongsList")->AddComponent<TabListener>();
    auto* gone = Child(nullptr, "Gone")->AddComponent<TabListener>();
    VideoGroupItem* tab = Tab("Alone");
    tab->gameObject()->SetParent(screen->gameObject());
    runner().Step();
    tab->Initialise(nullptr, nullptr, Group("5cfe37850d9ec332716051e3", "Alone"));
    tab->ToggleOn(true);
    Run(0.5);
    EXPECT_TRUE(tab->btnItem->IsOn());
    EXPECT_TRUE(screen->chosen.empty());

    tab->ToggleOn(false);
    Run(0.5);
    tab->Initialise(gone->gameObject(), nullptr, Group("5cfe37850d9ec332716051e3", "Alone"));
    engine::GameObject::Destroy(gone->gameObject());
    Run(0.1);
    tab->ToggleOn(true);
    Run(0.5);
    EXPECT_TRUE(tab->btnItem->IsOn());
    EXPECT_TRUE(screen->chosen.empty());
}

} // namespace
