/*
 * Splits a string into lines for layout, keeps shaping results per line, and computes glyph and
 * box rectangles. The Text constructor optionally shortens the content, turns tabs into spaces and
 * records the code point index at which each line starts, which ties lines to styles indexed per
 * code point. Shaped elements are added later, and getFirstCharacterFace() returns null until
 * then.
 */
#include "text/Text.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace NQVideoEngine {
namespace Core {

Character::BitmapBuffer::~BitmapBuffer()
{
    std::free(pixels);
}

RectT<float> Character::getBoundingBoxWithBoldAndItalic(float fontSize, bool bold, bool italic) const
{
    RectT<float> box = glyphBox;
    // Bold grows the box on all sides before the slant is computed: at font size 100 the margin is
    // 2.66, so the width grows by 5.32.
    if (bold) {
        const float e = fontSize * 0.0266f;
        box.x -= e;
        box.y -= e;
        box.width += 2 * e;
        box.height += 2 * e;
    }
    if (italic) {
        // The slant shifts x by -0.2 times y, measured from y = 0. With y = -8 and height 10, b is
        // 2, so the box gains 2 in width and its left edge moves by -0.4.
        const float b = box.y + box.height;
        box.width += 0.2f * (b - box.y);
        box.x -= 0.2f * b;
    }
    return box;
}

TextBox::TextBox(int x, int y, unsigned width, unsigned height, bool adapt)
    : position(x, y)
    , boxWidth(width)
    , boxHeight(height)
    , isAdapt(adapt)
{
    getRightTopPosition();
    getLeftBottomPosition();
}

namespace {
// start + size, saturated to the int range.
int edge(int start, unsigned size)
{
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(start) + size, INT32_MAX));
}
} // namespace

Vec2i TextBox::getRightTopPosition()
{
    rightTop = Vec2i(edge(position.x, boxWidth), position.y);
    return rightTop;
}

Vec2i TextBox::getLeftBottomPosition()
{
    leftBottom = Vec2i(position.x, edge(position.y, boxHeight));
    return leftBottom;
}

Text::Text(const std::string& content, FT_Face face_, int fontSize_, bool truncate_, unsigned maxCount_,
    float lineSpacing_, bool vertical, bool upToMaxSize_, bool adaptToMaxSize_)
    : face(face_)
    , fontSize(fontSize_)
    , lineSpacing(lineSpacing_)
    , isVertical(vertical)
    , maxCount(maxCount_)
    , truncate(truncate_)
    , adaptToMaxSize(adaptToMaxSize_)
    , upToMaxSize(upToMaxSize_)
{
    std::string text = truncate && upToMaxSize ? TextUtil::Utf8SubstrByCodepoint(content, 0, maxCount) : content;
    lineStarts.clear();
    const char* begin = text.data();
    const char* end = begin + text.size();
    size_t lineBegin = 0;
    uint32_t index = 0;
    uint32_t lineStartIndex = 0;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '\t') {
            // One byte replaces one byte, so the begin and end pointers and the offsets stay
            // valid.
            text[at] = ' ';
        }
        const bool newline = text[at] == '\n';
        // Indices count code points as the styled text does: every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            ++index;
        }
        // Stepping is bounded by the end and stops at a byte that does not continue the sequence.
        at += static_cast<size_t>(TextUtil::Utf8Step(begin + at, end));
        // The newline stays in its line: "ab\ncd" gives "ab\n" and "cd" with starts 0 and 3.
        if (newline) {
            lines.push_back(text.substr(lineBegin, at - lineBegin));
            lineStarts.push_back(lineStartIndex);
            lineBegin = at;
            lineStartIndex = index;
        }
    }
    // Text ending in a newline gets no extra empty line, and empty text gets no lines.
    if (lineBegin < text.size()) {
        lines.push_back(text.substr(lineBegin));
        lineStarts.push_back(lineStartIndex);
    }
}

FT_Face Text::getFirstCharacterFace() const
{
    if (shapeCache.empty()) {
        return nullptr;
    }
    // The map is ordered by line number, so this is the lowest cached line. A non-emoji face is
    // preferred; a line of only emoji gives its first element's face.
    const std::vector<ShapeCacheElement>& first = shapeCache.begin()->second;
    if (first.empty()) {
        return nullptr;
    }
    for (const ShapeCacheElement& e : first) {
        if (!e.isEmoji) {
            return e.face;
        }
    }
    return first.front().face;
}

void Text::insertShapeCache(int line, std::vector<ShapeCacheElement> elements)
{
    shapeCache[line] = std::move(elements);
}

const PerCharStyle& Text::StyleAt(const std::vector<PerCharStyle>& styles, int32_t styleIndex)
{
    static const PerCharStyle fallback;
    if (styles.empty()) {
        return fallback;
    }
    // -1 reads as past the end: the last style.
    const size_t index = static_cast<uint32_t>(styleIndex);
    return styles[std::min(index, styles.size() - 1)];
}

} // namespace Core
} // namespace NQVideoEngine
