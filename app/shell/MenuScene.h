#pragma once
// The main scene "Menu": the app-wide resources object (texts, fonts, sounds, the pool), every
// screen and box (hidden), the main menu manager, and the sign-on box that opens the first screen.

#include "accounts/Box_Credits.h"
#include "accounts/Box_CustomerService.h"
#include "accounts/Box_MoreProfile.h"
#include "accounts/Box_MyProfileExtended.h"
#include "accounts/Box_PhoneNumber.h"
#include "accounts/Box_Ratings.h"
#include "accounts/Box_SSOLogin.h"
#include "accounts/Box_Settings.h"
#include "accounts/Menu_AccountKit.h"
#include "accounts/Menu_Login.h"
#include "accounts/Menu_LoginWithOthers.h"
#include "accounts/Menu_Register.h"
#include "accounts/PlayerInfoSetter.h"
#include "app/look/ShellArt.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/boxes/FadeManager.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/menus/Menu_Main.h"
#include "shell/state/SoundManager.h"
#include "social/Box_EarnFreeCoins.h"
#include "social/promotion/Box_MoreGames.h"
#include "songs/lessons/Box_ChooseAlphabets.h"
#include "songs/lessons/Menu_AlphabetSongs.h"
#include "songs/lessons/Menu_Alphabets.h"
#include "songs/lessons/Menu_Tracing.h"
#include "songs/screens/Menu_SongDetails.h"
#include "songs/screens/Menu_SongsList.h"
#include "songs/video/Menu_VideoFullScreen.h"
#include "text/Localisation.h"

#include <memory>
#include <string>

namespace app {

class MenuScene {
public:
    static constexpr const char* Name = "Menu";

    // Builds the scene into the current world; with `webPagePanel` (a program on the simulated
    // web view) the page of that view is drawn over everything.
    static MenuScene Build(const ShellArt& art, bool webPagePanel = false);
    // Registers the scene under its name, for scene loads. A load first decodes the sounds `art`
    // still lacks, one a frame, while the scene before stays on screen (its progress is real).
    static void Register(std::shared_ptr<ShellArt> art, std::string resourceFolder,
                         bool webPagePanel = false);

    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<Localisation> localisation;
    engine::Ref<SoundManager> sound;
    engine::Ref<MainMenuManager> manager;
    engine::Ref<Menu_Login> loginMenu;
    engine::Ref<Menu_LoginWithOthers> loginWithOthersMenu;
    engine::Ref<Menu_Register> registerMenu;
    engine::Ref<Menu_AccountKit> accountKitMenu;
    engine::Ref<Box_PhoneNumber> phoneNumberBox;
    engine::Ref<Menu_Main> mainMenu;
    engine::Ref<Menu_Alphabets> alphabetsMenu;
    engine::Ref<Menu_AlphabetSongs> alphabetSongsMenu;
    engine::Ref<Menu_Tracing> tracingMenu;
    engine::Ref<Menu_SongsList> songsListMenu;
    engine::Ref<Menu_SongDetails> songDetailsMenu;
    engine::Ref<Box_ChooseAlphabets> chooseAlphabets;
    engine::Ref<Box_MoreGames> moreGames;
    engine::Ref<Menu_VideoFullScreen> videoMenu;
    engine::Ref<Box_SSOLogin> signOn;
    engine::Ref<PlayerInfoSetter> playerInfo;
    engine::Ref<Box_MyProfileExtended> profileBox;
    engine::Ref<Box_MoreProfile> moreProfileBox;
    engine::Ref<Box_Settings> settingsBox;
    engine::Ref<Box_CustomerService> helpBox;
    engine::Ref<Box_Ratings> ratingsBox;
    engine::Ref<Box_Credits> creditsBox;
    engine::Ref<Box_EarnFreeCoins> earnFreeCoinsBox;
    engine::Ref<Box_ParentalGate> parentalGate;
    engine::Ref<Box_Message> messageBox;
    engine::Ref<Box_Toast> toast;
    engine::Ref<Box_BusyIndicator> busy;
    engine::Ref<FadeManager> fade;
};

} // namespace app
