#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "core/TimeUnit.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"

namespace effecttest {

// A camera looking straight into the screen from (x, y) of the composition, its zoom length times zoomFactor, made
// the composition's active camera; the caller removes it. baseZoom receives the zoom length before the factor.
inline NQVideoEngine::Core::RenderCameraLayer* addActiveCamera(
    NQVideoEngine::Core::RenderComp& comp, float x, float y, float zoomFactor, float& baseZoom)
{
    NQVideoEngine::Core::RenderCameraLayer* camera = comp.addCamera(NQVideoEngine::Core::Vec2T<float>(x, y));
    camera->setLayerDuration(NQVideoEngine::Core::TimeUnit(10.0, 30.0));
    baseZoom = camera->getZoomLength();
    camera->setZoomLength(baseZoom * zoomFactor, true);
    comp.setActiveCamera(camera);
    return camera;
}

// An opaque picture whose every pixel has its own colour: red encodes the column, green the row (both in steps
// of four levels, so a side up to 64 stays unique), blue a fixed mid level.
inline Picture uniquePicture(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, 2 + x * 4, 2 + y * 4, 128, 255);
        }
    }
    return p;
}

// A side by side premultiplied picture whose coverage falls by alphaStep levels a column from opaque at the left,
// with red rising down the rows, green at half the coverage and blue at full coverage.
inline Picture translucentPicture(int side, int alphaStep)
{
    Picture p(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = 255 - x * alphaStep;
            p.set(x, y, a * y / (side - 1), a / 2, a, a);
        }
    }
    return p;
}

// Whether every channel of got at (x, y) is within tolerance of want's pixel (wx, wy).
inline ::testing::AssertionResult samePixel(
    const Picture& got, int x, int y, const Picture& want, int wx, int wy, int tolerance = 2)
{
    for (int c = 0; c < 4; ++c) {
        const int a = got.at(x, y)[c];
        const int b = want.at(wx, wy)[c];
        if (std::abs(a - b) > tolerance) {
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << ": " << a
                                                 << " instead of " << b << " from (" << wx << ", " << wy << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether got equals want pixel for pixel, the source of (x, y) given by from (false: a pixel that must be
// transparent black).
template <class Mapping>
::testing::AssertionResult mapsPixels(const Picture& got, const Picture& want, Mapping from, int tolerance = 2)
{
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            int wx = 0;
            int wy = 0;
            if (!from(x, y, wx, wy)) {
                for (int c = 0; c < 4; ++c) {
                    if (got.at(x, y)[c] > tolerance) {
                        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c
                                                             << " is " << int(got.at(x, y)[c]) << ", not empty";
                    }
                }
                continue;
            }
            ::testing::AssertionResult same = samePixel(got, x, y, want, wx, wy, tolerance);
            if (!same) {
                return same;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether got equals want pixel for pixel.
inline ::testing::AssertionResult samePicture(const Picture& got, const Picture& want, int tolerance = 2)
{
    return mapsPixels(
        got, want,
        [](int x, int y, int& wx, int& wy) {
            wx = x;
            wy = y;
            return true;
        },
        tolerance);
}

// A layer of w x h pixels whose input is uniquePicture(w, h), uploaded in SetUp.
class UniquePictureGLTest : public EffectGLTest {
protected:
    UniquePictureGLTest(int w, int h)
        : mWidth(w)
        , mHeight(h)
    {
    }
    void SetUp() override
    {
        width = mWidth;
        height = mHeight;
        EffectGLTest::SetUp();
        input = uniquePicture(mWidth, mHeight);
        texture = upload(input);
    }
    Picture input;
    Texture texture;

private:
    int mWidth;
    int mHeight;
};

// A square layer showing uniquePicture, in a composition whose other layers an effect can name.
class ReferencingGLTest : public LayerTableGLTest {
protected:
    void SetUp() override
    {
        width = side;
        height = side;
        LayerTableGLTest::SetUp();
        layer->setLayerId("host");
        input = uniquePicture(side, side);
        texture = upload(input);
    }

    int side = 64;
    Picture input;
    Texture texture;
};

} // namespace effecttest
