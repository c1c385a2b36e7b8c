/*
 * Paints a hue disc into a malloc'd buffer once, in the constructor, and supplies the hue formula
 * behind it. Each pixel's offset from the centre becomes a hue position and a distance,
 * GetHueColor turns these into a colour, and SetColor stores its bytes.
 */
#include "effects/color/ColorWheelImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr double kPi = 3.1415927410125732;

float unit(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp has to precede the cast, since
// converting an out-of-range value to uint8_t is undefined.
uint8_t byteOf(float v)
{
    const double scaled = std::round(static_cast<double>(v) * 255.0);
    return static_cast<uint8_t>(std::min(std::max(scaled, 0.0), 255.0));
}

} // namespace

ColorWheelImage::ColorWheelImage(int width, int height, int radius)
    : mWidth(std::max(width, 0))
    , mHeight(std::max(height, 0))
{
    const size_t bytes = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4;
    // The limit is checked in double, where the product cannot wrap. A size of 30000 by 30000
    // would need 3.6 billion bytes and is refused, leaving width and height 0 and pixels null.
    if (bytes == 0
        || static_cast<double>(mWidth) * mHeight * 4 > static_cast<double>(std::numeric_limits<int>::max())) {
        mWidth = 0;
        mHeight = 0;
        return;
    }
    mPixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (!mPixels) {
        mWidth = 0;
        mHeight = 0;
        return;
    }
    const float cx = static_cast<float>(mWidth * 0.5);
    const float cy = static_cast<float>(mHeight * 0.5);
    const float outer = static_cast<float>(radius) + 0.5f;
    ColorT<float> colour(1, 1, 1, 1);
    // Rows follow the height and columns the width, so a picture that is not square stays inside its buffer.
    for (int i = 0; i < mHeight; ++i) {
        for (int j = 0; j < mWidth; ++j) {
            const float dy = static_cast<float>(i) - cy;
            const float dx = static_cast<float>(j) - cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < outer) {
                // Rows grow downwards, hence the negated dy. Straight up gives pi / 2, turned
                // becomes pi and the hue 6, which wraps to 0, red.
                const float turned = std::atan2(-dy, dx) + 1.5707963f;
                GetHueColor(static_cast<float>(turned * 3.0 / kPi + 3.0), d / outer, colour);
                SetColor(mPixels, mWidth, i, j, colour);
            } else {
                SetClear(mPixels, mWidth, i, j);
            }
        }
    }
}

ColorWheelImage::~ColorWheelImage()
{
    std::free(mPixels);
}

float ColorWheelImage::Angle(const Vec2T<float>& v)
{
    return std::atan2(-v.x, v.y);
}

float ColorWheelImage::Theta(float angle)
{
    const float turned = angle + 1.5707963f;
    return static_cast<float>(turned * 3.0 / kPi + 3.0);
}

// Each channel is the same trapezoid over six hue steps, shifted by 4 for green and 2 for blue:
// hue 0 is red, 1 yellow, 3 cyan. The incoming alpha is read too and blended from 1 by distance,
// so callers must set it beforehand.
void ColorWheelImage::GetHueColor(float hue, float distance, ColorT<float>& colour)
{
    static const ColorT<float> kWhite(1, 1, 1, 1);
    const float r = unit(std::fabs(std::fmod(hue, 6.0f) - 3.0f) - 1.0f);
    const float g = unit(std::fabs(std::fmod(hue + 4.0f, 6.0f) - 3.0f) - 1.0f);
    const float b = unit(std::fabs(std::fmod(hue + 2.0f, 6.0f) - 3.0f) - 1.0f);
    const float s = unit(distance);
    colour.r = (1.0f - s) * kWhite.r + s * r;
    colour.g = (1.0f - s) * kWhite.g + s * g;
    colour.b = (1.0f - s) * kWhite.b + s * b;
    colour.a = (1.0f - s) * kWhite.a + s * colour.a;
}

void ColorWheelImage::GetHueColor(const Vec2T<float>& v, float distance, ColorT<float>& colour)
{
    GetHueColor(Theta(Angle(v)), distance, colour);
}

// The stride counts pixels, not bytes: stride 10, y 2, x 3 starts at byte 92.
void ColorWheelImage::SetColor(uint8_t* buffer, int stride, int y, int x, const ColorT<float>& colour)
{
    uint8_t* p = buffer + (static_cast<size_t>(stride) * y + x) * 4;
    p[0] = byteOf(colour.a);
    p[1] = byteOf(colour.r);
    p[2] = byteOf(colour.g);
    p[3] = byteOf(colour.b);
}

void ColorWheelImage::SetClear(uint8_t* buffer, int stride, int y, int x)
{
    uint8_t* p = buffer + (static_cast<size_t>(stride) * y + x) * 4;
    p[0] = p[1] = p[2] = p[3] = 0;
}

} // namespace Core
} // namespace NQVideoEngine
