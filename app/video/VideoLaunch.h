#pragma once
// Opening the full-screen video screen from outside the app's own screens: the program's
// --play-video and the automation step "play-video", for demos and tests.

#include "engine/loop/FrameLoop.h"

#include <string>

namespace app::VideoLaunch {

// Fades over to the video screen playing `path` (a file or an http(s) address); false, with
// `error`, while there is no main scene to do it in.
bool Open(const std::string& path, std::string& error);

// Opens `path` once the main scene shows its first screen, so that the sign-on box's choice of
// screen does not come after it.
void OpenWhenReady(engine::FrameLoop& loop, std::string path);

// Whether the video screen's player is playing: the desktop host does not idle meanwhile.
bool Playing();

} // namespace app::VideoLaunch
