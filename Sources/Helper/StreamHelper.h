// Single reads of one host property stream: names, whether it is animated, its value at a time.
#pragma once

#include <QString>

#include "HostAPI.h"
#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "core/Vec4T.h"

namespace NQVideoEngine {
namespace Fennick {

using Core::ColorT;
using Core::Vec2T;
using Core::Vec3T;
using Core::Vec4T;

class StreamHelper {
public:
    static QString GetStreamDisplayName(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream);
    static QString GetStreamMatchName(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream);
    // Two or more keyframes, or an enabled expression on a stream that can vary.
    static bool DoesStreamHasKey(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream);
    // One or more keyframes, or an enabled expression on a parameter that can vary.
    static bool DoesEffectParamHasKey(
        SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect, int paramIndex);

    // The value after the expression at the time; always true (zero when the host gives no value).
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, float* value);
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, int* value);
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, bool* value);
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, Vec2T<float>* value);
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, Vec3T<float>* value);
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, Vec4T<float>* value);
    static bool ReadStreamValue(
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, ColorT<float>* value);

    // A host number made safe to write: NaN is 0, and a value past the range of the type is held at its end
    // (an integer is the number truncated toward zero).
    static double ToFinite(double value);
    static float ToFloat(double value);
    static int ToInt(double value);

    // Conversions of a host value record, shared with the samplers; numbers as ToFloat, ToFinite and ToInt give
    // them.
    static void FromStreamValue(const AEGP_StreamVal2& v, float* out) { *out = ToFloat(v.one_d); }
    static void FromStreamValue(const AEGP_StreamVal2& v, double* out) { *out = ToFinite(v.one_d); }
    static void FromStreamValue(const AEGP_StreamVal2& v, int* out) { *out = ToInt(v.one_d); }
    static void FromStreamValue(const AEGP_StreamVal2& v, bool* out) { *out = v.one_d == 1.0; }
    static void FromStreamValue(const AEGP_StreamVal2& v, Vec2T<float>* out);
    static void FromStreamValue(const AEGP_StreamVal2& v, Vec3T<float>* out);
    static void FromStreamValue(const AEGP_StreamVal2& v, Vec4T<float>* out);
    static void FromStreamValue(const AEGP_StreamVal2& v, ColorT<float>* out);

    // The host's animation rule: the key count, counting an enabled expression on a stream without keys as 2.
    static A_long AnimatedKeyCount(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream);
};

} // namespace Fennick
} // namespace NQVideoEngine
