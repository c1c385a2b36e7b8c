// A text track: construction, the plain text source, frame preparation, rendering and drawing.
#include "edit/NQTextTrackImpl.h"

#include <algorithm>
#include <atomic>

#include "core/TimeUnit.h"
#include "edit/NQTextStylePackage.h"
#include "edit/NQTextTrackStyles.h"
#include "effects/blur/StyleEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "media/AVSource.h"
#include "properties/BaseStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/RenderManager.h"
#include "text/TextAnimation.h"
#include "text/TextSourceProvider.h"
#include "tree/MaskGroup.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

// ---- plain text source ----

NQTextTrackSource::NQTextTrackSource(RenderAVLayer* layer)
    : mLayer(layer)
{
}

NQTextTrackSource::~NQTextTrackSource()
{
    // Reaches the render manager through mLayer, so the layer must still exist when the source is
    // destroyed.
    release();
}

// Can be called repeatedly: the first call leaves the provider null and the id empty, and later
// calls then do nothing.
void NQTextTrackSource::release()
{
    if (mProvider) {
        // Other holders of the shared pointer can keep the provider alive past the reset below.
        // Its callback refers to the track's styler and its parent is the track's layer, so both
        // links are cut first.
        mProvider->mFontSizeCallback = nullptr;
        mProvider->setParent(nullptr);
    }
    if (!mSourceId.empty()) {
        if (RenderManager* render = mLayer->manager()) {
            render->removeSource(mSourceId, true);
        }
    }
    mProvider.reset();
    mSourceId.clear();
}

// True only while the holder reports a shown bubble provider; the plain provider stays in place
// meanwhile.
bool NQTextTrackSource::hasBubble() const
{
    return mHolder != nullptr && mHolder->shownBubbleProvider() != nullptr;
}

std::shared_ptr<TextSourceProvider> NQTextTrackSource::getCurrentProvider() const
{
    std::shared_ptr<TextSourceProvider> bubble = mHolder != nullptr ? mHolder->shownBubbleProvider() : nullptr;
    return bubble ? bubble : mProvider;
}

std::string NQTextTrackSource::getCurrentSourceId() const
{
    // Decided by the same test as getCurrentProvider(), so that provider and id belong to the same
    // source.
    if (mHolder != nullptr && mHolder->shownBubbleProvider()) {
        return mHolder->shownBubbleSourceId();
    }
    return mSourceId;
}

// Returns 1 only in the frame that makes the source. It returns 0 when one exists, when there is
// no render manager and when registration fails; in the last two cases mProvider stays null and
// the next frame tries again.
int NQTextTrackSource::prepareForFrame(const TimeUnit&)
{
    if (mProvider) {
        return 0;
    }
    RenderManager* render = mLayer->manager();
    if (render == nullptr) {
        return 0;
    }
    // Shared by all text tracks of the process and atomic, so two tracks never ask for the same
    // name: the first asks for "p_text_1", the second for "p_text_2".
    static std::atomic<unsigned long long> counter{0};
    const RenderComp* comp = mLayer->parentComp();
    auto provider = std::make_shared<TextSourceProvider>(
        mLayer, comp != nullptr && comp->frameRate() > 0 ? comp->frameRate() : 30.0);
    const std::string key = render->createTextSource(provider, "p_text_" + std::to_string(++counter), "");
    // An empty key means the source was not registered, so the provider is detached from the layer
    // and dropped.
    if (key.empty()) {
        provider->setParent(nullptr);
        return 0;
    }
    // Provider and id are stored together, after registration has succeeded; release() relies on
    // the id to find the source again.
    mProvider = provider;
    mSourceId = key;
    return 1;
}

RectT<float> NQTextTrackSource::textRect() const
{
    // Uses the plain provider even while a bubble is shown, unlike getCurrentProvider().
    return mProvider ? mProvider->getPureTextRectWithoutAnim() : RectT<float>();
}

void NQTextTrackSource::unprepare()
{
    if (mProvider) {
        mProvider->unprepare();
    }
}

// ---- construction ----

NQTextTrackImpl::NQTextTrackImpl(NQCompositeImpl* composite)
    : NQRenderTrackImpl(composite, NQJXTrackTypeText)
{
    init();
}

NQTextTrackImpl::NQTextTrackImpl(NQCompositeImpl* composite, NQTextTrackImpl* other)
    : NQRenderTrackImpl(composite, other)
{
    init();
    // The other's style package first, so that the copied record keeps the other's own colours.
    if (other->mStylePackage) {
        setTextStyle(other->mStylePackage->outerResource());
    }
    // Overwrites whatever setTextStyle() put into the record. init() has already left change marks
    // and a stale rectangle, so the first frame copies the record without a call to markChanged().
    mData = other->mData;
    mTextHolder->copyFrom(*other->mTextHolder);
}

NQTextTrackImpl::NQTextTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& value)
    : NQRenderTrackImpl(composite, NQJXTrackTypeText)
{
    // Reading a record sets only the members present and does not reset the others, so the
    // defaults must be in place beforehand.
    init();
    loadTrackFromJson(value);
}

// Common start of the three constructors; the copying and loading ones build on the state it
// leaves.
void NQTextTrackImpl::init()
{
    mData.reset();
    mFontResource = NQJXResource();
    mStylerState = 0;
    mStylePackage.reset();
    mTextRect = RectT<float>();
    mMatrix.reset();
    mPointRectStale = true;
    addLayerFlags(kFlagCollapse);
    mTextEffects = std::make_unique<NQTextTrackSource>(this);
    mTextHolder = NQMakeTextEffectsHolder(*this);
    // The source keeps a plain pointer to the holder, which the track owns; the destructor
    // therefore drops the source before the holder.
    mTextEffects->setHolder(mTextHolder.get());
    mTextChanged = kMarksAll;
    mStyler = RenderEffectManager::createEffect(StyleEffect::kMatchName, this);
    if (mStyler != nullptr) {
        // The styler exists from the start but stays disabled until a styler state calls for it;
        // the font-size callback also returns early while it is disabled.
        mStyler->rootStream()->setEnable(false);
    }
}

NQTextTrackImpl::~NQTextTrackImpl()
{
    // The id of whichever source is current, the bubble's or the plain text's.
    const std::string& id = mTextEffects->getCurrentSourceId();
    RenderManager* render = manager();
    // The layer's source is removed only if the manager still knows it and the layer still uses
    // it.
    if (!id.empty() && render != nullptr && render->source(id) != nullptr && sourceID() == id) {
        removeSource();
    }
    if (mStyler != nullptr) {
        removeEffect(mStyler, false);
        // The styler may have been moved onto the bubble's text layer, so it is taken off both
        // possible layers before it is deleted; otherwise one of them would keep a dangling
        // pointer.
        if (RenderLayer* bubbleText = mTextHolder ? mTextHolder->bubbleTextLayer() : nullptr) {
            bubbleText->removeEffect(mStyler, false);
        }
        delete mStyler;
        mStyler = nullptr;
    }
    // Reset here, not left to member destruction, because release() calls manager() on this track,
    // which must still be whole.
    mTextEffects.reset();
    mTextHolder.reset();
    mStylePackage.reset();
}

NQRenderTrackImpl* NQTextTrackImpl::clone()
{
    return new NQTextTrackImpl(composite(), this);
}

// ---- text engine document ----

void NQTextTrackImpl::resetTextProperty(TextSourceProvider& provider, bool applyLayoutKind)
{
    // Starts from the provider's own default document, so that fields not written below keep their
    // values.
    TextDocument document;
    const std::shared_ptr<KeyframeStream> stream = provider.documentStream();
    if (stream && stream->defaultValue() && stream->defaultValue()->document() != nullptr) {
        document = *stream->defaultValue()->document();
    }
    // False while a bubble is shown: the document then keeps its own box type and box, and only
    // the two adaptive settings are taken from the track.
    if (applyLayoutKind) {
        if (mData.textType != 0) {
            document.adaptive = mData.adaptive;
            document.upToMaxSize = mData.adaptUpToMaxSize;
            // Only type 1 writes a box; another non-zero type keeps the box and box type the
            // document came with.
            if (mData.textType == 1) {
                document.boxType = TextDocument::kBoxText;
                document.box.x = 0;
                document.box.y = 0;
                // Negative sides become 0 before the unsigned cast, which would turn -5 into
                // 4294967291.
                document.box.width = static_cast<uint32_t>(std::max(mData.boxSize.x, 0));
                document.box.height = static_cast<uint32_t>(std::max(mData.boxSize.y, 0));
            }
        } else {
            document.boxType = TextDocument::kPointText;
        }
    } else {
        document.adaptive = mData.adaptive;
        document.upToMaxSize = mData.adaptUpToMaxSize;
    }
    if (mData.hasRuns()) {
        document.styledText = mData.styledText;
    } else {
        document.styledText.setPlainText(mData.content);
    }
    const int strokeStyle = mData.effectiveStrokeStyle();
    // Taken after the styled text is assigned, since that assignment replaces the default style
    // this reference writes to.
    PerCharStyle& s = document.styledText.defaultStyle;
    s.fontSize = mData.effectiveSize();
    s.fillColor = mData.effectiveFill();
    s.strokeColor = mData.effectiveStroke();
    s.strokeWidth = mData.effectiveStrokeWidth();
    s.fontFile = mData.style().fontFile;
    s.fontFamily = mData.style().fontFamily;
    s.fontStyle = mData.style().fontStyle;
    s.tracking = mData.effectiveTracking();
    // One value from 0 to 3 carries two settings: the remainder is the stroke style, and 2 or more
    // sets strokeStyleAll below. So 3 gives style 1 with the flag set, and 1 gives style 1 without
    // it.
    s.strokeStyle = strokeStyle % 2;
    s.fauxBold = mData.effectiveFauxBold();
    s.fauxItalic = mData.effectiveFauxItalic();
    // Marks every field written above as set, including those whose effective value is just a
    // default.
    s.presenceFlags |= PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeColor
        | PerCharStyle::kStrokeWidth | PerCharStyle::kFontFile | PerCharStyle::kFontFamily | PerCharStyle::kFontStyle
        | PerCharStyle::kTracking | PerCharStyle::kStrokeStyle | PerCharStyle::kFauxBold | PerCharStyle::kFauxItalic;
    if (mData.style().has(PerCharStyle::kStylePackage)) {
        s.stylePackage = mData.style().stylePackage;
        s.presenceFlags |= PerCharStyle::kStylePackage;
    } else {
        // Path and flag are cleared together, so that a package removed from the track does not
        // linger from the starting document.
        s.stylePackage.clear();
        s.presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kStylePackage);
    }
    document.lineSpacing = mData.lineHeightScale;
    document.standardLineSpace = mData.standardLineSpace;
    document.strokeStyleAll = strokeStyle >= 2;
    document.direction = mData.direction;
    document.alignment = mData.alignment;
    if (provider.documentAnimator()) {
        provider.documentAnimator()->setContent(document);
    }
}

// ---- frame preparation ----

void NQTextTrackImpl::applyStylerState()
{
    NQApplyTextStylerState(mStylerState, dynamic_cast<StyleEffect*>(mStyler), this,
        mTextHolder ? mTextHolder->bubbleTextLayer() : nullptr);
}

// Runs before drawing and in a fixed order: scale, choice of source, styler, document, then the
// base class, which thus sees the source and transform of this frame.
void NQTextTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    RenderComp* comp = parentComp();
    // A null matrix means first use, or that unprepare() or adaptToCompSize() dropped it; only
    // then is the track scale applied to the layer again.
    if (!mMatrix) {
        mMatrix = std::make_shared<Mat4T<float>>();
        const NQJXVec2 scale = trackScale();
        setScale(Vec3T<float>(scale.x, scale.y, 1.0f));
        if (comp != nullptr) {
            *mMatrix = comp->compOrthoProjectionMatrix() * getCurrentWorldAETransformWithLocal();
        }
    }
    const double fps = comp != nullptr && comp->frameRate() > 0 ? comp->frameRate() : 30.0;
    // Time since the track appeared, held within its duration: for a track shown at 2 s for 5 s, t
    // = 8 gives 5 and t = 1 gives 0.
    const double e = std::max(0.0, std::min(trackDuration(), t.seconds() - trackDisplayTime()));
    const int r = mTextHolder->prepareSource(TimeUnit(e, fps), *mTextEffects);
    // After the switch, so that the styler moves onto a bubble shown from this frame on.
    applyStylerState();
    const std::shared_ptr<TextSourceProvider> provider = mTextEffects->getCurrentProvider();
    if (provider && mTextHolder->prepareForFrame(TimeUnit(e, fps), *provider)) {
        provider->markTextAnimChanged();
    }
    // Without a provider the marks stay raised, so changes made before the first source exists are
    // applied once there is one.
    if (mTextChanged != 0 && provider) {
        resetTextProperty(*provider, !mTextEffects->hasBubble());
        if ((mTextChanged & kMarkShape) != 0) {
            provider->markTextShapeChanged();
        }
        if ((mTextChanged & kMarkColor) != 0) {
            provider->markTextDataChanged();
        }
        if ((mTextChanged & kMarkLayout) != 0) {
            provider->markTextLayoutChanged();
        }
        markTransformDirty();
        mTextChanged = 0;
    }
    // A positive result means the source changed, so the new provider needs a layout pass and its
    // own callback.
    if (r > 0 && provider) {
        provider->markTextLayoutChanged();
        // The provider stores this callback, so capturing a shared pointer to it would make it
        // keep itself alive.
        std::weak_ptr<TextSourceProvider> weak = provider;
        RenderEffect* styler = mStyler;
        provider->mFontSizeCallback = [weak, styler](float size) {
            auto* effect = dynamic_cast<StyleEffect*>(styler);
            std::shared_ptr<TextSourceProvider> locked = weak.lock();
            if (effect == nullptr || !locked || !effect->rootStream()->enabled()) {
                return;
            }
            // The styler gets the glyph bounds and size of the text being shown, whenever the
            // provider reports a font size.
            effect->setTextBounds(locked->glyphBounds);
            effect->setCurrentFontSize(size);
        };
    }
    // Bit 1 tells that the current source id differs from the one the layer uses, so the layer is
    // pointed at the new one.
    if ((r & 1) != 0) {
        setSourceID(mTextEffects->getCurrentSourceId(), true);
    }
    NQRenderTrackImpl::preparePropertyForFrame(t);
}

void NQTextTrackImpl::prepareForFrame(const TimeUnit& t)
{
    // Plain text gets its matrix and source update here; a shown bubble leaves both to the base
    // class.
    if (!mTextEffects->hasBubble()) {
        RenderComp* parent = parentComp();
        RenderComp* c = parent != nullptr ? parent->realRenderComp() : nullptr;
        const TimeUnit local = parentTimeToLocalTime(t);
        if (!mMatrix) {
            mMatrix = std::make_shared<Mat4T<float>>();
        }
        if (c != nullptr) {
            if (is3D()) {
                if (RenderCameraLayer* camera = c->cameraLayer()) {
                    *mMatrix = camera->getProjectionMatrix()
                        * (camera->getCurrentWorldAETransformWithLocal().inverse()
                            * getCurrentWorldAETransformWithLocal());
                }
            } else {
                *mMatrix = c->compOrthoProjectionMatrix() * getCurrentWorldAETransformWithLocal();
            }
        }
        AVSource* source = layerSource();
        if (source != nullptr && source->isValid()) {
            std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
            std::shared_ptr<GLRenderDestination> destination
                = framebuffers ? framebuffers->currentDestination() : nullptr;
            if (destination) {
                // Updating the source may change the render destination's state, and depth testing
                // is switched on for 3-D text, so the state is saved before and restored after.
                destination->save();
                if (is3D()) {
                    destination->setDepthBufferEnable(true);
                }
            }
            // updatesSourceOnPrepare() returns false for this track, so the source is updated by
            // this call, after mMatrix has been set. It also runs when there is no destination to
            // save.
            source->update(this, local, true);
            if (destination) {
                destination->restore();
            }
        }
    }
    RenderAVLayer::prepareForFrame(t);
}

bool NQTextTrackImpl::drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& t)
{
    if (mTextEffects->hasBubble()) {
        return RenderAVLayer::drawSelf(target, t);
    }
    const std::shared_ptr<TextSourceProvider>& provider = mTextEffects->getCurrentProvider();
    // Without a provider, depth texture 0 is passed and the method still reports success.
    drawPlacedContent(target, t, provider ? provider->depthTexture() : 0);
    return true;
}

// Uses the same camera and flat matrices as prepareForFrame(), so that masks line up with the
// text; a change to one must be made in the other.
void NQTextTrackImpl::placeMasks(RenderComp* realComp, bool)
{
    const std::shared_ptr<MaskGroup>& masks = maskGroup();
    RenderCameraLayer* camera = is3D() ? realComp->cameraLayer() : nullptr;
    if (camera != nullptr) {
        masks->setProjection(camera->getProjectionMatrix());
        masks->setTransform(
            camera->getCurrentWorldAETransformWithLocal().inverse() * getCurrentWorldAETransformWithLocal());
        return;
    }
    // 2-D layers, and 3-D layers of a composition without a camera, use the flat projection.
    masks->setProjection(realComp->compOrthoProjectionMatrix());
    masks->setTransform(getCurrentWorldAETransformWithLocal());
}

Mat4T<float> NQTextTrackImpl::mvpMatrix()
{
    // Before the first preparation there is no matrix, and a default-constructed one is returned.
    return mMatrix ? *mMatrix : Mat4T<float>();
}

TimeUnit NQTextTrackImpl::localTimeToSourceTime(const TimeUnit& local)
{
    return RenderAVLayer::localTimeToSourceTime(local);
}

int NQTextTrackImpl::width(bool scaled) const
{
    // A track outside any composition has size 0.
    return parentComp() != nullptr ? parentComp()->width(scaled) : 0;
}

int NQTextTrackImpl::height(bool scaled) const
{
    return parentComp() != nullptr ? parentComp()->height(scaled) : 0;
}

// ---- visual track protocol ----

AVSource* NQTextTrackImpl::layerOriginSource()
{
    RenderManager* render = manager();
    const std::string& id = mTextEffects->getCurrentSourceId();
    // Null until the first frame has made a source, because the id is empty until then.
    return render != nullptr && !id.empty() ? render->source(id) : nullptr;
}

void NQTextTrackImpl::unprepare()
{
    // Dropping the matrix also makes the next preparePropertyForFrame() apply the track scale
    // again.
    mMatrix.reset();
    mTextEffects->unprepare();
    mTextHolder->unprepare();
    if (mStyler != nullptr) {
        mStyler->unprepare();
    }
    NQRenderTrackImpl::unprepare();
}

void NQTextTrackImpl::adaptToCompSize(int oldWidth, int oldHeight)
{
    NQRenderTrackImpl::adaptToCompSize(oldWidth, oldHeight);
    // The base class may have changed the track for the new composition size, so scale, matrix and
    // cached text rectangle are all worked out afresh.
    mMatrix.reset();
    mPointRectStale = true;
}

void NQTextTrackImpl::updateTimeLine()
{
    NQRenderTrackImpl::updateTimeLine();
    if (mTextHolder) {
        mTextHolder->updateTimeLine();
    }
}

void NQTextTrackImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    NQRenderTrackImpl::generateSourceTime(time, sourceTimes, visitedLayers);
    // The holder adds its times to the same map after the base class, but takes no part in the
    // visitedLayers bookkeeping.
    mTextHolder->generateSourceTime(time, sourceTimes);
}

void NQTextTrackImpl::addToGroup(const std::string& groupId)
{
    NQRenderTrackImpl::addToGroup(groupId);
}

void NQTextTrackImpl::removeFromGroup()
{
    NQRenderTrackImpl::removeFromGroup();
}

} // namespace NQEdit
