/*
 * Converts a per-character style between its members and short JSON keys. Each member has a bit in
 * flags: reading a usable value sets the bit, and writeMembers writes just the members whose bit
 * is set, so an absent style property stays absent through a read and a write. Colours are held as
 * packed 32-bit ARGB and travel as text.
 */
#include "text/PerCharStyle.h"

#include "core/ColorT.h"

#include <cstdio>

namespace NQVideoEngine {
namespace Core {

namespace {
// Maps a 0..1 component to 0..255 by truncation, so 0.5 gives 127. The negated comparison also
// catches NaN, which becomes 0; the upper clamp comes before the cast because converting an
// out-of-range double to an integer is undefined.
uint32_t channel(float c)
{
    const double v = static_cast<double>(c) * 255.0;
    if (!(v > 0.0)) {
        return 0;
    }
    return v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}
} // namespace

uint32_t PerCharStyle::packColor(const std::string& text)
{
    const ColorT<float> c(text);
    // Alpha takes the top byte: a=1, r=1, g=0.5, b=0 packs to 0xFFFF7F00.
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

std::string PerCharStyle::colorString(uint32_t argb)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "#%08X", argb);
    return buffer;
}

// The result tells whether the key is known, not whether the value was usable: a known key with a
// value of the wrong type returns true and leaves both the member and its flag as they were.
bool PerCharStyle::readKey(const std::string& key, const rapidjson::Value& value)
{
    auto number = [&](uint32_t flag, auto& field, auto convert) {
        if (value.IsNumber()) {
            field = convert(value.GetDouble());
            flags |= flag;
        }
        return true;
    };
    auto boolean = [&](uint32_t flag, bool& field) {
        if (value.IsBool()) {
            field = value.GetBool();
            flags |= flag;
        }
        return true;
    };
    auto text = [&](uint32_t flag, std::string& field) {
        if (value.IsString()) {
            field.assign(value.GetString(), value.GetStringLength());
            flags |= flag;
        }
        return true;
    };
    auto color = [&](uint32_t flag, uint32_t& field) {
        if (value.IsString()) {
            field = packColor(std::string(value.GetString(), value.GetStringLength()));
            flags |= flag;
        }
        return true;
    };
    auto toFloat = [](double v) { return static_cast<float>(v); };

    if (key == "s") {
        return number(kSize, size, PropertyJson::toInt32);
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
    // Has no shared lambda because a bool selects one of two enum values; writeMembers reverses
    // this by comparing with kStrokeOverFill.
    if (key == "sf") {
        if (value.IsBool()) {
            strokeStyle = value.GetBool() ? kStrokeOverFill : kFillOverStroke;
            flags |= kStrokeStyle;
        }
        return true;
    }
    if (key == "pk") {
        return text(kStylePackage, stylePackage);
    }
    if (key == "ff") {
        return text(kFontFile, fontFile);
    }
    if (key == "fm") {
        return text(kFontFamily, fontFamily);
    }
    if (key == "fs") {
        return text(kFontStyle, fontStyle);
    }
    if (key == "f") {
        return text(kFontName, fontName);
    }
    return false;
}

// Merges into the present state: flags are not cleared first, members without a key keep their
// value, and the last usable value wins when a key is repeated. Unknown keys are skipped, since
// the result of readKey is dropped.
void PerCharStyle::fromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    for (const auto& m : json.GetObject()) {
        readKey(std::string(m.name.GetString(), m.name.GetStringLength()), m.value);
    }
}

// Emits key and value pairs without opening or closing an object, so the caller must have one
// open.
void PerCharStyle::writeMembers(JsonWriter& writer) const
{
    // Writes the name as a side effect of the test, so each branch guarded by it must write
    // exactly one value or the JSON loses its pairing.
    auto key = [&](uint32_t flag, const char* name) {
        if (has(flag)) {
            writer.Key(name);
        }
        return has(flag);
    };
    if (key(kSize, "s")) {
        writer.Int(size);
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
        writer.Bool(strokeStyle == kStrokeOverFill);
    }
    const std::pair<uint32_t, std::pair<const char*, const std::string*>> texts[] = {
        {kStylePackage, {"pk", &stylePackage}},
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
