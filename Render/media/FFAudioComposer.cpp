/*
 * Mixes the tracks into one stream. exportAudio() has prepareForExport() build a filter graph from
 * filterDescription(); exportLoop() then alternates fillAudioFifoBuffer(), which feeds decoded
 * frames to the graph, with flushFifoBufferSink(), which moves mixed samples through a FIFO to the
 * delegate. The graph owns the source filters the tracks point to, so it has to be freed through
 * freeGraph() before the tracks go. The FIFO outlives an export, and its existence freezes the
 * output format.
 */
#include "media/FFAudioComposer.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "audio/Downmix.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

// ---- AudioTrack ----

FFAudioComposer::AudioTrack::AudioTrack(FFAudioComposer* composer, size_t index, std::unique_ptr<FFAudioReader> reader)
    : mIndex(index)
    , mReader(std::move(reader))
    , mComposer(composer)
{
    setIndex(index);
    mBufferFilter = avfilter_get_by_name("abuffer");
    mDuration = mReader->getDurationSeconds();
    // A new track covers its whole source. This length stays as the upper limit for later start
    // and duration changes.
    mSourceDuration = mDuration;
}

FFAudioComposer::AudioTrack::~AudioTrack()
{
    releaseSource();
}

void FFAudioComposer::AudioTrack::setIndex(size_t index)
{
    mIndex = index;
    mInputLabel = "in" + std::to_string(index);
    // The label names the track's source filter and its open input in the filter description, so
    // it must change together with the index.
    mCurrentLabel = mInputLabel;
}

void FFAudioComposer::AudioTrack::releaseSource()
{
    if (mSource != nullptr) {
        avfilter_free(mSource);
        mSource = nullptr;
    }
}

bool FFAudioComposer::AudioTrack::setStartTime(float x, bool keep)
{
    x = std::min(x, mSourceDuration);
    if (!keep) {
        // The end point in the source stays put while the start moves. For a 10 s source, moving
        // the start from 0 to 3 leaves 7 s, and moving it back to 1 gives 7 - (1 - 3) = 9 s.
        mDuration -= x - mStartTime;
    }
    mStartTime = x;
    mDuration = std::max(0.0f, std::min(mDuration, mSourceDuration));
    // Sample-exact: a seek to the nearest packet would start the sound up to a few frames late.
    return mReader->seekToTime(x);
}

void FFAudioComposer::AudioTrack::setDuration(float x)
{
    mDuration = std::max(0.0f, std::min(x, mSourceDuration));
}

void FFAudioComposer::AudioTrack::setVolume(float x)
{
    mVolume = std::max(0.0f, std::min(x, 1.0f));
}

bool FFAudioComposer::AudioTrack::isTrimmed() const
{
    // The comparison is exact: a duration set back to the full source length counts as untrimmed
    // again.
    return mStartTime != 0 || mDuration != mSourceDuration;
}

// Describes the decoded audio to the abuffer filter. A stereo 44.1 kHz planar float source with a
// matching time base gives
// "time_base=1/44100:sample_rate=44100:sample_fmt=fltp:channel_layout=0x3". fillAudioFifoBuffer()
// stamps its frames from the same reader values, so the two must be changed together.
std::string FFAudioComposer::AudioTrack::sourceArguments() const
{
    const AVRational tb = mReader->getTimeBase();
    const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(mReader->getSampleFormat()));
    char text[256];
    snprintf(text, sizeof(text), "time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=0x%llx", tb.num, tb.den,
        mReader->getSampleRate(), format != nullptr ? format : "",
        static_cast<unsigned long long>(mReader->getChannelLayout()));
    return text;
}

// ---- FFAudioComposer ----

FFAudioComposer::FFAudioComposer(FFAudioComposerDelegate* delegate)
    : mDelegate(delegate)
{
    mOutputFrame = av_frame_alloc();
    mSinkFrame = av_frame_alloc();
}

FFAudioComposer::~FFAudioComposer()
{
    // This order matters: freeGraph() clears each track's source pointer, so the track destructors
    // that follow do not free filters the graph has already freed.
    freeGraph();
    mTracks.clear();
    av_frame_free(&mOutputFrame);
    av_frame_free(&mSinkFrame);
    if (mFifo != nullptr) {
        av_audio_fifo_free(mFifo);
    }
    av_channel_layout_uninit(&mChannelLayout);
}

void FFAudioComposer::freeGraph()
{
    for (auto& track : mTracks) {
        track->mSource = nullptr; // owned by the graph
    }
    avfilter_graph_free(&mGraph);
    mSink = nullptr;
}

FFAudioComposer::AudioTrack* FFAudioComposer::addAudioTrack(std::string path)
{
    auto reader = std::make_unique<FFAudioReader>(path.c_str());
    if (!reader->hasAudio()) {
        return nullptr;
    }
    // The new index is the current count. The returned pointer stays usable while the vector
    // grows, because the vector holds owning pointers and not the tracks themselves; it ends with
    // the track's removal.
    mTracks.push_back(std::make_unique<AudioTrack>(this, mTracks.size(), std::move(reader)));
    return mTracks.back().get();
}

FFAudioComposer::AudioTrack* FFAudioComposer::getAudioTrack(size_t index) const
{
    return index < mTracks.size() ? mTracks[index].get() : nullptr;
}

bool FFAudioComposer::removeAudioTrack(AudioTrack* track)
{
    for (size_t i = 0; i < mTracks.size(); ++i) {
        if (mTracks[i].get() == track) {
            return removeAudioTrack(i);
        }
    }
    return false;
}

bool FFAudioComposer::removeAudioTrack(size_t index)
{
    if (index >= mTracks.size()) {
        return false;
    }
    // Erasing destroys the track, so pointers to it end here. The rest are renumbered so that
    // labels keep matching positions: after removing track 0 of three, "in1" and "in2" become
    // "in0" and "in1".
    mTracks.erase(mTracks.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = 0; i < mTracks.size(); ++i) {
        mTracks[i]->setIndex(i);
    }
    return true;
}

void FFAudioComposer::setSamplePerFrame(int samples)
{
    // The FIFO is allocated for one sample format, channel count and frame size. Once the first
    // export has made it, this and the other format setters ignore new values without a message.
    if (mFifo == nullptr && samples > 0) {
        mSamplesPerFrame = samples;
    }
}

void FFAudioComposer::setSampleRate(int rate)
{
    if (mFifo == nullptr && rate > 0) {
        mSampleRate = rate;
    }
}

void FFAudioComposer::setSampleFormat(AVSampleFormat format)
{
    if (mFifo == nullptr) {
        mSampleFormat = format;
    }
}

void FFAudioComposer::setChannelCount(int count)
{
    if (mFifo == nullptr && count > 0) {
        mChannels = count;
        // The old layout is released before it is overwritten, as a custom layout can own memory.
        av_channel_layout_uninit(&mChannelLayout);
        av_channel_layout_default(&mChannelLayout, count);
    }
}

void FFAudioComposer::setTrackStartTime(size_t index, float x, bool keep)
{
    if (AudioTrack* track = getAudioTrack(index)) {
        track->setStartTime(x, keep);
    }
}

void FFAudioComposer::setTrackInPoint(size_t index, float x)
{
    withTrack(index, &AudioTrack::setInPoint, x);
}

void FFAudioComposer::setTrackDuration(size_t index, float x)
{
    withTrack(index, &AudioTrack::setDuration, x);
}

void FFAudioComposer::setTrackVolume(size_t index, float x)
{
    withTrack(index, &AudioTrack::setVolume, x);
}

void FFAudioComposer::withTrack(size_t index, void (AudioTrack::*setter)(float), float x)
{
    // An index out of range is ignored, so the setters by index need no check of their own.
    if (AudioTrack* track = getAudioTrack(index)) {
        (track->*setter)(x);
    }
}

float FFAudioComposer::trackValue(size_t index, float (AudioTrack::*getter)() const) const
{
    const AudioTrack* track = getAudioTrack(index);
    // A missing track reads as 0, which can't be told apart from a real value of 0.
    return track != nullptr ? (track->*getter)() : 0;
}

float FFAudioComposer::getStartTimeForTrack(size_t index) const
{
    return trackValue(index, &AudioTrack::getStartTime);
}

float FFAudioComposer::getInPointForTrack(size_t index) const
{
    return trackValue(index, &AudioTrack::getInPoint);
}

float FFAudioComposer::getOutPointForTrack(size_t index) const
{
    return trackValue(index, &AudioTrack::getOutPoint);
}

float FFAudioComposer::getVolumeForTrack(size_t index) const
{
    return trackValue(index, &AudioTrack::getVolume);
}

float FFAudioComposer::getDurationForTrack(size_t index) const
{
    return trackValue(index, &AudioTrack::getDuration);
}

bool FFAudioComposer::isTrackTrimmed(size_t index) const
{
    const AudioTrack* track = getAudioTrack(index);
    return track != nullptr && track->isTrimmed();
}

// Writes one chain per track, then the mix. One track at full volume with no start time or fades
// gives
// "[in0]volume=1[in0v];[in0v]apad=whole_len=9e+09[in0p];[in0p]amix=inputs=1:duration=longest:dropout_transition=0[pout];[pout]asetnsamples=1024[out]".
std::string FFAudioComposer::filterDescription() const
{
    std::ostringstream out;
    const size_t count = mTracks.size();
    for (const auto& track : mTracks) {
        const std::string& label = track->mInputLabel;
        std::string current = label;
        // Each step reads the label the step before it wrote, so optional steps can be left out
        // without breaking the chain. Suffixes must differ within a track.
        auto element = [&](const std::string& body, const char* suffix) {
            out << "[" << current << "]" << body << "[" << label << suffix << "];";
            current = label + suffix;
        };
        const float s = track->mStartTime;
        std::ostringstream volume;
        // amix scales each input by one over the number of inputs, and this factor cancels that.
        // With three tracks at volume 0.5, the chain applies 1.5 and the mix brings it back to
        // 0.5.
        volume << "volume=" << static_cast<float>(count) * track->mVolume;
        element(volume.str(), "v");
        if (s > 0) {
            // adelay takes milliseconds per channel, separated by a bar: a start of 1.25 s becomes
            // "1250|1250".
            const int delay = static_cast<int>(s * 1000);
            element("adelay=" + std::to_string(delay) + "|" + std::to_string(delay), "d");
        }
        if (track->mFadeIn > 0) {
            std::ostringstream fade;
            fade << "afade=type=in:st=" << s << ":d=" << track->mFadeIn;
            element(fade.str(), "e");
        }
        if (track->mFadeOut > 0) {
            // Fade times count from the start of the delayed stream, hence the added start time. A
            // start of 2, a duration of 10 and a fade of 3 begin the fade at 9 and end it at 12.
            element("afade=t=out:st=" + std::to_string(s + track->mDuration - track->mFadeOut)
                    + ":d=" + std::to_string(track->mFadeOut),
                "h");
        }
        // Padding keeps short tracks supplying silence, so the mix does not lose inputs and its
        // scaling stays constant. The export length is therefore enforced in
        // flushFifoBufferSink(), not by the graph. The "p" label must be written for every track,
        // as the mix reads it.
        element("apad=whole_len=9e+09", "p");
    }
    for (const auto& track : mTracks) {
        out << "[" << track->mInputLabel << "p"
            << "]";
    }
    out << "amix=inputs=" << count
        << ":duration=longest:dropout_transition=0[pout];[pout]asetnsamples=" << mSamplesPerFrame << "[out]";
    return out.str();
}

bool FFAudioComposer::exportAudio()
{
    if (mDelegate != nullptr) {
        mDelegate->onExportBegin();
    }
    // An empty composer skips preparation, and exportLoop() reports the end for it. A delegate
    // told of the beginning thus gets a closing call on the failure paths too.
    if (!mTracks.empty() && !prepareForExport()) {
        if (mDelegate != nullptr) {
            mDelegate->onAudioFrame(nullptr, 0, true);
        }
        return false;
    }
    return exportLoop();
}

bool FFAudioComposer::prepareForExport()
{
    freeGraph();
    mFrameCounter = 0;
    mCancel = false;
    mSinkEnded = false;
    mCurrentPTS = 0;
    if (mFifo == nullptr) {
        mFifo = av_audio_fifo_alloc(mSampleFormat, mChannels, 30 * mSamplesPerFrame);
        if (mFifo == nullptr) {
            return false;
        }
    } else {
        // Samples left from an earlier export would otherwise open this one.
        av_audio_fifo_reset(mFifo);
    }
    // Any negative length is derived: a negative bound would let the padded mix run on without end.
    if (mMaxDuration < 0) {
        float longest = 0;
        for (const auto& track : mTracks) {
            // The export lasts until the latest out point: tracks with in point 2 and duration 5,
            // and in point 0 and duration 6, give 7 s.
            longest = std::max(longest, track->getOutPoint());
        }
        mMaxDuration = longest;
    }
    for (auto& track : mTracks) {
        track->mFinished = false;
        track->mEndSent = false;
        track->mFirstFrameTime = -1;
        track->mFedSeconds = 0;
    }
    return initFilters(filterDescription());
}

bool FFAudioComposer::initFilters(const std::string& description)
{
    JXLogInfo("Audio final filter_desc : %s", description.c_str());
    mGraph = avfilter_graph_alloc();
    mSinkFilter = avfilter_get_by_name("abuffersink");
    if (mGraph == nullptr || mSinkFilter == nullptr || !Audio::NormaliseDownmix(mGraph)) {
        return false;
    }
    int ret = avfilter_graph_create_filter(&mSink, mSinkFilter, "out", nullptr, nullptr, mGraph);
    if (ret < 0) {
        JXLogInfo("error avfilter_graph_create_filter :%d", ret);
        return false;
    }
    for (auto& track : mTracks) {
        const std::string arguments = track->sourceArguments();
        ret = avfilter_graph_create_filter(
            &track->mSource, track->mBufferFilter, track->mInputLabel.c_str(), arguments.c_str(), nullptr, mGraph);
        if (ret < 0) {
            track->mSource = nullptr;
            JXLogInfo("create audio graph filter failed : %s : %s ", track->mInputLabel.c_str(), arguments.c_str());
            return false;
        }
    }
    // The sink's format, layout and rate have to be set before the graph is configured, since that
    // is when conversions are negotiated. They make the mixed samples match the layout the FIFO
    // was allocated for.
    if (av_opt_set_bin(mSink, "sample_fmts", reinterpret_cast<const uint8_t*>(&mSampleFormat), sizeof(mSampleFormat),
            AV_OPT_SEARCH_CHILDREN)
        < 0) {
        JXLogInfo("Filter: failed to call av_opt_set_bin -- sample_fmts\n");
        return false;
    }
    char layout[64] = {0};
    av_channel_layout_describe(&mChannelLayout, layout, sizeof(layout));
    if (av_opt_set(mSink, "ch_layouts", layout, AV_OPT_SEARCH_CHILDREN) < 0) {
        JXLogInfo("Filter: failed to call av_opt_set_bin -- channel_layouts\n");
        return false;
    }
    if (av_opt_set_bin(mSink, "sample_rates", reinterpret_cast<const uint8_t*>(&mSampleRate), sizeof(mSampleRate),
            AV_OPT_SEARCH_CHILDREN)
        < 0) {
        JXLogInfo("Filter: failed to call av_opt_set_bin -- sample_rates\n");
        return false;
    }

    // The names are seen from outside the description: "outputs" lists the source filters that
    // feed its open inputs, and "inputs" is the sink that takes its open output.
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut** tail = &outputs;
    for (auto& track : mTracks) {
        AVFilterInOut* io = avfilter_inout_alloc();
        if (io == nullptr) {
            avfilter_inout_free(&outputs);
            return false;
        }
        // The name must be an FFmpeg allocation, because avfilter_inout_free() frees it with the
        // entry.
        io->name = av_strdup(track->mInputLabel.c_str());
        io->filter_ctx = track->mSource;
        io->pad_idx = 0;
        io->next = nullptr;
        *tail = io;
        tail = &io->next;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (inputs == nullptr) {
        avfilter_inout_free(&outputs);
        return false;
    }
    inputs->name = av_strdup("out");
    inputs->filter_ctx = mSink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;

    ret = avfilter_graph_parse_ptr(mGraph, description.c_str(), &inputs, &outputs, nullptr);
    // Parsing leaves unlinked entries in both lists and sets a used-up list to null, so freeing
    // both is right on success and on failure.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (ret < 0) {
        return false;
    }
    ret = avfilter_graph_config(mGraph, nullptr);
    JXLogInfo("avfilter_graph_config result:%d", ret);
    return ret >= 0;
}

bool FFAudioComposer::exportLoop()
{
    if (mTracks.empty()) {
        if (mDelegate != nullptr) {
            mDelegate->onAudioFrame(nullptr, 0, true);
        }
        return false;
    }
    double t = 0;
    // The graph gets a first round of frames before the sink is asked for output. After that, each
    // pass drains what is ready and feeds one more round.
    if (fillAudioFifoBuffer(0)) {
        while ((mMaxDuration < 0 || mMaxDuration > mCurrentPTS) && !mCancel) {
            t += frameDuration();
            flushFifoBufferSink(false);
            if (mSinkEnded || mCancel || !fillAudioFifoBuffer(t)) {
                break;
            }
        }
    }
    // Once the tracks have ended, this call drains the remaining audio and padding up to the
    // export length. After a cancel it delivers no more audio, just the closing call.
    flushFifoBufferSink(true);
    return true;
}

// Offers each unfinished track one decoded frame. Returns false when no track had anything left to
// do, which ends the feeding loop.
bool FFAudioComposer::fillAudioFifoBuffer(double t)
{
    bool progressed = false;
    for (auto& track : mTracks) {
        auto sendEnd = [&]() {
            if (!track->mEndSent) {
                // A null frame marks the end of input for a buffer source; mEndSent keeps it from
                // being sent again on later passes.
                if (av_buffersrc_add_frame(track->mSource, nullptr) < 0) {
                    JXLogInfo("track:%lu fail to add frame", static_cast<unsigned long>(track->mIndex));
                }
                track->mEndSent = true;
            }
        };
        // A track ends by its own audio, not by the output clock: the two run at different rates whenever the
        // source's frames are not as long as the output's.
        if (!track->mFinished && track->mFedSeconds >= track->mDuration) {
            track->mFinished = true;
            progressed = true;
        }
        if (track->mFinished && (track->mFirstFrameTime >= 0 || track->mEndSent)) {
            sendEnd();
            continue;
        }
        FFAudioReader* reader = track->mReader.get();
        if (!reader->readNextAudioFrame()) {
            JXLogInfo("track:%lu read finished", static_cast<unsigned long>(track->mIndex));
            track->mFinished = true;
            // A track that ends before it fed anything still ends its input, or the mix would wait for it.
            sendEnd();
            progressed = true;
            continue;
        }
        AVFrame* frame = reader->getDecodeResult()->frame;
        // The frame takes the reader's layout, format and rate so that it agrees with what
        // sourceArguments() declared for this input.
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_from_mask(&frame->ch_layout, reader->getChannelLayout());
        frame->format = reader->getSampleFormat();
        frame->sample_rate = reader->getSampleRate();
        frame->pts = frame->best_effort_timestamp;
        if (t >= 0) {
            // The last frame is cut at the track's end.
            const double rate = frame->sample_rate > 0 ? frame->sample_rate : 1;
            // Rounding up lets the fed time reach the duration with no fraction of a sample left
            // over. With 0.125 s left at 8000 Hz, 1000 samples remain, so a frame of 1024 is cut
            // to 1000.
            const double remaining = (static_cast<double>(track->mDuration) - track->mFedSeconds) * rate;
            if (remaining > 0 && remaining < frame->nb_samples) {
                frame->nb_samples = static_cast<int>(std::ceil(remaining));
            }
            // The count is saved first because a successful add takes over the frame's data and
            // resets the frame.
            const int samples = frame->nb_samples;
            if (av_buffersrc_add_frame(track->mSource, frame) < 0) {
                JXLogInfo("track:%lu fail to add frame", static_cast<unsigned long>(track->mIndex));
            } else {
                track->mFedSeconds += samples / rate;
                if (track->mFirstFrameTime < 0) {
                    track->mFirstFrameTime = t;
                }
            }
        }
        progressed = true;
    }
    return progressed;
}

// Moves everything the sink has ready into the FIFO and on to the delegate. With final set, it
// also makes the closing call, with a null frame and the total sample position.
int FFAudioComposer::flushFifoBufferSink(bool final)
{
    int result = 0;
    while (!mCancel) {
        const int ret = av_buffersink_get_frame(mSink, mSinkFrame);
        if (ret == AVERROR_EOF) {
            mSinkEnded = true;
            break;
        }
        // The graph needs more input before it can give another frame, so control goes back to the
        // feeding side.
        if (ret == AVERROR(EAGAIN)) {
            break;
        }
        if (ret < 0) {
            JXLogInfo("get frame from sink error %d", ret);
            result = ret;
            break;
        }
        if (mSinkFrame->nb_samples > 0
            && av_audio_fifo_write(mFifo, reinterpret_cast<void**>(mSinkFrame->extended_data), mSinkFrame->nb_samples)
                < mSinkFrame->nb_samples) {
            av_frame_unref(mSinkFrame);
            break;
        }
        // The limit is tested before each read, so the frame that passes it is still delivered
        // whole. With 1024 samples at 44100 Hz and a limit of 0.05 s, frames at 0, 0.023, 0.046
        // and 0.070 s go out, then it stops.
        while (av_audio_fifo_size(mFifo) > 0 && !(mMaxDuration < mCurrentPTS) && !mCancel) {
            if (mOutputFrame->buf[0] == nullptr) {
                mOutputFrame->nb_samples = mSamplesPerFrame;
                mOutputFrame->format = mSampleFormat;
                mOutputFrame->sample_rate = mSampleRate;
                av_channel_layout_copy(&mOutputFrame->ch_layout, &mChannelLayout);
                if (av_frame_get_buffer(mOutputFrame, 0) < 0) {
                    av_frame_unref(mOutputFrame);
                    result = AVERROR(ENOMEM);
                    break;
                }
            }
            // The same output frame is reused. If the delegate kept a reference to its data, this
            // gives the frame a new buffer, so the kept audio is not overwritten.
            if (av_frame_make_writable(mOutputFrame) < 0) {
                result = AVERROR(ENOMEM);
                break;
            }
            const int read
                = av_audio_fifo_read(mFifo, reinterpret_cast<void**>(mOutputFrame->extended_data), mSamplesPerFrame);
            if (read <= 0) {
                break;
            }
            mOutputFrame->nb_samples = read;
            mOutputFrame->pts = mSinkFrame->pts;
            mCurrentPTS = static_cast<float>(mFrameCounter * frameDuration());
            if (mDelegate != nullptr) {
                // The position is counted in samples from the start of the export: the third frame
                // gets 2 * 1024 = 2048.
                mDelegate->onAudioFrame(mOutputFrame, static_cast<int64_t>(mFrameCounter) * mSamplesPerFrame, false);
            }
            ++mFrameCounter;
            // A short read lowers the count, and the full size is restored because a buffer made
            // by the next av_frame_make_writable() is sized from it.
            mOutputFrame->nb_samples = mSamplesPerFrame;
        }
        av_frame_unref(mSinkFrame);
        if (result < 0 || mCurrentPTS > mMaxDuration) {
            break;
        }
    }
    if (final) {
        if (mDelegate != nullptr) {
            mDelegate->onAudioFrame(nullptr, static_cast<int64_t>(mFrameCounter) * mSamplesPerFrame, true);
        }
        return 0;
    }
    return result;
}

} // namespace Core
} // namespace NQVideoEngine
