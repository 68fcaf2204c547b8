/*
 * Fills a static table with one decoded clip per SFXType in Awake and serves it through a
 * bounds-checked lookup. Before Awake has run, Clip gives null.
 */
#include "shell/state/GameResources.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <utility>

std::array<std::shared_ptr<engine::AudioClip>, GameResources::kCount> GameResources::SFXs;

GameResources::GameResources(std::string resourceFolder)
    : resourceFolder_(std::move(resourceFolder)) {}

std::shared_ptr<engine::AudioClip> GameResources::Clip(SFXType type) {
    // A negative type wraps to a huge size_t, so one comparison rejects both ends of the range.
    const auto index = static_cast<size_t>(type);
    return index < kCount ? SFXs[index] : nullptr;
}

void GameResources::Awake() {
    SFXs = {};
    for (size_t i = 0; i < kCount; ++i) {
        const std::string name(SFXName(static_cast<SFXType>(i)));
        const std::string base =
            (std::filesystem::path(resourceFolder_) / "MusicAndSFXs/SFXs" / name).string();
        // The clips ship as WAV or MP3; whichever is there is taken.
        for (const char* extension : {".wav", ".mp3"}) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(base + extension, ec)) continue;
            std::string error;
            SFXs[i] = engine::AudioClip::Decode(base + extension, error);
            // A WAV that fails to decode leaves the slot null, so the MP3 is still tried.
            if (SFXs[i]) break;
        }
        if (!SFXs[i]) engine::Log::Warning(name + " : Not Loaded");
    }
}
