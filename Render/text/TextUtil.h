#pragma once

#include <deque>
#include <string>

typedef struct FT_FaceRec_* FT_Face;

namespace NQVideoEngine {
namespace Core {

// Font helpers of the text engine.
class TextUtil {
public:
    // The OpenType script tags (four letters each) of the face's GSUB and GPOS tables, each once, GSUB's first;
    // empty when the face has no layout tables.
    static std::deque<std::string> getOtLayoutsFromFace(FT_Face face);
};

} // namespace Core
} // namespace NQVideoEngine
