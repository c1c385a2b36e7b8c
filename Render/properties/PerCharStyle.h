#pragma once

#include "properties/PropertyJson.h"

#include <cstdint>
#include <functional>
#include <string>

namespace NQVideoEngine {
namespace Core {

// A character style; a field counts only while its presence bit is set.
struct PerCharStyle {
    enum Flag : uint32_t {
        kSize = 0x0001,
        kFillColor = 0x0002,
        kStrokeColor = 0x0004,
        kStrokeWidth = 0x0008,
        kFauxBold = 0x0010,
        kFauxItalic = 0x0020,
        kTracking = 0x0040,
        kBaselineShift = 0x0080,
        kApplyFill = 0x0100,
        kStrokeStyle = 0x0200,
        kStylePackage = 0x0400,
        kFontFile = 0x0800,
        kFontFamily = 0x1000,
        kFontStyle = 0x2000,
        kFontName = 0x4000,
    };
    static constexpr uint32_t kAllFields = 0x7FFF;
    // The presence word of a default style set as a whole.
    static constexpr uint32_t kAllPresent = 0x7FFFFFFFu;
    static constexpr int32_t kStrokeOverFill = 0;
    static constexpr int32_t kFillOverStroke = 1;

    uint32_t presenceFlags = 0;
    int32_t fontSize = 40;
    uint32_t fillColor = 0xFF000000u; // packed ARGB, alpha in the top byte
    uint32_t strokeColor = 0xFF000000u;
    float strokeWidth = -1.0f;
    bool fauxBold = false;
    bool fauxItalic = false;
    int32_t tracking = 0;
    float baselineShift = 0.0f;
    bool applyFill = true;
    int32_t strokeStyle = kFillOverStroke;
    std::string stylePackage;
    std::string fontName;
    std::string fontFile;
    std::string fontFamily;
    std::string fontStyle;

    bool has(uint32_t flag) const { return (presenceFlags & flag) != 0; }

    // Copies every field present in overlay and sets its bit.
    void apply(const PerCharStyle& overlay);
    // Clears the bits of mask (of the fifteen fields) and stores placeholders in those fields.
    void unset(uint32_t mask);
    // Identical presence words and equal present fields.
    bool equals(const PerCharStyle& other) const;

    // Reads one short style key ("s", "fi", "st", "w", "fb", "it", "cs", "bs", "af", "sf", "pk", "ff", "fm",
    // "fs", "f") into its field and sets its bit; a value of the wrong type is ignored. False for other keys.
    bool readKey(const std::string& key, const rapidjson::Value& value,
        const std::function<std::string(const std::string&)>& mapper = nullptr);
    // Reads every style key of an object.
    void fromJson(const rapidjson::Value& json);
    // Writes the present fields as members of an object the caller has opened; the font keys only with
    // withFontKeys.
    void writeMembers(JsonWriter& writer, bool withFontKeys = true,
        const std::function<std::string(const std::string&)>& mapper = nullptr) const;

    // Any form of the colour string constructor, packed as ARGB.
    static uint32_t packColor(const std::string& text);
    // "#" and eight hex digits, alpha first.
    static std::string colorString(uint32_t argb);
};

} // namespace Core
} // namespace NQVideoEngine
