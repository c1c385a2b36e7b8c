/*
 * Manages what an AV layer is made of: its attached source, mask group, layer styles and composite
 * pass. A source is known by pointer and by id; setAVSource keeps the two together and tells the
 * source who uses it, while the other binding methods look an id up in the composition's table and
 * pass the result on. Blend mode, matte type and screen-texture mode are kept here and forwarded
 * to the composite pass. unprepare releases what drawing has built but keeps the source, masks and
 * styles.
 */
#include "tree/RenderAVLayer.h"

#include <algorithm>

#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "gl/passes/CompositeRenderPass.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/NamedGroupStream.h"
#include "tree/MaskGroup.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

const char* const RenderAVLayer::kLayerStylesMatchName = "ADBE Layer Styles";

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

// Shared by the constructors that build a fresh layer. The pass can take mBlendMode and mMatteType
// here because member defaults are set before the constructor body runs.
void RenderAVLayer::init()
{
    addLayerFlags(kFlagEffects);
    mLayerStylesGroup = std::make_shared<NamedGroupStream>(kLayerStylesMatchName, "Layer Styles");
    rootStream()->addStream(mLayerStylesGroup);
    mMaskGroup = std::make_shared<MaskGroup>(this);
    rootStream()->addStream(mMaskGroup->rootStream());
    mCompositePass = new CompositeRenderPass(this, mBlendMode, mMatteType, 0, 0, false);
}

RenderAVLayer::~RenderAVLayer()
{
    // Once detached, the source is null by the time unprepare runs, which therefore does not
    // unload it. The composite pass must live until after unprepare, which still uses it.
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

int RenderAVLayer::compositeCanvasWidth() const
{
    RenderComp* comp = parentComp();
    // A layer outside any composition is its own canvas.
    return comp != nullptr ? comp->width(false) : width(false);
}

int RenderAVLayer::compositeCanvasHeight() const
{
    RenderComp* comp = parentComp();
    return comp != nullptr ? comp->height(false) : height(false);
}

AVSourceTable* RenderAVLayer::sources() const
{
    return parentComp() != nullptr ? parentComp()->sourceTable() : nullptr;
}

// Looks the source up without attaching it, so const queries can ask about a source that is
// registered but not yet bound. layerSource is the variant that attaches.
AVSource* RenderAVLayer::currentSource() const
{
    if (mSource != nullptr) {
        return mSource;
    }
    AVSourceTable* table = sources();
    return table != nullptr && !mSourceID.empty() ? table->source(mSourceID) : nullptr;
}

AVSourceComp* RenderAVLayer::sourceUserParent() const
{
    return parentComp();
}

void RenderAVLayer::setAVSource(AVSource* source)
{
    if (parentComp() != nullptr) {
        parentComp()->markContentDirty(true);
    }
    if (mSource != nullptr) {
        // The old source is released before the new one is taken up, so attaching the same source
        // again leaves the layer registered as its user.
        mSource->unuseThisSource(this);
    }
    mSource = source;
    if (source == nullptr) {
        // Null clears the id as well, so a table lookup that finds nothing and ends here leaves
        // the layer with neither source nor id.
        mSourceID.clear();
        return;
    }
    mSourceID = source->key();
    const int w = source->width(nullptr);
    const int h = source->height(nullptr);
    // The layer takes the source's size, and the same size is recorded as its base size, before
    // the source learns of its new user.
    setSize(w, h);
    layerSizeExtendData().baseSize = Vec2i(w, h);
    source->useThisSource(this);
    // Only a zero duration is filled in: a layer already set to 3 seconds keeps them when a
    // 10-second source is attached.
    if (layerDuration().isZero() && !mKeepsZeroDuration) {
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
    // The pointer is trusted only while its key matches the id. After setSourceID with attach
    // false the two differ, and the next call here attaches the source of the new id.
    if (mSource != nullptr && mSource->key() == mSourceID) {
        return mSource;
    }
    AVSourceTable* table = sources();
    setAVSource(table != nullptr ? table->source(mSourceID) : nullptr);
    return mSource;
}

void RenderAVLayer::sourceDeleted(AVSource* source)
{
    // A notice about a source other than the attached one is ignored. unuseThisSource is not
    // called, since the source is already on its way out.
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
    // An adjustment layer needs no source, but without a valid effect it has nothing to
    // contribute.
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
    // Compositions and custom providers count whatever their file type; other sources count only
    // when the file is a video, a GIF or a sequence. A plain still image gives false.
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
    // The base class answers first; the mask and style groups are tried only for names it doesn't
    // know.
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
    // With masks on, the result is whatever the masked texture holds, which is null after
    // unprepare until the masks are drawn again. An adjustment layer gets the unmasked source even
    // when it has masks.
    if (hasMask() && !isAdjustmentLayer()) {
        return mMaskedTexture;
    }
    return getPureSourceTexture();
}

// ---- settings ----

void RenderAVLayer::setBlendMode(BlendMode mode)
{
    // Kept in the layer as well as in the pass, so the getter needs no pass; both must be set
    // together.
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
    // Only the direct neighbour is considered: if it is a camera the layer has no matte, and the
    // search does not go on past it.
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
    // A composition layer breaks the shared test only when it is collapsed and also has masks or
    // valid effects; either condition alone is not enough.
    return source->sourceType() == AVSourceTypeComposition && isCollapse() && (hasMask() || numValidEffects() > 0);
}

// ---- layer styles ----

void RenderAVLayer::addLayerStyle(const std::shared_ptr<RenderLayerStyle>& style)
{
    if (!style) {
        return;
    }
    // One style per type: adding a second style of the same type replaces the first in the map.
    mStyles[static_cast<int>(style->styleType())] = style;
    mLayerStylesGroup->addStream(style->rootStream());
}

void RenderAVLayer::removeLayerStyle(const std::string& matchName)
{
    mLayerStylesGroup->removeStream(matchName);
    for (auto it = mStyles.begin(); it != mStyles.end(); ++it) {
        if (it->second->rootStream()->matchName() == matchName) {
            // Erasing invalidates the iterator, so the loop must end here.
            mStyles.erase(it);
            return;
        }
    }
}

unsigned RenderAVLayer::numValidLayerStyle() const
{
    // Switching the group off disables its styles without changing their own flags.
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
    // The map is ordered by style type, so walking it backwards finds the enabled style with the
    // highest type number, not the one added last.
    for (auto it = mStyles.rbegin(); it != mStyles.rend(); ++it) {
        if (it->second->rootStream()->enabled()) {
            return it->second;
        }
    }
    return nullptr;
}

// ---- lifecycle ----

void RenderAVLayer::deleteDepthRenderbuffer()
{
    mDepthStencil.release();
}

void RenderAVLayer::unprepare()
{
    if (mSource != nullptr) {
        // Unloaded but still attached: the pointer and id stay, so the layer can be prepared again
        // with the same source.
        mSource->unload(this);
    }
    if (mCompositePass != nullptr) {
        // The composite pass is only unprepared, because init is the one place that makes it and
        // the setters use it without a null test.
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
    mSolidSwatch.release();
    // These three passes are deleted outright and set to null, so a second call, such as the
    // destructor's after an explicit unprepare, finds nothing left to delete.
    delete mCollapsePass;
    mCollapsePass = nullptr;
    delete mStyleBlendPass;
    mStyleBlendPass = nullptr;
    delete mStyleCopyPass;
    mStyleCopyPass = nullptr;
    RenderLayer::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
