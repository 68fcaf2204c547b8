/*
 * Loads the shell's fonts, language tables and sounds from disk, and draws its rounded shapes in
 * memory. Load stops at the first font or table it cannot read and reports it through the error
 * string, while a sound that fails to decode is only logged and stays null.
 */
#include "app/shell/ShellArt.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// White with an antialiased alpha edge: a rounded rectangle of corner radius `radius`.
std::shared_ptr<engine::render::Texture> RoundedRect(int w, int h, float radius) {
    engine::render::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Finds the nearest point of the inner rectangle, inset by the radius, so one distance
            // serves sides and corners alike. The radius must not exceed half of either side, or
            // the clamp bounds cross.
            const float cx = std::clamp(x + 0.5f, radius, w - radius);
            const float cy = std::clamp(y + 0.5f, radius, h - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Fades over one pixel across the edge: with radius 40, distance 39.5 gives alpha 1,
            // 40 gives 0.5 and 40.5 gives 0.
            const float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            auto* p = b.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::shared_ptr<engine::AudioClip> Sound(const std::string& path) {
    std::string error;
    auto clip = engine::AudioClip::Decode(path, error);
    if (!clip) engine::Log::Warning("Sound not loaded: " + path + ": " + error);
    return clip;
}

} // namespace

engine::ui::Sprite ShellArt::RoundedAt(int width, int height, float radius) {
    return {RoundedRect(width, height, radius), {}};
}

// On false, art keeps whatever was loaded before the failure.
bool ShellArt::Load(const std::string& fontFolder, const std::string& resourceFolder, ShellArt& art,
                    std::string& error) {
    art.fontUnicode = engine::render::Font::Load(fontFolder + "/lorra-unicode.ttf", error);
    if (!art.fontUnicode) return false;
    art.fontMyanmar = engine::render::Font::Load(fontFolder + "/lorra-myanmar.ttf", error);
    if (!art.fontMyanmar) return false;
    for (auto [file, text] : {std::pair{"LanguageConfig.json", &art.languageConfig},
                              std::pair{"PlatformConfig.json", &art.platformConfig}}) {
        if (!ReadFile(resourceFolder + "/lang/" + file, *text)) {
            error = "cannot read the language table " + resourceFolder + "/lang/" + file;
            return false;
        }
    }
    art.rounded = RoundedRect(192, 192, 40);
    // A radius of half the side shrinks the inner rectangle to a point, which makes a circle.
    art.circle = RoundedRect(128, 128, 64);
    art.click = Sound(resourceFolder + "/sounds/click.wav");
    art.boxOpened = Sound(resourceFolder + "/sounds/box-open.wav");
    art.boxClosed = Sound(resourceFolder + "/sounds/box-close.wav");
    art.music = Sound(resourceFolder + "/sounds/gallery-tune.mp3");
    return true;
}

} // namespace app
