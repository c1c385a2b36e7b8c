/*
 * Supplies an effect and a layer with settable behaviour for tests of the render tree.
 * registerTestEffect has to run before the registry can make or copy the effect by its match name.
 * In a frame, prepareForFrame passes the margin on to the parent layer's size data, and drawSelf
 * counts the call without drawing.
 */
#pragma once

#include <string>

#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace treetest {

using namespace NQVideoEngine::Core;

// An effect that counts its destruction and can grow its layer by a margin on each side.
class TestEffect : public RenderEffect {
public:
    static constexpr const char* kMatchName = "Test_Effect";
    // Declared only, so one source file of a program that uses it has to define it.
    static int destroyed;

    explicit TestEffect(RenderLayer* host, int margin = 0)
        : RenderEffect(host, kMatchName)
        , margin(margin)
    {
        amount = rootStream()->addKeyframeStream("Test Amount", "Amount", PropertyValue::kOneD);
    }
    // The counters and draws start at their defaults instead of being copied.
    TestEffect(const TestEffect& other)
        : RenderEffect(other)
        , margin(other.margin)
    {
        amount = rootStream()->addKeyframeStreamByCopy(other.amount);
    }
    ~TestEffect() override { ++destroyed; }

    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit&) override
    {
        if (margin == 0) {
            return false;
        }
        // Margin 10 turns an origin size of 100 x 50 into 120 x 70. The size is set afresh from
        // originSize, while offset adds to what is already there.
        data.size = Vec2i(data.originSize.x + 2 * margin, data.originSize.y + 2 * margin);
        data.offset.x += static_cast<float>(margin);
        data.offset.y += static_cast<float>(margin);
        data.effectOffset = Vec2T<float>(static_cast<float>(margin), static_cast<float>(margin));
        return true;
    }
    void prepareForFrame(const TimeUnit& t) override
    {
        ++prepared;
        if (parent() != nullptr) {
            willExtendLayerSize(parent()->layerSizeExtendData(), t);
        }
    }
    bool drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&) override
    {
        ++drawn;
        return draws;
    }

    int margin;
    bool draws = true;
    int prepared = 0;
    int drawn = 0;
    std::shared_ptr<KeyframeStream> amount;
};

// Registers TestEffect with the effect registry once.
inline void registerTestEffect()
{
    // The static is initialised once per program, so later calls register nothing.
    static const bool registered = [] {
        RenderEffectManager::registerEffect(
            TestEffect::kMatchName, [](RenderLayer* host) { return new TestEffect(host); },
            [](RenderEffect* source, RenderLayer* host) {
                auto* copy = new TestEffect(*static_cast<TestEffect*>(source));
                // The copy constructor is given no host, so the new one is set here.
                copy->setParent(host);
                return copy;
            });
        return true;
    }();
    (void)registered;
}

// A layer with content that shows a composition through its source, for the composition walks.
class NestingLayer : public RenderLayer {
public:
    // nested is a plain pointer and is not owned: the composition must outlive its use through
    // this layer.
    NestingLayer(RenderComp* comp, RenderComp* nested)
        : RenderLayer(comp, kKindAV)
        , nested(nested)
    {
    }
    bool hasContent() const override { return true; }
    RenderComp* nestedComp() const override { return nested; }
    RenderComp* nested;
};

} // namespace treetest
