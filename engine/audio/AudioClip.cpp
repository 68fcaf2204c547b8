#include "engine/audio/AudioClip.h"

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/WavReader.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/TaskPool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr float kToFloat = 1.0f / 32768.0f;
// A decode job hands its worker back after this much audio, so long songs share the pool.
constexpr size_t kFramesPerJob = 44100 * 4;

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// The warning for an MP3 that decoded to fewer frames than its header declares.
std::string CutShort(const AudioClip& clip, int64_t declared) {
    const double rate = clip.frequency() > 0 ? clip.frequency() : 1;
    if (declared <= 0 || clip.decodedFrames() + 1152 >= static_cast<size_t>(declared)) return {};
    return "'" + clip.name() + "' is cut short: " + Seconds(double(clip.decodedFrames()) / rate) +
           " of " + Seconds(double(declared) / rate) + " decoded";
}

bool ReadHead(const std::string& path, std::vector<uint8_t>& head, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    head.resize(12);
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return true;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Decodes one file into a clip, a batch at a time.
class FileDecodeJob {
public:
    FileDecodeJob(std::string path, std::weak_ptr<AudioClip> clip)
        : path_(std::move(path)), clip_(std::move(clip)) {}

    // One batch; true when the clip is finished or failed (or nobody holds it any more).
    bool Step() {
        auto clip = clip_.lock();
        if (!clip) return true;
        if (!started_) {
            started_ = true;
            return Begin(*clip);
        }
        if (wav_) return true;
        pcm_.clear();
        const auto r = decoder_.Decode(pcm_, kFramesPerJob);
        if (r == Mp3Decoder::Result::Frames) {
            if (!clip->channels()) clip->SetFormat(decoder_.channels(), decoder_.frequency());
            clip->Append(pcm_.data(), pcm_.size() / size_t(decoder_.channels()));
            return false;
        }
        if (clip->decodedFrames() == 0) {
            clip->Fail("'" + clip->name() + "' is not an MP3 file (no MPEG audio frames found)");
            return true;
        }
        std::string warning = CutShort(*clip, declared_);
        if (warning.empty() && r == Mp3Decoder::Result::Error)
            warning = "'" + clip->name() + "' has a damaged end: " + decoder_.error();
        clip->Finish(warning);
        return true;
    }

private:
    bool Begin(AudioClip& clip) {
        std::string error;
        std::vector<uint8_t> head;
        if (!ReadHead(path_, head, error)) {
            clip.Fail(error);
            return true;
        }
        if (WavReader::Looks(head)) {
            wav_ = true;
            std::vector<uint8_t> bytes;
            if (!ReadAll(path_, bytes, error))
                clip.Fail(error);
            else
                WavReader::Read(bytes, clip, error);
            return true;
        }
        if (!decoder_.OpenFile(path_)) {
            clip.Fail(decoder_.error());
            return true;
        }
        // The header's length first: a scan that finds less means the file was cut short.
        declared_ = decoder_.DeclaredFrames();
        if (const int64_t exact = decoder_.ScanFrames(); exact > 0)
            clip.SetExpectedFrames(static_cast<size_t>(exact));
        return false;
    }

    std::string path_;
    std::weak_ptr<AudioClip> clip_;
    Mp3Decoder decoder_;
    std::vector<int16_t> pcm_;
    int64_t declared_ = 0;
    bool started_ = false;
    bool wav_ = false;
};

void RunJob(std::shared_ptr<FileDecodeJob> job, std::shared_ptr<AudioClip> keepUntilDone,
            MainThreadQueue* queue, std::shared_ptr<std::function<void(AudioClip&)>> done) {
    // The job holds the clip weakly between batches; a clip nobody plays any more stops it.
    std::weak_ptr<AudioClip> weak = keepUntilDone;
    keepUntilDone.reset();
    Tasks::Run([job, weak, queue, done] {
        if (!job->Step()) {
            if (auto clip = weak.lock()) RunJob(job, clip, queue, done);
            return;
        }
        auto clip = weak.lock();
        if (!clip || !done || !*done) return;
        if (queue)
            queue->Post([clip, done] { (*done)(*clip); });
        else
            (*done)(*clip);
    });
}

} // namespace

// Decodes a streamed clip's window: ahead of the reader, and from a new place after a far seek.
// One job at a time (the clip's jobRunning_ flag), so the decoder needs no lock.
class StreamedDecoder {
public:
    StreamedDecoder(std::string path, std::weak_ptr<AudioClip> clip,
                    std::function<void(AudioClip&)> done, MainThreadQueue* queue)
        : path_(std::move(path)), clip_(std::move(clip)), done_(std::move(done)), queue_(queue) {}

    void Run() {
        auto clip = clip_.lock();
        if (!clip) return;
        if (!begun_) {
            begun_ = true;
            const bool ok = Begin(*clip);
            Report(clip);
            if (!ok) return;
        }
        Fill(*clip);
        std::lock_guard lock(clip->mutex_);
        clip->jobRunning_ = false;
    }

private:
    bool Begin(AudioClip& clip) {
        auto fail = [&](std::string error) {
            std::lock_guard lock(clip.mutex_);
            clip.state_ = AudioClip::LoadState::Failed;
            clip.error_ = std::move(error);
            return false;
        };
        std::vector<uint8_t> head;
        std::string error;
        if (!ReadHead(path_, head, error)) return fail(error);
        if (!decoder_.OpenFile(path_)) return fail(decoder_.error());
        const int64_t declared = decoder_.DeclaredFrames();
        const int64_t exact = decoder_.ScanFrames();
        int channels = 0, rate = 0;
        if (exact > 0 && decoder_.ReadFormat()) {
            channels = decoder_.channels();
            rate = decoder_.frequency();
        }
        if (exact <= 0 || rate <= 0)
            return fail("'" + clip.name() + "' is not an MP3 file (no MPEG audio frames found)");
        clip.SetFormat(channels, rate);
        std::lock_guard lock(clip.mutex_);
        clip.expected_ = static_cast<size_t>(exact);
        clip.state_ = AudioClip::LoadState::Loaded;
        if (declared > exact + 1152)
            clip.error_ = "'" + clip.name() + "' is cut short: " + Seconds(double(exact) / rate) +
                          " of " + Seconds(double(declared) / rate) + " decoded";
        return true;
    }

    void Fill(AudioClip& clip) {
        const int rate = clip.frequency();
        const auto ahead = static_cast<size_t>(clip.window_.aheadSeconds * float(rate));
        for (;;) {
            size_t want, from, end, total;
            bool move = false;
            {
                std::lock_guard lock(clip.mutex_);
                want = clip.want_;
                clip.want_ = AudioClip::kNoWant;
                from = std::max(clip.readHead_, clip.HeldStart());
                end = clip.frames_;
                total = clip.expected_;
                // A read behind the window, or well past its end, moves the window there.
                move = want != AudioClip::kNoWant &&
                       (want < clip.HeldStart() || want > end + size_t(rate));
            }
            if (move) {
                const size_t start = want & ~(AudioClip::kChunkFrames - 1);
                const bool ok = decoder_.Seek(static_cast<int64_t>(start));
                std::lock_guard lock(clip.mutex_);
                clip.ResetWindow(want);
                // A place the decoder cannot reach ends the clip there.
                if (!ok) clip.expected_ = start;
                atEnd_ = !ok;
                continue;
            }
            if (atEnd_ || end >= total || end >= from + ahead) return;
            pcm_.clear();
            if (decoder_.Decode(pcm_, size_t(rate) / 4) != Mp3Decoder::Result::Frames) {
                // The file decodes to less than its scan said (damaged): it ends where it stops.
                atEnd_ = true;
                std::lock_guard lock(clip.mutex_);
                clip.expected_ = std::min(clip.expected_, clip.frames_);
                return;
            }
            const size_t frames = pcm_.size() / size_t(clip.channels());
            clip.Append(pcm_.data(), std::min(frames, total - end));
        }
    }

    void Report(const std::shared_ptr<AudioClip>& clip) {
        if (!done_) return;
        if (queue_)
            queue_->Post([clip, done = std::move(done_)] { done(*clip); });
        else
            done_(*clip);
    }

    std::string path_;
    std::weak_ptr<AudioClip> clip_;
    std::function<void(AudioClip&)> done_;
    MainThreadQueue* queue_;
    Mp3Decoder decoder_;
    std::vector<int16_t> pcm_;
    bool begun_ = false;
    bool atEnd_ = false;
};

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
    clip->jobRunning_ = true;
    clip->streamer_ =
        std::make_shared<StreamedDecoder>(path, clip, std::move(done), MainThreadQueue::Current());
    Tasks::Run([s = clip->streamer_] { s->Run(); });
    return clip;
}

void AudioClip::Service() {
    std::shared_ptr<StreamedDecoder> job;
    {
        std::lock_guard lock(mutex_);
        if (!streamed_ || jobRunning_ || state_ != LoadState::Loaded) return;
        const auto ahead = static_cast<size_t>(window_.aheadSeconds * float(frequency_));
        const size_t from = std::max(readHead_, HeldStart());
        const bool moved = want_ != kNoWant && (want_ < HeldStart() || want_ >= frames_);
        const bool low = frames_ < expected_ && frames_ < from + ahead / 2;
        if (!moved && !low) return;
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
    clip->SetFormat(channels, frequency);
    clip->SetExpectedFrames(frames);
    clip->Append(pcm.data(), frames);
    clip->Finish();
    return clip;
}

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
        if (!clip->channels()) clip->SetFormat(decoder.channels(), decoder.frequency());
        clip->Append(pcm.data(), pcm.size() / size_t(decoder.channels()));
        pcm.clear();
    }
    if (clip->decodedFrames() == 0) {
        error = "'" + clip->name() + "' is not MP3 data (no MPEG audio frames found)";
        clip->Fail(error);
        return nullptr;
    }
    clip->Finish(CutShort(*clip, decoder.DeclaredFrames()));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path,
                                           std::function<void(AudioClip&)> done) {
    auto clip = CreateFilling(BaseName(path));
    auto job = std::make_shared<FileDecodeJob>(path, clip);
    RunJob(job, clip, MainThreadQueue::Current(),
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
    return complete_ || (streamed_ && state_ != LoadState::Loading);
}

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
    if (frames_ == 0) {
        channels_ = std::clamp(channels, 1, 2);
        frequency_ = frequency;
    }
}

void AudioClip::SetExpectedFrames(size_t frames, bool onlyIfUnknown) {
    std::lock_guard lock(mutex_);
    if (onlyIfUnknown && (expected_ > 0 || complete_)) return;
    expected_ = frames;
    chunks_.reserve((frames >> kChunkShift) + 1);
}

void AudioClip::Append(const int16_t* interleaved, size_t frames) {
    std::lock_guard lock(mutex_);
    if (complete_ || !channels_) return;
    const size_t ch = size_t(channels_);
    while (frames > 0) {
        const size_t inChunk = frames_ & (kChunkFrames - 1);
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
    while (chunks_.size() > 1 && ((chunkBase_ + 1) << kChunkShift) + behind <= readHead_) {
        chunks_.erase(chunks_.begin());
        ++chunkBase_;
    }
}

void AudioClip::ResetWindow(size_t frame) {
    // Called with the lock held.
    chunks_.clear();
    chunkBase_ = frame >> kChunkShift;
    frames_ = chunkBase_ << kChunkShift;
    readHead_ = frame;
}

size_t AudioClip::heldFrames() const {
    std::lock_guard lock(mutex_);
    return frames_ - HeldStart();
}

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

size_t AudioClip::Read(size_t first, size_t count, float* out, int outChannels) const {
    std::lock_guard lock(mutex_);
    if (streamed_) {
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
