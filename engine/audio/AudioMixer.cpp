/*
 * Mixes playing clips into stereo float blocks and can tell afterwards which clip position a
 * device frame carried. Control calls change voices under one mutex; Mix takes the same mutex,
 * sums the voices that are neither paused nor finished, and has MixVoice resample each by linear
 * interpolation. Every stretch mixed leaves an anchor tying device frames to clip frames, from
 * which HeardPosition serves Query and gives SetPaused its rewind point. A voice mixed to its end
 * counts as ended only once the heard frame reaches endDevice.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
// Ids are unique across mixers, so a stale id never names a voice of a newer mixer.
std::atomic<AudioMixer::VoiceId> g_nextVoice{1};
constexpr float kMaxPitch = 4;
} // namespace

AudioMixer::AudioMixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {}

AudioMixer::~AudioMixer() = default;

// The caller must hold mutex_, and the pointer is good only until the lock is released, since Stop
// and Reap destroy voices.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v->id == id) return v.get();
    return nullptr;
}

AudioMixer::VoiceId AudioMixer::Start(std::shared_ptr<AudioClip> clip, const Params& params,
                                      double startSeconds, bool oneShot) {
    // Ids count up from 1, so 0 can stand for no voice.
    if (!clip) return 0;
    auto v = std::make_unique<Voice>();
    v->id = g_nextVoice++;
    v->clip = std::move(clip);
    v->params = params;
    v->oneShot = oneShot;
    // The start stays in seconds because the clip's rate may still be unknown; MixVoice turns it
    // into frames.
    v->pendingSeconds = std::max(0.0, startSeconds);
    const VoiceId id = v->id;
    std::lock_guard lock(mutex_);
    voices_.push_back(std::move(v));
    return id;
}

void AudioMixer::SetParams(VoiceId id, const Params& params) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->params = params;
}

void AudioMixer::ClearHistory(Voice& v, double position) {
    v.position = position;
    // hold is what HeardPosition returns while there are no anchors, so the reported time stays
    // here until mixing resumes.
    v.hold = position;
    v.anchorCount = 0;
    v.anchorNext = 0;
}

void AudioMixer::SetPaused(VoiceId id, bool paused, int64_t heardFrame) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    // Only pausing rewinds the write head. With a start or seek still pending there is nothing
    // mixed to rewind.
    if (!paused || v->pendingSeconds >= 0) return;
    size_t frames = 0;
    bool complete = false;
    v->clip->Progress(frames, complete);
    if (v->finished && heardFrame >= v->endDevice) return;
    // What is still in the device's buffer plays out; the voice goes on from what was heard.
    ClearHistory(*v, HeardPosition(*v, heardFrame, frames, v->params.loop));
    // The end may have been mixed but not heard; after the rewind that tail has to be mixed again,
    // so the voice must not count as finished.
    v->finished = false;
}

void AudioMixer::Seek(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // Seeking revives a voice that had run to its end. The 0 given to ClearHistory is provisional:
    // Query reports pendingSeconds until MixVoice sets the real position.
    v->finished = false;
    v->pendingSeconds = std::max(0.0, seconds);
    ClearHistory(*v, 0);
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const auto& v) { return v->id == id; });
}

double AudioMixer::HeardPosition(const Voice& v, int64_t heardFrame, size_t clipFrames, bool loop) {
    if (v.anchorCount == 0) return v.hold;
    const size_t cap = v.anchors.size();
    for (size_t k = 0; k < v.anchorCount; ++k) {
        // Walks the ring from newest to oldest and takes the first stretch that starts at or
        // before the heard frame. With device 1000, position 2000 and step 0.5, heard frame 1100
        // gives 2050.
        const Anchor& a = v.anchors[(v.anchorNext + cap - 1 - k) % cap];
        if (a.device > heardFrame) continue;
        // Capping at the stretch's length holds the time still through a gap in which the voice
        // waited for frames.
        const auto into = static_cast<double>(
            std::min<int64_t>(heardFrame - a.device, static_cast<int64_t>(a.produced)));
        double p = a.position + into * a.step;
        if (loop && clipFrames > 0) p = std::fmod(p, double(clipFrames));
        return p;
    }
    // Nothing of it has reached the listener yet.
    return v.anchors[(v.anchorNext + cap - v.anchorCount) % cap].position;
}

AudioMixer::Status AudioMixer::Query(VoiceId id, int64_t heardFrame) const {
    std::lock_guard lock(mutex_);
    Status s;
    const Voice* v = Find(id);
    if (!v) return s;
    s.exists = true;
    s.paused = v->paused;
    s.ended = v->finished && heardFrame >= v->endDevice;
    size_t frames = 0;
    bool complete = false;
    v->clip->Progress(frames, complete);
    const int rate = v->clip->frequency();
    if (v->pendingSeconds >= 0 || rate <= 0) {
        s.seconds = std::max(0.0, v->pendingSeconds);
        s.waiting = !complete;
        return s;
    }
    s.waiting = !complete && v->position >= double(frames);
    const double p = HeardPosition(*v, heardFrame, frames, v->params.loop);
    // An ended voice reports the clip's full length, not the last anchor's estimate, which can
    // land slightly past it.
    s.seconds = s.ended ? double(frames) / rate : p / rate;
    return s;
}

void AudioMixer::Reap(int64_t heardFrame) {
    std::lock_guard lock(mutex_);
    // Being finished is not enough: the last frames may still sit in the device's buffer. Voices
    // that are not one-shots stay, so Query can still report their end, until Stop removes them.
    std::erase_if(voices_, [&](const auto& v) {
        return v->oneShot && v->finished && heardFrame >= v->endDevice;
    });
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

bool AudioMixer::AnyFollowed(int64_t heardFrame) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) {
        if (v->paused || (v->finished && heardFrame >= v->endDevice)) return false;
        return !v->params.loop || v->clip->streamed();
    });
}

std::vector<std::shared_ptr<AudioClip>> AudioMixer::StreamedClips() const {
    std::lock_guard lock(mutex_);
    // Handing out shared pointers lets the caller work on the clips after the mixer's lock is
    // released.
    std::vector<std::shared_ptr<AudioClip>> out;
    for (const auto& v : voices_)
        if (v->clip->streamed()) out.push_back(v->clip);
    return out;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void AudioMixer::SetTap(std::function<void(const float*, size_t)> tap) {
    std::lock_guard lock(mutex_);
    tap_ = std::move(tap);
}

int64_t AudioMixer::mixedFrames() const {
    std::lock_guard lock(mutex_);
    return mixed_;
}

void AudioMixer::Mix(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + frames * 2, 0.0f);
    for (auto& v : voices_)
        if (!v->paused && !v->finished) MixVoice(*v, out, frames);
    if (master_ != 1.0f)
        for (size_t i = 0; i < frames * 2; ++i) out[i] *= master_;
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // The tap gets the block after master volume and clamping. It runs with mutex_ held, so it
    // must not call the mixer's locking members.
    if (tap_) tap_(out, frames);
    // Advanced only after all voices are mixed, because MixVoice uses mixed_ as the device frame
    // of the block's start.
    mixed_ += static_cast<int64_t>(frames);
}

void AudioMixer::MixVoice(Voice& v, float* out, size_t frames) {
    const Params& p = v.params;
    const float volume = p.mute ? 0.0f : std::max(0.0f, p.volume);
    const float pan = std::clamp(p.pan, -1.0f, 1.0f);
    // Pan only lowers the opposite side: 0.25 gives left 0.75 and right 1 times the volume.
    const float gl = volume * (pan > 0 ? 1 - pan : 1);
    const float gr = volume * (pan < 0 ? 1 + pan : 1);
    // The first block starts at its target gain instead of ramping up from zero.
    if (!v.gainSet) {
        v.gainL = gl;
        v.gainR = gr;
        v.gainSet = true;
    }
    // A change of gain is spread over the block, so it does not click.
    const float g0l = v.gainL, g0r = v.gainR;
    v.gainL = gl;
    v.gainR = gr;

    const int clipRate = v.clip->frequency();
    if (clipRate <= 0) return; // the format is not known yet
    size_t avail = 0;
    bool complete = false;
    v.clip->Progress(avail, complete);
    if (v.pendingSeconds >= 0) {
        // A start at 10 s in a 44100 Hz clip is frame 441000. With 300000 frames decoded, a
        // filling clip waits, while a complete one is placed at its end and then loops or finishes
        // below.
        const double at = std::min(v.pendingSeconds * clipRate, double(avail));
        if (!complete && at >= double(avail) && v.pendingSeconds * clipRate > double(avail))
            return; // seeking beyond what is decoded: wait for it
        v.pendingSeconds = -1;
        ClearHistory(v, at);
    }
    // Clip frames per device frame: a 44100 Hz clip on a 48000 Hz device at pitch 1 advances
    // 0.91875.
    const double step = double(clipRate) / rate_ * std::clamp(p.pitch, 0.0f, kMaxPitch);
    const float inv = 1.0f / static_cast<float>(frames);
    double pos = v.position;
    size_t i = 0;
    while (i < frames) {
        if (pos >= double(avail)) {
            if (!complete) break; // still filling: silence, and the position holds
            // The remainder keeps the overshoot, so a loop does not drift: 1000.5 in a clip of
            // 1000 frames goes on at 0.5. An empty clip finishes instead of dividing by zero.
            if (p.loop && avail > 0) {
                pos = std::fmod(pos, double(avail));
            } else {
                v.finished = true;
                v.endDevice = mixed_ + static_cast<int64_t>(i);
                break;
            }
        }
        size_t n = frames - i;
        // Ends the stretch where the clip ends: 10 frames left at step 2 allow 5 outputs, and the
        // next pass wraps or finishes. Step 0 never gets there, so it takes the rest of the block.
        if (step > 0)
            n = std::clamp<size_t>(static_cast<size_t>(std::ceil((double(avail) - pos) / step)), 1,
                                   n);
        const auto first = static_cast<size_t>(pos);
        // One frame beyond the last position is read for interpolation, except at the clip's end.
        const size_t last =
            std::min(static_cast<size_t>(pos + double(n - 1) * step) + 1, avail - 1);
        const size_t count = last - first + 1;
        if (scratch_.size() < count * 2) scratch_.resize(count * 2);
        const size_t got = v.clip->Read(first, count, scratch_.data(), 2);
        if (got < count) {
            // Only part is there (a streamed clip's window): mix up to where it ends, then wait.
            if (got < 2) break;
            // The last position that still has a right neighbour. With 10 frames from 100 on it is
            // 108, so from 100.5 at step 1 there are 8 outputs, ending at 107.5.
            const double lastPos = double(first + got - 2);
            if (lastPos < pos) break;
            n = std::min(n, step > 0 ? static_cast<size_t>((lastPos - pos) / step) + 1 : n);
        }
        const float* s = scratch_.data();
        for (size_t k = 0; k < n; ++k) {
            const double at = pos + double(k) * step;
            // At the last frame read, idx and next coincide, so it blends with itself instead of
            // reading past the data.
            const size_t idx = std::min(static_cast<size_t>(at) - first, got - 1);
            const size_t next = std::min(idx + 1, got - 1);
            const auto frac = static_cast<float>(at - std::floor(at));
            const float l = s[2 * idx] + (s[2 * next] - s[2 * idx]) * frac;
            const float r = s[2 * idx + 1] + (s[2 * next + 1] - s[2 * idx + 1]) * frac;
            // Measured over the whole block, not the stretch, so the gain ramp runs on unbroken
            // across a loop point.
            const float t = static_cast<float>(i + k) * inv;
            out[2 * (i + k)] += l * (g0l + (gl - g0l) * t);
            out[2 * (i + k) + 1] += r * (g0r + (gr - g0r) * t);
        }
        // Once the 64 slots are full the oldest stretch is overwritten; a heard frame older than
        // all that remain reads as the oldest one's start.
        Anchor& a = v.anchors[v.anchorNext];
        a = {mixed_ + static_cast<int64_t>(i), n, pos, step};
        v.anchorNext = (v.anchorNext + 1) % v.anchors.size();
        v.anchorCount = std::min(v.anchorCount + 1, v.anchors.size());
        pos += double(n) * step;
        i += n;
    }
    v.position = pos;
}

} // namespace engine
