/*
 * Keeps a streamed clip's window of decoded frames filled from an MP3 file. The first Run opens
 * and measures the file and reports the outcome; unless that failed, this and later runs go on to
 * Fill, which keeps ahead of the reader and moves the window after a far seek. Requests and
 * positions pass through clip fields under the clip's mutex_, while seeking and decoding run
 * outside that lock.
 */
#include "engine/audio/StreamedDecoder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipFiles.h"
#include "engine/tasks/MainThreadQueue.h"

#include <algorithm>

namespace engine {

using namespace ClipFiles;

void StreamedDecoder::Run() {
    // The clip may be gone before the job gets its turn; once locked, it stays alive until the job
    // ends.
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

bool StreamedDecoder::Begin(AudioClip& clip) {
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
    // A shortfall of more than 1152 frames leaves the clip Loaded and playable, with error_
    // telling how much is there.
    if (declared > exact + 1152)
        clip.error_ = "'" + clip.name() + "' is cut short: " + Seconds(double(exact) / rate) +
                      " of " + Seconds(double(declared) / rate) + " decoded";
    return true;
}

void StreamedDecoder::Fill(AudioClip& clip) {
    const int rate = clip.frequency();
    const auto ahead = static_cast<size_t>(clip.window_.aheadSeconds * float(rate));
    for (;;) {
        size_t want, from, end, total;
        bool move = false;
        {
            std::lock_guard lock(clip.mutex_);
            want = clip.want_;
            // Taken and cleared under one lock, so a request that comes in during decoding is kept
            // for the next turn.
            clip.want_ = AudioClip::kNoWant;
            from = std::max(clip.readHead_, clip.HeldStart());
            end = clip.frames_;
            total = clip.expected_;
            // A read behind the window, or well past its end, moves the window there.
            move = want != AudioClip::kNoWant &&
                   (want < clip.HeldStart() || want > end + size_t(rate));
        }
        if (move) {
            // Rounds down to a chunk boundary, which needs kChunkFrames to be a power of two: with
            // chunks of 4096, frame 10000 would start at 8192.
            const size_t start = want & ~(AudioClip::kChunkFrames - 1);
            const bool ok = decoder_.Seek(static_cast<int64_t>(start));
            std::lock_guard lock(clip.mutex_);
            clip.ResetWindow(want);
            // A place the decoder cannot reach ends the clip there.
            if (!ok) clip.expected_ = start;
            // A successful seek also clears an earlier end, so going back from the end decodes
            // again.
            atEnd_ = !ok;
            continue;
        }
        if (atEnd_ || end >= total || end >= from + ahead) return;
        pcm_.clear();
        // Small steps bring the loop back to want_ often, so a new seek need not wait for the
        // whole window to fill.
        if (decoder_.Decode(pcm_, size_t(rate) / 4) != Mp3Decoder::Result::Frames) {
            // The file decodes to less than its scan said (damaged): it ends where it stops.
            atEnd_ = true;
            std::lock_guard lock(clip.mutex_);
            clip.expected_ = std::min(clip.expected_, clip.frames_);
            return;
        }
        const size_t frames = pcm_.size() / size_t(clip.channels());
        // Frames beyond the expected length are dropped: with a total of 100000 and end at 95000,
        // at most 5000 are added.
        clip.Append(pcm_.data(), std::min(frames, total - end));
    }
}

// The posted call holds the clip by shared pointer, so it lives until the main thread has run
// `done`. Without a queue, `done` runs right here on the decoding thread.
void StreamedDecoder::Report(const std::shared_ptr<AudioClip>& clip) {
    if (!done_) return;
    if (queue_)
        queue_->Post([clip, done = std::move(done_)] { done(*clip); });
    else
        done_(*clip);
}

} // namespace engine
