#include "tree/DropShadowLayerStyle.h"

#include <cmath>

#include "effects/blur/GaussianBlurEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerStyleSupport.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

DropShadowLayerStyle::DropShadowLayerStyle(RenderAVLayer* layer)
    : RenderLayerStyle(layer, kEnableKey, kTypeDropShadow)
{
    const std::shared_ptr<NamedGroupStream>& group = rootStream();
    const auto add = [&](const char* matchName, const char* name, int type, const PropertyValue& value) {
        std::shared_ptr<KeyframeStream> stream = group->addKeyframeStream(matchName, name, type);
        stream->setDefaultValue(value);
        return stream;
    };
    mModeStream = add("dropShadow/mode2", "Blend Mode", PropertyValue::kOneD, PropertyValue(0.0));
    mColorStream = add("dropShadow/color", "Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 0, 0, 1)));
    mOpacityStream = add("dropShadow/opacity", "Opacity", PropertyValue::kOneD, PropertyValue(75.0));
    mAngleStream = add("dropShadow/localLightingAngle", "Angle", PropertyValue::kOneD, PropertyValue(120.0));
    mDistanceStream = add("dropShadow/distance", "Distance", PropertyValue::kOneD, PropertyValue(5.0));
    mBlurStream = add("dropShadow/blur", "Size", PropertyValue::kOneD, PropertyValue(0.0));
    makePasses();
}

DropShadowLayerStyle::DropShadowLayerStyle(const DropShadowLayerStyle& other)
    : RenderLayerStyle(other)
    , mModeStream(rootStream()->addKeyframeStreamByCopy(other.mModeStream))
    , mColorStream(rootStream()->addKeyframeStreamByCopy(other.mColorStream))
    , mOpacityStream(rootStream()->addKeyframeStreamByCopy(other.mOpacityStream))
    , mAngleStream(rootStream()->addKeyframeStreamByCopy(other.mAngleStream))
    , mDistanceStream(rootStream()->addKeyframeStreamByCopy(other.mDistanceStream))
    , mBlurStream(rootStream()->addKeyframeStreamByCopy(other.mBlurStream))
{
    makePasses();
}

DropShadowLayerStyle::~DropShadowLayerStyle()
{
    delete mBlurEffect;
    delete mLayerBlendPass;
    delete mShadowBlendPass;
}

void DropShadowLayerStyle::makePasses()
{
    mBlurEffect = new GaussianBlurEffect(mParent);
    mBlurEffect->setStandalone(true);
    mLayerBlendPass = new AEBlendPass(mParent);
    mShadowBlendPass = new AEBlendPass2(mParent);
}

void DropShadowLayerStyle::setParent(RenderLayer* parent)
{
    RenderLayerStyle::setParent(parent);
    mBlurEffect->setParent(parent);
    mLayerBlendPass->setParent(parent);
    mShadowBlendPass->setParent(parent);
}

void DropShadowLayerStyle::prepareForFrame(const TimeUnit& time)
{
    RenderLayerStyle::prepareForFrame(time);
    const long long ms = LayerStyleSupport::streamTime(time);
    LayerStyleSupport::sampleCommon(mModeStream, mColorStream, mOpacityStream, ms, mBlendMode, mColor, mOpacity);
    KeyframeStream::LoadValueForTime(mAngleStream, ms, &mAngle, false);
    KeyframeStream::LoadValueForTime(mDistanceStream, ms, &mDistance, false);
    KeyframeStream::LoadValueForTime(mBlurStream, ms, &mBlurSize, false);
    mBlurSize /= 3.0f;
    const float theta = (180.0f - mAngle) * 0.0174532924f;
    mOffsetTransform = AffineT<float>(1, 0, mDistance * std::cos(theta), 0, 1, mDistance * std::sin(theta));
}

bool DropShadowLayerStyle::hasAnimation()
{
    return LayerStyleSupport::anyAnimated(
        {&mModeStream, &mColorStream, &mOpacityStream, &mAngleStream, &mDistanceStream, &mBlurStream});
}

void DropShadowLayerStyle::unprepare()
{
    RenderLayerStyle::unprepare();
    mBlurEffect->unprepare();
    mLayerBlendPass->unprepare();
    mShadowBlendPass->unprepare();
}

bool DropShadowLayerStyle::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent ? mParent->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    if (!destination || !texture) {
        return true;
    }
    const Vec2i size = LayerStyleSupport::compSize(mParent, false);
    const Vec2i scaled = LayerStyleSupport::compSize(mParent, true);

    destination->save();
    std::shared_ptr<GLTexture> silhouette = mParent->generateTexture(scaled.x, scaled.y);
    destination->setTexture(silhouette);
    mBlurEffect->setSize(size.x, size.y);
    mBlurEffect->setBlurScale(mBlurSize);
    mBlurEffect->setColor(ColorT<float>(mColor.r, mColor.g, mColor.b, 1.0f));
    if (layerTexture()) {
        mBlurEffect->draw(layerTexture(), time);
    }

    std::shared_ptr<GLTexture> shadow = mParent->generateTexture(scaled.x, scaled.y);
    destination->setTexture(shadow);
    mShadowBlendPass->setAlpha(mOpacity, true);
    mShadowBlendPass->setBlendMode(mBlendMode);
    mShadowBlendPass->setSourceTextureSize(size.x, size.y);
    mShadowBlendPass->setTransForm(mOffsetTransform);
    mShadowBlendPass->setViewSize(size.x, size.y);
    mShadowBlendPass->setPreviousTexture(backdropTexture());
    mShadowBlendPass->draw(silhouette, time);
    mShadowBlendPass->setPreviousTexture(nullptr);
    destination->restore();

    // The layer's running result at full opacity over the shadow, in the same view.
    mLayerBlendPass->setSourceTextureSize(size.x, size.y);
    mLayerBlendPass->setViewSize(size.x, size.y);
    mLayerBlendPass->setPreviousTexture(shadow);
    mLayerBlendPass->draw(texture, time);
    mLayerBlendPass->setPreviousTexture(nullptr);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
