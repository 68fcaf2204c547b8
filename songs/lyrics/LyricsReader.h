#pragma once
// Turns a song's timed lyrics into pooled line views and, every frame, starts the highlight of the
// next line once the audio source reaches its start time; scrolls the lines up from the third
// line on (by as many steps as the line that leaves the top has rows) and counts down the
// seconds before the first.
//
// Format: "[start]text[end]" per line, separated by text without brackets (a line break):
//   [00:02.5]Hello sun[00:05]
//   [00:06]Good morning[00:09.25]

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "shell/widgets/FontSelector.h"
#include "songs/lyrics/KaraokeTextLine.h"
#include "songs/lyrics/LyricsRow.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LyricsReader : public engine::Behaviour {
    ENGINE_COMPONENT(LyricsReader)
public:
    bool bParseLyricsAtStart = false;
    engine::Ref<FontSelector> txtCountDown;
    engine::Ref<engine::AudioSource> audioSource;
    std::string strLyrics;
    engine::Ref<engine::ui::RectTransform> parentItems;
    engine::Ref<engine::ui::Mask> mask;
    // A deque, so that the rows the views point at never move while rows are added.
    std::deque<LyricsRow> lyricsList;
    std::vector<engine::Ref<KaraokeTextLine>> karaokeTexts;
    engine::Ref<KaraokeTextLine> curKaraokeTextLine;
    int32_t curIndex = 0;
    int32_t heightOffset = 100;
    engine::Vector3 origPos;

    bool ParseLyrics(std::string text);
    static float LyricsTimeToFloat(std::string_view strTime);
    engine::Sequence StartCountDown(float timeLeft);

    // The tokens of a lyrics text: cut at every bracket, empty tokens kept.
    static std::vector<std::string_view> Tokens(std::string_view text);
    // The rows a text gives, without views (the parse's first half).
    static std::vector<LyricsRow> Rows(std::string_view text);

    void Start() override;
    void Update() override;

private:
    // A time, or none when a field is not a decimal number.
    static std::optional<float> ReadTime(std::string_view strTime);
    void ClearViews();
    bool started_ = false;
};
