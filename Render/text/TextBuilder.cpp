#include "text/TextBuilder.h"

#include "core/corelog.h"
#include "properties/TextDocument.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
using S = PerCharStyle;

// Longer arrays are accepted and the extra elements ignored. Elements are written as they are
// checked, so out may be partly filled on failure: [10, 20.5] with count 2 stores 10 and then
// returns false. Use out only after true.
bool readInts(const rapidjson::Value& array, size_t count, int64_t* out)
{
    if (!array.IsArray() || array.Size() < count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const rapidjson::Value& v = array[static_cast<rapidjson::SizeType>(i)];
        if (!v.IsInt64()) {
            return false;
        }
        out[i] = v.GetInt64();
    }
    return true;
}

// Clamps instead of wrapping: -5 becomes 0 and 5000000000 becomes 4294967295.
uint32_t toUnsigned(int64_t v)
{
    return v < 0 ? 0u : v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// Clamps to the 32-bit range, so 3000000000 becomes 2147483647 rather than a negative number.
int32_t toInt(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
} // namespace

TextBuilder::TextBuilder()
{
    initDefaultStyle();
}

TextBuilder::TextBuilder(const std::string& content)
    : document(content)
{
    initDefaultStyle();
}

// Copy construction differs from assignment: the character limit, the adapt ratio and the layout
// transform go back to their starting values. The resets have to follow the assignment so that
// these three do not depend on the source.
TextBuilder::TextBuilder(const TextBuilder& other)
{
    *this = other;
    maxCount = 0xFFFFFFFFu;
    adaptRatio = 1.0f;
    layoutTransform = AffineT<float>();
}

// Touches the default style alone, so content given to the constructor stays. Colours are packed
// as ARGB, here opaque white fill and opaque black stroke. Presence bits are added to those
// already set, none is cleared.
void TextBuilder::initDefaultStyle()
{
    PerCharStyle& s = document.defaultStyle;
    s.fontSize = 40;
    s.fillColor = 0xFFFFFFFFu;
    s.strokeColor = 0xFF000000u;
    s.strokeWidth = 0;
    s.fauxBold = false;
    s.fauxItalic = false;
    s.tracking = 0;
    s.baselineShift = 0;
    s.applyFill = true;
    s.strokeStyle = S::kFillOverStroke;
    s.stylePackage.clear();
    s.fontName.clear();
    s.fontFile.clear();
    s.fontFamily.clear();
    s.fontStyle.clear();
    s.presenceFlags |= kDefaultStyleFlags;
}

void TextBuilder::setContent(const std::string& text)
{
    document.setPlainText(text);
}

// The pieces are replaced along with the default style, so styling made earlier through the
// setters is lost. Call this before any setter whose value should last.
void TextBuilder::setStyledText(const StyledText& text)
{
    document.defaultStyle = text.defaultStyle;
    document.pieces = text.pieces;
    document.changed = text.changed;
}

// The value and its presence bit change together, here and in the style setters that follow. A new
// style setter has to do both, or the field would hold a value that is not marked as given.
void TextBuilder::setPostScriptName(const std::string& name)
{
    document.defaultStyle.fontName = name;
    document.defaultStyle.presenceFlags |= S::kFontName;
}

// The file is stored even when empty, but an empty family or style leaves the earlier value and
// bit in place. Switching files without naming a family therefore keeps the previous family.
void TextBuilder::setFontFromFile(const std::string& file, const std::string& family, const std::string& style)
{
    PerCharStyle& s = document.defaultStyle;
    s.fontFile = file;
    s.presenceFlags |= S::kFontFile;
    if (!family.empty()) {
        s.fontFamily = family;
        s.presenceFlags |= S::kFontFamily;
    }
    if (!style.empty()) {
        s.fontStyle = style;
        s.presenceFlags |= S::kFontStyle;
    }
}

void TextBuilder::setFontSize(int size)
{
    document.defaultStyle.fontSize = size;
    document.defaultStyle.presenceFlags |= S::kSize;
}

void TextBuilder::setFontColor(uint32_t argb)
{
    document.defaultStyle.fillColor = argb;
    document.defaultStyle.presenceFlags |= S::kFillColor;
}

void TextBuilder::setStrokeColor(uint32_t argb)
{
    document.defaultStyle.strokeColor = argb;
    document.defaultStyle.presenceFlags |= S::kStrokeColor;
}

void TextBuilder::setStrokeWidth(float width)
{
    document.defaultStyle.strokeWidth = width;
    document.defaultStyle.presenceFlags |= S::kStrokeWidth;
}

void TextBuilder::setStrokeStyle(int style)
{
    document.defaultStyle.strokeStyle = style;
    document.defaultStyle.presenceFlags |= S::kStrokeStyle;
}

void TextBuilder::setApplyFill(bool apply)
{
    document.defaultStyle.applyFill = apply;
    document.defaultStyle.presenceFlags |= S::kApplyFill;
}

void TextBuilder::setCharacterSpace(int tracking)
{
    document.defaultStyle.tracking = tracking;
    document.defaultStyle.presenceFlags |= S::kTracking;
}

void TextBuilder::setCanvasSize(int width, int height)
{
    canvasWidth = width;
    canvasHeight = height;
}

void TextBuilder::setTextBox(int x, int y, unsigned width, unsigned height)
{
    boxX = x;
    boxY = y;
    boxWidth = width;
    boxHeight = height;
}

// At font size 40, 60 pixels become the ratio 1.5. A later setFontSize keeps the ratio, so the
// distance in pixels then changes. With font size 0 the division yields infinity or NaN, which
// setLineSpacing turns away, and the old spacing remains.
void TextBuilder::setLineSpace(int pixels)
{
    setLineSpacing(static_cast<float>(pixels) / static_cast<float>(document.defaultStyle.fontSize));
}

void TextBuilder::setLineSpaceOfScale(float ratio)
{
    setLineSpacing(ratio);
}

// The check comes after narrowing to float, so a finite double too large for a float is refused as
// well. On refusal the previous spacing is kept and an error is logged.
void TextBuilder::setLineSpacing(double ratio)
{
    const float value = static_cast<float>(ratio);
    if (!std::isfinite(value)) {
        JXLogError("TextBuilder: line spacing %g is not finite; %g is kept", ratio, static_cast<double>(lineSpace));
        return;
    }
    lineSpace = value;
}

size_t TextBuilder::CharacterSize(const std::string& text)
{
    return TextUtil::Utf8CodepointCount(text);
}

// The file is tried first; an empty path or a file that yields no face falls back to the lookup by
// name. Without a font source the result is null. The font source takes family, style and then
// font name, unlike the parameter order here, and since all are strings a mix-up would still
// compile.
FT_Face TextBuilder::loadFontFaceFromFile(TextFontSource* fonts, const std::string& file, const std::string& fontName,
    const std::string& family, const std::string& style)
{
    if (fonts == nullptr) {
        return nullptr;
    }
    FT_Face face = file.empty() ? nullptr : fonts->faceForFile(file, family, style, fontName);
    return face != nullptr ? face : fonts->faceForName(family, style, fontName);
}

// Canvas size, truncate, boxFromArea, the adapt ratio and the layout transform are not carried
// over, so a builder filled from the document keeps its own values for them.
TextDocument TextBuilder::toDocument() const
{
    TextDocument d;
    d.styledText.defaultStyle = document.defaultStyle;
    d.styledText.pieces = document.pieces;
    d.styledText.changed = document.changed;
    // The changes below go to the document's copy of the style; the builder's own baseline shift
    // and flags stay as they are.
    PerCharStyle& s = d.styledText.defaultStyle;
    s.baselineShift = 0;
    // Marks the ten lowest flag bits and the four font strings as present, whether or not they
    // were ever set on the builder.
    s.presenceFlags |= 0x3FF | S::kFontName | S::kFontStyle | S::kFontFamily | S::kFontFile;
    d.boxType = textType;
    d.box.x = boxX;
    d.box.y = boxY;
    d.box.width = boxWidth;
    d.box.height = boxHeight;
    d.lineSpacing = lineSpace;
    d.maxCount = maxCount;
    d.direction = textDirection;
    d.alignment = alignment;
    d.strokeStyleAll = strokeStyleAll;
    d.adaptive = adaptive;
    d.upToMaxSize = upToMaxSize;
    d.standardLineSpace = standardLineSpace;
    return d;
}

void TextBuilder::setFromDocument(const TextDocument& d)
{
    setStyledText(d.styledText);
    textType = d.boxType;
    boxX = d.box.x;
    boxY = d.box.y;
    boxWidth = d.box.width;
    boxHeight = d.box.height;
    // Goes through the setter rather than a plain assignment, so a document with a non-finite
    // spacing leaves the builder's current one.
    setLineSpacing(d.lineSpacing);
    maxCount = d.maxCount;
    textDirection = d.direction;
    alignment = d.alignment;
    strokeStyleAll = d.strokeStyleAll;
    adaptive = d.adaptive;
    upToMaxSize = d.upToMaxSize;
    standardLineSpace = d.standardLineSpace;
}

// Anything but an object leaves the builder untouched, and a missing key or a value of the wrong
// kind leaves its field as it was. Members are applied in the order they stand in the object, so
// where two keys write the same field the later one wins. Values that others depend on are read
// before the loop, and one that must win is read after it.
void TextBuilder::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    PerCharStyle& style = document.defaultStyle;
    // The type decides which box keys count and how many numbers they hold. It is read ahead of
    // the loop so that its position in the object does not matter; without it, 3 applies.
    int type = 3;
    if (const rapidjson::Value* t = PropertyJson::member(json, "type"); t && t->IsInt()) {
        type = t->GetInt();
    }
    // Needed before the loop because line_height is divided by the font size. Fractions are
    // rounded, so 39.6 gives 40.
    if (const rapidjson::Value* s = PropertyJson::member(json, "size"); s && s->IsNumber()) {
        style.fontSize = PropertyJson::toInt32(std::round(s->GetDouble()));
        style.presenceFlags |= S::kSize;
    }
    // Mere presence counts: an editSize that turns out to be malformed still keeps area from being
    // used.
    const bool hasEditSize = PropertyJson::member(json, "editSize") != nullptr;
    auto text = [](const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); };
    for (const auto& m : json.GetObject()) {
        const std::string key(m.name.GetString(), m.name.GetStringLength());
        const rapidjson::Value& v = m.value;
        int64_t box[4];
        if (key == "default" && v.IsString()) {
            document.setPlainText(text(v));
        } else if (key == "max" && v.IsInt64()) {
            maxCount = toUnsigned(v.GetInt64());
        } else if (key == "line_height" && v.IsNumber()) {
            // Writes the same ratio as line_h_r, so the later of the two keys wins. A height of 60
            // at size 40 is stored as 1.5.
            setLineSpacing(static_cast<float>(v.GetDouble()) / static_cast<float>(style.fontSize));
        } else if (key == "line_h_s" && v.IsBool()) {
            standardLineSpace = v.GetBool();
        } else if (key == "line_h_r" && v.IsNumber()) {
            setLineSpacing(v.GetDouble());
        } else if (key == "truncate" && v.IsBool()) {
            truncate = v.GetBool();
        } else if (key == "character_space" && v.IsInt64()) {
            style.tracking = toInt(v.GetInt64());
            style.presenceFlags |= S::kTracking;
        } else if (key == "font" && v.IsString()) {
            style.fontName = text(v);
            style.presenceFlags |= S::kFontName;
        } else if (key == "font_family" && v.IsString()) {
            style.fontFamily = text(v);
            style.presenceFlags |= S::kFontFamily;
        } else if (key == "font_style" && v.IsString()) {
            style.fontStyle = text(v);
            style.presenceFlags |= S::kFontStyle;
        } else if (key == "font_file" && v.IsString()) {
            style.fontFile = text(v);
            style.presenceFlags |= S::kFontFile;
        } else if (key == "apply_fill" && v.IsBool()) {
            style.applyFill = v.GetBool();
            style.presenceFlags |= S::kApplyFill;
        } else if (key == "fill" && v.IsString()) {
            style.fillColor = PerCharStyle::packColor(text(v));
            style.presenceFlags |= S::kFillColor;
        } else if (key == "stroke" && v.IsString()) {
            style.strokeColor = PerCharStyle::packColor(text(v));
            style.presenceFlags |= S::kStrokeColor;
        } else if (key == "width" && v.IsNumber()) {
            const double w = v.GetDouble();
            // Widths up to 0.1, negative ones included, become 0, so 0.05 gives no stroke width
            // while 0.5 is kept.
            style.strokeWidth = w > 0.1 ? static_cast<float>(w) : 0.0f;
            style.presenceFlags |= S::kStrokeWidth;
        } else if (key == "strokeOverFill" && v.IsBool()) {
            style.strokeStyle = v.GetBool() ? S::kStrokeOverFill : S::kFillOverStroke;
            style.presenceFlags |= S::kStrokeStyle;
        } else if (key == "strokeStyleAll" && v.IsBool()) {
            strokeStyleAll = v.GetBool();
        } else if (key == "align" && v.IsInt()) {
            alignment = v.GetInt();
        } else if (key == "direction" && v.IsInt()) {
            textDirection = v.GetInt();
        } else if (key == "editSize") {
            // For type 2 the array is width and height, and the box position stays. For type 3 it
            // is x, y, width and height.
            if (type == 2 && readInts(v, 2, box)) {
                boxWidth = toUnsigned(box[0]);
                boxHeight = toUnsigned(box[1]);
                boxFromArea = false;
            } else if (type == 3 && readInts(v, 4, box)) {
                setTextBox(toInt(box[0]), toInt(box[1]), toUnsigned(box[2]), toUnsigned(box[3]));
                boxFromArea = false;
            }
        } else if (key == "area") {
            if (type == 2 && !hasEditSize && readInts(v, 4, box)) {
                // The flag is set even when the box is not taken from here. The numbers are used
                // while the box still lacks a width or a height; a box of 300 by 100 set earlier
                // is kept.
                boxFromArea = true;
                if (boxWidth == 0 || boxHeight == 0) {
                    setTextBox(toInt(box[0]), toInt(box[1]), toUnsigned(box[2]), toUnsigned(box[3]));
                }
            }
        } else if (key == "bound") {
            // Fills the same fields as a type 3 editSize, so the later of the two keys in the
            // object wins.
            if (type == 3 && readInts(v, 4, box)) {
                setTextBox(toInt(box[0]), toInt(box[1]), toUnsigned(box[2]), toUnsigned(box[3]));
                boxFromArea = false;
            }
        } else if (key == "box_text") {
            // An integer is stored as it comes, without a range check; a boolean chooses between
            // box text and point text.
            if (v.IsInt()) {
                textType = v.GetInt();
            } else if (v.IsBool()) {
                textType = v.GetBool() ? kBoxText : kPointText;
            }
        } else if (key == "adapt" && v.IsBool()) {
            adaptive = v.GetBool();
            // For type 2, turning adapt on also turns standard line spacing on, overriding an
            // earlier line_h_s; a line_h_s that comes later can still switch it off. Turning adapt
            // off leaves the spacing mode alone.
            if (type == 2 && adaptive) {
                standardLineSpace = true;
            }
        } else if (key == "faux_bold" && v.IsBool()) {
            style.fauxBold = v.GetBool();
            style.presenceFlags |= S::kFauxBold;
        } else if (key == "faux_italic" && v.IsBool()) {
            style.fauxItalic = v.GetBool();
            style.presenceFlags |= S::kFauxItalic;
        }
    }
    // Read after the loop so that it replaces font_file wherever that key stands in the object.
    if (const rapidjson::Value* full = PropertyJson::member(json, "full_font_path"); full && full->IsString()) {
        style.fontFile = text(*full);
        style.presenceFlags |= S::kFontFile;
    }
}

} // namespace Core
} // namespace NQVideoEngine
