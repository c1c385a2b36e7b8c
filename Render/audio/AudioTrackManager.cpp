#include "audio/AudioTrackManager.h"

#include "audio/AudioFFmpegReader.h"
#include "audio/AudioReader.h"
#include "core/Unique.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Audio {

AudioTrackManager::AudioTrackManager() = default;
AudioTrackManager::~AudioTrackManager() = default;

std::string AudioTrackManager::addTrack(AudioTrackInfo& info, AudioReader* reader)
{
    std::unique_ptr<AudioReader> owned(reader);
    if (!info.isValid()) {
        return "";
    }
    if (!owned) {
        owned = std::make_unique<AudioFFmpegReader>(info.filePath.c_str());
    }
    if (!owned->valid() || owned->sampleRate() <= 0) {
        return "";
    }
    const double rate = owned->sampleRate();
    const int64_t length = owned->lengthInSamples();
    const int64_t first = info.subsectionStart < 0 ? 0 : static_cast<int64_t>(info.subsectionStart * rate);
    const int64_t end = info.subsectionEnd <= 0 ? length : static_cast<int64_t>(info.subsectionEnd * rate);

    auto track = std::make_unique<AudioTrack>();
    static_cast<AudioTrackInfo&>(*track) = info;
    track->id = info.id.empty() ? Core::Unique::GenerateID() : info.id;
    track->sourceDuration = static_cast<float>(static_cast<double>(length) / rate);
    track->subsectionStartSample = first;
    track->subsectionLength = std::max<int64_t>(0, std::min(end - first, length - first));
    track->reader = std::move(owned);
    const std::string id = track->id;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mTracks.push_back(std::move(track));
    return id;
}

AudioTrack* AudioTrackManager::getTrackInfo(const std::string& id)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (const auto& track : mTracks) {
        if (track->id == id) {
            return track.get();
        }
    }
    return nullptr;
}

} // namespace Audio
} // namespace NQVideoEngine
