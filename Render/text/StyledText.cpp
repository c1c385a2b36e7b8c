/*
 * Converts rich text between JSON and a list of styled pieces whose texts, joined in order, are
 * the whole string. Reading cuts the string by run lengths counted in UTF-8 code points and
 * writing counts them again, so the lengths in the JSON are not byte counts. Both fromJson() and
 * setPlainText() raise the changed flag, and nothing here lowers it.
 */
#include "text/StyledText.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

namespace {
bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t codePoints(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

// Byte offset after count code points from offset.
size_t advance(const std::string& text, size_t offset, size_t count)
{
    // The inner loop swallows continuation bytes, so a cut does not fall inside a character: in
    // "aé" one code point ends at byte 1 and two end at byte 3. A count beyond the text stops at
    // its end.
    while (offset < text.size() && count > 0) {
        ++offset;
        while (offset < text.size() && isContinuation(text[offset])) {
            ++offset;
        }
        --count;
    }
    return offset;
}
} // namespace

void StyledText::fromJson(const rapidjson::Value& json)
{
    // Anything but an object leaves the text, the style and the flag as they were.
    if (!json.IsObject()) {
        return;
    }
    if (const rapidjson::Value* d = PropertyJson::member(json, "d")) {
        defaultStyle.fromJson(*d);
    }
    const rapidjson::Value* c = PropertyJson::member(json, "c");
    if (c && c->IsString()) {
        const std::string text(c->GetString(), c->GetStringLength());
        // Old pieces go only once a string is present, so JSON with just "d" updates the default
        // style and keeps the text.
        pieces.clear();
        size_t offset = 0;
        const rapidjson::Value* runs = PropertyJson::member(json, "sp");
        if (runs && runs->IsArray()) {
            for (const rapidjson::Value& run : runs->GetArray()) {
                double length = 0;
                const rapidjson::Value* l = PropertyJson::member(run, "l");
                // The negated >= also rejects NaN. A skipped run uses up no text, so the next one
                // starts at the same offset.
                if (!l || !PropertyJson::readNumber(*l, length) || !(length >= 1.0) || offset >= text.size()) {
                    continue;
                }
                const size_t end = advance(text, offset, PropertyJson::toUint32(length));
                TextStyledPiece piece;
                piece.text = text.substr(offset, end - offset);
                for (const auto& m : run.GetObject()) {
                    const std::string key(m.name.GetString(), m.name.GetStringLength());
                    if (key != "l") {
                        piece.style.readKey(key, m.value);
                    }
                }
                pieces.push_back(std::move(piece));
                offset = end;
            }
        }
        if (offset < text.size()) {
            pieces.push_back({text.substr(offset), PerCharStyle()});
        }
    }
    changed = true;
}

void StyledText::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("c");
    PropertyJson::writeString(writer, plainText());
    writer.Key("d");
    writer.StartObject();
    defaultStyle.writeMembers(writer);
    writer.EndObject();
    writer.Key("sp");
    writer.StartArray();
    for (const TextStyledPiece& piece : pieces) {
        writer.StartObject();
        writer.Key("l");
        writer.Uint64(codePoints(piece.text));
        piece.style.writeMembers(writer);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

void StyledText::setPlainText(const std::string& text)
{
    pieces.clear();
    std::string clean;
    clean.reserve(text.size());
    // Windows line ends keep their newline: "a\r\nb" is stored as "a\nb".
    std::copy_if(text.begin(), text.end(), std::back_inserter(clean), [](char c) { return c != '\r'; });
    if (!clean.empty()) {
        pieces.push_back({std::move(clean), PerCharStyle()});
    }
    changed = true;
}

std::string StyledText::plainText() const
{
    std::string out;
    for (const TextStyledPiece& piece : pieces) {
        out += piece.text;
    }
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
