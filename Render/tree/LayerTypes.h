#pragma once

namespace NQVideoEngine {
namespace Core {

// Layer type bits of the older template format (0x1 audio/video, 0x2 light, 0x4 camera, 0x8 text, 0x10 shape,
// 0x100 guide, 0x200 adjustment, 0x400 null, 0x800 audio only, 0x10000 3-D, 0x20000 collapse, ...).
using LayerType = int;

} // namespace Core
} // namespace NQVideoEngine
