#pragma once

#include <polyclipping/clipper.hpp>

namespace NQVideoEngine {
namespace Core {

// Line joins of vector strokes, numbered as templates number them.
enum PLLineJoinStyle {
    PLLineJoinMiter = 1,
    PLLineJoinRound = 2,
    PLLineJoinBevel = 3,
};

// Line caps of open vector strokes, numbered as templates number them.
enum PLLineCapStyle {
    PLLineCapButt = 1,
    PLLineCapRound = 2,
    PLLineCapProjecting = 3,
};

// Conversions between the vector shape enums and the polygon clipper's.
class PLTypeConverter {
public:
    // 1 miter, 2 round, 3 square; anything else round.
    static ClipperLib::JoinType ConvertJoinStyleToClipper(PLLineJoinStyle style);
    // 3 open square, 2 open round; butt and anything else open butt.
    static ClipperLib::EndType ConvertCapStyleToClipper(PLLineCapStyle style);
};

} // namespace Core
} // namespace NQVideoEngine
