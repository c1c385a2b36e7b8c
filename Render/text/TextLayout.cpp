/*
 * Turns a styled document into positioned glyph records, then into frames and distances along a
 * path. layout shapes the text, places it in lines and appends a record per character;
 * layoutWithAnim writes the frames of those records, adding animated spacing, tracking and
 * alignment; getAlignKerning then gives each record a distance along a text path, which
 * getPathPosition can turn into a point. The later steps find lines by the lineIndex in the
 * records and match animation data by position, so the order of the records must not change
 * between steps.
 */
#include "core/corelog.h"
#include "text/FaceCollection.h"
#include "text/Renderer.h"
#include "text/Text.h"
#include "text/TextAnimation.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"
#include "text/TextPath.h"
#include "text/TextUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

// Static, so one lock serves every builder. layout and getTextBoxMinSize hold it from finding the
// face until their records are copied out; std::mutex is not recursive, so neither may call the
// other.
std::mutex TextBuilder::mLock;

namespace {
using Records = std::vector<TextBuilder::LayoutData3>;

struct Line {
    size_t first = 0;
    size_t end = 0;
};

// Groups neighbouring records into half-open ranges: line indexes 0, 0, 1 give {0, 2} and {2, 3}.
// No range is empty, but a line whose records were split apart would come back as two.
std::vector<Line> linesOf(const Records& records)
{
    std::vector<Line> lines;
    for (size_t i = 0; i < records.size();) {
        size_t end = i + 1;
        while (end < records.size() && records[end].lineIndex == records[i].lineIndex) {
            ++end;
        }
        lines.push_back({i, end});
        i = end;
    }
    return lines;
}

bool isLineFeed(const TextBuilder::LayoutData3& c)
{
    return c.codepoint == 10;
}

// (before, after) of a record: nothing for a line feed, and inside a joined run only the outer sides.
Vec2T<float> trackingOf(const TextBuilder::LayoutData3& c, const std::vector<AnimationData>& animation, size_t i)
{
    if (i >= animation.size() || isLineFeed(c)) {
        return Vec2T<float>(0, 0);
    }
    Vec2T<float> t = animation[i].tracking;
    // Joined letters must keep touching, so the first keeps only its before value, the last only
    // its after value and those between lose both. A run of one letter keeps both.
    if (c.isCursive && c.cursiveFirst != c.cursiveLast) {
        const bool first = c.textIndex == c.cursiveFirst;
        const bool last = c.textIndex == c.cursiveLast;
        t.x = first ? t.x : 0.0f;
        t.y = last ? t.y : 0.0f;
    }
    return t;
}

Vec2T<float> lineSpacingOf(const std::vector<AnimationData>& animation, size_t i)
{
    return i < animation.size() ? animation[i].lineSpacing : Vec2T<float>(0, 0);
}

bool uprightVertical(const TextBuilder::LayoutData3& c, bool vertical)
{
    return vertical && c.isRotating;
}

// Offset of the glyph's leading edge from the pen, measured along the line. getAlignKerning
// subtracts it from a frame to get back to a pen position.
float leftOffset(const TextBuilder::LayoutData3& c, bool vertical)
{
    if (uprightVertical(c, vertical)) {
        return c.isBitmap ? c.glyphBox.y - c.anchor.y + c.anchor.x : static_cast<float>(c.vertBearing.y);
    }
    return c.glyphBox.x;
}

// Steps shared by layout and box measuring: the face, the Text, the per-character styles and shaping.
std::unique_ptr<Text> shapeText(const TextBuilder& builder, TextFontSource* fonts, FT_Face face, int size)
{
    const float spacing = builder.standardLineSpace ? 1.2f : builder.lineSpace;
    auto text = std::make_unique<Text>(builder.layoutText(), face, size, builder.truncate, builder.maxCount, spacing,
        builder.textDirection == TextBuilder::kVertical, builder.upToMaxSize, builder.adaptive);
    StyledText styled = builder.document;
    styled.expandToPerChar(text->styles, size);
    FaceCollection collection(nullptr, face, size, fonts);
    collection.assignCodepointsFaces(*text);
    return text;
}

FT_Face resolveFace(const TextBuilder& builder, TextFontSource* fonts)
{
    const PerCharStyle& style = builder.document.defaultStyle;
    return TextBuilder::loadFontFaceFromFile(fonts, style.fontFile, style.fontName, style.fontFamily, style.fontStyle);
}

// Vertical text is laid out as horizontal lines in a box turned a quarter, so the sides swap and
// the right edge becomes the negated top. A box at (10, 20) of 100 by 50 becomes x 20, y -110,
// width 50, height 100. getTextBoxMinSize swaps its result back for this reason.
TextBox boxOf(const TextBuilder& builder)
{
    const int x = builder.boxX;
    const int y = builder.boxY;
    if (builder.textDirection == TextBuilder::kVertical) {
        return TextBox(
            y, -(x + static_cast<int>(builder.boxWidth)), builder.boxHeight, builder.boxWidth, builder.adaptive);
    }
    return TextBox(x, y, builder.boxWidth, builder.boxHeight, builder.adaptive);
}

void appendLines(Renderer& renderer, Records& out)
{
    for (size_t line = 0; line < renderer.lines.size(); ++line) {
        for (size_t k = 0; k < renderer.lines[line].size(); ++k) {
            Character& c = renderer.lines[line][k];
            // Has to come before the record is built from c, because linesOf later groups on this
            // line index.
            c.setLineIndex(static_cast<uint32_t>(line), static_cast<uint32_t>(k));
            out.emplace_back(c);
        }
    }
}
} // namespace

// Appends to out without clearing it; on false nothing was appended. fontSize is written once text
// and size are accepted, even if no face is found afterwards.
bool TextBuilder::layout(std::vector<LayoutData3>& out, float& fontSize, TextFontSource* fonts)
{
    const std::string plain = document.plainText();
    const int size = document.defaultStyle.fontSize;
    if (plain.empty() || size <= 0) {
        JXLogWarn("text:%s font_size:%d", plain.c_str(), size);
        return false;
    }
    std::lock_guard<std::mutex> guard(mLock);
    FT_Face face = resolveFace(*this, fonts);
    if (face == nullptr && fonts != nullptr) {
        face = fonts->defaultFace();
    }
    fontSize = static_cast<float>(size);
    if (face == nullptr) {
        JXLogError("text layout: no font face for \"%s\"", plain.c_str());
        return false;
    }
    std::unique_ptr<Text> text = shapeText(*this, fonts, face, size);

    Renderer renderer;
    float ratio = 1.0f;
    if (textType == kBoxText) {
        TextBox box = boxOf(*this);
        if (adaptive) {
            renderer.getTextboxPositionAdapt(ratio, *text, box);
        } else {
            renderer.getTextboxPosition(*text, box);
        }
        // layoutWithAnim multiplies the box extent by this, so that alignment works at the same
        // scale as the records. Without adaptive it is 1.
        adaptRatio = ratio;
        layoutTransform = AffineT<float>();
        // Undoes the adaptive scale about a fixed point, which in x is the box's left edge, or its
        // right edge for vertical text. With ratio 2 and boxX 100, s is 0.5 and the shift 50, so
        // 100 stays at 100 and 300 comes to 200. The test for 0 guards the division.
        if (adaptive && std::fabs(ratio - 1.0f) > 1e-6f && ratio != 0.0f) {
            const float s = 1.0f / ratio;
            const float anchorX
                = textDirection == kVertical ? static_cast<float>(boxX) + boxWidth : static_cast<float>(boxX);
            layoutTransform = AffineT<float>(s, 0, anchorX * (1 - s), 0, s, static_cast<float>(boxY) * (1 - s));
        }
    } else {
        renderer.getTextLinePosition(*text);
    }
    appendLines(renderer, out);
    ++mLayoutCount;
    return true;
}

std::string TextBuilder::layoutText() const
{
    std::string plain = document.plainText();
    const size_t count = TextUtil::Utf8CodepointCount(plain);
    // The limit counts code points, not bytes. Only the returned copy is shortened; the document
    // keeps its full text.
    if (count > kMaxLayoutCodepoints) {
        JXLogWarn("text layout: a text of %zu code points is cut to its first %zu", count, kMaxLayoutCodepoints);
        plain = TextUtil::Utf8SubstrByCodepoint(plain, 0, kMaxLayoutCodepoints);
    }
    return plain;
}

// Looks up each record's style again through its stored styleIndex, with no shaping or placing.
// Glyphs and positions stay as they were, so a change that affects them, such as the font size,
// needs a new layout.
void TextBuilder::refreshStyles(std::vector<LayoutData3>& records) const
{
    StyledText styled = document;
    std::vector<PerCharStyle> styles;
    styled.expandToPerChar(styles, document.defaultStyle.fontSize);
    for (LayoutData3& record : records) {
        record.style = Text::StyleAt(styles, record.styleIndex);
    }
}

// Shapes the text as layout does but leaves adaptRatio, layoutTransform and mLayoutCount alone. A
// default Vec2i comes back for point text, empty text, a size of 0 or less, or no face.
Vec2i TextBuilder::getTextBoxMinSize(TextFontSource* fonts, std::vector<LayoutData3>* out)
{
    if (textType != kBoxText) {
        return Vec2i();
    }
    const std::string plain = document.plainText();
    const int size = document.defaultStyle.fontSize;
    if (plain.empty() || size <= 0) {
        JXLogWarn("text:%s font_size:%d", plain.c_str(), size);
        return Vec2i();
    }
    std::lock_guard<std::mutex> guard(mLock);
    FT_Face face = resolveFace(*this, fonts);
    if (face == nullptr && fonts != nullptr) {
        face = fonts->defaultFace();
    }
    if (face == nullptr) {
        JXLogError("text layout: no font face for \"%s\"", plain.c_str());
        return Vec2i();
    }
    std::unique_ptr<Text> text = shapeText(*this, fonts, face, size);
    Renderer renderer;
    TextBox box = boxOf(*this);
    const Vec2i needed = renderer.getTextboxPositionFull(*text, box);
    if (out != nullptr) {
        appendLines(renderer, *out);
    }
    return textDirection == kVertical ? Vec2i(needed.y, needed.x) : needed;
}

// Writes only the frames and derives them from glyphBox and position, so it can run again on the
// same records with new animation data. That data may be shorter than the records.
bool TextBuilder::layoutWithAnim(std::vector<LayoutData3>& records, const std::vector<AnimationData>& animation) const
{
    if (records.empty()) {
        JXLogWarn("layout_datas empty");
        return false;
    }
    const bool vertical = textDirection == kVertical;
    const bool box = textType == kBoxText;
    const float available = static_cast<float>(vertical ? boxHeight : boxWidth) * adaptRatio;

    float sx = 0;
    float sy = 0;
    const std::vector<Line> lines = linesOf(records);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // The shift adds up from line to line. Each line after the first contributes the mean
        // spacing of its characters without line feeds: 4 and 8 move it, and the lines after it,
        // by 6.
        if (li > 0) {
            size_t count = 0;
            Vec2T<float> sum(0, 0);
            for (size_t i = line.first; i < line.end; ++i) {
                if (!isLineFeed(records[i])) {
                    ++count;
                    const Vec2T<float> v = lineSpacingOf(animation, i);
                    sum.x += v.x;
                    sum.y += v.y;
                }
            }
            const float divisor = count == 0 ? 1.0f : static_cast<float>(count);
            if (vertical) {
                sy += sum.x / divisor;
                sx += sum.y / divisor;
            } else {
                sx += sum.x / divisor;
                sy += sum.y / divisor;
            }
        }

        // Frames, moved by the line shift and the tracking along the line.
        std::vector<float> pen(line.end - line.first, 0.0f);
        float total = 0;
        for (size_t i = line.first; i < line.end; ++i) {
            LayoutData3& c = records[i];
            const Vec2T<float> t = trackingOf(c, animation, i);
            float offset = 0;
            // The offset is the tracking gathered so far plus this glyph's own before value. The
            // line's first before value is dropped, so the line start stays put. With (1, 2) on
            // each glyph the offsets are 0, 3 and 6.
            if (i == line.first) {
                total = t.y;
            } else {
                offset = t.x + total;
                total += t.x + t.y;
            }
            c.frame = RectT<float>(c.glyphBox.x + c.position.x + sx + offset, c.glyphBox.y + c.position.y + sy,
                c.glyphBox.width, c.glyphBox.height);
            pen[i - line.first] = c.position.x + sx + offset;
        }

        bool onlyLineFeeds = true;
        size_t lastOther = line.first;
        for (size_t i = line.first; i < line.end; ++i) {
            if (!isLineFeed(records[i])) {
                onlyLineFeeds = false;
            }
        }
        // Start values with lo above hi: if nothing gets measured, the hi >= lo test below fails
        // and the line is not moved.
        float lo = static_cast<float>(INT_MAX) + 1.0f;
        float hi = -(static_cast<float>(INT_MAX) + 1.0f);
        for (size_t i = line.first; i < line.end; ++i) {
            if (isLineFeed(records[i]) && !onlyLineFeeds) {
                continue;
            }
            lo = std::min(lo, pen[i - line.first]);
            hi = std::max(hi, pen[i - line.first] + static_cast<float>(records[i].advance.x));
        }

        if (box) {
            bool found = false;
            for (size_t i = line.first; i < line.end; ++i) {
                const LayoutData3& c = records[i];
                if (!isLineFeed(c) && c.glyphIndex != c.spaceGlyphIndex) {
                    lastOther = i;
                    found = true;
                }
            }
            // Trailing spaces and line feeds must not count towards the alignment width, so the
            // line is measured again up to its last visible glyph. A line of spaces alone keeps
            // its first measurement.
            if (found && lastOther + 1 < line.end) {
                lo = static_cast<float>(INT_MAX) + 1.0f;
                hi = -(static_cast<float>(INT_MAX) + 1.0f);
                for (size_t i = line.first; i <= lastOther; ++i) {
                    LayoutData3& c = records[i];
                    c.frame.x -= static_cast<float>(c.horiBearing.x);
                    c.frame.width = static_cast<float>(c.advance.x);
                    lo = std::min(lo, c.frame.x);
                    hi = std::max(hi, c.frame.x + static_cast<float>(c.advance.x));
                }
            }
        }

        // Box text moves into the room left in the box, point text back by its own width. For a
        // width of 60 in a box of 100, end alignment moves by 40 and centre by 20; without a box
        // the moves are -60 and -30.
        float move = 0;
        if (alignment == kAlignEnd) {
            move = box ? available - (hi - lo) : lo - hi;
        } else if (alignment == kAlignCentre) {
            move = (box ? available - (hi - lo) : lo - hi) * 0.5f;
        }
        if (move != 0.0f && hi >= lo) {
            for (size_t i = line.first; i < line.end; ++i) {
                records[i].frame.x += move;
            }
        }
    }
    return true;
}

// Reads frame.x unless the path forces alignment, so layoutWithAnim has to run first. Only
// pathOffset is written, and nothing happens without a path.
void TextBuilder::getAlignKerning(std::vector<LayoutData3>& records, const std::vector<AnimationData>& animation,
    const std::shared_ptr<TextPathOptions>& options) const
{
    if (records.empty() || options == nullptr || options->textPath() == nullptr) {
        return;
    }
    const TextPath& path = *options->textPath();
    const float length = path.getPathLength();
    const float f = path.firstMargin();
    const float g = path.lastMargin();
    const bool vertical = textDirection == kVertical;
    const bool box = textType == kBoxText;
    const float start = box ? static_cast<float>(vertical ? boxY : boxX) : 0.0f;
    const float extent = box ? static_cast<float>(vertical ? boxHeight : boxWidth) : 0.0f;
    const std::vector<Line> lines = linesOf(records);

    // The shift o carries the aligned point of the box onto the path: start to the first margin,
    // end to the path's end plus the last margin, centre to the middle plus both. For a path of
    // 500 without margins and a box at 100 of width 200, centre gives 250 - 200 = 50, so a pen at
    // 200 lands on 250.
    if (!path.forceAlign()) {
        float o = 0;
        if (alignment == kAlignStart) {
            o = f - start;
        } else if (alignment == kAlignEnd) {
            o = g + length - (start + extent);
        } else {
            o = length * 0.5f - (start + extent * 0.5f) + f + g;
        }
        for (LayoutData3& c : records) {
            c.pathOffset = c.frame.x - leftOffset(c, vertical) + o;
        }
        return;
    }

    const float available = length - f + g;
    float s = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const size_t n = line.end - line.first;
        if (li > 0 && n > 0) {
            float sum = 0;
            for (size_t i = line.first; i < line.end; ++i) {
                const Vec2T<float> v = lineSpacingOf(animation, i);
                sum += vertical ? v.y : v.x;
            }
            s += sum / static_cast<float>(n);
        }
        LayoutData3& c0 = records[line.first];
        const float e0 = leftOffset(c0, vertical);
        c0.pathOffset = s + f - e0;
        if (n < 2) {
            continue;
        }
        // Measures from the first glyph's leading edge to the last glyph's far edge, so the last
        // advance is replaced by that glyph's own offset and extent.
        float used = -e0;
        for (size_t i = line.first; i + 1 < line.end; ++i) {
            used += static_cast<float>(records[i].advance.x);
        }
        const LayoutData3& last = records[line.end - 1];
        used += leftOffset(last, vertical)
            + (uprightVertical(last, vertical) ? last.glyphBox.height : last.glyphBox.width);
        // With length 300, no margins and three glyphs whose widths and advances are 50, used is
        // 150 and gap 75, giving offsets 0, 125 and 250. Text longer than the path makes the gap
        // negative, and the glyphs close up.
        const float gap = (available - used) / static_cast<float>(n - 1);
        float p = f - e0 + static_cast<float>(c0.advance.x);
        float total = trackingOf(c0, animation, line.first).y;
        for (size_t i = line.first + 1; i < line.end; ++i) {
            LayoutData3& c = records[i];
            const Vec2T<float> t = trackingOf(c, animation, i);
            p += gap;
            // Tracking comes on top of the even spacing and is not taken out of the gap, so it can
            // carry glyphs past the available length.
            c.pathOffset = s + t.x + total + p;
            total += t.x + t.y;
            p += static_cast<float>(c.advance.x);
        }
    }
}

std::array<float, 4> TextBuilder::getPathPosition(
    const Vec2T<float>& point, const std::shared_ptr<TextPathOptions>& options) const
{
    if (options == nullptr || options->textPath() == nullptr) {
        return {0, 0, 0, 0};
    }
    const float top = textDirection == kVertical ? static_cast<float>(boxX) : static_cast<float>(boxY);
    return options->textPath()->getPathPosition(Vec2T<float>(point.x, point.y - top));
}

} // namespace Core
} // namespace NQVideoEngine
