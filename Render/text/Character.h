#pragma once

#include "core/AffineT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "properties/PerCharStyle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace NQVideoEngine {
namespace Core {

class PLPath;

// One glyph of a composed emoji, placed in whole pixels.
struct EmojiPartGlyph {
    uint32_t glyphIndex = 0xFFFFFFFFu;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// One shaped glyph with its metrics, layout position, outline or colour bitmap and resolved style.
class Character {
public:
    // Colour pixels of a bitmap glyph, freed with the last owner.
    struct BitmapBuffer {
        uint8_t* pixels = nullptr;
        size_t byteCount = 0;
        int stride = 0;
        int width = 0;
        int height = 0;
        BitmapBuffer() = default;
        BitmapBuffer(const BitmapBuffer&) = delete;
        BitmapBuffer& operator=(const BitmapBuffer&) = delete;
        ~BitmapBuffer();
    };

    float dHeight = 0;
    float capHeight = 0;
    Vec2i size;
    RectT<float> glyphBox;
    Vec2i horiBearing;
    Vec2i vertBearing;
    Vec2i advance;
    Vec2T<float> position;
    Vec2T<float> anchor;
    int32_t ascender = 0;
    int32_t descender = 0;
    int32_t lineGap = 0;
    AffineT<float> transform;
    bool isEmoji = false;
    bool isRotating = false;
    bool isRTL = false;
    uint32_t codepoint = 0;
    uint32_t glyphIndex = 0;
    std::vector<EmojiPartGlyph> emojiParts;
    uint32_t lineIndex = 0;
    uint32_t indexInLine = 0;
    std::string text;
    FT_Face face = nullptr;
    uint32_t spaceGlyphIndex = 0;
    std::string script;
    int32_t lineFirstIndex = 0;
    int32_t textIndex = 0;
    int32_t wordFirst = 0;
    int32_t wordLast = 0;
    bool isCursive = false;
    int32_t cursiveFirst = 0;
    int32_t cursiveLast = 0;
    std::vector<std::shared_ptr<PLPath>> paths;
    std::shared_ptr<BitmapBuffer> bitmapBuffer;
    bool isBitmap = false;
    int32_t pixelMode = 0;
    float pathOffset = 0;
    int32_t styleIndex = -1;
    PerCharStyle style;

    void setIsRotating(bool v) { isRotating = v; }
    bool getIsRotating() const { return isRotating; }
    void setIsRTL(bool v) { isRTL = v; }
    bool getIsRTL() const { return isRTL; }
    void setScript(std::string s) { script = std::move(s); }
    std::string getScript() const { return script; }
    void setSize(int width, int height) { size = Vec2i(width, height); }
    Vec2i getSize() const { return size; }
    uint32_t getLineIndex() const { return lineIndex; }
    uint32_t getIndexInLine() const { return indexInLine; }
    void setLineIndex(uint32_t line, uint32_t index)
    {
        lineIndex = line;
        indexInLine = index;
    }
    void setBitmapBuffer(std::shared_ptr<BitmapBuffer> buffer) { bitmapBuffer = std::move(buffer); }
    // glyphBox grown by faux bold (size x 0.0266 on every side) and then by faux italic (a slant of 0.2).
    RectT<float> getBoundingBoxWithBoldAndItalic(float fontSize, bool bold, bool italic) const;
};

} // namespace Core
} // namespace NQVideoEngine
