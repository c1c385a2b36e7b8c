/*
 * Splits lines of text into script runs, shapes the runs with HarfBuzz and picks a font face for
 * each resulting glyph. assignCodepointsFaces drives the work: it decodes a line, has
 * classifyCodepointsWithHarfBuzz group and order the code points, and calls shapeSegment for each
 * piece, which tries faces in turn until nothing is missing. Segments, HarfBuzz clusters and
 * CodepointInfo entries share one coordinate, the code point index within the line. The HarfBuzz
 * buffer and the font cache are reused from call to call, so one object must not shape on two
 * threads at once.
 */
#include "text/FaceCollection.h"

#include "core/corelog.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr int32_t kRightToLeft = 5; // HB_DIRECTION_RTL

// Joiners (U+200D) and modifiers are trimmed from both ends, on a copy of the list, before the
// test; those between visible code points stay. A group made of nothing else is no emoji.
bool isEmojiGroup(std::vector<uint32_t> codepoints)
{
    auto strip = [](uint32_t c) { return c == 0x200D || TextUtil::isModifier(c); };
    while (!codepoints.empty() && strip(codepoints.front())) {
        codepoints.erase(codepoints.begin());
    }
    while (!codepoints.empty() && strip(codepoints.back())) {
        codepoints.pop_back();
    }
    return !codepoints.empty() && TextUtil::isEmoji(codepoints);
}

// A face whose glyphs come as colour bitmaps.
bool deliversBitmaps(FT_Face face)
{
    return face != nullptr && (face->face_flags & FT_FACE_FLAG_COLOR) != 0 && face->num_fixed_sizes > 0;
}

// The glyphs of one cluster and the code points behind them. Both ranges are half-open; byteLength
// and visibleIndices stay empty when clusterEnd is not past clusterStart.
struct GroupPlan {
    uint32_t glyphStart = 0;
    uint32_t glyphEnd = 0;
    uint32_t clusterStart = 0;
    uint32_t clusterEnd = 0;
    uint32_t byteLength = 0;
    bool isEmoji = false;
    bool composeAsEmoji = false;
    std::vector<uint32_t> visibleIndices;
};
} // namespace

// Tries to absorb the following run and tells whether it did; on false nothing has changed. Only
// length grows, so other must begin right where this segment ends. A DFLT run joins the script
// before it, and a leading DFLT run takes the script after it unless that one runs right to left.
// In every case the direction of the first run is kept.
bool FaceCollection::SegmentInfo::operator+=(const SegmentInfo& other)
{
    if (script == other.script && start != other.start) {
        length += other.length;
        return true;
    }
    if (script != "inva" && other.script == "DFLT") {
        length += other.length;
        return true;
    }
    if (script == "DFLT" && other.direction != kRightToLeft && other.script != "inva") {
        length += other.length;
        script = other.script;
        return true;
    }
    return false;
}

// A negative size becomes 0 before the conversion to unsigned, where it would turn into a huge
// number; LoadFace then refuses 0 for faces without fixed colour sizes.
FaceCollection::FaceCollection(FT_Library, FT_Face face_, int size, TextFontSource* fonts)
    : face(face_)
    , buffer(hb_buffer_create())
    , pixelWidth(static_cast<uint32_t>(std::max(size, 0)))
    , pixelHeight(static_cast<uint32_t>(std::max(size, 0)))
    , mFonts(fonts)
{
}

FaceCollection::~FaceCollection()
{
    // Only the HarfBuzz fonts are released. They were created without a destroy callback and do
    // not own their FreeType faces, so those faces have to outlive this object.
    for (auto& entry : mHbFonts) {
        hb_font_destroy(entry.second);
    }
    hb_buffer_destroy(buffer);
}

bool FaceCollection::LoadFace(FT_Face face, int size)
{
    if (face == nullptr) {
        return false;
    }
    // Colour faces with fixed sizes offer only ready-made bitmaps, so the requested size is
    // ignored and the last entry is selected: index 2 of 3.
    if ((face->face_flags & FT_FACE_FLAG_COLOR) != 0 && face->num_fixed_sizes > 0) {
        if (FT_Select_Size(face, face->num_fixed_sizes - 1) != 0) {
            JXLogWarn("Could not request the font size (fixed)");
            return false;
        }
        return true;
    }
    if (size <= 0 || FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(size), static_cast<FT_UInt>(size)) != 0) {
        JXLogWarn("Could not request the font size (in pixels)");
        return false;
    }
    return true;
}

bool FaceCollection::loadFace(FT_Face f) const
{
    return LoadFace(f, static_cast<int>(pixelWidth));
}

void FaceCollection::getFreeType2Version(FT_Library library)
{
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    std::printf("freetype version: %d.%d.%d\n", major, minor, patch);
}

void FaceCollection::getHarfbuzzVersion()
{
    std::printf("harfbuzz version: %s\n", hb_version_string());
}

uint32_t FaceCollection::getScriptByCodepoint(uint32_t codepoint)
{
    // The Arabic question mark is tested before the symbols and the Unicode table, so it stays in
    // one run with the Arabic text around it.
    if (codepoint == 0x061F) {
        return HB_SCRIPT_ARABIC;
    }
    if (TextUtil::isSymbols(codepoint)) {
        return HB_SCRIPT_INVALID;
    }
    return hb_unicode_script(hb_unicode_funcs_get_default(), codepoint);
}

// The entries point into the bytes of line, so line must stay alive and unchanged while infos is
// in use.
void FaceCollection::getCodepointInfos(const std::string& line, std::vector<CodepointInfo>& infos)
{
    const char* at = line.data();
    const char* end = at + line.size();
    uint32_t styleOffset = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; every other byte counts as the start of a
    // character.
    auto lead = [](const char* p) { return (static_cast<unsigned char>(*p) & 0xC0) != 0x80; };
    while (at < end) {
        int length = 0;
        const uint32_t c = TextUtil::Utf8ToUtf32(at, length, end);
        if (length == 0) {
            // An undecodable byte yields no entry but still uses up a style offset if it is a lead
            // byte. When 0xFF between "a" and "b" fails to decode, "a" has offset 0 and "b" offset
            // 2. The step of one byte keeps the loop moving.
            styleOffset += lead(at) ? 1 : 0;
            ++at;
            continue;
        }
        infos.push_back({c, at, length, styleOffset});
        for (int k = 0; k < length; ++k) {
            styleOffset += lead(at + k) ? 1 : 0;
        }
        at += length;
    }
}

void FaceCollection::extractCodepoints(const std::vector<CodepointInfo>& infos, std::vector<uint32_t>& codepoints)
{
    for (const CodepointInfo& info : infos) {
        codepoints.push_back(info.codepoint);
    }
}

// Reverses the order of the right-to-left segments between first and last, both included, while
// the others keep their places: R1 D R2 becomes R2 D R1.
void FaceCollection::sort(std::vector<SegmentInfo>& segments, size_t first, size_t last)
{
    size_t left = first;
    size_t right = last;
    while (left < right) {
        while (left < right && segments[left].direction != kRightToLeft) {
            ++left;
        }
        while (left < right && segments[right].direction != kRightToLeft) {
            --right;
        }
        if (left >= right) {
            break;
        }
        std::swap(segments[left], segments[right]);
        ++left;
        --right;
    }
}

// Works in four passes: cut into runs of one script, merge the runs, put right-to-left stretches
// into display order, and reverse digits. The last pass changes codepoints in place, so this must
// run before the list goes to HarfBuzz.
void FaceCollection::classifyCodepointsWithHarfBuzz(
    std::vector<uint32_t>& codepoints, std::vector<SegmentInfo>& segments) const
{
    std::vector<SegmentInfo> runs;
    // An emoji presentation sequence (a keycap, a flag, a joined family) is not cut: it goes whole into the run
    // of its first code point, whatever the scripts of the selectors and marks after it.
    const auto sequenceEnd = [&codepoints](size_t at) {
        // The minimum of 1 covers code points that start no emoji sequence; without it the loops
        // below would not advance.
        return at
            + std::max<size_t>(1, TextUtil::emojiPresentationLength(codepoints.data() + at, codepoints.size() - at));
    };
    for (size_t i = 0; i < codepoints.size();) {
        const uint32_t script = getScriptByCodepoint(codepoints[i]);
        size_t j = sequenceEnd(i);
        while (j < codepoints.size() && getScriptByCodepoint(codepoints[j]) == script) {
            j = sequenceEnd(j);
        }
        SegmentInfo run;
        run.start = static_cast<uint32_t>(i);
        run.length = static_cast<uint32_t>(j - i);
        run.script = TextUtil::scriptLongText(script);
        run.direction = static_cast<int32_t>(hb_script_get_horizontal_direction(static_cast<hb_script_t>(script)));
        runs.push_back(run);
        i = j;
    }

    // The caller's list may already hold segments, and the later passes must touch only those
    // appended from here on.
    const size_t firstOut = segments.size();
    for (size_t i = 0; i < runs.size();) {
        SegmentInfo current = runs[i];
        size_t j = i;
        // Runs are absorbed until the first refusal. They lie back to back, so adding up the
        // lengths is enough to describe the merged segment.
        for (size_t k = i + 1; k < runs.size() && (current += runs[k]); ++k) {
            j = k;
        }
        size_t next = j + 1;
        // A DFLT run at the end of a right-to-left segment is given back and starts the next one.
        // Arabic (4), a space (1) and Latin (2) first merge to 5, shrink to 4, and the space then
        // joins the Latin run for a length of 3. Requiring j > i guarantees progress.
        if (j > i && current.direction == kRightToLeft && runs[j].script == "DFLT") {
            current.length -= runs[j].length;
            next = j;
        }
        segments.push_back(current);
        i = next;
    }

    for (size_t i = firstOut; i < segments.size();) {
        if (segments[i].direction != kRightToLeft) {
            ++i;
            continue;
        }
        size_t last = i;
        // A stretch extends over right-to-left and DFLT segments and ends before any other, so
        // each stretch is reordered within its own bounds.
        while (last + 1 < segments.size()
            && (segments[last + 1].direction == kRightToLeft || segments[last + 1].script == "DFLT")) {
            ++last;
        }
        if (last > i) {
            sort(segments, i, last);
        }
        i = last + 1;
    }

    // HarfBuzz returns right-to-left text with its glyphs in display order, which would turn
    // numbers around. Digits reversed beforehand come out readable: 123 is stored as 321 and shown
    // as 123.
    for (size_t s = firstOut; s < segments.size(); ++s) {
        const SegmentInfo& seg = segments[s];
        if (seg.direction != kRightToLeft) {
            continue;
        }
        const size_t end = std::min<size_t>(codepoints.size(), seg.start + seg.length);
        for (size_t i = seg.start; i < end;) {
            if (!TextUtil::isDigital(codepoints[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < end && TextUtil::isDigital(codepoints[j])) {
                ++j;
            }
            std::reverse(codepoints.begin() + static_cast<std::ptrdiff_t>(i),
                codepoints.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

void FaceCollection::assignCodepointsFaces(Text& text)
{
    // This local copy of the lines holds the bytes that infos points to, so it has to live until
    // the shaping is done.
    const std::vector<std::string> lines = text.getLines();
    // Counts the elements of all earlier lines; each element stores it as the index at which its
    // line begins in the whole text.
    int32_t elementCount = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const uint32_t lineStart = i < text.lineStarts.size() ? text.lineStarts[i] : 0;
        std::vector<CodepointInfo> infos;
        getCodepointInfos(lines[i], infos);
        std::vector<uint32_t> codepoints;
        extractCodepoints(infos, codepoints);
        std::vector<SegmentInfo> segments;
        classifyCodepointsWithHarfBuzz(codepoints, segments);
        std::vector<ShapeCacheElement> elements;
        for (const SegmentInfo& segment : segments) {
            if (segment.length == 0) {
                JXLogWarn("segment length is 0, continue");
                continue;
            }
            // Emoji-presentation sequences are shaped on their own, colour faces first.
            SegmentInfo part = segment;
            const uint32_t end = segment.start + segment.length;
            // Cuts the segment into alternating pieces: A, B, an emoji and C give a plain piece of
            // 2, a colour piece of 1 and a plain piece of 1. A plain piece takes at least one code
            // point, because the scan begins where emojiRunLength has just returned 0.
            for (uint32_t at = segment.start; at < end;) {
                const size_t length = emojiRunLength(codepoints, at, end);
                const bool colour = length > 0;
                uint32_t stop = at + static_cast<uint32_t>(length);
                while (!colour && stop < end && emojiRunLength(codepoints, stop, end) == 0) {
                    ++stop;
                }
                part.start = at;
                part.length = stop - at;
                shapeSegment(part, infos, codepoints, lineStart, elementCount, elements, colour);
                at = stop;
            }
        }
        elementCount += static_cast<int32_t>(elements.size());
        text.insertShapeCache(static_cast<int>(i), std::move(elements));
    }
}

// Adds up the emoji sequences that follow each other directly from at; 0 means that none starts
// there.
size_t FaceCollection::emojiRunLength(const std::vector<uint32_t>& codepoints, uint32_t at, uint32_t end)
{
    size_t total = 0;
    while (at + total < end) {
        const size_t length = TextUtil::emojiPresentationLength(codepoints.data() + at + total, end - at - total);
        if (length == 0) {
            break;
        }
        total += length;
    }
    return total;
}

// Shapes one piece with each candidate face in turn and collects the result in slots, one per
// output element. Earlier faces have priority: a later one fills the gaps, or replaces slots when
// it covers more glyphs. Finished slots are appended to out in HarfBuzz's glyph order.
void FaceCollection::shapeSegment(const SegmentInfo& segment, const std::vector<CodepointInfo>& infos,
    const std::vector<uint32_t>& codepoints, uint32_t lineStart, int32_t lineFirstIndex,
    std::vector<ShapeCacheElement>& out, bool preferColour)
{
    std::vector<FT_Face> candidates;
    // Order is priority here: colour faces for emoji, the primary face, the faces of the script
    // and, if there are fewer than three of those, all registered faces. A face may appear twice.
    if (preferColour && mFonts != nullptr) {
        for (FT_Face registered : mFonts->facesForScript("all")) {
            if (registered != nullptr && FT_HAS_COLOR(registered)) {
                candidates.push_back(registered);
            }
        }
    }
    // A slot filled by the primary face, or by a colour face for an emoji presentation, is kept.
    auto kept = [&](FT_Face filled) {
        return filled == face || (preferColour && filled != nullptr && FT_HAS_COLOR(filled));
    };
    if (face != nullptr) {
        candidates.push_back(face);
    }
    if (mFonts != nullptr) {
        const std::deque<FT_Face> byScript = mFonts->facesForScript(segment.script);
        candidates.insert(candidates.end(), byScript.begin(), byScript.end());
        if (byScript.size() < 3) {
            const std::deque<FT_Face> all = mFonts->facesForScript("all");
            candidates.insert(candidates.end(), all.begin(), all.end());
        }
    }

    const uint32_t segEnd = segment.start + segment.length;
    const uint32_t count = static_cast<uint32_t>(infos.size());
    auto codepointAt = [&](uint32_t index) { return index < count ? infos[index].codepoint : 0xFFFFFFFFu; };
    auto styleIndexAt = [&](uint32_t index) {
        // Indices past the last code point continue counting from its offset: with 3 entries, the
        // last at offset 2, index 4 gives 2 + 1 + 1 = 4.
        const uint32_t offset = index < count ? infos[index].styleOffset
            : count > 0                        ? infos[count - 1].styleOffset + 1 + (index - count)
                                               : index;
        return static_cast<int32_t>(lineStart + offset);
    };
    auto bytesOf = [&](uint32_t from, uint32_t to) {
        if (from >= count || to <= from) {
            return std::string();
        }
        to = std::min(to, count);
        const char* begin = infos[from].bytes;
        const char* end = infos[to - 1].bytes + infos[to - 1].byteLength;
        return std::string(begin, static_cast<size_t>(end - begin));
    };

    std::vector<ShapeCacheElement> slots;
    size_t previousCount = 0;
    unsigned best = 0;
    bool completed = false;
    for (FT_Face candidate : candidates) {
        // Reset for every candidate, so a face that is null or cannot be sized does not count as
        // having completed the piece.
        completed = false;
        if (candidate == nullptr || !loadFace(candidate)) {
            continue;
        }
        // The font is made once per face and reused. loadFace has to come first, since
        // hb_ft_font_create takes its scale from the size currently set on the face.
        hb_font_t*& font = mHbFonts[candidate];
        if (font == nullptr) {
            font = hb_ft_font_create(candidate, nullptr);
        }
        hb_buffer_clear_contents(buffer);
        // The whole line is passed along with the piece's offset and length, so HarfBuzz sees the
        // neighbouring letters for joining, and clusters come back as indices into the line.
        hb_buffer_add_codepoints(buffer, codepoints.data(), static_cast<int>(codepoints.size()), segment.start,
            static_cast<int>(segment.length));
        hb_buffer_guess_segment_properties(buffer);
        if (TextUtil::useFallbackShaper(segment.script)) {
            const char* shapers[] = {"fallback", "coretext", "ot", nullptr};
            hb_shape_full(font, buffer, nullptr, 0, shapers);
        } else {
            hb_shape(font, buffer, nullptr, 0);
        }
        unsigned n = 0;
        hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &n);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        const bool isRTL
            = std::strcmp(hb_direction_to_string(static_cast<hb_direction_t>(segment.direction)), "rtl") == 0;
        // The score is the number of glyphs the face really has; glyph 0 stands for a missing one.
        unsigned score = 0;
        for (unsigned k = 0; k < n; ++k) {
            score += glyphs[k].codepoint != 0 ? 1 : 0;
        }

        std::vector<GroupPlan> groups;
        size_t slotCount = 0;
        for (unsigned k = 0; k < n;) {
            GroupPlan g;
            g.glyphStart = k;
            g.clusterStart = glyphs[k].cluster;
            unsigned e = k + 1;
            while (e < n && glyphs[e].cluster == g.clusterStart) {
                ++e;
            }
            g.glyphEnd = e;
            g.clusterEnd = e < n ? glyphs[e].cluster : segEnd;
            std::vector<uint32_t> groupCodepoints;
            if (g.clusterStart < g.clusterEnd) {
                for (uint32_t c = g.clusterStart; c < g.clusterEnd && c < count; ++c) {
                    groupCodepoints.push_back(infos[c].codepoint);
                    g.byteLength += static_cast<uint32_t>(infos[c].byteLength);
                    if (infos[c].codepoint != 0x200D && !TextUtil::isModifier(infos[c].codepoint)) {
                        g.visibleIndices.push_back(c);
                    }
                }
            } else {
                // Clusters descend in right-to-left output, so the next cluster can be smaller and
                // the range empty; the group is then judged by its first code point alone.
                groupCodepoints.push_back(codepointAt(g.clusterStart));
            }
            g.isEmoji = isEmojiGroup(groupCodepoints);
            // An emoji cluster in which only the first glyph advances is drawn as a stack and
            // takes one slot: advances 1280, 0, 0 make one element, while 1280, 1280 make two.
            bool zeroAfterFirst = true;
            for (unsigned m = k + 1; m < e; ++m) {
                zeroAfterFirst = zeroAfterFirst && positions[m].x_advance == 0;
            }
            g.composeAsEmoji = e - k > 1 && zeroAfterFirst && g.isEmoji;
            slotCount += g.composeAsEmoji ? 1 : e - k;
            groups.push_back(std::move(g));
            k = e;
        }

        bool improves = false;
        // Slots of two faces can be compared one to one only if their number is equal. With a
        // different number, everything filled so far is discarded and this face starts afresh.
        if (slotCount == previousCount) {
            improves = score > best;
            best = std::max(best, score);
        } else {
            slots.assign(slotCount, ShapeCacheElement());
            best = score;
        }
        previousCount = slotCount;

        const bool bitmaps = deliversBitmaps(candidate);
        bool complete = true;
        // A glyph also counts as missing when its box has no width or height, unless the character
        // is meant to be blank. If HarfBuzz can give no extents, the glyph is accepted.
        auto missing = [&](uint32_t glyph, uint32_t testCodepoint) {
            if (glyph == 0) {
                return true;
            }
            hb_glyph_extents_t extents;
            return !TextUtil::IsBlankCharacter(testCodepoint) && hb_font_get_glyph_extents(font, glyph, &extents)
                && (extents.width == 0 || extents.height == 0);
        };
        size_t slot = 0;
        for (const GroupPlan& g : groups) {
            if (g.composeAsEmoji) {
                ShapeCacheElement& s = slots[slot++];
                // A filled slot is overwritten only when this face scored higher than the best so
                // far and the slot's present face is not one to keep.
                if (!(s.empty() || (improves && !kept(s.face)))) {
                    continue;
                }
                const uint32_t test = codepointAt(g.clusterStart);
                // A newline that ends the piece is accepted even without a glyph, so it does not
                // send the search on to further faces.
                const bool lineEnd = test == 0x0A && g.glyphEnd == n;
                if (!lineEnd && missing(glyphs[g.glyphStart].codepoint, test)) {
                    complete = false;
                    continue;
                }
                ShapeCacheElement element;
                element.lineFirstIndex = lineFirstIndex;
                element.styleIndex = styleIndexAt(g.clusterStart);
                element.isRTL = isRTL;
                element.script = segment.script;
                element.codepoint = test;
                if (g.clusterStart < count && g.byteLength > 0) {
                    element.text.assign(infos[g.clusterStart].bytes, g.byteLength);
                }
                element.face = candidate;
                element.glyphIndex = glyphs[g.glyphStart].codepoint;
                element.isEmoji = g.isEmoji && bitmaps;
                // HarfBuzz positions are in 1/64 pixel. The pen is added before the shift, so
                // fractions are not lost glyph by glyph: pen 1280 plus offset 32 is 1312, which
                // gives 20 whole pixels.
                int32_t pen = 0;
                int32_t advanceX = 0;
                int32_t advanceY = 0;
                for (uint32_t m = g.glyphStart; m < g.glyphEnd; ++m) {
                    EmojiPartGlyph part;
                    part.glyphIndex = glyphs[m].codepoint;
                    part.offsetX = (positions[m].x_offset + pen) >> 6;
                    part.offsetY = positions[m].y_offset >> 6;
                    element.emojiParts.push_back(part);
                    pen += positions[m].x_advance;
                    advanceX += positions[m].x_advance;
                    advanceY += positions[m].y_advance;
                }
                element.advance = Vec2i(advanceX >> 6, advanceY >> 6);
                s = std::move(element);
                continue;
            }
            for (uint32_t k = g.glyphStart; k < g.glyphEnd; ++k) {
                ShapeCacheElement& s = slots[slot++];
                if (!(s.empty() || (improves && !kept(s.face)))) {
                    continue;
                }
                const uint32_t test = codepointAt(glyphs[k].cluster);
                const bool lineEnd = test == 0x0A && k + 1 == n;
                if (!lineEnd && missing(glyphs[k].codepoint, test)) {
                    complete = false;
                    continue;
                }
                uint32_t from;
                uint32_t to;
                // With as many glyphs as visible code points, each glyph gets one of them plus the
                // joiners and modifiers after it. Visible indices 4 and 6 with clusterEnd 7 give
                // the ranges 4 to 6 and 6 to 7.
                if (g.isEmoji && g.visibleIndices.size() == g.glyphEnd - g.glyphStart) {
                    const size_t v = k - g.glyphStart;
                    from = g.visibleIndices[v];
                    to = v + 1 < g.visibleIndices.size() ? g.visibleIndices[v + 1] : g.clusterEnd;
                } else {
                    // Of several glyphs in one cluster, the earlier ones get an empty range and
                    // thus no text. Two glyphs at cluster 2, followed by cluster 4, leave the
                    // bytes of 2 and 3 to the second, so no text is repeated.
                    from = glyphs[k].cluster;
                    to = k + 1 < n ? glyphs[k + 1].cluster : segEnd;
                }
                std::vector<uint32_t> range;
                if (to > from) {
                    for (uint32_t c = from; c < to; ++c) {
                        range.push_back(codepointAt(c));
                    }
                } else {
                    range.push_back(codepointAt(from));
                }
                ShapeCacheElement element;
                element.lineFirstIndex = lineFirstIndex;
                element.styleIndex = styleIndexAt(from);
                element.isRTL = isRTL;
                element.script = segment.script;
                element.codepoint = codepointAt(from);
                element.text = bytesOf(from, to);
                element.advance = Vec2i(positions[k].x_advance >> 6, positions[k].y_advance >> 6);
                element.face = candidate;
                element.glyphIndex = glyphs[k].codepoint;
                // Both conditions are needed: an emoji drawn by an outline face is treated as
                // ordinary text.
                element.isEmoji = isEmojiGroup(range) && bitmaps;
                s = std::move(element);
            }
        }
        completed = complete;
        // Slots passed over above were already filled, so a pass without a miss means that no gap
        // is left and the remaining faces need not be tried.
        if (completed) {
            break;
        }
    }

    if (!completed) {
        for (ShapeCacheElement& s : slots) {
            if (!s.empty()) {
                continue;
            }
            // The fallback is chosen once and kept for later calls: the primary face, else the
            // first registered one. It fills the gaps with its glyph 0.
            if (fallbackFace == nullptr) {
                fallbackFace = face;
            }
            if (fallbackFace == nullptr && mFonts != nullptr) {
                const std::deque<FT_Face> all = mFonts->facesForScript("all");
                fallbackFace = all.empty() ? nullptr : all.front();
            }
            s.face = fallbackFace;
            s.glyphIndex = 0;
            s.isMissingGlyph = true;
            s.isEmoji = false;
        }
    }
    for (ShapeCacheElement& s : slots) {
        // A slot lacks a face here only when no fallback could be found; such slots are dropped,
        // so every element that is output has a face.
        if (s.face != nullptr) {
            out.push_back(std::move(s));
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
