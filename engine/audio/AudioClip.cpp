#include "engine/audio/AudioClip.h"

#include "engine/audio/ClipFiles.h"
#include "engine/audio/FileDecodeJob.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/StreamedDecoder.h"
#include "engine/audio/WavReader.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/TaskPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Maps -32768 to exactly -1 and 32767 to just under 1.
constexpr float kToFloat = 1.0f / 32768.0f;

} // namespace

using namespace ClipFiles;

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AudioClip> AudioClip::OpenStreamed(const std::string& path,
                                                   std::function<void(AudioClip&)> done) {
    return OpenStreamed(path, std::move(done), Window{});
}

std::shared_ptr<AudioClip> AudioClip::OpenStreamed(const std::string& path,
                                                   std::function<void(AudioClip&)> done,
                                                   Window window) {
    auto clip = CreateFilling(BaseName(path));
    clip->streamed_ = true;
    clip->window_ = window;
    // Set before the task starts, so Service cannot launch a second run of the same decoder beside
    // the first.
    clip->jobRunning_ = true;
    // The queue is looked up here, on the calling thread, and not later on the worker.
    clip->streamer_ =
        std::make_shared<StreamedDecoder>(path, clip, std::move(done), MainThreadQueue::Current());
    Tasks::Run([s = clip->streamer_] { s->Run(); });
    return clip;
}

// Has to be called repeatedly while a streamed clip plays, since Read only notes what it lacks.
// Does nothing while a run is active, before loading is done or after a failure.
void AudioClip::Service() {
    std::shared_ptr<StreamedDecoder> job;
    {
        std::lock_guard lock(mutex_);
        if (!streamed_ || jobRunning_ || state_ != LoadState::Loaded) return;
        const auto ahead = static_cast<size_t>(window_.aheadSeconds * float(frequency_));
        const size_t from = std::max(readHead_, HeldStart());
        // True when the last missed read lies outside the held frames, as after a seek.
        const bool moved = want_ != kNoWant && (want_ < HeldStart() || want_ >= frames_);
        // Refills at half the window: with 4 seconds ahead at 44100 Hz, ahead is 176400 and a run
        // starts once fewer than 88200 frames remain before the reader. The expected_ test stops
        // this at the end of the clip.
        const bool low = frames_ < expected_ && frames_ < from + ahead / 2;
        if (!moved && !low) return;
        // Claimed under the same lock as the checks, so two calls cannot both start a run. The
        // task itself is started after the lock is released.
        jobRunning_ = true;
        job = streamer_;
    }
    Tasks::Run([job] { job->Run(); });
}

std::shared_ptr<AudioClip> AudioClip::CreateFilling(std::string name) {
    return std::make_shared<AudioClip>(std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::span<const float> interleaved) {
    auto clip = CreateFilling(std::move(name));
    channels = std::clamp(channels, 1, 2);
    std::vector<int16_t> pcm(interleaved.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(interleaved[i], -1.0f, 1.0f) * 32767));
    const size_t frames = pcm.size() / size_t(channels);
    // The format must come before Append, which discards frames while the channel count is unset.
    clip->SetFormat(channels, frequency);
    clip->SetExpectedFrames(frames);
    clip->Append(pcm.data(), frames);
    clip->Finish();
    return clip;
}

// Runs the whole decoding job on the calling thread. Returns null and fills error on failure; a
// warning from a clip that did load stays in the clip's own error().
std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, std::string& error) {
    auto clip = CreateFilling(BaseName(path));
    FileDecodeJob job(path, clip);
    while (!job.Step()) {
    }
    if (clip->loadState() == LoadState::Failed) {
        error = clip->error();
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeBytes(std::string name, std::span<const uint8_t> bytes,
                                                  std::string& error) {
    auto clip = CreateFilling(std::move(name));
    if (WavReader::Looks(bytes)) {
        if (!WavReader::Read(bytes, *clip, error)) return nullptr;
        return clip;
    }
    Mp3Decoder decoder;
    if (!decoder.OpenFeed()) {
        error = decoder.error();
        return nullptr;
    }
    decoder.Feed(bytes.data(), bytes.size());
    std::vector<int16_t> pcm;
    Mp3Decoder::Result r;
    while ((r = decoder.Decode(pcm, kFramesPerJob)) == Mp3Decoder::Result::Frames) {
        // The format is known only after the first frames are decoded, so it is set here once,
        // ahead of the first Append.
        if (!clip->channels()) clip->SetFormat(decoder.channels(), decoder.frequency());
        clip->Append(pcm.data(), pcm.size() / size_t(decoder.channels()));
        pcm.clear();
    }
    // The decoder ending without frames is how data of another kind shows itself, so this counts
    // as a failure. Once some frames exist the clip is kept, and a shortfall is passed to Finish
    // as a warning.
    if (clip->decodedFrames() == 0) {
        error = "'" + clip->name() + "' is not MP3 data (no MPEG audio frames found)";
        clip->Fail(error);
        return nullptr;
    }
    clip->Finish(CutShort(*clip, decoder.DeclaredFrames()));
    return clip;
}

// Returns the clip at once, possibly still loading; done is handed to the job together with the
// caller's main-thread queue.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path,
                                           std::function<void(AudioClip&)> done) {
    auto clip = CreateFilling(BaseName(path));
    auto job = std::make_shared<FileDecodeJob>(path, clip);
    FileDecodeJob::Run(job, clip, MainThreadQueue::Current(),
                       std::make_shared<std::function<void(AudioClip&)>>(std::move(done)));
    return clip;
}

int AudioClip::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

int AudioClip::frequency() const {
    std::lock_guard lock(mutex_);
    return frequency_;
}

size_t AudioClip::samples() const {
    std::lock_guard lock(mutex_);
    // While loading, the larger of the two counts is used, so an estimate of 1000 gives way once
    // 1200 frames are decoded. After completion only the real count matters, even if it is
    // smaller.
    return complete_ ? frames_ : std::max(frames_, expected_);
}

float AudioClip::length() const {
    std::lock_guard lock(mutex_);
    if (!frequency_) return 0;
    const size_t n = complete_ ? frames_ : std::max(frames_, expected_);
    return static_cast<float>(double(n) / frequency_);
}

bool AudioClip::lengthKnown() const {
    std::lock_guard lock(mutex_);
    return complete_ || expected_ > 0;
}

size_t AudioClip::decodedFrames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

double AudioClip::decodedSeconds() const {
    std::lock_guard lock(mutex_);
    return frequency_ ? double(frames_) / frequency_ : 0.0;
}

bool AudioClip::complete() const {
    std::lock_guard lock(mutex_);
    // A streamed clip counts as complete once its opening phase is over, although only part of it
    // is held.
    return complete_ || (streamed_ && state_ != LoadState::Loading);
}

// Reads both values under one lock, so a caller cannot pair an old count with a newer completion
// flag.
void AudioClip::Progress(size_t& decoded, bool& complete) const {
    std::lock_guard lock(mutex_);
    if (streamed_ && state_ != LoadState::Loading) {
        // Every frame can be had (the worker fetches what is not held); the length is final.
        decoded = state_ == LoadState::Loaded ? expected_ : frames_;
        complete = true;
        return;
    }
    decoded = frames_;
    complete = complete_;
}

AudioClip::LoadState AudioClip::loadState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string AudioClip::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void AudioClip::SetFormat(int channels, int frequency) {
    std::lock_guard lock(mutex_);
    // Chunks are sized by the channel count, so the format may not change while frames are stored.
    if (frames_ == 0) {
        channels_ = std::clamp(channels, 1, 2);
        frequency_ = frequency;
    }
}

void AudioClip::SetExpectedFrames(size_t frames, bool onlyIfUnknown) {
    std::lock_guard lock(mutex_);
    // Lets a rough estimate be offered without replacing a length that is already known.
    if (onlyIfUnknown && (expected_ > 0 || complete_)) return;
    expected_ = frames;
    chunks_.reserve((frames >> kChunkShift) + 1);
}

// Copies the frames in, splitting them at chunk borders. Frames arriving before the format is set
// or after completion are ignored.
void AudioClip::Append(const int16_t* interleaved, size_t frames) {
    std::lock_guard lock(mutex_);
    if (complete_ || !channels_) return;
    const size_t ch = size_t(channels_);
    while (frames > 0) {
        const size_t inChunk = frames_ & (kChunkFrames - 1);
        // Indexes count from chunkBase_, because dropped chunks no longer sit at the front of the
        // vector.
        const size_t chunk = (frames_ >> kChunkShift) - chunkBase_;
        if (inChunk == 0 && chunk == chunks_.size())
            chunks_.push_back(std::make_unique<int16_t[]>(kChunkFrames * ch));
        const size_t n = std::min(frames, kChunkFrames - inChunk);
        std::memcpy(chunks_[chunk].get() + inChunk * ch, interleaved, n * ch * sizeof(int16_t));
        interleaved += n * ch;
        frames -= n;
        frames_ += n;
    }
    if (!streamed_) return;
    // Frames well behind the reader are dropped; a seek back that far decodes them again.
    const auto behind = static_cast<size_t>(window_.behindSeconds * float(frequency_));
    // A chunk goes only when its end is far enough back: with 1 second behind at 44100 Hz and the
    // reader at frame 100000, it must end at or before frame 55900. One chunk always stays.
    while (chunks_.size() > 1 && ((chunkBase_ + 1) << kChunkShift) + behind <= readHead_) {
        chunks_.erase(chunks_.begin());
        ++chunkBase_;
    }
}

void AudioClip::ResetWindow(size_t frame) {
    // Called with the lock held.
    chunks_.clear();
    chunkBase_ = frame >> kChunkShift;
    // Rounded down to a chunk start, so decoding must resume there and not at frame itself. If
    // chunks held 4096 frames, frame 10000 would give chunkBase_ 2 and frames_ 8192.
    frames_ = chunkBase_ << kChunkShift;
    readHead_ = frame;
}

size_t AudioClip::heldFrames() const {
    std::lock_guard lock(mutex_);
    return frames_ - HeldStart();
}

// The first call to Finish or Fail decides the outcome; later ones do nothing. A warning is stored
// in error_ although the state is Loaded, so test loadState, not error, for failure.
void AudioClip::Finish(std::string warning) {
    std::lock_guard lock(mutex_);
    if (complete_) return;
    complete_ = true;
    state_ = LoadState::Loaded;
    error_ = std::move(warning);
}

void AudioClip::Fail(std::string error) {
    std::lock_guard lock(mutex_);
    if (complete_) return;
    complete_ = true;
    state_ = LoadState::Failed;
    error_ = std::move(error);
}

// Returns the frames written, which may be fewer than count at the end of the decoded part; the
// rest of out is left untouched. outChannels must be 1 or 2, and out needs room for count times
// outChannels floats.
size_t AudioClip::Read(size_t first, size_t count, float* out, int outChannels) const {
    std::lock_guard lock(mutex_);
    if (streamed_) {
        // Updated even when the read misses, because Append and Service measure the window from
        // this position.
        readHead_ = first;
        if (first < HeldStart() || first >= frames_) {
            want_ = first;
            return 0;
        }
    }
    if (first >= frames_ || !channels_) return 0;
    count = std::min(count, frames_ - first);
    const size_t ch = size_t(channels_);
    for (size_t done = 0; done < count;) {
        const size_t frame = first + done;
        const int16_t* src =
            chunks_[(frame >> kChunkShift) - chunkBase_].get() + (frame & (kChunkFrames - 1)) * ch;
        // Limits each pass to one chunk, since neighbouring chunks are not adjacent in memory.
        const size_t n = std::min(count - done, kChunkFrames - (frame & (kChunkFrames - 1)));
        if (ch == size_t(outChannels)) {
            for (size_t i = 0; i < n * ch; ++i) out[i] = src[i] * kToFloat;
        } else if (ch == 1) {
            for (size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = src[i] * kToFloat;
        } else {
            for (size_t i = 0; i < n; ++i)
                out[i] = (float(src[2 * i]) + float(src[2 * i + 1])) * (0.5f * kToFloat);
        }
        out += n * size_t(outChannels);
        done += n;
    }
    return count;
}

// For a streamed clip this copies only the frames held now, so the first sample belongs to
// HeldStart and not to frame 0.
std::vector<int16_t> AudioClip::CopySamples() const {
    std::lock_guard lock(mutex_);
    const size_t start = HeldStart();
    const size_t ch = size_t(channels_);
    std::vector<int16_t> out((frames_ - start) * ch);
    for (size_t f = start; f < frames_; f += kChunkFrames) {
        const size_t n = std::min(kChunkFrames, frames_ - f);
        std::memcpy(out.data() + (f - start) * ch, chunks_[(f >> kChunkShift) - chunkBase_].get(),
                    n * ch * sizeof(int16_t));
    }
    return out;
}

} // namespace engine
