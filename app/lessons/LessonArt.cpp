/*
 * Gathers what the lesson screens show and play: icons and panels drawn from formulas, two short
 * computed tunes, and the recorded sounds, card pictures and card texts read from a folder. Load
 * makes the computed things first, then goes through the numbered files, keeping an empty place
 * for a missing one so that index k still means file k. Sounds are requested during Load, while
 * pictures begin as one-pixel textures. Calling `loadPictures` later decodes them in a task and
 * puts the pixels into those same textures, so whoever already holds one sees the picture appear.
 */
#include "app/lessons/LessonArt.h"

#include "app/look/ShellArt.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

namespace app {

namespace {

namespace fs = std::filesystem;

// Files are numbered from 0, so these stand for consonant-00 to consonant-32 and card-00 to
// card-24.
constexpr int kLetters = 33;
constexpr int kCards = 25;
constexpr const char* kTexts = "alphabet-texts.json";

std::string Numbered(const char* pattern, int index) {
    char name[64];
    // The pattern must take exactly one int: "cards/picture-%02d.png" with 7 gives
    // "cards/picture-07.png". Names over 63 characters would be cut.
    std::snprintf(name, sizeof name, pattern, index);
    return name;
}

// A panel's face: its corners and two pixels of middle, drawn sliced (`Face`) at half its pixels
// a canvas unit; its edge is smoothed by the distance to it.
std::shared_ptr<engine::render::Texture> RoundedPanel(float radius) {
    // A radius of 104 gives 210 pixels: 104 for the corners on either side and 2 in the middle.
    // Rounding up keeps the clamp bounds below in order for a fractional radius too.
    const int width = static_cast<int>(std::ceil(radius)) * 2 + 2, height = width;
    engine::render::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // (cx, cy) is the nearest point of the middle area. Along a straight side the distance
            // to it is at most the radius less half a pixel, which gives full coverage; only in
            // the corners does it grow past the radius and fade the pixel out.
            const float cx = std::clamp(px, radius, width - radius);
            const float cy = std::clamp(py, radius, height - radius);
            const float coverage =
                std::clamp(radius - std::hypot(px - cx, py - cy) + 0.5f, 0.f, 1.f);
            auto* p = b.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(coverage * 255);
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

// One picture's result on its way from the worker to the textures: `bitmap` is empty when decoding
// failed, and `error` then tells why.
struct Decoded {
    std::optional<engine::render::Bitmap> bitmap;
    std::string error;
};

struct Point {
    float x, y;
};

float SegmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // `t` is how far along the segment the nearest point lies. Holding it to 0..1 measures from
    // the end point beyond either end, which is what rounds the strokes. The ends must differ, as
    // their squared distance is the divisor. From (0, 0) to (2, 0), the point (3, 0) gives t = 1
    // and distance 1.
    const float t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Thick strokes along a line of points, with round ends.
std::function<bool(float, float)> Strokes(std::vector<std::vector<Point>> lines, float width) {
    // The returned test owns its lines, so it outlives this call. A point is inside when it lies
    // within half the width of some segment; a line of a single point draws nothing.
    return [lines = std::move(lines), width](float x, float y) {
        for (const auto& line : lines)
            for (size_t k = 1; k < line.size(); ++k)
                if (SegmentDistance({x, y}, line[k - 1], line[k]) <= width / 2) return true;
        return false;
    };
}

} // namespace

std::string LessonArt::Folder() {
    std::error_code ec;
    // On Linux this link names the running program, so /opt/app/bin/program leads to
    // /opt/app/resources/lessons. The error code keeps a failed lookup from throwing; it falls
    // through to the fixed folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path().parent_path() / "resources" / "lessons";
        // The texts file stands for the whole folder: a folder without it is passed over.
        if (fs::exists(beside / kTexts, ec)) return beside.string();
    }
    return LORRA_LESSON_DIR;
}

std::string LessonArt::TracingFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path().parent_path() / "resources" / "tracing";
        // The same search as Folder, with the first letter's file as the sign that the folder is
        // there.
        if (fs::exists(beside / "letter-00.json", ec)) return beside.string();
    }
    return LORRA_TRACING_DIR;
}

void LessonArt::MakeTracingSounds(LessonArt& art) {
    constexpr int kRate = 22050;
    // Notes with a soft start and a gentle fall, so nothing clicks or startles.
    auto notes = [](std::initializer_list<float> pitches, float length, float volume) {
        std::vector<float> samples;
        for (float hz : pitches) {
            const int n = static_cast<int>(length * kRate);
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / kRate;
                // The volume climbs from zero over 10 ms and falls to about 2% by the note's end,
                // so the next note can start from zero without a jump.
                const float envelope = std::min(1.0f, t / 0.01f) * std::exp(-4.0f * t / length);
                // The note plus its octave at a quarter of the strength. Their sum can't pass
                // 1.25, so the division below keeps samples within `volume`.
                const float wave = std::sin(2 * 3.14159265f * hz * t) +
                                   0.25f * std::sin(2 * 3.14159265f * 2 * hz * t);
                samples.push_back(volume * envelope * wave / 1.25f);
            }
        }
        return samples;
    };
    // Four quick rising notes for success, against two slower, softer, falling ones for another
    // try.
    const auto happy = notes({523.25f, 659.25f, 783.99f, 1046.5f}, 0.11f, 0.55f);
    const auto again = notes({329.63f, 261.63f}, 0.22f, 0.3f);
    art.wellDone = engine::AudioClip::FromSamples("trace-well-done", 1, kRate, happy);
    art.tryAgain = engine::AudioClip::FromSamples("trace-try-again", 1, kRate, again);
}

std::shared_ptr<engine::render::Texture>
LessonArt::DrawIcon(const std::function<bool(float, float)>& inside) {
    constexpr int kSize = 96;
    // Icon shapes are written in a unit square with y running down, and scaled here: pixel 48 of
    // 96 is asked about as 0.5.
    return ShellArt::DrawShape(kSize, kSize,
                               [&](float x, float y) { return inside(x / kSize, y / kSize); });
}

void LessonArt::DrawIcons(LessonArt& art) {
    constexpr float kStroke = 0.13f;
    art.previous = DrawIcon(Strokes({{{0.62f, 0.2f}, {0.34f, 0.5f}, {0.62f, 0.8f}}}, kStroke));
    art.next = DrawIcon(Strokes({{{0.38f, 0.2f}, {0.66f, 0.5f}, {0.38f, 0.8f}}}, kStroke));
    art.back = DrawIcon(Strokes(
        {{{0.5f, 0.22f}, {0.22f, 0.5f}, {0.5f, 0.78f}}, {{0.24f, 0.5f}, {0.8f, 0.5f}}}, kStroke));
    art.close = DrawIcon(
        Strokes({{{0.25f, 0.25f}, {0.75f, 0.75f}}, {{0.75f, 0.25f}, {0.25f, 0.75f}}}, kStroke));
    // A pencil lying from its point at the bottom left to its end at the top right: the point,
    // a thin gap where the wood shows, the body, another gap, the rubber.
    art.pencil = DrawIcon([](float x, float y) {
        const float u = (x + y - 1) * 0.7071f; // across the pencil (y runs down)
        const float v = (x - y + 1) * 0.7071f; // along it, 0 at the bottom left corner
        const float half = 0.15f;
        // The point widens evenly from nothing at 0.14 to the body's half width at 0.4; midway, at
        // 0.27, it reaches 0.075 to either side.
        if (v >= 0.14f && v < 0.4f) return std::abs(u) <= half * (v - 0.14f) / 0.26f;
        if (v >= 0.45f && v < 1.05f) return std::abs(u) <= half;
        if (v >= 1.1f && v <= 1.28f) return std::abs(u) <= half;
        return false;
    });
    // A five-pointed star with straight edges: inside when inside the ten-sided outline.
    art.star = DrawIcon([](float x, float y) {
        constexpr float kPi = 3.14159265f;
        float vx[10], vy[10];
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 == 0 ? 0.48f : 0.2f;
            // Corners go round in steps of 36 degrees from straight up, far and near by turns. The
            // centre sits a little low, at 0.53, because the top tip reaches further from it than
            // the two bottom ones: the star spans about 0.05 to 0.92.
            const float a = -kPi / 2 + i * kPi / 5;
            vx[i] = 0.5f + r * std::cos(a);
            vy[i] = 0.53f + r * std::sin(a);
        }
        bool inside = false;
        // Counts the edges crossed on the way right from the point: an odd number means inside.
        // `j` trails `i` and starts at 9 to close the outline. An edge counts only if its ends lie
        // on different sides of y, so the division never meets a zero height.
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((vy[i] > y) != (vy[j] > y) &&
                x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i])
                inside = !inside;
        return inside;
    });
    art.card = RoundedPanel(104);
    art.panel = RoundedPanel(96);
    // Nine rounded dots: every letter at a glance.
    art.chooser = DrawIcon([](float x, float y) {
        for (float cy : {0.22f, 0.5f, 0.78f})
            for (float cx : {0.22f, 0.5f, 0.78f})
                if (std::hypot(x - cx, y - cy) <= 0.1f) return true;
        return false;
    });
    // A loudspeaker with two sound waves.
    art.speaker = DrawIcon([](float x, float y) {
        const bool box = x >= 0.14f && x <= 0.3f && y >= 0.38f && y <= 0.62f;
        // The cone opens from 0.12 at x = 0.3, the half height of the box it joins, to 0.3 at x =
        // 0.5.
        const float spread = 0.12f + (x - 0.3f) * 0.9f;
        const bool cone = x >= 0.3f && x <= 0.5f && std::abs(y - 0.5f) <= spread;
        const float r = std::hypot(x - 0.45f, y - 0.5f);
        const bool front = x > 0.58f && std::abs(y - 0.5f) < (x - 0.45f) * 1.2f;
        // Two rings around (0.45, 0.5), each 0.1 thick, cut by `front` to a wedge on the right so
        // they stay clear of the cone.
        const bool waves = front && (std::abs(r - 0.24f) <= 0.05f || std::abs(r - 0.4f) <= 0.05f);
        return box || cone || waves;
    });
}

LessonArt LessonArt::Load(const std::string& folder) {
    LessonArt art;
    DrawIcons(art);
    MakeTracingSounds(art);
    const fs::path root(folder);
    int missing = 0;
    auto present = [&](const std::string& rel) {
        std::error_code ec;
        if (fs::exists(root / rel, ec)) return true;
        // Counts just the files that aren't there; a file that exists but fails to load gets a
        // warning of its own.
        ++missing;
        return false;
    };
    auto sound = [&](const std::string& rel) -> std::shared_ptr<engine::AudioClip> {
        if (!present(rel)) return nullptr;
        // The callback carries its own copy of the name, as it may run after this function has
        // returned.
        return engine::AudioClip::Load((root / rel).string(), [rel](engine::AudioClip& clip) {
            if (clip.loadState() == engine::AudioClip::LoadState::Failed)
                engine::Log::Warning("Lesson sound not loaded: " + rel + ": " + clip.error());
        });
    };
    // The pictures decode on a worker too, one after another (one worker's heap, not several),
    // when their screen first opens: each is blank (one clear pixel) until then, so neither the
    // scene nor a start that never shows them waits for them or holds their pixels.
    struct Picture {
        std::string rel;
        std::shared_ptr<engine::render::Texture> texture;
    };
    std::vector<Picture> pictures;
    for (int k = 0; k < kLetters; ++k)
        art.letterSounds.push_back(sound(Numbered("consonants/consonant-%02d.mp3", k)));
    for (int k = 0; k < kCards; ++k) {
        art.songs.push_back(sound(Numbered("cards/card-%02d.mp3", k)));
        const std::string rel = Numbered("cards/picture-%02d.png", k);
        std::shared_ptr<engine::render::Texture> texture;
        if (present(rel)) {
            texture = std::make_shared<engine::render::Texture>(engine::render::Bitmap(1, 1));
            // The list and the card share one texture, which is how the decoded pixels reach the
            // card later.
            pictures.push_back({rel, texture});
        }
        art.pictures.push_back({texture, {}});
    }
    // Holds copies of the folder and list, so it works after Load has returned. It keeps no note
    // of earlier calls: another call decodes everything again.
    art.loadPictures = [root, pictures] {
        engine::Tasks::Run(
            [root, pictures] {
                std::vector<Decoded> decoded(pictures.size());
                for (size_t k = 0; k < pictures.size(); ++k)
                    decoded[k].bitmap = engine::render::ImageCodec::Load(
                        (root / pictures[k].rel).string(), decoded[k].error);
                return decoded;
            },
            [pictures](std::vector<Decoded> decoded) {
                // Results match `pictures` by position, which differs from the card number once a
                // picture is missing. After a failed decode the texture keeps its clear pixel.
                for (size_t k = 0; k < pictures.size(); ++k)
                    if (decoded[k].bitmap)
                        pictures[k].texture->Replace(std::move(*decoded[k].bitmap));
                    else
                        engine::Log::Warning("Lesson picture not loaded: " + pictures[k].rel +
                                             ": " + decoded[k].error);
            });
    };
    std::optional<std::string> texts = engine::Files::ReadAll(root / kTexts);
    if (!texts) ++missing;
    // Without the file the texts become an empty JSON list, so a reader still gets something it
    // can parse.
    art.cardTexts = texts ? std::move(*texts) : std::string("[]");
    if (missing > 0)
        engine::Log::Warning("The alphabet lessons miss " + std::to_string(missing) +
                             " of their files in " + folder + ": those stay silent or empty");
    return art;
}

} // namespace app
