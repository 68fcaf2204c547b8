#pragma once
// The pooled view of one lyrics line: the line in its normal look, the same line in its highlight
// look over it, clipped by a mask whose width grows while the line is sung. A line wider than the
// view wraps: the view grows by a row's height per row, each row has a mask of its own, and the
// fill runs along the rows one after another.

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "shell/pools/PoolObject.h"
#include "shell/widgets/FontSelector.h"
#include "songs/lyrics/LyricsRow.h"

#include <cstdint>
#include <string>
#include <vector>

class KaraokeTextLine : public PoolObject {
    ENGINE_COMPONENT(KaraokeTextLine)
public:
    engine::Ref<FontSelector> baseText;
    engine::Ref<FontSelector> overlayText;
    engine::Ref<engine::ui::RectTransform> maskRectTrans;
    // The masks of the rows, the design's one first; a row beyond the design's gets a copy.
    std::vector<engine::Ref<engine::ui::RectTransform>> rowMasks;
    // How many rows the line takes; the reader scrolls by that many steps when it leaves.
    int32_t rowCount = 1;
    // The reader's row, which it keeps in its list for as long as this view shows it.
    LyricsRow* lyricsRow = nullptr;
    std::string strText;
    int32_t textFillIdx = 0;
    float tweenValue = 0;

    // The pool's own Initialise stays callable beside these.
    using PoolObject::Initialise;
    void Initialise(LyricsRow& row);
    void Initialise(const std::string& text);
    void ResetLyrics();
    void StartLyrics();
    void onProgressUpdate();
    void onProgressCompleted();
    bool FillKaraokeSection(const std::string& lyric, float eventPercent);

    int32_t TextPos() const { return textFillIdx; }
    bool IsLineFull() const;

private:
    // Fits the view to the line's rows and puts a mask over each row's band.
    void LayRows();
    engine::ui::RectTransform* RowMask(size_t row);
    engine::TweenId fillTween_ = 0;
    float rowHeight_ = 0; // the design's height of one row, read the first time
};
