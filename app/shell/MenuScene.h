#pragma once
// The main scene "Menu": the app-wide resources object (texts, fonts, sounds, the pool), every
// screen and box (hidden), the main menu manager, and the sign-on box that opens the first screen.

#include "accounts/Box_SSOLogin.h"
#include "accounts/Menu_Login.h"
#include "accounts/Menu_LoginWithOthers.h"
#include "accounts/Menu_Register.h"
#include "app/look/ShellArt.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/boxes/FadeManager.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/menus/Menu_Main.h"
#include "shell/state/SoundManager.h"
#include "songs/lessons/Box_ChooseAlphabets.h"
#include "songs/lessons/Menu_AlphabetSongs.h"
#include "songs/lessons/Menu_Alphabets.h"
#include "songs/screens/Menu_SongDetails.h"
#include "songs/screens/Menu_SongsList.h"
#include "text/Localisation.h"

#include <memory>
#include <string>

namespace app {

class MenuScene {
public:
    static constexpr const char* Name = "Menu";

    // Builds the scene into the current world.
    static MenuScene Build(const ShellArt& art);
    // Registers the scene under its name, for scene loads. A load first decodes the sounds `art`
    // still lacks, one a frame, while the scene before stays on screen (its progress is real).
    static void Register(std::shared_ptr<ShellArt> art, std::string resourceFolder);

    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<Localisation> localisation;
    engine::Ref<SoundManager> sound;
    engine::Ref<MainMenuManager> manager;
    engine::Ref<Menu_Login> loginMenu;
    engine::Ref<Menu_LoginWithOthers> loginWithOthersMenu;
    engine::Ref<Menu_Register> registerMenu;
    engine::Ref<Menu_Main> mainMenu;
    engine::Ref<Menu_Alphabets> alphabetsMenu;
    engine::Ref<Menu_AlphabetSongs> alphabetSongsMenu;
    engine::Ref<Menu_SongsList> songsListMenu;
    engine::Ref<Menu_SongDetails> songDetailsMenu;
    engine::Ref<Box_ChooseAlphabets> chooseAlphabets;
    engine::Ref<Box_SSOLogin> signOn;
    engine::Ref<Box_Message> messageBox;
    engine::Ref<Box_Toast> toast;
    engine::Ref<Box_BusyIndicator> busy;
    engine::Ref<FadeManager> fade;
};

} // namespace app
