#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "runtime/RenderContext.h"

namespace nqtest {

// One drawn pixel, 0-255 a channel; -1s where there was none.
struct Rgba {
    int r, g, b, a;
};

// Whether every channel of got is within tolerance of want.
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ") instead of (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

// The frame a player draws at its current time, read back with drawToMemory: RGBA, rows from the top.
// Empty when nothing was drawn.
class DrawnFrame {
public:
    DrawnFrame() = default;
    explicit DrawnFrame(NQVideoEngine::Core::RenderContext& context)
    {
        unsigned char* pixels = context.drawToMemory(mWidth, mHeight, true);
        if (pixels != nullptr) {
            mPixels.assign(pixels, pixels + static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4);
            free(pixels);
        }
    }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const std::vector<unsigned char>& pixels() const { return mPixels; }
    // Whether a frame of exactly width x height was drawn.
    bool hasSize(int width, int height) const { return !mPixels.empty() && mWidth == width && mHeight == height; }

    // The four channels at (x, row); empty outside the frame or when nothing was drawn.
    std::vector<int> pixel(int x, int row) const
    {
        if (mPixels.empty() || x < 0 || row < 0 || x >= mWidth || row >= mHeight) {
            return {};
        }
        const unsigned char* p = mPixels.data() + (static_cast<size_t>(row) * mWidth + static_cast<size_t>(x)) * 4;
        return std::vector<int>(p, p + 4);
    }
    // The same as an Rgba; -1s outside the frame or when nothing was drawn.
    Rgba rgba(int x, int row) const
    {
        const std::vector<int> p = pixel(x, row);
        return p.empty() ? Rgba{-1, -1, -1, -1} : Rgba{p[0], p[1], p[2], p[3]};
    }

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<unsigned char> mPixels;
};

// The pixel at (x, row) of the frame the player draws now (see DrawnFrame::pixel).
inline std::vector<int> pixelAt(NQVideoEngine::Core::RenderContext& context, int x, int row)
{
    return DrawnFrame(context).pixel(x, row);
}

} // namespace nqtest
