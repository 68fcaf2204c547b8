// Text layout: per code point records, wrapping at spaces and U+200B, alignment, pixels per unit.
#include "UiFixture.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// Checks the records Text keeps for its code points: cursor position, width, line and baseline.
// MakeText builds a label at the top left of the canvas, and the expected numbers come from
// Advance, which asks the same font's atlas, so no glyph sizes are written down here. Both rest on
// the font file being installed; NEED_FONT skips a test without it and has to come before the
// label or Advance is used.
class TextLayoutTest : public UiTest {
protected:
    Text* MakeText(std::string s, float width, int size = 20) {
        // Null tells the caller that the font did not load; nothing has been created by then.
        if (!LatinFont()) return nullptr;
        RectTransform* rt = MakeRect(root(), "Label", {0, 1}, {0, 1}, {0, 0}, {width, 200});
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->font = LatinFont();
        t->fontSize = size;
        t->SetText(std::move(s));
        return t;
    }
    float Advance(char32_t c, int px = 20) { return LatinFont()->Atlas(px).Get(c).advance; }
};

// This is a macro because GTEST_SKIP returns from the function it stands in, which has to be the
// test body itself.
#define NEED_FONT(t)                                                                               \
    if (!(t)) GTEST_SKIP() << "the Latin font " << kLatinFont << " is not installed"

TEST_F(TextLayoutTest, RecordsFollowAdvancesOneCodePointAfterAnother) {
    Text* t = MakeText("AVA", 1000);
    NEED_FONT(t);
    const auto& r = t->characters();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FLOAT_EQ(r[0].cursorX, 0);
    // No kerning: "AV" is as wide as the two advances.
    EXPECT_FLOAT_EQ(r[1].cursorX, Advance('A'));
    EXPECT_FLOAT_EQ(r[2].cursorX, Advance('A') + Advance('V'));
    EXPECT_FLOAT_EQ(r[2].width, Advance('A'));
    EXPECT_EQ(t->lineCount(), 1);
}

// A label that grows taller places its lines anew: centred text moves down by half the growth,
// and the line bands say where each line now lies.
TEST_F(TextLayoutTest, AHeightChangeMovesCentredLinesAndTheirBands) {
    Text* t = MakeText("one two", 1000);
    NEED_FONT(t);
    t->alignment = TextAnchor::MiddleLeft;
    const float before = t->characters()[0].baseline;
    const float bandBefore = t->lineBands()[0].top;
    t->rectTransform()->SetSizeWithCurrentAnchors(1, 400);
    EXPECT_NEAR(t->characters()[0].baseline, before + 100 * t->pixelsPerUnit(), 1e-3);
    ASSERT_EQ(t->lineBands().size(), 1u);
    EXPECT_NEAR(t->lineBands()[0].top, bandBefore + 100 * t->pixelsPerUnit(), 1e-3);
}

TEST_F(TextLayoutTest, MultiByteTextHasOneRecordPerCodePoint) {
    Text* t = MakeText("a\u200Bb\xee\x80\x80", 1000); // a, ZWSP, b, U+E000
    NEED_FONT(t);
    ASSERT_EQ(t->characters().size(), 4u);
    EXPECT_FLOAT_EQ(t->characters()[1].width, 0); // zero width space
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndZeroWidthSpaces) {
    // The labels below are 4.5 advances wide, so four x fit on a line and a fifth does not.
    const float word = Advance('x') * 4;
    struct Case {
        const char* text;
        std::vector<int> lines; // line of each code point
    };
    const Case cases[] = {
        {"xxxx xxxx", {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"xxxx\u200Bxxxx", {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"xxxx\nxx", {0, 0, 0, 0, 0, 1, 1}},
        // A word longer than the line breaks where it must.
        {"xxxxxxx", {0, 0, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Text* t = MakeText(c.text, word + Advance('x') * 0.5f);
        NEED_FONT(t);
        std::vector<int> lines;
        for (const auto& r : t->characters()) lines.push_back(r.line);
        EXPECT_EQ(lines, c.lines) << c.text;
        // The second line starts at the left edge again.
        const auto& r = t->characters();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].line == 1) {
                EXPECT_FLOAT_EQ(r[i].cursorX, 0) << c.text;
                // Baselines grow downwards, so the second line has the larger one.
                EXPECT_GT(r[i].baseline, r[0].baseline) << c.text;
                break;
            }
        GameObject::Destroy(t->gameObject());
        runner_.Step();
    }
}

TEST_F(TextLayoutTest, OverflowDoesNotWrap) {
    Text* t = MakeText("xxxx xxxx", 10);
    NEED_FONT(t);
    t->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    EXPECT_EQ(t->lineCount(), 1);
    // The preferred width is that of the whole unwrapped line, far wider than the label's 10.
    EXPECT_FLOAT_EQ(t->preferredWidth(), Advance('x') * 8 + Advance(' '));
}

TEST_F(TextLayoutTest, CentreAndRightAlignmentIgnoreTrailingSpace) {
    Text* t = MakeText("xx ", 100);
    NEED_FONT(t);
    t->alignment = TextAnchor::UpperCenter;
    // The space left over is shared around the two x alone; the trailing space would otherwise
    // push them to the left.
    EXPECT_FLOAT_EQ(t->characters()[0].cursorX, (100 - 2 * Advance('x')) / 2);
    t->alignment = TextAnchor::UpperRight;
    EXPECT_FLOAT_EQ(t->characters()[1].cursorX + t->characters()[1].width, 100);
}

TEST_F(TextLayoutTest, RecordsAreInScreenPixelsAndPixelsPerUnitConvertsBack) {
    // This runner exists beside the fixture's own. Its 1080 x 1920 window gives a factor of 1080 /
    // 720 = 1.5, so font size 20 is laid out at 30 pixels.
    HeadlessRunner big(Options(1080, 1920));
    Canvas* canvas = Canvas::Create("Big");
    NEED_FONT(LatinFont());
    RectTransform* rt = MakeRect(canvas->gameObject(), "L", {0, 1}, {0, 1}, {}, {400, 100});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->font = LatinFont();
    t->fontSize = 20;
    t->SetText("xx");
    EXPECT_FLOAT_EQ(t->pixelsPerUnit(), 1.5f);
    // Laid out at 30 pixels: the second x starts one 30-pixel advance in.
    EXPECT_FLOAT_EQ(t->characters()[1].cursorX, Advance('x', 30));
    EXPECT_NEAR(t->characters()[1].cursorX / t->pixelsPerUnit(), Advance('x', 30) / 1.5f, 1e-4);
}

} // namespace
