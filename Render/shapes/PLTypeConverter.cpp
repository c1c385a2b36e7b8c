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

} // namespace Core
} // namespace NQVideoEngine
