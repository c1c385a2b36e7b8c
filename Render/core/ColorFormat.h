#pragma once

namespace NQVideoEngine {
namespace Core {

// Pixel-format code of textures, decoded pictures and frames.
enum ColorFormat {
    ColorFormatNative = 0,   // the decoder's own format, no conversion
    ColorFormatRGB = 1,      // 8 bits a channel
    ColorFormatRGBA = 2,     // 8 bits a channel; the default
    ColorFormatYUV420P = 3,  // planar 4:2:0
    ColorFormatBGRA = 6,     // decoded still images, premultiplied
    ColorFormatRGBA16LE = 7, // 16 bits a channel, little-endian
    ColorFormatR32F = 8,     // one channel, 32-bit float
    ColorFormatDepth32F = 9, // 32-bit float depth
    ColorFormatR8 = 10,      // one channel, 8 bits
};

} // namespace Core
} // namespace NQVideoEngine
