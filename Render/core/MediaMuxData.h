#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// Input of the mux of a rendered video with its raw music file.
struct MediaMuxData {
    float volume = 1.0f; // gain applied to the music
    float fadeoutDuration = 0.0f; // seconds
    double videoDuration = 0.0; // length of the result, seconds
    double frameRate = 0.0; // of the video input
    std::string videoPath; // video-only input
    std::string audioPath; // raw music file; may be empty
    std::string outputPath;
};

} // namespace Core
} // namespace NQVideoEngine
