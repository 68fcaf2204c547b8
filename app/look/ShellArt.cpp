/*
 * Fills a ShellArt with drawn shapes, fonts, language tables and sounds. Load does everything in
 * one call. A staged start calls LoadFirst, which can fail, and then runs each function from
 * SoundParts on the same ShellArt. Sounds never fail the load: a missing one is logged and its
 * pointer stays null.
 */
#include "app/look/ShellArt.h"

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
            // (cx, cy) is the point nearest to the pixel's centre in the rectangle shrunk by
            // `radius`, so one distance test serves both edges and corners. The radius must not
            // exceed half of either side, or the clamp's bounds cross.
            const float cx = std::clamp(x + 0.5f, radius, w - radius);
            const float cy = std::clamp(y + 0.5f, radius, h - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Alpha fades across one pixel at the rim. With radius 40, distance 39.5 gives 1, 40
            // gives 0.5 and 40.5 gives 0.
            const float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            auto* p = b.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

// Binary mode keeps the bytes as they are. An empty file counts as read; one that cannot be opened
// leaves `out` untouched.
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

// Draws a new texture on each call, so keep the sprite rather than asking for it again.
engine::ui::Sprite ShellArt::RoundedAt(int width, int height, float radius) {
    return {RoundedRect(width, height, radius), {}};
}

bool ShellArt::Load(const std::string& fontFolder, const std::string& resourceFolder, ShellArt& art,
                    std::string& error) {
    if (!LoadFirst(fontFolder, resourceFolder, art, error)) return false;
    for (const auto& part : SoundParts(resourceFolder)) part(art);
    return true;
}

// Stops at the first failure, and whatever was loaded before it stays in `art`.
bool ShellArt::LoadFirst(const std::string& fontFolder, const std::string& resourceFolder,
                         ShellArt& art, std::string& error) {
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
    // A radius of half the side shrinks the inner rectangle to its centre point, which turns the
    // shape into a disc.
    art.circle = RoundedRect(128, 128, 64);
    return true;
}

std::vector<std::function<void(ShellArt&)>> ShellArt::SoundParts(std::string resourceFolder) {
    using Clip = std::shared_ptr<engine::AudioClip> ShellArt::*;
    using Files = std::vector<std::pair<Clip, std::string>>;
    // Two parts, the short effects and the tune: each part costs a frame of the load.
    const Files parts[] = {{{&ShellArt::click, "click.wav"},
                            {&ShellArt::boxOpened, "box-open.wav"},
                            {&ShellArt::boxClosed, "box-close.wav"}},
                           {{&ShellArt::music, "gallery-tune.mp3"}}};
    std::vector<std::function<void(ShellArt&)>> out;
    // Each function owns copies of its file list and folder, so it can run long after this call
    // returns.
    for (const Files& files : parts)
        out.push_back([files, folder = resourceFolder + "/sounds/"](ShellArt& art) {
            // Only null pointers are filled, so running a part again retries just the sounds that
            // failed.
            for (const auto& [clip, file] : files)
                if (!(art.*clip)) art.*clip = Sound(folder + file);
        });
    return out;
}

} // namespace app
