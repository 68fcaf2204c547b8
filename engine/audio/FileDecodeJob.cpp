/*
 * Fills a clip from a file in batches, each its own pool task, so other work gets its turn in
 * between. The first Step opens the file and picks the way: a WAV is read whole at once, anything
 * else goes to the MP3 decoder, whose later Steps append PCM until no more comes. Run queues the
 * next task only after the current Step has returned, so the job's state is used by one task at a
 * time and needs no lock.
 */
#include "engine/audio/FileDecodeJob.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipFiles.h"
#include "engine/audio/WavReader.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/TaskPool.h"

namespace engine {

using namespace ClipFiles;

bool FileDecodeJob::Step() {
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
    // No more audio came. Without a single frame the file was no MP3; otherwise the clip is
    // finished with what it has, perhaps with a warning.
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

bool FileDecodeJob::Begin(AudioClip& clip) {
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
    // 0 means the scan failed: the clip then gets no exact length, and decoding goes on
    // regardless.
    if (const int64_t exact = decoder_.ScanFrames(); exact > 0)
        clip.SetExpectedFrames(static_cast<size_t>(exact));
    return false;
}

void FileDecodeJob::Run(std::shared_ptr<FileDecodeJob> job,
                        std::shared_ptr<AudioClip> keepUntilDone, MainThreadQueue* queue,
                        std::shared_ptr<std::function<void(AudioClip&)>> done) {
    // The job holds the clip weakly between batches; a clip nobody plays any more stops it.
    std::weak_ptr<AudioClip> weak = keepUntilDone;
    keepUntilDone.reset();
    Tasks::Run([job, weak, queue, done] {
        if (!job->Step()) {
            if (auto clip = weak.lock()) Run(job, clip, queue, done);
            return;
        }
        auto clip = weak.lock();
        if (!clip || !done || !*done) return;
        // The posted call holds the clip, so it lives until `done` has seen it. `queue` is a bare
        // pointer and must outlive the job.
        if (queue)
            queue->Post([clip, done] { (*done)(*clip); });
        else
            (*done)(*clip);
    });
}

} // namespace engine
