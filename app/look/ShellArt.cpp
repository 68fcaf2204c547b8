/*
 * Loads the fonts, language tables and sounds of the shell and draws its plain white shapes in
 * code. LoadFirst brings what the shell cannot do without and fails if a file is missing;
 * SoundParts returns the sound loading as separate steps that a caller can spread over frames;
 * Load runs both in one go. Shapes are white with their form in the alpha channel, so the images
 * that use them supply the colour.
 */
#include "app/look/ShellArt.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// The shared rounded picture's corner radius in its pixels: 40 canvas units, drawn at twice.
constexpr float kRoundedRadius = 80;

// White with an antialiased alpha edge: a rounded rectangle of corner radius `radius`.
std::shared_ptr<engine::render::Texture> RoundedRect(int w, int h, float radius) {
    // The size must be at least twice the radius both ways, or the clamps below get a lower bound
    // above the upper one.
    engine::render::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The nearest point of the inner rectangle that holds the corner centres; along the
            // straight sides the distance to it is measured square to the edge.
            const float cx = std::clamp(x + 0.5f, radius, w - radius);
            const float cy = std::clamp(y + 0.5f, radius, h - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Alpha falls from 1 to 0 over one pixel across the edge: at a distance equal to the
            // radius it is 0.5.
            const float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            auto* p = b.at(x, y);
            // White even where it is clear, so that smooth scaling draws no dark rim into the
            // edge.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

// An empty file counts as read and gives an empty string; false means that it could not be opened.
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

// Returns, row by row, the share of each pixel that the shape covers, from 16 test points.
// `inside` gets pixel coordinates; pixel 0 is tested at 0.125, 0.375, 0.625 and 0.875.
std::vector<float> ShellArt::Coverage(int width, int height,
                                      const std::function<bool(float, float)>& inside) {
    constexpr int kSamples = 4;
    std::vector<float> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
            out[static_cast<size_t>(y) * width + x] =
                static_cast<float>(hits) / (kSamples * kSamples);
        }
    return out;
}

std::shared_ptr<engine::render::Texture>
ShellArt::DrawShape(int width, int height, const std::function<bool(float, float)>& inside) {
    const std::vector<float> cover = Coverage(width, height, inside);
    engine::render::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* p = b.at(x, y);
            p[0] = p[1] = p[2] = 255;
            // Rounded to the nearest step: 8 hits of 16 give 127.5, stored as 128.
            p[3] = static_cast<std::uint8_t>(
                std::lround(cover[static_cast<size_t>(y) * width + x] * 255));
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

engine::ui::Sprite ShellArt::Rounded() const {
    return {rounded, {}, {kRoundedRadius, kRoundedRadius, kRoundedRadius, kRoundedRadius}, 2};
}

// Draws a new texture at each call, so keep the sprite instead of asking for it again.
engine::ui::Sprite ShellArt::RoundedAt(float radius) {
    // Twice the size it shows at, so large screens enlarge nothing; two pixels of middle.
    const float r = std::max(1.0f, radius * 2);
    // Rounded up so that both corners fit: radius 10.25 gives r = 20.5 and a size of 2 * 21 + 2 =
    // 44.
    const int size = static_cast<int>(std::ceil(r)) * 2 + 2;
    return {RoundedRect(size, size, r), {}, {r, r, r, r}, 2};
}

engine::ui::Sprite ShellArt::Pill() const {
    // Half the width as border on all sides leaves no middle: the ends stay round, and the seam
    // between them is stretched.
    const float r = circle ? circle->width() / 2.0f : 0;
    return {circle, {}, {r, r, r, r}, 1};
}

bool ShellArt::Load(const std::string& fontFolder, const std::string& resourceFolder, ShellArt& art,
                    std::string& error) {
    if (!LoadFirst(fontFolder, resourceFolder, art, error)) return false;
    // A sound that fails is logged and left null; it does not make the load fail.
    for (const auto& part : SoundParts(resourceFolder)) part(art);
    return true;
}

// Stops at the first failure with `error` set, and what was loaded before it stays in `art`.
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
    art.rounded = RoundedRect(2 * static_cast<int>(kRoundedRadius) + 2,
                              2 * static_cast<int>(kRoundedRadius) + 2, kRoundedRadius);
    art.circle = RoundedRect(128, 128, 64);
    return true;
}

// The steps own copies of their file names and folder, so they can outlive this call; the art
// comes in when they run.
std::vector<std::function<void(ShellArt&)>> ShellArt::SoundParts(std::string resourceFolder) {
    using Clip = std::shared_ptr<engine::AudioClip> ShellArt::*;
    using Files = std::vector<std::pair<Clip, std::string>>;
    // Two parts, the short effects and the tune: each part costs a frame of the load.
    const Files parts[] = {{{&ShellArt::click, "click.wav"},
                            {&ShellArt::boxOpened, "box-open.wav"},
                            {&ShellArt::boxClosed, "box-close.wav"}},
                           {{&ShellArt::music, "gallery-tune.mp3"}}};
    std::vector<std::function<void(ShellArt&)>> out;
    for (const Files& files : parts)
        out.push_back([files, folder = resourceFolder + "/sounds/"](ShellArt& art) {
            // A clip that is already there is kept, so running a step again retries just those
            // that failed.
            for (const auto& [clip, file] : files)
                if (!(art.*clip)) art.*clip = Sound(folder + file);
        });
    return out;
}

} // namespace app
