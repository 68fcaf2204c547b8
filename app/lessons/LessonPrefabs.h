#pragma once
// The prefab builders of the alphabet lessons, in the main screen's style: the letter grid, the
// strip of letter cards, the letter chooser, and the two pooled items (letter button and card)
// that the spawner hands out.

#include "app/lessons/LessonArt.h"
#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "engine/pool/Prefab.h"
#include "shell/pools/SpawnManager.h"
#include "songs/lessons/Box_ChooseAlphabets.h"
#include "songs/lessons/Menu_AlphabetSongs.h"
#include "songs/lessons/Menu_Alphabets.h"
#include "songs/lessons/Menu_Tracing.h"

namespace app {

class LessonPrefabs {
public:
    static Menu_Alphabets* AlphabetsMenu(engine::GameObject* parent, const ShellArt& art,
                                         const LessonArt& lessons);
    static Menu_AlphabetSongs* AlphabetSongsMenu(engine::GameObject* parent, const ShellArt& art,
                                                 const LessonArt& lessons);
    // Placed first among `parent`'s boxes: the app-wide boxes stay above it.
    static Box_ChooseAlphabets* ChooseAlphabets(engine::GameObject* parent, const ShellArt& art,
                                                const LessonArt& lessons);
    // The spawner's letter button and card templates.
    static void FillTemplates(SpawnManager& spawner, const ShellArt& art, const LessonArt& lessons);
    static engine::Prefab LetterButton(const ShellArt& art, const LessonArt& lessons);
    // The tracing screen; the grid opens it through its pencil marks.
    static Menu_Tracing* TracingMenu(engine::GameObject* parent, const ShellArt& art,
                                     const LessonArt& lessons);
    static engine::Prefab Card(const ShellArt& art, const LessonArt& lessons);
};

} // namespace app
