/*
 * Turns a float colour into four premultiplied bytes and keeps one GL texture for them, comparing
 * bytes to tell whether it can be reused.
 */
#include "gl/GLColorSwatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The byte a clear of an 8-bit target stores for v: clamped, then rounded to nearest.
unsigned char unorm8(float v)
{
    // NaN becomes 0 here, since lround has no defined result for it.
    const float clamped = std::max(0.0f, std::min(1.0f, std::isnan(v) ? 0.0f : v));
    return static_cast<unsigned char>(std::lround(clamped * 255.0f));
}

} // namespace

GLColorSwatch& GLColorSwatch::operator=(const GLColorSwatch& other)
{
    if (this != &other) {
        release();
    }
    return *this;
}

GLColorSwatch::~GLColorSwatch()
{
    release();
}

std::shared_ptr<GLTexture> GLColorSwatch::texture(const ColorT<float>& color)
{
    const float a = std::max(0.0f, std::min(1.0f, std::isnan(color.a) ? 0.0f : color.a));
    // Straight red (1, 0, 0) at alpha 0.5 gives 127.5, rounded up, so the bytes are 128, 0, 0,
    // 128.
    unsigned char pixel[4] = {unorm8(color.r * a), unorm8(color.g * a), unorm8(color.b * a), unorm8(a)};
    if (mTexture && std::memcmp(pixel, mPixel, sizeof pixel) == 0) {
        return mTexture;
    }
    // Textures returned earlier are deleted too, even while callers still share the pointer, so
    // ask again before each use.
    release();
    GLTexture made = CreateTexture(1, 1, true, pixel);
    if (made.id == 0) {
        return nullptr;
    }
    mTexture = std::make_shared<GLTexture>(made);
    std::memcpy(mPixel, pixel, sizeof pixel);
    return mTexture;
}

void GLColorSwatch::release()
{
    if (mTexture && mTexture->id != 0) {
        DeleteTexture(*mTexture);
    }
    mTexture.reset();
}

} // namespace Core
} // namespace NQVideoEngine
