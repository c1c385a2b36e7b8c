#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A list of video files played back to back as one source.
class VideoSequenceData {
public:
    struct VideoData {
        std::string path;
        double startTime = 0; // where the item begins on the sequence's timeline, seconds
        double duration = 0; // seconds
        double reserveStart = -1;
        double reserveEnd = -1;
    };

    int width = 0;
    int height = 0;
    int rotation = 0; // degrees
    double fps = 0;
    int64_t sampleRate = 0;
    int channels = 0;
    std::vector<VideoData> items;
    double sequenceStartTime
        = -1; // the record's own start, seconds; negative when unset (named apart from startTime())
    double reserveTime = -1;

    // At least one item and a positive size and frame rate.
    bool isVideoValid() const;
    // Sum of the item durations, seconds.
    double duration() const;
    // The record's own start time when set, else the first item's; 0 without items.
    double startTime() const;
};

} // namespace Core
} // namespace NQVideoEngine
