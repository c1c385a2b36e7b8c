#include "tree/RenderAVLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Vec4T.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "gl/passes/CompositeRenderPass.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/NamedGroupStream.h"
#include "tree/MaskFeatherBlur.h"
#include "tree/MaskGroup.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const RenderAVLayer::kLayerStylesMatchName = "ADBE Layer Styles";

namespace {

const ColorT<float> kClear(0, 0, 0, 0);

Vec2T<float> project(const Mat4T<float>& m, float x, float y, float w, float h)
{
    const Vec4T<float> c = m.mult(Vec4T<float>(x, y, 0, 1));
    return Vec2T<float>((c.x / c.w + 1) * w * 0.5f, (c.y / c.w + 1) * h * 0.5f);
}

// Even-odd crossing test of a point against the quadrilateral.
bool insideQuad(const Vec2T<float> (&c)[4], const Vec2T<float>& p)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        if ((c[i].y > p.y) != (c[j].y > p.y) && p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

int downsampleLevel(float h)
{
    if (h <= 3) {
        return 1;
    }
    for (int l : {2, 4, 8, 16, 32}) {
        if (h / static_cast<float>(l) <= 4.5f) {
            return l;
        }
    }
    return 64;
}

} // namespace

// ---- construction ----

RenderAVLayer::RenderAVLayer(RenderComp* comp)
    : RenderAVLayer(comp, kKindAV)
{
}

RenderAVLayer::RenderAVLayer(RenderComp* comp, int kind)
    : RenderLayer(comp, kind)
{
    init();
}

RenderAVLayer::RenderAVLayer(const std::string& matchName, int width, int height)
    : RenderLayer(matchName, width, height, kKindAV)
{
    init();
}

void RenderAVLayer::init()
{
    addLayerFlags(kFlagEffects);
    mLayerStylesGroup = std::make_shared<NamedGroupStream>(kLayerStylesMatchName, "Layer Styles");
    rootStream()->addStream(mLayerStylesGroup);
    mMaskGroup = std::make_shared<MaskGroup>(this);
    rootStream()->addStream(mMaskGroup->rootStream());
    mCompositePass = new CompositeRenderPass(this, mBlendMode, mMatteType, 0, 0, false);
}

RenderAVLayer::RenderAVLayer(const RenderAVLayer& other)
    : RenderLayer(other)
{
    copyFrom(other);
    if (!other.mSourceID.empty()) {
        AVSourceTable* table = sources();
        const std::string id = table != nullptr ? table->duplicateSource(other.mSourceID) : std::string();
        if (!id.empty()) {
            mSourceID = id;
            setAVSource(table->source(id));
        }
    }
    cloneStylesOf(other);
}

RenderAVLayer::RenderAVLayer(RenderAVLayer* other)
    : RenderLayer(*other)
{
    copyFrom(*other);
    mSourceID = other->mSourceID;
    AVSourceTable* table = sources();
    setAVSource(table != nullptr ? table->source(mSourceID) : other->mSource);
    cloneStylesOf(*other);
}

void RenderAVLayer::cloneStylesOf(const RenderAVLayer& other)
{
    for (const auto& entry : other.mStyles) {
        if (RenderLayerStyle* copy = RenderLayerStyleManager::cloneLayerStyle(entry.second.get(), this)) {
            addLayerStyle(std::shared_ptr<RenderLayerStyle>(copy));
        }
    }
}

void RenderAVLayer::copyFrom(const RenderAVLayer& other)
{
    mReplacedSource = other.mReplacedSource;
    mMatteType = other.mMatteType;
    mBlendMode = other.mBlendMode;
    mBackgroundEnabled = other.mBackgroundEnabled;
    mBackgroundBlurAmount = other.mBackgroundBlurAmount;
    mCompositeUsesScreenTexture = other.mCompositeUsesScreenTexture;
    mLayerStylesGroup = std::make_shared<NamedGroupStream>(*other.mLayerStylesGroup);
    rootStream()->addStream(mLayerStylesGroup);
    mMaskGroup = std::make_shared<MaskGroup>(*other.mMaskGroup);
    mMaskGroup->setParent(this);
    rootStream()->addStream(mMaskGroup->rootStream());
    mCompositePass = new CompositeRenderPass(this, mBlendMode, mMatteType, 0, 0, mCompositeUsesScreenTexture);
}

RenderAVLayer::~RenderAVLayer()
{
    if (mSource != nullptr) {
        mSource->unuseThisSource(this);
        mSource = nullptr;
    }
    mSourceID.clear();
    unprepare();
    delete mCompositePass;
    mCompositePass = nullptr;
    mStyles.clear();
    mMaskGroup.reset();
}

// ---- sources ----

AVSourceTable* RenderAVLayer::sources() const
{
    return parentComp() != nullptr ? parentComp()->sourceTable() : nullptr;
}

AVSource* RenderAVLayer::currentSource() const
{
    if (mSource != nullptr) {
        return mSource;
    }
    AVSourceTable* table = sources();
    return table != nullptr && !mSourceID.empty() ? table->source(mSourceID) : nullptr;
}

void RenderAVLayer::setAVSource(AVSource* source)
{
    if (parentComp() != nullptr) {
        parentComp()->markContentDirty(true);
    }
    if (mSource != nullptr) {
        mSource->unuseThisSource(this);
    }
    mSource = source;
    if (source == nullptr) {
        mSourceID.clear();
        return;
    }
    mSourceID = source->key();
    const int w = source->width(nullptr);
    const int h = source->height(nullptr);
    setSize(w, h);
    layerSizeExtendData().baseSize = Vec2i(w, h);
    source->useThisSource(this);
    if (layerDuration().isZero()) {
        setLayerDuration(source->sourceDuration());
    }
}

void RenderAVLayer::setSourceID(const std::string& id, bool attach)
{
    mSourceID = id;
    if (attach) {
        AVSourceTable* table = sources();
        setAVSource(table != nullptr ? table->source(id) : nullptr);
    }
}

AVSource* RenderAVLayer::layerSource()
{
    if (mSource != nullptr && mSource->key() == mSourceID) {
        return mSource;
    }
    AVSourceTable* table = sources();
    setAVSource(table != nullptr ? table->source(mSourceID) : nullptr);
    return mSource;
}

void RenderAVLayer::sourceDeleted(AVSource* source)
{
    if (mSource == source && source != nullptr) {
        mSource = nullptr;
        if (parentComp() != nullptr) {
            parentComp()->markContentDirty(true);
        }
    }
}

void RenderAVLayer::removeSource()
{
    if (mSource != nullptr) {
        mSource->unuseThisSource(this);
    }
    mSource = nullptr;
    mSourceID.clear();
}

void RenderAVLayer::contentLoaded()
{
    // Without a source table nothing can be looked up: the attached source stays.
    if (AVSourceTable* table = sources()) {
        setAVSource(table->source(mSourceID));
    }
    mCompositePass->contentLoaded();
    RenderPass::contentLoaded();
}

bool RenderAVLayer::hasContent() const
{
    if (mSource != nullptr && mSource->isValid()) {
        return true;
    }
    return isAdjustmentLayer() && numValidEffects() > 0;
}

bool RenderAVLayer::hasAnimation()
{
    return RenderLayer::hasAnimation() || (mSource != nullptr && mSource->hasAnimatedSource());
}

void RenderAVLayer::setParentComp(RenderComp* comp)
{
    RenderLayer::setParentComp(comp);
}

RenderComp* RenderAVLayer::nestedComp() const
{
    AVSource* source = currentSource();
    return source != nullptr && source->sourceType() == AVSourceTypeComposition ? source->sourceComp() : nullptr;
}

bool RenderAVLayer::hasTimeDependentSource() const
{
    AVSource* source = currentSource();
    if (source == nullptr) {
        return false;
    }
    return source->sourceType() == AVSourceTypeComposition || source->sourceType() == AVSourceTypeCustomProvider
        || source->fileType() == AVFileTypeVideo || source->fileType() == AVFileTypeVideoSequence
        || source->fileType() == AVFileTypeGIF || source->fileType() == AVFileTypeImageSequence;
}

bool RenderAVLayer::isCompositeLayer() const
{
    AVSource* source = currentSource();
    return source != nullptr && source->sourceType() == AVSourceTypeComposition;
}

bool RenderAVLayer::updatesSourceOnPrepare() const
{
    return true;
}

std::shared_ptr<BaseStream> RenderAVLayer::layerStream(const std::string& matchName)
{
    if (std::shared_ptr<BaseStream> found = RenderLayer::layerStream(matchName)) {
        return found;
    }
    if (matchName == MaskGroup::kMatchName) {
        return mMaskGroup->rootStream();
    }
    if (matchName == kLayerStylesMatchName) {
        return mLayerStylesGroup;
    }
    return nullptr;
}

std::shared_ptr<GLTexture> RenderAVLayer::getPureSourceTexture() const
{
    return mSource != nullptr ? mSource->glTexture() : nullptr;
}

std::shared_ptr<GLTexture> RenderAVLayer::getSourceTexture() const
{
    if (hasMask() && !isAdjustmentLayer()) {
        return mMaskedTexture;
    }
    return getPureSourceTexture();
}

// ---- settings ----

void RenderAVLayer::setBlendMode(BlendMode mode)
{
    mBlendMode = mode;
    mCompositePass->setBlendMode(mode);
}

void RenderAVLayer::setMatteType(int type)
{
    mMatteType = type;
    mCompositePass->setMatteType(type);
}

void RenderAVLayer::setCompositeUseScreenTexture(bool on)
{
    mCompositeUsesScreenTexture = on;
    mCompositePass->setUseScreenTexture(on);
}

RenderLayer* RenderAVLayer::matteLayer() const
{
    if (parentComp() == nullptr || mMatteType == kMatteNone) {
        return nullptr;
    }
    RenderLayer* next = parentComp()->nextLayer(layerID());
    return next != nullptr && next->kind() != kKindCamera ? next : nullptr;
}

bool RenderAVLayer::hasMask() const
{
    return mMaskGroup->hasMask() && mMaskGroup->enabled();
}

void RenderAVLayer::useOITLastDepthTexture(unsigned texture, unsigned char index)
{
    mCompositePass->setOITLastDepthTexture(texture, index);
}

bool RenderAVLayer::break3DDepthTest()
{
    if (numValidLayerStyle() > 0 || isAdjustmentLayer()) {
        return true;
    }
    AVSource* source = currentSource();
    if (source == nullptr) {
        return false;
    }
    return source->sourceType() == AVSourceTypeComposition && isCollapse() && (hasMask() || numValidEffects() > 0);
}

// ---- layer styles ----

void RenderAVLayer::addLayerStyle(const std::shared_ptr<RenderLayerStyle>& style)
{
    if (!style) {
        return;
    }
    mStyles[static_cast<int>(style->styleType())] = style;
    mLayerStylesGroup->addStream(style->rootStream());
}

void RenderAVLayer::removeLayerStyle(const std::string& matchName)
{
    mLayerStylesGroup->removeStream(matchName);
    for (auto it = mStyles.begin(); it != mStyles.end(); ++it) {
        if (it->second->rootStream()->matchName() == matchName) {
            mStyles.erase(it);
            return;
        }
    }
}

unsigned RenderAVLayer::numValidLayerStyle() const
{
    if (!mLayerStylesGroup->enabled()) {
        return 0;
    }
    return static_cast<unsigned>(std::count_if(
        mStyles.begin(), mStyles.end(), [](const std::pair<const int, std::shared_ptr<RenderLayerStyle>>& entry) {
            return entry.second->rootStream()->enabled();
        }));
}

std::shared_ptr<RenderLayerStyle> RenderAVLayer::lastValidLayerStyle() const
{
    if ((layerFlags() & kFlagEffects) == 0 || !mLayerStylesGroup->enabled()) {
        return nullptr;
    }
    for (auto it = mStyles.rbegin(); it != mStyles.rend(); ++it) {
        if (it->second->rootStream()->enabled()) {
            return it->second;
        }
    }
    return nullptr;
}

// ---- preparation ----

void RenderAVLayer::prepareForFrame(const TimeUnit& time)
{
    prepareForFrameWith(time, false, true, noCollapse());
}

void RenderAVLayer::prepareForFrameForce(const TimeUnit& time)
{
    prepareForFrameWith(time, false, false, true);
}

void RenderAVLayer::prepareForFrameWith(
    const TimeUnit& time, bool drawMasks, bool prepareMatteLayer, bool forceSourceUpdate)
{
    if (prepareMatteLayer) {
        prepareMatte(time);
    }
    RenderLayer::prepareForFrame(time);
    const TimeUnit sourceTime = parentTimeToSourceTime(time);
    if (mSource != nullptr && mSource->isValid() && updatesSourceOnPrepare()) {
        const bool draw = forceSourceUpdate || mSource->sourceType() != AVSourceTypeComposition || !isCollapse()
            || break3DDepthTest();
        mSource->update(this, sourceTime, draw);
    }
    if (numValidLayerStyle() > 0) {
        if (mStyleBlendPass == nullptr) {
            mStyleBlendPass = new AEBlendPass(this);
        }
        if (mStyleCopyPass == nullptr) {
            mStyleCopyPass = new AEBlendPass2(this);
        }
    }
    if (drawMasks && hasMask() && !isAdjustmentLayer()) {
        drawMask(mSource != nullptr ? mSource->glTexture() : nullptr, sourceTime);
    }
}

void RenderAVLayer::prepareMatte(const TimeUnit& time)
{
    mMatteTexture.reset();
    mMattePreRendered = false;
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte == nullptr || !matte->visibleAtCurrentTime() || !matte->hasContent()) {
        return;
    }
    if (!matte->is3D() && !matte->isCollapse() && !matte->hasMask() && matte->numValidEffects() == 0
        && matte->numValidLayerStyle() == 0) {
        matte->prepareForFrameWith(time, false, false, true);
        mMatteTexture = matte->getPureSourceTexture();
        return;
    }

    AVSource* matteSource = matte->currentSource();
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
        OpenGLSuite* gl = Driver::GL();
        if (is3D()) {
            mDepthStencil.make(destination->width(), destination->height());
            destination->setAttachment(
                GLRenderDestination::DepthAttachment, static_cast<int>(mDepthStencil.id()), false);
        }
        destination->setDepthBufferEnable(true);
        framebuffers->useCurrentDestination(true, kClear);
        gl->glClearDepthf(1.0f);
        gl->glClear(GL_DEPTH_BUFFER_BIT);
        destination->setDepthBufferEnable(false);
    }
    const bool savedNoCollapse = matte->noCollapse();
    matte->setNoCollapse(tempNoCollapse);
    const bool drew = matte->draw(nullptr, time);
    matte->setNoCollapse(savedNoCollapse);
    if (drew) {
        mMatteTexture = texture;
        mMattePreRendered = true;
    }
    destination->restore();
}

// ---- masks ----

bool RenderAVLayer::featheredMask(
    const std::shared_ptr<GLTexture>& source, const TimeUnit& localTime, const Vec2i& full)
{
    mMaskGroup->prepareForTime(localTime);
    mMaskGroup->handleChanged();
    const Vec2i raw = mMaskGroup->contentSize(false);
    const float g = raw.x > 0 ? static_cast<float>(full.x) / static_cast<float>(raw.x) : 1.0f;
    const float h = mMaskGroup->maxFeather() * 0.5f * g;
    if (h < 0.25f) {
        return false;
    }
    const int l = downsampleLevel(h);
    const Vec2i ds(std::max(1, full.x / l), std::max(1, full.y / l));
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();

    std::shared_ptr<GLTexture> coverage = generateTexture(ds.x, ds.y);
    mMaskGroup->setFringeWidth(static_cast<float>(full.x) / static_cast<float>(ds.x));
    destination->save();
    destination->setTexture(coverage);
    mMaskGroup->draw(nullptr, localTime);
    destination->restore();

    std::shared_ptr<GLTexture> scratch = generateTexture(ds.x, ds.y);
    MaskFeatherBlur* blur = mMaskGroup->featherBlur();
    if (ds.x == full.x && ds.y == full.y) {
        blur->setSigma(h, h);
    } else {
        // The reduced texture already spreads each pixel over rx x ry: take that out of the variance.
        const float rx = static_cast<float>(full.x) / static_cast<float>(ds.x);
        const float ry = static_cast<float>(full.y) / static_cast<float>(ds.y);
        const float t = 0.2f * g * g;
        const float vx = std::max(1e-4f, h * h + t - t * rx * rx - rx * rx / 6.0f);
        const float vy = std::max(1e-4f, h * h + t - t * rx * rx - ry * ry / 6.0f);
        blur->setSigma(std::sqrt(vx) / rx, std::sqrt(vy) / ry);
    }
    blur->draw(this, ds, coverage, scratch, coverage);

    mMaskedTexture = generateTexture(full.x, full.y);
    if (source) {
        blur->combine(this, full, source, coverage, mMaskedTexture);
    } else {
        blur->blit(this, full, coverage, mMaskedTexture);
    }
    return true;
}

void RenderAVLayer::drawMask(const std::shared_ptr<GLTexture>& source, const TimeUnit& localTime)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    if (!framebuffers || !framebuffers->currentDestination()) {
        mMaskedTexture = source;
        return;
    }
    if (kind() == kKindText) {
        mMaskGroup->setContentSize(width(false), height(false));
    } else if (isCollapse() && !mMaskGroup->compatible() && parentComp() != nullptr) {
        mMaskGroup->setContentSize(parentComp()->width(false), parentComp()->height(false));
    } else {
        mMaskGroup->setContentSize(width(false), height(false));
    }
    const Vec2i full = mMaskGroup->contentSize(true);
    if (full.x <= 0 || full.y <= 0) {
        mMaskedTexture = source;
        return;
    }
    if (!mMaskGroup->compatible() && featheredMask(source, localTime, full)) {
        return;
    }
    mMaskGroup->setFringeWidth(1.0f);
    mMaskedTexture = generateTexture(full.x, full.y);
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    destination->save();
    destination->setTexture(mMaskedTexture);
    const TimeUnit t = mMaskGroup->compatible() ? localTimeToParentTime(localTime) : localTime;
    const bool drew = mMaskGroup->draw(source, t);
    destination->restore();
    if (!drew) {
        mMaskedTexture = source;
    }
}

// ---- drawing ----

void RenderAVLayer::placeOnPass(CompositeRenderPass* pass, RenderComp* realComp, const Mat4T<float>& transform)
{
    if (is3D()) {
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

void RenderAVLayer::setUpMatte(CompositeRenderPass* pass, RenderComp* realComp)
{
    if (mMatteType == kMatteNone) {
        return;
    }
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte == nullptr) {
        pass->setMatteType(kMatteNone);
        return;
    }
    pass->setMatteType(mMatteType);
    pass->setMatteTexture(mMatteTexture);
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

std::shared_ptr<GLTexture> RenderAVLayer::contentOrNothing(const std::shared_ptr<GLTexture>& src) const
{
    if (src) {
        return src;
    }
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? std::make_shared<GLTexture>(settings->emptyTexture()) : nullptr;
}

void RenderAVLayer::beginComposite(const TimeUnit& time)
{
    if (numValidLayerStyle() > 0 && mStyleBlendPass != nullptr) {
        startToDrawStyle(time);
    } else {
        mCompositePass->setDrawAsFinal(true);
    }
}

void RenderAVLayer::finishComposite(const std::shared_ptr<GLTexture>& target, const TimeUnit& localTime)
{
    // With styles the pass draws the layer alone into the cleared layer image; the styles blend it later.
    const bool styled = numValidLayerStyle() > 0 && mStyleBlendPass != nullptr;
    mCompositePass->draw(styled ? nullptr : target, localTime);
    if (styled) {
        endOfDrawStyle(target, localTime);
    }
}

void RenderAVLayer::endFrame()
{
    mMattePreRendered = false;
    mMatteTexture.reset();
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
    const TimeUnit local = parentTimeToLocalTime(time);
    std::shared_ptr<GLTexture> src = mSource != nullptr ? mSource->glTexture() : nullptr;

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
    const bool maskedSource = hasMask() && pixels;
    if (maskedSource) {
        drawMask(src, local);
        src = mMaskedTexture;
    }
    if (shouldCollapse()) {
        drawCollapsed(target, time, realComp, local, src);
        endFrame();
        return true;
    }
    const std::shared_ptr<GLTexture> before = src;
    src = runEffects(src, time);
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
    finishComposite(target, local);
    endFrame();
    return true;
}

void RenderAVLayer::drawCollapsed(const std::shared_ptr<GLTexture>& target, const TimeUnit& time, RenderComp* realComp,
    const TimeUnit& local, std::shared_ptr<GLTexture> src)
{
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    std::shared_ptr<GLTexture> flat = generateTexture(realComp->width(true), realComp->height(true));
    destination->save();
    destination->setTexture(flat);
    if (mCollapsePass == nullptr) {
        mCollapsePass = new CompositeRenderPass(this, static_cast<BlendMode>(0), 0, 0, 0, false);
    }
    mCollapsePass->setCamera(Mat4T<float>());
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
    src = runEffects(src, time);

    beginComposite(time);
    mCompositePass->setAlpha(1.0f);
    mCompositePass->setCamera(Mat4T<float>());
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
        host.rectOrigin = Vec2T<float>((c.x - w * s / 2) / cW, (cH - c.y - h * s / 2) / cH);
        host.rectSize = Vec2T<float>(w * s / cW, h * s / cH);
    }

    // The effects read the host through their composition: it carries this host while the chain runs.
    RenderComp* parent = parentComp();
    const AdjustmentHostContext saved = parent->adjustmentHostContext();
    parent->setAdjustmentHostContext(host);
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    destination->save();
    std::shared_ptr<GLTexture> src = target;
    if (RenderLayer::drawSelf(target, time)) {
        src = destination->texture();
    }
    destination->restore();
    parent->setAdjustmentHostContext(saved);
    host.host = nullptr;

    std::shared_ptr<GLTexture> sourceTexture = mSource != nullptr ? mSource->glTexture() : nullptr;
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

    const bool renderWindow = parent->renderWindowOverride().enabled && mCompositeUsesScreenTexture;
    if (renderWindow) {
        const float pW = static_cast<float>(parent->compWidth(false));
        const float pH = static_cast<float>(parent->compHeight(false));
        mCompositePass->setUseScreenTexture(false);
        mCompositePass->setSourceSize(static_cast<int>(pW), static_cast<int>(pH));
        mCompositePass->setTransform(Mat4T<float>());
        mCompositePass->useTextureCoordsPrevious = true;
        const Mat4T<float> inverse = world.inverse();
        const float wp = std::max(1.0f, w);
        const float hp = std::max(1.0f, h);
        const Vec3T<float> p0 = inverse.transformPoint(Vec3T<float>(0, pH, 0));
        const Vec3T<float> p1 = inverse.transformPoint(Vec3T<float>(pW, pH, 0));
        const Vec3T<float> p2 = inverse.transformPoint(Vec3T<float>(0, 0, 0));
        const float uv[9] = {(p1.x - p0.x) / wp, -(p1.y - p0.y) / hp, 0, (p2.x - p0.x) / wp, -(p2.y - p0.y) / hp, 0,
            p0.x / wp, 1 - p0.y / hp, 1};
        std::copy(uv, uv + 9, mCompositePass->maskUvMatrix);
        mCompositePass->maskClipBounds = true;
    }
    finishComposite(target, local);
    if (renderWindow) {
        mCompositePass->maskClipBounds = false;
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, mCompositePass->maskUvMatrix);
        mCompositePass->useTextureCoordsPrevious = false;
        mCompositePass->setUseScreenTexture(true);
    }
}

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
            if (first) {
                first = false;
                mStyleCopyPass->setBlendMode(static_cast<BlendMode>(0));
                mStyleCopyPass->setViewSize(w, h);
                mStyleCopyPass->setSourceTextureSize(w, h);
                mStyleCopyPass->draw(image, localTime);
                result = destination->texture();
                destination->setTexture(generateTexture(w, h));
            }
            if (style->draw(result, localTime)) {
                result = destination->texture();
            }
            style->setLayerTexture(nullptr, nullptr);
        }
    }
    destination->restore();
    if (!result) {
        result = image;
    }
    mStyleBlendPass->setAlpha(getCurrentAlpha());
    mStyleBlendPass->setBlendMode(static_cast<BlendMode>(0));
    mStyleBlendPass->setViewSize(w, h);
    mStyleBlendPass->setSourceTextureSize(w, h);
    mStyleBlendPass->setPreviousTexture(target);
    mStyleBlendPass->draw(result, localTime);
    mStyleBlendPass->setPreviousTexture(nullptr);
}

// ---- lifecycle ----

void RenderAVLayer::deleteDepthRenderbuffer()
{
    mDepthStencil.release();
}

void RenderAVLayer::unprepare()
{
    if (mSource != nullptr) {
        mSource->unload(this);
    }
    if (mCompositePass != nullptr) {
        mCompositePass->unprepare();
    }
    if (mMaskGroup) {
        mMaskGroup->unprepare();
    }
    for (const auto& entry : mStyles) {
        entry.second->unprepare();
    }
    mMaskedTexture.reset();
    mMatteTexture.reset();
    mMattePreRendered = false;
    deleteDepthRenderbuffer();
    delete mCollapsePass;
    mCollapsePass = nullptr;
    delete mStyleBlendPass;
    mStyleBlendPass = nullptr;
    delete mStyleCopyPass;
    mStyleCopyPass = nullptr;
    RenderLayer::unprepare();
}

void RenderAVLayer::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    if (!visitedLayers.insert(layerID()).second) {
        return;
    }
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte != nullptr && matte->visibleAt(time) && matte->hasContent()) {
        matte->generateSourceTime(time, sourceTimes, visitedLayers);
    }
    if (mSource != nullptr && mSource->sourceType() != AVSourceTypeText) {
        mSource->generateSourceTime(this, parentTimeToSourceTime(time), sourceTimes);
    }
    if (numValidEffects() > 0) {
        for (RenderEffect* effect : effects()) {
            if (effect->rootStream()->enabled()) {
                effect->generateSourceTime(time, sourceTimes, visitedLayers);
            }
        }
    }
}

// ---- geometry ----

RectT<float> RenderAVLayer::layerRect()
{
    return RectT<float>(0, 0, static_cast<float>(width(false)), static_cast<float>(height(false)));
}

void RenderAVLayer::getLayerTightBoundingBox(const TimeUnit& time, Vec2T<float>& topLeft, Vec2T<float>& topRight,
    Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, bool convert)
{
    RenderComp* comp = parentComp();
    const Mat4T<float> m = getWorldAETransformNoCollapse(time, true);
    Mat4T<float> p = m;
    float W = 0;
    float H = 0;
    if (comp != nullptr) {
        W = static_cast<float>(comp->compWidth(false));
        H = static_cast<float>(comp->compHeight(false));
        RenderCameraLayer* camera = is3D() ? comp->cameraLayer() : nullptr;
        p = camera != nullptr
            ? camera->getProjectionMatrix() * camera->getWorldAETransformNoCollapse(time, true).inverse() * m
            : comp->compOrthoProjectionMatrix() * m;
    }
    const float w = static_cast<float>(width(false));
    const float h = static_cast<float>(height(false));
    Vec2T<float>* out[4] = {&topLeft, &topRight, &bottomRight, &bottomLeft};
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        const Vec2T<float> q = project(p, corners[i][0], corners[i][1], W, H);
        *out[i] = convert ? convertByResolutionRatio(q) : q;
    }
}

void RenderAVLayer::getLayerTightBoundingBox(
    Vec2T<float>& topLeft, Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, bool convert)
{
    const TimeUnit t = parentComp() != nullptr ? parentComp()->currentLocalTime() : TimeUnit();
    getLayerTightBoundingBox(t, topLeft, topRight, bottomRight, bottomLeft, convert);
}

void RenderAVLayer::getLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, const TimeUnit& time,
    Vec2T<float>& topLeft, Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, float& alpha,
    bool)
{
    const RectT<float> r = layerRect();
    const float w = static_cast<float>(static_cast<int>(r.width));
    const float h = static_cast<float>(static_cast<int>(r.height));
    Vec3T<float> corners[4] = {{r.x, r.y, 0}, {r.x + w, r.y, 0}, {r.x + w, r.y + h, 0}, {r.x, r.y + h, 0}};
    // Times[k] is the time in the composition holding chain[k]; the last one is this layer's parent time.
    std::vector<TimeUnit> times{time};
    for (RenderAVLayer* layer : chain) {
        times.push_back(layer->parentTimeToSourceTime(times.back()));
    }
    auto apply = [&](RenderLayer* layer, const TimeUnit& parentTime) {
        const TimeUnit source = layer->parentTimeToSourceTime(parentTime);
        alpha = static_cast<float>(
            static_cast<double>(alpha) * (static_cast<double>(layer->transformManager()->alphaAtTime(source)) / 100.0));
        for (Vec3T<float>& c : corners) {
            c = layer->localPointToCompPoint(c, parentTime);
        }
    };
    apply(this, times.back());
    for (size_t k = chain.size(); k-- > 0;) {
        apply(chain[k], times[k]);
    }
    topLeft = Vec2T<float>(corners[0].x, corners[0].y);
    topRight = Vec2T<float>(corners[1].x, corners[1].y);
    bottomRight = Vec2T<float>(corners[2].x, corners[2].y);
    bottomLeft = Vec2T<float>(corners[3].x, corners[3].y);
}

void RenderAVLayer::getLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, Vec2T<float>& topLeft,
    Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, float& alpha, bool convert)
{
    RenderComp* outer = chain.empty() ? parentComp() : chain.front()->parentComp();
    const TimeUnit t = outer != nullptr ? outer->currentLocalTime() : TimeUnit();
    getLayerTightBoundingBox(chain, t, topLeft, topRight, bottomRight, bottomLeft, alpha, convert);
}

RectT<float> RenderAVLayer::getLayerBoundingBox(bool convert)
{
    Vec2T<float> c[4];
    getLayerTightBoundingBox(c[0], c[1], c[2], c[3], convert);
    float minX = c[0].x;
    float maxX = c[0].x;
    float minY = c[0].y;
    float maxY = c[0].y;
    for (const Vec2T<float>& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return RectT<float>(minX, minY, maxX - minX, maxY - minY);
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(const TimeUnit& time, const Vec2T<float>& point, bool convert)
{
    Vec2T<float> c[4];
    getLayerTightBoundingBox(time, c[0], c[1], c[2], c[3], convert);
    if (!insideQuad(c, point)) {
        return false;
    }
    if (hasMask() && !mMaskGroup->compatible()) {
        const Vec3T<float> local = compPointToLocalPoint(Vec3T<float>(point.x, point.y, 0), time);
        return mMaskGroup->meshConstructor()->isPointInPolygon(Vec2T<float>(local.x, local.y));
    }
    return true;
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(const Vec2T<float>& point, bool convert)
{
    const TimeUnit t = parentComp() != nullptr ? parentComp()->currentLocalTime() : TimeUnit();
    return isPointInLayerTightBoundingBox(t, point, convert);
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain,
    std::vector<Vec2T<float>>& corners, const TimeUnit& time, const Vec2T<float>& point, float& alpha, bool convert)
{
    Vec2T<float> c[4];
    getLayerTightBoundingBox(chain, time, c[0], c[1], c[2], c[3], alpha, convert);
    corners.insert(corners.end(), c, c + 4);
    if (!insideQuad(c, point)) {
        return false;
    }
    if (!hasMask() || mMaskGroup->compatible()) {
        return true;
    }
    Vec3T<float> p(point.x, point.y, 0);
    TimeUnit t = time;
    chain.push_back(this);
    for (RenderAVLayer* layer : chain) {
        p = layer->compPointToLocalPoint(p, t);
        t = layer->parentTimeToSourceTime(t);
    }
    chain.pop_back();
    return mMaskGroup->meshConstructor()->isPointInPolygon(Vec2T<float>(p.x, p.y));
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain,
    std::vector<Vec2T<float>>& corners, const Vec2T<float>& point, float& alpha, bool convert)
{
    RenderComp* outer = chain.empty() ? parentComp() : chain.front()->parentComp();
    const TimeUnit t = outer != nullptr ? outer->currentLocalTime() : TimeUnit();
    return isPointInLayerTightBoundingBox(chain, corners, t, point, alpha, convert);
}

Vec2T<float> RenderAVLayer::getLimitDistanceToCamera(const TimeUnit& time, bool useFinalSize)
{
    const float big = std::numeric_limits<float>::max();
    RenderCameraLayer* camera = is3D() && parentComp() != nullptr ? parentComp()->cameraLayer() : nullptr;
    if (camera == nullptr) {
        return Vec2T<float>(big, -big);
    }
    const Mat4T<float> view = camera->getCurrentWorldAETransform(true).inverse();
    Mat4T<float> m = getCurrentWorldAETransform(true);
    float w = static_cast<float>(width(false));
    float h = static_cast<float>(height(false));
    if (useFinalSize) {
        Mat4T<float> e;
        const LayerSizeExtendData size = calculateFinalSize(time, e);
        w = static_cast<float>(size.size.x);
        h = static_cast<float>(size.size.y);
        m = m * getLayerLocalAETransform() * e;
    }
    const Mat4T<float> vm = view * m;
    float nearest = big;
    float farthest = -big;
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& corner : corners) {
        const Vec4T<float> q = vm.mult(Vec4T<float>(corner[0], corner[1], 0, 1));
        nearest = std::min(nearest, -q.z);
        farthest = std::max(farthest, -q.z);
    }
    return Vec2T<float>(nearest, farthest);
}

void RenderAVLayer::placeMasks(RenderComp*, bool) { }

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
        // Without pixels there is nothing to mask (the coverage alone would show as a black shape).
        if (hasMask() && src) {
            placeMasks(realComp, false);
            drawMask(src, local);
            src = maskedTexture();
            pass->setMaskTexture(maskedTexture());
        } else {
            pass->setMaskTexture(nullptr);
        }
        src = runEffects(src, time);
    } else {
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
    pass->setTransform(Mat4T<float>());
    pass->setProjection(realComp->compOrthoProjectionMatrix());
    pass->setSourceTexture(contentOrNothing(src));
    pass->setSourceSize(realComp->width(false), realComp->height(false));
    if (!isAdjustmentLayer()) {
        pass->setSourceDepthTexture(static_cast<int>(depthTexture));
    }
    setUpMatte(pass, realComp);
    finishComposite(target, local);
    pass->setSourceDepthTexture(0);
    endFrame();
}

} // namespace Core
} // namespace NQVideoEngine
