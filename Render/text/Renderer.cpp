/*
 * Turns the shaped glyphs of a text's shape cache into placed characters with outlines or bitmaps.
 * renderLine builds the characters of one text line through renderGlyph, which sends plain outline
 * glyphs to renderOutline and the rest through makeGlyphImage and placeBitmap. place then breaks
 * the characters into box lines; the textbox methods differ in the mode and box size they give it
 * and in how often they run it. faceSizes, shared by the glyph methods, records a pixel size for
 * each face during one pass over the text and is cleared after it. Finished lines gather in lines.
 */
#include "text/Renderer.h"

#include "core/corelog.h"
#include "shapes/PLPath.h"
#include "text/FaceCollection.h"
#include "text/TextUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr int kBgra = 7;
// Pixel size at which glyphs without a bitmap of their own are rasterised; placeBitmap divides by
// the same constant to scale them to the font size.
constexpr int kEmojiRenderSize = 80;

// Converts FreeType's 26.6 fixed point to whole pixels, rounding down: 100 gives 1 and -100 gives
// -2. The divisions by 64 elsewhere round towards zero instead, so the two are not interchangeable
// for negative values.
int32_t shift6(FT_Pos v)
{
    return static_cast<int32_t>(v) >> 6;
}

// Compares glyphs, not code points, so another code point that the face draws with its space glyph
// counts as a space too.
bool isSpace(const Character& c)
{
    return c.glyphIndex == c.spaceGlyphIndex;
}

bool isBreak(const Character& c)
{
    return isSpace(c) || TextUtil::isSingleWord(c.codepoint);
}

// Tracking is in thousandths of the font size: size 40 with tracking 50 adds 2 pixels after the
// character.
float tracking(const Character& c)
{
    return static_cast<float>(c.style.fontSize) * static_cast<float>(c.style.tracking) / 1000.0f;
}

// The value initialisation leaves shift and delta at 0, so the callbacks receive the outline's
// coordinates unchanged.
void outlineFuncs(FT_Outline_Funcs& funcs)
{
    funcs = FT_Outline_Funcs();
    funcs.move_to = TextUtil::AddContour;
    funcs.line_to = TextUtil::AddLinear;
    funcs.conic_to = TextUtil::AddQuad;
    funcs.cubic_to = TextUtil::AddCubic;
}

// Reads the size the face is set to now, so the face must already be at the wanted size. The line
// gap is what the line height has beyond ascender and descender: ascender 30, descender -8 and
// height 45 give 7.
void faceMetrics(FT_Face face, Character& c)
{
    if (face == nullptr || face->size == nullptr) {
        return;
    }
    c.ascender = static_cast<int32_t>(face->size->metrics.ascender / 64);
    c.descender = static_cast<int32_t>(face->size->metrics.descender / 64);
    c.lineGap = c.descender - c.ascender + static_cast<int32_t>(face->size->metrics.height / 64);
}
} // namespace

Renderer::Renderer()
    : metricsCache(64, 10)
{
}

// Returns the height of 'd' first and the cap height second. Each has a fallback, so neither stays
// at zero for a positive size: the cap height comes from the OS/2 table, then from the glyph 'H',
// then from 0.7 of the size, and the 'd' height falls back to the cap height.
std::pair<float, float> Renderer::computeCapAndDHeight(FT_Face face, int size)
{
    if (face == nullptr) {
        const float cap = 0.7f * static_cast<float>(size);
        return {cap, cap};
    }
    // The key is made of size and names rather than the face pointer, so two face objects of the
    // same font share one entry.
    std::string key = std::to_string(size) + "_";
    if (const char* ps = FT_Get_Postscript_Name(face)) {
        key += ps;
    }
    key += "|";
    key += face->family_name != nullptr ? face->family_name : "";
    key += "|";
    key += face->style_name != nullptr ? face->style_name : "";
    std::pair<float, float> cached;
    if (metricsCache.get(key, cached)) {
        return cached;
    }
    float capHeight = 0;
    float dHeight = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && face->units_per_EM != 0) {
        // Scales from font units to pixels: size 40, sCapHeight 1400 and 2000 units per em give
        // 28.
        capHeight = std::round(
            static_cast<float>(size) * static_cast<float>(os2->sCapHeight) / static_cast<float>(face->units_per_EM));
    }
    // Measuring glyphs changes the size the face is set to, which happens only when the cache has
    // no entry.
    if (FaceCollection::LoadFace(face, size)) {
        const FT_UInt d = FT_Get_Char_Index(face, 'd');
        if (FT_Load_Glyph(face, d, FT_LOAD_NO_BITMAP) == 0) {
            dHeight = static_cast<float>(shift6(face->glyph->metrics.horiBearingY));
        }
        if (!(capHeight > 0)) {
            const FT_UInt h = FT_Get_Char_Index(face, 'H');
            if (FT_Load_Glyph(face, h, FT_LOAD_NO_BITMAP) == 0) {
                capHeight = static_cast<float>(shift6(face->glyph->metrics.horiBearingY));
            }
        }
    }
    if (!(capHeight > 0)) {
        capHeight = 0.7f * static_cast<float>(size);
    }
    if (!(dHeight > 0)) {
        dHeight = capHeight;
    }
    metricsCache.insert(key, {dHeight, capHeight});
    return {dHeight, capHeight};
}

// Appends the characters of one line to out, which may already hold others, and then marks word
// and cursive runs over the appended part. A line without a cache entry adds nothing.
void Renderer::renderLine(std::vector<Character>& out, Text& text, int lineIndex)
{
    if (!text.isShapeCacheContainsLine(lineIndex)) {
        return;
    }
    const std::vector<ShapeCacheElement> elements = text.getShapeCache(lineIndex);
    const size_t firstOut = out.size();
    for (const ShapeCacheElement& e : elements) {
        Character c;
        c.isEmoji = e.isEmoji;
        c.isRTL = e.isRTL;
        c.codepoint = e.codepoint;
        c.script = e.script;
        c.text = e.text;
        c.glyphIndex = e.glyphIndex;
        c.emojiParts = e.emojiParts;
        c.face = e.face;
        c.isCursive = TextUtil::scriptIsLigature(e.script);
        c.spaceGlyphIndex = e.face != nullptr ? FT_Get_Char_Index(e.face, 0x20) : 0;
        c.lineFirstIndex = e.lineFirstIndex;
        // Counts the characters kept so far, not the shaped elements: with lineFirstIndex 10 and
        // the second of three elements dropped, the remaining two get 10 and 11.
        c.textIndex = e.lineFirstIndex + static_cast<int32_t>(out.size() - firstOut);
        c.styleIndex = e.styleIndex;
        c.style = Text::StyleAt(text.styles, e.styleIndex);
        const int size = c.style.fontSize;
        // Emoji and characters without a face borrow the metrics of the text's first character
        // face, so that placeBitmap can centre an emoji on the cap height of the surrounding text.
        FT_Face metricsFace = (e.face == nullptr || e.isEmoji) ? text.getFirstCharacterFace() : e.face;
        const std::pair<float, float> heights = computeCapAndDHeight(metricsFace, size);
        c.dHeight = heights.first;
        c.capHeight = heights.second;
        // Shaped advances belong to the text's own font size, so a character with another size
        // scales them: advance 20 at text size 40 becomes 30 at size 60. The test for 0 keeps the
        // division out of reach.
        if (size == text.fontSize || text.fontSize == 0) {
            c.advance.x = e.advance.x;
        } else {
            c.advance.x = static_cast<int>(std::round(static_cast<double>(e.advance.x) * size / text.fontSize));
        }
        c.advance.y = 0;
        // emplace leaves an existing entry alone, so a later character with another size differs
        // from the recorded one, and renderOutline then resizes the face.
        faceSizes.emplace(e.face, size);
        // A missing glyph has no usable shaped advance, so it asks for the advance of the face
        // instead. A character that renderGlyph refuses is left out of the line.
        if (renderGlyph(text, c, !e.isMissingGlyph)) {
            out.push_back(std::move(c));
        }
    }

    const size_t n = out.size() - firstOut;
    // Taken after the last push_back, because growing out would invalidate the pointer.
    Character* line = out.data() + firstOut;
    for (size_t i = 0; i < n;) {
        if (isSpace(line[i])) {
            line[i].wordFirst = line[i].wordLast = static_cast<int32_t>(i);
            ++i;
            continue;
        }
        size_t e = i;
        while (e < n && !isSpace(line[e])) {
            ++e;
        }
        // Both ends are inclusive and offset by the line's first index: with lineFirstIndex 5, the
        // second word of "ab cd" spans positions 3 to 4 and gets 8 and 9.
        for (size_t k = i; k < e; ++k) {
            line[k].wordFirst = line[k].lineFirstIndex + static_cast<int32_t>(i);
            line[k].wordLast = line[k].lineFirstIndex + static_cast<int32_t>(e) - 1;
        }
        // Splits the word further into stretches of cursive characters, so a cursive run cannot
        // reach across a space.
        for (size_t m = i; m < e;) {
            if (!line[m].isCursive) {
                ++m;
                continue;
            }
            size_t r = m;
            while (r < e && line[r].isCursive) {
                ++r;
            }
            for (size_t k = m; k < r; ++k) {
                line[k].cursiveFirst = line[k].lineFirstIndex + static_cast<int32_t>(m);
                line[k].cursiveLast = line[k].lineFirstIndex + static_cast<int32_t>(r) - 1;
            }
            m = r;
        }
        i = e;
    }
}

// Fills in the image, metrics and advance of one character. The result false means the character
// is to be dropped; characters that are invisible but must stay in the line return true.
bool Renderer::renderGlyph(Text& text, Character& c, bool useShapedAdvance)
{
    const int size = c.style.fontSize;
    FT_Face face = c.face;
    // Line feed, the combining keycap mark and the value 0xFFFFFFFF take no room and get no image.
    // They are kept even when the face cannot be loaded, so a line feed still reaches the line
    // breaking in place.
    if (c.codepoint == 0x0A || c.codepoint == 0x20E3 || c.codepoint == 0xFFFFFFFFu) {
        c.advance = Vec2i(0, 0);
        if (face == nullptr) {
            return true;
        }
        // A face not seen before gets the entry 0 here, which differs from a positive size and so
        // forces a load.
        int32_t& known = faceSizes[face];
        if (known != size) {
            if (!FaceCollection::LoadFace(face, size)) {
                return true;
            }
            if (FT_Load_Glyph(face, c.glyphIndex, FT_LOAD_NO_BITMAP) != 0) {
                JXLogError("Could not load glyph with glyph index %d", static_cast<int>(c.glyphIndex));
                return true;
            }
            known = size;
        }
        faceMetrics(face, c);
        return true;
    }
    if (face == nullptr) {
        return false;
    }
    // Embedded bitmaps are wanted only from colour faces; for the others they are suppressed so
    // that FreeType delivers an outline.
    const int32_t flags = (face->face_flags & FT_FACE_FLAG_COLOR) != 0 ? FT_LOAD_COLOR : FT_LOAD_NO_BITMAP;
    // Must be settled before the glyph is placed, because renderOutline and placeBitmap choose
    // anchor and vertical shift by it.
    if (text.getIsVertical() && (TextUtil::isSingleWord(c.codepoint) || c.isEmoji)) {
        c.isRotating = true;
    }
    // A colour face's glyph image is made once per face, size and glyph: identical characters share it.
    const bool colourFace = (face->face_flags & FT_FACE_FLAG_COLOR) != 0;
    GlyphImageKey key;
    if (colourFace) {
        key.face = face;
        key.glyphIndex = c.glyphIndex;
        key.xPpem = face->size != nullptr ? face->size->metrics.x_ppem : 0;
        key.yPpem = face->size != nullptr ? face->size->metrics.y_ppem : 0;
        key.emoji = c.isEmoji;
        // Composed emoji can share a base glyph and differ only in their parts, so glyph and
        // offset of each part belong to the key.
        for (const EmojiPartGlyph& part : c.emojiParts) {
            key.parts.emplace_back(part.glyphIndex, part.offsetX, part.offsetY);
        }
        const auto made = mGlyphImages.find(key);
        if (made != mGlyphImages.end()) {
            // The shared image is independent of the character; scale, advance and anchor are
            // worked out again for each one, so one image serves several font sizes.
            placeBitmap(text, c, useShapedAdvance, made->second);
            return true;
        }
    }
    if (FT_Load_Glyph(face, c.glyphIndex, flags) != 0) {
        JXLogWarn("Could not load glyph with glyph index %d", static_cast<int>(c.glyphIndex));
        return false;
    }
    // An emoji takes the bitmap path even when its glyph is an outline.
    if (!c.isEmoji && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        return renderOutline(text, c, useShapedAdvance, flags);
    }
    GlyphImage image;
    if (!makeGlyphImage(c, flags, image)) {
        return false;
    }
    if (colourFace) {
        // The image is copied into the map and used once more below; both copies point to the same
        // pixel buffer.
        mGlyphImages.emplace(std::move(key), image);
    }
    placeBitmap(text, c, useShapedAdvance, image);
    return true;
}

// Expects the character's glyph in the face's slot, and reloads it when the recorded size differs
// from the character's.
bool Renderer::renderOutline(Text& text, Character& c, bool useShapedAdvance, int32_t flags)
{
    FT_Face face = c.face;
    const int size = c.style.fontSize;
    int32_t& known = faceSizes[face];
    if (known != size) {
        if (!FaceCollection::LoadFace(face, size)) {
            return false;
        }
        if (FT_Load_Glyph(face, c.glyphIndex, flags) != 0) {
            JXLogError("Could not load glyph with glyph index %d", static_cast<int>(c.glyphIndex));
            return false;
        }
        known = size;
    }
    FT_GlyphSlot slot = face->glyph;
    // Matrix entries are 16.16 fixed point, so 0x10000 is 1. The negative one flips FreeType's
    // upward y axis to the downward one used for placement.
    FT_Matrix mirror = {0x10000, 0, 0, -0x10000};
    FT_Outline_Transform(&slot->outline, &mirror);
    const bool space = c.glyphIndex == c.spaceGlyphIndex;
    if (c.style.fauxBold && !space && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strength is in 26.6 units: size 40 gives 68, slightly more than one pixel.
        const FT_Pos strength = static_cast<FT_Pos>(static_cast<double>(size) * 0.0266 * 64);
        if (FT_Outline_Embolden(&slot->outline, strength) != 0) {
            JXLogWarn("Could not embolden glyph with strength");
            return false;
        }
    }
    if (c.style.fauxItalic && !space) {
        // Relies on the flip above: x becomes x - 0.2 * y, and points above the baseline now have
        // negative y, so a point 100 units up moves 20 units to the right. With the y axis still
        // pointing up, the letters would lean left.
        FT_Matrix slant = {0x10000, -0x3333, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &slant);
    }
    FT_Outline_Funcs funcs;
    outlineFuncs(funcs);
    GlyphOutlineSink sink;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0) {
        JXLogError("char can't decompose %lld", static_cast<long long>(c.glyphIndex));
        return false;
    }
    c.paths = sink.toPaths();
    // Emboldening and slanting change only the points of the outline, so size, bearings and box
    // remain those of the plain glyph.
    const FT_Glyph_Metrics& m = slot->metrics;
    c.setSize(shift6(m.width), shift6(m.height));
    c.horiBearing = Vec2i(shift6(m.horiBearingX), shift6(m.horiBearingY));
    c.vertBearing = Vec2i(shift6(m.vertBearingX), shift6(m.vertBearingY));
    // In downward coordinates the top edge is the negated bearing: a bearing of 30 puts it at y =
    // -30.
    c.glyphBox = RectT<float>(static_cast<float>(c.horiBearing.x), static_cast<float>(-c.horiBearing.y),
        static_cast<float>(c.size.x), static_cast<float>(c.size.y));
    faceMetrics(face, c);
    if (!useShapedAdvance) {
        c.advance = Vec2i(shift6(m.horiAdvance), shift6(m.vertAdvance));
    }
    c.isBitmap = false;
    if (!text.getIsVertical()) {
        c.anchor = Vec2T<float>(std::trunc(c.advance.x * 0.5f), 0);
    } else if (c.isRotating) {
        // A rotated character whose advance is shorter than its vertical extent gets a full font
        // size as its advance.
        if (c.advance.x < c.vertBearing.y + c.size.y) {
            c.advance.x = size;
        }
        c.anchor = Vec2T<float>(std::trunc(c.advance.x * 0.5f), 0);
    } else {
        FT_Face primary = text.face;
        const long a = primary != nullptr && primary->size != nullptr ? primary->size->metrics.ascender : 0;
        const long d = primary != nullptr && primary->size != nullptr ? primary->size->metrics.descender : 0;
        // The sum of ascender and descender is divided by 64 for pixels and by 2 for the middle:
        // 2560 and -640 give 15, so the anchor lies 15 pixels above the baseline. The text's
        // primary face is used so that upright characters from fallback faces line up with it.
        c.anchor = Vec2T<float>(std::trunc(c.advance.x * 0.5f), static_cast<float>(-((a + d) / 128)));
    }
    return true;
}

// Produces pixels that do not depend on the character's font size, from the glyph already loaded
// in the slot. A return of true without a buffer stands for a glyph that has no pixels; false is a
// failure.
bool Renderer::makeGlyphImage(const Character& c, int32_t flags, GlyphImage& image)
{
    FT_Face face = c.face;
    FT_GlyphSlot slot = face->glyph;
    const bool hadBitmap = slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.buffer != nullptr
        && slot->bitmap.width > 0 && slot->bitmap.rows > 0;
    // Without a bitmap in the slot the glyph is loaded again at the fixed render size and
    // rasterised. The slot pointer stays usable, because loading a glyph refills the face's one
    // slot.
    if (!hadBitmap) {
        int32_t& known = faceSizes[face];
        if (known != kEmojiRenderSize) {
            if (!FaceCollection::LoadFace(face, kEmojiRenderSize)) {
                return false;
            }
            if (FT_Load_Glyph(face, c.glyphIndex, flags) != 0) {
                JXLogError("Could not load glyph with glyph index %d", static_cast<int>(c.glyphIndex));
                return false;
            }
            known = kEmojiRenderSize;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            JXLogWarn("Could not render glyph with glyph index %d", static_cast<int>(c.glyphIndex));
            return false;
        }
    }
    image = GlyphImage();
    image.hadBitmap = hadBitmap;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.buffer == nullptr || bitmap.width == 0 || bitmap.rows == 0) {
        return true;
    }

    // The glyph's pixels, or the canvas of its composed parts.
    struct Source {
        const uint8_t* data;
        int width;
        int rows;
        int pitch;
        int mode;
        int left;
        int top;
    };
    Source own{bitmap.buffer, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch,
        bitmap.pixel_mode, slot->bitmap_left, slot->bitmap_top};
    std::vector<uint8_t> ownPixels;
    if (c.isEmoji && c.emojiParts.size() >= 2) {
        // composeEmoji loads the parts into the same slot and so overwrites this bitmap. The copy
        // must be made first; when composing fails, own still describes it.
        ownPixels.assign(bitmap.buffer, bitmap.buffer + static_cast<size_t>(bitmap.rows) * std::abs(bitmap.pitch));
        own.data = ownPixels.data();
        if (composeEmoji(c, flags)) {
            const int w = mCompositeRight - mCompositeLeft;
            const int h = mCompositeTop - mCompositeBottom;
            own = Source{compositePixels.data(), w, h, w * 4, FT_PIXEL_MODE_BGRA, mCompositeLeft, mCompositeTop};
        }
    }

    auto buffer = std::make_shared<Character::BitmapBuffer>();
    const int width = own.width;
    const int rows = own.rows;
    const int mode = own.mode;
    if (mode == FT_PIXEL_MODE_LCD || mode == FT_PIXEL_MODE_LCD_V || mode == FT_PIXEL_MODE_BGRA) {
        const int pitch = std::abs(own.pitch);
        buffer->byteCount = static_cast<size_t>(rows) * static_cast<size_t>(pitch);
        buffer->pixels = static_cast<uint8_t*>(std::malloc(buffer->byteCount));
        if (buffer->pixels == nullptr) {
            return false;
        }
        for (int r = 0; r < rows; ++r) {
            // A negative pitch means the rows are stored bottom up, so they are read from the end:
            // with 3 rows and pitch -12, output row 0 comes from byte 24. The copy is then top
            // down with a positive stride.
            const uint8_t* src = own.pitch >= 0 ? own.data + r * pitch : own.data + (rows - 1 - r) * pitch;
            std::memcpy(buffer->pixels + static_cast<size_t>(r) * pitch, src, static_cast<size_t>(pitch));
        }
        buffer->stride = pitch;
        image.pixelMode = mode;
    } else {
        FT_Bitmap gray;
        FT_Bitmap_Init(&gray);
        const FT_Bitmap* source = &bitmap;
        if (mode != FT_PIXEL_MODE_GRAY) {
            FT_Library library = face->glyph->library;
            // Alignment 1 yields one byte per pixel without padding between rows.
            if (FT_Bitmap_Convert(library, &bitmap, &gray, 1) != 0) {
                FT_Bitmap_Done(library, &gray);
                return false;
            }
            source = &gray;
        }
        buffer->stride = width * 4;
        buffer->byteCount = static_cast<size_t>(rows) * static_cast<size_t>(buffer->stride);
        // The zeroed buffer leaves the colour bytes at 0, and the loop fills only the fourth byte,
        // the alpha. With a stride of 40, row 1 and column 2 write byte 51.
        buffer->pixels = static_cast<uint8_t*>(std::calloc(buffer->byteCount, 1));
        if (buffer->pixels != nullptr) {
            const int pitch = std::abs(source->pitch);
            for (int r = 0; r < rows; ++r) {
                for (int k = 0; k < width; ++k) {
                    buffer->pixels[static_cast<size_t>(r) * buffer->stride + k * 4 + 3] = source->buffer[r * pitch + k];
                }
            }
        }
        // Released before the null check, so a failed allocation does not leak the converted
        // bitmap.
        if (source == &gray) {
            FT_Bitmap_Done(face->glyph->library, &gray);
        }
        if (buffer->pixels == nullptr) {
            return false;
        }
        image.pixelMode = kBgra;
    }
    buffer->width = width;
    buffer->height = rows;
    image.buffer = std::move(buffer);
    image.left = own.left;
    image.top = own.top;
    // The metrics are stored with the image because the face may be set to another size by the
    // time a cached image is placed.
    if (face->size != nullptr) {
        image.hasSize = true;
        image.ascender = face->size->metrics.ascender;
        image.descender = face->size->metrics.descender;
        image.height = face->size->metrics.height;
    }
    return true;
}

// Scales a glyph image to the character's font size and derives box, bearings, advance and anchor
// from it. The character shares the pixel buffer rather than resampling it, so the box carries the
// scaling.
void Renderer::placeBitmap(Text& text, Character& c, bool useShapedAdvance, const GlyphImage& image)
{
    const int size = c.style.fontSize;
    if (!image.buffer) {
        if (!useShapedAdvance) {
            c.advance.x = size;
        }
        c.glyphBox = RectT<float>();
        c.horiBearing = Vec2i(0, 0);
        c.paths = {PLPath::rect(RectT<double>())};
        c.isBitmap = true;
        c.pixelMode = kBgra;
        return;
    }
    const int width = image.buffer->width;
    const int rows = image.buffer->height;
    c.setBitmapBuffer(image.buffer);
    c.pixelMode = image.pixelMode;

    // A glyph with its own bitmap is fitted by width, so a 128 pixel wide strike at size 32 scales
    // by 0.25; a rasterised one scales by size / 80.
    const float scale = static_cast<float>(size) / static_cast<float>(image.hadBitmap ? width : kEmojiRenderSize);
    const int top = image.top;
    const int left = image.left;
    // Moves the middle of the bitmap to half the cap height, or to the baseline when rotating.
    // With top 70, rows 80, scale 0.5 and cap height 20 the shift is 5, so the box runs from -30
    // to 10 and its middle is at -10.
    const int yShift
        = static_cast<int>((static_cast<float>(2 * top - rows) * scale - (c.isRotating ? 0.0f : c.capHeight)) * 0.5f);
    if (image.hasSize) {
        c.ascender = static_cast<int32_t>(static_cast<float>(image.ascender / 64) * scale);
        c.descender = static_cast<int32_t>(static_cast<float>(image.descender / 64) * scale);
        c.lineGap = static_cast<int32_t>(
            static_cast<float>(c.descender) + static_cast<float>(image.height / 64) * scale - c.ascender);
    }
    c.setSize(static_cast<int>(scale * width), static_cast<int>(scale * rows));
    c.glyphBox = RectT<float>(static_cast<float>(left) * scale, -static_cast<float>(top) * scale + yShift,
        static_cast<float>(c.size.x), static_cast<float>(c.size.y));
    c.horiBearing = Vec2i(static_cast<int>(c.glyphBox.x), static_cast<int>(static_cast<float>(top) * scale - yShift));
    // Uses the text's font size, not the character's, because renderLine has already multiplied by
    // their quotient: a 128 pixel advance at text size 32 and character size 64 arrives as 256,
    // and times 32 / 128 gives 64.
    c.advance.x = static_cast<int>(static_cast<float>(c.advance.x)
        * (image.hadBitmap ? static_cast<float>(text.fontSize) / static_cast<float>(width) : 1.0f));
    c.advance.y = c.size.y;
    c.paths = {PLPath::rect(RectT<double>(c.glyphBox.x, c.glyphBox.y, c.glyphBox.width, c.glyphBox.height))};
    c.isBitmap = true;
    const float anchorY
        = text.getIsVertical() && !c.isRotating ? std::trunc(c.glyphBox.height * 0.5f + c.glyphBox.y) : 0;
    c.anchor = Vec2T<float>(std::trunc(c.glyphBox.width * 0.5f + c.glyphBox.x), anchorY);
}

// Draws the parts of an emoji over one another in order, into compositePixels. It fails as soon as
// a part is missing or is not a BGRA bitmap, and in either case the face's slot no longer holds
// the base glyph.
bool Renderer::composeEmoji(const Character& c, int32_t flags)
{
    FT_Face face = c.face;
    // The scratch vector only grows so that its pixel buffers are reused; entries past the current
    // part count may be left from an earlier emoji, which is why the loops below stop at count.
    if (compositeParts.size() < c.emojiParts.size()) {
        compositeParts.resize(c.emojiParts.size());
    }
    for (size_t i = 0; i < c.emojiParts.size(); ++i) {
        const EmojiPartGlyph& part = c.emojiParts[i];
        if (part.glyphIndex == 0xFFFFFFFFu || FT_Load_Glyph(face, part.glyphIndex, flags) != 0) {
            return false;
        }
        const FT_Bitmap& b = face->glyph->bitmap;
        if (b.buffer == nullptr || b.width == 0 || b.rows == 0 || b.pixel_mode != FT_PIXEL_MODE_BGRA) {
            return false;
        }
        CompositePartBm& bm = compositeParts[i];
        const int pitch = std::abs(b.pitch);
        // Copied because loading the next part overwrites the slot.
        bm.pixels.assign(b.buffer, b.buffer + static_cast<size_t>(b.rows) * pitch);
        bm.width = b.width;
        bm.rows = b.rows;
        bm.pitch = pitch;
        bm.left = face->glyph->bitmap_left;
        bm.top = face->glyph->bitmap_top;
        bm.offsetX = part.offsetX;
        bm.offsetY = part.offsetY;
    }
    const size_t count = c.emojiParts.size();
    // Union of the part boxes with y pointing up. A part at left 0, top 90 and size 100 x 100, and
    // one at left 60, top 70 and size 80 x 50, give a canvas of 140 x 100; the second part starts
    // there at row 20, column 60.
    int left = INT32_MAX;
    int right = INT32_MIN;
    int top = INT32_MIN;
    int bottom = INT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        const CompositePartBm& bm = compositeParts[i];
        left = std::min(left, bm.left + bm.offsetX);
        right = std::max(right, bm.left + bm.offsetX + static_cast<int>(bm.width));
        top = std::max(top, bm.top + bm.offsetY);
        bottom = std::min(bottom, bm.top + bm.offsetY - static_cast<int>(bm.rows));
    }
    const int width = right - left;
    const int height = top - bottom;
    if (width <= 0 || height <= 0) {
        return false;
    }
    compositePixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < count; ++i) {
        const CompositePartBm& bm = compositeParts[i];
        const int row0 = top - (bm.top + bm.offsetY);
        const int col0 = bm.left + bm.offsetX - left;
        for (uint32_t j = 0; j < bm.rows; ++j) {
            for (uint32_t k = 0; k < bm.width; ++k) {
                const uint8_t* s = &bm.pixels[static_cast<size_t>(j) * bm.pitch + k * 4];
                uint8_t* d = &compositePixels[(static_cast<size_t>(row0 + j) * width + col0 + k) * 4];
                const int sa = s[3];
                const int da = d[3];
                if (sa == 0) {
                    continue;
                }
                if (sa == 255 || da == 0) {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                    d[3] = static_cast<uint8_t>(sa);
                    continue;
                }
                // Weights each colour by its alpha and divides by the resulting alpha, which
                // cannot be 0 here because sa is positive. Source 200 with alpha 128 over an
                // opaque 100 gives z = 32385, a = 255 and a channel of 150.
                const int z = (255 - sa) * da;
                const int a = sa + z / 255;
                for (int ch = 0; ch < 3; ++ch) {
                    d[ch] = static_cast<uint8_t>((s[ch] * sa + d[ch] * z / 255) / a);
                }
                d[3] = static_cast<uint8_t>(a);
            }
        }
    }
    // makeGlyphImage takes size and bearings of the canvas from these, so they are set only once
    // composing has succeeded.
    mCompositeLeft = left;
    mCompositeRight = right;
    mCompositeTop = top;
    mCompositeBottom = bottom;
    return true;
}

// The first character among those with the largest font size, or null for an empty line. The
// pointer goes into the given vector and is valid only as long as its elements stay where they
// are.
const Character* Renderer::getBaseCharacter(const std::vector<Character>& characters)
{
    const Character* base = nullptr;
    for (const Character& c : characters) {
        if (base == nullptr || c.style.fontSize > base->style.fontSize) {
            base = &c;
        }
    }
    return base;
}

float Renderer::GetLineHeightForLine(const Text& text, const std::vector<Character>& characters)
{
    const Character* base = getBaseCharacter(characters);
    return base != nullptr ? static_cast<float>(base->style.fontSize) * text.lineSpacing : 0.0f;
}

// Places the text without a box: each text line is one row from x = 0, however long. The first
// line with characters sits at y = 0 and later ones step down by their own largest font size times
// the line spacing. A line without characters adds no height but still gets an empty row, so row
// and text line numbers agree.
void Renderer::getTextLinePosition(Text& text)
{
    float y = 0;
    bool first = true;
    for (size_t i = 0; i < text.getLines().size(); ++i) {
        std::vector<Character> line;
        renderLine(line, text, static_cast<int>(i));
        const Character* base = getBaseCharacter(line);
        if (base != nullptr) {
            if (!first) {
                y += static_cast<float>(base->style.fontSize) * text.lineSpacing;
            }
            first = false;
        }
        float x = 0;
        std::vector<Character> placed;
        for (Character& c : line) {
            float at = y;
            if (text.getIsVertical()) {
                if (!c.isRotating) {
                    // base is not null here, since the loop body runs only for a line that has
                    // characters.
                    at = y + base->capHeight * 0.5f;
                } else if (!c.isBitmap) {
                    // Shifts the outline from its horizontal to its vertical bearings: a glyph
                    // with its top at -30 and a vertical bearing of 5 moves down by 35, so its top
                    // lies 5 below the origin.
                    c.transform = AffineT<float>(1, 0, static_cast<float>(c.vertBearing.x - c.horiBearing.x), 0, 1,
                        static_cast<float>(c.horiBearing.y + c.vertBearing.y));
                }
            }
            c.position = Vec2T<float>(x, at);
            placed.push_back(c);
            // Cursive characters get no tracking, because a gap would tear their joined strokes
            // apart.
            x += static_cast<float>(c.advance.x) + (c.isCursive ? 0.0f : tracking(c));
        }
        lines.push_back(std::move(placed));
    }
    faceSizes.clear();
}

std::vector<std::vector<Character>> Renderer::renderParagraphs(Text& text)
{
    std::vector<std::vector<Character>> paragraphs(text.getLines().size());
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        renderLine(paragraphs[i], text, static_cast<int>(i));
    }
    faceSizes.clear();
    return paragraphs;
}

// Breaks rendered paragraphs into lines of the given width. Place stops at the first line below
// the bottom, Measure ignores the height, and Trial reports whether everything fits. Only Trial
// can return false; the other modes return true even when they end early. The input is left
// unchanged, so one set of paragraphs can be placed repeatedly.
bool Renderer::place(Text& text, const std::vector<std::vector<Character>>& paragraphs, int left, int top,
    unsigned width, unsigned height, Mode mode, std::vector<std::vector<Character>>& out, float& baseline)
{
    const float right = static_cast<float>(left) + static_cast<float>(width);
    // In 64 bits: a top and height past the int range still give the bottom below the top.
    const int64_t bottom = static_cast<int64_t>(top) + height;
    float pen = static_cast<float>(left);
    baseline = static_cast<float>(top);
    bool firstLine = true;
    std::vector<Character> line;
    bool failed = false;

    // Step 4; false ends the placement.
    auto closeLine = [&]() {
        if (line.empty()) {
            return mode == Mode::Trial;
        }
        const Character* base = getBaseCharacter(line);
        // The first baseline lies one cap height below the top, so capitals touch the upper edge;
        // later ones advance by line height. Top 0, cap height 28, size 40 and spacing 1.2 give
        // baselines of 28 and 76.
        const float advance = firstLine ? base->capHeight : static_cast<float>(base->style.fontSize) * text.lineSpacing;
        firstLine = false;
        baseline += advance;
        const float limit = text.getIsVertical()
            ? static_cast<float>(bottom - static_cast<int64_t>(base->capHeight * 0.5f))
            : static_cast<float>(bottom);
        if (mode != Mode::Measure && baseline > limit) {
            if (mode == Mode::Trial) {
                failed = true;
                return false;
            }
            // With keepFirstLine set, a first line that is too tall for the box is still shown.
            if (!(out.empty() && keepFirstLine)) {
                return false;
            }
        }
        // The vertical position is settled only here, because the line's largest character, and
        // with it the baseline, is unknown until the line is complete.
        for (Character& c : line) {
            c.position.y = c.isRotating ? baseline - base->capHeight * 0.5f : baseline;
        }
        // base points into line, so it must not be used after this move.
        out.push_back(std::move(line));
        line.clear();
        pen = static_cast<float>(left);
        return true;
    };

    for (const std::vector<Character>& p : paragraphs) {
        if (p.empty()) {
            continue;
        }
        if (mode == Mode::Place && static_cast<float>(p.front().advance.x) > static_cast<float>(width)) {
            return true;
        }
        if (mode == Mode::Trial) {
            for (const Character& c : p) {
                if (static_cast<float>(c.advance.x) > static_cast<float>(width)) {
                    return false;
                }
            }
        }
        // Holds the indices still to be placed, in ascending order. A deque, because a word that
        // does not fit is put back at the front.
        std::deque<int> pending;
        for (int i = 0; i < static_cast<int>(p.size()); ++i) {
            pending.push_back(i);
        }
        std::deque<int> rtlRun;
        while (!pending.empty() || !rtlRun.empty()) {
            int first = 0;
            int last = -1;
            bool full = false;
            // When rtlRun is empty the loop condition guarantees that pending is not, so front is
            // valid. A right-to-left run left over from the previous line is finished first.
            if (rtlRun.empty() && !p[pending.front()].isRTL) {
                // Left-to-right step.
                first = pending.front();
                last = first - 1;
                float w = 0;
                bool seenBreak = false;
                int brk = first - 1;
                while (!pending.empty() && !p[pending.front()].isRTL) {
                    const int ci = pending.front();
                    const Character& c = p[ci];
                    w += static_cast<float>(c.advance.x);
                    const bool exempt = mode != Mode::Trial && c.codepoint == 0x0A;
                    if (!exempt && pen + w > right) {
                        full = true;
                        // Goes back to the last break unless the overflowing character may itself
                        // start a line. For "ab cde" overflowing at index 5 with the break at 2,
                        // indices 4 and 3 are put back, last becomes 2 and the next line starts at
                        // 3. Without a break in this step the word is cut where it overflows.
                        if (seenBreak && !TextUtil::isSingleWord(c.codepoint) && !isSpace(c)) {
                            for (int k = last; k > brk; --k) {
                                pending.push_front(k);
                            }
                            last = brk;
                        }
                        break;
                    }
                    if (isBreak(c)) {
                        brk = ci;
                        seenBreak = true;
                    }
                    last = ci;
                    if (c.codepoint != 0x0A || mode == Mode::Trial) {
                        w += tracking(c);
                    }
                    pending.pop_front();
                }
            } else {
                // Right-to-left step.
                if (rtlRun.empty()) {
                    while (!pending.empty() && p[pending.front()].isRTL) {
                        rtlRun.push_back(pending.front());
                        pending.pop_front();
                    }
                }
                last = rtlRun.back();
                float w = 0;
                // One past the run stands for no space found so far.
                int brk = last + 1;
                int taken = last + 1;
                first = taken;
                bool stopped = false;
                while (!rtlRun.empty()) {
                    const int ci = rtlRun.back();
                    const Character& c = p[ci];
                    w += static_cast<float>(c.advance.x);
                    if (mode != Mode::Trial && c.codepoint == 0x0A) {
                        if (isSpace(c)) {
                            brk = ci;
                        }
                        rtlRun.pop_back();
                        taken = ci;
                        continue;
                    }
                    if (pen + w <= right) {
                        if (isSpace(c)) {
                            brk = ci;
                        }
                        w += tracking(c);
                        rtlRun.pop_back();
                        taken = ci;
                        continue;
                    }
                    full = true;
                    stopped = true;
                    if (mode == Mode::Trial && brk == last + 1) {
                        first = taken;
                    } else {
                        // Returns the characters after the last space to the run. For a run 4 to 9
                        // with a space at 7 and overflow at 5, index 6 goes back, 7 to 9 are
                        // placed and 4 to 6 remain. With no space found, Trial cuts inside the
                        // word, while the other modes put back all that was taken.
                        for (int k = taken; k < brk; ++k) {
                            rtlRun.push_back(k);
                        }
                        first = brk;
                    }
                    break;
                }
                if (!stopped) {
                    first = taken;
                }
            }
            // Step 3c.
            for (int k = first; k <= last; ++k) {
                Character c = p[k];
                c.position = Vec2T<float>(pen, baseline);
                if (text.getIsVertical() && c.isRotating && !c.isBitmap) {
                    c.transform = AffineT<float>(1, 0, static_cast<float>(c.vertBearing.x - c.horiBearing.x), 0, 1,
                        static_cast<float>(c.horiBearing.y + c.vertBearing.y));
                }
                pen += static_cast<float>(c.advance.x) + (c.isCursive ? 0.0f : tracking(c));
                line.push_back(std::move(c));
            }
            if (full) {
                // Nothing fitted on a fresh line, so another attempt would fail the same way and
                // the loop would not end.
                if (line.empty() && mode == Mode::Trial) {
                    return false;
                }
                if (!closeLine()) {
                    return !failed && mode != Mode::Trial;
                }
            }
        }
        if (!closeLine()) {
            return !failed && mode != Mode::Trial;
        }
    }
    return !failed;
}

void Renderer::getTextboxPosition(Text& text, TextBox& box)
{
    const std::vector<std::vector<Character>> paragraphs = renderParagraphs(text);
    float baseline = 0;
    place(text, paragraphs, box.getLeftTopPosition().x, box.getLeftTopPosition().y, box.getBoxWidth(),
        box.getBoxHeight(), Mode::Place, lines, baseline);
}

// Lays the text out without a height limit and returns the width and height it needs, rounded up
// to whole pixels. lines is emptied first and holds this layout afterwards.
Vec2i Renderer::getTextboxPositionFullA(Text& text, const std::vector<std::vector<Character>>& paragraphs, TextBox& box)
{
    lines.clear();
    unsigned width = box.getBoxWidth();
    for (const auto& p : paragraphs) {
        for (const Character& c : p) {
            // Widens the box to the widest single character, so that a narrow box does not stop
            // the placement at it. The test for a positive advance keeps a negative one from
            // becoming a huge unsigned width.
            if (c.advance.x > 0 && static_cast<unsigned>(c.advance.x) > width) {
                width = static_cast<unsigned>(c.advance.x);
            }
        }
    }
    const int left = box.getLeftTopPosition().x;
    const int top = box.getLeftTopPosition().y;
    float baseline = 0;
    place(text, paragraphs, left, top, width, 0, Mode::Measure, lines, baseline);
    float rightEnd = 0;
    for (const auto& line : lines) {
        if (!line.empty()) {
            rightEnd = std::max(rightEnd, line.back().position.x + static_cast<float>(line.back().advance.x));
        }
    }
    float extra = 0;
    if (!lines.empty() && !lines.back().empty()) {
        const Character& end = lines.back().back();
        // A closing line break opens a line that has no characters of its own, so its height is
        // added here.
        if (end.text == "\n") {
            baseline += static_cast<float>(end.style.fontSize) * text.lineSpacing;
        }
        if (text.getIsVertical()) {
            // In vertical text the upright characters are centred, so half a cap height reaches
            // past the baseline.
            extra = getBaseCharacter(lines.back())->capHeight * 0.5f;
        }
    }
    const float needWidth = lines.empty() ? 0.0f : rightEnd - static_cast<float>(left);
    return Vec2i(static_cast<int>(std::ceil(std::max(0.0f, needWidth))),
        static_cast<int>(std::ceil(baseline + extra - static_cast<float>(top))));
}

// A box with a width is simply measured. With width 0 the text is first measured practically
// unwrapped, and if that is lower than the box, the narrowest width in steps of the font size is
// sought whose height still fits.
Vec2i Renderer::getTextboxPositionFull(Text& text, TextBox& box)
{
    const std::vector<std::vector<Character>> paragraphs = renderParagraphs(text);
    if (box.getBoxWidth() != 0) {
        return getTextboxPositionFullA(text, paragraphs, box);
    }
    const Vec2i at = box.getLeftTopPosition();
    TextBox wide(at.x, at.y, 1000000, 1000000, false);
    Vec2i measured = getTextboxPositionFullA(text, paragraphs, wide);
    const int64_t height = box.getBoxHeight();
    // A font size of 0 or less must leave here, because the step width below would not grow.
    if (measured.y >= height || text.fontSize <= 0) {
        return measured;
    }
    // Tries 40, 80, 120 and so on for font size 40. It ends because widening approaches the
    // unwrapped layout, already known to be lower than the box; lines keeps the layout of the last
    // width tried.
    for (unsigned step = 1;; ++step) {
        TextBox trial(at.x, at.y, step * static_cast<unsigned>(text.fontSize), 1000000, false);
        measured = getTextboxPositionFullA(text, paragraphs, trial);
        if (measured.y <= height) {
            return measured;
        }
    }
}

float Renderer::getTextboxPositionAdapt(float& ratio, Text& text, TextBox& box)
{
    ratio = getTextBoxAdaptRatio(text, box);
    return ratio;
}

// Estimates an upper end for the scale search from a generous count of wrapped lines. An advance
// sum of 1000 in a box 200 wide and 120 high, at size 40 and spacing 1, gives (5 + 1) * 2 * 40 =
// 480 and a scale of 480 / 120 * 2 = 8.
float Renderer::calculateMaxScale(Text& text, const std::vector<std::vector<Character>>& paragraphs, TextBox& box)
{
    if (box.getBoxWidth() == 0 || box.getBoxHeight() == 0) {
        return 2.0f;
    }
    double total = 0;
    for (const auto& p : paragraphs) {
        double sum = 0;
        int largest = 0;
        for (const Character& c : p) {
            sum += c.advance.x + tracking(c);
            largest = std::max(largest, c.style.fontSize);
        }
        total = std::trunc(total + (sum / box.getBoxWidth() + 1) * 2 * largest * text.lineSpacing);
    }
    const double scale = total / box.getBoxHeight() * 2;
    // An estimate that is not finite or lies below 1 is replaced by 2, so that the search range
    // includes the unscaled box.
    return std::isfinite(scale) && scale >= 1 ? static_cast<float>(scale) : 2.0f;
}

// Finds the smallest factor for the box, not for the glyphs, at which the whole text fits. The
// paragraphs are therefore rendered once and only placed again for each trial.
float Renderer::getTextBoxAdaptRatio(Text& text, TextBox& box)
{
    const std::vector<std::vector<Character>> paragraphs = renderParagraphs(text);
    const int left = box.getLeftTopPosition().x;
    const int top = box.getLeftTopPosition().y;
    auto trial = [&](float scale) {
        std::vector<std::vector<Character>> trialLines;
        float baseline = 0;
        auto scaled = [scale](unsigned size) {
            // Capped at the largest 32-bit unsigned value, because converting a larger double to
            // unsigned is undefined.
            return static_cast<unsigned>(std::min(std::trunc(static_cast<double>(size) * scale), 4294967295.0));
        };
        const unsigned w = scaled(box.getBoxWidth());
        const unsigned h = scaled(box.getBoxHeight());
        const bool fits = place(text, paragraphs, left, top, w, h, Mode::Trial, trialLines, baseline)
            && !(baseline > static_cast<float>(top) + static_cast<float>(h));
        if (fits) {
            // Replaced by successful trials only. In the search each success has a smaller scale
            // than the one before, so lines ends up matching the returned ratio; if no trial fits,
            // it keeps its former content.
            lines = std::move(trialLines);
        }
        return fits;
    };
    // A box without area has no scale that fits: the search would run to an unbounded scale.
    if (box.getBoxWidth() == 0 || box.getBoxHeight() == 0) {
        return 1.0f;
    }
    if (!text.getAdaptToMaxSize()) {
        trial(1.0f);
        return 1.0f;
    }
    float low = 0;
    float high = calculateMaxScale(text, paragraphs, box);
    float result = 1;
    // Bisection that relies on a larger box fitting whenever a smaller one does. Moving each bound
    // 0.001 past mid lets the bounds cross, which ends the loop and sets the precision of the
    // result. If nothing fits, the result stays 1.
    while (low <= high) {
        const float mid = low + (high - low) * 0.5f;
        if (trial(mid)) {
            result = mid;
            high = mid - 0.001f;
        } else {
            low = mid + 0.001f;
        }
    }
    return result;
}

} // namespace Core
} // namespace NQVideoEngine
