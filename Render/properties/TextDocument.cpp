/*
 * Reads and writes a text document as JSON and tells whether two documents differ. fromJson takes
 * the nested rich text first, then lets the flat members adjust the paragraph settings and the
 * default style, and reads the line spacing ratio last. hasDifference goes from the paragraph
 * fields to the text, the default style and the runs, and stops as soon as it finds a layout
 * change.
 */
#include "properties/TextDocument.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

void TextDocument::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("bt");
    writer.Int(boxType);
    writer.Key("bx");
    writer.StartArray();
    writer.Int(box.x);
    writer.Int(box.y);
    writer.Uint(box.width);
    writer.Uint(box.height);
    writer.EndArray();
    writer.Key("ls");
    PropertyJson::writeDouble(writer, lineSpacing);
    writer.Key("m");
    writer.Uint(maxCount);
    writer.Key("d");
    writer.Int(direction);
    writer.Key("al");
    writer.Int(alignment);
    writer.Key("sfa");
    writer.Bool(strokeStyleAll);
    writer.Key("a");
    writer.Bool(adaptive);
    writer.Key("u");
    writer.Bool(upToMaxSize);
    writer.Key("sls");
    writer.Bool(standardLineSpace);
    writer.Key("sp");
    // In this const method the const overload is chosen, so pending run changes are compressed in
    // a copy and the document stays untouched.
    styledText.toJson(writer);
    writer.EndObject();
}

void TextDocument::fromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    // Read ahead of the loop, wherever it stands in the object, because it replaces the text and
    // the default style that the loop goes on to update.
    if (const rapidjson::Value* sp = PropertyJson::member(json, "sp"); sp && sp->IsObject()) {
        styledText.fromJson(*sp);
    }
    PerCharStyle& style = styledText.defaultStyle;
    for (const auto& m : json.GetObject()) {
        const std::string key(m.name.GetString(), m.name.GetStringLength());
        const rapidjson::Value& v = m.value;
        if (key == "c") {
            if (v.IsString()) {
                styledText.setPlainText(std::string(v.GetString(), v.GetStringLength()));
            }
        } else if (key == "bt") {
            if (v.IsInt()) {
                boxType = v.GetInt();
            }
        } else if (key == "bx") {
            double b[4];
            // The box is replaced as a whole once four numbers have been read; otherwise the old
            // one stays.
            if (v.IsArray() && v.Size() > 3 && PropertyJson::readNumbers(v, 4, b)) {
                box = {PropertyJson::toInt32(b[0]), PropertyJson::toInt32(b[1]), PropertyJson::toUint32(b[2]),
                    PropertyJson::toUint32(b[3])};
            }
        } else if (key == "lh") {
            // A line height over a zero font size has no ratio: the key is ignored then.
            if (v.IsNumber() && style.fontSize != 0) {
                // Uses the font size known so far, from "sp" or an earlier member. A height of 48
                // over size 40 gives 1.2.
                lineSpacing = static_cast<float>(v.GetDouble() / style.fontSize);
            }
        } else if (key == "m") {
            if (v.IsNumber()) {
                maxCount = PropertyJson::toUint32(v.GetDouble());
            }
        } else if (key == "d") {
            if (v.IsNumber()) {
                direction = PropertyJson::toInt32(v.GetDouble());
            }
        } else if (key == "al") {
            if (v.IsNumber()) {
                alignment = PropertyJson::toInt32(v.GetDouble());
            }
        } else if (key == "sfa" || key == "a" || key == "u" || key == "sls") {
            bool& field = key == "sfa" ? strokeStyleAll
                : key == "a"           ? adaptive
                : key == "u"           ? upToMaxSize
                                       : standardLineSpace;
            if (v.IsBool()) {
                field = v.GetBool();
            }
        } else if (key != "pk") {
            // Further members are offered to the default style, without a package mapper; "pk" is
            // kept out.
            style.readKey(key, v);
        }
    }
    // Read after the loop, so that a ratio in "ls" wins over one derived from "lh" in whatever
    // order they come.
    double ls = 0;
    if (const rapidjson::Value* v = PropertyJson::member(json, "ls"); v && PropertyJson::readNumber(*v, ls)) {
        lineSpacing = static_cast<float>(ls);
    }
}

namespace {

// Presence rule: different when exactly one style has the flag, or both have it with different values.
template <class T>
bool fieldDiffers(const PerCharStyle& a, const PerCharStyle& b, uint32_t flag, T PerCharStyle::*field)
{
    const bool inA = a.has(flag);
    const bool inB = b.has(flag);
    if (inA != inB) {
        return true;
    }
    // With the flag unset in both styles the stored values are ignored. A NaN counts as a change.
    return inA && !(a.*field == b.*field);
}

// Writes layoutChanged on each call, also back to false, so a caller must look at it before the
// next call. Layout fields are tested first; the fields after them change the look but not the
// layout.
bool PerStyleDiffer(const PerCharStyle& a, const PerCharStyle& b, bool& layoutChanged)
{
    using S = PerCharStyle;
    const bool layout = fieldDiffers(a, b, S::kSize, &S::fontSize) || fieldDiffers(a, b, S::kTracking, &S::tracking)
        || fieldDiffers(a, b, S::kFauxBold, &S::fauxBold) || fieldDiffers(a, b, S::kFauxItalic, &S::fauxItalic)
        || fieldDiffers(a, b, S::kFontFile, &S::fontFile) || fieldDiffers(a, b, S::kFontFamily, &S::fontFamily)
        || fieldDiffers(a, b, S::kFontStyle, &S::fontStyle) || fieldDiffers(a, b, S::kFontName, &S::fontName);
    if (layout) {
        layoutChanged = true;
        return true;
    }
    layoutChanged = false;
    return fieldDiffers(a, b, S::kBaselineShift, &S::baselineShift)
        || fieldDiffers(a, b, S::kStrokeWidth, &S::strokeWidth)
        || fieldDiffers(a, b, S::kStylePackage, &S::stylePackage) || fieldDiffers(a, b, S::kApplyFill, &S::applyFill)
        || fieldDiffers(a, b, S::kStrokeStyle, &S::strokeStyle) || fieldDiffers(a, b, S::kFillColor, &S::fillColor)
        || fieldDiffers(a, b, S::kStrokeColor, &S::strokeColor);
}

} // namespace

bool TextDocument::hasDifference(const TextDocument& other, bool& layoutChanged) const
{
    layoutChanged = false;
    if (boxType != other.boxType || box.x != other.box.x || box.y != other.box.y || box.width != other.box.width
        || box.height != other.box.height || !(lineSpacing == other.lineSpacing) || maxCount != other.maxCount
        || direction != other.direction || alignment != other.alignment || adaptive != other.adaptive
        || upToMaxSize != other.upToMaxSize || standardLineSpace != other.standardLineSpace) {
        layoutChanged = true;
        return true;
    }
    const StyledText& a = styledText;
    const StyledText& b = other.styledText;
    // The equal run count is also what makes the indexed access to b.pieces below valid.
    if (a.plainText() != b.plainText() || a.pieces.size() != b.pieces.size()) {
        layoutChanged = true;
        return true;
    }
    bool differ = PerStyleDiffer(a.defaultStyle, b.defaultStyle, layoutChanged);
    if (layoutChanged) {
        return true;
    }
    for (size_t i = 0; i < a.pieces.size(); ++i) {
        // The call stands left of || so that it runs even when differ is already true; otherwise a
        // later layout change would be missed. Overrides are compared as stored: with a default
        // size of 40, a run that sets 40 against one that sets nothing is a layout change.
        differ = PerStyleDiffer(a.pieces[i].style, b.pieces[i].style, layoutChanged) || differ;
        if (layoutChanged) {
            return true;
        }
        // The full texts are equal by now, but the cuts may not be: "ab", "c" against "a", "bc"
        // differs in the first run.
        if (a.pieces[i].text != b.pieces[i].text) {
            layoutChanged = true;
            return true;
        }
    }
    // strokeStyleAll comes last because it is a difference that needs no new layout.
    return differ || strokeStyleAll != other.strokeStyleAll;
}

} // namespace Core
} // namespace NQVideoEngine
