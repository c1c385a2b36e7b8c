/*
 * Mixes timed audio tracks into one output with its own speed and volume. addTrack builds a chain
 * for each track, from reader through subsection and reader source to a transport, and gives the
 * transport to mMixer. getNextAudioBlock has mixInternalBlock place the tracks on the timeline
 * block by block and passes the result through the sonic stream mMaster, from which it serves
 * requests of any size. Settings change under mLock and take effect with the next internal block;
 * the mutex is recursive because locked methods call each other. Track times are in seconds,
 * positions in samples at mSampleRate.
 */
#include "audio/AudioTrackManager.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioFFmpegReader.h"
#include "audio/AudioReader.h"
#include "audio/AudioReaderSource.h"
#include "audio/AudioSequenceReader.h"
#include "audio/AudioTransportSource.h"
#include "audio/SonicChannels.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {
// Length in samples of the fade that ends playback, about 5.8 ms at 44100 Hz; it avoids a click.
constexpr int kStopRamp = 256;
} // namespace

AudioTrack::~AudioTrack() = default;

AudioTrackManager::AudioTrackManager()
{
    // The result can be null when memory runs out, which is why each use of mMaster tests it.
    mMaster = sonicCreateStream(44100, 2);
    mMixBuffer.setSize(mChannelCount, kInternalBlock);
    mMixBuffer.clear();
}

AudioTrackManager::~AudioTrackManager()
{
    // The tracks go while the read thread their transports were given still exists; the thread is
    // stopped last.
    removeAllTracks();
    if (mMaster != nullptr) {
        sonicDestroyStream(mMaster);
    }
    mAudioChanged = nullptr;
    mThread.stopThread(-1);
}

// The caller's block size and rate are ignored, because getNextAudioBlock adapts the internal
// blocks to whatever is requested. mixInternalBlock calls this itself when nobody has.
void AudioTrackManager::prepareToPlay(int, double)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The mixer only ever sees internal blocks.
    mMixer.prepareToPlay(kInternalBlock, mSampleRate);
    mPrepared = true;
    mStreamFinished = false;
}

void AudioTrackManager::releaseResources()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mMixer.releaseResources();
    mPrepared = false;
}

// A valid sequence takes precedence over filePath. The caller owns the result, which is null when
// the source cannot be read.
AudioReader* AudioTrackManager::openReader(AudioTrackInfo& info)
{
    AudioReader* reader = nullptr;
    if (info.sequence.isValid()) {
        reader = new AudioSequenceReader1(info.sequence);
    } else {
        reader = new AudioFFmpegReader(info.filePath.c_str());
    }
    if (!reader->valid() || reader->sampleRate() <= 0) {
        delete reader;
        return nullptr;
    }
    return reader;
}

void AudioTrackManager::buildChain(AudioTrack& track, AudioReader* reader)
{
    const double rate = reader->sampleRate();
    const int64_t length = reader->lengthInSamples();
    // Subsection times are source seconds, so the source's own rate applies. At 48000 Hz, 2 s to 5
    // s of a 10 s source gives first = 96000 and used = 144000; an end of 12 s is cut to the
    // source's length, and a start beyond the end gives 0.
    const int64_t first
        = track.subsectionStart < 0 ? 0 : std::min(length, static_cast<int64_t>(track.subsectionStart * rate));
    const int64_t end = track.subsectionEnd <= 0 ? length : static_cast<int64_t>(track.subsectionEnd * rate);
    const int64_t used = std::max<int64_t>(0, std::min(end, length) - first);
    auto* subsection = new AudioSubsectionReader(reader, first, used, true);
    auto readerSource = std::make_unique<AudioReaderSource>(subsection, true);
    readerSource->setLooping(track.loop);
    // The transport gets the new source before the assignment below can destroy a previous one, so
    // it never points to a deleted source.
    track.transport->setSource(readerSource.get(), 0, &mThread, rate, mChannelCount);
    track.readerSource = std::move(readerSource);
    // Plain pointers into the chain that readerSource heads; they are replaced together with it.
    track.subsection = subsection;
    track.reader = reader;
    track.subsectionStartSample = first;
    track.subsectionLength = used;
    track.sourceDuration = static_cast<float>(static_cast<double>(length) / rate);
    // A new chain does not know the timeline position yet, so the next audible block must seek.
    track.needsSeek = true;
}

// Takes ownership of the reader on each path, failures included, and returns an empty id on
// failure. The generated id and the measured duration go into the track; info is left as it was.
std::string AudioTrackManager::addTrack(AudioTrackInfo& info, AudioReader* reader)
{
    std::unique_ptr<AudioReader> owned(reader);
    if (!info.isValid()) {
        JXLogError("Invalid audio track info: %s", info.filePath.c_str());
        return "";
    }
    if (!owned) {
        owned.reset(openReader(info));
    }
    if (!owned || !owned->valid() || owned->sampleRate() <= 0) {
        JXLogError("Cannot read the audio track source: %s", info.filePath.c_str());
        return "";
    }
    if (!mThread.isThreadRunning()) {
        mThread.startThread();
    }
    auto track = std::make_unique<AudioTrack>();
    // Copies just the description part, leaving the track's playback members alone.
    static_cast<AudioTrackInfo&>(*track) = info;
    track->id = info.id.empty() ? Unique::generateId() : info.id;
    auto* transport = new AudioTransportSource();
    track->transport = transport;
    // The source is opened and the chain built before mLock is taken, so a slow file does not hold
    // up the mixing thread.
    buildChain(*track, owned.release());
    transport->setSpeed(track->speed);
    transport->setPitch(track->pitch);
    // Starts silent when there is a fade-in; mixInternalBlock sets the gain anew for each audible
    // block.
    transport->setGain(track->fadeInTime > 0 ? 0.0f : track->gain);
    transport->setDenoiseEnabled(track->denoise);
    const std::string id = track->id;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        mMixer.addInputSource(transport, true);
        mTracks.push_back(std::move(track));
        // A longer track can move the end, so a finished timeline may become unfinished here.
        mStreamFinished = mPosition > effectiveTotal() + 1;
    }
    // Called after the lock is released, as in removeTrack and updateTrackInfo, so the callback
    // does not run inside it.
    callAudioChangedCallback();
    return id;
}

std::string AudioTrackManager::addTrack(const std::string& path, float startTime)
{
    auto reader = std::make_unique<AudioFFmpegReader>(path.c_str());
    if (!reader->valid() || reader->sampleRate() <= 0) {
        JXLogError("invalid audio source %s", path.c_str());
        return "";
    }
    const double length = static_cast<double>(reader->lengthInSamples()) / reader->sampleRate();
    AudioTrackInfo info;
    info.filePath = path;
    info.startTime = startTime;
    // A negative start cuts off the beginning: with startTime -2 and a 10 s file the track is
    // audible from 0 to 8 s.
    info.inPoint = std::max(startTime, 0.0f);
    info.outPoint = static_cast<float>(startTime + length);
    info.sourceDuration = static_cast<float>(length);
    // Hands over the reader already opened for the length, so the file is not opened twice.
    return addTrack(info, reader.release());
}

void AudioTrackManager::removeTrack(const std::string& id)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        auto it = std::find_if(mTracks.begin(), mTracks.end(), [&](const auto& t) { return t->id == id; });
        if (it == mTracks.end()) {
            return;
        }
        // The transport must leave the mixer before the track goes, since it plays from the reader
        // source the track owns.
        mMixer.removeInputSource((*it)->transport);
        mTracks.erase(it);
    }
    callAudioChangedCallback();
}

void AudioTrackManager::removeAllTracks()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Same order as in removeTrack, but without the change callback.
    mMixer.removeAllInputs();
    mTracks.clear();
}

AudioTrack* AudioTrackManager::find(const std::string& id)
{
    for (const auto& track : mTracks) {
        if (track->id == id) {
            return track.get();
        }
    }
    return nullptr;
}

// Returns the live track or null. The lock ends with this call, so the pointer holds only until
// the track is removed.
AudioTrack* AudioTrackManager::getTrackInfo(const std::string& id)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return find(id);
}

bool AudioTrackManager::updateTrackInfo(const std::string& id, AudioTrackInfo& info)
{
    if (!info.isValid()) {
        JXLogError("Invalid audio track info for %s", id.c_str());
        return false;
    }
    bool moved = false;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        AudioTrack* track = find(id);
        if (track == nullptr) {
            return false;
        }
        if (info.filePath != track->filePath) {
            AudioReader* reader = openReader(info);
            if (reader == nullptr) {
                JXLogError("Cannot read the audio track source: %s", info.filePath.c_str());
                return false;
            }
            // Keeps the old reader source alive until the transport has been switched to the new
            // one in buildChain.
            std::unique_ptr<AudioReaderSource> old = std::move(track->readerSource);
            // buildChain reads these three from the track, so they are set ahead of the full copy
            // below. A source that cannot be read has already returned, leaving the track
            // unchanged.
            track->subsectionStart = info.subsectionStart;
            track->subsectionEnd = info.subsectionEnd;
            track->loop = info.loop;
            buildChain(*track, reader);
        }
        // Shifts of up to 1 ms cause neither a seek nor a callback, so rounding in the caller's
        // times does not interrupt playback.
        if (std::fabs(track->startTime - info.startTime) > 0.001f) {
            track->needsSeek = true;
            moved = true;
        }
        // The copy would overwrite the measured duration and the id with the caller's values; both
        // are put back, so an update cannot rename a track.
        const float duration = track->sourceDuration;
        static_cast<AudioTrackInfo&>(*track) = info;
        track->id = id;
        track->sourceDuration = duration;
        track->readerSource->setLooping(track->loop);
        track->transport->setSpeed(track->speed);
        track->transport->setPitch(track->pitch);
        track->transport->setGain(track->gain);
        track->transport->setDenoiseEnabled(track->denoise);
    }
    if (moved) {
        callAudioChangedCallback();
    }
    return true;
}

void AudioTrackManager::setTrackStartTime(const std::string& id, float t)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->startTime = t;
        track->needsSeek = true;
    }
}

void AudioTrackManager::setTrackInPoint(const std::string& id, float t)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->inPoint = t;
        track->needsSeek = true;
    }
}

void AudioTrackManager::setTrackOutPoint(const std::string& id, float t)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        // No seek is needed, since the out point decides when the track ends and not which part of
        // the source plays.
        track->outPoint = t;
    }
}

bool AudioTrackManager::setTrackSpeed(const std::string& id, float speed)
{
    if (!(std::isfinite(speed) && speed > 0)) {
        JXLogError("Invalid audio track speed %f", speed);
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(mLock);
    AudioTrack* track = find(id);
    if (track == nullptr) {
        return false;
    }
    const float in = track->inPoint;
    const float old = track->speed;
    // Keeps the source position heard at the in point and rescales the audible length. From speed
    // 1 to 2 with start 6, in 10 and out 20, the start becomes 10 - 4 / 2 = 8 and the out point 10
    // / 2 + 10 = 15; the in point still falls 4 s into the source.
    track->startTime = in - (in - track->startTime) * old / speed;
    track->outPoint = (track->outPoint - in) * old / speed + in;
    track->speed = speed;
    track->transport->setSpeed(speed);
    return true;
}

bool AudioTrackManager::setTrackPitch(const std::string& id, float pitch)
{
    if (!(std::isfinite(pitch) && pitch > 0)) {
        JXLogError("Invalid audio track pitch %f", pitch);
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(mLock);
    AudioTrack* track = find(id);
    if (track == nullptr) {
        return false;
    }
    track->pitch = pitch;
    track->transport->setPitch(pitch);
    return true;
}

void AudioTrackManager::setTrackGain(const std::string& id, float gain)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->gain = gain;
        track->transport->setGain(gain);
    }
}

void AudioTrackManager::setTrackFadeInTime(const std::string& id, float t)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->fadeInTime = t;
    }
}

void AudioTrackManager::setTrackFadeOutTime(const std::string& id, float t)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->fadeOutTime = t;
    }
}

void AudioTrackManager::setTrackLoop(const std::string& id, bool loop)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->loop = loop;
        track->readerSource->setLooping(loop);
    }
}

void AudioTrackManager::setTrackVolumeRange(const std::string& id, float from, float to, float gain)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        // Ranges are only added; where they overlap, mixInternalBlock uses the one added last.
        track->volumeRanges.push_back(AudioVolumeRange{from, to, gain});
    }
}

void AudioTrackManager::moveTrackTo(const std::string& id, float t)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (AudioTrack* track = find(id)) {
        track->outPoint = t;
        track->startTime = t - (track->inPoint - track->startTime);
        track->needsSeek = true;
    }
}

std::string AudioTrackManager::splitTrack(const std::string& id, float t)
{
    AudioTrackInfo copy;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        AudioTrack* track = find(id);
        // t counts from the in point and must fall inside the audible part. A track without a
        // positive out point is therefore refused, and so is NaN.
        if (track == nullptr || !(t > 0 && t < track->outPoint - track->inPoint)) {
            return "";
        }
        copy = *track;
        // With in 10, out 20 and t = 4 the original plays 10 to 14 and the copy 14 to 20. The copy
        // keeps startTime, so its source position continues where the original stops.
        track->outPoint = track->inPoint + t;
    }
    copy.id.clear();
    copy.inPoint += t;
    return addTrack(copy, nullptr);
}

std::string AudioTrackManager::copyTrack(const std::string& id)
{
    AudioTrackInfo copy;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        AudioTrack* track = find(id);
        if (track == nullptr) {
            return "";
        }
        copy = *track;
    }
    // The empty id makes addTrack generate a new one, and without a reader it opens its own, so
    // the two tracks share no playback state.
    copy.id.clear();
    return addTrack(copy, nullptr);
}

// Defines a locked getter for one field. An unknown id gives the fallback, which is 1 for pitch
// and 0 for the others.
#define NQ_TRACK_GETTER(name, field, fallback)                                                                         \
    float AudioTrackManager::name(const std::string& id)                                                               \
    {                                                                                                                  \
        std::lock_guard<std::recursive_mutex> guard(mLock);                                                            \
        const AudioTrack* track = find(id);                                                                            \
        return track != nullptr ? track->field : (fallback);                                                           \
    }
NQ_TRACK_GETTER(getTrackSpeed, speed, 0.0f)
NQ_TRACK_GETTER(getTrackPitch, pitch, 1.0f)
NQ_TRACK_GETTER(getTrackGain, gain, 0.0f)
NQ_TRACK_GETTER(getTrackFadeInTime, fadeInTime, 0.0f)
NQ_TRACK_GETTER(getTrackFadeOutTime, fadeOutTime, 0.0f)
#undef NQ_TRACK_GETTER

bool AudioTrackManager::getTrackLoop(const std::string& id)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    const AudioTrack* track = find(id);
    return track != nullptr && track->loop;
}

double AudioTrackManager::maxTrackEnd()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    double end = 0;
    for (const auto& track : mTracks) {
        double e = track->outPoint;
        if (e <= 0) {
            const double rate = track->reader != nullptr ? track->reader->sampleRate() : 0;
            // An open end is derived from the used source length: start 2 s, 10 s of source at
            // speed 2 ends at 2 + 10 / 2 = 7 s.
            e = rate > 0 ? track->startTime + static_cast<double>(track->subsectionLength) / rate / track->speed : 0;
        }
        end = std::max(end, e);
    }
    return end;
}

int64_t AudioTrackManager::effectiveTotal()
{
    // A total length below one sample counts as unset, and the latest track end is used instead.
    // Callers hold mLock.
    return mTotalLength >= 1 ? mTotalLength : static_cast<int64_t>(maxTrackEnd() * mSampleRate);
}

void AudioTrackManager::setTotalLength(double seconds)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mTotalLength = static_cast<int64_t>(seconds * mSampleRate);
}

double AudioTrackManager::getDuration()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mTotalLength > 0 ? static_cast<double>(mTotalLength) / mSampleRate : maxTrackEnd();
}

double AudioTrackManager::getMaxOutPoint()
{
    return maxTrackEnd();
}

void AudioTrackManager::setPosition(double seconds)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    const int64_t p = static_cast<int64_t>(seconds * mSampleRate);
    // An unchanged position does nothing, so audio already mixed is kept. After a jump the master
    // stream is reset, as it holds samples of the old position; the tracks seek by themselves when
    // mixInternalBlock sees that mPosition differs from mLastPosition.
    if (p != mPosition) {
        if (mMaster != nullptr) {
            mMaster = sonicResetStream(mMaster);
        }
        mPosition = p;
        mStreamFinished = p > effectiveTotal() + 1;
    }
}

double AudioTrackManager::getCurrentPosition()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // mPosition runs ahead of what was delivered by the samples still waiting in the master
    // stream: at 2048 with 500 waiting, the position is 1548.
    const int waiting = mMaster != nullptr ? sonicSamplesAvailable(mMaster) : 0;
    return static_cast<double>(mPosition - waiting) / mSampleRate;
}

void AudioTrackManager::start()
{
    if (!mStarted.load()) {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        // Both flags change under the lock, so a block is mixed with either the old pair or the
        // new one.
        mStarted = true;
        mSilent = false;
    }
}

void AudioTrackManager::stop()
{
    if (mStarted.load()) {
        mStarted = false;
        if (mConsumer.load() == std::this_thread::get_id()) {
            // The caller pulls the blocks itself: the next block it pulls fades out.
            return;
        }
        // Waits up to 500 * 2 ms, about a second, for the mixing thread to set mSilent after its
        // fade. The lock is not held here, or that thread could not get to it; if nobody pulls
        // blocks, the wait just runs out.
        for (int i = 0; i < 500 && !mSilent.load(); ++i) {
            Thread::sleep(2);
        }
    }
}

bool AudioTrackManager::setSpeed(float speed)
{
    if (!(std::isfinite(speed) && speed > 0)) {
        JXLogError("Invalid master speed %f", speed);
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mMasterSpeed = speed;
    if (mMaster != nullptr) {
        sonicSetSpeed(mMaster, speed);
    }
    return true;
}

void AudioTrackManager::setGain(float gain)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mMaster != nullptr) {
        sonicSetVolume(mMaster, gain);
    }
}

bool AudioTrackManager::isAudioValid(const std::string& path, double*)
{
    return AudioFFmpegReader::isAudioValid(path.c_str());
}

void AudioTrackManager::callAudioChangedCallback()
{
    if (mAudioChanged) {
        mAudioChanged();
    }
}

void AudioTrackManager::mixInternalBlock()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    const int n = kInternalBlock;
    const AudioSourceChannelInfo block{&mMixBuffer, 0, n};
    // Once stopped, the block is silent and mPosition stays put, so start resumes where playback
    // ended.
    if (mSilent.load()) {
        block.clearActiveBufferRegion();
        return;
    }
    if (!mPrepared) {
        prepareToPlay(n, mSampleRate);
    }
    const double rate = mSampleRate;
    const int64_t p = mPosition;
    for (const auto& owned : mTracks) {
        AudioTrack& track = *owned;
        double b = track.outPoint;
        if (b <= 0) {
            b = mTotalLength > 0 ? static_cast<double>(mTotalLength) / rate : maxTrackEnd();
        }
        const double sourceRate = track.reader->sampleRate();
        const double sourceEnd
            = track.startTime * rate + static_cast<double>(track.subsectionLength) / sourceRate * rate / track.speed;
        // The end in timeline samples. Without looping it is the out point or the end of the used
        // source, whichever comes first; a loop ignores the source's length.
        const double e = track.loop ? b * rate : std::min(b * rate, sourceEnd);
        const int64_t s = static_cast<int64_t>(rate * track.inPoint);
        // Tracks switch at whole blocks: one starts with the first block whose middle reaches the
        // in point and ends before a block that would reach e. If n were 1024 and s 44100, the
        // block at 43008 would be skipped and the one at 44032 played.
        if (!(static_cast<double>(p) + n * 0.5 >= static_cast<double>(s) && p + n < static_cast<int64_t>(e)
                && track.enabled)) {
            // A stopped transport does not follow the timeline, so it must seek when the track
            // becomes audible again.
            track.needsSeek = true;
            track.transport->stop();
            continue;
        }
        const int fin = static_cast<int>(rate * track.fadeInTime);
        const int fout = static_cast<int>(rate * track.fadeOutTime);
        const bool inFadeIn = fin > 0 && p < s + fin;
        const bool inFadeOut = fout > 0 && static_cast<double>(p) > e - fout;
        float fade = 1.0f;
        float gainIn = 1.0f;
        float gainOut = 1.0f;
        if (inFadeIn) {
            // Measured at the block's end, so the first block is already above the start gain.
            // Halfway through a fade from 0.2 the gain is 0.2 + 0.8 * 0.5 = 0.6.
            const double x = std::clamp(static_cast<double>(p + n - s) / fin, 0.0, 1.0);
            gainIn = static_cast<float>(track.fadeInStartGain + (1.0 - track.fadeInStartGain) * x);
        }
        if (inFadeOut) {
            // Measured at the block's start: with a quarter of the fade left and an end gain of 0,
            // the gain is 0.25.
            const double x = std::clamp((e - static_cast<double>(p)) / fout, 0.0, 1.0);
            gainOut = static_cast<float>(track.fadeOutEndGain + (1.0 - track.fadeOutEndGain) * x);
        }
        // Where short tracks make the fades overlap, the quieter gain wins.
        if (inFadeIn && inFadeOut) {
            fade = std::min(gainIn, gainOut);
        } else if (inFadeIn) {
            fade = gainIn;
        } else if (inFadeOut) {
            fade = gainOut;
        }
        track.transport->setFadeGain(fade);
        float gain = track.gain;
        // Searched from the newest, so a later range overrides earlier ones. The start belongs to
        // a range and the end does not, so adjoining ranges do not compete.
        for (auto range = track.volumeRanges.rbegin(); range != track.volumeRanges.rend(); ++range) {
            if (range->from * rate <= static_cast<double>(p) && static_cast<double>(p) < range->to * rate) {
                gain = range->gain;
                break;
            }
        }
        track.transport->setGain(gain);
        // In steady playback mLastPosition equals p and no seek happens, which keeps the stream
        // unbroken. The position passed on is the time since startTime, never below 0.
        if (p != mLastPosition.load() || track.needsSeek) {
            track.transport->setPosition(std::max(0.0, static_cast<double>(p) / rate - track.startTime));
            track.needsSeek = false;
        }
        if (!track.transport->hasStreamFinished()) {
            track.transport->start();
        }
    }
    // Comes after the loop, so gains, seeks and starts of all tracks apply to this same block.
    mMixer.getNextAudioBlock(block);
    mPosition += n;
    mLastPosition = mPosition;
    mStreamFinished = mPosition > effectiveTotal() + 1;
    // After stop this is the last audible block: it fades from full gain to 1/256 over 256
    // samples, the rest is cleared, and the next call takes the silent path at the top. Setting
    // mSilent also releases a waiting stop.
    mSilent = !mStarted.load();
    if (mSilent.load()) {
        const int ramp = std::min(n, kStopRamp);
        for (int ch = 0; ch < mMixBuffer.getNumChannels(); ++ch) {
            float* data = mMixBuffer.getWritePointer(ch);
            for (int i = 0; i < ramp; ++i) {
                data[i] *= 1.0f - static_cast<float>(i) / static_cast<float>(ramp);
            }
        }
        mMixBuffer.clear(ramp, n - ramp);
    }
}

void AudioTrackManager::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    if (info.buffer == nullptr || info.numSamples <= 0) {
        return;
    }
    // Lets stop recognise a call from the thread that pulls the blocks, which would otherwise wait
    // for itself. Set before the lock is taken.
    mConsumer = std::this_thread::get_id();
    std::lock_guard<std::recursive_mutex> guard(mLock);
    const int channels = info.buffer->getNumChannels();
    if (mMaster == nullptr) {
        info.clearActiveBufferRegion();
        return;
    }
    // The number of blocks needed depends on the master speed: at speed 2 about two samples go in
    // for each one that comes out. What is left over stays in the stream for the next call.
    while (sonicSamplesAvailable(mMaster) < info.numSamples) {
        mixInternalBlock();
        const float* left = mMixBuffer.getReadPointer(0);
        const float* right = mMixBuffer.getNumChannels() > 1 ? mMixBuffer.getReadPointer(1) : left;
        // Zero means the stream could not take the samples; leaving the loop avoids trying
        // forever, and the gap is filled with silence below.
        if (sonicWriteChannelsToStream(mMaster, left, right, kInternalBlock) == 0) {
            break;
        }
    }
    float* left = channels > 0 ? info.buffer->getWritePointer(0, info.startSample) : nullptr;
    float* right = channels > 1 ? info.buffer->getWritePointer(1, info.startSample) : nullptr;
    int got = 0;
    if (left != nullptr) {
        got = sonicReadChannelsFromStream(mMaster, left, right, info.numSamples);
    }
    got = std::max(0, got);
    for (int ch = 0; ch < std::min(channels, 2); ++ch) {
        // A short read must not leave old data in the caller's buffer. The master stream is
        // stereo, so channels from the third on are silent.
        info.buffer->clear(ch, info.startSample + got, info.numSamples - got);
    }
    for (int ch = 2; ch < channels; ++ch) {
        info.buffer->clear(ch, info.startSample, info.numSamples);
    }
}

} // namespace Audio
} // namespace NQVideoEngine
