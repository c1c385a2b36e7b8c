/*
 * Stores a colour as four channels, with blending arithmetic and conversion to and from # hex
 * strings. Parsing picks the layout from the number of digits and scales to 0..1; writing clamps,
 * scales to 0..255 and truncates. A string without the # or of an unsupported length keeps the
 * white set up front, whereas a colour with a NaN or negative channel is written as black,
 * transparent if alpha is included.
 */
#pragma once

#include "core/corelog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace NQVideoEngine {
namespace Core {

// RGBA colour, channels 0..1 by convention, alpha last in memory. Strings put alpha first: #AARRGGBB.
template <class T>
class ColorT {
public:
    T r;
    T g;
    T b;
    T a;

    ColorT() : r(0), g(0), b(0), a(0) {}
    ColorT(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Parses #RGB, #ARGB, #RRGGBB or #AARRGGBB; anything else gives opaque white.
    explicit ColorT(const std::string& s) : r(1), g(1), b(1), a(1)
    {
        if (s.empty() || s[0] != '#') {
            return;
        }
        const std::string hex = s.substr(1);
        // strtoull sets errno only on failure, so a value left by an earlier call must be removed
        // for the ERANGE test to mean anything.
        errno = 0;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(hex.c_str(), &end, 16);
        if (end == hex.c_str() || errno == ERANGE) {
            return;
        }
        switch (hex.size()) {
        // Four digits are one alpha digit plus the three-digit form, hence the fall-through; with
        // three, a stays 1. #8F00 gives a = 8/15 and r = 1, with g and b 0.
        case 4:
            a = static_cast<T>(static_cast<float>((v >> 12) & 15) / 15.0f);
            [[fallthrough]];
        case 3:
            r = static_cast<T>(static_cast<float>((v >> 8) & 15) / 15.0f);
            g = static_cast<T>(static_cast<float>((v >> 4) & 15) / 15.0f);
            b = static_cast<T>(static_cast<float>(v & 15) / 15.0f);
            break;
        // The same with two digits a channel: #80FF0000 gives a = 128/255, about 0.502, and r = 1.
        case 8:
            a = static_cast<T>(static_cast<float>((v >> 24) & 255) / 255.0f);
            [[fallthrough]];
        case 6:
            r = static_cast<T>(static_cast<float>((v >> 16) & 255) / 255.0f);
            g = static_cast<T>(static_cast<float>((v >> 8) & 255) / 255.0f);
            b = static_cast<T>(static_cast<float>(v & 255) / 255.0f);
            break;
        default:
            break;
        }
    }

    void set(T r_, T g_, T b_, T a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }

    bool operator==(const ColorT& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorT& o) const { return !(*this == o); }

    ColorT operator+(const ColorT& o) const { return ColorT(r + o.r, g + o.g, b + o.b, a + o.a); }
    ColorT operator-(const ColorT& o) const { return ColorT(r - o.r, g - o.g, b - o.b, a - o.a); }
    ColorT operator*(T s) const { return ColorT(r * s, g * s, b * s, a * s); }
    ColorT lerp(const ColorT& o, T t) const
    {
        // t is not limited: 0 gives this colour, 1 gives o, and values outside that range
        // extrapolate.
        return ColorT(r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t);
    }

    std::string toHexString(bool withAlpha) const
    {
        // NaN needs its own test: it does not compare as below 0, and converting it to unsigned
        // would be undefined.
        const bool isNaN = std::isnan(static_cast<float>(r)) || std::isnan(static_cast<float>(g))
            || std::isnan(static_cast<float>(b)) || std::isnan(static_cast<float>(a));
        if (isNaN) {
            JXLogError("Colour with a NaN channel written as transparent black");
        }
        // One negative channel discards the whole colour, so the conversion below never sees a
        // negative value.
        if (isNaN || r < 0 || g < 0 || b < 0 || a < 0) {
            return withAlpha ? "#00000000" : "#000000";
        }
        // Channels above 1 are clamped, so each writes two digits.
        auto channel = [](T c) {
            const float v = static_cast<float>(c);
            if (std::isinf(v)) {
                JXLogError("Colour channel %g out of range", static_cast<double>(c));
            }
            // Truncates: 0.5 becomes 127.5 and then 7F. Infinity has been logged and is written as
            // FF.
            return static_cast<unsigned>((v > 1.0f ? 1.0f : v) * 255.0f);
        };
        char buffer[64];
        if (withAlpha) {
            snprintf(buffer, sizeof(buffer), "#%02X%02X%02X%02X", channel(a), channel(r), channel(g), channel(b));
        } else {
            snprintf(buffer, sizeof(buffer), "#%02X%02X%02X", channel(r), channel(g), channel(b));
        }
        return std::string(buffer);
    }
};

using ColorF = ColorT<float>;

} // namespace Core
} // namespace NQVideoEngine
