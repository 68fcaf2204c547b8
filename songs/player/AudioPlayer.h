#pragma once
// The song screen's transport: plays the chosen song from its downloaded file (file player) or
// streams it from its "128kbps" address (stream player), into the audio source the lyrics
// follow; play/pause, next, previous, repeat, the karaoke toggle's pan, the position slider that
// seeks, the "mm:ss" time labels and the stream's buffer bar. It also offers the generic player
// contract, mostly forwarded to the stream player.

#include "catalog/VD_AudioContent.h"
#include "client/VD_FailureText.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mp3FilePlayer.h"
#include "engine/audio/Mp3StreamPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/widgets/UI_Button.h"
#include "shell/widgets/UI_ToggleButton.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// What an unsupported part of the player contract throws.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class AudioPlayer : public engine::Behaviour {
    ENGINE_COMPONENT(AudioPlayer)
public:
    static AudioPlayer* instance() { return engine::SceneSingleton<AudioPlayer>::instance(); }

    // The language-table text told when a song can be neither played from a file nor streamed.
    static constexpr const char* kUnavailableID = VD_FailureText::DownloadFailedID;

    engine::Ref<engine::AudioSource> audioSource;
    std::optional<engine::ui::Sprite> spritePlay, spritePause;
    engine::Ref<engine::ui::Slider> Buffer;   // optional
    engine::Ref<engine::ui::Slider> songTime; // optional
    engine::Ref<engine::ui::Text> songCurrentTime;
    engine::Ref<engine::ui::Text> songMaxTime; // optional
    engine::Ref<UI_ToggleButton> toggleKaraoke;
    engine::Ref<UI_Button> btnPlayPause, btnNext, btnPrevious, btnRepeat;
    engine::Ref<engine::Mp3FilePlayer> filePlayer;
    engine::Ref<engine::Mp3StreamPlayer> streamPlayer;
    // A file the screen names itself (the song demo); when empty a song plays from the file the
    // downloads keep for it.
    std::string localFile;
    bool force_buffer = false;
    bool bIsURL = false;
    bool bInitialisedTime = false;
    std::string targetFilePath;
    float myLastSetTime = 0;
    VD_AudioContent audioContent;
    engine::Ref<engine::ui::Image> imgButton;
    engine::Ref<engine::GameObject> listener;
    bool halt = false;
    engine::SequenceHandle updateBufferLoop;

    AudioPlayer();

    void StreamAudio(engine::GameObject* newListener, const VD_AudioContent& content);
    void SetupAudio();
    void Stop();
    // The transport as for a song not yet playing: position 00:00 and the play mark. A screen
    // that loads another song shows it so, never the last song's place.
    void ShowNotPlaying();
    void Reset();
    // From the beginning (a start offset is never used).
    void Play();
    void Pause();
    void Resume();

    void onPlayPause();
    void onNext();
    void onPrevious();
    void onRepeat();
    void onKaraokeOn();
    void onKaraokeOff();
    void onSongTime_Change(float timeIN);
    void Update_UI_songTime(float newTimeIN);

    // "mm:ss" of a position: minutes of the hour and whole seconds.
    static std::string FormatTime(float seconds);

    // The generic player contract.
    void SetFile(const std::string& path);
    void LoadFile(const std::string& path);
    void SetURL(const std::string& address);
    void SetStreamURL(const std::string& address);
    void Dispose();
    float Volume() const;
    void SetVolume(float volume);
    float Pan() const;
    void SetPan(float pan);
    bool ForceBuffering() const;
    void SetForceBuffering(bool value);
    engine::PlaybackState PlaybackState() const;
    size_t AddPlaybackStateListener(engine::Mp3StreamPlayer::StateListener fn);
    const std::string& Title() const { return targetFilePath; }
    const std::string& CurrentFile() const { return targetFilePath; }
    float TotalTime() const { return 0; }
    float CurrentTime() const { return 0; }
    float SongLength() const { return 0; }
    void SetCurrentTime(float) {}
    void ChangeCurrentTime(float) {}
    void Seek(float) {}
    void Cache(const std::string&) {}
    [[noreturn]] std::function<void()> SleepCallback() const;
    [[noreturn]] void SetSleepCallback(std::function<void()> fn);

    void Start() override;

private:
    engine::Sequence UpdateBuffer();
    void Face(const std::optional<engine::ui::Sprite>& sprite);
};
