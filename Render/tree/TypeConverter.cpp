/*
 * Turns host integers into the engine's blend modes, clip types and layer kinds with fixed tables
 * and bit tests, and keeps no state between calls. The three blend-mode conversions share one
 * range-checked lookup, each with its own table and first host value. The shape table is plain
 * data without such a check, so an index into it must stay within 0..29.
 */
#include "tree/TypeConverter.h"

#include "tree/BlendModes.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Looks mode up in a table that starts at host value first; 0 (normal) outside it.
template <int N> int lookUp(const int (&table)[N], int first, int mode)
{
    // The range test guards the index, so a negative or too large mode never reaches the table.
    // With first 4 and 29 entries, mode 5 reads table[1] and mode 33 gives BlendNormal.
    return mode >= first && mode < first + N ? table[mode - first] : BlendNormal;
}

// clang-format off
// Host values 0..37, six a row.
const int kTransferModes[38] = {
    BlendNormal, BlendNormal, BlendNormal, BlendNormal, BlendAdd, BlendMultiply,
    BlendScreen, BlendOverlay, BlendSoftLight, BlendHardLight, BlendDarken, BlendLighten,
    BlendNormal, BlendHue, BlendSaturation, BlendColor, BlendLuminosity, BlendNormal,
    BlendNormal, BlendNormal, BlendNormal, BlendNormal, BlendNormal, BlendNormal,
    BlendOverlay, BlendExclusion, BlendDifference, BlendColorDodge, BlendColorBurn, BlendLinearDodge,
    BlendLinearBurn, BlendLinearLight, BlendVividLight, BlendPinLight, BlendHardMix, BlendNormal,
    BlendNormal, BlendSubtract,
};

// Host values 4..32, six a row.
const int kLayerStyleModes[29] = {
    BlendDarken, BlendMultiply, BlendColorBurn, BlendLinearBurn, BlendNormal, BlendNormal,
    BlendLighten, BlendScreen, BlendColorDodge, BlendLinearDodge, BlendNormal, BlendNormal,
    BlendOverlay, BlendSoftLight, BlendHardLight, BlendVividLight, BlendLinearLight, BlendPinLight,
    BlendHardMix, BlendNormal, BlendDifference, BlendExclusion, BlendNormal, BlendHue,
    BlendSaturation, BlendColor, BlendLuminosity, BlendNormal, BlendSubtract,
};

// Host values 4..29, six a row.
const int kTextModes[26] = {
    BlendDarken, BlendMultiply, BlendLinearBurn, BlendColorBurn, BlendNormal, BlendAdd,
    BlendLighten, BlendScreen, BlendLinearDodge, BlendColorDodge, BlendNormal, BlendOverlay,
    BlendSoftLight, BlendHardLight, BlendLinearLight, BlendVividLight, BlendPinLight, BlendHardMix,
    BlendNormal, BlendDifference, BlendExclusion, BlendNormal, BlendHue, BlendSaturation,
    BlendColor, BlendLuminosity,
};
// clang-format on

// Clipper's ClipType numbering.
constexpr int kClipIntersection = 0;
constexpr int kClipUnion = 1;
constexpr int kClipDifference = 2;
constexpr int kClipXor = 3;

} // namespace

// clang-format off
const int TypeConverter::AE_Shape_Blend_Modes[TypeConverter::AE_Shape_Blend_Modes_Count] = {
    BlendNormal, BlendNormal, BlendNormal, BlendDarken, BlendMultiply, BlendColorBurn,
    BlendLinearBurn, BlendNormal, BlendNormal, BlendLighten, BlendScreen, BlendColorDodge,
    BlendLinearDodge, BlendNormal, BlendNormal, BlendOverlay, BlendSoftLight, BlendHardLight,
    BlendLinearLight, BlendVividLight, BlendPinLight, BlendHardMix, BlendNormal, BlendDifference,
    BlendExclusion, BlendNormal, BlendHue, BlendSaturation, BlendColor, BlendLuminosity,
};
// clang-format on

int TypeConverter::ConvertTransferToBlendMode(int mode)
{
    return lookUp(kTransferModes, 0, mode);
}

int TypeConverter::ConvertLayerStyleBlendMode(int mode)
{
    return lookUp(kLayerStyleModes, 4, mode);
}

int TypeConverter::ConvertTextBlendMode(int mode)
{
    // Not interchangeable with the layer-style table, although both start at 4: host value 6 is
    // BlendLinearBurn here and BlendColorBurn there.
    return lookUp(kTextModes, 4, mode);
}

// Values without a case of their own, such as 0, 1 and 4, end in union.
int TypeConverter::ConvertMaskModeToClipType(int mode)
{
    switch (mode) {
    case 2:
        return kClipDifference;
    case 3:
    case 5:
        return kClipIntersection;
    case 6:
        return kClipXor;
    default:
        return kClipUnion;
    }
}

// Both outputs are reset first. The kind tests then run in rising bit order, so the highest kind
// bit wins while the flags add up: bits 0xC give kind 3 with flags 0x2080.
void TypeConverter::ConvertLayerTypeToObjTypeAndFlags(LayerType bits, int& kind, int& flags)
{
    kind = 0;
    flags = 0;
    if (bits & 0x3) {
        // Bit 1 alone decides: 0x1 gives kind 0, 0x2 and 0x3 give kind 1.
        kind = (bits >> 1) & 1;
    }
    if (bits & 0x4) {
        kind = 2;
        flags |= 0x2000;
    }
    if (bits & 0x8) {
        kind = 3;
        flags |= 0x80;
    }
    if (bits & 0x10) {
        kind = 4;
        flags |= 0x80;
    }
    const struct {
        int bit;
        int flag;
    } kFlagBits[] = {
        {0x100, 0x40000},
        {0x200, 0x200},
        {0x400, 0x10000},
        {0x800, 0x2},
        {0x10000, 0x800},
        {0x20000, 0x80},
    };
    // These bits leave kind alone. 0x20000 sets the same 0x80 that kinds 3 and 4 set, so that flag
    // does not identify a kind.
    for (const auto& entry : kFlagBits) {
        if (bits & entry.bit) {
            flags |= entry.flag;
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
