#pragma once

#include <cstdint>

#include "core/ColorT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// A CPU-painted hue disc (white centre, pure hues at the rim, red straight up) and the wheel colour model.
// Pixels are four bytes: alpha, red, green, blue.
class ColorWheelImage {
public:
    ColorWheelImage(int width, int height, int radius);
    ~ColorWheelImage();
    ColorWheelImage(const ColorWheelImage&) = delete;
    ColorWheelImage& operator=(const ColorWheelImage&) = delete;

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // width * height * 4 bytes, rows of width pixels; null for a size that cannot be held.
    const uint8_t* pixels() const { return mPixels; }

    // atan2(-v.x, v.y).
    static float Angle(const Vec2T<float>& v);
    // The hue position (sixths of a turn) of an angle from Angle.
    static float Theta(float angle);
    // White at distance 0 to the pure hue at distance 1; the fourth component of colour is kept.
    static void GetHueColor(float hue, float distance, ColorT<float>& colour);
    static void GetHueColor(const Vec2T<float>& v, float distance, ColorT<float>& colour);
    static void SetColor(uint8_t* buffer, int stride, int y, int x, const ColorT<float>& colour);
    static void SetClear(uint8_t* buffer, int stride, int y, int x);

private:
    int mWidth = 0;
    int mHeight = 0;
    uint8_t* mPixels = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
