#pragma once

#include "properties/PerCharStyle.h"
#include "properties/PropertyJson.h"
#include "properties/TextStyledPiece.h"

#include <functional>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// The rich text of a text layer: a default style and ordered runs whose styles hold only their overrides.
// Indices, ranges and lengths count code points; ranges are half-open [from, to).
class StyledText {
public:
    using PackageMapper = std::function<std::string(const std::string&)>;

    PerCharStyle defaultStyle;
    std::vector<TextStyledPiece> pieces;
    bool changed = false;

    StyledText() = default;
    explicit StyledText(const std::string& text);
    // The default style is a copy of style with every field present.
    StyledText(const std::string& text, const PerCharStyle& style);

    // One run holding the text without carriage returns (no run for an empty text); the default style and
    // the changed flag stay.
    void setPlainText(const std::string& text);
    void setDefaultStyle(const PerCharStyle& style);
    std::string plainText() const;
    size_t codepointCount() const;

    // The default style with the run's overrides applied; the default style at or past the end.
    PerCharStyle styleAtCodepoint(size_t index) const;
    // (piece, offset) of a character; false at a piece end (then piece + 1, 0) or past the end (count, 0).
    bool locateCodepoint(size_t index, size_t& piece, size_t& offset) const;

    void insertText(size_t index, const std::string& text, const PerCharStyle* style = nullptr);
    void deleteRange(size_t from, size_t to);
    void replaceRange(size_t from, size_t to, const std::string& text);
    // Applies the present fields of style over the range.
    void applyStyleRange(size_t from, size_t to, const PerCharStyle& style);
    // Gives the range exactly the style (as its difference from the default).
    void setStyleRange(size_t from, size_t to, const PerCharStyle& style);
    void unsetStyleRange(size_t from, size_t to, uint32_t mask);

    // One resolved style per code point; a positive defaultSize fills in a missing font size.
    void expandToPerChar(std::vector<PerCharStyle>& out, int defaultSize);
    // Drops overrides equal to the default and merges equal neighbours; clears changed.
    void compress();

    bool operator==(const StyledText& other) const;
    bool operator!=(const StyledText& other) const { return !(*this == other); }

    // {"c": text, "d": default style (only when it has presence bits), "sp": [{"l": code points, overrides}]}.
    void fromJson(const rapidjson::Value& json, const PackageMapper& mapper = nullptr);
    // Compresses first when changed.
    void toJson(JsonWriter& writer, const PackageMapper& mapper = nullptr);
    // Writes a compressed copy.
    void toJson(JsonWriter& writer, const PackageMapper& mapper = nullptr) const;

    // Carriage returns removed.
    static std::string normalizeStyledText(const std::string& text);
    // A new style holding the fields of style that base lacks or holds with another value (never the font name).
    static PerCharStyle diffFromBase(const PerCharStyle& base, const PerCharStyle& style);
    // Equal presence and values over the fifteen fields.
    static bool resolvedStyleEqual(const PerCharStyle& a, const PerCharStyle& b);

private:
    PerCharStyle resolved(size_t piece) const;
    bool splitPiece(size_t i, size_t offset);
    void splitForRange(size_t from, size_t to, size_t& first, size_t& last);
    bool tryMergeWithNext(size_t i);
    void rangeMergePass(size_t first, size_t last);
    void write(JsonWriter& writer, const PackageMapper& mapper) const;
};

} // namespace Core
} // namespace NQVideoEngine
