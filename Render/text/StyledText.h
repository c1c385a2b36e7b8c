#pragma once

#include "properties/PropertyJson.h"
#include "text/PerCharStyle.h"
#include "text/TextStyledPiece.h"

#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// The rich text of a text layer: a default style and ordered runs.
class StyledText {
public:
    PerCharStyle defaultStyle;
    std::vector<TextStyledPiece> pieces;
    bool changed = false;

    // Reads {"c": text, "d": default style keys, "sp": [{"l": code points, style keys...}, ...]}. With a string
    // "c" the runs are rebuilt from it: each run takes its length in code points, and text left after the last
    // run becomes one more run without style.
    void fromJson(const rapidjson::Value& json);
    // Writes that object.
    void toJson(JsonWriter& writer) const;

    // One run holding the text without carriage returns (no run for an empty text); the default style stays.
    void setPlainText(const std::string& text);
    std::string plainText() const;
};

} // namespace Core
} // namespace NQVideoEngine
