#pragma once

#include <rapidjson/document.h>

#include <cstdint>

#include "core/TimeUnit.h"

namespace NQVideoEngine {
namespace Core {

// Description of a video-like source: video files, GIFs, video sequences, custom providers.
class VideoSourceMetadata {
public:
    int32_t channels = 0;
    int32_t format = 0; // ColorFormat of the delivered frames
    bool hasVideo = false;
    bool hasAudio = false;
    int32_t width = 0;
    int32_t height = 0;
    int64_t bitRate = 0;
    int64_t frameCount = 0;
    double fps = 0;
    double rotation = 0; // degrees
    double duration = 0; // seconds
    double startTime = 0;
    TimeUnit timeBase; // frame = numerator, fps = denominator
    TimeUnit reserveTime; // not used by the media code
    float pixelRaio = 1.0f;
    bool flip = false;
    int32_t colorPrimaries = 0; // 1: BT.2020
    int32_t colorTrc = 0; // 0 standard, 1 HLG, 2 PQ

    // Appends the members to an object the caller has opened.
    template <class Writer> void toJson(Writer& writer) const
    {
        writer.Key("channels");
        writer.Int(channels);
        writer.Key("format");
        writer.Int(format);
        writer.Key("width");
        writer.Int(width);
        writer.Key("height");
        writer.Int(height);
        writer.Key("bitRate");
        writer.Int64(bitRate);
        writer.Key("fps");
        writer.Double(fps);
        writer.Key("frameCount");
        writer.Int64(frameCount);
        writer.Key("rotation");
        writer.Double(rotation);
        writer.Key("duration");
        writer.Double(duration);
        writer.Key("startTime");
        writer.Double(startTime);
        writer.Key("hasAudio");
        writer.Bool(hasAudio);
        writer.Key("hasVideo");
        writer.Bool(hasVideo);
        writer.Key("pixelRaio");
        writer.Double(static_cast<double>(pixelRaio));
        writer.Key("flip");
        writer.Bool(flip);
    }

    // Stores every known member of the object whose value has the expected kind; others are left alone.
    void loadJson(const rapidjson::Value& value);
};

} // namespace Core
} // namespace NQVideoEngine
