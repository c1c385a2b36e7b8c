#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../GLTestUtil.h"
#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/StencilBuffer.h"
#include "gl/shape/DrawableShape.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"
#include "tree/RenderLayer.h"

namespace shapetest {

using namespace NQVideoEngine::Core;

// RGBA8 pixels read back from a target, addressed in shape coordinates (x right, y down from the top).
class Picture {
public:
    Picture(std::vector<unsigned char> pixels, int width, int height)
        : mPixels(std::move(pixels))
        , mWidth(width)
        , mHeight(height)
    {
    }
    std::array<int, 4> at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(mHeight - 1 - y) * static_cast<size_t>(mWidth) + x) * 4;
        return {mPixels[i], mPixels[i + 1], mPixels[i + 2], mPixels[i + 3]};
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    // Sum of alpha / 255 over the picture: the covered area in pixels.
    double coverage() const
    {
        double sum = 0;
        for (size_t i = 3; i < mPixels.size(); i += 4) {
            sum += mPixels[i] / 255.0;
        }
        return sum;
    }
    // Row r as GL stores it (0 is the bottom row).
    const unsigned char* glRow(int r) const { return &mPixels[static_cast<size_t>(r) * mWidth * 4]; }
    const std::vector<unsigned char>& pixels() const { return mPixels; }

private:
    std::vector<unsigned char> mPixels;
    int mWidth;
    int mHeight;
};

// A layer with GL settings whose current destination is a colour texture with an 8-bit stencil, as masks draw.
class ShapeCanvasTest : public nqtest::GLTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        GLTest::SetUp();
        settings = std::make_shared<GLGlobalSettings>(&config);
        layer = std::make_unique<RenderLayer>("layer", kSize, kSize);
        layer->setGLGlobalSettings(settings);
        target = std::make_shared<GLTexture>(CreateTexture(kSize, kSize, true, nullptr));
        stencil = std::make_unique<StencilBuffer>(kSize, kSize);
        destination = std::make_shared<GLRenderDestination>(target);
        destination->setAttachment(GLRenderDestination::StencilAttachment, stencil->renderbuffer(), false);
        destination->setAttachmentEnable(false, true);
        settings->frameBufferManager()->pushDestination(destination);
    }

    void TearDown() override
    {
        settings->frameBufferManager()->popDestination();
        destination.reset();
        stencil.reset();
        DeleteTexture(*target);
        layer.reset();
        settings.reset();
    }

    // A drawable shape of the layer with its content and brushes (either brush may be null).
    std::unique_ptr<DrawableShape> makeShape(bool antiAlias, Shape* content, Brush* fill, Brush* stroke = nullptr)
    {
        std::unique_ptr<DrawableShape> shape(DrawableShape::create(layer.get(), false));
        shape->setAntiAlias(antiAlias);
        shape->setContentShape(content);
        shape->setFillBrush(fill);
        shape->setStrokeBrush(stroke);
        return shape;
    }

    // One frame as the render manager runs it, without GL errors; the picture the shape drew.
    Picture frame(DrawableShape& shape, const std::shared_ptr<GLTexture>& texture = nullptr, bool* drawn = nullptr)
    {
        while (gl()->glGetError() != GL_NO_ERROR) { }
        settings->updateBeforeDraw(TimeUnit());
        const bool result = shape.draw(texture, TimeUnit());
        settings->updateAfterDraw(TimeUnit());
        EXPECT_EQ(gl()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (drawn) {
            *drawn = result;
        }
        return Picture(gltest::readTexture(target->id, kSize, kSize), kSize, kSize);
    }

    Config config;
    std::shared_ptr<GLGlobalSettings> settings;
    std::unique_ptr<RenderLayer> layer;
    std::shared_ptr<GLTexture> target;
    std::unique_ptr<StencilBuffer> stencil;
    std::shared_ptr<GLRenderDestination> destination;
};

} // namespace shapetest
