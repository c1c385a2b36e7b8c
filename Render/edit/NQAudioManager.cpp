/*
 * Holds the edit's audio tracks by id and gives the mixer, mTrackManager, just the sounds that
 * play near the mix position. Registering a track tests that its source can be opened, and the
 * sound itself is opened later by updateTrackData. Each request for a block first takes over the
 * edit's sample rate, then updates the open sounds, then mixes. An entry keeps the track's
 * placement on the edit's time and whether its sound is open, failed or changed. mLock guards the
 * entries, while changes of rate and length are made under the mixer's own lock.
 */
#include "edit/NQAudioManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "audio/AudioBuffer.h"
#include "audio/AudioTrackManager.h"
#include "core/corelog.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"

namespace NQEdit {

using NQVideoEngine::Audio::AudioBuffer;
using NQVideoEngine::Audio::AudioSourceChannelInfo;
using NQVideoEngine::Audio::AudioTrackInfo;
using NQVideoEngine::Audio::AudioTrackManager;

NQAudioManagerImpl::NQAudioManagerImpl(NQEditManagerInternal* editManager)
    : mEditManager(editManager)
    , mTrackManager(std::make_unique<AudioTrackManager>())
{
    // Without an edit manager, or with a rate of 0, the mixer stays at its own rate.
    const int rate = editManager != nullptr ? editManager->options()->sampleRate() : 0;
    if (rate > 0) {
        mTrackManager->setSampleRate(rate);
    }
}

NQAudioManagerImpl::~NQAudioManagerImpl() = default;

NQAudioTrackImpl* NQAudioManagerImpl::addAudioTrack(
    NQCompositeImpl* composite, const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        JXLogError("Create NQAudioTrack Failed:%s", resource.resourcePath().c_str());
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    // Audio resources, videos (file type 3) and video sequences (6) carry sound.
    const int fileType = resource.fileType();
    if (resource.resourceType() != NQJXResourceTypeAudio && fileType != 3 && fileType != 6) {
        JXLogError("NQAudioTrack: a resource of kind %d and file type %d has no sound: %s",
            static_cast<int>(resource.resourceType()), fileType, resource.resourcePath().c_str());
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return nullptr;
    }
    return registerTrack(new NQAudioTrackImpl(composite, resource, duration), error);
}

NQAudioTrackImpl* NQAudioManagerImpl::addTrackByCopy(
    NQCompositeImpl* composite, NQAudioTrackImpl* track, NQJX_ERROR_CODE* error)
{
    if (track == nullptr) {
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    return registerTrack(new NQAudioTrackImpl(composite, track), error);
}

NQAudioTrackImpl* NQAudioManagerImpl::addTrackFromJson(
    NQCompositeImpl* composite, const rapidjson::Value& json, NQJX_ERROR_CODE* error)
{
    return registerTrack(new NQAudioTrackImpl(composite, json), error);
}

// Takes ownership until it succeeds: each failing path deletes the track, reports the error and
// returns null. On success the entry refers to the track, and removing the entry does not delete
// it.
NQAudioTrackImpl* NQAudioManagerImpl::registerTrack(NQAudioTrackImpl* track, NQJX_ERROR_CODE* error)
{
    bool taken = false;
    {
        // Locked in a short scope of its own, because readable below takes mLock again and a
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(mLock);
        taken = mTracks.count(track->trackId()) != 0;
    }
    if (taken) {
        JXLogError("NQAudioTrack: the id %s is taken", track->trackId().c_str());
        delete track;
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    if (!track->isValid()) {
        JXLogError("NQAudioTrack: the track %s has no usable resource", track->trackId().c_str());
        delete track;
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    AudioTrackInfo info = track->audioTrackInfo();
    if (info.id.empty()) {
        info.id = NQVideoEngine::Audio::Unique::generateId();
    }
    if (!readable(info)) {
        delete track;
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    // Written back so that the track and its key in mTracks agree, also when the id was generated
    // just above.
    track->setTrackId(info.id);
    {
        std::lock_guard<std::mutex> lock(mLock);
        Entry& entry = mTracks[info.id];
        entry.track = track;
        entry.placed = info;
    }
    NQReportSuccess(error);
    return track;
}

// Tests by opening. A file that opened once is remembered by path, so adding it ten times opens it
// here once. A failed path is not remembered and is tried again next time, and a sequence is
// tested on each call.
bool NQAudioManagerImpl::readable(AudioTrackInfo info)
{
    const bool file = !info.sequence.isValid();
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (file && info.isValid() && mReadablePaths.count(info.filePath) != 0) {
            return true;
        }
    }
    // Opened as the engine opens it (which logs why it cannot), then closed until the track plays.
    const std::string id = mTrackManager->addTrack(info, nullptr);
    if (id.empty()) {
        return false;
    }
    mTrackManager->removeTrack(id);
    if (file) {
        std::lock_guard<std::mutex> lock(mLock);
        mReadablePaths.insert(info.filePath);
    }
    return true;
}

// Needs mLock held, as updateTrackData does. A failed entry is passed over in later blocks until a
// change of its track clears the mark, so a broken source is not opened again for every block.
bool NQAudioManagerImpl::openEntry(const std::string& id, Entry& entry)
{
    AudioTrackInfo info = entry.placed;
    // The mixer must know the sound by the entry's key, since closing and updating it go by that
    // id.
    info.id = id;
    // Opened while the mix runs: a source without room to open stays silent, as one that cannot be read.
    try {
        entry.open = !mTrackManager->addTrack(info, nullptr).empty();
    } catch (const std::bad_alloc&) {
        JXLogError("NQAudioManager: out of memory opening the sound of track %s", id.c_str());
        entry.open = false;
    }
    entry.failed = !entry.open;
    entry.changed = false;
    return entry.open;
}

void NQAudioManagerImpl::removeTrack(const std::string& id)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The entry goes first. Were the mixer told first, updateTrackData could still open a
        // closed entry in between, and the sound would play with no entry left to close it.
        mTracks.erase(id);
    }
    mTrackManager->removeTrack(id);
}

size_t NQAudioManagerImpl::openSoundCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    size_t open = 0;
    for (const auto& entry : mTracks) {
        open += entry.second.open ? 1 : 0;
    }
    return open;
}

NQAudioTrackImpl* NQAudioManagerImpl::track(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mTracks.find(id);
    return it != mTracks.end() ? it->second.track : nullptr;
}

std::vector<NQJXAudioTrack*> NQAudioManagerImpl::tracks()
{
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<NQJXAudioTrack*> all;
    all.reserve(mTracks.size());
    for (const auto& entry : mTracks) {
        all.push_back(entry.second.track);
    }
    return all;
}

size_t NQAudioManagerImpl::trackCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTracks.size();
}

// Track, composite and group must all let the sound through. A track without a group id is silent.
bool NQAudioManagerImpl::audible(NQAudioTrackImpl* track)
{
    if (!track->audioTrackInfo().enabled) {
        return false;
    }
    NQCompositeImpl* composite = track->compositeImpl();
    if (composite == nullptr || !composite->audioExtraData().enabled) {
        return false;
    }
    const std::string groupId = track->currentGroupId();
    return !groupId.empty() && composite->groupAudible(groupId);
}

namespace {

// Where a placed track stops playing: its out point, else where its source ends.
double placedEnd(const AudioTrackInfo& info)
{
    // With a start of 2 s, 10 s of source, speed 2 and no out point, the end is 2 + 10 / 2 = 7 s.
    // A speed of 0 or less gives the start itself.
    if (info.outPoint > 0) {
        return info.outPoint;
    }
    return info.speed > 0 ? info.startTime + info.sourceDuration / info.speed : info.startTime;
}

} // namespace

// Runs in passes under one lock: place the changed tracks, pick those that overlap the coming
// window, close the others, then open or update the picked ones. The mixer's total length comes
// last because it depends on what is open.
void NQAudioManagerImpl::updateTrackData(size_t samples)
{
    std::lock_guard<std::mutex> lock(mLock);
    // From the mix position to past what the next block mixes (whole internal blocks, at the master speed).
    const double rate = mTrackManager->getSampleRate() > 0 ? mTrackManager->getSampleRate() : 44100.0;
    const double from = mTrackManager->getCurrentPosition();
    // At 44100 Hz, 4410 samples at master speed 2 reach 0.2 s ahead, plus two internal blocks. A
    // master speed below 1 counts as 1, so the window does not shrink below the block asked for.
    const double to = from
        + (static_cast<double>(samples) * std::max(1.0f, mMasterSpeed.load()) + 2.0 * AudioTrackManager::kInternalBlock)
            / rate;
    std::vector<std::pair<double, std::map<std::string, Entry>::iterator>> playing;
    for (auto it = mTracks.begin(); it != mTracks.end(); ++it) {
        Entry& entry = it->second;
        NQAudioTrackImpl* track = entry.track;
        bool on = audible(track);
        AudioTrackInfo info;
        // When no change is reported, the entry keeps its earlier placement.
        if (track->takeChange(on, entry.lastEnabled, info)) {
            NQCompositeImpl* composite = track->compositeImpl();
            const NQCompositeImpl::NQAudioExtraData place
                = composite != nullptr ? composite->audioExtraData() : NQCompositeImpl::NQAudioExtraData();
            double cs = place.speed;
            // Written as a negation so that NaN is caught too. The track is muted, and dividing by
            // 1 keeps the times finite.
            if (!(std::isfinite(cs) && cs > 0)) {
                JXLogError("NQAudioManager: invalid composite audio speed %f", cs);
                cs = 1.0;
                on = false;
            }
            // From composite time to edit time. With composite speed 2 and offset 10, a start of 4
            // s becomes 4 / 2 + 10 = 12 s, and an out point of 8 s becomes 14 s, or 13 s if the
            // composite's range ends there. Track speed 1.5 becomes 3.
            info.startTime = static_cast<float>(info.startTime / cs + place.offset);
            info.inPoint = static_cast<float>(std::max(info.inPoint / cs + place.offset, place.begin));
            info.outPoint = static_cast<float>(std::min(info.outPoint / cs + place.offset, place.end));
            info.speed = static_cast<float>(info.speed * cs);
            info.enabled = on;
            info.id = it->first;
            entry.placed = info;
            entry.lastEnabled = on;
            entry.changed = true;
            // The change may have cured the source, so a failed entry gets another try.
            entry.failed = false;
        }
        const AudioTrackInfo& placed = entry.placed;
        if (placed.enabled && !entry.failed && placed.inPoint < to && placedEnd(placed) > from) {
            playing.emplace_back(placed.inPoint, it);
        }
    }
    // The earliest first, within the bound.
    std::stable_sort(playing.begin(), playing.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t kept = std::min(playing.size(), kMaxOpenSounds);
    // Logged when the bound is first passed, not for each block. Once everything fits again the
    // flag drops, and the next excess is logged anew.
    if (playing.size() > kept && !mSoundsLeftOut) {
        JXLogError("NQAudioManager: %zu sounds play at %.3f s; at most %zu are mixed at once, the latest are left out",
            playing.size(), from, kMaxOpenSounds);
    }
    mSoundsLeftOut = playing.size() > kept;
    // Entry addresses serve as keys here. They hold because map nodes do not move and mLock keeps
    // entries from being added or erased.
    std::set<const Entry*> wanted;
    for (size_t i = 0; i < kept; ++i) {
        wanted.insert(&playing[i].second->second);
    }
    // Closed before the others open, so that no more than the bound are open at once.
    mClosedEnd = 0.0;
    for (auto& item : mTracks) {
        Entry& entry = item.second;
        if (entry.open && wanted.count(&entry) == 0) {
            mTrackManager->removeTrack(item.first);
            entry.open = false;
        }
        if (!entry.open) {
            // The mixer's own latest out point covers the sounds it holds, so the ends of closed
            // ones are gathered here.
            mClosedEnd = std::max(mClosedEnd, placedEnd(entry.placed));
        }
    }
    for (size_t i = 0; i < kept; ++i) {
        const std::string& id = playing[i].second->first;
        Entry& entry = playing[i].second->second;
        if (!entry.open) {
            openEntry(id, entry);
        } else if (entry.changed) {
            AudioTrackInfo info = entry.placed;
            // An open sound takes its new placement in place and is not opened again.
            mTrackManager->updateTrackInfo(id, info);
            entry.changed = false;
        }
        if (!entry.open) {
            mClosedEnd = std::max(mClosedEnd, placedEnd(entry.placed));
        }
    }
    // Without a length set, the mix lasts as long as its tracks, those closed now included.
    if (mLength <= 0.0) {
        // If the closed sounds end at 12 s and the open ones at 8 s, the length is set to 12 s. If
        // the open ones end last, 0 is passed and no length is imposed from here.
        mTrackManager->setTotalLength(mClosedEnd > mTrackManager->getMaxOutPoint() ? mClosedEnd : 0.0);
    }
}

void NQAudioManagerImpl::takeSampleRate()
{
    const int wanted = mEditManager != nullptr ? mEditManager->options()->sampleRate() : 0;
    // The usual way out, taken without the mixer's lock, as this runs before each block.
    if (wanted <= 0 || wanted == mTakenRate.load()) {
        return;
    }
    // Under the mixer's lock: a block is never mixed half at one rate.
    std::lock_guard<std::recursive_mutex> mixing(mTrackManager->lock());
    // The mixer already runs at the wanted rate, so the rate is just noted and nothing is reset.
    if (static_cast<double>(wanted) == mTrackManager->getSampleRate()) {
        mTakenRate = wanted;
        return;
    }
    // Read in seconds before the rate changes and set again after it: 2 s is sample 88200 at 44100
    // Hz but 96000 at 48000 Hz.
    const double position = mTrackManager->getCurrentPosition();
    mTrackManager->setSampleRate(wanted);
    // A negative mLength leaves the mixer's length as it is.
    if (mLength >= 0.0) {
        mTrackManager->setTotalLength(mLength);
    }
    mTrackManager->setPosition(position);
    mTrackManager->releaseResources();
    // Set last: a caller that sees the new value returns without waiting for the lock, so the
    // mixer must be at that rate by then.
    mTakenRate = wanted;
}

void NQAudioManagerImpl::setDuration(double seconds)
{
    NQEditChanged();
    // takeSampleRate may lock this again on the same thread, which the recursive mutex allows. A
    // length of 0 or less lets updateTrackData derive the length from the tracks.
    std::lock_guard<std::recursive_mutex> mixing(mTrackManager->lock());
    takeSampleRate();
    mLength = seconds;
    mTrackManager->setTotalLength(seconds);
}

double NQAudioManagerImpl::duration()
{
    takeSampleRate();
    // Brings the derived length up to date first, so asking for the duration can open and close
    // sounds.
    updateTrackData();
    return mTrackManager->getDuration();
}

double NQAudioManagerImpl::maxTrackOutPoint()
{
    takeSampleRate();
    updateTrackData();
    // Taken after updateTrackData has released it. Both values are needed, since either the open
    // or the closed sounds may end last.
    std::lock_guard<std::mutex> lock(mLock);
    return std::max(mTrackManager->getMaxOutPoint(), mClosedEnd);
}

void NQAudioManagerImpl::seek(double seconds)
{
    takeSampleRate();
    // Moves the position alone. The sounds around it are opened by the next updateTrackData.
    mTrackManager->setPosition(seconds);
}

double NQAudioManagerImpl::currentTime()
{
    takeSampleRate();
    return mTrackManager->getCurrentPosition();
}

long long NQAudioManagerImpl::currentSamplePosition()
{
    takeSampleRate();
    return std::llround(mTrackManager->getCurrentPosition() * mTrackManager->getSampleRate());
}

long long NQAudioManagerImpl::remainSamples()
{
    takeSampleRate();
    const double rate = mTrackManager->getSampleRate();
    // With 10 s in all and the position at 4 s, 48000 Hz leaves 480000 - 192000 = 288000 samples.
    // Past the end the result is negative. The duration is the one last given to the mixer, as the
    // tracks are not updated here.
    return std::llround(mTrackManager->getDuration() * rate) - currentSamplePosition();
}

double NQAudioManagerImpl::outputSampleRate()
{
    takeSampleRate();
    return mTrackManager->getSampleRate();
}

int NQAudioManagerImpl::outputChannelCount()
{
    return mTrackManager->getChannelCount();
}

void NQAudioManagerImpl::start(int blockSize)
{
    takeSampleRate();
    mTrackManager->prepareToPlay(blockSize, outputSampleRate());
    mTrackManager->start();
}

bool NQAudioManagerImpl::isStreamFinished()
{
    return mTrackManager->isStreamFinished();
}

void NQAudioManagerImpl::stop()
{
    mTrackManager->stop();
}

void NQAudioManagerImpl::setSpeed(float speed)
{
    NQEditChanged();
    if (mTrackManager->setSpeed(speed)) {
        // Kept just when the mixer accepts the speed, because updateTrackData sizes its window
        // from this value and both must agree.
        mMasterSpeed = speed;
    }
}

void NQAudioManagerImpl::setGain(float gain)
{
    NQEditChanged();
    mTrackManager->setGain(gain);
}

void NQAudioManagerImpl::setAudioChangedCallback(std::function<void()> callback)
{
    mTrackManager->setAudioChangedCallback(std::move(callback));
}

void NQAudioManagerImpl::noteMixOutOfMemory(size_t n)
{
    JXLogError("NQAudioManager: out of memory mixing %zu samples at %.3f s", n, mTrackManager->getCurrentPosition());
}

void NQAudioManagerImpl::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    try {
        takeSampleRate();
        updateTrackData(static_cast<size_t>(std::max(0, info.numSamples)));
        mTrackManager->getNextAudioBlock(info);
    } catch (const std::bad_alloc&) {
        noteMixOutOfMemory(static_cast<size_t>(std::max(0, info.numSamples)));
        // After a failed allocation the caller gets silence for this block, not whatever the
        // buffer held, and the next call tries again.
        info.clearActiveBufferRegion();
    }
}

// Returns one malloc'ed plane of n floats per output channel, to be released with free. An empty
// vector means that no block was made.
std::vector<float*> NQAudioManagerImpl::getNextBlock(size_t n)
{
    // The caller owns the planes: the block is mixed straight into them.
    std::vector<float*> planes;
    const auto release = [&planes] {
        for (float* p : planes) {
            std::free(p);
        }
        planes.clear();
    };
    try {
        takeSampleRate();
        updateTrackData(n);
        const int channels = outputChannelCount();
        // Zero samples count as an error here, unlike in the overload that fills the caller's
        // planes. The upper limit exists because the mixer takes the count as an int.
        if (n == 0 || n > static_cast<size_t>(INT_MAX) || channels <= 0) {
            JXLogError("Invalid audio block size %zu", n);
            return {};
        }
        // Reserved ahead so that push_back cannot throw after a malloc, which would leak the plane
        // just allocated.
        planes.reserve(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            auto* plane = static_cast<float*>(std::malloc(n * sizeof(float)));
            if (plane == nullptr) {
                release();
                JXLogError("Cannot allocate an audio block of %zu samples", n);
                return {};
            }
            planes.push_back(plane);
        }
        if (mixInto(planes, n) != 0) {
            release();
        }
    } catch (const std::bad_alloc&) {
        release();
        noteMixOutOfMemory(n);
    }
    return planes;
}

int NQAudioManagerImpl::mixInto(const std::vector<float*>& planes, size_t n)
{
    const int count = static_cast<int>(planes.size());
    if (count > AudioBuffer<float>::kMaxReferredChannels) {
        JXLogError("Invalid audio channel count %d", count);
        return -1;
    }
    // The buffer refers to the planes and copies nothing, so each must have room for n floats.
    // Planes beyond the buffer's channel limit are refused above before anything is mixed.
    AudioBuffer<float> buffer(planes.data(), count, static_cast<int>(n));
    mTrackManager->getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, static_cast<int>(n)});
    return 0;
}

// Fills planes the caller provides: exactly one per output channel, none null. Returns 0 on
// success and -1 on failure, after which the planes' content is not to be relied on.
int NQAudioManagerImpl::getNextBlock(size_t n, std::vector<float*>& channels)
{
    try {
        takeSampleRate();
        updateTrackData(n);
    } catch (const std::bad_alloc&) {
        noteMixOutOfMemory(n);
        return -1;
    }
    const int count = outputChannelCount();
    if (channels.size() != static_cast<size_t>(count)) {
        JXLogError("Invalid block data pointers size, supposed to be %d", count);
        return -1;
    }
    for (float* plane : channels) {
        if (plane == nullptr) {
            JXLogError("Invalid block data pointers size, supposed to be %d", count);
            return -1;
        }
    }
    // Nothing to mix is a success, though the tracks have been updated and the planes checked by
    // now.
    if (n == 0) {
        return 0;
    }
    if (n > static_cast<size_t>(INT_MAX)) {
        JXLogError("Invalid audio block size %zu", n);
        return -1;
    }
    try {
        return mixInto(channels, n);
    } catch (const std::bad_alloc&) {
        noteMixOutOfMemory(n);
        return -1;
    }
}

} // namespace NQEdit
