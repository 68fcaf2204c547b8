#include "songs/lyrics/LyricsReader.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "shell/pools/SpawnManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Accepts a field only if the whole of it is a finite number: "5x" stops before the end, and "inf"
// parses but fails the last test.
std::optional<float> Decimal(std::string_view field) {
    field = Trimmed(field);
    float value = 0;
    const auto [end, ec] =
        std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool FitsAFloat(double value) {
    return std::fabs(value) <= std::numeric_limits<float>::max();
}

} // namespace

// The tokens are views into text, which must outlive them. "[00:02.5]Hello sun[00:05]" gives "",
// "00:02.5", "Hello sun", "00:05" and "".
std::vector<std::string_view> LyricsReader::Tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[' && text[i] != ']') continue;
        tokens.push_back(text.substr(from, i - from));
        from = i + 1;
    }
    tokens.push_back(text.substr(from));
    return tokens;
}

std::optional<float> LyricsReader::ReadTime(std::string_view strTime) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (size_t colon; fields.size() < 2 && (colon = strTime.find(':', from)) != strTime.npos;
         from = colon + 1)
        fields.push_back(strTime.substr(from, colon - from));
    if (fields.empty()) return 0.0f; // no ":" at all
    if (fields.size() < 2) fields.push_back(strTime.substr(from));
    const auto minutes = Decimal(fields[0]);
    const auto seconds = Decimal(fields[1]);
    if (!minutes || !seconds) return std::nullopt;
    // Minutes near the float's limit overflow once made seconds: no time either. Told apart in
    // double, where the sum cannot overflow.
    if (!FitsAFloat(static_cast<double>(*minutes) * 60 + *seconds)) return std::nullopt;
    return *minutes * 60 + *seconds;
}

float LyricsReader::LyricsTimeToFloat(std::string_view strTime) {
    // A field that is no number reads as 0 s here; the parse skips such a line.
    return ReadTime(strTime).value_or(0.0f);
}

std::vector<LyricsRow> LyricsReader::Rows(std::string_view text) {
    std::vector<LyricsRow> rows;
    const auto tokens = Tokens(text);
    // A group needs its start, text and end; the separator after the last line may be missing.
    // A group whose time is not a number is skipped, and the lines after it still count.
    for (size_t k = 1; k + 2 < tokens.size(); k += 4) {
        const auto start = ReadTime(tokens[k]);
        const auto end = ReadTime(tokens[k + 2]);
        // Two times of opposite sign near the limit have no finite length between them.
        if (!start || !end || !FitsAFloat(static_cast<double>(*end) - *start)) continue;
        rows.emplace_back(std::string(tokens[k + 1]), *start, *end);
    }
    return rows;
}

void LyricsReader::ClearViews() {
    for (auto& view : karaokeTexts)
        if (KaraokeTextLine* line = view.get()) {
            // The pooled view may outlive the row, so its pointer is dropped before it goes back.
            line->lyricsRow = nullptr;
            line->DeSpawn();
        }
    karaokeTexts.clear();
    curKaraokeTextLine = nullptr;
}

// Takes the text by value because Start passes strLyrics itself. Returns false when no line got a
// view.
bool LyricsReader::ParseLyrics(std::string text) {
    strLyrics = std::move(text);
    if (txtCountDown) txtCountDown->SetText("", false, false);

    if (parentItems) {
        // A scroll still under way would move the container off its place again.
        engine::Tween::Cancel(parentItems->gameObject(), engine::TweenKind::Vector);
        parentItems->SetAnchoredPosition3D(origPos);
    }

    curIndex = 0;
    ClearViews();
    lyricsList.clear();

    SpawnManager* spawner = SpawnManager::instance();
    for (LyricsRow& row : Rows(strLyrics)) {
        // The row is stored first so that the view is given its final address.
        lyricsList.push_back(std::move(row));
        KaraokeTextLine* view =
            spawner && parentItems
                ? spawner->SpawnKaraokeTextLine<KaraokeTextLine>(parentItems->gameObject())
                : nullptr;
        if (!view) {
            // Without a line template there is nothing to show the rows with.
            lyricsList.pop_back();
            continue;
        }
        view->Initialise(lyricsList.back());
        karaokeTexts.emplace_back(view);
    }

    if (!karaokeTexts.empty()) curKaraokeTextLine = karaokeTexts.front();
    if (bParseLyricsAtStart && audioSource) audioSource->Play();
    // The mask over the container is a plain rectangle clip: it has no alpha clamping to refresh.

    if (karaokeTexts.empty()) return false;
    // A countdown from an earlier parse would go on writing to the same label.
    StopAllSequences();
    StartSequence(StartCountDown(lyricsList.front().startTime));
    return true;
}

engine::Sequence LyricsReader::StartCountDown(float timeLeft) {
    // A start beyond a year is counted from a year: the whole seconds must fit the counter.
    auto n = static_cast<long long>(std::trunc(std::min(timeLeft, 365.0f * 24 * 3600)));
    while (n > 0) {
        if (txtCountDown) txtCountDown->SetText(std::to_string(n), false, false);
        co_await engine::Wait(1.0f);
        --n;
    }
    if (txtCountDown) txtCountDown->SetText("", false, false);
}

void LyricsReader::Start() {
    if (started_) return;
    started_ = true;
    // Saved before the parse, which moves the container back to origPos.
    if (parentItems) origPos = parentItems->anchoredPosition3D();
    if (bParseLyricsAtStart) ParseLyrics(strLyrics);
}

void LyricsReader::Update() {
    // The lines follow the song's time, also when it loops.
    WantFrames(audioSource && audioSource->isPlaying());
    KaraokeTextLine* current = curKaraokeTextLine.get();
    if (!current || !current->lyricsRow || current->lyricsRow->bStarted) return;
    if (!audioSource) return;
    if (audioSource->time() < current->lyricsRow->startTime) return;

    const auto count = int32_t(karaokeTexts.size());
    if (curIndex >= 1 && curIndex - 1 < count)
        if (KaraokeTextLine* before = karaokeTexts[size_t(curIndex - 1)].get())
            before->ResetLyrics();
    if (curIndex < count)
        if (KaraokeTextLine* line = karaokeTexts[size_t(curIndex)].get()) line->StartLyrics();
    ++curIndex;
    curKaraokeTextLine = curIndex < count ? karaokeTexts[size_t(curIndex)] : karaokeTexts.back();

    if (curIndex >= 3 && parentItems) {
        // The line that leaves the top takes its rows with it: one step per row.
        int32_t rows = 1;
        if (curIndex - 3 < count)
            if (KaraokeTextLine* gone = karaokeTexts[size_t(curIndex - 3)].get())
                rows = std::max(1, gone->rowCount);
        engine::ui::RectTransform* rect = parentItems.get();
        const engine::Vector3 from = rect->anchoredPosition3D();
        const engine::Vector3 to{from.x, from.y + float(heightOffset) * float(rows), from.z};
        engine::Ref<engine::ui::RectTransform> target(rect);
        engine::Tween::Vector(rect->gameObject(), from, to, 0.5f, [target](engine::Vector3 v) {
            if (auto* r = target.get()) r->SetAnchoredPosition3D(v);
        });
    }
}
