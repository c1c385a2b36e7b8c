#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAVLayer.h"

namespace treetest {

// The RGBA pixels of a texture, bottom row first.
inline std::vector<uint8_t> readTexture(const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture)
{
    NQVideoEngine::Core::GLRenderDestination destination(texture);
    destination.bind(false, NQVideoEngine::Core::ColorT<float>(0, 0, 0, 0));
    std::vector<uint8_t> pixels = nqtest::readPixelsRGBA(0, 0, texture->width, texture->height);
    destination.unbind();
    return pixels;
}

// A GL test with one frame of GL settings open and a layer of a fixed size that draws through them.
template <int Width, int Height> class LayerGLTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        settings = std::make_shared<NQVideoEngine::Core::GLGlobalSettings>(nullptr);
        settings->updateBeforeDraw(time);
        layer = std::make_unique<NQVideoEngine::Core::RenderAVLayer>("layer", Width, Height);
        layer->setGLGlobalSettings(settings);
    }
    void TearDown() override { settings->updateAfterDraw(time); }

    const NQVideoEngine::Core::TimeUnit time{0LL, 30.0};
    std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings;
    std::unique_ptr<NQVideoEngine::Core::RenderAVLayer> layer;
};

} // namespace treetest
