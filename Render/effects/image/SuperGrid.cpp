#include "effects/image/SuperGrid.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperGrid::kMatchName = "JX_SuperGrid";

namespace {

const EffectRegistrar<SuperGrid> registrar{SuperGrid::kMatchName};

} // namespace

SuperGrid::SuperGrid(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_SuperGrid-0002", "Layouts", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0003", "Fit Type", PropertyValue::kOneD, 1},
        {"JX_SuperGrid-0004", "Edge Inset", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0005", "Round Corner", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0007", "Point 1", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0008", "Point 2", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0009", "Point 3", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0010", "Point 4", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0011", "Point 5", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0012", "Point 6", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0013", "Point 7", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0014", "Point 8", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0015", "Point 9", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0016", "Point 10", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0017", "Point 11", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0018", "Point 12", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0019", "Point 13", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0020", "Point 14", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0021", "Point 15", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0022", "Point 16", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0023", "Point 17", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0024", "Point 18", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0025", "Point 19", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0026", "Point 20", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0027", "Point 21", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0028", "Point 22", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0029", "Point 23", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0030", "Point 24", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_SuperGrid-0033", "Slider 1", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0034", "Slider 2", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0035", "Slider 3", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0036", "Slider 4", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0037", "Slider 5", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0038", "Slider 6", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0039", "Slider 7", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0040", "Slider 8", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0041", "Slider 9", PropertyValue::kOneD, 0},
        {"JX_SuperGrid-0044", "P44 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0045", "P45 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0046", "P46 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0047", "P47 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0050", "P50 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0051", "P51 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0052", "P52 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0053", "P53 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0056", "P56 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0057", "P57 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0058", "P58 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0059", "P59 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0062", "P62 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0063", "P63 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0064", "P64 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0065", "P65 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0068", "P68 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0069", "P69 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0070", "P70 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0071", "P71 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0074", "P74 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0075", "P75 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0076", "P76 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0077", "P77 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0080", "P80 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0081", "P81 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0082", "P82 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0083", "P83 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0086", "P86 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0087", "P87 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0088", "P88 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0089", "P89 Scale", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0092", "P92 Layer", PropertyValue::kText, text("")},
        {"JX_SuperGrid-0093", "P93 X offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0094", "P94 Y offset", PropertyValue::kOneD, 2},
        {"JX_SuperGrid-0095", "P95 Scale", PropertyValue::kOneD, 2},
    });
}

SuperGrid::SuperGrid(const SuperGrid& other) = default;

} // namespace Core
} // namespace NQVideoEngine
