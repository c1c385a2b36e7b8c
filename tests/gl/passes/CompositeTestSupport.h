#pragma once

#include <memory>
#include <vector>

#include "PassTestSupport.h"
#include "gl/passes/CompositeRenderPass.h"
#include "tree/RenderComp.h"

namespace passtest {

// A composition of compWidth x compHeight holding the fixture's layer (layerWidth x layerHeight), placed by the
// composition's pixel projection (origin top left, y down).
class CompositeTest : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        comp = std::make_unique<RenderComp>(nullptr, compWidth, compHeight, 30, "comp");
        comp->setGLGlobalSettings(settings);
        layer->setParentComp(comp.get());
    }
    void TearDown() override
    {
        PassTest::TearDown();
        comp.reset();
    }

    std::unique_ptr<CompositeRenderPass> makePass(BlendMode mode = BlendNormal, int matteType = 0)
    {
        auto pass = std::make_unique<CompositeRenderPass>(layer.get(), mode, matteType, 0, 0, false);
        pass->setProjection(comp->orthoProjection());
        return pass;
    }

    // One draw of the pass with source over previous into a fresh target of the composition's size.
    std::vector<Rgba> composite(
        CompositeRenderPass& pass, const std::shared_ptr<GLTexture>& source, const std::shared_ptr<GLTexture>& previous)
    {
        auto output = target(compWidth, compHeight);
        pass.setSourceTexture(source);
        std::vector<Rgba> pixels = drawInto(output, [&] { EXPECT_TRUE(pass.draw(previous, time)); });
        DeleteTexture(*output);
        return pixels;
    }

    int compWidth = 8;
    int compHeight = 8;
    std::unique_ptr<RenderComp> comp;
};

} // namespace passtest
