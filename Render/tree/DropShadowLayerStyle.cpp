/*
 * Draws a shadow in three passes: the layer's texture is blurred into a tinted silhouette, the
 * silhouette is shifted and blended with the backdrop into a second texture, and the layer's
 * running result is drawn over that into the caller's destination. prepareForFrame works out the
 * blur scale and the shift that drawSelf uses, so it has to run first. The style owns the three
 * pass objects and hands them each new parent.
 */
#include "tree/DropShadowLayerStyle.h"

#include <cmath>

// Kept: the style blurs its silhouette with the gaussian blur effect it exposes.
#include "effects/blur/GaussianBlurEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "tree/LayerStyleSupport.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyleManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const LayerStyleRegistrar<DropShadowLayerStyle> registrar;

} // namespace

const StreamTable<DropShadowLayerStyle>& DropShadowLayerStyle::streamTable()
{
    using Style = DropShadowLayerStyle;
    using Row = StreamTable<Style>::Row;
    static const StreamTable<Style> table(&Style::mStreams,
        {
            Row("dropShadow/mode2", "Blend Mode", PropertyValue::kOneD, 0).loads(&Style::mBlendMode),
            Row("dropShadow/color", "Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 0, 0, 1)))
                .loads(&Style::mColor),
            Row("dropShadow/opacity", "Opacity", PropertyValue::kOneD, 75).loads(&Style::mOpacity, true),
            Row("dropShadow/localLightingAngle", "Angle", PropertyValue::kOneD, 120).loads(&Style::mAngle),
            Row("dropShadow/distance", "Distance", PropertyValue::kOneD, 5).loads(&Style::mDistance),
            Row("dropShadow/blur", "Size", PropertyValue::kOneD, 0).loads(&Style::mBlurSize),
        });
    return table;
}

DropShadowLayerStyle::DropShadowLayerStyle(RenderAVLayer* layer)
    : RenderLayerStyle(layer, kEnableKey, kTypeDropShadow)
{
    streamTable().create(*this);
    makePasses();
}

// The copy makes passes of its own; with shared pointers both destructors would delete the same
// objects. mOffsetTransform is not copied here, the next prepareForFrame computes it.
DropShadowLayerStyle::DropShadowLayerStyle(const DropShadowLayerStyle& other)
    : RenderLayerStyle(other)
{
    streamTable().copy(*this, other);
    makePasses();
}

// The header only forward-declares the pass classes; deleting them needs the full definitions
// included above.
DropShadowLayerStyle::~DropShadowLayerStyle()
{
    delete mBlurEffect;
    delete mLayerBlendPass;
    delete mShadowBlendPass;
}

// Each constructor calls this once, after the base part is built, since it reads mParent. Another
// call would leak the earlier three objects.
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
    streamTable().load(*this, LayerStyleSupport::streamTime(time));
    // Scaled in place, which relies on the load above having just written the stream value: a size
    // of 30 becomes 10, and a second division without a fresh load would make it 3.33.
    mBlurSize /= 3.0f;
    // Degrees to radians, with the angle mirrored so that 180 shifts along positive x alone. The
    // defaults, angle 120 and distance 5, give 60 degrees and a shift of about (2.5, 4.33).
    const float theta = (180.0f - mAngle) * 0.0174532924f;
    mOffsetTransform = AffineT<float>(1, 0, mDistance * std::cos(theta), 0, 1, mDistance * std::sin(theta));
}

bool DropShadowLayerStyle::hasAnimation()
{
    return streamTable().animated(*this);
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
    // Textures are allocated at the scaled size, while the passes are given the unscaled one.
    const Vec2i scaled = LayerStyleSupport::compSize(mParent, true);

    // Saved before the target texture is swapped. The matching restore has to precede the layer
    // blend, or that blend would land in the shadow texture.
    destination->save();
    std::shared_ptr<GLTexture> silhouette = mParent->generateTexture(scaled.x, scaled.y);
    destination->setTexture(silhouette);
    mBlurEffect->setSize(size.x, size.y);
    mBlurEffect->setBlurScale(mBlurSize);
    // Alpha stays 1 because the opacity is applied once, in the shadow blend; 0.75 applied in both
    // would come to 0.5625.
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
    // Cleared so that a later draw cannot pick up this frame's backdrop.
    mShadowBlendPass->setPreviousTexture(nullptr);
    destination->restore();

    // The layer's running result at full opacity over the shadow, in the same view.
    mLayerBlendPass->setSourceTextureSize(size.x, size.y);
    mLayerBlendPass->setViewSize(size.x, size.y);
    // The shadow was already blended with the backdrop, so it serves as everything below the
    // layer.
    mLayerBlendPass->setPreviousTexture(shadow);
    mLayerBlendPass->draw(texture, time);
    mLayerBlendPass->setPreviousTexture(nullptr);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
