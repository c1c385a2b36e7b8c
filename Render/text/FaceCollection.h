#pragma once

#include "text/Text.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct hb_buffer_t hb_buffer_t;
typedef struct hb_font_t hb_font_t;

namespace NQVideoEngine {
namespace Core {

class TextFontSource;

// Cuts the lines of a text into script runs, finds for each run the faces that supply its glyphs and shapes it
// with HarfBuzz; the results go into the text's shape cache.
class FaceCollection {
public:
    struct CodepointInfo {
        uint32_t codepoint;
        const char* bytes;
        int32_t byteLength;
        // Index in the line as the styled text counts code points (bytes that are not continuation bytes).
        uint32_t styleOffset = 0;
    };
    struct SegmentInfo {
        uint32_t start = 0;
        uint32_t length = 0;
        std::string script;
        int32_t direction = 0;
        // Absorbs the next segment when the merge rules allow it.
        bool operator+=(const SegmentInfo& other);
    };

    // Faces come from fonts (may be null: only the primary face is tried).
    FaceCollection(FT_Library library, FT_Face face, int size, TextFontSource* fonts);
    ~FaceCollection();
    FaceCollection(const FaceCollection&) = delete;
    FaceCollection& operator=(const FaceCollection&) = delete;

    void assignCodepointsFaces(Text& text);

    // Appends the segments of one line's code points; reverses digit runs inside right-to-left segments.
    void classifyCodepointsWithHarfBuzz(std::vector<uint32_t>& codepoints, std::vector<SegmentInfo>& segments) const;
    // Reverses the order of the right-to-left segments in [first, last].
    static void sort(std::vector<SegmentInfo>& segments, size_t first, size_t last);
    static uint32_t getScriptByCodepoint(uint32_t codepoint);
    // One entry per decodable code point; a byte that starts no sequence is stepped over.
    static void getCodepointInfos(const std::string& line, std::vector<CodepointInfo>& infos);
    static void extractCodepoints(const std::vector<CodepointInfo>& infos, std::vector<uint32_t>& codepoints);

    // Last fixed strike of a colour face with strikes, else size x size pixels; false (with a warning) when
    // FreeType refuses.
    static bool LoadFace(FT_Face face, int size);
    bool loadFace(FT_Face face) const;
    // "freetype version: x.y.z" and "harfbuzz version: x.y.z" on standard output.
    static void getFreeType2Version(FT_Library library);
    static void getHarfbuzzVersion();

    FT_Face face = nullptr;
    FT_Face fallbackFace = nullptr;
    hb_buffer_t* buffer = nullptr;
    uint32_t pixelWidth = 0;
    uint32_t pixelHeight = 0;

private:
    // preferColour: the segment is an emoji presentation; colour faces are tried first.
    void shapeSegment(const SegmentInfo& segment, const std::vector<CodepointInfo>& infos,
        const std::vector<uint32_t>& codepoints, uint32_t lineStart, int32_t lineFirstIndex,
        std::vector<ShapeCacheElement>& out, bool preferColour);
    // The code points from at (before end) that emoji-presentation sequences cover one after another.
    static size_t emojiRunLength(const std::vector<uint32_t>& codepoints, uint32_t at, uint32_t end);

    TextFontSource* mFonts;
    // HarfBuzz fonts of the faces tried in this run, made once per face at the collection's size.
    std::map<FT_Face, hb_font_t*> mHbFonts;
};

} // namespace Core
} // namespace NQVideoEngine
