#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_StrokerRec_* FT_Stroker;
typedef struct FT_Outline_ FT_Outline;
typedef struct FT_Span_ FT_Span;

namespace NQVideoEngine {
namespace Core {

class TextDocument;
class TextFontSource;

// One run of coverage on one pixel row of an outline (y upward).
struct Span {
    int32_t x = 0;
    int32_t y = 0;
    int32_t length = 0;
    uint8_t coverage = 0;
};

// A colour of the CPU text rasteriser, components 0..1; a negative component means none.
struct GlyphColor {
    float r = -1;
    float g = -1;
    float b = -1;
    float a = -1;
    bool usable() const { return r >= 0 && g >= 0 && b >= 0 && a > 0; }
    static GlyphColor fromArgb(uint32_t argb);
};

// FreeType's direct-rendering span callback: user is a std::vector<Span>.
void RasterCallback(int y, int count, const FT_Span* spans, void* user);
// Appends the anti-aliased spans of the outline; false when FreeType refuses it.
bool RenderSpans(FT_Library library, FT_Outline* outline, std::vector<Span>* spans);
// The coverage image of a glyph in blue, green, red, alpha bytes (premultiplied, rows top first, malloc'd) or
// null for a glyph that does not load as an outline or covers nothing. box: the image box in outline pixels
// (x, y of its bottom-left, y upward); origin: where the glyph origin lies in the image, from its top-left.
// strokeStyle 1 paints the fill over the stroke.
uint8_t* GetGlyphPixel(FT_Library library, FT_Stroker stroker, uint32_t codepoint, FT_Face face, const GlyphColor& fill,
    const GlyphColor& stroke, int& width, int& height, int strokeStyle, RectT<float>& box, Vec2T<float>& origin);

// Largest side and byte count of an image the text engine draws.
constexpr int kMaxTextImageSide = 16384;
constexpr size_t kMaxTextImageBytes = size_t(512) * 1024 * 1024;
// True when width x height x 4 bytes lie inside the limits (maxSide 0: kMaxTextImageSide); logs an error otherwise.
bool TextImageSizeAllowed(int64_t width, int64_t height, int maxSide = 0);

// The parts of text-to-image rendering that need the layers above the text engine, installed by them when the
// library loads.
struct TextImageHooks {
    // The process font source; null when none is installed.
    std::function<TextFontSource*()> fonts;
    // Draws the document (its faces from fonts) as a one-layer template of width x height whose point origin lands on
    // the image's top-left, and reads it back into pixels (blue, green, red, alpha, rows top first). Runs on a worker
    // thread whose offscreen GL context is current. False when it cannot draw.
    std::function<bool(const TextDocument& document, TextFontSource* fonts, const Vec2T<float>& origin, int width,
        int height, uint8_t* pixels)>
        renderDocument;
};

void installTextImageHooks(const TextImageHooks& hooks);
// A copy of the installed hooks.
TextImageHooks textImageHooks();

// Every pixel with alpha a > 0 gets each colour byte c replaced by min(255, trunc(c / (a / 255))).
void UnpremultiplyTextImage(uint8_t* data, int width, int height);

} // namespace Core
} // namespace NQVideoEngine
