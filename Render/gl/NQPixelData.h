#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/TimeUnit.h"
#include "gl/ColorFormat.h"

namespace NQVideoEngine {
namespace Core {

// A decoded picture in memory. Owns its pixels (a malloc'd block, freed by the destructor).
struct NQPixelData {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // bytes per row; 0 means tightly packed
    ColorFormat format = ColorFormatRGBA;
    // True when the rows are stored bottom-up already; an uploaded texture is flipped when this is false.
    bool bottomUp = false;
    TimeUnit timeStamp;

    NQPixelData() = default;
    NQPixelData(uint8_t* pixels_, int32_t width_, int32_t height_, ColorFormat format_, int32_t pitch_ = 0)
        : pixels(pixels_), width(width_), height(height_), pitch(pitch_), format(format_)
    {
    }
    NQPixelData(const NQPixelData&) = delete;
    NQPixelData& operator=(const NQPixelData&) = delete;
    ~NQPixelData() { free(pixels); }

    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    int channels() const { return format == ColorFormatRGB ? 3 : 4; }
    // Takes the pixels out; the caller frees them.
    uint8_t* release()
    {
        uint8_t* p = pixels;
        pixels = nullptr;
        return p;
    }
};

} // namespace Core
} // namespace NQVideoEngine
