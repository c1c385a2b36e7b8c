/*
 * Turns an edit session into a media file by pulling pictures and mixed sound from the session and
 * feeding them to an FFMediaWriter. For video, the calling thread draws and reads back frames,
 * ExportStages passes them to the encoding stage, and the encode lambda there pulls the sound, so
 * that picture and sound stay in step. For sound alone, one loop on the calling thread does all
 * the work. Both write to a part file first, and publish moves it onto the target only after the
 * writer has been closed. The stages must end before the writer, the audio frame and the audio
 * output are touched again, because the encode lambda uses all three.
 */
#include "edit/NQEditWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "edit/NQEditAudioOutput.h"
#include "edit/NQEditManagerInternal.h"
#include "gl/GLPixelReader.h"
#include "media/FFEncodeQueue.h"
#include "media/FFMediaWriter.h"
#include "runtime/RenderManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
namespace fs = std::filesystem;

namespace {

// Samples per channel in one audio block. Audio timestamps count samples, so successive blocks
// carry 0, 1024, 2048 and so on.
constexpr int kAudioBlock = 1024;
constexpr double kMaxExportSeconds = 86400.0;
constexpr int64_t kAudioBitRate = 128000;
// Frames between drawing and encoding: the one being read back, the one being handed over and two encoding.
constexpr size_t kQueuedFrames = 4;

using Clock = std::chrono::steady_clock;

// Frame numbers of the media writer are 32-bit, and an export of more than a day would never end in practice.
bool rangeTooLong(double range)
{
    // A range of exactly 86400 s passes, while a NaN fails the comparison and is refused along
    // with the long ones.
    if (range <= kMaxExportSeconds) {
        return false;
    }
    JXLogError("Export: the range of %g s is longer than a day", range);
    return true;
}

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The file the export writes before it is moved onto the caller's path: a hidden name in the same folder
// that keeps the extension, which chooses the container.
std::string partPath(const std::string& target)
{
    // The process id separates processes and the counter separates exports within one. With pid
    // 812, the first export to /a/clip.mp4 writes /a/.clip.part-812-1.mp4. Staying in the target's
    // folder lets the final rename work without crossing file systems.
    static std::atomic<unsigned> counter{0};
    const fs::path path(target);
    const std::string name = "." + path.stem().string() + ".part-" + std::to_string(getpid()) + "-"
        + std::to_string(++counter) + path.extension().string();
    return (path.parent_path() / name).string();
}

void removeFile(const std::string& path)
{
    // The error_code overload doesn't throw, and a file that doesn't exist is no error, so callers
    // may use this even when the part file was never created.
    std::error_code error;
    fs::remove(path, error);
}

// Moves the finished file onto its path; false (the part file removed) when that fails.
bool publish(const std::string& part, const std::string& target)
{
    std::error_code error;
    // A rename replaces an existing target in one step, so the earlier file stays in place until
    // the new one is complete.
    fs::rename(part, target, error);
    if (error) {
        JXLogError("Export: cannot move the finished file onto %s: %s", target.c_str(), error.message().c_str());
        removeFile(part);
        return false;
    }
    return true;
}

// The caller's path as a file-system path ("file:" is the only protocol an output may use).
std::string localPath(const std::string& path)
{
    return path.compare(0, 5, "file:") == 0 ? path.substr(5) : path;
}

// Makes a planar float frame of kAudioBlock samples, or returns null on failure. The caller owns
// it and must release it with av_frame_free. Without ownBuffers the frame has only its description
// and no sample memory.
AVFrame* makeAudioFrame(int channels, int rate, bool ownBuffers)
{
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        return nullptr;
    }
    frame->nb_samples = kAudioBlock;
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = rate;
    av_channel_layout_default(&frame->ch_layout, channels);
    // The buffer size is worked out from nb_samples, format and channel layout, so those must be
    // set before this call.
    if (ownBuffers && av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    return frame;
}

// The stages after drawing: read-backs into a ring of pixel-pack buffers and the encoding queue, which reads
// the mapped buffers. A frame's buffer is mapped once the next frame is drawn; a slot's buffer is unmapped only
// when the queue has encoded its frame. Ends the encoding thread before the buffers go (GL thread).
struct ExportStages {
    // The queue and the ring get the same number of slots, so a slot number taken from the queue
    // also names its pixel buffer in the ring.
    ExportStages(size_t slots, FFEncodeQueue::Encode encode)
        : queue(slots, 0, std::move(encode))
        , ring(static_cast<int>(slots))
    {
    }
    // This also runs after an explicit finish() or abandon(), so ending the queue and releasing
    // the ring must both tolerate being repeated.
    ~ExportStages() { abandon(); }
    ExportStages(const ExportStages&) = delete;
    ExportStages& operator=(const ExportStages&) = delete;

    // Overwrites the pending slot, so the previous one must have gone through pushPending() first.
    // The constant true lets the call be chained into the render loop's condition.
    bool setPending(int slot, long long index)
    {
        pending = slot;
        pendingIndex = index;
        return true;
    }
    // Hands the frame read last to the queue; false when its buffer cannot be mapped.
    bool pushPending()
    {
        // Nothing is waiting on the first frame, or at any time in serial mode, and that counts as
        // success.
        if (pending < 0) {
            return true;
        }
        const unsigned char* pixels = ring.map(pending);
        if (pixels == nullptr) {
            JXLogError("Export: frame %lld could not be read back", pendingIndex);
            // The queue will never see this slot as a pushed frame, so it is returned here.
            queue.giveBack(pending);
            pending = -1;
            return false;
        }
        queue.push(pending, pixels, pendingIndex);
        pending = -1;
        return true;
    }
    bool finish()
    {
        // The encoder reads straight from the mapped buffers, so the queue has to drain before the
        // ring lets go of them.
        const bool ok = queue.finish();
        ring.release();
        return ok;
    }
    void abandon()
    {
        // A pending slot has been taken but not pushed, so it goes back before the queue is shut
        // down.
        if (pending >= 0) {
            queue.giveBack(pending);
            pending = -1;
        }
        queue.abandon();
        ring.release();
    }

    FFEncodeQueue queue;
    GLPixelPackRing ring;
    // Slot whose read-back has started but which hasn't been pushed yet; -1 when there is none.
    int pending = -1;
    long long pendingIndex = 0;
};

} // namespace

// The session is borrowed and never deleted here. With a null session the size and range stay
// zero, and both save methods refuse to run.
NQEditWriter::NQEditWriter(NQEditManagerInternal* session, std::string path, std::string encoderName)
    : mSession(session)
    , mPath(std::move(path))
    , mEncoderName(std::move(encoderName))
{
    if (mSession != nullptr) {
        // Integer division drops an odd last pixel, so 1081 becomes 1080, and a negative size
        // becomes 0.
        mWidth = std::max(0, mSession->options()->width(true)) / 2 * 2;
        mHeight = std::max(0, mSession->options()->height(true)) / 2 * 2;
        if (mWidth > 0 && mHeight > 0) {
            // Four bytes per pixel. The cast comes first so that the product is computed in size_t
            // and not in int. For an empty size the pointer stays null, which saveVideo checks
            // before drawing.
            mFrameBuffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(mWidth) * mHeight * 4));
        }
        setTimeRange(0.0, mSession->duration());
    }
}

NQEditWriter::~NQEditWriter()
{
    delete mWriter;
    std::free(mFrameBuffer);
}

// The order of the steps matters: a missing end is filled in before the swap, and clamping comes
// last. With a duration of 10, (4, 0) gives 4 to 10, (8, 3) gives 3 to 8, and (-2, 15) gives 0 to
// 10. A start beyond the duration collapses: (12, 0) becomes 10 to 12 after the swap and then 10
// to 10.
void NQEditWriter::setTimeRange(double start, double end)
{
    const double duration = mSession != nullptr ? std::max(0.0, mSession->duration()) : 0.0;
    if (!std::isfinite(start)) {
        start = 0.0;
    }
    if (!std::isfinite(end) || end <= 0.0) {
        end = duration;
    }
    if (end < start) {
        std::swap(start, end);
    }
    mStart = std::min(std::max(start, 0.0), duration);
    mEnd = std::min(std::max(end, 0.0), duration);
}

// The factor is handed to the media writer when an export sets it up, so a later change affects
// only the next one.
void NQEditWriter::setBitRateControl(float factor)
{
    mBitRateControl = factor;
}

void NQEditWriter::setCallback(Callback callback)
{
    mCallback = std::move(callback);
}

// Without a callback the answer is false, meaning carry on.
bool NQEditWriter::report(float progress, NQJXExportVideoState state)
{
    return mCallback ? mCallback(progress, state) : false;
}

bool NQEditWriter::saveVideo(bool withAudio, bool pal)
{
    const Clock::time_point runStart = Clock::now();
    // Preset for the early returns below; later exits overwrite it where they have a more exact
    // reason.
    mVideoError = NQJX_ERROR;
    if (mSession == nullptr) {
        JXLogError("Export: no edit to export");
        return false;
    }
    const NQJXOptions options = *mSession->options();
    double t = mStart;
    const int fps = options.fps();
    const double range = mEnd - mStart;

    if (mPath.empty()) {
        JXLogError("Invalid output file path");
        return false;
    }
    // mStop is set when the last frame is reached or the callback cancels, and nothing clears it,
    // so a second run would leave the render loop without drawing a frame.
    if (mStop) {
        JXLogError("Export: this writer has already written its export");
        return false;
    }
    if (rangeTooLong(range)) {
        return false;
    }
    // Cancelling here costs nothing, as no writer or part file exists yet.
    if (report(0.0f, NQJXExportVideoStateStarted)) {
        mVideoError = NQJX_TASK_CANCELED;
        return false;
    }
    RenderManager* root = mSession->render();
    if (root == nullptr || !root->isValid() || fps <= 0 || mFrameBuffer == nullptr) {
        JXLogError("Export: the edit cannot be drawn (size %dx%d, %d fps)", mWidth, mHeight, fps);
        return false;
    }

    const std::string target = localPath(mPath);
    const std::string part = partPath(target);
    delete mWriter;
    mWriter = new FFMediaWriter(part.c_str(), mEncoderName.empty() ? nullptr : mEncoderName.c_str());
    mWriter->setBitrateControl(mBitRateControl);
    mWriter->setEnableMux(true);
    mWriter->setIsPal(pal);
    // Shared exit for failures before the render loop. The writer is deleted before its file is
    // removed, and fileOpened is true only once start() has been attempted. The caller sets
    // mVideoError beforehand if the preset doesn't fit.
    auto fail = [&](bool fileOpened) {
        delete mWriter;
        mWriter = nullptr;
        if (fileOpened) {
            removeFile(part);
        }
        return false;
    };
    if (!mWriter->addVideoInput(mWidth, mHeight, static_cast<float>(fps), nullptr)) {
        JXLogError("Export: the video encoder cannot be set up for %s", mPath.c_str());
        mVideoError = NQJX_ENCODER_INIT_FAIL;
        return fail(false);
    }

    NQEditAudioOutput* audio = mSession->audioManager();
    const bool withAudioStream = withAudio && audio != nullptr && audio->trackCount() > 0;
    AVFrame* audioFrame = nullptr;
    double rate = 0.0;
    int channels = 0;
    if (withAudioStream) {
        rate = audio->outputSampleRate();
        channels = audio->outputChannelCount();
        // The rate is cut to an int and used as the time base's denominator, so a value below 1
        // would give a zero denominator.
        if (rate < 1.0 || channels < 1 || channels > AV_NUM_DATA_POINTERS) {
            JXLogError("Export: unusable audio output (%f Hz, %d channels)", rate, channels);
            return fail(false);
        }
        // With a time base of 1/rate, a timestamp is simply a sample count: at 48000 Hz, sample
        // 48000 lies at one second.
        if (!mWriter->addAudioInput(kAudioBitRate, static_cast<int>(rate), channels,
                AVRational{1, static_cast<int>(rate)}, AV_SAMPLE_FMT_FLTP)) {
            JXLogError("Export: the audio encoder cannot be set up for %s", mPath.c_str());
            mVideoError = NQJX_ENCODER_INIT_FAIL;
            return fail(false);
        }
        // The output is positioned at the start of the range before it starts. From here on, each
        // way out of this method has to call audio->stop().
        audio->setDuration(mSession->duration());
        audio->seek(mStart);
        audio->start(kAudioBlock);
        audioFrame = makeAudioFrame(channels, static_cast<int>(rate), true);
        if (audioFrame == nullptr) {
            JXLogError("Export: cannot allocate an audio frame");
            audio->stop();
            return fail(false);
        }
    }

    if (!mWriter->start()) {
        JXLogError("Export: cannot open %s for writing", mPath.c_str());
        mVideoError = NQJX_ENCODE_VIDEO_FAIL;
        av_frame_free(&audioFrame);
        if (withAudioStream) {
            audio->stop();
        }
        return fail(true);
    }

    // Frame n is read back and handed to the encoding stage, which mixes and encodes the sound due by its end,
    // then converts and encodes the picture, while frame n + 1 is drawn. Frames reach the encoder in order;
    // at most kQueuedFrames are in flight.
    const double step = 1.0 / fps;
    // End time of the newest frame given to encode. It is kept apart from t, which the drawing
    // side has usually moved further ahead.
    double encodedEnd = mStart;
    long long pulled = 0;
    // Added to inside encode and read only after the stages have finished or been abandoned.
    double encodeTime = 0.0;
    std::vector<float*> audioPlanes(static_cast<size_t>(channels));
    FFMediaWriter* writer = mWriter;
    auto encode = [&](const unsigned char* pixels, long long n) {
        const Clock::time_point encodeStart = Clock::now();
        // The same sum of steps as the drawing side's.
        encodedEnd += step;
        bool ok = true;
        if (withAudioStream) {
            // Sound due since the start of the range, in samples. Only whole blocks are pulled and
            // the remainder carries over. At 48000 Hz and 30 fps about 1600 samples are due after
            // frame 0, so one block goes out; after frame 1 about 3200 are due and two more go
            // out, which brings pulled to 3072.
            const long long needed = static_cast<long long>((encodedEnd - mStart) * rate);
            while (ok && !audio->isStreamFinished() && needed - pulled >= kAudioBlock) {
                // One frame serves every block: the output mixes straight into its planes.
                if (av_frame_make_writable(audioFrame) < 0) {
                    JXLogError("Export: cannot write the audio frame at sample %lld", pulled);
                    ok = false;
                    break;
                }
                for (int c = 0; c < channels; ++c) {
                    audioPlanes[static_cast<size_t>(c)] = reinterpret_cast<float*>(audioFrame->extended_data[c]);
                }
                if (audio->getNextBlock(kAudioBlock, audioPlanes) != 0) {
                    JXLogError("Export: the audio output gave no block at sample %lld", pulled);
                    ok = false;
                    break;
                }
                audioFrame->pts = pulled;
                if (writer->writeAudioFrame(audioFrame, pulled, nullptr) < 0) {
                    JXLogError("Export: the sound at sample %lld could not be encoded", pulled);
                    ok = false;
                }
                pulled += kAudioBlock;
            }
        }
        // The picture is skipped once the sound has failed, and the false result reports the
        // failure to the queue.
        if (ok && writer->writeVideoFrameData(const_cast<unsigned char*>(pixels), static_cast<int>(n), fps, nullptr) < 0) {
            JXLogError("Export: frame %lld could not be encoded", n);
            ok = false;
        }
        encodeTime += secondsSince(encodeStart);
        return ok;
    };
    const bool serial = FFEncodeQueue::serial();
    // Declared after everything encode captures by reference, so on leaving the scope the stages
    // are torn down while those variables still exist. Serial mode needs one slot because each
    // frame is pushed as soon as it is read.
    ExportStages stages(serial ? 1 : kQueuedFrames, encode);

    bool cancelled = false;
    bool writeFailed = false;
    double renderTime = 0.0;
    // The end of the range is tested after drawing, so even an empty range yields one frame.
    for (long long n = 0; !mStop; ++n) {
        const Clock::time_point frameStart = Clock::now();
        mSession->setCurrentTime(t);
        mSession->draw();
        if (mSession->lastFrameFailed()) {
            JXLogError("Export: frame %lld could not be drawn", n);
            writeFailed = true;
            break;
        }
        t += step;

        const int slot = stages.queue.take();
        if (slot < 0) {
            // The encoding stage has failed (and said why).
            writeFailed = true;
            break;
        }
        mSession->beginReadContent();
        if (serial) {
            GLReadPixels(mWidth, mHeight, true, mFrameBuffer);
        } else {
            // The slot's last frame is encoded: its buffer takes this frame's read.
            stages.ring.unmap(slot);
            stages.ring.start(slot, mWidth, mHeight, true);
        }
        mSession->endReadContent();
        // Serial mode pushes frame n at once from mFrameBuffer. Otherwise frame n - 1 is pushed
        // first and only then does n become the pending one; the other order would lose a frame.
        if (serial) {
            stages.queue.push(slot, mFrameBuffer, n);
        } else if (!stages.pushPending() || !stages.setPending(slot, n)) {
            writeFailed = true;
            break;
        }
        // t already holds the start of the next frame, so the loop ends when that frame would
        // begin at or after the end. A range from 0 to 0.1 s at 25 fps moves t to 0.04, 0.08 and
        // 0.12, which makes three frames.
        if (JxSecondsGEqualThan(t, mEnd, true)) {
            mStop = true;
        }
        renderTime += secondsSince(frameStart);
        if (mCallback) {
            const float progress = range > 0.0 ? static_cast<float>((t - mStart) / range * 100.0) : 100.0f;
            // Once the last frame has set mStop, a true from the callback no longer cancels, and
            // the export completes.
            if (mCallback(progress, NQJXExportVideoStateInProgress) && !mStop) {
                mStop = true;
                cancelled = true;
            }
        }
    }
    // After a normal end the last frame is still pending and has to be pushed before the queue is
    // drained. A cancel or an earlier failure skips that push, and abandon() returns the slot.
    if (cancelled || writeFailed || !stages.pushPending()) {
        // When neither flag was set, this branch was reached because the last push failed, so that
        // is recorded as a write failure.
        writeFailed = writeFailed || !cancelled;
        stages.abandon();
    } else if (!stages.finish()) {
        writeFailed = true;
    }
    JXLogInfo("Render loop finish, renderTime : %0.3f, encodeTime : %0.3f, totalTime : %0.3f", renderTime, encodeTime,
        secondsSince(runStart));

    // The encoding stage has ended by now, so this thread may use the writer, the audio frame and
    // the audio output again.
    if (withAudioStream) {
        if (mWriter->writeAudioFrame(nullptr, 0, nullptr) < 0) {
            writeFailed = true;
        }
        av_frame_free(&audioFrame);
        audio->stop();
    }
    // The writer is closed after a cancel or failure too, so the part file is no longer in use
    // when it is removed or renamed.
    const bool closeFailed = !mWriter->close();
    delete mWriter;
    mWriter = nullptr;

    // Tested before the failures, so a cancelled export reports NQJX_TASK_CANCELED even if closing
    // went wrong as well.
    if (cancelled) {
        JXLogInfo("Export of %s cancelled", mPath.c_str());
        mVideoError = NQJX_TASK_CANCELED;
        removeFile(part);
        return false;
    }
    if (closeFailed || writeFailed) {
        JXLogError("Export: %s could not be written completely", mPath.c_str());
        mVideoError = NQJX_ENCODE_VIDEO_FAIL;
        removeFile(part);
        return false;
    }
    // publish removes the part file itself when the move fails.
    if (!publish(part, target)) {
        mVideoError = NQJX_ENCODE_VIDEO_FAIL;
        return false;
    }
    mVideoError = NQJX_NO_ERROR;
    report(100.0f, NQJXExportVideoStateFinished);
    return true;
}

// Pulls, encodes and reports block by block on the calling thread, without the queue. It leaves
// mStop and mVideoError alone, so a run here doesn't use up the writer for saveVideo.
bool NQEditWriter::saveAudio()
{
    if (mSession == nullptr) {
        JXLogError("Export: no edit to export");
        return false;
    }
    NQEditAudioOutput* audio = mSession->audioManager();
    if (audio == nullptr) {
        JXLogError("Export: the edit has no audio output");
        return false;
    }
    if (mPath.empty()) {
        JXLogError("Invalid output file path");
        return false;
    }
    if (rangeTooLong(mEnd - mStart)) {
        return false;
    }
    report(0.0f, NQJXExportVideoStateStarted);

    // The export moves the audio output's position; this value is put back after the loop, whether
    // or not the export succeeded.
    const double remembered = audio->currentTime();
    const int channels = audio->outputChannelCount();
    const double rate = audio->outputSampleRate();
    const double range = mEnd - mStart;
    if (rate < 1.0 || channels < 1 || channels > AV_NUM_DATA_POINTERS) {
        JXLogError("Export: unusable audio output (%f Hz, %d channels)", rate, channels);
        return false;
    }

    const std::string target = localPath(mPath);
    const std::string part = partPath(target);
    delete mWriter;
    mWriter = new FFMediaWriter(part.c_str(), nullptr);
    mWriter->setBitrateControl(mBitRateControl);
    if (!mWriter->addAudioInput(kAudioBitRate, static_cast<int>(rate), channels, AVRational{1, static_cast<int>(rate)},
            AV_SAMPLE_FMT_FLTP)) {
        JXLogError("Export: the audio encoder cannot be set up for %s", mPath.c_str());
        delete mWriter;
        mWriter = nullptr;
        return false;
    }
    audio->setDuration(mSession->duration());
    audio->seek(mStart);
    audio->start(kAudioBlock);

    // From here failures set a flag and don't return, so that the clean-up and the seek back below
    // run in every case.
    AVFrame* frame = makeAudioFrame(channels, static_cast<int>(rate), true);
    bool failed = frame == nullptr;
    if (failed) {
        JXLogError("Export: cannot allocate an audio frame");
    } else if (!mWriter->start()) {
        JXLogError("Export: cannot open %s for writing", mPath.c_str());
        failed = true;
    }

    bool cancelled = false;
    if (!failed) {
        std::vector<float*> planes(static_cast<size_t>(channels));
        // Limits the callback to one call per new whole second of sound. At 48000 Hz, block 46
        // ends at 0.98 s and block 47 at 1.003 s, so the first call comes after block 47.
        long long reportedSeconds = 0;
        // k counts from 1: block k starts at sample (k - 1) * 1024 and ends at k * 1024. The audio
        // output running out ends the loop without an error.
        for (long long k = 1; !audio->isStreamFinished() && !cancelled; ++k) {
            if (av_frame_make_writable(frame) < 0) {
                failed = true;
                break;
            }
            for (int c = 0; c < channels; ++c) {
                planes[c] = reinterpret_cast<float*>(frame->extended_data[c]);
            }
            if (audio->getNextBlock(kAudioBlock, planes) != 0) {
                JXLogError("Export: the audio output gave no block at sample %lld", (k - 1) * kAudioBlock);
                failed = true;
                break;
            }
            frame->pts = (k - 1) * kAudioBlock;
            if (mWriter->writeAudioFrame(frame, 0, nullptr) < 0) {
                failed = true;
            }
            const double s = static_cast<double>(k * kAudioBlock) / rate;
            const long long seconds = static_cast<long long>(s);
            if (mCallback && seconds != reportedSeconds) {
                const float progress
                    = range > 0.0 ? static_cast<float>(static_cast<double>(seconds) * 100.0 / range) : 100.0f;
                cancelled = mCallback(progress, NQJXExportVideoStateInProgress);
                reportedSeconds = seconds;
            }
            // s is measured from the start of the range, and the last block is written whole. A
            // range of 0.1 s at 48000 Hz is 4800 samples, which takes five blocks, or 5120
            // samples.
            if (JxSecondsGEqualThan(s, range, true)) {
                break;
            }
        }
        if (!mWriter->close()) {
            failed = true;
        }
    }
    // The frame may be null here if its allocation failed; av_frame_free accepts that.
    av_frame_free(&frame);
    delete mWriter;
    mWriter = nullptr;
    audio->seek(remembered);

    // A failure takes precedence over a cancel in the log, and either one discards the part file.
    if (cancelled || failed) {
        if (failed) {
            JXLogError("Export: %s could not be written completely", mPath.c_str());
        } else {
            JXLogInfo("Export of %s cancelled", mPath.c_str());
        }
        removeFile(part);
        return false;
    }
    if (!publish(part, target)) {
        return false;
    }
    report(100.0f, NQJXExportVideoStateFinished);
    return true;
}

} // namespace NQEdit
