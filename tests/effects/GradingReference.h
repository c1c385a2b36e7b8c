/*
 * Holds colour maths on plain floats and the pictures to run it on. The hue, chroma and value
 * split in hcv feeds both the HSL and HSV conversions, and the grading stages build on those. A
 * stage takes a straight (not premultiplied) colour with a parameter struct whose defaults leave
 * the colour as it is, up to rounding. straight() wraps such a stage as an expectation for
 * premultiplied texels, while palette() and ramp() supply inputs. Nothing here keeps state, so
 * calls can come in any order.
 */
#pragma once

// CPU evaluations of the colour-grading stages, written from their formulas independently of the shaders.

#include <algorithm>
#include <cmath>
#include <functional>

#include "EffectTestFixture.h"

namespace grading {

// Nothing enforces a range: between the clamps of a stage the channels may lie below 0 or above 1.
struct RGB {
    float r = 0, g = 0, b = 0;
};

inline float clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

inline RGB clamp01(RGB c)
{
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

// Hue (turns), chroma and value.
inline void hcv(RGB c, float& h, float& chroma, float& v)
{
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    chroma = mx - mn;
    v = mx;
    // Greys have no hue, so they get 0 here, which also keeps the divisions below away from a zero
    // chroma.
    if (chroma <= 0) {
        h = 0;
        return;
    }
    float hue;
    if (mx == c.r) {
        hue = (c.g - c.b) / chroma;
        // With red largest the quotient lies in -1..1, and the magenta side comes out negative.
        // For (1, 0, 0.5) it is -0.5, wrapped to 5.5, which gives h = 0.917.
        if (hue < 0) {
            hue += 6;
        }
    } else if (mx == c.g) {
        hue = (c.b - c.r) / chroma + 2;
    } else {
        hue = (c.r - c.g) / chroma + 4;
    }
    h = hue / 6.0f;
    // A tiny negative quotient plus 6 can round to exactly 6, so the wrap is repeated here to keep
    // h below 1.
    if (h >= 1.0f) {
        h -= 1.0f;
    }
}

inline void toHsl(RGB c, float& h, float& s, float& l)
{
    float chroma, v;
    hcv(c, h, chroma, v);
    l = v - chroma / 2;
    // The largest chroma possible at this lightness. It reaches 0 at black and white, where the
    // saturation is set to 0 instead of dividing. Example: (1, 0.5, 0.5) has l = 0.75, d = 0.5 and
    // chroma 0.5, so s = 1.
    const float d = 1 - std::fabs(2 * l - 1);
    s = d <= 0 ? 0 : clamp01(chroma / d);
    h = clamp01(h);
    l = clamp01(l);
}

inline RGB fromHsl(float h, float s, float l)
{
    // The fully saturated colour of the hue, (1, 0, 0) at h = 0. Unlike fromHsv this does not
    // wrap, so h must already lie in 0..1.
    const float base[3]
        = {clamp01(std::fabs(6 * h - 3) - 1), clamp01(2 - std::fabs(6 * h - 2)), clamp01(2 - std::fabs(6 * h - 4))};
    const float chroma = (1 - std::fabs(2 * l - 1)) * s;
    return clamp01(RGB{(base[0] - 0.5f) * chroma + l, (base[1] - 0.5f) * chroma + l, (base[2] - 0.5f) * chroma + l});
}

inline void toHsv(RGB c, float& h, float& s, float& v)
{
    float chroma;
    hcv(c, h, chroma, v);
    s = v <= 0 ? 0 : chroma / v;
}

inline RGB fromHsv(float h, float s, float v)
{
    const float offsets[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    float out[3];
    for (int k = 0; k < 3; ++k) {
        const float f = h + offsets[k];
        // Taking the fraction wraps the hue, so h may be any number of turns. For h = 1/3 the
        // three p values are 1, 3 and 1, which at s = 1 leaves green alone at v.
        const float p = std::fabs((f - std::floor(f)) * 6 - 3);
        out[k] = v * (1 + (clamp01(p - 1) - 1) * s);
    }
    return {out[0], out[1], out[2]};
}

// Basic correction with shader units: temperature, exposure (stops), contrast, balance factors, strength 0..1.
struct Correction {
    float temperature = 0, exposure = 0, contrast = 0, strength = 1;
    float balance[3] = {1, 1, 1};
};

inline RGB correct(RGB c, const Correction& p)
{
    RGB a = c;
    float h, s, l0;
    // The lightness is taken before the temperature shift and put back after it, so warming
    // changes hue and saturation but not brightness. The second toHsl call is there for the new h
    // and s; its l is dropped.
    toHsl(a, h, s, l0);
    a.b = clamp01(a.b - p.temperature);
    a.r = clamp01(a.r + p.temperature);
    float l;
    toHsl(a, h, s, l);
    a = fromHsl(h, s, l0);
    const float gain = std::pow(2.0f, p.exposure);
    a = clamp01(RGB{a.r * gain, a.g * gain, a.b * gain});
    // The slope around mid grey: contrast -1 gives 0 (flat 0.5), 0 gives 1, and 0.5 gives about
    // 2.41. Towards 1 the tangent grows without useful bound.
    const float k = std::tan((p.contrast + 1) * 3.1415926f / 4);
    // Left unclamped on purpose of the formula: a channel at 1.3 with balance 0.5 must end at
    // 0.65, not at 0.5.
    a = {(a.r - 0.5f) * k + 0.5f, (a.g - 0.5f) * k + 0.5f, (a.b - 0.5f) * k + 0.5f};
    a = clamp01(RGB{a.r * p.balance[0], a.g * p.balance[1], a.b * p.balance[2]});
    return clamp01(RGB{c.r + (a.r - c.r) * p.strength, c.g + (a.g - c.g) * p.strength, c.b + (a.b - c.b) * p.strength});
}

// The four points are in 0..255 units, while level() takes and returns 0..1. gamma must not be 0,
// as its reciprocal is the exponent.
struct LevelGroup {
    float inBlack = 0, inWhite = 255, gamma = 1, outBlack = 0, outWhite = 255;
};

inline float level(float v, const LevelGroup& g, bool clipBlack, bool clipWhite)
{
    // Equal input points would divide by zero, so the range then counts as one level wide.
    // Example: v = 0.6 with inputs 51..255 gives (153 - 51) / 204 = 0.5.
    v = g.inWhite != g.inBlack ? (255 * v - g.inBlack) / (g.inWhite - g.inBlack) : 255 * v - g.inBlack;
    const bool rising = g.outWhite > g.outBlack;
    if (clipBlack) {
        // With swapped outputs the darkest result sits at v = 1, so clipping black bounds v from
        // above. For outputs 255 down to 0, v = 1.2 would otherwise map to -51.
        v = rising ? std::max(v, 0.0f) : std::min(v, 1.0f);
    }
    if (clipWhite) {
        v = rising ? std::min(v, 1.0f) : std::max(v, 0.0f);
    }
    // A negative v is still possible when that end is not clipped, and pow of a negative base with
    // a fractional exponent is NaN.
    if (g.gamma != 1 && v > 0) {
        v = std::pow(v, 1 / g.gamma);
    }
    return clamp01((v * (g.outWhite - g.outBlack) + g.outBlack) / 255);
}

inline RGB lighten(RGB c, float l)
{
    // Positive l moves towards white (0.2 at l = 0.5 becomes 0.6), negative l scales towards
    // black.
    const auto f = [l](float x) { return l > 0 ? x + (1 - x) * l : x + x * l; };
    return {f(c.r), f(c.g), f(c.b)};
}

inline RGB saturate(RGB c, float s)
{
    s = std::min(std::max(s, -1.0f), 1.0f);
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float delta = mx - mn;
    // Greys have nothing to stretch; returning here also avoids 0 / 0 for black.
    if (delta == 0) {
        return c;
    }
    const float v = mx + mn;
    const float l = v / 2;
    const float sat = l < 0.5f ? delta / v : delta / (2 - v);
    if (s >= 0) {
        // The stretch around l is 1 / a in total. Saturation 0.5 with s = 0.25 uses a = 0.75 and
        // ends at 0.667; with s = 0.75 it uses a = 0.5 and stops at exactly 1. At s = 1 the first
        // branch is taken, so a never becomes 0.
        float a = s + sat >= 1 ? sat : 1 - s;
        a = 1 / a - 1;
        return {c.r + (c.r - l) * a, c.g + (c.g - l) * a, c.b + (c.b - l) * a};
    }
    return {l + (c.r - l) * (1 + s), l + (c.g - l) * (1 + s), l + (c.b - l) * (1 + s)};
}

// Colorize stage in shader units: turns and fractions; entry 0 master, 1..6 the ranges.
struct HueSaturation {
    float hue[7] = {}, saturation[7] = {}, lightness[7] = {};
    // Fade-in start, full start, full end and fade-out end, in sixths of a turn. The fade-out of a
    // range coincides with the fade-in of the next, so the two weights add up to 1. The fourth row
    // crosses the seam at 3, hence its change of sign.
    float ranges[6][4] = {{-0.75f, -0.25f, 0.25f, 0.75f}, {0.25f, 0.75f, 1.25f, 1.75f}, {1.25f, 1.75f, 2.25f, 2.75f},
        {2.25f, 2.75f, -2.75f, -2.25f}, {-2.75f, -2.25f, -1.75f, -1.25f}, {-1.75f, -1.25f, -0.75f, -0.25f}};
    bool colorize = false;
    float colorizeHue = 0, colorizeSaturation = 0.25f, colorizeLightness = 0;
};

// The hue position of a colour on the range axis, (-3, 3].
inline float huePosition(RGB c)
{
    float h, s, v;
    toHsv(c, h, s, v);
    float position = 6 * h;
    return position > 3 ? position - 6 : position;
}

// The hue, saturation and lightness sums at hue position h.
inline void rangeSums(const HueSaturation& p, float h, float& hv, float& sv, float& lv)
{
    hv = sv = lv = 0;
    for (int r = 0; r < 6; ++r) {
        const float rs = p.ranges[r][0], ri = p.ranges[r][1], ro = p.ranges[r][2], re = p.ranges[r][3];
        const float hp = p.hue[r + 1], sp = p.saturation[r + 1], lp = p.lightness[r + 1];
        // The plateau includes both ends and the ramps below exclude them, so a position on a
        // boundary is counted once. ri >= ro means that the plateau crosses the seam at 3.
        if ((ri < ro && h >= ri && h <= ro) || (ri >= ro && (h >= ri || h <= ro))) {
            hv += hp;
            sv += sp;
            lv += lp;
        }
        float w = -1;
        if (rs < ri) {
            if (h > rs && h < ri) {
                w = (h - rs) / (ri - rs);
            }
        } else if (h > rs) {
            // This ramp crosses the seam, so 6 is added to its width. From 2.75 to -2.75 the width
            // is 0.5: position 3 gives 0.5, and -2.9 gives 0.7 in the branch below.
            w = (h - rs) / (ri - rs + 6);
        } else if (h < ri) {
            w = (h - rs + 6) / (ri - rs + 6);
        }
        if (w >= 0) {
            hv += hp * w;
            lv += lp * w;
            // A positive saturation counts in full anywhere on the ramp, while a negative one
            // fades with the weight. At position 0.5, gains of 0.2 and 0.3 from two neighbours
            // therefore add up to 0.5.
            sv += sp >= 0 ? sp : sp * w;
        }
        w = -1;
        if (ro < re) {
            if (h > ro && h < re) {
                w = (h - ro) / (re - ro);
            }
        } else if (h > ro) {
            w = (h - ro) / (re - ro + 6);
        } else if (h < re) {
            w = (h - ro + 6) / (re - ro + 6);
        }
        if (w >= 0) {
            hv += hp * (1 - w);
            lv += lp * (1 - w);
            sv += sp >= 0 ? sp : sp * (1 - w);
        }
    }
}

inline RGB hueSaturation(RGB c, const HueSaturation& p)
{
    if (p.colorize) {
        c = lighten(c, p.colorizeLightness);
        float h, s, l;
        toHsl(c, h, s, l);
        return fromHsl(p.colorizeHue, p.colorizeSaturation, l);
    }
    // Measured before the master hue turns the colour, so the ranges select by the original hue.
    const float position = huePosition(c);
    float h, s, v;
    toHsv(c, h, s, v);
    const float turned = h + p.hue[0];
    c = fromHsv(turned - std::floor(turned), s, v);
    c = saturate(lighten(c, p.lightness[0]), p.saturation[0]);
    float hv, sv, lv;
    rangeSums(p, position, hv, sv, lv);
    toHsv(c, h, s, v);
    const float shifted = h + hv;
    h = shifted - std::floor(shifted);
    // Darkening scales with saturation and leaves greys alone: v = 0.8, s = 0.5, lv = -0.5 gives
    // 0.6. It has to read s before the next step reduces it.
    if (lv < 0) {
        v = v + lv * s * v;
    }
    s = s * (1 - std::fabs(lv));
    return saturate(fromHsv(h, s, v), sv);
}

struct Wheels {
    float lift[3] = {0, 0, 0}, gain[3] = {1, 1, 1}, inverseGamma[3] = {1, 1, 1};
};

inline RGB wheels(RGB c, const Wheels& w)
{
    float in[3] = {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
    float out[3];
    for (int k = 0; k < 3; ++k) {
        // The floor keeps the base of pow above 0, so a negative exponent stays finite. Example:
        // 0.25 with inverseGamma 0.5 gives x = 0.5; gain 1.2 and lift 0.1 then give 0.65.
        const float x = clamp01(std::pow(std::max(std::fabs(in[k]), 1.192092896e-07f), w.inverseGamma[k]));
        out[k] = w.gain[k] * x + w.lift[k] * (1 - x);
    }
    return {out[0], out[1], out[2]};
}

// A premultiplied-texel formula from a function of the straight colour, alpha kept.
inline effecttest::Expected straight(const effecttest::Picture& input, const std::function<RGB(RGB)>& f)
{
    // The result holds a reference to input but its own copy of f, so the picture must outlive the
    // returned function.
    return [&input, f](int x, int y, float out[4]) {
        const float a = input.channel(x, y, 3);
        if (a <= 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const RGB c = f(RGB{input.channel(x, y, 0) / a, input.channel(x, y, 1) / a, input.channel(x, y, 2) / a});
        out[0] = clamp01(c.r) * a;
        out[1] = clamp01(c.g) * a;
        out[2] = clamp01(c.b) * a;
        out[3] = a;
    };
}

// A picture of w x h opaque texels covering many colours; the last column is half transparent.
inline effecttest::Picture palette(int w, int h)
{
    effecttest::Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Different multipliers per channel make red, green and blue vary independently. Texel
            // (0, 0) is (0, 40, 90).
            const int k = x * 7 + y * 13;
            const int a = x == w - 1 ? 128 : 255;
            p.set(
                x, y, ((k * 37) % 256) * a / 255, ((k * 91 + 40) % 256) * a / 255, ((k * 17 + 90) % 256) * a / 255, a);
        }
    }
    return p;
}

// Opaque grey ramp: texel x of w holds round(255 x / (w - 1)) on every channel.
inline effecttest::Picture ramp(int w, int h)
{
    effecttest::Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // w must be at least 2, as the step divides by w - 1.
            const int v = static_cast<int>(std::lround(255.0 * x / (w - 1)));
            // Red repeats v in every row, green moves up by 85 per row modulo 256, and blue falls
            // as red rises. With w = 11, texel (4, 1) is (102, 187, 153).
            p.set(x, y, v, (v + 85 * y) % 256, 255 - v, 255);
        }
    }
    return p;
}

} // namespace grading
