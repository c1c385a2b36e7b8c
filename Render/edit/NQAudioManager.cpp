#include "edit/NQAudioManager.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

NQAudioTrackImpl* NQAudioManagerImpl::registerTrack(NQAudioTrackImpl* track, NQJX_ERROR_CODE* error)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mTracks.count(track->trackId()) != 0) {
            JXLogError("NQAudioTrack: the id %s is taken", track->trackId().c_str());
            delete track;
            NQReportError(error, NQJX_ERROR);
            return nullptr;
        }
    }
    if (!track->isValid()) {
        JXLogError("NQAudioTrack: the track %s has no usable resource", track->trackId().c_str());
        delete track;
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    AudioTrackInfo info = track->audioTrackInfo();
    const std::string id = mTrackManager->addTrack(info, nullptr);
    if (id.empty()) {
        delete track;
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    track->setTrackId(id);
    {
        std::lock_guard<std::mutex> lock(mLock);
        mTracks[id] = Entry{track, true};
    }
    NQReportSuccess(error);
    return track;
}

void NQAudioManagerImpl::removeTrack(const std::string& id)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mTracks.erase(id);
    }
    mTrackManager->removeTrack(id);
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

void NQAudioManagerImpl::updateTrackData()
{
    std::lock_guard<std::mutex> lock(mLock);
    for (auto& entry : mTracks) {
        NQAudioTrackImpl* track = entry.second.track;
        bool on = audible(track);
        AudioTrackInfo info;
        if (!track->takeChange(on, entry.second.lastEnabled, info)) {
            continue;
        }
        NQCompositeImpl* composite = track->compositeImpl();
        const NQCompositeImpl::NQAudioExtraData place
            = composite != nullptr ? composite->audioExtraData() : NQCompositeImpl::NQAudioExtraData();
        double cs = place.speed;
        if (!(std::isfinite(cs) && cs > 0)) {
            JXLogError("NQAudioManager: invalid composite audio speed %f", cs);
            cs = 1.0;
            on = false;
        }
        info.startTime = static_cast<float>(info.startTime / cs + place.offset);
        info.inPoint = static_cast<float>(std::max(info.inPoint / cs + place.offset, place.begin));
        info.outPoint = static_cast<float>(std::min(info.outPoint / cs + place.offset, place.end));
        info.speed = static_cast<float>(info.speed * cs);
        info.enabled = on;
        mTrackManager->updateTrackInfo(entry.first, info);
        entry.second.lastEnabled = on;
    }
}

void NQAudioManagerImpl::takeSampleRate()
{
    const int wanted = mEditManager != nullptr ? mEditManager->options()->sampleRate() : 0;
    if (wanted <= 0 || wanted == mTakenRate.load()) {
        return;
    }
    // Under the mixer's lock: a block is never mixed half at one rate.
    std::lock_guard<std::recursive_mutex> mixing(mTrackManager->lock());
    if (static_cast<double>(wanted) == mTrackManager->getSampleRate()) {
        mTakenRate = wanted;
        return;
    }
    const double position = mTrackManager->getCurrentPosition();
    mTrackManager->setSampleRate(wanted);
    if (mLength >= 0.0) {
        mTrackManager->setTotalLength(mLength);
    }
    mTrackManager->setPosition(position);
    mTrackManager->releaseResources();
    mTakenRate = wanted;
}

void NQAudioManagerImpl::setDuration(double seconds)
{
    NQEditChanged();
    std::lock_guard<std::recursive_mutex> mixing(mTrackManager->lock());
    takeSampleRate();
    mLength = seconds;
    mTrackManager->setTotalLength(seconds);
}

double NQAudioManagerImpl::duration()
{
    takeSampleRate();
    updateTrackData();
    return mTrackManager->getDuration();
}

double NQAudioManagerImpl::maxTrackOutPoint()
{
    takeSampleRate();
    updateTrackData();
    return mTrackManager->getMaxOutPoint();
}

void NQAudioManagerImpl::seek(double seconds)
{
    takeSampleRate();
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
    mTrackManager->setSpeed(speed);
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

void NQAudioManagerImpl::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    takeSampleRate();
    updateTrackData();
    mTrackManager->getNextAudioBlock(info);
}

std::vector<float*> NQAudioManagerImpl::getNextBlock(size_t n)
{
    takeSampleRate();
    updateTrackData();
    const int channels = outputChannelCount();
    if (n == 0 || n > static_cast<size_t>(INT_MAX) || channels <= 0) {
        JXLogError("Invalid audio block size %zu", n);
        return {};
    }
    // The caller owns the planes: the block is mixed straight into them.
    std::vector<float*> planes;
    for (int c = 0; c < channels; ++c) {
        auto* plane = static_cast<float*>(std::malloc(n * sizeof(float)));
        if (plane == nullptr) {
            for (float* p : planes) {
                std::free(p);
            }
            JXLogError("Cannot allocate an audio block of %zu samples", n);
            return {};
        }
        planes.push_back(plane);
    }
    if (mixInto(planes, n) != 0) {
        for (float* p : planes) {
            std::free(p);
        }
        return {};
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
    AudioBuffer<float> buffer(planes.data(), count, static_cast<int>(n));
    mTrackManager->getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, static_cast<int>(n)});
    return 0;
}

int NQAudioManagerImpl::getNextBlock(size_t n, std::vector<float*>& channels)
{
    takeSampleRate();
    updateTrackData();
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
    if (n == 0) {
        return 0;
    }
    if (n > static_cast<size_t>(INT_MAX)) {
        JXLogError("Invalid audio block size %zu", n);
        return -1;
    }
    return mixInto(channels, n);
}

} // namespace NQEdit
