#pragma once

#include "text/TextBuilder.h"

#include <string>
#include <vector>

namespace SelectorTestSupport {

using NQVideoEngine::Core::TextBuilder;

constexpr uint32_t kSpaceGlyph = 3;

// Layout records for ASCII text: spaces and line feeds are blank, a word is a run of other characters and a
// line feed closes its line.
inline std::vector<TextBuilder::LayoutData3> layoutOf(const std::string& text)
{
    std::vector<TextBuilder::LayoutData3> layout(text.size());
    uint32_t line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        TextBuilder::LayoutData3& c = layout[i];
        const char ch = text[i];
        c.codepoint = static_cast<uint32_t>(static_cast<unsigned char>(ch));
        c.spaceGlyphIndex = kSpaceGlyph;
        c.glyphIndex = (ch == ' ' || ch == '\n') ? kSpaceGlyph : 100 + c.codepoint;
        c.textIndex = static_cast<int32_t>(i);
        c.lineIndex = line;
        c.wordFirst = c.wordLast = static_cast<int32_t>(i);
        if (ch == '\n') {
            ++line;
        }
    }
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\n') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            ++end;
        }
        for (size_t k = i; k < end; ++k) {
            layout[k].wordFirst = static_cast<int32_t>(i);
            layout[k].wordLast = static_cast<int32_t>(end - 1);
        }
        i = end;
    }
    return layout;
}

} // namespace SelectorTestSupport
