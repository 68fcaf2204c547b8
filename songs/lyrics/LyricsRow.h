/*
 * Plain data that the lyrics parser fills and a line view reads, with times in seconds.
 */
#pragma once
// One timed line of a song's lyrics.

#include <cmath>
#include <string>

struct LyricsRow {
    std::string strLyrics;
    float startTime = 0;
    float endTime = 0;
    // Absolute difference: 2.5 to 5 gives 2.5.
    float duration = 0;
    bool bStarted = false;

    LyricsRow() = default;
    LyricsRow(std::string text, float start, float end)
        : strLyrics(std::move(text)), startTime(start), endTime(end),
          duration(std::fabs(end - start)) {}
};
