#pragma once
// The pooled view of one lyrics line: the line in its normal look, the same line in its highlight
// look over it, clipped by a mask whose width grows while the line is sung.

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "shell/pools/PoolObject.h"
#include "shell/widgets/FontSelector.h"
#include "songs/lyrics/LyricsRow.h"

#include <cstdint>
#include <string>

class KaraokeTextLine : public PoolObject {
    ENGINE_COMPONENT(KaraokeTextLine)
public:
    engine::Ref<FontSelector> baseText;
    engine::Ref<FontSelector> overlayText;
    engine::Ref<engine::ui::RectTransform> maskRectTrans;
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
    engine::TweenId fillTween_ = 0;
};
