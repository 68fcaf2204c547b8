// The letter-tracing guides the build makes from the display font, and the check of a trace:
// every consonant's centre line lies on its ink as our own font code draws it, and a trace
// passes when it follows the letter and fails when it is partial or strays.

#include "songs/lessons/LetterGuide.h"

#include "engine/render/Font.h"
#include "engine/ui/CodePoints.h"
#include "songs/lessons/Alphabets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using engine::Vector2;

std::string GuidePath(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "/letter-%02d.json", index);
    return std::string(LORRA_TRACING_DIR) + name;
}

const LetterGuide& Guide(int index) {
    static std::vector<std::unique_ptr<LetterGuide>> guides(33);
    auto& slot = guides.at(static_cast<size_t>(index));
    if (!slot) {
        std::string error;
        auto guide = LetterGuide::Load(GuidePath(index), error);
        if (!guide) throw std::runtime_error(GuidePath(index) + ": " + error);
        slot = std::make_unique<LetterGuide>(std::move(*guide));
    }
    return *slot;
}

// A letter's ink as the engine rasterises the display font, cropped to its ink box.
struct Ink {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && alpha[y * width + x] >= 128;
    }
};

Ink DrawLetter(const std::string& letter) {
    static std::shared_ptr<engine::render::Font> font = [] {
        std::string error;
        auto f =
            engine::render::Font::Load(std::string(LORRA_FONT_DIR) + "/lorra-myanmar.ttf", error);
        if (!f) throw std::runtime_error(error);
        return f;
    }();
    auto& atlas = font->Atlas(240);
    const int size = 1000, baseline = 600;
    std::vector<std::uint8_t> canvas(size * size, 0);
    float pen = 100;
    for (char32_t cp : engine::ui::CodePoints::Decode(letter)) {
        const auto& g = atlas.Get(cp - 0x1000 + 0xE000); // the display font's device form
        const auto& px = atlas.texture()->pixels();
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                int x = static_cast<int>(pen) + g.bearingX + col, y = baseline - g.bearingY + row;
                auto& a = canvas[y * size + x];
                a = std::max(a, px.at(g.x + col, g.y + row)[3]);
            }
        pen += g.advance;
    }
    int x0 = size, y0 = size, x1 = -1, y1 = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (canvas[y * size + x] >= 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                y1 = std::max(y1, y);
            }
    Ink ink;
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ink.alpha.push_back(canvas[y * size + x]);
    return ink;
}

class EveryLetter : public testing::TestWithParam<int> {};

TEST_P(EveryLetter, HasACentreLineOnItsInk) {
    const int k = GetParam();
    const LetterGuide& guide = Guide(k);
    EXPECT_EQ(guide.letter, Alphabets::kLetters[k]);
    ASSERT_FALSE(guide.strokes.empty());
    EXPECT_GE(guide.strokes.front().size(), 2u);

    const Ink ink = DrawLetter(guide.letter);
    EXPECT_NEAR(guide.width, static_cast<float>(ink.width) / ink.height, 0.05f);
    TraceCheck check(guide);
    // Each point of the line is on ink, give or take 2% of the letter's height for rounding.
    const int slack = std::max(1, static_cast<int>(std::lround(0.02 * ink.height)));
    int off = 0;
    for (Vector2 p : check.centreSamples()) {
        const int x = static_cast<int>(p.x * ink.height), y = static_cast<int>(p.y * ink.height);
        bool on = false;
        for (int dy = -slack; dy <= slack && !on; ++dy)
            for (int dx = -slack; dx <= slack && !on; ++dx) on = ink.At(x + dx, y + dy);
        if (!on) ++off;
        EXPECT_TRUE(guide.InkAt(p)) << k << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(off, 0) << k << ": centre line points off the ink";
    // The line runs the length of the letter, not a fragment of it.
    float length = 0;
    for (const auto& stroke : guide.strokes)
        for (size_t i = 1; i < stroke.size(); ++i)
            length += std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
    EXPECT_GT(length, 1.0f) << k;
    // The start dot is the first stroke's first point.
    EXPECT_EQ(guide.start, guide.strokes.front().front());
}

INSTANTIATE_TEST_SUITE_P(Consonants, EveryLetter, testing::Range(0, 33));

// Recorded traces made from the guide itself, judged for every letter.
TracePath Shifted(const TracePath& path, Vector2 by) {
    TracePath out;
    for (Vector2 p : path) out.push_back(p + by);
    return out;
}

std::vector<TracePath> AsTheGuide(const LetterGuide& g, const TraceCheck&) {
    return g.strokes;
}

std::vector<TracePath> HalfATolerancesAside(const LetterGuide& g, const TraceCheck& c) {
    std::vector<TracePath> out;
    for (const auto& s : g.strokes) out.push_back(Shifted(s, {c.tolerance() / 2, 0}));
    return out;
}

std::vector<TracePath> InTwoStrokesEach(const LetterGuide& g, const TraceCheck&) {
    std::vector<TracePath> out;
    for (const auto& s : g.strokes) {
        const size_t mid = s.size() / 2;
        out.push_back(TracePath(s.begin(), s.begin() + static_cast<long>(mid) + 1));
        out.push_back(TracePath(s.begin() + static_cast<long>(mid), s.end()));
    }
    return out;
}

// Back and forth over the tracing box: the letter with a quarter of its height around it, as the
// screen shows it.
std::vector<TracePath> ScribbleOverTheBox(const LetterGuide& g, const TraceCheck& c) {
    TracePath zigzag;
    for (float y = -0.25f; y <= 1.25f; y += c.tolerance()) {
        zigzag.push_back({-0.25f, y});
        zigzag.push_back({g.width + 0.25f, y});
    }
    return {zigzag};
}

std::vector<TracePath> HalfTheLetter(const LetterGuide&, const TraceCheck& c) {
    const auto& s = c.centreSamples();
    return {TracePath(s.begin(), s.begin() + static_cast<long>(s.size() / 2))};
}

std::vector<TracePath> ATap(const LetterGuide& g, const TraceCheck&) {
    return {{g.start}};
}

std::vector<TracePath> Nothing(const LetterGuide&, const TraceCheck&) {
    return {};
}

struct TraceCase {
    const char* name;
    std::vector<TracePath> (*make)(const LetterGuide&, const TraceCheck&);
    bool passes;
};

const TraceCase kCases[] = {
    {"TheCentreLineItself", AsTheGuide, true},
    {"ShiftedByHalfTheTolerance", HalfATolerancesAside, true},
    {"TwoStrokesThatTogetherCoverIt", InTwoStrokesEach, true},
    {"AScribbleOverTheWholeBox", ScribbleOverTheBox, false},
    {"HalfOfTheLetter", HalfTheLetter, false},
    {"ATapOnTheStartDot", ATap, false},
    {"NothingDrawn", Nothing, false},
};

class TraceCases : public testing::TestWithParam<TraceCase> {};

TEST_P(TraceCases, AreJudgedAlikeForEveryLetter) {
    const TraceCase& c = GetParam();
    for (int k = 0; k < 33; ++k) {
        const LetterGuide& guide = Guide(k);
        TraceCheck check(guide);
        const TraceResult r = check.Check(c.make(guide, check));
        EXPECT_EQ(r.passed, c.passes)
            << "letter " << k << ": covered " << r.covered << ", strayed " << r.strayed;
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, TraceCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scribble covers the letter: it fails for straying, not for missing the line.
TEST(TraceCheck, AScribbleFailsByStrayingNotByMissing) {
    const LetterGuide& guide = Guide(0);
    TraceCheck check(guide);
    TraceResult r = check.Check(ScribbleOverTheBox(guide, check));
    EXPECT_GE(r.covered, TraceCheck::kCoverNeeded);
    EXPECT_GT(r.strayed, TraceCheck::kStrayAllowed);
}

TEST(LetterGuide, RefusesWhatIsNotAGuide) {
    const char* bad[] = {
        "",
        "[]",
        "{\"letter\":\"x\"}",
        R"({"letter":"x","width":1,"strokes":[],"mask":["#"]})",
        R"({"letter":"x","width":1,"strokes":[[[0,0],[1,1]]],"mask":["##","#"]})",
        R"({"letter":"x","width":0,"strokes":[[[0,0],[1,1]]],"mask":["#"]})",
        R"({"letter":"x","width":1,"strokes":[[["a",0]]],"mask":["#"]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(LetterGuide::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    EXPECT_FALSE(LetterGuide::Load("/nonexistent/letter-00.json", error));
    EXPECT_NE(error.find("/nonexistent/letter-00.json"), std::string::npos);
}

} // namespace
