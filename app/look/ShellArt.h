#pragma once
// The shell's pictures, drawn by code (so the app ships no picture files for them), its colours,
// and the sounds and fonts it loads from the app's resources.

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

struct ShellArt {
    std::shared_ptr<engine::render::Font> fontUnicode;
    std::shared_ptr<engine::render::Font> fontMyanmar;
    // A white rounded rectangle, tinted by each image's colour, drawn at twice its size on a
    // 720-unit screen: sliced, its corners keep a radius of 40 units at any size.
    std::shared_ptr<engine::render::Texture> rounded;
    // A white disc with smooth edges.
    std::shared_ptr<engine::render::Texture> circle;
    std::shared_ptr<engine::AudioClip> click;
    std::shared_ptr<engine::AudioClip> boxOpened;
    std::shared_ptr<engine::AudioClip> boxClosed;
    std::shared_ptr<engine::AudioClip> music;
    // The language tables' texts.
    std::string languageConfig;
    std::string platformConfig;

    // Fonts from `fontFolder`, sounds and tables from `resourceFolder` (app/resources). False,
    // with `error`, when a font or a table is missing; a missing sound only stays silent.
    static bool Load(const std::string& fontFolder, const std::string& resourceFolder,
                     ShellArt& art, std::string& error);
    // What the start needs at once, and may fail on: the fonts, the tables and the pictures.
    static bool LoadFirst(const std::string& fontFolder, const std::string& resourceFolder,
                          ShellArt& art, std::string& error);
    // The sounds in parts, for a scene load to spread over frames. A sound already loaded is
    // not decoded again.
    static std::vector<std::function<void(ShellArt&)>> SoundParts(std::string resourceFolder);

    engine::ui::Sprite Rounded() const;
    // A white rounded rectangle of another corner radius (canvas units), sliced: any size.
    static engine::ui::Sprite RoundedAt(float radius);
    engine::ui::Sprite Circle() const { return {circle, {}}; }
    // The disc sliced through its middle: a bar or a button with round ends at any length.
    engine::ui::Sprite Pill() const;
    // The share of 4 x 4 points of each pixel for which `inside` (points in pixels) holds: the
    // coverage that gives a code-drawn shape its smooth edge, 0 to 1 a pixel, rows top down.
    static std::vector<float> Coverage(int width, int height,
                                       const std::function<bool(float, float)>& inside);
    // A white shape with smooth edges, tinted by its image.
    static std::shared_ptr<engine::render::Texture>
    DrawShape(int width, int height, const std::function<bool(float, float)>& inside);
};

// The palette: bright tiles on a soft sky, dark ink for text.
namespace Colors {
inline constexpr engine::Color Sky{0.78f, 0.91f, 0.99f, 1};
inline constexpr engine::Color Paper{1, 0.98f, 0.93f, 1};
inline constexpr engine::Color Ink{0.16f, 0.18f, 0.28f, 1};
inline constexpr engine::Color White{1, 1, 1, 1};
inline constexpr engine::Color Dim{0.05f, 0.07f, 0.15f, 0.55f};
inline constexpr engine::Color Songs{0.98f, 0.42f, 0.36f, 1};
inline constexpr engine::Color Poems{0.62f, 0.42f, 0.93f, 1};
inline constexpr engine::Color EnglishSongs{0.22f, 0.60f, 0.96f, 1};
inline constexpr engine::Color AlphabetSongs{0.24f, 0.78f, 0.45f, 1};
inline constexpr engine::Color Alphabets{1.0f, 0.74f, 0.16f, 1};
inline constexpr engine::Color Confirm{0.24f, 0.72f, 0.42f, 1};
inline constexpr engine::Color Cancel{0.62f, 0.66f, 0.74f, 1};
inline constexpr engine::Color Banner{1.0f, 0.86f, 0.35f, 1};
inline constexpr engine::Color Star{1.0f, 0.6f, 0.1f, 1};
} // namespace Colors

} // namespace app
