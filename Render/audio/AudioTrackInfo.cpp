#include "audio/AudioTrackInfo.h"

namespace NQVideoEngine {
namespace Audio {

bool AudioTrackInfo::isValid() const
{
    if (subsectionEnd > 0 && subsectionEnd <= subsectionStart) {
        return false;
    }
    return startTime <= inPoint;
}

} // namespace Audio
} // namespace NQVideoEngine
