// Drawing a RenderAVLayer: its matte, its composite pass, collapsed and adjustment layers, layer styles and
// placed content.
#include "tree/RenderAVLayer.h"

#include <algorithm>
#include <typeinfo>

#include "core/corelog.h"
#include "gl/CompositingRoad.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "gl/passes/CompositeRenderPass.h"
#include "media/AVSource.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Draws a layer into the current render destination: the source picture is masked, run through the
// effects and handed to the composite pass with its placement, alpha and matte. drawSelf branches
// into adjustment, collapsed and ordinary drawing, and drawPlacedContent is a second entry for
// content laid out over the whole composition; these paths share beginComposite, setUpMatte and
// finishComposite. prepareMatte has to run earlier in the frame, since it fills the matte members
// that setUpMatte reads and endFrame clears. Changes of destination sit between save and restore,
// and with layer styles that pair spans beginComposite and finishComposite.
const ColorT<float> kClear(0, 0, 0, 0);

} // namespace

// Leaves the matte in one of two forms for setUpMatte: the matte layer's bare source texture,
// still to be placed, or a picture of the matte layer already drawn at destination size, marked by
// mMattePreRendered. The early returns leave no texture and the flag false.
void RenderAVLayer::prepareMatte(const TimeUnit& time)
{
    mMatteTexture.reset();
    mMattePreRendered = false;
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte == nullptr || !matte->visibleAtCurrentTime() || !matte->hasContent()) {
        return;
    }
    // A flat matte layer without mask, effects or styles needs no drawing of its own: the
    // composite pass can apply its alpha, transform and size to the source texture directly.
    if (!matte->is3D() && !matte->isCollapse() && !matte->hasMask() && matte->numValidEffects() == 0
        && matte->numValidLayerStyle() == 0) {
        matte->prepareForFrameWith(time, false, false, true);
        mMatteTexture = matte->getPureSourceTexture();
        return;
    }

    AVSource* matteSource = matte->currentSource();
    // Holds only for the draw below; the matte layer's own setting is saved before it and put back
    // after it.
    const bool tempNoCollapse = matte->isCollapse() && matteSource != nullptr
        && matteSource->sourceType() == AVSourceTypeComposition && !matte->break3DDepthTest();
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!destination) {
        return;
    }
    std::shared_ptr<GLTexture> texture = generateTexture(destination->width(), destination->height());
    destination->save();
    destination->setTexture(texture);
    if (matte->is3D()) {
        // Only when both layers are 3D does the matte draw get the depth buffer of this layer;
        // otherwise the destination's depth attachment is not replaced.
        if (is3D()) {
            mDepthStencil.make(destination->width(), destination->height(), textureManager());
            destination->setAttachment(
                GLRenderDestination::DepthAttachment, static_cast<int>(mDepthStencil.id()), false);
        }
        destination->setDepthBufferEnable(true);
        framebuffers->useCurrentDestination(true, kClear);
        GLClearBound(false, kClear, true);
        destination->setDepthBufferEnable(false);
    }
    const bool savedNoCollapse = matte->noCollapse();
    matte->setNoCollapse(tempNoCollapse);
    const bool drew = matte->draw(nullptr, time);
    matte->setNoCollapse(savedNoCollapse);
    // The texture is published only after a successful draw, so a failed one leaves the matte null
    // instead of handing on a picture with undefined content.
    if (drew) {
        mMatteTexture = texture;
        mMattePreRendered = true;
    }
    destination->restore();
}

// ---- drawing ----

void RenderAVLayer::placeOnPass(CompositeRenderPass* pass, RenderComp* realComp, const Mat4T<float>& transform)
{
    if (is3D()) {
        // The view is the inverse of the camera's world transform, because that transform leads
        // from camera space to the world. The flat branch never sets a camera, so callers reset it
        // to identity before they call this; otherwise one from an earlier draw would remain.
        if (RenderCameraLayer* camera = realComp->cameraLayer()) {
            pass->setCamera(camera->getCurrentWorldAETransformWithLocal().inverse());
            pass->setTransform(transform);
            pass->setProjection(camera->getProjectionMatrix());
        }
        return;
    }
    pass->setTransform(transform);
    pass->setProjection(realComp->compOrthoProjectionMatrix());
}

// Measures by setting up the composite pass with the layer's real placement, so camera, transform,
// projection and source size of mCompositePass are overwritten. That does no harm in drawSelf,
// which sets the same values for its own draw. Without a destination the result is 0.
double RenderAVLayer::drawnPixelsPerTexel(RenderComp* realComp, const GLTexture& picture)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!destination) {
        return 0;
    }
    mCompositePass->setCamera(Mat4T<float>());
    placeOnPass(mCompositePass, realComp, getCurrentWorldAETransformWithLocal());
    mCompositePass->setSourceSize(width(false), height(false));
    return mCompositePass->targetPixelsPerTexel(
        picture.width, picture.height, destination->width(), destination->height());
}

void RenderAVLayer::mipmapMinifiedImage(RenderComp* realComp, const GLTexture& picture)
{
    // Only still images qualify, and one that already has a mipmap chain is left alone. The size
    // test also keeps the divisions below away from zero.
    if (mSource == nullptr || !mSource->isStillImage() || picture.mipmap != 0 || picture.width <= 0
        || picture.height <= 0) {
        return;
    }
    // Masks and effects read the picture first, at the layer's size at the resolution ratio; else the composite
    // reads it as placed.
    double scale = 0;
    if (hasMask() || numValidEffects() > 0) {
        // The stronger reduction of the two axes decides: a picture of 4000 by 1000 read at 1000
        // by 500 gives 0.25 and 0.5, so the scale is 0.25.
        scale = std::min(static_cast<double>(convertByResolutionRatio(width(false))) / picture.width,
            static_cast<double>(convertByResolutionRatio(height(false))) / picture.height);
    } else {
        scale = drawnPixelsPerTexel(realComp, picture);
    }
    if (scale < kMinifiedBelow) {
        mSource->mipmapStillImage(textureManager());
    }
}

// Gives a masked or filtered copy its own mipmap chain and returns the bytes held for it in the
// texture budget. The caller has to release exactly that amount after the draw; 0 means nothing
// was held.
int64_t RenderAVLayer::mipmapMinifiedCopy(RenderComp* realComp, GLTexture& copy)
{
    // Only a texture that belongs to a pool is changed, because the pool is what switches the
    // chain off again on reuse.
    if (mSource == nullptr || !mSource->isStillImage() || copy.pool() == nullptr || copy.mipmap != 0
        || drawnPixelsPerTexel(realComp, copy) >= kMinifiedBelow) {
        return 0;
    }
    std::shared_ptr<GLTextureManager> budget = textureManager();
    // Each mipmap level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ... comes
    // to 1/3. A copy of 3,000,000 bytes thus needs about 1,000,000 more.
    const int64_t bytes = GLTextureManager::bytesOf(copy.width, copy.height, copy.format) / 3;
    // When the budget refuses, the copy is drawn without a chain, which costs quality but not the
    // draw.
    if (budget && !budget->hold(bytes, "mipmap chain of an image", copy.width, copy.height)) {
        return 0;
    }
    // The pool switches the chain off when it hands the texture out again.
    copy.enableMipmap(true, false, false);
    // Without a texture manager the chain is on but nothing was held, so 0 keeps the caller from
    // releasing through a null manager.
    return budget ? bytes : 0;
}

void RenderAVLayer::setUpMatte(CompositeRenderPass* pass, RenderComp* realComp)
{
    if (mMatteType == kMatteNone) {
        return;
    }
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte == nullptr) {
        // The layer asks for a matte but has no usable matte layer, so the pass is told to ignore
        // it and the layer is drawn unmatted.
        pass->setMatteType(kMatteNone);
        return;
    }
    pass->setMatteType(mMatteType);
    pass->setMatteTexture(mMatteTexture);
    // A drawn matte already carries its alpha and placement and covers the composition, so it goes
    // in with alpha 1 and no transform. Applying an alpha of 0.5 again would leave 0.25. The bare
    // source texture still needs the matte layer's own values.
    if (mMattePreRendered) {
        pass->setMatteAlpha(1.0f);
        pass->setMatteTransform(Mat4T<float>());
        pass->setMatteSize(
            Vec2T<float>(static_cast<float>(realComp->width(false)), static_cast<float>(realComp->height(false))));
    } else {
        pass->setMatteAlpha(matte->getCurrentAlpha());
        pass->setMatteTransform(matte->getCurrentWorldAETransformWithLocal());
        pass->setMatteSize(
            Vec2T<float>(static_cast<float>(matte->width(false)), static_cast<float>(matte->height(false))));
    }
}

// Runs the effect chain of the base class on the picture. If that reports a result, it is the
// texture then set on the destination, and it has to be fetched before restore brings the earlier
// one back. Otherwise the input comes back unchanged, which drawSelf uses to tell whether the
// effects made anything. The caller must have checked that a destination exists.
std::shared_ptr<GLTexture> RenderAVLayer::runEffects(const std::shared_ptr<GLTexture>& src, const TimeUnit& time)
{
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    destination->save();
    std::shared_ptr<GLTexture> out = src;
    if (RenderLayer::drawSelf(src, time)) {
        out = destination->texture();
    }
    destination->restore();
    return out;
}

// Replaces a missing picture with the shared empty texture, so that the composite has something to
// sample; the result is null only when there are no global settings.
std::shared_ptr<GLTexture> RenderAVLayer::contentOrNothing(const std::shared_ptr<GLTexture>& src) const
{
    if (src) {
        return src;
    }
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? std::make_shared<GLTexture>(settings->emptyTexture()) : nullptr;
}

// With layer styles this saves the destination and redirects it to a new image, so a call to
// finishComposite has to follow to restore it.
void RenderAVLayer::beginComposite(const TimeUnit& time)
{
    if (numValidLayerStyle() > 0 && mStyleBlendPass != nullptr) {
        startToDrawStyle(time);
    } else {
        mCompositePass->setDrawAsFinal(true);
    }
}

// Repeats the test made in beginComposite, and both must come out the same: if styles or the blend
// pass changed in between, save and restore on the destination would no longer pair up.
void RenderAVLayer::finishComposite(const std::shared_ptr<GLTexture>& target, const TimeUnit& localTime)
{
    // With styles the pass draws the layer alone into the cleared layer image; the styles blend it later.
    const bool styled = numValidLayerStyle() > 0 && mStyleBlendPass != nullptr;
    mCompositePass->draw(styled ? nullptr : target, localTime);
    if (styled) {
        endOfDrawStyle(target, localTime);
    }
}

// The exact type is compared, so a derived class gets false even when it is not collapsed, since
// it may draw in another way.
bool RenderAVLayer::readsBelowOnlyInComposite() const
{
    // A collapsed layer of this class draws its source flat first (drawCollapsed).
    return typeid(*this) == typeid(RenderAVLayer) && !isCollapse();
}

// Drops the matte at the end of a draw, so that its texture is not kept alive and a later frame
// cannot pick up an old matte.
void RenderAVLayer::endFrame()
{
    mMattePreRendered = false;
    mMatteTexture.reset();
}

// True only when the layer lands on the composition pixel for pixel with nothing to blend, so that
// its picture can stand for the whole area. Styles, mattes, blend modes, a background or an alpha
// below 1 rule that out, and so does being the matte of another layer.
bool RenderAVLayer::placedOverWholeComposition(RenderComp* comp)
{
    if (comp == nullptr || parentComp() == nullptr || parentComp()->realRenderComp() != comp || is3D()
        || isAdjustmentLayer() || isCollapse() || numValidLayerStyle() != 0 || matteType() != kMatteNone
        || blendMode() != BlendNormal || compositeBackgroundEnabled() || getCurrentAlpha() != 1.0f
        || comp->isMatteOfAnotherLayer(this)) {
        return false;
    }
    // The layer and the composition are one size, and the layer is placed where it starts.
    if (width(false) != comp->width(false) || height(false) != comp->height(false)
        || convertByResolutionRatio(width(false)) != comp->width(true)
        || convertByResolutionRatio(height(false)) != comp->height(true)) {
        return false;
    }
    // Equal sizes are not enough: a layer moved by one pixel would leave a strip of the
    // composition uncovered.
    return getCurrentWorldAETransformWithLocal().isIdentity();
}

bool RenderAVLayer::paintsCompositionOpaque(RenderComp* comp, ColorT<float>* colour)
{
    // solidSwatch is tested first because it returns null when there is no source, which makes the
    // later uses of mSource valid. The colour is written only when the answer is true.
    if (solidSwatch() == nullptr || mSource->sourceColor().a != 1.0f || hasMask() || numValidEffects() != 0
        || !placedOverWholeComposition(comp)) {
        return false;
    }
    if (colour != nullptr) {
        *colour = mSource->sourceColor();
    }
    return true;
}

// Returns the video frame itself when it can take the place of the drawn composition, or null when
// the layer has to be drawn. The opaque flag is cleared first, so it has a defined value on each
// null return.
std::shared_ptr<GLTexture> RenderAVLayer::plainPicture(RenderComp* comp, bool* opaque)
{
    if (opaque != nullptr) {
        *opaque = false;
    }
    if (comp == nullptr || mSource == nullptr || !mSource->showsPlainVideoFrames() || hasMask()
        || numValidEffects() != 0 || solidSwatch() || !placedOverWholeComposition(comp)) {
        return nullptr;
    }
    const std::shared_ptr<GLTexture> picture = mSource->glTexture();
    const std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    // A missing texture and the shared empty one are no frame to show. The pixel size must equal
    // the composition's at the resolution ratio, because the caller gets the texture as it is,
    // without scaling.
    if (!picture || picture->id == 0 || (settings && picture->id == settings->emptyTexture().id)
        || picture->mipmap != 0 || picture->width != comp->width(true) || picture->height != comp->height(true)) {
        return nullptr;
    }
    if (opaque != nullptr) {
        *opaque = mSource->plainVideoFrameOpaque();
    }
    return picture;
}

bool RenderAVLayer::drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& time)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    if (parentComp() == nullptr || !framebuffers || !framebuffers->currentDestination()) {
        JXLogError("layer %s has no composition or render destination to draw into", layerID().c_str());
        endFrame();
        return true;
    }
    RenderComp* realComp = parentComp()->realRenderComp();
    // Two clocks are in use: masks and composite take the layer's local time, while the effects
    // are given the parent's time.
    const TimeUnit local = parentTimeToLocalTime(time);
    // The swatch stands in for a solid's full picture where only its colour matters; otherwise the
    // source's own texture is used.
    std::shared_ptr<GLTexture> src = solidSwatch();
    if (!src) {
        src = mSource != nullptr ? mSource->glTexture() : nullptr;
    }

    // An adjustment layer leaves before the masking below, because its effects work on the target
    // and its own picture serves only as coverage.
    if (isAdjustmentLayer()) {
        drawAdjustment(target, time, realComp, local);
        endFrame();
        return true;
    }
    // Masks cut the source's pixels before the effects run. Without pixels of its own (no texture, or the empty
    // stand-in of a source not ready; the coverage alone would show as a black shape) the content is what the
    // effects make, and the masks cut that instead.
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    const bool pixels = src && !(settings && src->id != 0 && src->id == settings->emptyTexture().id);
    if (pixels) {
        mipmapMinifiedImage(realComp, *src);
    }
    // Kept to tell later whether src is still the source's own texture or a masked or filtered
    // copy; only a copy may get a chain from mipmapMinifiedCopy.
    const std::shared_ptr<GLTexture> sourcePicture = src;
    const bool maskedSource = hasMask() && pixels;
    if (maskedSource) {
        drawMask(src, local);
        src = mMaskedTexture;
    }
    // Comes after the source mask but before the effects, since a collapsed layer is placed first
    // and filtered afterwards.
    if (shouldCollapse()) {
        drawCollapsed(target, time, realComp, local, src);
        endFrame();
        return true;
    }
    const std::shared_ptr<GLTexture> before = src;
    src = runEffects(src, time);
    // Reached with a mask only if the source had no pixels. The mask is applied only when the
    // effects returned a different texture; an unchanged src means that they made nothing to cut.
    if (hasMask() && !maskedSource && src && src != before) {
        drawMask(src, local);
        src = mMaskedTexture;
    }

    beginComposite(time);
    mCompositePass->setAlpha(getCurrentAlpha());
    mCompositePass->setCamera(Mat4T<float>());
    placeOnPass(mCompositePass, realComp, getCurrentWorldAETransformWithLocal());
    mCompositePass->setSourceTexture(contentOrNothing(src));
    mCompositePass->setSourceSize(width(false), height(false));
    setUpMatte(mCompositePass, realComp);
    mCompositePass->setResampleMode(resampleMode());
    mCompositePass->setDrawEdge(true);
    // A masked or filtered copy of a still image drawn smaller than its pixels is filtered for this draw.
    const int64_t chainBytes = pixels && src && src != sourcePicture ? mipmapMinifiedCopy(realComp, *src) : 0;
    finishComposite(target, local);
    // The budget is charged only while this draw uses the chain.
    if (chainBytes > 0) {
        textureManager()->release(chainBytes);
    }
    RenderComp* shown
        = mSource != nullptr && mSource->sourceType() == AVSourceTypeComposition ? mSource->sourceComp() : nullptr;
    if (shown != nullptr && shown->hasLargeOutput()) {
        // What still holds the composition's picture lets go of it, so that it goes back to the pool.
        src.reset();
        mCompositePass->setSourceTexture(nullptr);
        shown->releaseLargeOutput();
    }
    endFrame();
    return true;
}

// Draws in two stages: mCollapsePass places the source in a texture of the composition's size, the
// effects run on that flat picture, and mCompositePass then lays it over the whole composition.
// Effects therefore work in composition space, unlike the ordinary path, where they see the source
// before it is placed.
void RenderAVLayer::drawCollapsed(const std::shared_ptr<GLTexture>& target, const TimeUnit& time, RenderComp* realComp,
    const TimeUnit& local, std::shared_ptr<GLTexture> src)
{
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    std::shared_ptr<GLTexture> flat = generateTexture(realComp->width(true), realComp->height(true));
    destination->save();
    destination->setTexture(flat);
    // Made at the first collapsed draw and kept for the following ones.
    if (mCollapsePass == nullptr) {
        mCollapsePass = new CompositeRenderPass(this, static_cast<BlendMode>(0), 0, 0, 0, false);
    }
    mCollapsePass->setCamera(Mat4T<float>());
    // The picture of a composite layer is taken as already laid out over the composition, so it
    // goes in at that size without a transform. Other layers get their own size, placement and
    // alpha here.
    if (isCompositeLayer()) {
        mCollapsePass->setAlpha(1.0f);
        placeOnPass(mCollapsePass, realComp, Mat4T<float>());
        mCollapsePass->setSourceTexture(contentOrNothing(src));
        mCollapsePass->setSourceSize(realComp->width(false), realComp->height(false));
    } else {
        mCollapsePass->setAlpha(getCurrentAlpha());
        placeOnPass(mCollapsePass, realComp, getCurrentWorldAETransformWithLocal());
        mCollapsePass->setSourceTexture(contentOrNothing(src));
        mCollapsePass->setSourceSize(width(false), height(false));
    }
    mCollapsePass->setMatteType(0);
    mCollapsePass->setResampleMode(0);
    mCollapsePass->setDrawEdge(true);
    if (mCollapsePass->draw(nullptr, local)) {
        src = flat;
    } else {
        JXLogError("Collapse draw error !");
    }
    destination->restore();
    // The flat texture is only an input from here on: the destination has been restored, and
    // runEffects makes its own save and restore around the chain.
    src = runEffects(src, time);

    beginComposite(time);
    mCompositePass->setAlpha(1.0f);
    mCompositePass->setCamera(Mat4T<float>());
    // Placement was already applied in the flat picture; using the world transform again would
    // move the layer twice.
    mCompositePass->setTransform(Mat4T<float>());
    mCompositePass->setProjection(realComp->compOrthoProjectionMatrix());
    mCompositePass->setSourceTexture(contentOrNothing(src));
    mCompositePass->setSourceSize(realComp->width(false), realComp->height(false));
    setUpMatte(mCompositePass, realComp);
    mCompositePass->setResampleMode(resampleMode());
    mCompositePass->setDrawEdge(false);
    finishComposite(target, local);
}

void RenderAVLayer::drawAdjustment(
    const std::shared_ptr<GLTexture>& target, const TimeUnit& time, RenderComp* realComp, const TimeUnit& local)
{
    const Mat4T<float> world = getCurrentWorldAETransformWithLocal();
    const float w = static_cast<float>(width(false));
    const float h = static_cast<float>(height(false));
    const float cW = static_cast<float>(realComp->compWidth(false));
    const float cH = static_cast<float>(realComp->compHeight(false));
    // The layer's centre and two points one unit to its right and below are transformed to measure
    // scale along each axis. A layer scaled by 2 in x and 1 in y gives lengths 2 and 1, so s is
    // 1.5.
    const Vec3T<float> c = world.transformPoint(Vec3T<float>(w / 2, h / 2, 0));
    const Vec3T<float> dx = world.transformPoint(Vec3T<float>(w / 2 + 1, h / 2, 0)) - c;
    const Vec3T<float> dy = world.transformPoint(Vec3T<float>(w / 2, h / 2 + 1, 0)) - c;
    const float s = (dx.length() + dy.length()) / 2;
    AdjustmentHostContext& host = adjustmentHostContext();
    host.host = this;
    host.position = Vec2T<float>(c.x, c.y);
    host.scale = s;
    host.width = width(false);
    host.height = height(false);
    host.center = Vec2T<float>(c.x, c.y);
    host.scaledSize = Vec2T<float>(w * s, h * s);
    if (cW > 0 && cH > 0) {
        // The rectangle is given in fractions of the composition, with y counted from the bottom.
        // A layer of 200 by 100 at scale 1, centred at (500, 100) in a composition of 1000 by 500,
        // gets origin (0.4, 0.7) and size (0.2, 0.2).
        host.rectOrigin = Vec2T<float>((c.x - w * s / 2) / cW, (cH - c.y - h * s / 2) / cH);
        host.rectSize = Vec2T<float>(w * s / cW, h * s / cH);
    }

    // The effects read the host through their composition: it carries this host while the chain runs.
    RenderComp* parent = parentComp();
    // Taken by value, so that the composition gets its former host back after the chain, whatever
    // this layer put there.
    const AdjustmentHostContext saved = parent->adjustmentHostContext();
    parent->setAdjustmentHostContext(host);
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    destination->save();
    std::shared_ptr<GLTexture> src = target;
    // The input is the target, the picture below this layer. When the effects make no result, src
    // stays the target itself.
    if (RenderLayer::drawSelf(target, time)) {
        src = destination->texture();
    }
    destination->restore();
    parent->setAdjustmentHostContext(saved);
    // The layer's own context stays around after the draw, so its pointer to the host is cleared.
    host.host = nullptr;

    std::shared_ptr<GLTexture> sourceTexture = mSource != nullptr ? mSource->glTexture() : nullptr;
    // The layer's picture, cut by its masks if there are some, goes in as the mask texture: it
    // decides where the filtered picture shows, not what is shown.
    if (hasMask()) {
        drawMask(sourceTexture, local);
        mCompositePass->setMaskTexture(mMaskedTexture);
    } else {
        mCompositePass->setMaskTexture(sourceTexture);
    }

    beginComposite(time);
    mCompositePass->setAlpha(getCurrentAlpha());
    mCompositePass->setCamera(Mat4T<float>());
    placeOnPass(mCompositePass, realComp, world);
    mCompositePass->setSourceTexture(src);
    const LayerSizeExtendData& extend = layerSizeExtendData();
    mCompositePass->setSourceSize(extend.size.x, extend.size.y);
    setUpMatte(mCompositePass, realComp);
    mCompositePass->setDrawEdge(false);
    mCompositePass->setResampleMode(resampleMode());

    // In this mode the quad covers the whole composition instead of the layer, and the mask is
    // found through a matrix that leads from the quad back to the layer.
    const bool renderWindow = parent->renderWindowOverride().enabled && mCompositeUsesScreenTexture;
    if (renderWindow) {
        const float pW = static_cast<float>(parent->compWidth(false));
        const float pH = static_cast<float>(parent->compHeight(false));
        mCompositePass->setUseScreenTexture(false);
        mCompositePass->setSourceSize(static_cast<int>(pW), static_cast<int>(pH));
        mCompositePass->setTransform(Mat4T<float>());
        mCompositePass->useTextureCoordsPrevious = true;
        const Mat4T<float> inverse = world.inverse();
        // A layer without width or height would otherwise cause a division by zero in the matrix.
        const float wp = std::max(1.0f, w);
        const float hp = std::max(1.0f, h);
        const Vec3T<float> p0 = inverse.transformPoint(Vec3T<float>(0, pH, 0));
        const Vec3T<float> p1 = inverse.transformPoint(Vec3T<float>(pW, pH, 0));
        const Vec3T<float> p2 = inverse.transformPoint(Vec3T<float>(0, 0, 0));
        // Built from three composition corners taken into layer space: the first two rows hold the
        // steps along u and v, the last the starting point, with v counted upwards. For an
        // untransformed layer of 200 by 100 in a composition of 400 by 200 the rows are (2, 0, 0),
        // (0, 2, 0) and (0, -1, 1), so u from 0 to 0.5 and v from 0.5 to 1 cover the layer.
        const float uv[9] = {(p1.x - p0.x) / wp, -(p1.y - p0.y) / hp, 0, (p2.x - p0.x) / wp, -(p2.y - p0.y) / hp, 0,
            p0.x / wp, 1 - p0.y / hp, 1};
        std::copy(uv, uv + 9, mCompositePass->maskUvMatrix);
        // Where the composition reaches beyond the layer, the mask coordinates leave the range 0
        // to 1, so clipping is switched on together with the matrix.
        mCompositePass->maskClipBounds = true;
    }
    finishComposite(target, local);
    // The pass is reused by later draws, so the window settings are taken back. The screen texture
    // can be set to true outright, because this branch runs only if mCompositeUsesScreenTexture is
    // set.
    if (renderWindow) {
        mCompositePass->maskClipBounds = false;
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, mCompositePass->maskUvMatrix);
        mCompositePass->useTextureCoordsPrevious = false;
        mCompositePass->setUseScreenTexture(true);
    }
}

// Leaves the destination saved and pointing at a cleared image in which the layer will be drawn
// alone. endOfDrawStyle reads that image and does the restore.
void RenderAVLayer::startToDrawStyle(const TimeUnit&)
{
    mCompositePass->setDrawAsFinal(false);
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    std::shared_ptr<GLTexture> image = generateTexture(destination->width(), destination->height());
    destination->save();
    destination->setTexture(image);
    framebuffers->useCurrentDestination(true, kClear);
}

void RenderAVLayer::endOfDrawStyle(const std::shared_ptr<GLTexture>& target, const TimeUnit& localTime)
{
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    // Fetched before the loop puts other textures on the destination; each style gets this
    // unstyled image beside the running result.
    const std::shared_ptr<GLTexture> image = destination->texture();
    const int w = image ? image->width : destination->width();
    const int h = image ? image->height : destination->height();
    std::shared_ptr<GLTexture> result;
    bool first = true;
    if (mLayerStylesGroup->enabled()) {
        for (const auto& entry : mStyles) {
            RenderLayerStyle* style = entry.second.get();
            if (!style->rootStream()->enabled()) {
                continue;
            }
            destination->setTexture(generateTexture(w, h));
            style->setLayerTexture(image, target);
            // The first enabled style needs a result to start from, so the layer image is copied
            // into one texture and another is set as output. With two styles, the copy goes to A,
            // the first reads A and writes B, and the second reads B and writes C; no style reads
            // the texture it draws into.
            if (first) {
                first = false;
                mStyleCopyPass->setBlendMode(static_cast<BlendMode>(0));
                mStyleCopyPass->setViewSize(w, h);
                mStyleCopyPass->setSourceTextureSize(w, h);
                mStyleCopyPass->draw(image, localTime);
                result = destination->texture();
                destination->setTexture(generateTexture(w, h));
            }
            // A style that fails to draw is passed over: the next one continues from the last good
            // result.
            if (style->draw(result, localTime)) {
                result = destination->texture();
            }
            style->setLayerTexture(nullptr, nullptr);
        }
    }
    // From here the drawing goes to the destination that was current before startToDrawStyle,
    // where the styled picture is blended with the target.
    destination->restore();
    // No style was enabled or the group is off, so the plain layer image is blended.
    if (!result) {
        result = image;
    }
    mStyleBlendPass->setAlpha(getCurrentAlpha());
    mStyleBlendPass->setBlendMode(static_cast<BlendMode>(0));
    mStyleBlendPass->setViewSize(w, h);
    mStyleBlendPass->setSourceTextureSize(w, h);
    mStyleBlendPass->setPreviousTexture(target);
    mStyleBlendPass->draw(result, localTime);
    // Lets go of the target, which the pass would otherwise keep referenced after the draw.
    mStyleBlendPass->setPreviousTexture(nullptr);
}

// Does nothing at this level. drawPlacedContent calls it right before drawing a mask, with false
// when the mask cuts the source and true for an adjustment layer.
void RenderAVLayer::placeMasks(RenderComp*, bool) { }

bool RenderAVLayer::pictureMayBeSized()
{
    // Tells whether the layer's picture may have a size other than the layer's. Masks, effects,
    // mattes, styles and a background work on the picture itself, so each of them rules it out.
    if (!CompositingRoad::direct() || is3D() || isAdjustmentLayer() || hasMask() || numValidEffects() > 0
        || matteType() != kMatteNone || numValidLayerStyle() > 0 || compositeBackgroundEnabled()) {
        return false;
    }
    // An effect of another layer may take this layer's picture as a layer parameter (this one has none).
    RenderComp* comp = parentComp();
    return comp == nullptr || !comp->anyLayerHasEffects();
}

// Returns a texture of the solid's colour, or null if the source is no valid solid or something
// needs its picture at full size; drawSelf then falls back to the source's texture.
std::shared_ptr<GLTexture> RenderAVLayer::solidSwatch()
{
    if (mSource == nullptr || mSource->sourceType() != AVSourceTypeSolid || !mSource->isValid()
        || !pictureMayBeSized()) {
        return nullptr;
    }
    return mSolidSwatch.texture(mSource->sourceColor());
}

bool RenderAVLayer::isMatteOfAnotherLayer() const
{
    RenderComp* comp = parentComp();
    return comp != nullptr && comp->isMatteOfAnotherLayer(this);
}

// pictureMayBeSized looks at the matte this layer uses, not at layers that use this one as theirs,
// so that case is tested here.
bool RenderAVLayer::sourceUserDrawsSolidAsColour()
{
    // A layer that takes this one as its matte reads the solid's picture.
    return solidSwatch() != nullptr && !isMatteOfAnotherLayer();
}

// Content here covers the whole composition, so no placement is needed.
Mat4T<float> RenderAVLayer::placedContentTransform(RenderComp*) const
{
    return Mat4T<float>();
}

// Gives the transform that shrinks a quad of the composition's size onto an area given in pixels;
// an empty area or a missing size gives identity, which leaves the quad over the whole
// composition.
Mat4T<float> RenderAVLayer::areaPlacement(RenderComp* realComp, const RectT<int>& area) const
{
    const Vec2i size = compositionSize();
    if (area.isEmpty() || realComp == nullptr || size.x <= 0 || size.y <= 0) {
        return Mat4T<float>();
    }
    // The whole quad goes over the area, in the clip space of the composite; it turns y over after projecting.
    const float sx = static_cast<float>(area.width) / static_cast<float>(size.x);
    const float sy = static_cast<float>(area.height) / static_cast<float>(size.y);
    // Centre of the area in clip space, from -1 to 1. In a composition of 1000 by 500, an area at
    // (250, 0) of 500 by 250 has scale 0.5 on both axes, tx 0 and ty -0.5; the sign of ty is
    // turned below because clip space has y upwards.
    const float tx = static_cast<float>(2 * area.x + area.width) / static_cast<float>(size.x) - 1;
    const float ty = static_cast<float>(2 * area.y + area.height) / static_cast<float>(size.y) - 1;
    const Mat4T<float> projection = realComp->compOrthoProjectionMatrix();
    const Mat4T<float> toArea = Mat4T<float>::translation(tx, -ty, 0) * Mat4T<float>::scaling(sx, sy, 1);
    // The pass applies the projection after this transform, so the leading inverse cancels it and
    // toArea acts on coordinates that are already projected.
    return projection.inverse() * toArea * projection;
}

// Draws content that is already laid out over the composition, so size and projection are the
// composition's and the layer's world transform is not used. It shares mCompositePass with
// drawSelf.
void RenderAVLayer::drawPlacedContent(
    const std::shared_ptr<GLTexture>& target, const TimeUnit& time, unsigned depthTexture)
{
    if (parentComp() == nullptr || !frameBufferManager() || !frameBufferManager()->currentDestination()) {
        endFrame();
        return;
    }
    RenderComp* realComp = parentComp()->realRenderComp();
    const TimeUnit local = parentTimeToLocalTime(time);
    CompositeRenderPass* pass = mCompositePass;
    std::shared_ptr<GLTexture> src = getPureSourceTexture();

    if (!isAdjustmentLayer()) {
        // Without pixels there is nothing to mask (the coverage alone would show as a black shape). The masked
        // source carries the coverage once; the composite does not apply it again.
        if (hasMask() && src) {
            placeMasks(realComp, false);
            drawMask(src, local);
            src = maskedTexture();
        }
        pass->setMaskTexture(nullptr);
        src = runEffects(src, time);
    } else {
        // An adjustment layer filters the target, and its own picture, masked or not, becomes the
        // coverage, as in drawAdjustment.
        src = runEffects(target, time);
        if (hasMask()) {
            placeMasks(realComp, true);
            drawMask(getPureSourceTexture(), local);
            pass->setMaskTexture(maskedTexture());
        } else {
            pass->setMaskTexture(getPureSourceTexture());
        }
    }
    beginComposite(time);
    pass->setAlpha(getCurrentAlpha());
    pass->setCamera(Mat4T<float>());
    pass->setTransform(placedContentTransform(realComp));
    pass->setProjection(realComp->compOrthoProjectionMatrix());
    pass->setSourceTexture(contentOrNothing(src));
    pass->setSourceSize(realComp->width(false), realComp->height(false));
    // Only a layer with content of its own hands its depth to the composite; an adjustment layer
    // shows the target's pixels, which this depth does not describe.
    if (!isAdjustmentLayer()) {
        pass->setSourceDepthTexture(static_cast<int>(depthTexture));
    }
    setUpMatte(pass, realComp);
    finishComposite(target, local);
    // Reset because drawSelf uses the same pass and sets no depth texture of its own.
    pass->setSourceDepthTexture(0);
    endFrame();
}

} // namespace Core
} // namespace NQVideoEngine
