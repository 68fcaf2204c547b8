#include "songs/downloads/AssetBundlesManager.h"

#include "client/VD_ClientUi.h"
#include "client/VD_FailureText.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "songs/downloads/SongDownload.h"
#include "text/Localisation.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The longest file name the file systems we run on take, in bytes.
constexpr size_t kNameMax = 255;
constexpr std::string_view kExtension = ".mp3";

std::string AudioUrl(const VD_AudioContent& song) {
    const auto it = song.audios.find("128kbps");
    return it != song.audios.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Cuts `text` to at most `bytes` without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

} // namespace

AssetBundlesManager::AssetBundlesManager() = default;

AssetBundlesManager::~AssetBundlesManager() {
    if (auto download = current_.lock()) download->Cancel();
}

std::string AssetBundlesManager::GetApplicationPath() {
    return engine::Application::persistentDataPath();
}

std::string AssetBundlesManager::SafeFileName(const std::string& fileName) {
    const bool valid = fileName != "." && fileName != ".." &&
                       fileName.find_first_of(std::string_view("/\0", 2)) == std::string::npos &&
                       fileName.size() + kExtension.size() <= kNameMax;
    if (valid) return fileName;
    // A readable part of the title and a hash of all of it, so different titles stay apart.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : fileName) h = (h ^ c) * 1099511628211ull;
    char tag[24];
    std::snprintf(tag, sizeof tag, "~%016llx", static_cast<unsigned long long>(h));
    std::string name(CutUtf8(fileName, kNameMax - kExtension.size() - std::strlen(tag)));
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    return name + tag;
}

std::string AssetBundlesManager::GetAudioPath(const std::string& fileName) {
    return GetApplicationPath() + "/" + SafeFileName(fileName) + std::string(kExtension);
}

bool AssetBundlesManager::HasAudioDownloaded(const std::string& fileName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(GetAudioPath(fileName), ec);
}

std::string AssetBundlesManager::GetFilePath(const VD_AudioContent& audioContent) {
    return HasAudioDownloaded(audioContent.title) ? GetAudioPath(audioContent.title)
                                                  : std::string();
}

int32_t
AssetBundlesManager::NumOfFilesToDownload(const std::vector<VD_AudioContent>& audioContents) {
    int32_t missing = 0;
    for (const auto& song : audioContents)
        if (!HasAudioDownloaded(song.title)) ++missing;
    return missing;
}

void AssetBundlesManager::Show() {
    HUDBox::Show();
    curDownloadingVideoIndex = 0;
    if (progressBar) progressBar->SetAmount(0);
}

void AssetBundlesManager::Show(bool bInstant) {
    HUDBox::Show(bInstant);
    curDownloadingVideoIndex = 0;
    if (progressBar) progressBar->SetAmount(0);
}

void AssetBundlesManager::SetStatus(const std::string& fileName) {
    if (!txtStatus) return;
    // Built by hand: a title may itself hold "{1}". The song's title, not its file's name.
    const Localisation* texts = Localisation::instance();
    const std::string text = (texts ? texts->GetText("ID_Downloading") : std::string()) + " (" +
                             std::to_string(curDownloadingVideoIndex + 1) + "/" +
                             std::to_string(audioContents.size()) + ") - " + fileName;
    txtStatus->SetText(text, false, false);
}

void AssetBundlesManager::Report(engine::GameObject* to, const char* message) {
    if (to) to->SendMessage(message);
}

void AssetBundlesManager::NewRun() {
    ++run_;
    // At once, not when the older run's sequence next wakes: two requests must never write
    // one song's partial file together.
    if (auto download = current_.lock()) download->Cancel();
    allSent_ = false;
    curDownloadingVideoIndex = 0;
}

engine::Sequence AssetBundlesManager::CheckAudio(engine::GameObject* listenerIn,
                                                 VD_AudioContent audioContent) {
    NewRun();
    listener = listenerIn;
    audioContents = {audioContent};
    const std::string url = AudioUrl(audioContent);
    if (HasAudioDownloaded(audioContent.title)) {
        Report(listener.get(), "AudioDownloaded");
        // Only a box that is up closes (and sounds its closing).
        if (IsShown()) Hide();
        co_return;
    }
    Show();
    co_await DownloadAudio(listenerIn, url, audioContent.title);
}

engine::Sequence AssetBundlesManager::CheckAudios(engine::GameObject* listenerIn,
                                                  std::vector<VD_AudioContent> audioContentsIn) {
    // A new run counts from the start even when the box was already up.
    NewRun();
    const uint64_t run = run_;
    engine::Ref<AssetBundlesManager> self(this);
    audioContents = std::move(audioContentsIn);
    listener = listenerIn;
    const size_t count = audioContents.size();
    for (size_t i = 0; i < count; ++i) {
        const VD_AudioContent& song = audioContents[i];
        if (!HasAudioDownloaded(song.title)) {
            // Copies: the list may be replaced while the download runs.
            co_await DownloadAudio(listenerIn, AudioUrl(song), std::string(song.title));
            if (!self || run_ != run) co_return;
        } else {
            ++curDownloadingVideoIndex;
            // A list of one is a single-song run: its screen learns that the song is there.
            if (count == 1) Report(listener.get(), "AudioDownloaded");
        }
    }
    Hide();
    if (count > 1 && listener && !allSent_) {
        allSent_ = true;
        Report(listener.get(), "AllAudiosDownloaded");
    }
}

engine::Sequence AssetBundlesManager::DownloadAudio(engine::GameObject* listenerIn, std::string url,
                                                    std::string fileName) {
    const uint64_t run = run_;
    engine::Ref<AssetBundlesManager> self(this);
    engine::Ref<engine::GameObject> to(listenerIn);
    const std::string path = GetAudioPath(fileName);
    SetStatus(fileName);
    const bool single = audioContents.size() <= 1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // Owned by this sequence: when the screen that runs it goes, the request goes with it.
        auto download = std::make_shared<SongDownload>(url, path);
        current_ = download;
        download->Start();
        while (!download->done()) {
            if (progressBar) progressBar->SetAmount(download->progress());
            co_await engine::NextFrame();
            if (!self || run_ != run) co_return;
        }
        if (progressBar) progressBar->SetAmount(download->progress());
        if (download->succeeded()) {
            if (single && listenerIn) {
                Hide();
                Report(to.get(), "AudioDownloaded");
            }
        } else {
            if (single && listenerIn) {
                Hide();
                Report(to.get(), "AudioFailedToDownload");
            }
            engine::Log::Warning("Could not download " + fileName + std::string(kExtension) + ": " +
                                 download->error());
            const auto told = VD_FailureText::OfDownload(download->error());
            VD_ClientUi::Current().ShowToast(told.text, told.localise);
        }
        if (!self || run_ != run) co_return; // a message's receiver may have cancelled
    }
    ++curDownloadingVideoIndex;
    if (static_cast<size_t>(curDownloadingVideoIndex) >= audioContents.size() &&
        audioContents.size() > 1 && to) {
        allSent_ = true;
        Report(to.get(), "AllAudiosDownloaded");
        Hide();
    }
}

void AssetBundlesManager::Cancel() {
    ++run_;
    if (auto download = current_.lock()) download->Cancel();
    current_.reset();
    listener = nullptr;
    if (IsShown()) Hide();
}

bool AssetBundlesManager::IsDownloading() const {
    auto download = current_.lock();
    return download && !download->done();
}
