#pragma once
// What the sound player asks of its background-music source, recorded until the engine's audio
// source takes its place: the same operations, so the sound player's logic stays as it is.

struct MusicSourceState {
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v; }
    float pitch() const { return pitch_; }
    void SetPitch(float p) { pitch_ = p; }
    bool mute() const { return mute_; }
    void SetMute(bool m) { mute_ = m; }
    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }

private:
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool loop_ = true;
    bool playing_ = false;
};
