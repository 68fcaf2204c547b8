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

#include <string_view>

// The type's name as written in the code ("SongsListMenu").
constexpr std::string_view MenuTypeName(MenuType type) {
    switch (type) {
    case MenuType::LoginMenu:
        return "LoginMenu";
    case MenuType::LoginWithOthersMenu:
        return "LoginWithOthersMenu";
    case MenuType::MainMenu:
        return "MainMenu";
    case MenuType::SongsListMenu:
        return "SongsListMenu";
    case MenuType::SongDetailsMenu:
        return "SongDetailsMenu";
    case MenuType::VideoFullScreenMenu:
        return "VideoFullScreenMenu";
    case MenuType::AlphabetSongsMenu:
        return "AlphabetSongsMenu";
    case MenuType::AlphabetsMenu:
        return "AlphabetsMenu";
    case MenuType::None:
        return "None";
    }
    return "None";
}
