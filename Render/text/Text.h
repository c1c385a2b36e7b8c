#pragma once

#include "core/Vec2i.h"
#include "properties/PerCharStyle.h"
#include "text/Character.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace NQVideoEngine {
namespace Core {

// One shaped glyph (or composed emoji) of a line.
struct ShapeCacheElement {
    int32_t lineFirstIndex = 0;
    int32_t styleIndex = -1;
    bool isMissingGlyph = false;
    bool isEmoji = false;
    bool isRTL = false;
    uint32_t codepoint = 0xFFFFFFFFu;
    Vec2i advance;
    std::string script;
    FT_Face face = nullptr;
    uint32_t glyphIndex = 0xFFFFFFFFu;
    std::string text;
    std::vector<EmojiPartGlyph> emojiParts;

    bool empty() const { return face == nullptr && glyphIndex == 0xFFFFFFFFu; }
};

// The rectangle of box text.
class TextBox {
public:
    TextBox() = default;
    TextBox(int x, int y, unsigned width, unsigned height, bool isAdapt);

    Vec2i getLeftTopPosition() const { return position; }
    Vec2i getRightTopPosition();
    Vec2i getLeftBottomPosition();
    unsigned getBoxWidth() const { return boxWidth; }
    unsigned getBoxHeight() const { return boxHeight; }
    bool getIsAdapt() const { return isAdapt; }

    Vec2i position;
    Vec2i rightTop;
    Vec2i leftBottom;
    unsigned boxWidth = 0;
    unsigned boxHeight = 0;
    bool isAdapt = false;
};

// One text to lay out: its lines, settings, per-code-point styles and per-line shaping results.
class Text {
public:
    Text(const std::string& content, FT_Face face, int fontSize, bool truncate, unsigned maxCount, float lineSpacing,
        bool vertical, bool upToMaxSize, bool adaptToMaxSize);

    const std::vector<std::string>& getLines() const { return lines; }
    bool getIsVertical() const { return isVertical; }
    void setVertical(bool v) { isVertical = v; }
    bool getAdaptToMaxSize() const { return adaptToMaxSize; }
    FT_Face getFirstCharacterFace() const;

    bool isShapeCacheContainsLine(int line) const { return shapeCache.count(line) != 0; }
    std::vector<ShapeCacheElement>& getShapeCache(int line) { return shapeCache[line]; }
    void insertShapeCache(int line, std::vector<ShapeCacheElement> elements);
    // The style of a character: entry styleIndex (read as unsigned), the last entry when out of range, a
    // default style when styles is empty.
    static const PerCharStyle& StyleAt(const std::vector<PerCharStyle>& styles, int32_t styleIndex);

    FT_Face face = nullptr;
    std::vector<std::string> lines;
    int32_t fontSize = 0;
    float lineSpacing = 1.2f;
    bool isVertical = false;
    uint32_t maxCount = 0xFFFFFFFFu;
    bool truncate = false;
    bool adaptToMaxSize = false;
    bool upToMaxSize = false;
    std::map<int, std::vector<ShapeCacheElement>> shapeCache;
    std::vector<PerCharStyle> styles;
    std::vector<uint32_t> lineStarts;
};

} // namespace Core
} // namespace NQVideoEngine
