#pragma once

namespace NQVideoEngine {
namespace Core {

// Layer type bits of the older template format (0x1 audio/video, 0x2 light, 0x4 camera, 0x8 text, 0x10 shape,
// 0x100 guide, 0x200 adjustment, 0x400 null, 0x800 audio only, 0x10000 3-D, 0x20000 collapse, ...).
using LayerType = int;

// How a layer's texture is sampled when it is composited.
using LayerResampleMode = int;

// Ranges of a composition's layer list, bottom to top.
enum LayerGroupType {
    LayerGroupNone = 0,
    LayerGroupLowest = 1,
    LayerGroupLiveCamera = 2,
    LayerGroupContent = 3,
    LayerGroupFilter = 4,
    LayerGroupSticker = 5,
    LayerGroupOverlay = 6,
};

// Coordinates of points handed between a layer and its composition: 0 composition pixels (origin top left,
// y down); 1 centred (origin at the composition centre, y up, z negated); other values leave points as they are.
using CoordinateSystemMode = int;

} // namespace Core
} // namespace NQVideoEngine
