#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "properties/PLPathData.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_Vector_ FT_Vector;

namespace NQVideoEngine {
namespace Core {

class PLPath;

// Collects glyph contours from the outline callbacks; one path value per contour, in pixels.
struct GlyphOutlineSink {
    std::vector<PLPathData> contours;
    Vec2T<double> pen;

    // Every contour as a closed shape path.
    std::vector<std::shared_ptr<PLPath>> toPaths() const;
};

// Stateless text helpers: UTF-8 stepping, code-point classes, script properties, the OpenType scripts of a face
// and the outline callbacks that turn glyph outlines into path values.
class TextUtil {
public:
    static constexpr uint32_t kReplacement = 0xFFFD;
    static constexpr uint32_t kInvalid = 0xFFFFFFFFu;

    // Decodes one code point at bytes, never reading at or past end (null end: up to the first NUL byte).
    // A null pointer or bytes at end: length 0 and 0xFFFFFFFF. A lead byte that starts no sequence (0x80..0xBF,
    // 0xFC..0xFF): length 0 and U+FFFD (callers step one byte and drop it). A sequence cut short by the end or
    // by a byte that is not a continuation byte (0x80..0xBF): U+FFFD with length 1, so the next byte (a line
    // feed, say) is read on its own.
    static uint32_t Utf8ToUtf32(const char* bytes, int& length, const char* end = nullptr);
    // Bytes to step over at bytes: the decoded length, or 1 when that is 0; never past end.
    static int Utf8Step(const char* bytes, const char* end);
    // Bytes up to the first NUL that are not continuation bytes.
    static size_t Utf8CodepointCount(const std::string& text);
    // The bytes of code points start .. start + count - 1; runs to the end when the text ends first.
    static std::string Utf8SubstrByCodepoint(const std::string& text, size_t start, size_t count);

    static bool isBasicEmoji(uint32_t c);
    static bool isSymbols(uint32_t c);
    static bool isModifier(uint32_t c);
    // The code point's default presentation is emoji (the Unicode property Emoji_Presentation).
    static bool isEmojiPresentation(uint32_t c);
    // The number of code points of the emoji-presentation sequence that starts at codepoints[0]: a code point
    // whose default presentation is emoji (not followed by U+FE0E) or one followed by U+FE0F, with the
    // selectors, skin-tone modifiers, keycap marks, tags and U+200D joins that follow it; 0 when none starts there.
    static size_t emojiPresentationLength(const uint32_t* codepoints, size_t count);
    static bool isSingleWord(uint32_t c);
    static bool isSingleSymbol(uint32_t c);
    static bool isDigital(uint32_t c);
    static bool IsBlankCharacter(uint32_t c);
    static bool IsBlankCharacter(char c);

    static bool isEmojiCharacter(const std::vector<uint32_t>& group);
    static bool isEmojiZWJCharacter(const std::vector<uint32_t>& group);
    static bool isEmoji(const std::vector<uint32_t>& group);

    // script: a HarfBuzz script value (the ISO 15924 tag packed into 32 bits).
    static std::string scriptLongText(uint32_t script);
    static bool scriptIsSingleWord(uint32_t script);
    static bool scriptIsLigature(const std::string& tag);
    static bool useFallbackShaper(const std::string& tag);

    // The OpenType script tags that the face's GSUB and GPOS tables declare, each once, in ascending order of
    // their 32-bit values; empty for a null face or a face without these tables.
    static std::deque<std::string> getOtLayoutsFromFace(FT_Face face);

    // FreeType outline-decompose callbacks; user is a GlyphOutlineSink, points are 26.6 and divided by 64.
    static int AddContour(const FT_Vector* to, void* user);
    static int AddLinear(const FT_Vector* to, void* user);
    static int AddQuad(const FT_Vector* control, const FT_Vector* to, void* user);
    static int AddCubic(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user);
};

} // namespace Core
} // namespace NQVideoEngine
