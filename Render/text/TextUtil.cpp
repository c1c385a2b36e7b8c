/*
 * Classifies codepoints and codepoint groups, decodes UTF-8, maps scripts to OpenType tags and
 * turns FreeType glyph outlines into paths. The classification predicates mostly search constant
 * range tables by bisection, so those tables must stay sorted. Script handling works on
 * four-character tags, both those derived from a script value and those read from a font's layout
 * tables, so the two can be compared as strings. For outlines, the four Add callbacks receive a
 * GlyphOutlineSink as their user pointer and build its contours and pen position in drawing order.
 * Once they have run, toPaths converts the collected contours into closed paths.
 */
#include "text/TextUtil.h"

#include "core/StringUtil.h"
#include "properties/KeyframeStream.h"
#include "shapes/PLPath.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace NQVideoEngine {
namespace Core {

namespace {

// Both ends are inclusive, so a single codepoint is written with first equal to last.
struct Range {
    uint32_t first;
    uint32_t last;
};

// Finds the first range that starts after c, then tests c against the end of the range before it.
// In kBasicEmoji, 0x2196 lands after {0x2194, 0x2199} and is inside it, while 0x219A lands at the
// same place but exceeds 0x2199 and is rejected.
bool inRanges(uint32_t c, const Range* ranges, size_t count)
{
    // ranges are sorted and disjoint
    const Range* end = ranges + count;
    const Range* it = std::upper_bound(ranges, end, c, [](uint32_t v, const Range& r) { return v < r.first; });
    // When the search returns the first entry, c lies below the whole table. The test for this
    // must come first, or it - 1 would point before the array.
    return it != ranges && c <= (it - 1)->last;
}

const Range kBasicEmoji[] = {{0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF},
    {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0},
    {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618},
    {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F},
    {0x2638, 0x263A}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x2648, 0x2653}, {0x265F, 0x2660}, {0x2663, 0x2663},
    {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267E, 0x267F}, {0x2692, 0x2699}, {0x269B, 0x26A1},
    {0x26A7, 0x26A7}, {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8},
    {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4}, {0x26E9, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
    {0x2705, 0x2705}, {0x2708, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D},
    {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747}, {0x274C, 0x274C},
    {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},
    {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F1E6, 0x1F202}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A}, {0x1F250, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CB, 0x1F6D7}, {0x1F6DC, 0x1F6E5}, {0x1F6E9, 0x1F6E9},
    {0x1F6EB, 0x1F6EC}, {0x1F6F0, 0x1F6F0}, {0x1F6F3, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0},
    {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FAC5}, {0x1FACE, 0x1FADB},
    {0x1FAE0, 0x1FAE8}, {0x1FAF0, 0x1FAF8}};

const Range kSymbols[] = {{0x0023, 0x0023}, {0x002A, 0x002A}, {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x205F, 0x205F}, {0x2065, 0x206F}, {0x2100, 0x214F},
    {0x2300, 0x23FF}, {0x2600, 0x27BF}, {0x2900, 0x297F}, {0x2B00, 0x2BFF}, {0x303D, 0x303D}, {0x3200, 0x32FF},
    {0xD800, 0xF8FF}, {0xFE00, 0xFE0F}, {0x1F100, 0x1FBFF}};

// The included entries go through the same binary search as the other tables, so they must be in
// ascending order and must not overlap.
const Range kEmojiPresentation[] = {
#include "text/EmojiPresentation.inc"
};

const Range kSingleWord[] = {{0x2E80, 0x9FFF}, {0xA700, 0xD7FF}, {0xF900, 0xFAFF}, {0xFE10, 0xFE18}, {0xFE30, 0xFE6B},
    {0xFF01, 0xFF5E}, {0xFFE1, 0xFFE5}, {0x20000, 0x2FA1F}, {0x30000, 0x3134F}};

// Each of these ranges also appears in kSingleWord, so a codepoint that passes isSingleSymbol
// passes isSingleWord too. Keep both tables in step when changing one.
const Range kSingleSymbol[] = {{0xFE10, 0xFE18}, {0xFE30, 0xFE6B}, {0xFF01, 0xFF5E}, {0xFFE1, 0xFFE5}};

// N is deduced from the array itself, so the count cannot drift when a table grows. This needs a
// real array, not a pointer to one.
template <size_t N> bool inTable(uint32_t c, const Range (&table)[N])
{
    return inRanges(c, table, N);
}

// Script codes that scriptLongText can translate. A script left out of this list gets the default
// tag there.
const char* const kTaggedScripts[]
    = {"Arab", "Armn", "Avst", "Bali", "Batk", "Beng", "Brah", "Bugi", "Buhd", "Cakm", "Cans", "Cham", "Cher", "Copt",
        "Cprt", "Cyrl", "Deva", "Elym", "Ethi", "Geor", "Glag", "Goth", "Grek", "Gujr", "Guru", "Hang", "Hani", "Hano",
        "Hebr", "Hira", "Ital", "Java", "Kali", "Kana", "Khar", "Khmr", "Knda", "Kthi", "Lana", "Laoo", "Latn", "Lepc",
        "Limb", "Linb", "Lisu", "Mani", "Mlym", "Mong", "Mtei", "Mymr", "Narb", "Nbat", "Ogam", "Olck", "Orya", "Osma",
        "Phag", "Phnx", "Rjng", "Rohg", "Runr", "Saur", "Shaw", "Shrd", "Sinh", "Sogd", "Sora", "Sund", "Sylo", "Syrc",
        "Tagb", "Takr", "Tale", "Talu", "Taml", "Tavt", "Telu", "Tfng", "Tglg", "Thaa", "Thai", "Tibt", "Yiii"};

// Packs four characters with the first in the highest byte, so "Latn" becomes 0x4C61746E, the same
// layout as HarfBuzz tags. The casts to unsigned char stop a negative char from sign-extending
// over the other bytes. At least four readable characters are needed.
uint32_t packTag(const char* t)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24
        | static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16
        | static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8 | static_cast<unsigned char>(t[3]);
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

bool emojiModifier(uint32_t c)
{
    return (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0xFE0E || c == 0xFE0F;
}

// FreeType outline coordinates are 26.6 fixed point, so 96 becomes 1.5. Dividing by 64 is exact in
// a double, and the y direction is left as FreeType gives it.
Vec2T<double> point(const FT_Vector* v)
{
    return Vec2T<double>(static_cast<double>(v->x) / 64.0, static_cast<double>(v->y) / 64.0);
}

} // namespace

// Decodes one sequence and reports through length how many bytes it used. The lead byte gives the
// count and the top bits, and each continuation byte adds six more. For E2 82 AC the value goes 2,
// then 130, then 8364 (0x20AC), with length 3. With a null end, the terminator itself decodes as 0
// with length 1, so the caller has to stop on it.
uint32_t TextUtil::Utf8ToUtf32(const char* bytes, int& length, const char* end)
{
    length = 0;
    if (bytes == nullptr || (end != nullptr && bytes >= end)) {
        return kInvalid;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char lead = p[0];
    int count;
    uint32_t value;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
        count = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        count = 4;
        value = lead & 0x07;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
        count = 5;
        value = lead & 0x03;
    } else {
        // A stray continuation byte or a lead from 0xFC up leaves length at 0. A caller that
        // advances by length alone would stay on this byte forever, which is why Utf8Step turns 0
        // into 1.
        return kReplacement;
    }
    const size_t available = end != nullptr ? static_cast<size_t>(end - bytes) : static_cast<size_t>(-1);
    for (int i = 1; i < count; ++i) {
        // Without an end, a NUL byte is not a continuation byte, so the scan stops at the terminator.
        if (static_cast<size_t>(i) >= available || !isContinuation(p[i])) {
            // Only the lead byte is consumed when a sequence is cut short, so decoding resumes at
            // the byte that broke it. E2 41 yields a replacement first and then 'A', instead of
            // losing the letter.
            length = 1;
            return kReplacement;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    length = count;
    return value;
}

// Returns 0 only for a null pointer or when the end has been reached. Otherwise the step is at
// least 1, so a loop over malformed text still moves forward.
int TextUtil::Utf8Step(const char* bytes, const char* end)
{
    if (bytes == nullptr || (end != nullptr && bytes >= end)) {
        return 0;
    }
    int length = 0;
    Utf8ToUtf32(bytes, length, end);
    return length > 0 ? length : 1;
}

size_t TextUtil::Utf8CodepointCount(const std::string& text)
{
    return StringUtil::Utf8CodepointCount(text);
}

std::string TextUtil::Utf8SubstrByCodepoint(const std::string& text, size_t start, size_t count)
{
    return StringUtil::Utf8SubstrByCodepoint(text, start, count);
}

bool TextUtil::isBasicEmoji(uint32_t c)
{
    return inTable(c, kBasicEmoji);
}

bool TextUtil::isSymbols(uint32_t c)
{
    return isBasicEmoji(c) || inTable(c, kSymbols);
}

bool TextUtil::isModifier(uint32_t c)
{
    return c == 0xFE0E || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool TextUtil::isEmojiPresentation(uint32_t c)
{
    return inTable(c, kEmojiPresentation);
}

// Measures the emoji cluster at the start of the array and returns 0 if it should not be drawn as
// emoji. For 0x2764 0xFE0F 0x200D 0x1F525 the selector admits the heart, then the length grows
// from 1 to 2 and, with the joiner and its partner, to 4.
size_t TextUtil::emojiPresentationLength(const uint32_t* codepoints, size_t count)
{
    constexpr uint32_t kTextSelector = 0xFE0E;
    constexpr uint32_t kEmojiSelector = 0xFE0F;
    constexpr uint32_t kJoiner = 0x200D;
    if (count == 0 || codepoints[0] == kJoiner || isModifier(codepoints[0])) {
        return 0;
    }
    // The 0 used when there is no second codepoint matches neither selector, so a lone codepoint
    // is decided by its own default presentation.
    const uint32_t next = count > 1 ? codepoints[1] : 0;
    // A text selector wins even over a codepoint that is emoji by default, while an emoji selector
    // admits a base that is not, such as a digit in a keycap sequence.
    if (next == kTextSelector || !(isEmojiPresentation(codepoints[0]) || next == kEmojiSelector)) {
        return 0;
    }
    size_t length = 1;
    while (length < count) {
        const uint32_t c = codepoints[length];
        if (c == kEmojiSelector || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F)) {
            // A joiner is taken together with the codepoint after it. One at the very end has no
            // partner and stays outside the cluster, which also keeps length from passing count.
            ++length;
        } else if (c == kJoiner && length + 1 < count) {
            length += 2;
        } else {
            break;
        }
    }
    return length;
}

bool TextUtil::isSingleWord(uint32_t c)
{
    return inTable(c, kSingleWord);
}

bool TextUtil::isSingleSymbol(uint32_t c)
{
    return inTable(c, kSingleSymbol);
}

bool TextUtil::isDigital(uint32_t c)
{
    return c >= 0x30 && c <= 0x39;
}

// Includes the ideographic space 0x3000, which the char overload cannot represent in one byte.
// That overload accepts carriage return, and this one does not, so they are not interchangeable.
bool TextUtil::IsBlankCharacter(uint32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x20 || c == 0x3000;
}

bool TextUtil::IsBlankCharacter(char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20;
}

// The size of the group selects the pattern: a lone emoji, an emoji with a modifier or a pair of
// regional indicators, a keycap such as 0x31 0xFE0F 0x20E3, or a seven-codepoint flag tag
// sequence. Joined sequences are left to isEmojiZWJCharacter.
bool TextUtil::isEmojiCharacter(const std::vector<uint32_t>& g)
{
    switch (g.size()) {
    case 1:
        return isBasicEmoji(g[0]);
    case 2:
        return (isBasicEmoji(g[0]) && emojiModifier(g[1]))
            || (g[0] >= 0x1F1E6 && g[0] <= 0x1F1FF && g[1] >= 0x1F1E6 && g[1] <= 0x1F1FF);
    case 3:
        return (g[0] == 0x23 || (g[0] >= 0x2A && g[0] <= 0x39)) && emojiModifier(g[1]) && g[2] == 0x20E3;
    case 7:
        return g[0] == 0x1F3F4 && g[6] == 0xE007F;
    default:
        return false;
    }
}

// With four codepoints the extra modifier may follow either emoji, so 0x2764 0xFE0F 0x200D 0x1F525
// matches the second form. Longer groups are judged by their first codepoint alone, so the caller
// must pass one cluster and not a run of text.
bool TextUtil::isEmojiZWJCharacter(const std::vector<uint32_t>& g)
{
    if (g.size() < 3) {
        return false;
    }
    if (g.size() == 3) {
        return isBasicEmoji(g[0]) && g[1] == 0x200D && isBasicEmoji(g[2]);
    }
    if (g.size() == 4) {
        return (isBasicEmoji(g[0]) && g[1] == 0x200D && isBasicEmoji(g[2]) && emojiModifier(g[3]))
            || (isBasicEmoji(g[0]) && emojiModifier(g[1]) && g[2] == 0x200D && isBasicEmoji(g[3]));
    }
    return isBasicEmoji(g[0]);
}

bool TextUtil::isEmoji(const std::vector<uint32_t>& group)
{
    return isEmojiCharacter(group) || isEmojiZWJCharacter(group);
}

// Turns a packed script code into the tag used for OpenType lookups, normally by lowering the
// first letter: "Latn" gives "latn". The result is four characters long on every path, padded with
// spaces where needed, and so matches the form returned by getOtLayoutsFromFace.
std::string TextUtil::scriptLongText(uint32_t script)
{
    if (script == 0) {
        return "inva";
    }
    for (const char* iso : kTaggedScripts) {
        if (packTag(iso) != script) {
            continue;
        }
        // Hiragana shares the "kana" tag with Katakana, and Lao and Yi have shorter names padded
        // with spaces, so lowering the first letter would give the wrong tag for these three.
        if (std::strcmp(iso, "Hira") == 0) {
            return "kana";
        }
        if (std::strcmp(iso, "Laoo") == 0) {
            return "lao ";
        }
        if (std::strcmp(iso, "Yiii") == 0) {
            return "yi  ";
        }
        std::string tag(iso, 4);
        tag[0] = static_cast<char>(tag[0] - 'A' + 'a');
        return tag;
    }
    return "DFLT";
}

// Compares packed script codes, not lowercase tags. Zyyy, the code for common characters, counts
// here although kTaggedScripts does not list it, so scriptLongText answers "DFLT" for it.
bool TextUtil::scriptIsSingleWord(uint32_t script)
{
    return script == packTag("Hang") || script == packTag("Hani") || script == packTag("Hira")
        || script == packTag("Kana") || script == packTag("Zyyy");
}

// Expects the lowercase form that scriptLongText produces; "Arab" would not match.
bool TextUtil::scriptIsLigature(const std::string& tag)
{
    return tag == "arab" || tag == "syrc";
}

bool TextUtil::useFallbackShaper(const std::string& tag)
{
    return tag == "thai";
}

// Collects the script tags of both the substitution and positioning tables. The set drops tags
// found in both and orders the rest by packed value, so "DFLT" comes before lowercase tags. A null
// face gives an empty list.
std::deque<std::string> TextUtil::getOtLayoutsFromFace(FT_Face face)
{
    std::deque<std::string> tags;
    if (face == nullptr) {
        return tags;
    }
    std::set<hb_tag_t> merged;
    // The HarfBuzz face holds its own reference to the FreeType face, so hb_face_destroy must run
    // to release it.
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        // Passing no buffer only asks for the total. The tags are then read in chunks of up to 32:
        // a total of 40 takes one read of 32 at offset 0 and one of 8 at offset 32.
        const unsigned total = hb_ot_layout_table_get_script_tags(hbFace, table, 0, nullptr, nullptr);
        for (unsigned offset = 0; offset < total;) {
            hb_tag_t chunk[32];
            // The count is both input and output: it goes in as the buffer capacity and comes back
            // as the number written, so it has to be reset for each chunk.
            unsigned count = 32;
            hb_ot_layout_table_get_script_tags(hbFace, table, offset, &count, chunk);
            // Without this exit, an empty chunk would leave offset unchanged and the loop would
            // not end.
            if (count == 0) {
                break;
            }
            for (unsigned i = 0; i < count; ++i) {
                // hb_tag_to_string writes four characters and no terminator; the fifth, zeroed
                // element supplies it.
                char text[5] = {0};
                hb_tag_to_string(chunk[i], text);
                const bool printable = std::all_of(text, text + 4, [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
                });
                if (printable) {
                    merged.insert(chunk[i]);
                }
            }
            offset += count;
        }
    }
    hb_face_destroy(hbFace);
    for (hb_tag_t tag : merged) {
        char text[5] = {0};
        hb_tag_to_string(tag, text);
        tags.emplace_back(text, 4);
    }
    return tags;
}

// Starts a contour and must come before any segment, because the other callbacks ignore segments
// while no contour exists. As in the others, the returned 0 tells FreeType to continue.
int TextUtil::AddContour(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<GlyphOutlineSink*>(user);
    sink->contours.emplace_back();
    sink->pen = point(to);
    sink->contours.back().addPathPoint(sink->pen, Vec2T<double>(), Vec2T<double>());
    return 0;
}

int TextUtil::AddLinear(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<GlyphOutlineSink*>(user);
    if (sink->contours.empty()) {
        return 0;
    }
    sink->pen = point(to);
    sink->contours.back().addPathPoint(sink->pen, Vec2T<double>(), Vec2T<double>());
    return 0;
}

// Tangents are stored relative to their own vertex, and the outgoing one belongs to the previous
// point, so that point is updated before the new one is added. From (0,0) with control (3,3) to
// (6,0), the tangents are (2,2) and (-2,2), which places the cubic controls at (2,2) and (4,2).
int TextUtil::AddQuad(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<GlyphOutlineSink*>(user);
    if (sink->contours.empty()) {
        return 0;
    }
    // The quadratic as the cubic with control points two thirds of the way to the quadratic control.
    const Vec2T<double> from = sink->pen;
    const Vec2T<double> q = point(control);
    const Vec2T<double> end = point(to);
    PLPathData& data = sink->contours.back();
    data.points.back().outTangent = (q - from) * (2.0 / 3.0);
    data.addPathPoint(end, (q - end) * (2.0 / 3.0), Vec2T<double>());
    sink->pen = end;
    return 0;
}

int TextUtil::AddCubic(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<GlyphOutlineSink*>(user);
    if (sink->contours.empty()) {
        return 0;
    }
    const Vec2T<double> end = point(to);
    PLPathData& data = sink->contours.back();
    // The pen still holds the previous vertex here, so it may only move to the new end after this
    // subtraction.
    data.points.back().outTangent = point(control1) - sink->pen;
    data.addPathPoint(end, point(control2) - end, Vec2T<double>());
    sink->pen = end;
    return 0;
}

// Builds one closed path per contour. Each contour is copied by the loop, so dropping the repeated
// end point leaves the sink untouched and the method can be called again.
std::vector<std::shared_ptr<PLPath>> GlyphOutlineSink::toPaths() const
{
    std::vector<std::shared_ptr<PLPath>> paths;
    for (PLPathData data : contours) {
        // FreeType ends a contour back at its start: that last point becomes the closing segment, which the
        // tangents of the last and first vertices describe.
        if (data.points.size() > 1) {
            const PLPathPointData last = data.points.back();
            PLPathPointData& first = data.points.front();
            // A square arrives as five points, the last equal to the first, and leaves as four.
            // Keeping the fifth would add a zero-length closing segment. A contour that ends
            // elsewhere keeps all its points.
            if (std::abs(last.point.x - first.point.x) < 1e-9 && std::abs(last.point.y - first.point.y) < 1e-9) {
                // The incoming tangent of the dropped point shapes the closing curve, so it has to
                // move to the first vertex or that curve would lose its bend.
                first.inTangent = last.inTangent;
                data.points.pop_back();
                // Every point removed takes its command with it, to keep the two lists matched.
                data.commands.pop_back();
            }
        }
        data.closePath();
        auto path = std::make_shared<PLPath>();
        path->shapeStream()->setDefaultValue(PropertyValue(data));
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace Core
} // namespace NQVideoEngine
