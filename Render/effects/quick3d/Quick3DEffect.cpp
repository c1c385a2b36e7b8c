#include "effects/quick3d/Quick3DEffect.h"

#include <string>

#include "effects/quick3d/Quick3DStreams.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Quick3DEffect::kMatchName = "JX_Quick3D";

namespace {

const EffectRegistrar<Quick3DEffect> registrar{Quick3DEffect::kMatchName};

} // namespace

Quick3DEffect::Quick3DEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    setupStreamData();
}

Quick3DEffect::Quick3DEffect(const Quick3DEffect& other)
    : PassThroughEffect(other)
{
    bindStreamReferences();
}

void Quick3DEffect::setupStreamData()
{
    declareStreams(Quick3DStreams::declarations());
    bindStreamReferences();
}

void Quick3DEffect::bindStreamReferences()
{
    auto find = [this](int number) { return rootStream()->getKeyframeStreamByMatchName(Quick3DStreams::id(number)); };
    mModelLayerStreams.clear();
    for (int number : Quick3DStreams::modelLayerNumbers()) {
        mModelLayerStreams.push_back(find(number));
    }
    mMapLayerStreams.clear();
    for (int number : Quick3DStreams::mapLayerNumbers()) {
        mMapLayerStreams.push_back(find(number));
    }
    mAntiAlias = find(Quick3DStreams::kAntiAlias);
    mRenderPrecision = find(Quick3DStreams::kRenderPrecision);
    mModelBlend = find(Quick3DStreams::kModelBlend);
    mModelBlendFactor = find(Quick3DStreams::kModelBlendFactor);
}

bool Quick3DEffect::deviceDetect()
{
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
