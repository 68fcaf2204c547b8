#pragma once
// The full-screen video screen's design: the picture over the whole screen (its shape kept,
// black around it), a play/pause button, the big play symbol and a dimmed picture while paused,
// and the way back, in the main screen's style.

#include "app/lessons/LessonArt.h"
#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "songs/video/Menu_VideoFullScreen.h"

namespace app {

class VideoPrefabs {
public:
    static Menu_VideoFullScreen* VideoFullScreenMenu(engine::GameObject* parent,
                                                     const ShellArt& art, const LessonArt& lessons);
};

} // namespace app
