/*
 * Copies the audio format and duration out of a reader that lives only as long as the constructor.
 */
#include "media/AudioSourceMetadata.h"

#include "core/corelog.h"
#include "media/FFAudioReader.h"

namespace NQVideoEngine {
namespace Core {

AudioSourceMetadata::AudioSourceMetadata(const char* filePath)
{
    FFAudioReader reader(filePath != nullptr ? filePath : "");
    if (!reader.hasAudio()) {
        JXLogWarn("invalid music file %s", filePath != nullptr ? filePath : "");
        // An early return leaves the defaults in place, so hasAudio() is false, duration() is 0
        // and path stays empty.
        return;
    }
    mDuration = reader.getDurationMilliSeconds();
    path = reader.getFilePath();
    bitRate = reader.getBitRate();
    sampleRate = reader.getSampleRate();
    bytesPerSample = reader.getSampleSize();
    frameSize = reader.getFrameSize();
    channels = reader.getChannelCount();
    mHasAudio = true;
}

} // namespace Core
} // namespace NQVideoEngine
