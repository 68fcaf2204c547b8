#pragma once
// The category the song list shows, chosen on the main menu.

#include <cstdint>

enum class SongType : int32_t { Songs = 0, Poems = 1, Alphabets = 2, EnglishSongs = 3 };
