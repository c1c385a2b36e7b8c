#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAVLayer.h"

#include "../GLTestUtil.h"

namespace passtest {

using namespace NQVideoEngine::Core;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    float operator[](int c) const { return c == 0 ? r : c == 1 ? g : c == 2 ? b : a; }
};

// An 8-bit RGBA texture of the given pixels (rows bottom-up, as GL stores them).
inline std::shared_ptr<GLTexture> makeTexture(
    int width, int height, const std::vector<Rgba>& pixels, bool flipped = false)
{
    std::vector<unsigned char> bytes;
    for (const Rgba& p : pixels) {
        for (int c = 0; c < 4; ++c) {
            bytes.push_back(static_cast<unsigned char>(std::lround(std::fmin(std::fmax(p[c], 0.0f), 1.0f) * 255.0f)));
        }
    }
    auto texture = std::make_shared<GLTexture>(CreateTexture(width, height, true, bytes.data()));
    texture->flipped = flipped;
    return texture;
}

// The value an 8-bit texel stores for v.
inline float quantized(float v)
{
    return std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f) / 255.0f;
}

inline Rgba quantized(const Rgba& p)
{
    return {quantized(p.r), quantized(p.g), quantized(p.b), quantized(p.a)};
}

inline std::vector<Rgba> readBack(const GLTexture& texture)
{
    const std::vector<unsigned char> bytes = gltest::readTexture(texture.id, texture.width, texture.height);
    std::vector<Rgba> out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i]
            = {bytes[4 * i] / 255.0f, bytes[4 * i + 1] / 255.0f, bytes[4 * i + 2] / 255.0f, bytes[4 * i + 3] / 255.0f};
    }
    return out;
}

inline void expectPixel(const Rgba& actual, const Rgba& expected, float tolerance, const std::string& label)
{
    for (int c = 0; c < 4; ++c) {
        // The 8-bit target clamps what the shader writes.
        EXPECT_NEAR(actual[c], std::fmin(std::fmax(expected[c], 0.0f), 1.0f), tolerance) << label << " channel " << c;
    }
}

// Pixels of a w x h picture (rows bottom-up) from a function of (x, row).
template <class F> inline std::vector<Rgba> picture(int w, int h, F f)
{
    std::vector<Rgba> out;
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            out.push_back(quantized(f(x, row)));
        }
    }
    return out;
}

inline Rgba scaled(const Rgba& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

// A layer with its own template GL settings, inside one frame for the whole test.
class PassTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        settings = std::make_shared<GLGlobalSettings>(nullptr);
        layer = std::make_unique<RenderAVLayer>("layer", layerWidth, layerHeight);
        layer->setGLGlobalSettings(settings);
        settings->updateBeforeDraw(time);
    }
    void TearDown() override
    {
        settings->updateAfterDraw(time);
        layer.reset();
        settings.reset();
    }

    // A texture of the size, filled with an opaque colour so that a pass that does not clear shows it.
    std::shared_ptr<GLTexture> target(int width, int height, const Rgba& fill = {0.2f, 0.4f, 0.6f, 1.0f})
    {
        return makeTexture(width, height, std::vector<Rgba>(static_cast<size_t>(width * height), fill));
    }

    // Runs draw with a destination over texture on top of the layer's stack, then reads the texture back.
    std::vector<Rgba> drawInto(const std::shared_ptr<GLTexture>& texture, const std::function<void()>& draw)
    {
        auto destination = std::make_shared<GLRenderDestination>(texture);
        settings->frameBufferManager()->pushDestination(destination);
        draw();
        settings->frameBufferManager()->popDestination();
        return readBack(*texture);
    }

    int layerWidth = 8;
    int layerHeight = 8;
    TimeUnit time;
    std::shared_ptr<GLGlobalSettings> settings;
    std::unique_ptr<RenderAVLayer> layer;
};

} // namespace passtest
