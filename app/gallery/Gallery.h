#pragma once
// The widget gallery (the program's --gallery): labels in English and in
// Myanmar (device form), a button with tints, a toggle group, a slider, an input field, a
// scrolling list of 200 rows, a filled progress bar, a picture, and a player row (an MP3's time
// on a slider that seeks) for the audio engine to drive.

#include "engine/audio/Mp3FilePlayer.h"
#include "engine/core/Ref.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <memory>
#include <string>

namespace app {

class Gallery {
public:
    struct Fonts {
        std::shared_ptr<engine::render::Font> unicode; // fontUnicode
        std::shared_ptr<engine::render::Font> myanmar; // fontMyanmar
    };
    // Loads the two fonts from a folder; false (with `error`) when one is missing.
    static bool LoadFonts(const std::string& folder, Fonts& fonts, std::string& error);

    // Builds the gallery under a new canvas in the current world; `tune` is the MP3 the player row
    // plays (none: the row says there is no tune).
    static Gallery Build(const Fonts& fonts, const std::string& tune = {});

    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> buttonCount;
    engine::Ref<engine::ui::Toggle> toggles[3];
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Image> progress;
    engine::Ref<engine::ui::InputField> input;
    engine::Ref<engine::ui::ScrollRect> list;

    // The player row. The audio engine plays an MP3 of the gallery's own and keeps its time on
    // `playerTime` (seconds; dragging it seeks) and in `playerLabel`.
    engine::Ref<engine::ui::Button> playerButton;
    engine::Ref<engine::ui::Slider> playerTime;
    engine::Ref<engine::ui::Text> playerLabel;
    engine::Ref<engine::Mp3FilePlayer> player;
};

} // namespace app
