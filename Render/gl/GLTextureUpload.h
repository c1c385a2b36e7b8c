#pragma once

#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

// Texture creation from 8-bit pixels in memory (defined with the other creators in GLTexture.cpp); each selects
// unit 0 and leaves nothing bound.

// An RGBA texture (linear, clamped) of pixels in layout ColorFormatRGB, ColorFormatRGBA or ColorFormatBGRA, rows
// tightly packed.
GLTexture CreateTextureFromPixels(int width, int height, ColorFormat layout, const void* pixels);
// An RGBA texture of RGBA table entries, sampled nearest and clamped, so each entry is read as stored.
GLTexture CreateTableTexture(int width, int height, const void* rgba);

} // namespace Core
} // namespace NQVideoEngine
