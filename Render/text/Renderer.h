#pragma once

#include "core/Vec2i.h"
#include "text/Character.h"
#include "text/Text.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace NQVideoEngine {
namespace Core {

// A least-recently-used map: a hit moves the entry to the front; inserting a new key once the map has reached
// maximum + elasticity entries prunes it to the maximum.
template <class Key, class Value> class LruCache {
public:
    LruCache(size_t maximum, size_t elasticity)
        : mMaximum(maximum)
        , mElasticity(elasticity)
    {
    }

    bool get(const Key& key, Value& out)
    {
        const auto it = mIndex.find(key);
        if (it == mIndex.end()) {
            return false;
        }
        mItems.splice(mItems.begin(), mItems, it->second);
        out = it->second->second;
        return true;
    }
    void insert(const Key& key, const Value& value)
    {
        const auto it = mIndex.find(key);
        if (it != mIndex.end()) {
            it->second->second = value;
            mItems.splice(mItems.begin(), mItems, it->second);
            return;
        }
        mItems.emplace_front(key, value);
        mIndex[key] = mItems.begin();
        if (mItems.size() >= mMaximum + mElasticity) {
            while (mItems.size() > mMaximum) {
                mIndex.erase(mItems.back().first);
                mItems.pop_back();
            }
        }
    }
    bool contains(const Key& key) const { return mIndex.count(key) != 0; }
    size_t size() const { return mItems.size(); }

private:
    size_t mMaximum;
    size_t mElasticity;
    std::list<std::pair<Key, Value>> mItems;
    std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator> mIndex;
};

// Turns the shaped elements of a text into placed characters: glyph outlines or colour bitmaps with their
// metrics, lines of point text, and box text wrapped, measured and fitted into its box.
class Renderer {
public:
    struct CompositePartBm {
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t rows = 0;
        int32_t pitch = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
    };

    Renderer();

    // (dHeight, capHeight) of a face at a pixel size.
    std::pair<float, float> computeCapAndDHeight(FT_Face face, int size);
    // Fills outline or bitmap and metrics; false when the character is to be dropped.
    bool renderGlyph(Text& text, Character& character, bool useShapedAdvance);
    // Appends one character per element of the line's shape cache that renders.
    void renderLine(std::vector<Character>& out, Text& text, int lineIndex);
    // Point text: every line placed from baseline 0 down.
    void getTextLinePosition(Text& text);

    // Box text wrapped into the box from its top; what does not fit is dropped.
    void getTextboxPosition(Text& text, TextBox& box);
    // Places the paragraphs without a bottom limit and returns the size they need.
    Vec2i getTextboxPositionFullA(Text& text, const std::vector<std::vector<Character>>& paragraphs, TextBox& box);
    // The needed size for the box; a box of width 0 searches a width in steps of the font size.
    Vec2i getTextboxPositionFull(Text& text, TextBox& box);
    float getTextboxPositionAdapt(float& ratio, Text& text, TextBox& box);
    // The scale of the box at which the text fits (1 when none does, or when the box has no area).
    float getTextBoxAdaptRatio(Text& text, TextBox& box);
    // Upper bound of the adapt search, at least 2; 2 for a box without area.
    float calculateMaxScale(Text& text, const std::vector<std::vector<Character>>& paragraphs, TextBox& box);

    static const Character* getBaseCharacter(const std::vector<Character>& characters);
    static float GetLineHeightForLine(const Text& text, const std::vector<Character>& characters);

    bool keepFirstLine = true;
    std::vector<std::vector<Character>> lines;
    std::map<FT_Face, int32_t> faceSizes;
    LruCache<std::string, std::pair<float, float>> metricsCache;
    std::vector<CompositePartBm> compositeParts;
    std::vector<uint8_t> compositePixels;

private:
    enum class Mode { Place, Measure, Trial };
    struct Run;
    std::vector<std::vector<Character>> renderParagraphs(Text& text);
    bool renderOutline(Text& text, Character& character, bool useShapedAdvance, int32_t loadFlags);
    // The pixels and placement of a bitmap glyph as FreeType gives them, apart from the character that shows it.
    struct GlyphImage {
        // Null when the glyph has no pixels.
        std::shared_ptr<Character::BitmapBuffer> buffer;
        int pixelMode = 0;
        int left = 0;
        int top = 0;
        // The glyph came as a bitmap (a strike of its own size), not drawn from its outline at the emoji size.
        bool hadBitmap = false;
        // The face's size metrics (26.6) when it had a size.
        bool hasSize = false;
        long ascender = 0;
        long descender = 0;
        long height = 0;
    };
    struct GlyphImageKey {
        FT_Face face = nullptr;
        uint32_t glyphIndex = 0;
        unsigned xPpem = 0;
        unsigned yPpem = 0;
        bool emoji = false;
        std::vector<std::tuple<uint32_t, int32_t, int32_t>> parts;
        bool operator<(const GlyphImageKey& o) const
        {
            return std::tie(face, glyphIndex, xPpem, yPpem, emoji, parts)
                < std::tie(o.face, o.glyphIndex, o.xPpem, o.yPpem, o.emoji, o.parts);
        }
    };
    // The image of the glyph just loaded into its face's slot; false when the character is to be dropped.
    bool makeGlyphImage(const Character& character, int32_t loadFlags, GlyphImage& image);
    // The character's bitmap, size, boxes and metrics from image.
    void placeBitmap(Text& text, Character& character, bool useShapedAdvance, const GlyphImage& image);
    // The images of colour faces' glyphs made so far.
    std::map<GlyphImageKey, GlyphImage> mGlyphImages;
    // Blends the BGRA parts of a multi-glyph emoji into compositePixels; false when a part is unusable.
    bool composeEmoji(const Character& character, int32_t loadFlags);
    int mCompositeLeft = 0;
    int mCompositeRight = 0;
    int mCompositeTop = 0;
    int mCompositeBottom = 0;
    // Steps 1 to 4 of box placement in one of three modes; false when a trial fails.
    bool place(Text& text, const std::vector<std::vector<Character>>& paragraphs, int left, int top, unsigned width,
        unsigned height, Mode mode, std::vector<std::vector<Character>>& out, float& baseline);
};

} // namespace Core
} // namespace NQVideoEngine
