// Mapping of layer time to the position a media source shows, and its durations and rates.
#include <cmath>

#include "core/JxSeconds.h"
#include "media/AVSource.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/FileResource.h"
#include "media/GIFResource.h"
#include "media/Resource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Turns a layer's time into the position a media source shows: seconds in a video or GIF, an index
// in an image sequence, a local time in a composition. mediaTime(), imageIndex() and compTime() do
// the mapping, each applying the frame rate set on the source, looping and backward playback.
// generateSourceTime() lists those positions per source key, and the update methods use the same
// mappings, so both name the same frames. sourceDuration() and originalFrameRate() report lengths
// and rates. An mFrameRate within a millionth of zero counts as not set.
bool rateUnset(double rate)
{
    return std::fabs(static_cast<float>(rate)) <= 1e-6f;
}

// A source time within a millionth of a frame of a frame's start is at that frame: arithmetic that lands on a frame
// (a remap, a rate conversion) can leave it a hair short, and the frame before would be shown.
double landOnFrame(double seconds, double fps)
{
    // Without a positive rate there are no frames to land on. The negated test also catches a NaN
    // rate.
    if (!(fps > 0) || !std::isfinite(seconds)) {
        return seconds;
    }
    const double frames = seconds * fps;
    // At 30 fps, 0.99999999 s is 29.9999997 frames, within the tolerance of 30, and becomes
    // exactly 1 s. 0.99 s is 29.7 frames and is returned unchanged.
    const double nearest = std::round(frames);
    return std::fabs(frames - nearest) <= 1e-6 ? nearest / fps : seconds;
}

} // namespace

// Adds one position under the source's key. A composition that has a comp adds no entry here: the
// comp fills `out` itself for `time`, and `value` is not used.
void InputData(AVSource* source, AVSource::SourceTimes& out, double value, const TimeUnit& time)
{
    if (source == nullptr) {
        return;
    }
    if (AVSourceComp* comp = source->sourceType() == AVSourceTypeComposition ? source->shownComp() : nullptr) {
        comp->sourceCompSourceTimes(time, out);
        return;
    }
    out[source->key()].push_back(value);
}

// A missing rate is worked out from the other two fields: 50 frames over 2 s give 25. With no
// duration either, the result stays 0, so callers must check before dividing.
double AVSource::MediaFps(const VideoSourceMetadata& metadata)
{
    if (metadata.fps == 0 && metadata.duration > 0) {
        return static_cast<double>(metadata.frameCount) / metadata.duration;
    }
    return metadata.fps;
}

// The counterpart of MediaFps(): 60 frames at 30 fps give 2 s when no duration is stored.
double AVSource::MediaDuration(const VideoSourceMetadata& metadata)
{
    if (metadata.duration == 0 && metadata.fps > 0) {
        return static_cast<double>(metadata.frameCount) / metadata.fps;
    }
    return metadata.duration;
}

bool AVSource::layerReversed(const AVSourceUser* layer) const
{
    return layer != nullptr && layer->sourceUserStretch() < 0;
}

// The part of the media that plays. Either clip bound above a millisecond switches the clip on,
// and then both bounds are used: 1 to 3 gives start 1 and length 2, whatever `duration` is.
AVSource::Span AVSource::clipSpan(double duration) const
{
    Span span;
    span.length = duration;
    if (mExtraAttribute.clipEnd > 0.001 || mExtraAttribute.clipStart > 0.001) {
        span.start = mExtraAttribute.clipStart;
        span.length = mExtraAttribute.clipEnd - mExtraAttribute.clipStart;
    }
    return span;
}

// Order matters: scale and offset the time, land it on a frame, loop or clamp it within the span,
// add the span's start, then mirror it for backward playback. A negative `loopTolerance` turns off
// the special case for the span's end.
TimeUnit AVSource::mediaTime(
    const AVSourceUser* layer, const TimeUnit& t, const VideoSourceMetadata& metadata, double loopTolerance) const
{
    const double fps = MediaFps(metadata);
    // A rate set on the source changes the speed: 60 on 30 fps media gives k = 2, so layer second
    // 1 shows media second 2.
    const double k = rateUnset(mFrameRate) || fps <= 0 ? 1.0 : mFrameRate / fps;
    // A reversed layer approaches a frame's start from above. The small step back makes a time
    // exactly on the boundary fall in the frame before.
    const double g = layerReversed(layer) ? 1e-5 : 0.0;
    const Span span = clipSpan(MediaDuration(metadata));
    double m = landOnFrame(t.seconds() * k - mExtraAttribute.startOffset, fps);
    // An empty or negative span holds its start, which also keeps a zero length out of the modulo.
    if (span.length <= 1e-6) {
        m = span.start;
    } else if (mExtraAttribute.loop == 1) {
        // Only the first end is held: with a length of 2, m = 2 shows the end, while m = 4 goes
        // through the modulo.
        if (loopTolerance >= 0 && JxSecondsEqual(m, span.length, loopTolerance)) {
            // The end of the span shows the span's last position, not its start.
            m = span.start + span.length;
        } else {
            m = JxSecondsMod(m - g, span.length, true) + span.start;
        }
    } else {
        m = JxSecondsClamp(m - g, 0, span.length) + span.start;
    }
    if (mPlayback) {
        // Mirrors within the span: with start 1 and length 2, position 1.5 becomes 2.5, and the
        // two ends change places.
        m = 2 * span.start + span.length - m;
    }
    return TimeUnit(m, fps > 0 ? fps : 30.0);
}

// An unset rate falls back to the parent composition's, or to the manager's when there is no
// parent. The result is always positive, so callers may divide by it.
double AVSource::imageSequenceRate(const AVSourceUser* layer) const
{
    double rate = mFrameRate;
    if (rateUnset(rate)) {
        AVSourceComp* parent = layer != nullptr ? layer->sourceUserParent() : nullptr;
        rate = parent != nullptr ? parent->sourceCompFrameRate() : managerFrameRate();
    }
    return rate > 0 ? rate : 30.0;
}

long long AVSource::imageIndex(const AVSourceUser* layer, const TimeUnit& t) const
{
    const long long n = static_cast<long long>(sequenceLength());
    if (n <= 0) {
        return 0;
    }
    const double r = imageSequenceRate(layer);
    const double total = static_cast<double>(n) / r;
    const bool reversed = layerReversed(layer);
    const double g = reversed ? 1e-5 : 0.0;
    const double landed = landOnFrame(t.seconds(), r);
    // Without looping the time stops a millisecond before the end, because the end itself would
    // already belong to image n.
    const double s = mExtraAttribute.loop == 1 ? JxSecondsMod(landed - g, total, true)
                                               : JxSecondsClamp(landed - g, 0, total - 0.001);
    // Reversed, with 10 images at 25 fps: 0.2 s less the step is 0.19999 s, or 4.99975 images, and
    // floor gives image 4 where image 5 starts. The added 1e-5 absorbs rounding but is too small
    // to undo the step.
    long long i = reversed ? static_cast<long long>(std::floor(s * r + 1e-5)) : JxSeconds2Frames(s, r, false);
    if (mExtraAttribute.loop != 1 && i > n - 1) {
        // At low rates the rounding of the clamped end reaches the next image: stay on the last one.
        i = n - 1;
    }
    // C++ keeps the sign of the dividend, so -1 % 10 is -1. Adding n and reducing again gives 9, a
    // valid index.
    const long long j = ((i % n) + n) % n;
    // Backwards the first position shows the last image and the last position image 0.
    return mPlayback ? n - 1 - j : j;
}

// Maps layer time to the composition's time, scaled by the set rate over the composition's own.
// The composition itself is not moved; callers pass the result to setSourceCompTime().
TimeUnit AVSource::compTime(const TimeUnit& t) const
{
    AVSourceComp* comp = shownComp();
    const double rate = comp != nullptr && comp->sourceCompFrameRate() > 0 ? comp->sourceCompFrameRate() : 30.0;
    const double k = rateUnset(mFrameRate) ? 1.0 : mFrameRate / rate;
    TimeUnit ct(landOnFrame(t.seconds() * k, rate), rate);
    const double duration = comp != nullptr ? comp->sourceCompDuration() : 0.0;
    // A composition without a length cannot loop, and its zero duration must not reach the modulo.
    if (mExtraAttribute.loop == 1 && duration > 0) {
        ct = TimeUnit(JxSecondsMod(ct.seconds(), duration, true), rate);
    }
    if (mPlayback) {
        // setCurrentCompTime clamps: the duration itself shows the last frame.
        ct = TimeUnit(duration - ct.seconds(), rate);
    }
    return ct;
}

// Fills `out` and returns true, or returns false and leaves `out` untouched. `preferProvider`
// takes the opened provider's values first; without it the answer comes from the resource, so no
// provider has to be open.
bool AVSource::fileMetadata(VideoSourceMetadata& out, bool preferProvider) const
{
    if (preferProvider && mProvider) {
        out = mProvider->getMetadata();
        return true;
    }
    switch (fileType()) {
    case AVFileTypeVideo:
        // mMediaResource takes precedence over mResource. A null pointer or another resource type
        // makes the cast null, which ends in false.
        if (auto* video = dynamic_cast<VideoResource*>(mMediaResource != nullptr ? mMediaResource : mResource)) {
            out = video->metadata;
            return true;
        }
        return false;
    case AVFileTypeGIF:
        if (auto* gif = dynamic_cast<GIFResource*>(mMediaResource != nullptr ? mMediaResource : mResource)) {
            out = gif->metadata;
            return true;
        }
        return false;
    case AVFileTypeVideoSequence:
        if (VideoSequenceData* data = videoSequenceData()) {
            out = VideoSourceMetadata();
            out.hasVideo = true;
            out.width = data->width;
            out.height = data->height;
            out.rotation = data->rotation;
            out.fps = data->fps;
            out.duration = data->duration();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Writes the positions that the updates later pass to the loader as lookup values, so a change to
// the time mapping in one place has to be made in the other.
void AVSource::generateSourceTime(AVSourceUser* layer, const TimeUnit& layerTime, SourceTimes& out)
{
    if (mResource == nullptr || !isValid()) {
        return;
    }
    // The positions must be those update() asks the preloader for: the same offset, the same loop rule.
    const TimeUnit time(layerTime.seconds() + mTimeOffset, layerTime.fps());
    switch (mResource->type) {
    case AVSourceTypeComposition: {
        AVSourceComp* comp = shownComp();
        const TimeUnit ct = compTime(time);
        // The composition is moved only to read back the local time it settles on for ct, then put
        // back, so listing leaves its current time as it was.
        const TimeUnit before = comp->sourceCompLocalTime();
        comp->setSourceCompTime(ct);
        const TimeUnit c = comp->sourceCompLocalTime();
        comp->setSourceCompTime(before);
        InputData(this, out, c.seconds(), c);
        break;
    }
    case AVSourceTypeFile:
        switch (fileType()) {
        case AVFileTypeImage:
            InputData(this, out, 0, time);
            break;
        case AVFileTypeImageSequence:
            InputData(this, out, static_cast<double>(imageIndex(layer, time)), time);
            break;
        case AVFileTypeVideo:
        case AVFileTypeGIF:
        case AVFileTypeVideoSequence: {
            VideoSourceMetadata metadata;
            if (fileMetadata(metadata, false)) {
                // The same tolerances as in updateGif() and updateVideo(): a looping GIF wraps at
                // its end, a video holds its last position.
                const double loopTolerance = fileType() == AVFileTypeGIF ? -1 : 0.001;
                InputData(this, out, mediaTime(layer, time, metadata, loopTolerance).seconds(), time);
            }
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// The length in layer terms. A set frame rate changes the rate carried by the result, not the
// seconds of a video or composition.
TimeUnit AVSource::sourceDuration() const
{
    if (!isValid()) {
        return TimeUnit();
    }
    const bool unset = JxSecondsEqual(mFrameRate, 0.0, 1e-6);
    switch (mResource->type) {
    case AVSourceTypeCustomProvider: {
        if (!mProvider) {
            return TimeUnit();
        }
        const VideoSourceMetadata& metadata = mProvider->getMetadata();
        const double fps = unset ? MediaFps(metadata) : mFrameRate;
        return TimeUnit(MediaDuration(metadata), fps > 0 ? fps : managerFrameRate());
    }
    case AVSourceTypeComposition: {
        AVSourceComp* comp = shownComp();
        return TimeUnit(comp->sourceCompDuration(), unset ? comp->sourceCompFrameRate() : mFrameRate);
    }
    case AVSourceTypeFile: {
        const AVFileType type = fileType();
        if (type == AVFileTypeVideo || type == AVFileTypeGIF || type == AVFileTypeVideoSequence) {
            VideoSourceMetadata metadata;
            if (!fileMetadata(metadata, type != AVFileTypeVideoSequence)) {
                return TimeUnit();
            }
            const Span span = clipSpan(MediaDuration(metadata));
            double fps = MediaFps(metadata);
            if (type == AVFileTypeVideo ? mFrameRate != 0 : !unset) {
                fps = mFrameRate;
            }
            // mediaTime() subtracts startOffset, so the end comes that much later: a clip from 1
            // to 3 with an offset of 0.5 lasts 2.5 s.
            return TimeUnit(span.length + mExtraAttribute.startOffset, fps > 0 ? fps : managerFrameRate());
        }
        if (type == AVFileTypeImageSequence) {
            const double rate = unset ? managerFrameRate() : mFrameRate;
            return TimeUnit(static_cast<long long>(sequenceLength()), rate);
        }
        // A still image counts as a single frame at the manager's rate.
        return TimeUnit(1LL, managerFrameRate());
    }
    default:
        return TimeUnit(1LL, unset ? managerFrameRate() : mFrameRate);
    }
}

// The rate of the media itself, ignoring mFrameRate. Metadata fps is returned as stored, so it can
// be 0 where MediaFps() would work one out.
double AVSource::originalFrameRate() const
{
    if (!isValid()) {
        return 0;
    }
    switch (mResource->type) {
    case AVSourceTypeCustomProvider:
        return mProvider ? mProvider->getMetadata().fps : 0;
    case AVSourceTypeComposition:
        return shownComp()->sourceCompFrameRate();
    case AVSourceTypeFile: {
        const AVFileType type = fileType();
        if (type == AVFileTypeVideo || type == AVFileTypeGIF || type == AVFileTypeVideoSequence) {
            VideoSourceMetadata metadata;
            return fileMetadata(metadata, type != AVFileTypeVideoSequence) ? metadata.fps : 0;
        }
        return managerFrameRate();
    }
    default:
        return managerFrameRate();
    }
}

} // namespace Core
} // namespace NQVideoEngine
