#pragma once
// A text label. Glyphs are placed one code point after another with their own advances (no
// shaping, no kerning), lines wrap at spaces and at U+200B (zero width space) and break at "\n".
// The laid-out character records give, for each code point, its cursor x and advance in pixels
// from the rectangle's left edge; pixelsPerUnit converts them back to canvas units.

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct CharRecord {
    float cursorX = 0;  // pixels from the rectangle's left edge
    float baseline = 0; // pixels from the rectangle's top edge down to the line's baseline
    float width = 0;    // the advance, pixels
    int line = 0;
};

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    enum class HorizontalOverflow { Wrap, Overflow };

    std::shared_ptr<render::Font> font;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    // Best fit (shrinking the size until the text fits) is not offered: texts keep their size.
    static constexpr bool resizeTextForBestFit = false;
    // Where an input field shows its caret (a code point index), or -1.
    int caretIndex = -1;

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Screen pixels per canvas unit of the canvas the label is on.
    float pixelsPerUnit() const;
    const std::vector<CharRecord>& characters();
    int lineCount();
    // Each laid-out line's band across the rectangle: pixels from its top edge, and its height.
    struct LineBand {
        float top = 0;
        float height = 0;
    };
    std::vector<LineBand> lineBands();
    // The size the text needs without wrapping (width) and as laid out (height), in units.
    float preferredWidth();
    float preferredHeight();
    // Drops the laid-out glyphs, after the font's texture changed.
    void FontTextureChanged() { cache_ = {}; }

    void Draw(DrawContext& context, const RectFrame& frame) override;

private:
    struct Layout {
        std::string text;
        const render::Font* font = nullptr;
        int pixelSize = 0;
        float width = -1;
        float height = -1; // places the lines vertically
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1;
        HorizontalOverflow overflow = HorizontalOverflow::Wrap;
        std::u32string codePoints;
        std::vector<CharRecord> records;
        int lines = 0;
        float maxLineWidth = 0;
        float lineHeight = 0;
        float blockTop = 0; // pixels from the rectangle's top to the first line's top
        float ppu = 1;
    };
    const Layout& Laid();
    const Layout& Laid(const RectFrame& frame, float ppu);

    std::string text_;
    Layout cache_;
};

} // namespace engine::ui
