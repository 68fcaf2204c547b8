/*
 * Shows a lyric line twice, as base text and as an overlay in front, and fills it by widening the
 * masks that clip the overlay, one for each wrapped row. Initialise sets the text, lays out the
 * rows and shuts the masks; StartLyrics then runs a tween from 0 to 100 whose steps go through
 * FillKaraokeSection. That method measures the laid-out base text, so the text must be set first.
 * It shares textFillIdx, the point up to which the line is filled, with ResetLyrics and
 * IsLineFull.
 */
#include "songs/lyrics/KaraokeTextLine.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CodePoints.h"
#include "engine/ui/Mask.h"
#include "text/Quorin.h"

#include <algorithm>

namespace {
std::u32string Decoded(const std::string& s) {
    return engine::ui::CodePoints::Decode(s);
}

// A space, or the zero width space that marks a place to wrap without showing.
bool IsBreak(char32_t c) {
    return c == U' ' || c == 0x200B;
}

// Clips a band of the view: `top` and `height` in units from the view's top edge.
void PlaceBand(engine::ui::RectTransform& mask, float top, float height) {
    mask.SetAnchors({0, 1}, {0, 1});
    mask.pivot = {0, 1};
    // The y axis points up, so a distance down from the top edge is negative.
    mask.SetAnchoredPosition({0, -top});
    mask.sizeDelta = {0, height};
}
} // namespace

// Keeps the row's address, not a copy: the row must outlive its use here, as StartLyrics reads its
// duration and sets its flag.
void KaraokeTextLine::Initialise(LyricsRow& row) {
    lyricsRow = &row;
    Initialise(row.strLyrics);
}

void KaraokeTextLine::Initialise(const std::string& text) {
    // A reused view may still be filling its previous line.
    if (fillTween_) engine::Tween::Cancel(fillTween_);
    fillTween_ = 0;
    // Syllable breaks: a Myanmar line wider than the view wraps between syllables.
    strText = Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, true);
    if (lyricsRow) lyricsRow->bStarted = false;
    if (baseText) baseText->SetText(strText, false, false);
    if (overlayText) overlayText->SetText(strText, true, false);
    tweenValue = 0;
    // Comes after the base text is set, since the rows are counted from it, and before the reset,
    // which then shuts any masks added here.
    LayRows();
    ResetLyrics();
}

// Row 0 is the design's own mask; later rows get copies, made on demand beside it and kept for
// reuse. Returns null when there is no mask, overlay text or parent to copy from.
engine::ui::RectTransform* KaraokeTextLine::RowMask(size_t row) {
    if (rowMasks.empty() && maskRectTrans) rowMasks.emplace_back(maskRectTrans.get());
    while (rowMasks.size() <= row) {
        // A copy of the design's mask with a copy of its overlay text.
        engine::ui::RectTransform* first = maskRectTrans.get();
        engine::ui::Text* look = overlayText ? overlayText->txtFont.get() : nullptr;
        if (!first || !look || !first->gameObject()->parent()) return nullptr;
        auto* m = engine::GameObject::Create("RowMask" + std::to_string(rowMasks.size()),
                                             first->gameObject()->parent());
        auto* mrt = m->AddComponent<engine::ui::RectTransform>();
        m->AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
        auto* o = engine::GameObject::Create("Overlay", m);
        o->AddComponent<engine::ui::RectTransform>();
        auto* t = o->AddComponent<engine::ui::Text>();
        t->font = look->font;
        t->fontSize = look->fontSize;
        t->color = look->color;
        t->alignment = look->alignment;
        t->lineSpacing = look->lineSpacing;
        t->horizontalOverflow = look->horizontalOverflow;
        t->raycastTarget = false;
        o->AddComponent<FontSelector>()->bChangeFont = overlayText->bChangeFont;
        rowMasks.emplace_back(mrt);
    }
    return rowMasks[row].get();
}

void KaraokeTextLine::LayRows() {
    if (!baseText || !baseText->txtFont || !maskRectTrans) return;
    engine::ui::Text& base = *baseText->txtFont;
    auto* view = gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!view) return;
    // Read once, before the view is first resized. Read again later, a view of 40 grown to 80 for
    // two rows would count 80 as one row.
    if (rowHeight_ <= 0) rowHeight_ = view->rect().height;
    rowCount = std::max(1, base.lineCount());
    view->SetSizeWithCurrentAnchors(1, rowHeight_ * float(rowCount));
    // Taken after the resize, so a base text that stretches with the view gives its new height.
    const engine::Rect box = base.rectTransform() ? base.rectTransform()->rect() : view->rect();
    const float u = base.pixelsPerUnit();
    const auto bands = base.lineBands();
    // Also visits masks beyond the current rows, so those left from a longer line are switched
    // off.
    for (size_t row = 0; row < size_t(rowCount) || row < rowMasks.size(); ++row) {
        engine::ui::RectTransform* mask = RowMask(row);
        if (!mask) break;
        mask->gameObject()->SetActive(row < size_t(rowCount));
        if (row >= size_t(rowCount)) continue;
        // Bands meet where the rows meet; the first and last reach the view's edges, so no
        // mark above or below a row is cut off.
        const float top = row == 0 || row >= bands.size() ? 0 : bands[row].top / u;
        // Bands are in pixels and u turns them into units. With two rows, a second band at 60
        // pixels, u = 2 and a box 60 high, row 0 covers 0 to 30 and row 1 covers 30 to 60.
        const float bottom = row + 1 >= size_t(rowCount) || row + 1 >= bands.size()
                                 ? box.height
                                 : bands[row + 1].top / u;
        PlaceBand(*mask, top, bottom - top);
        // The overlay under each mask lies exactly over the base text.
        for (const auto& child : mask->gameObject()->children()) {
            auto* over = child->GetComponent<engine::ui::RectTransform>();
            if (!over) continue;
            over->SetAnchors({0, 1}, {0, 1});
            over->pivot = {0, 1};
            // The mask was moved down by top, so its child moves up by as much. Each overlay holds
            // the whole text and the mask lets one row of it show.
            over->SetAnchoredPosition({0, top});
            over->sizeDelta = {box.width, box.height};
            // The first overlay is overlayText's own, which Initialise has already filled.
            if (row == 0) continue;
            if (auto* label = child->GetComponent<FontSelector>())
                label->SetText(strText, true, false);
            // In the font the design's overlay has now.
            if (auto* t = child->GetComponent<engine::ui::Text>(); t && overlayText->txtFont)
                t->font = overlayText->txtFont->font;
        }
    }
}

void KaraokeTextLine::ResetLyrics() {
    textFillIdx = 0;
    // Done apart from the loop, as rowMasks stays empty until RowMask is first called.
    if (maskRectTrans) maskRectTrans->SetSizeWithCurrentAnchors(0, 0);
    for (auto& mask : rowMasks)
        if (mask) mask->SetSizeWithCurrentAnchors(0, 0);
}

void KaraokeTextLine::StartLyrics() {
    tweenValue = 0;
    if (lyricsRow) lyricsRow->bStarted = true;
    const float duration = lyricsRow ? lyricsRow->duration : 0;
    // The callbacks look the line up through this Ref and do nothing if it is gone.
    engine::Ref<KaraokeTextLine> self(this);
    fillTween_ = engine::Tween::Value(gameObject(), tweenValue, 100, duration)
                     .OnUpdate([self](float v) {
                         if (KaraokeTextLine* line = self.get()) {
                             line->tweenValue = v;
                             line->onProgressUpdate();
                         }
                     })
                     .OnComplete([self] {
                         if (KaraokeTextLine* line = self.get()) line->onProgressCompleted();
                     })
                     .id();
}

void KaraokeTextLine::onProgressUpdate() {
    FillKaraokeSection(strText, tweenValue / 100);
}

// Once an update at 100 has moved textFillIdx past the text, the search finds no match, so this
// call leaves the filled row masks alone.
void KaraokeTextLine::onProgressCompleted() {
    fillTween_ = 0;
    FillKaraokeSection(strText, 0);
}

// Fills the next occurrence of lyric to the given share, from 0 to 1. Returns false, changing
// nothing, when there is no text, no layout or no match from textFillIdx on.
bool KaraokeTextLine::FillKaraokeSection(const std::string& lyric, float eventPercent) {
    if (!baseText || !baseText->txtFont) return false;
    engine::ui::Text& text = *baseText->txtFont;
    // Indices count code points, as the laid-out character records do.
    const std::u32string s = Decoded(text.text());
    const std::u32string wanted = Decoded(lyric);
    if (textFillIdx < 0 || size_t(textFillIdx) > s.size()) return false;
    // Starting at textFillIdx lets repeated words fill in turn: in "la la" the first "la" is found
    // at 0, and once it is full the search starts at 2 and finds the second at 3.
    const size_t i = s.find(wanted, size_t(textFillIdx));
    if (i == std::u32string::npos) return false;
    const auto& records = text.characters();
    if (records.empty()) return false;
    const long count = long(records.size());
    // Held within the records, since there may be fewer of them than code points.
    const long last = std::clamp(long(i) + long(wanted.size()) - 1, 0L, count - 1);
    const long first = std::min(long(i), count - 1);
    const float u = text.pixelsPerUnit();
    // The extent on each row the lyric covers; a wrapped row ends before the space it broke at.
    struct Extent {
        int row;
        float left, right;
    };
    std::vector<Extent> rows;
    for (long k = first; k <= last; ++k) {
        const auto& r = records[size_t(k)];
        const bool rowEnds = k == last || records[size_t(k + 1)].line != r.line;
        if (rows.empty() || rows.back().row != r.line)
            rows.push_back({r.line, r.cursorX / u, r.cursorX / u});
        if (!(rowEnds && k != last && IsBreak(s[size_t(k)])))
            rows.back().right = std::max(rows.back().right, (r.cursorX + r.width) / u);
    }
    float total = 0;
    for (const Extent& e : rows) total += e.right - e.left;
    // The fill runs along the rows in order: a row starts once the rows before it are full.
    float reach = total * std::clamp(eventPercent, 0.0f, 1.0f);
    // Rows 60 and 40 wide at 75% give a reach of 75: the first takes 60 and the second the
    // remaining 15.
    for (size_t k = 0; k < rows.size(); ++k) {
        const Extent& e = rows[k];
        const float filled = std::clamp(reach, 0.0f, e.right - e.left);
        reach -= e.right - e.left;
        // The mask starts at the view's left edge, so its width includes e.left. In the first row
        // this keeps words filled earlier showing; a later row stays shut until the fill gets
        // there.
        const bool begun = k == 0 || filled > 0;
        if (engine::ui::RectTransform* mask = RowMask(size_t(std::max(0, e.row))))
            mask->SetSizeWithCurrentAnchors(0, begun ? e.left + filled : 0);
    }
    // Moves on only at full progress, so partial steps keep finding the same occurrence.
    if (eventPercent >= 1) textFillIdx = int32_t(last + 1);
    return true;
}

// Compares in code points, as textFillIdx counts them. A line without a base text, or with an
// empty one, counts as full.
bool KaraokeTextLine::IsLineFull() const {
    if (!baseText || !baseText->txtFont) return true;
    return size_t(textFillIdx) >= Decoded(baseText->txtFont->text()).size();
}
