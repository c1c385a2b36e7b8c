#pragma once

#include "tree/LayerTypes.h"

namespace NQVideoEngine {
namespace Core {

// Host enumerations of templates to the engine's values.
class TypeConverter {
public:
    static constexpr int AE_Shape_Blend_Modes_Count = 30;
    // Vector shape blend mode (index) to BlendMode.
    static const int AE_Shape_Blend_Modes[AE_Shape_Blend_Modes_Count];

    // Layer transfer mode to BlendMode; 0 outside 0..37.
    static int ConvertTransferToBlendMode(int mode);
    // Layer-style blend mode to BlendMode; 0 outside 4..32.
    static int ConvertLayerStyleBlendMode(int mode);
    // Text character blend mode to BlendMode; 0 outside 4..29.
    static int ConvertTextBlendMode(int mode);
    // Mask mode to a Clipper ClipType value (0 intersection, 1 union, 2 difference, 3 xor).
    static int ConvertMaskModeToClipType(int mode);
    // Layer type bits to a layer kind and layer flags.
    static void ConvertLayerTypeToObjTypeAndFlags(LayerType bits, int& kind, int& flags);
};

} // namespace Core
} // namespace NQVideoEngine
