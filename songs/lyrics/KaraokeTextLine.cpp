/*
 * Shows a line's text twice and uncovers the highlighted copy by widening a mask, using the
 * positions of the laid-out characters. Initialise prepares a pooled view, StartLyrics runs a
 * tween from 0 to 100, and its updates go through onProgressUpdate to FillKaraokeSection, which
 * sets the mask width. textFillIdx marks where the next search in the text begins, so it must be
 * reset before a line is filled again.
 */
#include "songs/lyrics/KaraokeTextLine.h"

#include "engine/ui/CodePoints.h"
#include "text/Quorin.h"

#include <algorithm>

namespace {
std::u32string Decoded(const std::string& s) {
    return engine::ui::CodePoints::Decode(s);
}
} // namespace

// Keeps a pointer to the row, so the row must stay at its address while shown. The pointer is set
// first because the text overload clears bStarted through it.
void KaraokeTextLine::Initialise(LyricsRow& row) {
    lyricsRow = &row;
    Initialise(row.strLyrics);
}

void KaraokeTextLine::Initialise(const std::string& text) {
    // A reused view may still be filling its previous line.
    if (fillTween_) engine::Tween::Cancel(fillTween_);
    fillTween_ = 0;
    strText = Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, false);
    if (lyricsRow) lyricsRow->bStarted = false;
    if (baseText) baseText->SetText(strText, false, false);
    if (overlayText) overlayText->SetText(strText, true, false);
    tweenValue = 0;
    ResetLyrics();
}

void KaraokeTextLine::ResetLyrics() {
    textFillIdx = 0;
    if (maskRectTrans) maskRectTrans->SetSizeWithCurrentAnchors(0, 0);
}

void KaraokeTextLine::StartLyrics() {
    tweenValue = 0;
    if (lyricsRow) lyricsRow->bStarted = true;
    const float duration = lyricsRow ? lyricsRow->duration : 0;
    // The callbacks hold a Ref, so a view that is gone by then is skipped.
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

void KaraokeTextLine::onProgressCompleted() {
    fillTween_ = 0;
    // After an update of 100, textFillIdx lies past the match, so this search fails and the mask
    // keeps its full width until ResetLyrics.
    FillKaraokeSection(strText, 0);
}

bool KaraokeTextLine::FillKaraokeSection(const std::string& lyric, float eventPercent) {
    if (!baseText || !baseText->txtFont) return false;
    engine::ui::Text& text = *baseText->txtFont;
    // Indices count code points, as the laid-out character records do.
    const std::u32string s = Decoded(text.text());
    const std::u32string wanted = Decoded(lyric);
    if (textFillIdx < 0 || size_t(textFillIdx) > s.size()) return false;
    const size_t i = s.find(wanted, size_t(textFillIdx));
    if (i == std::u32string::npos) return false;
    const auto& records = text.characters();
    if (records.empty()) return false;
    const long count = long(records.size());
    const long last = std::clamp(long(i) + long(wanted.size()) - 1, 0L, count - 1);
    const long first = std::min(long(i), count - 1);
    const float u = text.pixelsPerUnit();
    const float left = records[size_t(first)].cursorX / u;
    const float right = (records[size_t(last)].cursorX + records[size_t(last)].width) / u;
    const float p = std::clamp(eventPercent, 0.0f, 1.0f);
    // With left 0, right 200 and p 0.4 the mask becomes 80 wide.
    if (maskRectTrans) maskRectTrans->SetSizeWithCurrentAnchors(0, left + (right - left) * p);
    if (eventPercent >= 1) textFillIdx = int32_t(last + 1);
    return true;
}

bool KaraokeTextLine::IsLineFull() const {
    // A view without a text counts as full.
    if (!baseText || !baseText->txtFont) return true;
    return size_t(textFillIdx) >= Decoded(baseText->txtFont->text()).size();
}
