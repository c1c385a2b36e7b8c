/*
 * Maps the stroke join and cap styles to the polygon clipper's types through two stateless
 * switches, whose defaults give a number outside the enum a clipper type as well.
 */
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

ClipperLib::JoinType PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinStyle style)
{
    switch (style) {
    case PLLineJoinMiter:
        return ClipperLib::jtMiter;
    case PLLineJoinBevel:
        return ClipperLib::jtSquare;
    default:
        return ClipperLib::jtRound;
    }
}

ClipperLib::EndType PLTypeConverter::ConvertCapStyleToClipper(PLLineCapStyle style)
{
    switch (style) {
    case PLLineCapProjecting:
        return ClipperLib::etOpenSquare;
    case PLLineCapRound:
        return ClipperLib::etOpenRound;
    default:
        return ClipperLib::etOpenButt;
    }
}

} // namespace Core
} // namespace NQVideoEngine
