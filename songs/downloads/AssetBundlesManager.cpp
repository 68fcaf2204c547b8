#include "songs/downloads/AssetBundlesManager.h"

#include "catalog/CatalogText.h"
#include "client/VD_ClientUi.h"
#include "client/VD_FailureText.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemError.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/SongDownload.h"
#include "songs/downloads/SongManifest.h"
#include "text/Localisation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

// The song's length in bytes as the catalog gives it ("128kbps_size" beside its address), or -1.
std::int64_t CatalogSize(const VD_AudioContent& song) {
    const auto it = song.audios.find("128kbps_size");
    if (it == song.audios.end() || !it->is_number_integer()) return -1;
    const std::int64_t size = it->get<std::int64_t>();
    return size >= 0 ? size : -1;
}

std::string DisplayForm(std::string text) {
    CatalogText::ToDisplayForm(text);
    return text;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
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

std::string AssetBundlesManager::FindSong(const std::string& title, const std::string& source) {
    namespace fs = std::filesystem;
    const fs::path folder = GetApplicationPath();
    const std::string name = SafeFileName(title) + std::string(kExtension);
    const fs::path path = folder / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // Older versions named the file after the title's display form: moved once, so the
        // song is not fetched again.
        const std::string older = SafeFileName(DisplayForm(title)) + std::string(kExtension);
        if (older == name || !fs::is_regular_file(folder / older, ec)) return {};
        if (::rename((folder / older).c_str(), path.c_str()) != 0) {
            engine::Log::Warning("Cannot move the song file " + older + " to " + name + ": " +
                                 engine::SystemReason(errno));
            return {};
        }
        SyncFolder(folder);
        SongManifest::Rename(folder, older, name);
        engine::Log::Info("Moved the song file " + older + " to " + name);
    }
    const auto size = fs::file_size(path, ec);
    if (ec) return {};
    const auto entry = SongManifest::Find(folder, name);
    if (entry && entry->length == static_cast<std::int64_t>(size)) return path.string();
    std::string why;
    if (entry) {
        why = "it holds " + std::to_string(size) + " bytes, not the " +
              std::to_string(entry->length) + " it had when it was checked";
    } else if (engine::Mp3Decoder::CheckWhole(path.string(), false, &why) ==
               engine::Mp3Decoder::Wholeness::Whole) {
        // A file from before songs were recorded: whole MP3 frames to its end, so it is kept and
        // recorded as found.
        if (SongManifest::Record(folder, name, {static_cast<std::int64_t>(size), source}))
            return path.string();
        return {};
    }
    // Not a verified song: removed, so the song is fetched again.
    engine::Log::Warning("The song file " + name + " is fetched again: " + why);
    fs::remove(path, ec);
    SongManifest::Remove(folder, name);
    return {};
}

bool AssetBundlesManager::HasAudioDownloaded(const std::string& fileName) {
    return !FindSong(fileName, {}).empty();
}

std::string AssetBundlesManager::GetFilePath(const VD_AudioContent& audioContent) {
    return FindSong(audioContent.title, AudioUrl(audioContent));
}

int32_t
AssetBundlesManager::NumOfFilesToDownload(const std::vector<VD_AudioContent>& audioContents) {
    int32_t missing = 0;
    for (const auto& song : audioContents)
        if (FindSong(song.title, AudioUrl(song)).empty()) ++missing;
    return missing;
}

void AssetBundlesManager::Awaked() {
    // Downloads left a day ago are not going on: their parts would only fill the disk.
    const size_t removed = SongDownload::RemoveStalePartials(GetApplicationPath());
    if (removed > 0)
        engine::Log::Info("Removed " + std::to_string(removed) + " abandoned song downloads");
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

void AssetBundlesManager::Report(engine::GameObject* to, engine::MessageName message) {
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
    if (!FindSong(audioContent.title, url).empty()) {
        Report(listener.get(), SongsMessages::AudioDownloaded);
        // Only a box that is up closes (and sounds its closing).
        if (IsShown()) Hide();
        co_return;
    }
    Show();
    co_await DownloadSong(listenerIn, url, audioContent.title, CatalogSize(audioContent));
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
        const std::string url = AudioUrl(song);
        if (FindSong(song.title, url).empty()) {
            // Copies: the list may be replaced while the download runs.
            co_await DownloadSong(listenerIn, url, std::string(song.title), CatalogSize(song));
            if (!self || run_ != run) co_return;
        } else {
            ++curDownloadingVideoIndex;
            // A list of one is a single-song run: its screen learns that the song is there.
            if (count == 1) Report(listener.get(), SongsMessages::AudioDownloaded);
        }
    }
    Hide();
    if (count > 1 && listener && !allSent_) {
        allSent_ = true;
        Report(listener.get(), SongsMessages::AllAudiosDownloaded);
    }
}

engine::Sequence AssetBundlesManager::DownloadAudio(engine::GameObject* listenerIn, std::string url,
                                                    std::string fileName) {
    return DownloadSong(listenerIn, std::move(url), std::move(fileName), -1);
}

engine::Sequence AssetBundlesManager::DownloadSong(engine::GameObject* listenerIn, std::string url,
                                                   std::string fileName, std::int64_t size) {
    const uint64_t run = run_;
    engine::Ref<AssetBundlesManager> self(this);
    engine::Ref<engine::GameObject> to(listenerIn);
    const std::string path = GetAudioPath(fileName);
    SetStatus(fileName);
    const bool single = audioContents.size() <= 1;
    if (FindSong(fileName, url).empty()) {
        // Owned by this sequence: when the screen that runs it goes, the request goes with it.
        auto download = std::make_shared<SongDownload>(url, path, size);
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
                Report(to.get(), SongsMessages::AudioDownloaded);
            }
        } else {
            if (single && listenerIn) {
                Hide();
                Report(to.get(), SongsMessages::AudioFailedToDownload);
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
        Report(to.get(), SongsMessages::AllAudiosDownloaded);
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
