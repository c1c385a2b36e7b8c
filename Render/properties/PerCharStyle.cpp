/*
 * Holds a text style in which fields may be absent, with a bit in presenceFlags recording the ones
 * that are set. Reading a JSON member stores the value and raises its bit, writing emits the
 * members whose bit is up, and apply lays the set fields of one style over another. A field's
 * value therefore counts only together with its bit, and code that changes one must keep the other
 * in step. Colours are held as packed integers and pass through packColor and colorString at the
 * JSON boundary.
 */
#include "properties/PerCharStyle.h"

#include "core/ColorT.h"
#include "properties/JsonMembers.h"

#include <cstdio>

namespace NQVideoEngine {
namespace Core {

namespace {
// Scales 0..1 to 0..255 by truncation, so 0.5 gives 127.5 and then 127. The negated test also
// sends NaN to 0, and the upper clamp keeps the cast in range; converting NaN or an out-of-range
// value to an unsigned integer would be undefined.
uint32_t channel(float c)
{
    const double v = static_cast<double>(c) * 255.0;
    if (!(v > 0.0)) {
        return 0;
    }
    return v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}
// The path comes back unchanged when there is no mapper, when the path is empty or when the mapper
// answers with an empty string. A mapper can thus signal "no mapping" by returning nothing.
std::string applyPackageMapper(const std::function<std::string(const std::string&)>& mapper, const std::string& path)
{
    if (mapper && !path.empty()) {
        std::string mapped = mapper(path);
        if (!mapped.empty()) {
            return mapped;
        }
    }
    return path;
}
} // namespace

// Fields that o lacks keep their present value here, so styles can be layered from general to
// specific, the last one applied winning. If this style has a size and o has only a fill colour,
// the result has both.
void PerCharStyle::apply(const PerCharStyle& o)
{
    if (o.has(kSize)) {
        fontSize = o.fontSize;
    }
    if (o.has(kFillColor)) {
        fillColor = o.fillColor;
    }
    if (o.has(kStrokeColor)) {
        strokeColor = o.strokeColor;
    }
    if (o.has(kStrokeWidth)) {
        strokeWidth = o.strokeWidth;
    }
    if (o.has(kFauxBold)) {
        fauxBold = o.fauxBold;
    }
    if (o.has(kFauxItalic)) {
        fauxItalic = o.fauxItalic;
    }
    if (o.has(kTracking)) {
        tracking = o.tracking;
    }
    if (o.has(kBaselineShift)) {
        baselineShift = o.baselineShift;
    }
    if (o.has(kApplyFill)) {
        applyFill = o.applyFill;
    }
    if (o.has(kStrokeStyle)) {
        strokeStyle = o.strokeStyle;
    }
    if (o.has(kStylePackage)) {
        stylePackage = o.stylePackage;
    }
    if (o.has(kFontName)) {
        fontName = o.fontName;
    }
    if (o.has(kFontFile)) {
        fontFile = o.fontFile;
    }
    if (o.has(kFontFamily)) {
        fontFamily = o.fontFamily;
    }
    if (o.has(kFontStyle)) {
        fontStyle = o.fontStyle;
    }
    // Bits are added and never removed, and bits of o outside kAllFields are not carried over.
    presenceFlags |= o.presenceFlags & kAllFields;
}

// Lowers the presence bits and also resets the values, so code that reads a field without testing
// its bit gets a fixed fallback instead of the old value. The fallbacks are not all zero: colours
// become opaque black, the stroke width -1 and applyFill true.
void PerCharStyle::unset(uint32_t mask)
{
    // Restricts the change to known fields, so bits of presenceFlags outside kAllFields survive
    // even a mask of all ones.
    mask &= kAllFields;
    presenceFlags &= ~mask;
    if (mask & kSize) {
        fontSize = 0;
    }
    if (mask & kFillColor) {
        fillColor = 0xFF000000u;
    }
    if (mask & kStrokeColor) {
        strokeColor = 0xFF000000u;
    }
    if (mask & kStrokeWidth) {
        strokeWidth = -1.0f;
    }
    if (mask & kFauxBold) {
        fauxBold = false;
    }
    if (mask & kFauxItalic) {
        fauxItalic = false;
    }
    if (mask & kTracking) {
        tracking = 0;
    }
    if (mask & kBaselineShift) {
        baselineShift = 0.0f;
    }
    if (mask & kApplyFill) {
        applyFill = true;
    }
    if (mask & kStrokeStyle) {
        strokeStyle = 0;
    }
    if (mask & kStylePackage) {
        stylePackage.clear();
    }
    if (mask & kFontName) {
        fontName.clear();
    }
    if (mask & kFontFile) {
        fontFile.clear();
    }
    if (mask & kFontFamily) {
        fontFamily.clear();
    }
    if (mask & kFontStyle) {
        fontStyle.clear();
    }
}

bool PerCharStyle::equals(const PerCharStyle& o) const
{
    if (presenceFlags != o.presenceFlags) {
        return false;
    }
    // With the flags known to be equal, testing has on this side covers both. Values of absent
    // fields are ignored, so two styles without a size are equal whatever their fontSize holds.
    // Floats are compared exactly, without a tolerance.
    return (!has(kSize) || fontSize == o.fontSize) && (!has(kFillColor) || fillColor == o.fillColor)
        && (!has(kStrokeColor) || strokeColor == o.strokeColor) && (!has(kStrokeWidth) || strokeWidth == o.strokeWidth)
        && (!has(kFauxBold) || fauxBold == o.fauxBold) && (!has(kFauxItalic) || fauxItalic == o.fauxItalic)
        && (!has(kTracking) || tracking == o.tracking) && (!has(kBaselineShift) || baselineShift == o.baselineShift)
        && (!has(kApplyFill) || applyFill == o.applyFill) && (!has(kStrokeStyle) || strokeStyle == o.strokeStyle)
        && (!has(kStylePackage) || stylePackage == o.stylePackage) && (!has(kFontName) || fontName == o.fontName)
        && (!has(kFontFile) || fontFile == o.fontFile) && (!has(kFontFamily) || fontFamily == o.fontFamily)
        && (!has(kFontStyle) || fontStyle == o.fontStyle);
}

// Packs alpha into the top byte, then red, green and blue. Opaque red, with a and r at 1 and the
// others at 0, becomes 0xFFFF0000.
uint32_t PerCharStyle::packColor(const std::string& text)
{
    const ColorT<float> c(text);
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

std::string PerCharStyle::colorString(uint32_t argb)
{
    // The text is nine characters plus the terminator. Padding to eight digits keeps the alpha
    // position when it is zero: 0x00FF0000 prints as "#00FF0000".
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "#%08X", argb);
    return buffer;
}

// The result says whether the key belongs to a text style, not whether its value was accepted. A
// known key with a value of the wrong kind returns true and leaves field and flag untouched, so a
// caller can use false to try the key elsewhere.
bool PerCharStyle::readKey(
    const std::string& key, const rapidjson::Value& value, const std::function<std::string(const std::string&)>& mapper)
{
    auto taken = [&](JsonKind kind) { return jsonTake(value, kind, "text style", key.c_str()); };
    // convert runs only after the kind check, because GetDouble requires a number. It lets one
    // helper serve both integer and float fields.
    auto number = [&](uint32_t flag, auto& field, auto convert) {
        if (taken(JsonKind::Number)) {
            field = convert(value.GetDouble());
            presenceFlags |= flag;
        }
        return true;
    };
    auto boolean = [&](uint32_t flag, bool& field) {
        if (taken(JsonKind::Bool)) {
            field = value.GetBool();
            presenceFlags |= flag;
        }
        return true;
    };
    // Unlike the other helpers this one reports whether the value was stored, which "pk" needs.
    // The explicit length keeps any embedded null characters.
    auto text = [&](uint32_t flag, std::string& field) {
        if (taken(JsonKind::String)) {
            field.assign(value.GetString(), value.GetStringLength());
            presenceFlags |= flag;
            return true;
        }
        return false;
    };
    auto color = [&](uint32_t flag, uint32_t& field) {
        if (taken(JsonKind::String)) {
            field = packColor(std::string(value.GetString(), value.GetStringLength()));
            presenceFlags |= flag;
        }
        return true;
    };
    auto toFloat = [](double v) { return static_cast<float>(v); };

    if (key == "s") {
        return number(kSize, fontSize, PropertyJson::toInt32);
    }
    if (key == "fi") {
        return color(kFillColor, fillColor);
    }
    if (key == "st") {
        return color(kStrokeColor, strokeColor);
    }
    if (key == "w") {
        return number(kStrokeWidth, strokeWidth, toFloat);
    }
    if (key == "fb") {
        return boolean(kFauxBold, fauxBold);
    }
    if (key == "it") {
        return boolean(kFauxItalic, fauxItalic);
    }
    if (key == "cs") {
        return number(kTracking, tracking, PropertyJson::toInt32);
    }
    if (key == "bs") {
        return number(kBaselineShift, baselineShift, toFloat);
    }
    if (key == "af") {
        return boolean(kApplyFill, applyFill);
    }
    if (key == "sf") {
        if (taken(JsonKind::Bool)) {
            // JSON holds a boolean where the field holds a style constant; writeMembers makes the
            // reverse conversion.
            strokeStyle = value.GetBool() ? kStrokeOverFill : kFillOverStroke;
            presenceFlags |= kStrokeStyle;
        }
        return true;
    }
    if (key == "pk") {
        // Mapping happens only after a new string was stored. Otherwise a value of the wrong kind
        // would send the path already held through the mapper again.
        if (text(kStylePackage, stylePackage)) {
            stylePackage = applyPackageMapper(mapper, stylePackage);
        }
        return true;
    }
    if (key == "ff") {
        text(kFontFile, fontFile);
        return true;
    }
    if (key == "fm") {
        text(kFontFamily, fontFamily);
        return true;
    }
    if (key == "fs") {
        text(kFontStyle, fontStyle);
        return true;
    }
    if (key == "f") {
        text(kFontName, fontName);
        return true;
    }
    return false;
}

// Lays the members over the current style without resetting it, so fields that are missing from
// the JSON keep their values and bits. The result of readKey is dropped, which means unknown keys
// are passed over.
void PerCharStyle::fromJson(const rapidjson::Value& json)
{
    for (const JsonMembers::Member m : JsonMembers(json, "text style")) {
        readKey(m.key(), m.value());
    }
}

// Writes bare members, so the caller must have an object open and must close it; that allows other
// members to share the object. The mapper changes only the path written, while stylePackage itself
// stays as it is.
void PerCharStyle::writeMembers(
    JsonWriter& writer, bool withFontKeys, const std::function<std::string(const std::string&)>& mapper) const
{
    // Writes the name only for a set field and returns the same condition. A true result obliges
    // the caller to write exactly one value next, or names and values fall out of step.
    auto key = [&](uint32_t flag, const char* name) {
        if (has(flag)) {
            writer.Key(name);
        }
        return has(flag);
    };
    if (key(kSize, "s")) {
        writer.Int(fontSize);
    }
    if (key(kFillColor, "fi")) {
        PropertyJson::writeString(writer, colorString(fillColor));
    }
    if (key(kStrokeColor, "st")) {
        PropertyJson::writeString(writer, colorString(strokeColor));
    }
    if (key(kStrokeWidth, "w")) {
        PropertyJson::writeDouble(writer, strokeWidth);
    }
    if (key(kFauxBold, "fb")) {
        writer.Bool(fauxBold);
    }
    if (key(kFauxItalic, "it")) {
        writer.Bool(fauxItalic);
    }
    if (key(kTracking, "cs")) {
        writer.Int(tracking);
    }
    if (key(kBaselineShift, "bs")) {
        PropertyJson::writeDouble(writer, baselineShift);
    }
    if (key(kApplyFill, "af")) {
        writer.Bool(applyFill);
    }
    if (key(kStrokeStyle, "sf")) {
        // Any style other than kStrokeOverFill is written as false, which readKey turns into
        // kFillOverStroke.
        writer.Bool(strokeStyle == kStrokeOverFill);
    }
    if (key(kStylePackage, "pk")) {
        PropertyJson::writeString(writer, applyPackageMapper(mapper, stylePackage));
    }
    if (!withFontKeys) {
        return;
    }
    // Holds pointers to the members, so the strings are not copied. The array order fixes the
    // order in the output.
    const std::pair<uint32_t, std::pair<const char*, const std::string*>> texts[] = {
        {kFontFile, {"ff", &fontFile}},
        {kFontFamily, {"fm", &fontFamily}},
        {kFontStyle, {"fs", &fontStyle}},
        {kFontName, {"f", &fontName}},
    };
    for (const auto& t : texts) {
        if (key(t.first, t.second.first)) {
            PropertyJson::writeString(writer, *t.second.second);
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
