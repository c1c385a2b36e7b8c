#pragma once

#include <memory>
#include <string>

#include "DrawTestUtil.h"
#include "MaskTestUtil.h"
#include "core/Unique.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "tree/MaskGroup.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace comptest {

using namespace NQVideoEngine::Core;

// A template built in code: GL settings, a source table and a main composition of the given size (60 frames
// at 30 fps), drawn frame by frame into memory.
struct Template {
    Template(int width, int height)
        : settings(std::make_shared<GLGlobalSettings>(nullptr))
        , table(std::make_shared<AVSourceTable>())
        , comp(std::make_unique<RenderComp>(nullptr, width, height, 60, "main"))
    {
        comp->setGLGlobalSettings(settings);
        comp->setSourceTable(table);
    }
    ~Template()
    {
        // Nested compositions go while the main one, whose source table they use, still exists.
        owned.clear();
        comp.reset();
        settings->updateAfterDraw(TimeUnit());
    }

    RenderComp& main() { return *comp; }

    // A layer of comp showing a solid of the colour (straight alpha), its top-left corner at (x, y).
    RenderAVLayer* solid(RenderComp& into, const ColorT<float>& color, int w, int h, float x, float y)
    {
        const std::string key = table->createSolidSource(color, w, h, Unique::GenerateID(), "");
        auto* layer = new RenderAVLayer(&into);
        into.addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setLayerDuration(into.compDuration());
        layer->setPosition(Vec3T<float>(x, y, 0));
        return layer;
    }
    RenderAVLayer* solid(const ColorT<float>& color, int w, int h, float x, float y)
    {
        return solid(*comp, color, w, h, x, y);
    }

    // A composition of the template, nested in main through a layer at (x, y).
    RenderComp* nested(int w, int h, RenderAVLayer** layerOut, float x, float y)
    {
        auto* inner = new RenderComp(comp.get(), w, h, 60, Unique::GenerateID());
        owned.emplace_back(inner);
        const std::string key = table->createCompSource(inner, Unique::GenerateID(), "");
        auto* layer = new RenderAVLayer(comp.get());
        comp->addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setPosition(Vec3T<float>(x, y, 0));
        *layerOut = layer;
        return inner;
    }

    drawtest::Picture draw(double seconds = 0)
    {
        const TimeUnit t(seconds, 30.0);
        settings->updateBeforeDraw(t);
        comp->setCurrentCompTime(t);
        comp->draw(nullptr, t);
        std::shared_ptr<GLTexture> out = comp->getOutputTexture();
        EXPECT_TRUE(out);
        return out ? drawtest::Picture::of(*out) : drawtest::Picture();
    }

    std::shared_ptr<GLGlobalSettings> settings;
    std::shared_ptr<AVSourceTable> table;
    std::unique_ptr<RenderComp> comp;
    std::vector<std::unique_ptr<RenderComp>> owned;
};

inline ColorT<float> rgb(float r, float g, float b, float a = 1)
{
    return ColorT<float>(r, g, b, a);
}

} // namespace comptest
