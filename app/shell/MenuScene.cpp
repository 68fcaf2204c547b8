#include "app/shell/MenuScene.h"

#include "accounts/FBAccountKit.h"
#include "accounts/VD_Combinations.h"
#include "accounts/VD_PlayerBase.h"
#include "app/accounts/AccountsPrefabs.h"
#include "app/accounts/ProfilePrefabs.h"
#include "app/lessons/LessonPrefabs.h"
#include "app/look/ShellWidgets.h"
#include "app/shell/ShellPrefabs.h"
#include "app/social/SocialPrefabs.h"
#include "app/social/WebPagePanel.h"
#include "app/songs/DownloadPrefabs.h"
#include "app/songs/SongPrefabs.h"
#include "app/video/VideoPrefabs.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/PermissionsManager.h"
#include "client/VD_ClientUi.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_OfflineCacheManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/pool/ObjectPool.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/ShellClientUi.h"
#include "shell/input/InputManager.h"
#include "shell/pools/PoolObject.h"
#include "shell/pools/SpawnManager.h"
#include "social/analytics/AnalyticsManager.h"
#include "social/analytics/VD_AnalyticsEvent.h"
#include "social/facebook/FacebookHooks.h"
#include "social/facebook/FacebookManager.h"
#include "social/facebook/Vondrel.h"
#include "social/push/VD_PushNotificationsManager.h"
#include "songs/lessons/TracedLetters.h"
#include "text/UI_FontManager.h"

namespace app {

using engine::GameObject;

namespace {

// The resources object (texts, fonts, the pool's templates and the app-wide behaviours) and the
// seams the records above the client core fill; gives the lessons' pictures and sounds, which
// the pool's templates are the first to need.
LessonArt BuildResources(const ShellArt& art, MenuScene& s) {
    // The first start's language follows the device's network country.
    Localisation::networkCountry = [] { return VD_NativeWrapper::NetworkCountryISO(); };
    // The resources object first: every label looks the texts and fonts up when it wakes.
    GameObject* resources = GameObject::Create("Resources");
    s.localisation = resources->AddComponent<Localisation>(art.languageConfig, art.platformConfig);
    auto* fonts = resources->AddComponent<UI_FontManager>();
    fonts->fontUnicode = art.fontUnicode;
    fonts->fontMyanmar = art.fontMyanmar;
    engine::ObjectPool::Create(std::string(VD_SpawnManager::PoolName));
    auto* spawner = resources->AddComponent<SpawnManager>();
    LessonArt lessons = LessonArt::Load(LessonArt::Folder());
    LessonPrefabs::FillTemplates(*spawner, art, lessons);
    spawner->MoreGameItem = SocialPrefabs::MoreGameItem(art);
    SongPrefabs::FillTemplates(*spawner, art);
    resources->AddComponent<PermissionsManager>();
    // Touches on empty screen areas reach the app as events.
    resources->AddComponent<InputManager>();
    // Runs the phone verification page for whichever box asks.
    resources->AddComponent<FBAccountKit>();
    // The client core's busy steps and messages now reach the shell's boxes.
    VD_ClientUi::Install(std::make_shared<ShellClientUi>());
    // Player updates the client core stores also refresh the cached player and check for a ban.
    VD_PlayerBase::InstallPlayerUpdates();
    // The server configuration and the song catalog, which a sign-in refreshes.
    resources->AddComponent<MyConfigurationsManager>();
    // Records that waited offline go once the sign-on box has confirmed the sign-in; analytics
    // events are sent again as they were posted.
    resources->AddComponent<VD_OfflineCacheManager>();
    VD_AnalyticsEvent::InstallOfflineSender();
    resources->AddComponent<AnalyticsManager>();
    resources->AddComponent<VD_PushNotificationsManager>();
    // The main screen's once-per-run version check goes through the account records.
    Menu_Main::checkApplication = VD_Combinations::CheckApplication;
    // A newer version is offered by its prompt.
    Menu_Main::showNewerVersion = &Box_Download::ShowInScene;
    // Facebook sign-in, sharing and invites.
    resources->AddComponent<Vondrel::Vondrel>();
    resources->AddComponent<FacebookManager>();
    FacebookHooks::Install();
    return lessons;
}

// The music and the pool of sound clips.
void BuildSound(const ShellArt& art, MenuScene& s) {
    GameObject* music = GameObject::Create("Music");
    music->SetActive(false);
    auto* track = music->AddComponent<engine::AudioSource>();
    track->SetClip(art.music);
    track->SetLoop(true);
    track->SetVolume(0.6f);
    s.sound = music->AddComponent<SoundManager>();
    s.sound->soundClip = engine::Prefab{"SoundClip", [](GameObject* parent) {
                                            GameObject* o = GameObject::Create("SoundClip", parent);
                                            o->AddComponent<engine::AudioSource>();
                                            o->AddComponent<PoolObject>();
                                            return o;
                                        }};
    music->SetActive(true);
}

void BuildScreens(GameObject* screens, const ShellArt& art, const LessonArt& lessons,
                  MenuScene& s) {
    s.loginMenu = AccountsPrefabs::LoginMenu(screens, art);
    s.loginWithOthersMenu = AccountsPrefabs::LoginWithOthersMenu(screens, art);
    s.registerMenu = AccountsPrefabs::RegisterMenu(screens, art);
    s.loginWithOthersMenu->objRegisterMenu = s.registerMenu.get();
    s.accountKitMenu = AccountsPrefabs::AccountKitMenu(screens, art);
    s.mainMenu = ShellPrefabs::MainMenu(screens, art);
    s.playerInfo =
        ProfilePrefabs::MainScreenActions(s.mainMenu->gameObject(), s.mainMenu.get(), art);
    ProfilePrefabs::WireMainScreen();
    s.alphabetsMenu = LessonPrefabs::AlphabetsMenu(screens, art, lessons);
    s.alphabetSongsMenu = LessonPrefabs::AlphabetSongsMenu(screens, art, lessons);
    s.tracingMenu = LessonPrefabs::TracingMenu(screens, art, lessons);
    // A new scene has no traced letter on its way to the server.
    TracedLetters::Reset();
    s.alphabetsMenu->tracingMenu = s.tracingMenu.get();
    s.videoMenu = VideoPrefabs::VideoFullScreenMenu(screens, art, lessons);
    s.songsListMenu = SongPrefabs::SongsListMenu(screens, art);
    s.songDetailsMenu = SongPrefabs::SongDetailsMenu(screens, art);
}

// The boxes, bottom up (each shows over the ones before it), and the fade and the web page
// over them all.
void BuildBoxes(GameObject* root, GameObject* boxes, const ShellArt& art, const LessonArt& lessons,
                MenuScene& s, bool webPagePanel) {
    // Under the other boxes: a message that comes with the greeting shows above it.
    s.signOn = AccountsPrefabs::SignOnBox(boxes, art);
    s.phoneNumberBox = AccountsPrefabs::PhoneNumberBox(boxes, art);
    // Under the toast, so a failed song's toast shows over a list run's box.
    DownloadPrefabs::DownloadBox(boxes, art);
    DownloadPrefabs::NewerVersionBox(boxes, art);
    DownloadPrefabs::DownloadingBox(boxes, art);
    // The account and settings boxes, the gate over them, the message box over all.
    s.profileBox = ProfilePrefabs::ProfileBox(boxes, art);
    s.moreProfileBox = ProfilePrefabs::MoreProfileBox(boxes, art);
    s.settingsBox = ProfilePrefabs::SettingsBox(boxes, art);
    s.helpBox = ProfilePrefabs::HelpBox(boxes, art);
    s.ratingsBox = ProfilePrefabs::RatingsBox(boxes, art);
    s.creditsBox = ProfilePrefabs::CreditsBox(boxes, art);
    s.earnFreeCoinsBox = SocialPrefabs::EarnFreeCoinsBox(boxes, s.profileBox.get(), art);
    // Under the gate its store links ask, and under the message its errors show in.
    s.moreGames = SocialPrefabs::MoreGamesBox(boxes, art);
    s.parentalGate = ShellPrefabs::ParentalGate(boxes, art);
    s.messageBox = ShellPrefabs::MessageBox(boxes, art);
    s.busy = ShellPrefabs::BusyIndicator(boxes, art);
    s.toast = ShellPrefabs::Toast(boxes, art);
    s.fade = ShellPrefabs::FadeScreen(root, art);
    // Over everything: the simulated web view's page, when the program uses one.
    if (webPagePanel) WebPagePanel::Build(root, art);
    // The boxes that open over another box take the back key from the one below.
    for (HUDBox* cover : std::initializer_list<HUDBox*>{s.messageBox.get(), s.parentalGate.get(),
                                                        s.creditsBox.get(), s.moreProfileBox.get(),
                                                        s.earnFreeCoinsBox.get()})
        BoxCovers::Add(cover);
    s.chooseAlphabets = LessonPrefabs::ChooseAlphabets(boxes, art, lessons);
    Menu_Main::actions.showMoreGames = [] {
        if (Box_MoreGames* box = Box_MoreGames::instance()) box->Show();
    };
}

void BuildManager(MenuScene& s) {
    GameObject* managers = GameObject::Create("MenuManager");
    s.manager = managers->AddComponent<MainMenuManager>();
    s.manager->objLoginMenu = s.loginMenu.get();
    s.manager->objLoginWithOthersMenu = s.loginWithOthersMenu.get();
    s.manager->objMainMenu = s.mainMenu.get();
    s.manager->objAlphabetsMenu = s.alphabetsMenu.get();
    s.manager->objAlphabetSongsMenu = s.alphabetSongsMenu.get();
    s.manager->objVideoFullScreenMenu = s.videoMenu.get();
    s.manager->objSongsListMenu = s.songsListMenu.get();
    s.manager->objSongDetailsMenu = s.songDetailsMenu.get();
}

} // namespace

MenuScene MenuScene::Build(const ShellArt& art, bool webPagePanel) {
    MenuScene s;
    const LessonArt lessons = BuildResources(art, s);
    BuildSound(art, s);

    engine::ui::Canvas* canvas = engine::ui::Canvas::Create(Name);
    s.canvas = canvas;
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    BuildScreens(ShellWidgets::Fill(root, "Screens")->gameObject(), art, lessons, s);
    BuildBoxes(root, ShellWidgets::Fill(root, "Boxes")->gameObject(), art, lessons, s,
               webPagePanel);
    BuildManager(s);
    root->SetActive(true);
    return s;
}

void MenuScene::Register(std::shared_ptr<ShellArt> art, std::string resourceFolder,
                         bool webPagePanel) {
    engine::SceneManager::RegisterScene(
        Name, [art, webPagePanel](engine::SceneLoad&) { Build(*art, webPagePanel); },
        [art, resourceFolder] {
            std::vector<std::function<void()>> steps;
            for (auto& part : ShellArt::SoundParts(resourceFolder))
                steps.push_back([art, part] { part(*art); });
            return steps;
        });
}

} // namespace app
