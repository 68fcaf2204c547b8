#pragma once
// What the alphabet lessons show and play: the 33 letter sounds, the 25 card songs, pictures and
// texts that the build makes into <build>/resources/lessons, and the lesson screens' icons,
// drawn by code.

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

struct LessonArt {
    std::vector<std::shared_ptr<engine::AudioClip>> letterSounds;
    std::vector<std::shared_ptr<engine::AudioClip>> songs;
    // Blank (one clear pixel) until loadPictures has run and their decoding on a worker is done.
    std::vector<engine::ui::Sprite> pictures;
    // Starts decoding the pictures; for the screen that shows them to call when it opens.
    std::function<void()> loadPictures;
    // The card texts: a JSON array, as the alphabet songs screen reads it.
    std::string cardTexts;

    // White on transparent, tinted by their images.
    std::shared_ptr<engine::render::Texture> back, previous, next, chooser, close, speaker;
    // The tracing marks: a pencil on a grid tile, a star for a traced letter and for praise.
    std::shared_ptr<engine::render::Texture> pencil, star;
    // The tracing screen's answers, made here: a short happy run of notes, and a soft pair of
    // falling notes that asks for another try (never a harsh sound).
    std::shared_ptr<engine::AudioClip> wellDone, tryAgain;
    // The faces of the card and of the chooser's panel, white, tinted by their images.
    std::shared_ptr<engine::render::Texture> card, panel;

    // The lessons beside the program (<build>/bin/../resources/lessons), else where this build
    // made them.
    static std::string Folder();
    // The letter-tracing guides beside the program (<build>/bin/../resources/tracing), else where
    // this build made them.
    static std::string TracingFolder();
    // The tracing screen's two answer sounds.
    static void MakeTracingSounds(LessonArt& art);
    // Sounds decode on workers and play once they are there, pictures likewise once
    // loadPictures is called; what is missing is logged and stays silent or empty, so the
    // screens still work.
    static LessonArt Load(const std::string& folder);
    // The icons alone, for layouts without the resources.
    static void DrawIcons(LessonArt& art);
    // A white 96-pixel icon with smooth edges: `inside` answers for points of the unit square.
    static std::shared_ptr<engine::render::Texture>
    DrawIcon(const std::function<bool(float, float)>& inside);

    static engine::ui::Sprite Icon(const std::shared_ptr<engine::render::Texture>& texture) {
        return {texture, {}};
    }
    // A face (`card`, `panel`) sliced: its corners kept at any size, two pixels a canvas unit.
    static engine::ui::Sprite Face(const std::shared_ptr<engine::render::Texture>& texture) {
        const float r = texture ? (texture->width() - 2) / 2.0f : 0;
        return {texture, {}, {r, r, r, r}, 2};
    }
};

} // namespace app
