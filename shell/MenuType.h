#pragma once
// The screens of the main scene, by which the main menu manager shows one at a time.

#include <cstdint>

enum class MenuType : int32_t {
    LoginMenu = 0,
    LoginWithOthersMenu = 1,
    MainMenu = 2,
    SongsListMenu = 3,
    SongDetailsMenu = 4,
    VideoFullScreenMenu = 5,
    AlphabetSongsMenu = 6,
    AlphabetsMenu = 7,
    None = 10,
};
