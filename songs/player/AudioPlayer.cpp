/*
 * Runs one song at a time through either a file player or a stream player, and keeps the play
 * button, time labels, position slider and buffer bar in step with it. Button presses come back to
 * this object as messages, whose handlers lead to StreamAudio, Play, Pause or Stop. StreamAudio
 * picks the source and records it in bIsURL, which Play, Stop, Pause and Resume then use to choose
 * the player. Position updates flow from the file player's time callback to the labels and slider,
 * while a drag of the slider flows back as a seek. Start must run first, as it connects the
 * callbacks and buttons.
 */
#include "songs/player/AudioPlayer.h"

#include "client/VD_ClientUi.h"
#include "engine/core/Log.h"
#include "shell/state/GlobalVariables.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/AssetBundlesManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool IsWebAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// The error_code overload reports a failed lookup as false instead of throwing; a directory gives
// false too.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

// Ties the messages to their handlers at construction, before Start points the buttons at this
// object with the same message names.
AudioPlayer::AudioPlayer() {
    Handle(SongsMessages::onPlayPause, [this] { onPlayPause(); });
    Handle(SongsMessages::onNext, [this] { onNext(); });
    Handle(SongsMessages::onPrevious, [this] { onPrevious(); });
    Handle(SongsMessages::onRepeat, [this] { onRepeat(); });
    Handle(SongsMessages::onKaraokeOn, [this] { onKaraokeOn(); });
    Handle(SongsMessages::onKaraokeOff, [this] { onKaraokeOff(); });
}

// The button's picture is its own Image component, or its icon when it has none; Face later swaps
// the sprite on whichever was found.
void AudioPlayer::Start() {
    if (btnPlayPause) {
        imgButton = btnPlayPause->gameObject()->GetComponent<engine::ui::Image>();
        if (!imgButton) imgButton = btnPlayPause->icon;
    }
    // The slider works in whole seconds, so a song of 187.6 s gets the range 0 to 187.
    const float total = filePlayer ? std::floor(filePlayer->totalTime()) : 0;
    if (songTime) songTime->SetRange(0, total);
    if (songMaxTime) songMaxTime->SetText(FormatTime(total));
    // Attached after the range is set, so that setting the range cannot reach onSongTime_Change as
    // a seek.
    if (songTime) songTime->onValueChanged.AddListener([this](float v) { onSongTime_Change(v); });
    if (Buffer && streamPlayer) Buffer->SetRange(0, streamPlayer->maxBufferTime);

    engine::GameObject* self = gameObject();
    if (btnPlayPause) btnPlayPause->AddEventListener(self, SongsMessages::onPlayPause, {});
    if (btnNext) btnNext->AddEventListener(self, SongsMessages::onNext, {});
    if (btnPrevious) btnPrevious->AddEventListener(self, SongsMessages::onPrevious, {});
    if (btnRepeat) btnRepeat->AddEventListener(self, SongsMessages::onRepeat, {});
    if (toggleKaraoke)
        toggleKaraoke->AddEventListener(self, SongsMessages::onKaraokeOn,
                                        SongsMessages::onKaraokeOff);

    if (filePlayer) filePlayer->onTime = [this](float t) { Update_UI_songTime(t); };
    if (streamPlayer) {
        streamPlayer->forceBuffering = force_buffer;
        streamPlayer->AddStateListener([](engine::PlaybackState state) {
            engine::Log::Warning(std::string("sendPlaybackState: ") +
                                 engine::PlaybackStateName(state) + "---- 7ts87dt");
        });
        // A stream that cannot be had stops by itself: the button shows that nothing plays, and
        // the family learns why (the reason itself is in the log).
        streamPlayer->AddStateListener([this](engine::PlaybackState state) {
            // Only a stop that carries an error while streaming counts as a failure. An ordinary
            // stop, or one while a file is the source, leaves the button and the screen alone.
            if (state != engine::PlaybackState::Stopped || !bIsURL || !streamPlayer ||
                streamPlayer->error().empty())
                return;
            Face(spritePlay);
            VD_ClientUi::Current().ShowToast(kUnavailableID, true);
        });
    }
    if (toggleKaraoke) toggleKaraoke->gameObject()->SetActive(false);
}

void AudioPlayer::Face(const std::optional<engine::ui::Sprite>& sprite) {
    if (imgButton && sprite) imgButton->sprite = sprite;
}

// Listener and content are stored because onPlayPause passes them in again to start the same song
// over. The source is chosen in order: localFile, the downloaded file, then the stream address.
void AudioPlayer::StreamAudio(engine::GameObject* newListener, const VD_AudioContent& content) {
    Face(spritePause);
    listener = newListener;
    audioContent = content;
    std::string path =
        localFile.empty() ? AssetBundlesManager::GetFilePath(audioContent) : localFile;
    if (path.empty()) {
        // A song without this entry yields an empty address, which Play answers by disposing of
        // the stream player rather than starting it.
        path = audioContent.audios.value("128kbps", "");
        bIsURL = true;
    } else {
        bIsURL = false;
    }
    targetFilePath = path;
    Play();
}

// The toggle is set silently, so no message follows from it; the direct call then brings the pan
// back to match.
void AudioPlayer::SetupAudio() {
    if (toggleKaraoke && toggleKaraoke->btnMain)
        toggleKaraoke->btnMain->SetIsOnWithoutNotify(false);
    onKaraokeOff();
}

void AudioPlayer::Play() {
    bInitialisedTime = false;
    // A file that is already playing is left running, so a caller that wants a restart must call
    // Stop first.
    if (filePlayer && filePlayer->playbackState() == engine::PlaybackState::Playing) return;
    // Must be cleared before UpdateBuffer starts, since that loop ends as soon as it sees halt
    // set.
    halt = false;
    if (audioSource) audioSource->SetTime(0);
    if (bIsURL) {
        std::string address = targetFilePath;
        // A target that names an existing file is read as a holder of the address: its first line
        // is taken, and the '\r' of a Windows line ending is cut because getline removes only the
        // '\n'.
        if (FileExists(targetFilePath)) {
            std::ifstream in(targetFilePath);
            address.clear();
            std::getline(in, address);
            if (!address.empty() && address.back() == '\r') address.pop_back();
        }
        // Only a web address is streamed: an address from the catalog never names a local file.
        if (!address.empty() && !IsWebAddress(address)) {
            engine::Log::Warning("AudioPlayer: not a web address, nothing streamed");
            address.clear();
        }
        if (streamPlayer) {
            if (address.empty()) {
                streamPlayer->Dispose();
            } else {
                streamPlayer->SetTarget(address);
                streamPlayer->Play();
            }
        }
    } else if (filePlayer) {
        filePlayer->Stop();
        filePlayer->Load(targetFilePath);
        filePlayer->Play();
    }
    if (Buffer) {
        // The old loop is ended first, so that repeated plays never leave two loops writing to the
        // bar.
        if (updateBufferLoop.running()) StopSequence(updateBufferLoop);
        updateBufferLoop = StartSequence(UpdateBuffer());
    }
    const float total = filePlayer ? filePlayer->totalTime() : 0;
    engine::Log::Info("AudioPlayer: total time " + std::to_string(total) + " s");
    if (songTime) songTime->SetRange(0, std::floor(total));
}

// Refreshes the bar once per frame until Stop sets halt or ends the sequence.
engine::Sequence AudioPlayer::UpdateBuffer() {
    while (!halt) {
        try {
            if (Buffer && streamPlayer) Buffer->SetValueWithoutNotify(streamPlayer->bufferedTime());
        } catch (const std::exception&) {
            // The buffer bar is a hint: a failed reading is skipped.
        }
        co_await engine::NextFrame();
    }
}

// Stops the player that bIsURL selects, ends the buffer loop and empties the bar. The handle is
// cleared so that it no longer refers to the ended sequence.
void AudioPlayer::Stop() {
    if (bIsURL) {
        if (streamPlayer) streamPlayer->Stop();
    } else if (filePlayer) {
        filePlayer->Stop();
    }
    if (updateBufferLoop.running()) StopSequence(updateBufferLoop);
    updateBufferLoop = {};
    halt = true;
    if (Buffer) Buffer->SetValueWithoutNotify(0);
}

// Changes the display only and stops no player. Clearing bInitialisedTime lets the next time
// update write the song's length again.
void AudioPlayer::ShowNotPlaying() {
    Face(spritePlay);
    bInitialisedTime = false;
    myLastSetTime = 0;
    if (songCurrentTime) songCurrentTime->SetText(FormatTime(0));
    if (songMaxTime) songMaxTime->SetText(FormatTime(0));
    if (songTime) songTime->SetValueWithoutNotify(0);
}

void AudioPlayer::Reset() {
    Stop();
    StopAllSequences();
}

void AudioPlayer::Pause() {
    if (bIsURL) {
        if (streamPlayer) streamPlayer->Pause();
    } else if (filePlayer) {
        filePlayer->Pause();
    }
}

// Calls the player directly rather than this class's Play, which would set the position back to 0.
void AudioPlayer::Resume() {
    if (bIsURL) {
        if (streamPlayer) streamPlayer->Play();
    } else if (filePlayer) {
        filePlayer->Play();
    }
}

void AudioPlayer::onPlayPause() {
    const auto state = filePlayer ? filePlayer->playbackState() : engine::PlaybackState::Stopped;
    const float position = audioSource ? audioSource->time() : 0;
    // Playing at position 0 is treated like stopped and starts the song afresh; at 12 s the same
    // press pauses it.
    if (state == engine::PlaybackState::Stopped ||
        (state == engine::PlaybackState::Playing && position <= 0)) {
        // Stop acts on the player that bIsURL selects now, so it runs before StreamAudio may
        // change that flag.
        Stop();
        StreamAudio(listener.get(), audioContent);
    } else if (state == engine::PlaybackState::Playing) {
        Face(spritePlay);
        Pause();
    } else {
        Face(spritePause);
        Resume();
    }
}

void AudioPlayer::onNext() {
    auto& list = GlobalVariables::curAudioContents;
    auto& current = GlobalVariables::audioContentStruct;
    if (list.empty()) return; // no list to move through
    if (!current) current.emplace();
    current->index = current->index + 1;
    // Wraps to the start: in a list of 3, index 2 becomes 3 and then 0. The test also catches an
    // index left over from a longer list.
    if (current->index >= int32_t(list.size()) || current->index < 0) current->index = 0;
    current->audioContent = list[size_t(current->index)];
    // Sent after index and content are updated, so a receiver that reads GlobalVariables finds the
    // new song.
    if (engine::GameObject* l = listener.get()) l->SendMessage(SongsMessages::OnSongChanged);
    StreamAudio(listener.get(), current->audioContent);
}

void AudioPlayer::onPrevious() {
    auto& list = GlobalVariables::curAudioContents;
    auto& current = GlobalVariables::audioContentStruct;
    if (list.empty()) return;
    if (!current) current.emplace();
    current->index = current->index - 1;
    // Wraps to the end: in a list of 3, index 0 becomes -1 and then 2.
    if (current->index < 0 || current->index >= int32_t(list.size()))
        current->index = int32_t(list.size()) - 1;
    current->audioContent = list[size_t(current->index)];
    if (engine::GameObject* l = listener.get()) l->SendMessage(SongsMessages::OnSongChanged);
}

// Stop comes first because Play returns early while the file player is playing.
void AudioPlayer::onRepeat() {
    Stop();
    Play();
    if (engine::GameObject* l = listener.get()) l->SendMessage(SongsMessages::OnSongRepeat);
}

void AudioPlayer::onKaraokeOn() {
    if (filePlayer) filePlayer->SetPan(1);
}

void AudioPlayer::onKaraokeOff() {
    if (filePlayer) filePlayer->SetPan(0);
}

// A value equal to the last position shown is no drag and is ignored. The slider is written
// without notifying, so this handler does not call itself.
void AudioPlayer::onSongTime_Change(float timeIN) {
    if (timeIN == myLastSetTime) return;
    if (audioSource) audioSource->SetTime(timeIN);
    if (songTime) songTime->SetValueWithoutNotify(timeIN);
    if (filePlayer) filePlayer->ChangeCurrentTime(timeIN);
}

// NaN, infinity and negative values give "00:00". Fractions are dropped and hours are left out:
// 3725.9 s becomes 3725, then 62 % 60 = 2 minutes and 5 seconds, "02:05".
std::string AudioPlayer::FormatTime(float seconds) {
    const long long whole =
        std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
    return text;
}

// The time passed in is ignored; the position is read from the audio source, the same one that
// seeks write to.
void AudioPlayer::Update_UI_songTime(float) {
    try {
        // A missing source takes the same path as a failed reading: it is logged below and the
        // display stays as it was.
        if (!audioSource) throw std::runtime_error("no audio source");
        const float position = audioSource->time();
        if (songCurrentTime) songCurrentTime->SetText(FormatTime(position));
        myLastSetTime = position;
        // Without notifying: a slider that rounds its value must not read this as a drag.
        if (songTime) songTime->SetValueWithoutNotify(position);
        // The length is written once per start, as soon as a clip exists; Play and ShowNotPlaying
        // clear the flag.
        if (!bInitialisedTime && songMaxTime && audioSource->clip()) {
            songMaxTime->SetText(FormatTime(audioSource->clipLength()));
            bInitialisedTime = true;
        }
    } catch (const std::exception&) {
        engine::Log::Error("Update_UI_songTime - fail #gvc878svdsvd");
    }
}

// This and the three setters after it pass the target to the stream player only. They leave
// targetFilePath alone, so Title and CurrentFile still give what StreamAudio chose.
void AudioPlayer::SetFile(const std::string& path) {
    if (streamPlayer) streamPlayer->SetTarget(path);
}
void AudioPlayer::LoadFile(const std::string& path) {
    if (streamPlayer) streamPlayer->SetTarget(path);
}
void AudioPlayer::SetURL(const std::string& address) {
    if (streamPlayer) streamPlayer->SetTarget(address);
}
void AudioPlayer::SetStreamURL(const std::string& address) {
    if (streamPlayer) streamPlayer->SetTarget(address);
}
void AudioPlayer::Dispose() {
    if (streamPlayer) streamPlayer->Dispose();
}
float AudioPlayer::Volume() const {
    return streamPlayer ? streamPlayer->volume() : 0;
}
void AudioPlayer::SetVolume(float volume) {
    if (streamPlayer) streamPlayer->SetVolume(volume);
}
float AudioPlayer::Pan() const {
    return streamPlayer ? streamPlayer->pan() : 0;
}
// Pans the stream player, whereas the karaoke handlers pan the file player.
void AudioPlayer::SetPan(float pan) {
    if (streamPlayer) streamPlayer->SetPan(pan);
}
bool AudioPlayer::ForceBuffering() const {
    return streamPlayer && streamPlayer->forceBuffering;
}
// Start copies force_buffer to the stream player once; a later change has to come through here to
// reach it.
void AudioPlayer::SetForceBuffering(bool value) {
    if (streamPlayer) streamPlayer->forceBuffering = value;
}
engine::PlaybackState AudioPlayer::PlaybackState() const {
    return streamPlayer ? streamPlayer->playbackState() : engine::PlaybackState::Stopped;
}
// Without a stream player the listener is dropped and 0 is returned.
size_t AudioPlayer::AddPlaybackStateListener(engine::Mp3StreamPlayer::StateListener fn) {
    return streamPlayer ? streamPlayer->AddStateListener(std::move(fn)) : 0;
}
// Logs and then throws on every call, so a caller must be ready for NotImplementedError; the
// setter below does the same.
std::function<void()> AudioPlayer::SleepCallback() const {
    engine::Log::Warning("SLEEP #h9dsvd");
    throw NotImplementedError("the sleep callback is not supported");
}
void AudioPlayer::SetSleepCallback(std::function<void()>) {
    engine::Log::Warning("SLEEP #h9dsvd");
    throw NotImplementedError("the sleep callback is not supported");
}
