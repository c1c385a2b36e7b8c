/*
 * Computes expected blend results in double precision for comparison with rendered colours.
 * blendReference() passes the colours to reference(), which handles hue, saturation, colour and
 * luminosity by exchanging HSL components and sends the other modes through channel() once per
 * colour channel. Inputs are expected in the range 0 to 1. The functions keep no state, but the
 * order of base and blend matters in many modes.
 */
#pragma once

// CPU reference of the GLSL blend functions of every blend mode (un-premultiplied base and blend colours).

#include <algorithm>
#include <array>
#include <cmath>

#include "tree/BlendModes.h"

namespace nqtest {

namespace blendref {

using NQVideoEngine::Core::BlendMode;
using namespace NQVideoEngine::Core;

using RGB = std::array<double, 3>;

// Reference blend functions, per channel or on whole colours, from the formulas of each mode.
inline double linearBurn(double b, double s)
{
    return std::max(b + s - 1, 0.0);
}
inline double linearDodge(double b, double s)
{
    return std::min(b + s, 1.0);
}
inline double colorDodge(double b, double s)
{
    // A blend value of 1 returns 1 before the division by 1 - s could be by zero, even for a black
    // base.
    return s == 1 ? s : std::min(b / (1 - s), 1.0);
}
inline double colorBurn(double b, double s)
{
    // A blend value of 0 returns 0 without dividing, so even a white base turns black.
    return s == 0 ? s : std::max(1 - (1 - b) / s, 0.0);
}
inline double vividLight(double b, double s)
{
    // Each half of the blend range is stretched to 0 to 1. With b = 0.6 and s = 0.25, burn gets
    // 0.5 and gives 1 - 0.4 / 0.5 = 0.2. At s = 0.5 dodge gets 0 and returns the base.
    return s < 0.5 ? colorBurn(b, 2 * s) : colorDodge(b, 2 * (s - 0.5));
}
inline double reflect(double b, double s)
{
    return s == 1 ? s : std::min(b * b / (1 - s), 1.0);
}
inline double overlay(double b, double s)
{
    return b < 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);
}

inline double channel(BlendMode mode, double b, double s)
{
    switch (mode) {
    case BlendNormal:
        return s;
    case BlendLighten:
        return std::max(s, b);
    case BlendDarken:
        return std::min(s, b);
    case BlendMultiply:
        return b * s;
    case BlendAverage:
        return (b + s) / 2;
    case BlendAdd:
        // Not clamped, unlike linear dodge: 0.75 + 0.5 gives 1.25 here and 1 there.
        return b + s;
    case BlendSubtract:
        return std::max(b - s, 0.0);
    case BlendDifference:
        return std::fabs(b - s);
    case BlendNegation:
        return 1 - std::fabs(1 - b - s);
    case BlendExclusion:
        return b + s - 2 * b * s;
    case BlendScreen:
        return 1 - (1 - b) * (1 - s);
    case BlendOverlay:
        return overlay(b, s);
    case BlendSoftLight:
        return s < 0.5 ? 2 * b * s + b * b * (1 - 2 * s) : std::sqrt(b) * (2 * s - 1) + 2 * b * (1 - s);
    case BlendHardLight:
        // Hard light is overlay with the arguments swapped, so the blend colour picks the branch;
        // glow relates to reflect in the same way.
        return overlay(s, b);
    case BlendColorDodge:
        return colorDodge(b, s);
    case BlendColorBurn:
        return colorBurn(b, s);
    case BlendLinearDodge:
        return linearDodge(b, s);
    case BlendLinearBurn:
        return linearBurn(b, s);
    case BlendLinearLight:
        return s < 0.5 ? linearBurn(b, 2 * s) : linearDodge(b, 2 * (s - 0.5));
    case BlendVividLight:
        return vividLight(b, s);
    case BlendPinLight:
        return s < 0.5 ? std::min(b, 2 * s) : std::max(b, 2 * (s - 0.5));
    case BlendHardMix:
        return vividLight(b, s) < 0.5 ? 0 : 1;
    case BlendReflect:
        return reflect(b, s);
    case BlendGlow:
        return reflect(s, b);
    case BlendPhoenix:
        return std::min(b, s) - std::max(b, s) + 1;
    default:
        // Lies outside the colour range, so a mode without a formula here cannot pass for a valid
        // channel value.
        return -1;
    }
}

inline RGB rgbToHsl(const RGB& c)
{
    const double m = std::min({c[0], c[1], c[2]});
    const double M = std::max({c[0], c[1], c[2]});
    const double d = M - m;
    const double L = (M + m) / 2;
    // Greys have no hue, so 0 is returned for it. Leaving early also avoids dividing by d, and by
    // 2 - M - m for white.
    if (d == 0) {
        return {0, 0, L};
    }
    const double S = L < 0.5 ? d / (M + m) : d / (2 - M - m);
    auto delta = [&](double v) { return ((M - v) / 6 + d / 2) / d; };
    // M is a copy of one of the channels, so the exact comparisons are reliable. For (1, 0.5, 0),
    // delta(0) - delta(0.5) is 1/6 - 1/12, a hue of 1/12 of a turn, or 30 degrees.
    double H = c[0] == M ? delta(c[2]) - delta(c[1])
        : c[1] == M      ? 1.0 / 3 + delta(c[0]) - delta(c[2])
                         : 2.0 / 3 + delta(c[1]) - delta(c[0]);
    // Hue is a fraction of a turn. A red maximum with more blue than green goes negative: (1, 0,
    // 0.5) gives -1/12, which becomes 11/12.
    if (H < 0) {
        H += 1;
    } else if (H > 1) {
        H -= 1;
    }
    return {H, S, L};
}

inline double hueToRgb(double f1, double f2, double h)
{
    // The callers shift the hue by a third either way, so a single turn added or removed brings it
    // back into range.
    if (h < 0) {
        h += 1;
    } else if (h > 1) {
        h -= 1;
    }
    if (6 * h < 1)
        return f1 + (f2 - f1) * 6 * h;
    if (2 * h < 1)
        return f2;
    if (3 * h < 2)
        return f1 + (f2 - f1) * (2.0 / 3 - h) * 6;
    return f1;
}

inline RGB hslToRgb(const RGB& hsl)
{
    const double H = hsl[0], S = hsl[1], L = hsl[2];
    if (S == 0) {
        return {L, L, L};
    }
    // f2 is the highest channel value and f1 the lowest; their mean is L, which keeps the
    // lightness exact.
    const double f2 = L < 0.5 ? L * (1 + S) : (L + S) - S * L;
    const double f1 = 2 * L - f2;
    return {hueToRgb(f1, f2, H + 1.0 / 3), hueToRgb(f1, f2, H), hueToRgb(f1, f2, H - 1.0 / 3)};
}

inline double sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

inline RGB reference(BlendMode mode, const RGB& b, const RGB& s)
{
    const RGB hb = rgbToHsl(b);
    const RGB hs = rgbToHsl(s);
    switch (mode) {
    case BlendHue:
        // A grey blend colour has the placeholder hue 0, which is red. The sign factors turn the
        // saturation to 0 in that case, so the result is a grey of the base's lightness, not a red
        // tint.
        return hslToRgb({hs[0], hb[1] * sign(hs[1]) * sign(hs[2]), hb[2]});
    case BlendSaturation:
        // No such factor here: a grey base of 0.5 with a fully saturated blend colour takes hue 0
        // and becomes pure red.
        return hslToRgb({hb[0], hs[1], hb[2]});
    case BlendColor:
        return hslToRgb({hs[0], hs[1], hb[2]});
    case BlendLuminosity:
        return hslToRgb({hb[0], hb[1], hs[2]});
    default:
        return {channel(mode, b[0], s[0]), channel(mode, b[1], s[1]), channel(mode, b[2], s[2])};
    }
}

} // namespace blendref

using blendref::RGB;
// B(base, blend) of the mode.
inline RGB blendReference(NQVideoEngine::Core::BlendMode mode, const RGB& base, const RGB& blend)
{
    return blendref::reference(mode, base, blend);
}

} // namespace nqtest
