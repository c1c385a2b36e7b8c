/*
 * Answers the derived questions about a sequence record: whether it can be drawn, how long it runs
 * and where it starts.
 */
#include "media/VideoSequenceData.h"

namespace NQVideoEngine {
namespace Core {

bool VideoSequenceData::isVideoValid() const
{
    return !items.empty() && width > 0 && height > 0 && fps > 0;
}

double VideoSequenceData::duration() const
{
    double total = 0;
    for (const VideoData& item : items) {
        total += item.duration;
    }
    return total;
}

double VideoSequenceData::startTime() const
{
    // Zero counts as set; only a negative value falls back to the first item.
    if (sequenceStartTime >= 0) {
        return sequenceStartTime;
    }
    return items.empty() ? 0 : items.front().startTime;
}

} // namespace Core
} // namespace NQVideoEngine
