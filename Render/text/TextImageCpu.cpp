/*
 * Lays out and rasterises text on the CPU with FreeType, and keeps the process-wide rendering
 * hooks. drawToData picks the faces and the size and calls cache, which gets metrics and a small
 * image per character from getTextFontImage, breaks and aligns the lines, and blends the images
 * onto one canvas. The result of cache steers drawToData: 1 means drawn, 0 asks for a smaller
 * size, -1 leads to a blank image and -2 to null. Pixels are premultiplied blue, green, red, alpha
 * until drawToData converts them on request. Vertical text is laid out as horizontal lines, and
 * the whole canvas is turned at the end.
 */
#include "text/TextImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/corelog.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// A function-local static is built on first use, so hooks can be installed from another file's
// static initialiser, whatever the initialisation order.
std::mutex& hooksMutex()
{
    static std::mutex m;
    return m;
}

// Reach this only with hooksMutex held; the two accessors below do so.
TextImageHooks& installedHooks()
{
    static TextImageHooks hooks;
    return hooks;
}

uint8_t toByte(float v)
{
    // Clamping comes before the cast, because converting an out-of-range float to a byte is
    // undefined. 127.5 gives 128 and 260 gives 255.
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::round(v))));
}

// "Over" of a coverage t (0..1) of colour onto a blue, green, red, alpha pixel.
void paintPixel(uint8_t* p, const GlyphColor& colour, float t)
{
    // Alpha 100 under a coverage of 0.2 becomes 0.8 * 100 + 0.2 * 255 = 131.
    p[3] = toByte(((1.0f - t) * p[3] / 255.0f + t) * 255.0f);
    if (t != 0.0f) {
        // The colour is weighted by t as it goes in, which keeps the pixel premultiplied: full
        // blue at t = 0.5 on an empty pixel stores 128.
        p[0] = toByte(p[0] * (1.0f - t) + colour.b * 255.0f * t);
        p[1] = toByte(p[1] * (1.0f - t) + colour.g * 255.0f * t);
        p[2] = toByte(p[2] * (1.0f - t) + colour.r * 255.0f * t);
    }
}

// One byte in UTF-8 means ASCII. The layout uses this to tell letters that wrap by word, and lie
// sideways in vertical text, from characters that wrap singly and stand upright.
bool isOneByte(const TextBuilder::CharacterData& c)
{
    return c.byteCount == 1;
}

// Decodes from the original text again: c.bytes points into the string given to getTextFontImage,
// which must outlive the characters.
uint32_t codepointOf(const TextBuilder::CharacterData& c)
{
    int length = 0;
    return TextUtil::Utf8ToUtf32(c.bytes, length, c.bytes + c.byteCount);
}

} // namespace

// Alpha is the top byte: 0x80FF0000 gives a = 128 / 255 and r = 1. An alpha byte of 0 makes the
// colour unusable, so nothing is painted with it.
GlyphColor GlyphColor::fromArgb(uint32_t argb)
{
    GlyphColor c;
    c.a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    c.r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    c.g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    c.b = static_cast<float>(argb & 0xFF) / 255.0f;
    return c;
}

void installTextImageHooks(const TextImageHooks& hooks)
{
    std::lock_guard<std::mutex> guard(hooksMutex());
    installedHooks() = hooks;
}

TextImageHooks textImageHooks()
{
    // The copy is made under the lock and called after it is released, so a hook may itself ask
    // for the hooks, and a later install does not disturb a call in progress.
    std::lock_guard<std::mutex> guard(hooksMutex());
    return installedHooks();
}

bool TextImageSizeAllowed(int64_t width, int64_t height, int maxSide)
{
    // A larger maxSide does not lift the limit of kMaxTextImageSide.
    const int64_t side = maxSide > 0 ? std::min<int64_t>(maxSide, kMaxTextImageSide) : kMaxTextImageSide;
    // The sides are tested before the product, so the multiplication cannot overflow. 16384 x 8192
    // is exactly 512 MiB and passes; 16384 x 8193 does not.
    if (width <= 0 || height <= 0 || width > side || height > side
        || static_cast<size_t>(width) * static_cast<size_t>(height) * 4 > kMaxTextImageBytes) {
        JXLogError("text image: size %lld x %lld is outside 1..%lld pixels a side or %zu bytes",
            static_cast<long long>(width), static_cast<long long>(height), static_cast<long long>(side),
            kMaxTextImageBytes);
        return false;
    }
    return true;
}

void RasterCallback(int y, int count, const FT_Span* spans, void* user)
{
    // FreeType calls this repeatedly while it walks the outline, so spans are appended to what the
    // vector already holds.
    auto* out = static_cast<std::vector<Span>*>(user);
    for (int i = 0; i < count; ++i) {
        Span s;
        s.x = spans[i].x;
        s.y = y;
        s.length = spans[i].len;
        s.coverage = spans[i].coverage;
        out->push_back(s);
    }
}

bool RenderSpans(FT_Library library, FT_Outline* outline, std::vector<Span>* spans)
{
    if (library == nullptr || outline == nullptr || spans == nullptr) {
        return false;
    }
    FT_Raster_Params params;
    // Fields not set below must be zero, so that FreeType finds no target bitmap and no stray
    // callbacks. In direct mode the coverage goes to gray_spans instead of a bitmap.
    std::memset(&params, 0, sizeof(params));
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.gray_spans = RasterCallback;
    params.user = spans;
    return FT_Outline_Render(library, outline, &params) == 0;
}

// Renders fill and stroke to span lists, measures both together, then paints them into one buffer.
// The face must already have its size set. Loading replaces the glyph in the face's slot, so
// metrics a caller needs must be copied beforehand. On a null return width and height are 0, and
// box and origin are untouched.
uint8_t* GetGlyphPixel(FT_Library library, FT_Stroker stroker, uint32_t codepoint, FT_Face face, const GlyphColor& fill,
    const GlyphColor& stroke, int& width, int& height, int strokeStyle, RectT<float>& box, Vec2T<float>& origin)
{
    width = 0;
    height = 0;
    if (face == nullptr) {
        return nullptr;
    }
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_NO_BITMAP) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return nullptr;
    }
    FT_BBox bounds;
    FT_Outline_Get_CBox(&face->glyph->outline, &bounds);
    // Bounds are in 1/64 pixel, so a width of 1280 counts as 20 + 1. The extra pixel also lets an
    // empty outline, such as a space, pass without an error in the log. Checking here stops a huge
    // outline before its spans are collected.
    if (!TextImageSizeAllowed((bounds.xMax - bounds.xMin) / 64 + 1, (bounds.yMax - bounds.yMin) / 64 + 1)) {
        return nullptr;
    }
    std::vector<Span> fillSpans;
    std::vector<Span> strokeSpans;
    RenderSpans(library, &face->glyph->outline, &fillSpans);
    if (stroke.usable() && stroker != nullptr) {
        FT_Glyph glyph = nullptr;
        // FT_Get_Glyph takes a copy, so stroking leaves the face's own outline alone. With the
        // last argument 1, a successful FT_Glyph_Stroke frees that copy and puts the stroked glyph
        // in its place, so a single FT_Done_Glyph is right in both cases.
        if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
            if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                RenderSpans(library, &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, &strokeSpans);
            }
            FT_Done_Glyph(glyph);
        }
    }
    // Starting from 0 keeps the glyph origin within the box. Ink over x 3..20 and rows -4..11
    // gives minX 0, maxX 20, minY -4 and maxY 12: a 20 x 16 image with its origin at (0, 12).
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    for (const std::vector<Span>* list : {&fillSpans, &strokeSpans}) {
        for (const Span& s : *list) {
            if (s.coverage == 0 || s.length <= 0) {
                continue;
            }
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x + s.length);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y + 1);
        }
    }
    // The fill is dropped only after measuring, so the box does not depend on whether the fill is
    // painted.
    if (!fill.usable()) {
        fillSpans.clear();
    }
    const int w = maxX - minX;
    const int h = maxY - minY;
    // Emptiness is tested first, so a glyph without ink returns null without a logged size error.
    if (w <= 0 || h <= 0 || !TextImageSizeAllowed(w, h)) {
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 1));
    if (pixels == nullptr) {
        JXLogError("text image: no memory for a %d x %d glyph", w, h);
        return nullptr;
    }
    auto paint = [&](const std::vector<Span>& spans, const GlyphColor& colour) {
        for (const Span& s : spans) {
            // Spans count y upward and image rows downward: with maxY 12, y 11 is row 0 and y -4
            // is row 15.
            const size_t row = static_cast<size_t>(maxY - 1 - s.y);
            const float t = colour.a * static_cast<float>(s.coverage) / 255.0f;
            for (int i = 0; i < s.length; ++i) {
                paintPixel(
                    pixels + (row * static_cast<size_t>(w) + static_cast<size_t>(s.x - minX + i)) * 4, colour, t);
            }
        }
    };
    // Whatever is painted last lies on top. The stroke runs along both sides of the contour, so a
    // fill painted over it hides its inner half.
    if (strokeStyle == PerCharStyle::kFillOverStroke) {
        paint(strokeSpans, stroke);
        paint(fillSpans, fill);
    } else {
        paint(fillSpans, fill);
        paint(strokeSpans, stroke);
    }
    width = w;
    height = h;
    box = RectT<float>(
        static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(w), static_cast<float>(h));
    origin = Vec2T<float>(static_cast<float>(-minX), static_cast<float>(maxY));
    return pixels;
}

// Appends one entry to chars and one to images per character kept; the two stay parallel, and
// cache relies on the shared index. size and strokeWidth are arguments because cache may be called
// with values shrunk from the style's. Returns false on unusable input, or when nothing but line
// breaks remains.
bool TextBuilder::getTextFontImage(const std::string& text, FT_Face face, FT_Face fallback, float size, float tracking,
    std::vector<CharacterData>& chars, std::vector<std::vector<uint8_t>>& images, float strokeWidth)
{
    if (text.empty() || size < 0 || std::fabs(size) < 1e-6f) {
        JXLogWarn("text:%s font_size:%f", text.c_str(), static_cast<double>(size));
        return false;
    }
    if (face == nullptr) {
        JXLogError("text image: no font face");
        return false;
    }
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: 36.5 becomes 2336.
    const FT_F26Dot6 pixels = static_cast<FT_F26Dot6>(std::lround(static_cast<double>(size) * 64.0));
    if (FT_Set_Char_Size(face, 0, pixels, 72, 72) != 0) {
        JXLogError("text image: the face takes no size %f", static_cast<double>(size));
        return false;
    }
    if (fallback != nullptr) {
        FT_Set_Char_Size(fallback, 0, pixels, 72, 72);
    }
    // Height from the ascender down to the lowest point of the font's bounding box, scaled from
    // font units. An ascender of 1900 and yMin -500 in a 2048-unit font at 32 pixels give 2400 *
    // 32 / 2048 = 37.5.
    auto lineAdvance = [](FT_Face f) {
        return static_cast<double>(FT_MulFix(f->ascender - f->bbox.yMin, f->size->metrics.y_scale)) / 64.0;
    };
    FT_Library library = face->glyph->library;
    FT_Stroker stroker = nullptr;
    if (strokeWidth > 0.1f && FT_Stroker_New(library, &stroker) == 0) {
        // The stroker wants a radius in 1/64 pixel, so a width of 4 becomes 128. The miter limit
        // is 4.0 in 16.16 fixed point.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(0.5 * strokeWidth * 64.0), FT_STROKER_LINECAP_BUTT,
            FT_STROKER_LINEJOIN_MITER_VARIABLE, 4 << 16);
    }
    const PerCharStyle& style = document.defaultStyle;
    // A default GlyphColor has negative components and so is not usable, which is how fill or
    // stroke is switched off.
    const GlyphColor fillColour = style.applyFill ? GlyphColor::fromArgb(style.fillColor) : GlyphColor();
    const GlyphColor strokeColour = strokeWidth > 0.1f ? GlyphColor::fromArgb(style.strokeColor) : GlyphColor();
    const bool vertical = textDirection == kVertical;
    const char* end = text.data() + text.size();
    uint32_t count = 0;
    for (const char* p = text.data(); p < end;) {
        int length = 0;
        const uint32_t cp = TextUtil::Utf8ToUtf32(p, length, end);
        const char* bytes = p;
        // At least one byte is consumed, so the loop ends even on bytes that do not decode; those
        // are skipped.
        const int step = length > 0 ? length : 1;
        p += step;
        if (length == 0) {
            continue;
        }
        const bool breakChar = cp == '\n' || cp == '\r';
        // Line breaks do not count against maxCount. With a limit of 5 and truncate set,
        // "ab\ncdef" stops before "f".
        if (!breakChar && ++count > maxCount && truncate) {
            break;
        }
        FT_Face used = face;
        // The fallback is used only if it really has the character. Otherwise the main face draws
        // its own missing-glyph shape.
        if (FT_Get_Char_Index(face, cp) == 0 && fallback != nullptr && FT_Get_Char_Index(fallback, cp) != 0) {
            used = fallback;
        }
        // Line breaks are not loaded, but are still recorded further down, because cache starts
        // its lines from them.
        if (!breakChar && FT_Load_Glyph(used, FT_Get_Char_Index(used, cp), FT_LOAD_NO_BITMAP) != 0) {
            JXLogError("char can't load %lld", static_cast<long long>(cp));
            continue;
        }
        CharacterData c;
        c.bytes = bytes;
        c.byteCount = static_cast<uint8_t>(step);
        c.tracking = tracking;
        c.ascender = static_cast<double>(used->size->metrics.ascender) / 64.0;
        c.descender = static_cast<double>(used->size->metrics.descender) / 64.0;
        c.cellHeight = lineAdvance(used);
        std::vector<uint8_t> image;
        if (!breakChar) {
            // Taken by value, since GetGlyphPixel loads into the same slot.
            const FT_Glyph_Metrics m = used->glyph->metrics;
            c.glyphWidth = static_cast<double>(m.width) / 64.0;
            c.horiBearingX = static_cast<double>(m.horiBearingX) / 64.0;
            c.horiBearingY = static_cast<double>(m.horiBearingY) / 64.0;
            c.vertBearingX = static_cast<double>(m.vertBearingX) / 64.0;
            c.vertBearingY = static_cast<double>(m.vertBearingY) / 64.0;
            const double horizontal = static_cast<double>(m.horiAdvance) / 64.0;
            const double vAdvance = static_cast<double>(m.vertAdvance) / 64.0;
            int w = 0;
            int h = 0;
            uint8_t* pixelsOut = GetGlyphPixel(library, stroker, cp, used, fillColour, strokeColour, w, h,
                style.strokeStyle, c.coverage, c.coverageOrigin);
            // A space may have no image. Another character without one is left out of both
            // vectors, as nothing has been pushed yet.
            if (pixelsOut == nullptr && cp != ' ') {
                JXLogError("get char pixel error %lld", static_cast<long long>(cp));
                continue;
            }
            if (pixelsOut != nullptr) {
                image.assign(pixelsOut, pixelsOut + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
                std::free(pixelsOut);
            }
            c.rasterWidth = static_cast<float>(w);
            c.rasterHeight = static_cast<float>(h);
            const double right = static_cast<double>(c.coverage.x + c.coverage.width);
            // Upright characters in a vertical line advance by their vertical metric, and their
            // horizontal extent becomes the cell height, because the line is still lying on its
            // side here.
            if (vertical && step > 1) {
                c.advance = vAdvance;
                c.cellHeight = std::max(horizontal, right);
            } else {
                // Ink that reaches past the advance widens it, so the next character starts clear
                // of it: an advance of 10 with ink up to 13 becomes 13.
                c.advance = std::max(horizontal, right);
            }
        }
        chars.push_back(c);
        images.push_back(std::move(image));
    }
    if (stroker != nullptr) {
        FT_Stroker_Done(stroker);
    }
    bool usable = false;
    for (const CharacterData& c : chars) {
        const uint32_t cp = codepointOf(c);
        usable = usable || (cp != '\n' && cp != '\r');
    }
    if (!usable) {
        JXLogWarn("TextBuilder(gpu): No available character");
        chars.clear();
        images.clear();
        return false;
    }
    return true;
}

// Lays out and draws the text at size s, line step h and stroke width w. image and offset are
// written only when the result is 1, so drawToData can call this repeatedly with smaller values.
int TextBuilder::cache(const std::string& text, FT_Face face, FT_Face fallback, ImageDataS* image,
    std::vector<LayoutData>& placed, float s, float h, float w, Vec2T<float>* offset)
{
    if (standardLineSpace) {
        h = 1.2f * s;
    }
    std::vector<CharacterData> chars;
    std::vector<std::vector<uint8_t>> images;
    // Tracking is in thousandths of the font size: 100 at size 40 adds 4 pixels after each
    // character.
    const float tracking = static_cast<float>(document.defaultStyle.tracking) * s / 1000.0f;
    if (!getTextFontImage(text, face, fallback, s, tracking, chars, images, w)) {
        return -1;
    }
    const bool vertical = textDirection == kVertical;
    const bool box = textType == kBoxText;
    double lineStart = 0;
    double lineEnd = 0;
    double baseline = 0;
    double limit = 0;
    bool hasEnd = false;
    bool hasLimit = false;
    const double lineLength = vertical ? boxHeight : boxWidth;
    if (box) {
        const double cross = vertical ? boxWidth : boxHeight;
        if (lineLength == 0 || cross == 0) {
            JXLogWarn("TextBuilder(gpu): Box size is zero");
            return -1;
        }
        lineStart = vertical ? boxY : boxX;
        lineEnd = lineStart + lineLength;
        // In vertical text y grows from the right edge of the box to the left, hence the negated
        // coordinates. With boxX 10, boxWidth 200 and s 40 the first baseline is 28 - 210 = -182
        // and the limit -10; a step of 60 then fits lines at -182, -122 and -62.
        baseline = vertical ? 0.7 * s - (static_cast<double>(boxX) + boxWidth) : boxY + 0.7 * s;
        limit = vertical ? -static_cast<double>(boxX) : static_cast<double>(boxY) + cross;
        hasEnd = true;
        hasLimit = true;
    } else {
        // Point text starts at 0 and is bounded by the canvas; a canvas side of 0 means no bound
        // in that direction.
        const int along = vertical ? canvasHeight : canvasWidth;
        const int across = vertical ? canvasWidth : canvasHeight;
        hasEnd = along > 0;
        lineEnd = along;
        hasLimit = across > 0;
        limit = across;
    }
    const double ascender = chars.empty() ? 0 : chars.front().ascender;
    // Box text is measured by its baseline alone, point text by its baseline plus the first
    // character's ascender.
    auto passesLimit = [&](double b) { return hasLimit && (box ? b > limit : b + ascender > limit); };

    // A retry brings the vector of the previous attempt, so it is emptied first.
    placed.clear();
    // Index into chars and images for each entry of placed; the two vectors must grow and shrink
    // together.
    std::vector<size_t> source;
    double x = lineStart;
    int16_t line = 0;
    size_t lineFirst = 0;
    size_t wordFirst = 0;
    bool stop = false;
    auto place = [&](size_t i) {
        const CharacterData& c = chars[i];
        LayoutData d;
        // Point text is rounded up to whole pixels, box text is not. x itself keeps its fraction,
        // so rounding does not add up: advances of 10.3 put characters at 0, 11 and 21.
        d.x = static_cast<float>(box ? x : std::ceil(x));
        d.y = static_cast<float>(box ? baseline : std::ceil(baseline));
        d.advance = c.advance;
        d.cellHeight = c.cellHeight;
        d.advanceF = static_cast<float>(box ? c.advance : std::ceil(c.advance));
        d.cellHeightF = static_cast<float>(box ? c.cellHeight : std::ceil(c.cellHeight));
        d.rasterWidth = c.rasterWidth;
        d.rasterHeight = c.rasterHeight;
        d.line = line;
        d.ascender = static_cast<float>(c.ascender);
        d.descender = static_cast<float>(c.descender);
        d.bytes = c.bytes;
        d.byteCount = c.byteCount;
        d.tracking = c.tracking;
        placed.push_back(d);
        source.push_back(i);
        x += c.advance + c.tracking;
    };
    // 1: the line started; 0: the text must shrink; -1: placing stops.
    auto newLine = [&](bool lineFeed) {
        baseline += h;
        x = lineStart;
        ++line;
        lineFirst = placed.size();
        wordFirst = placed.size();
        if (passesLimit(baseline)) {
            // Adaptive text shrinks on any overflow, the older layout only when a line feed caused
            // it. Otherwise the text beyond the limit is dropped.
            return (adaptive || (lineFeed && layoutAsOldVersion)) ? 0 : -1;
        }
        return 1;
    };
    if (box && passesLimit(baseline)) {
        if (adaptive || layoutAsOldVersion) {
            return 0;
        }
        stop = true;
    }
    for (size_t i = 0; i < chars.size() && !stop; ++i) {
        const CharacterData& c = chars[i];
        const uint32_t cp = codepointOf(c);
        if (cp == '\n') {
            const int r = newLine(true);
            if (r == 0) {
                return 0;
            }
            stop = r < 0;
            continue;
        }
        // With '\r' ignored, "\r\n" makes one line break and a lone '\r' makes none.
        if (cp == '\r') {
            continue;
        }
        // Blanks are placed without a fit test, so they do not start a line, and the next word
        // begins after them.
        if (cp == '\t' || cp == ' ') {
            place(i);
            wordFirst = placed.size();
            continue;
        }
        // In horizontal box text the ink decides whether a character fits, not its advance: at x
        // 82 with ink up to 18 it still fits a line ending at 100.
        double extent = static_cast<double>(c.coverage.x + c.coverage.width);
        if (box && vertical && !isOneByte(c)) {
            extent = layoutAsOldVersion ? std::max(c.advance, c.ascender) : c.ascender;
        }
        if (!box) {
            extent = c.advance;
        }
        // The first character of a line is accepted however wide it is; without this test an
        // oversized one would be pushed on to a fresh line for nothing.
        const bool passes = hasEnd && placed.size() > lineFirst && x + extent > lineEnd;
        if (passes) {
            // A word moves down whole only if it did not begin the line; a word longer than the
            // line is split. In "to begin", when "g" no longer fits, "b" and "e" are taken back
            // and placed again on the next line.
            const bool carryWord = box && isOneByte(c) && wordFirst > lineFirst;
            std::vector<size_t> word;
            if (carryWord) {
                word.assign(source.begin() + static_cast<std::ptrdiff_t>(wordFirst), source.end());
                // Both vectors are cut before newLine runs, because it takes the start of the new
                // line from placed.size().
                placed.resize(wordFirst);
                source.resize(wordFirst);
            }
            const int r = newLine(false);
            if (r == 0) {
                return 0;
            }
            if (r < 0) {
                break;
            }
            for (size_t k : word) {
                place(k);
            }
        }
        place(i);
        // A multi-byte character is a word by itself, so a line may break right after it.
        if (!isOneByte(c)) {
            wordFirst = placed.size();
        }
    }
    if (placed.empty()) {
        return -1;
    }

    // Alignment per line: box lines against the line length, point lines against their start (x = 0).
    std::vector<std::pair<size_t, size_t>> lines;
    // Groups neighbours with the same line number. Empty lines have no entries, so no group is
    // empty and extentOf can read its first element.
    for (size_t i = 0; i < placed.size();) {
        size_t e = i + 1;
        while (e < placed.size() && placed[e].line == placed[i].line) {
            ++e;
        }
        lines.emplace_back(i, e);
        i = e;
    }
    auto extentOf = [&](size_t first, size_t last) {
        double lo = placed[first].x;
        double hi = placed[first].x + placed[first].advance;
        for (size_t k = first; k < last; ++k) {
            lo = std::min(lo, static_cast<double>(placed[k].x));
            hi = std::max(hi, placed[k].x + placed[k].advance);
        }
        return hi - lo;
    };
    if (alignment == kAlignEnd || alignment == kAlignCentre) {
        for (const auto& l : lines) {
            // A 120 wide line in a 200 wide box moves by 80, or 40 when centred. In point text it
            // moves by -120 or -60, which puts its end or its middle on x = 0.
            double shift = (box ? lineLength : 0.0) - extentOf(l.first, l.second);
            if (alignment == kAlignCentre) {
                shift /= 2;
            }
            for (size_t k = l.first; k < l.second; ++k) {
                placed[k].x += static_cast<float>(shift);
            }
        }
    }

    // The canvas: the union of the cells grown by the stroke width.
    double left = 1e300;
    double top = 1e300;
    double right = -1e300;
    double bottom = -1e300;
    for (const LayoutData& d : placed) {
        const double cellTop = d.y - d.ascender;
        left = std::min(left, static_cast<double>(d.x));
        top = std::min(top, cellTop);
        right = std::max(right, d.x + d.advance);
        bottom = std::max(bottom, cellTop + d.cellHeight);
    }
    // Moves layout coordinates onto the canvas, leaving w free at the left and top. Cells over x
    // 0..120 and y -30..10 with w 4 give shifts of 4 and 34 and a canvas of 128 x 48.
    double shiftX = w - left;
    double shiftY = w - top;
    double canvasW = std::ceil(right - left + 2.0 * w);
    double canvasH = std::ceil(bottom - top + 2.0 * w);
    // In the older layout the box sets the canvas size, not the text. For boxX 10, boxWidth 200
    // and w 4, boxFromArea gives a width of 214 with no shift; otherwise the width is 208 and the
    // shift 4 - 10 = -6.
    if (layoutAsOldVersion && box) {
        if (boxFromArea) {
            const double bx = boxX < 1 ? 0 : boxX;
            const double by = boxY < 1 ? 0 : boxY;
            canvasW = std::ceil(bx + boxWidth + w);
            canvasH = std::ceil(by + boxHeight + w);
            shiftX = 0;
            shiftY = 0;
        } else {
            canvasW = std::ceil(boxWidth + 2.0 * w);
            canvasH = std::ceil(boxHeight + 2.0 * w);
            shiftX = w - boxX;
            shiftY = w - boxY;
        }
    }
    if (!TextImageSizeAllowed(static_cast<int64_t>(canvasW), static_cast<int64_t>(canvasH))) {
        return -2;
    }
    const int cw = static_cast<int>(canvasW);
    const int ch = static_cast<int>(canvasH);
    std::vector<uint8_t> canvas(static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4, 0);
    for (size_t k = 0; k < placed.size(); ++k) {
        const CharacterData& c = chars[source[k]];
        const std::vector<uint8_t>& pixels = images[source[k]];
        if (pixels.empty()) {
            continue;
        }
        const int gw = static_cast<int>(c.rasterWidth);
        const int gh = static_cast<int>(c.rasterHeight);
        // Upright characters of vertical text are copied a quarter turn back, centred in their cell, so that
        // the final turn of the canvas stands them up.
        const bool upright = vertical && !isOneByte(c);
        // Puts the glyph origin, not the image corner, at the pen position.
        int ox = static_cast<int>(std::lround(placed[k].x + shiftX - c.coverageOrigin.x));
        int oy = static_cast<int>(std::lround(placed[k].y + shiftY - c.coverageOrigin.y));
        if (upright) {
            // The image is copied on its side, so its height is centred along the advance and its
            // width across the cell. An advance of 40 and a height of 30 leave 5 pixels before it.
            ox = static_cast<int>(std::lround(placed[k].x + shiftX + (c.advance - gh) / 2.0));
            oy = static_cast<int>(std::lround(placed[k].y - c.ascender + shiftY + (c.cellHeight - gw) / 2.0));
        }
        bool reported = false;
        for (int gy = 0; gy < gh; ++gy) {
            for (int gx = 0; gx < gw; ++gx) {
                const int tx = upright ? ox + gy : ox + gx;
                // For a 20 pixel wide image, source pixel (0, 0) lands 19 rows down and (19, 0) in
                // the top row: a turn to the left, which the final turn to the right cancels.
                const int ty = upright ? oy + gw - 1 - gx : oy + gy;
                // Pixels outside the canvas are skipped, and just the first of each character is
                // logged.
                if (tx < 0 || ty < 0 || tx >= cw || ty >= ch) {
                    if (!reported) {
                        if (upright) {
                            JXLogDebug("Rotate draw Index over %i, %i", tx, ty);
                        } else {
                            JXLogDebug("Draw Index over %i, %i", tx, ty);
                        }
                        reported = true;
                    }
                    continue;
                }
                const uint8_t* src = pixels.data() + (static_cast<size_t>(gy) * gw + gx) * 4;
                uint8_t* dst = canvas.data() + (static_cast<size_t>(ty) * cw + tx) * 4;
                const float a = src[3] / 255.0f;
                dst[3] = toByte(((1.0f - a) * dst[3] / 255.0f + a) * 255.0f);
                if (a != 0.0f) {
                    for (int n = 0; n < 3; ++n) {
                        // The source is already premultiplied, so it is added without a further
                        // weight, unlike in paintPixel. A value of 128 at alpha 128 over 255 gives
                        // 127 + 128 = 255.
                        dst[n] = toByte(dst[n] * (1.0f - a) + src[n]);
                    }
                }
            }
        }
    }
    int outW = cw;
    int outH = ch;
    if (vertical) {
        // A quarter turn: (x, y) goes to (height - 1 - y, x) of the turned image.
        std::vector<uint8_t> turned(canvas.size(), 0);
        // After the turn width and height change places.
        outW = ch;
        outH = cw;
        for (int y = 0; y < ch; ++y) {
            for (int x0 = 0; x0 < cw; ++x0) {
                std::memcpy(turned.data() + (static_cast<size_t>(x0) * outW + (ch - 1 - y)) * 4,
                    canvas.data() + (static_cast<size_t>(y) * cw + x0) * 4, 4);
            }
        }
        canvas.swap(turned);
    }
    // The pixels are copied out of the vector because the image's owner releases them with
    // std::free.
    auto* data = static_cast<uint8_t*>(std::malloc(canvas.size()));
    if (data == nullptr) {
        JXLogError("text image: no memory for %d x %d pixels", outW, outH);
        return -2;
    }
    std::memcpy(data, canvas.data(), canvas.size());
    std::free(image->data);
    image->data = data;
    image->width = outW;
    image->height = outH;
    image->stride = outW * 4;
    image->colorFormat = 6;
    // The offset is where layout point (0, 0) falls in the finished image.
    if (offset != nullptr) {
        // For vertical text the turned canvas's top-left lies at (shiftY - height, -shiftX) of the upright axes.
        *offset = vertical ? Vec2T<float>(static_cast<float>(ch - shiftY), static_cast<float>(shiftX))
                           : Vec2T<float>(static_cast<float>(shiftX), static_cast<float>(shiftY));
    }
    return 1;
}

// Stands in when there is nothing to draw. Each side comes from the box, then the canvas, then 50.
// The offset of drawToData is not set in this case, and the background colour is stored as given:
// 0xFF102030 becomes the bytes 30 20 10 FF.
TextBuilder::ImageDataS* TextBuilder::drawBlank() const
{
    const int64_t w = boxWidth > 0 ? static_cast<int64_t>(boxWidth) : canvasWidth > 0 ? canvasWidth : 50;
    const int64_t h = boxHeight > 0 ? static_cast<int64_t>(boxHeight) : canvasHeight > 0 ? canvasHeight : 50;
    if (!TextImageSizeAllowed(w, h)) {
        return nullptr;
    }
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto* data = static_cast<uint8_t*>(std::malloc(count * 4));
    if (data == nullptr) {
        JXLogError("text image: no memory for a blank %lld x %lld image", static_cast<long long>(w),
            static_cast<long long>(h));
        return nullptr;
    }
    const uint8_t bgra[4]
        = {static_cast<uint8_t>(backgroundColor & 0xFF), static_cast<uint8_t>((backgroundColor >> 8) & 0xFF),
            static_cast<uint8_t>((backgroundColor >> 16) & 0xFF), static_cast<uint8_t>((backgroundColor >> 24) & 0xFF)};
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(data + i * 4, bgra, 4);
    }
    auto* image = new ImageDataS;
    image->valid = 1;
    image->width = static_cast<int32_t>(w);
    image->height = static_cast<int32_t>(h);
    image->stride = image->width * 4;
    image->data = data;
    image->colorFormat = 6;
    image->fontSize = 0;
    return image;
}

void UnpremultiplyTextImage(uint8_t* data, int width, int height)
{
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    for (size_t i = 0; i < count && data != nullptr; ++i) {
        uint8_t* p = data + i * 4;
        // A zero alpha would mean dividing by zero, so such pixels keep their bytes.
        if (p[3] == 0) {
            continue;
        }
        const float a = p[3] / 255.0f;
        for (int c = 0; c < 3; ++c) {
            // Colour 64 at alpha 128 is 127.5 and becomes 127. The upper bound catches colours
            // greater than their alpha, such as 200 at alpha 100.
            p[c] = static_cast<uint8_t>(std::min(255.0f, std::trunc(p[c] / a)));
        }
    }
}

// Checks the settings, finds the faces, then runs cache, again at smaller sizes if it asks for
// that. Returns null on bad settings, without a face, or when no size works.
TextBuilder::ImageDataS* TextBuilder::drawToData(Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts)
{
    const std::string plain = layoutText();
    const int styleSize = document.defaultStyle.fontSize;
    if (plain.empty() || styleSize <= 0) {
        JXLogWarn("text:%s font_size:%d", plain.c_str(), styleSize);
        return nullptr;
    }
    if (styleSize > kMaxTextImageSide) {
        JXLogError("text image: size %d is above %d pixels", styleSize, kMaxTextImageSide);
        return nullptr;
    }
    if (fonts == nullptr) {
        const TextImageHooks hooks = textImageHooks();
        fonts = hooks.fonts ? hooks.fonts() : nullptr;
    }
    // Held until the return, since drawing changes the size and the loaded glyph of the faces. The
    // font hook above has already run by then.
    std::lock_guard<std::mutex> guard(mLock);
    const PerCharStyle& style = document.defaultStyle;
    FT_Face face = loadFontFaceFromFile(fonts, style.fontFile, style.fontName, style.fontFamily, style.fontStyle);
    if (face == nullptr && fonts != nullptr) {
        face = fonts->defaultFace();
    }
    if (face == nullptr) {
        JXLogError("text image: no font face for \"%s\"", plain.c_str());
        return nullptr;
    }
    FT_Face fallback = fonts != nullptr ? fonts->defaultFace() : nullptr;
    // Looking a character up a second time in the same face would find nothing new.
    if (fallback == face) {
        fallback = nullptr;
    }
    // Local copies, so shrinking leaves the document's style unchanged.
    float s = static_cast<float>(styleSize);
    float h = lineSpace * s;
    float w = style.strokeWidth;
    auto* image = new ImageDataS;
    std::vector<LayoutData> placed;
    Vec2T<float> at;
    int r = 0;
    if (textType == kBoxText) {
        const float c = static_cast<float>(textDirection == kVertical ? boxWidth : boxHeight);
        // The size is capped at the box's extent across the lines: 40 in a box 30 high starts at
        // 30. upToMaxSize starts from that extent even when it is larger. An extent of 0 makes
        // cache return -1, so the division by s below is not reached.
        if (upToMaxSize || c < s) {
            s = c;
        }
        do {
            r = cache(plain, face, fallback, image, placed, s, h, w, &at);
            if (r != 0) {
                break;
            }
            // Each retry takes off a tenth, but at least one pixel: 40, 36, 32.4, and at the low
            // end 5, 4, 3. The stroke shrinks by the same factor.
            const float k = (s - std::max(1.0f, 0.1f * s)) / s;
            s *= k;
            h = lineSpace * s;
            w *= k;
        } while (s > 1.0f);
    } else {
        r = cache(plain, face, fallback, image, placed, s, h, w, &at);
    }
    if (r == -1) {
        std::free(image->data);
        delete image;
        return drawBlank();
    }
    // Reached with 0 when the text did not fit at the sizes tried, and with -2 when the canvas was
    // refused or memory ran out.
    if (r != 1 || image->data == nullptr) {
        std::free(image->data);
        delete image;
        return nullptr;
    }
    if (offset != nullptr) {
        *offset = at;
    }
    image->valid = 1;
    // Reports the size that was really used, cut to a whole number: 32.4 gives 32.
    image->fontSize = static_cast<int32_t>(s);
    if (!premultiplied) {
        UnpremultiplyTextImage(image->data, image->width, image->height);
    }
    return image;
}

} // namespace Core
} // namespace NQVideoEngine
