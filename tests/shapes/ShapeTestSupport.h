/*
 * Builds path data for shape tests and gives them an offscreen canvas to draw on. A ShapeCanvas
 * prepares GL settings, hands them to its layer, has the layer generate a texture, and pushes a
 * destination around that texture; its destructor pops it again. In between, a test clears, draws
 * through the layer and calls read(), whose bytes pixel() then indexes. Both clear() and read() go
 * through the canvas's own frame buffer manager.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAVLayer.h"

namespace shapetest {

using namespace NQVideoEngine::Core;

inline PLPathData polygon(const std::vector<Vec2T<double>>& points, bool closed = true)
{
    PLPathData data;
    for (const Vec2T<double>& p : points) {
        data.addPathPoint(p, Vec2T<double>(), Vec2T<double>());
    }
    if (closed) {
        data.closePath();
    }
    return data;
}

inline PLPathData box(double x, double y, double w, double h)
{
    return polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

inline std::shared_ptr<PLPath> path(const PLPathData& data)
{
    // The outline is stored as the shape stream's default value, with no keyframe set here; the
    // caller still has to evaluate the path.
    auto p = std::make_shared<PLPath>();
    p->shapeStream()->setDefaultValue(PropertyValue(data));
    return p;
}

// A layer of width x height pixels whose MVP maps layer pixels (y down) onto the view.
class PixelLayer : public RenderAVLayer {
public:
    PixelLayer(int width, int height)
        : RenderAVLayer("shape test layer", width, height)
    {
        mMvp = Mat4T<float>::ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
    }
    Mat4T<float> mvpMatrix() override { return mMvp; }
    // mvpMatrix() returns this by value on each call, so a test can assign another matrix between
    // draws.
    Mat4T<float> mMvp;
};

// A layer with GL settings and a render destination of its own size, for drawing and reading back.
struct ShapeCanvas {
    ShapeCanvas(int width, int height)
        : layer(width, height)
        , settings(std::make_shared<GLGlobalSettings>(nullptr))
    {
        settings->updateBeforeDraw(TimeUnit(0.0, 30.0));
        layer.setGLGlobalSettings(settings);
        target = layer.generateTexture(width, height);
        destination = std::make_shared<GLRenderDestination>(target);
        settings->frameBufferManager()->pushDestination(destination);
    }
    // Undoes the push in the constructor. The body runs before the members are destroyed, so
    // settings is still alive here.
    ~ShapeCanvas() { settings->frameBufferManager()->popDestination(); }

    void clear() { settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0)); }

    // RGBA8 of the destination's texture, top row first.
    std::vector<uint8_t> read()
    {
        std::shared_ptr<GLTexture> texture = destination->texture();
        const int w = texture->width;
        const int h = texture->height;
        // Selects the canvas's destination before reading, without asking for a clear as clear()
        // does, so the drawn pixels survive.
        settings->frameBufferManager()->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        std::vector<uint8_t> bottomUp = nqtest::readPixelsRGBA(0, 0, w, h);
        std::vector<uint8_t> out(bottomUp.size());
        // The rows read back start at the bottom, so they are copied in reverse order. With h = 4,
        // output row 0 comes from source row 3, bytes 3 * w * 4 up to 4 * w * 4.
        for (int y = 0; y < h; ++y) {
            std::copy(bottomUp.begin() + static_cast<long>((h - 1 - y) * w * 4),
                bottomUp.begin() + static_cast<long>((h - y) * w * 4), out.begin() + static_cast<long>(y * w * 4));
        }
        return out;
    }

    PixelLayer layer;
    std::shared_ptr<GLGlobalSettings> settings;
    std::shared_ptr<GLTexture> target;
    std::shared_ptr<GLRenderDestination> destination;
};

// Points at the four bytes of one pixel: width 10, x 3, y 2 gives byte 92. The pointer lasts only
// as long as the vector's storage, and x and y must lie inside the image.
inline const uint8_t* pixel(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    return &rgba[static_cast<size_t>((y * width + x) * 4)];
}

} // namespace shapetest
