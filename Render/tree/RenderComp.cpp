/*
 * Holds a composition's layers, cameras, size and clock, and draws the layers in list order into
 * one texture. The clock is set with setCurrentCompTime, then prepareForFrame picks the camera and
 * makes the destination, without which drawSelf refuses to draw. drawSelf gathers runs of 3-D
 * layers with layersReserve, draws them with drawLayers and ends in drawOutput, which may add the
 * background or a flip. mDestinationTexture is the picture so far, replaced step by step, and
 * mDestinationTextureOwn tells whether it may be written to. A composition shown by a collapsing
 * layer takes its frame, projection and camera from the composition at the end of its chain of
 * owners.
 */
#include "tree/RenderComp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "core/JxSeconds.h"
#include "core/LoopGuard.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/CompositingRoad.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/CoveragePass.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "properties/TextDocument.h"
#include "text/TextSourceProvider.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderAdjustmentLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderLightLayer.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"
#include "tree/WorldTransformFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Walks from comp outwards through the compositions of collapsing owners; stops where one repeats.
template <class Visit> const RenderComp* walkCollapseChain(const RenderComp* comp, Visit visit)
{
    // Owners can form a ring when a composition is shown collapsed inside itself; without the
    // guard this walk would not end.
    LoopGuard<RenderComp> guard(comp);
    for (;;) {
        // The composition is visited before its owner is looked at, so the innermost match ends
        // the walk.
        if (visit(comp)) {
            return comp;
        }
        const RenderLayer* owner = comp->currentOwner();
        // Example: A is shown by a collapsing layer of B, and B by an ordinary layer of C. The
        // walk goes from A to B and stops there, because B is drawn as a picture of its own.
        if (owner == nullptr || !owner->isCollapse() || owner->parentComp() == nullptr) {
            return comp;
        }
        comp = owner->parentComp();
        if (guard.repeats(comp)) {
            break;
        }
    }
    JXLogError("composition %s is drawn inside itself; its collapsed chain is cut", comp->name().c_str());
    return comp;
}

} // namespace

// The two constructors that take an output texture make the output pass at once, through init; the
// two without one pass 0 and -1 and make none.
RenderComp::RenderComp(
    RenderComp* parent, const std::string& name, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderLayer(parent, kKindComp)
{
    init(name, true, flipVertical, outputTexture, outputFramebuffer);
}

RenderComp::RenderComp(RenderComp* parent, bool flipVertical, int width, int height, unsigned long frames,
    const std::string& name, unsigned outputTexture, int outputFramebuffer)
    : RenderLayer(parent, kKindComp)
{
    init(name, true, flipVertical, outputTexture, outputFramebuffer);
    setCompSize(width, height);
    // The count is read at 30 frames per second whatever rate the composition has: 90 frames last
    // 3 seconds. setCompDuration keeps the seconds.
    setCompDuration(TimeUnit(static_cast<long long>(frames), 30.0), false);
}

RenderComp::RenderComp(RenderComp* parent, const std::string& name)
    : RenderLayer(parent, kKindComp)
{
    init(name, false, false, 0, -1);
}

RenderComp::RenderComp(RenderComp* parent, int width, int height, unsigned long frames, const std::string& name)
    : RenderLayer(parent, kKindComp)
{
    init(name, false, false, 0, -1);
    setCompSize(width, height);
    setCompDuration(TimeUnit(static_cast<long long>(frames), 30.0), false);
}

// The layer list starts empty and is filled with copies made one by one; a layer that copyLayer
// cannot copy is left out. The output pass is not shared with the original: outputPass() makes one
// when it is first asked for.
RenderComp::RenderComp(const RenderComp& other)
    : RenderLayer(other)
    , LayerManager()
    , mMainComp(other.mMainComp)
    , mCompFrameRate(other.mCompFrameRate)
    , mName(Unique::GenerateID())
    , mBackgroundColor(other.mBackgroundColor)
    , mCurrentTime(0LL, other.frameRate())
    , mOrthoProjection(other.mOrthoProjection)
    , mOitBlend(other.mOitBlend)
    , mOutputPassEnabled(other.mOutputPassEnabled)
{
    setCompSize(other.compWidth(false), other.compHeight(false));
    setCompDuration(TimeUnit(std::max(0.0, other.duration()), mCompFrameRate), false);
    for (RenderLayer* layer : other.layers()) {
        RenderLayer* copy = copyLayer(*layer);
        if (copy == nullptr) {
            continue;
        }
        copy->setParentComp(this);
        addLayer(copy, false, LayerGroupContent);
    }
    // Comes last because it walks the layer list filled above.
    contentLoaded();
}

// Shared by the constructors. The flip, texture and framebuffer are stored as well as passed on,
// so that outputPass() can build the pass later from the same values.
void RenderComp::init(
    const std::string& name, bool output, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
{
    mName = name;
    mMainComp = output ? 1 : 0;
    mOutputPassEnabled = output;
    mFlipVertical = flipVertical;
    mOutputTexture = outputTexture;
    mOutputFramebuffer = outputFramebuffer;
    if (output) {
        mOutputPass = new FullScreenRenderPass(this, flipVertical, outputTexture, outputFramebuffer);
    }
}

RenderComp::~RenderComp()
{
    // Layers go first, while the composition they ask for their state is still whole.
    mCameraList.clear();
    // The camera list and mActiveCamera only borrow cameras from the layer list, so both are
    // emptied before destroyLayers runs.
    mActiveCamera = nullptr;
    destroyLayers();
    // The default camera was not put in the layer list, so destroyLayers does not reach it; the
    // composition deletes it itself.
    delete mDefaultCamera;
    mDefaultCamera = nullptr;
    releaseDrawing();
    if (mOutputPass != nullptr) {
        mOutputPass->unprepare();
        delete mOutputPass;
        mOutputPass = nullptr;
    }
    AVSource::ForgetComposition(this);
}

// The flag is kept even when there is no pass yet, and outputPass() hands it to the one it makes.
void RenderComp::setFlipVertical(bool flip)
{
    mFlipVertical = flip;
    if (mOutputPass != nullptr) {
        mOutputPass->setFlip(flip);
    }
}

FullScreenRenderPass* RenderComp::outputPass()
{
    if (mOutputPass == nullptr && mOutputPassEnabled) {
        mOutputPass = new FullScreenRenderPass(this, mFlipVertical, mOutputTexture, mOutputFramebuffer);
        // setBackgroundColor reaches a pass that exists already, so one made later has to be given
        // the stored colour here.
        mOutputPass->setBackgroundColor(mBackgroundColor);
    }
    return mOutputPass;
}

// Returns a new layer that the caller must take over, or null when the layer has no copy. The kind
// alone is not enough to choose the class: several classes share kKindAV, and the casts tell them
// apart.
RenderLayer* RenderComp::copyLayer(const RenderLayer& layer)
{
    switch (layer.kind()) {
    case kKindLight:
        return new RenderLightLayer(static_cast<const RenderLightLayer&>(layer));
    case kKindCamera:
        return new RenderCameraLayer(static_cast<const RenderCameraLayer&>(layer));
    case kKindText:
        if (auto* text = dynamic_cast<const RenderTextLayer*>(&layer)) {
            return new RenderTextLayer(*text);
        }
        return nullptr;
    case kKindShape:
        if (auto* shape = dynamic_cast<const RenderShapeLayer*>(&layer)) {
            return new RenderShapeLayer(*shape);
        }
        return nullptr;
    case kKindAV:
        // The specific classes are tried before the plain AV layer; otherwise their own data would
        // be lost in the copy.
        if (auto* null = dynamic_cast<const RenderNullLayer*>(&layer)) {
            return new RenderNullLayer(*null);
        }
        if (auto* adjustment = dynamic_cast<const RenderAdjustmentLayer*>(&layer)) {
            return new RenderAdjustmentLayer(*adjustment);
        }
        // Only the AV layer itself: a class derived from it that is not listed here has no copy.
        if (typeid(layer) == typeid(RenderAVLayer)) {
            return new RenderAVLayer(static_cast<const RenderAVLayer&>(layer));
        }
        return nullptr;
    // Other kinds, a composition among them, have no copy.
    default:
        return nullptr;
    }
}

// ---- layer hooks ----

void RenderComp::layerAdded(RenderLayer* layer)
{
    layer->setParentComp(this);
    mContentDirty = true;
    mLayerListFacts.frame = 0;
    // Cameras are listed in the order they are added, which need not be their order among the
    // layers. cameraLayerInternal reads this list from the back.
    if (layer->kind() == kKindCamera) {
        mCameraList.push_back(static_cast<RenderCameraLayer*>(layer));
    }
}

void RenderComp::layerRemoved(RenderLayer* layer)
{
    mContentDirty = true;
    mLayerListFacts.frame = 0;
    if (layer->kind() != kKindCamera) {
        return;
    }
    // By pointer: a duplicated camera shares its original's id.
    auto it = std::find(mCameraList.begin(), mCameraList.end(), layer);
    if (it != mCameraList.end()) {
        // Otherwise cameraLayer() would go on returning the removed camera until
        // prepareDataForTime chooses again.
        if (*it == mActiveCamera) {
            mActiveCamera = nullptr;
        }
        mCameraList.erase(it);
    }
}

// ---- lifecycle ----

void RenderComp::contentLoaded()
{
    if (mOutputPass != nullptr) {
        mOutputPass->buildShader();
    }
    for (RenderLayer* layer : layers()) {
        layer->contentLoaded();
    }
}

void RenderComp::unprepare()
{
    // Goes before the reset of mDestination below, since it takes the depth-stencil maker off that
    // destination.
    releaseDrawing();
    for (RenderLayer* layer : layers()) {
        layer->unprepare();
    }
    mDestinationTexture.reset();
    // prepareForFrame makes a destination just when there is none, so dropping it here is what
    // lets a new size or ratio take effect.
    mDestination.reset();
    // The default camera's place and zoom were worked out from the composition's size;
    // getDefaultCamera makes another for the size of that moment.
    delete mDefaultCamera;
    mDefaultCamera = nullptr;
    if (mOutputPass != nullptr) {
        mOutputPass->unprepare();
    }
    mCurrentOwner = nullptr;
    mContentDirty = true;
    RenderLayer::unprepare();
}

// The time passed in is not used: the composition draws at its own clock, as setCurrentCompTime
// left it.
bool RenderComp::draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    return RenderLayer::draw(texture, currentLocalTime());
}

bool RenderComp::hasAnimation()
{
    for (RenderLayer* layer : layers()) {
        if (layer->hasAnimation()) {
            return true;
        }
    }
    return false;
}

bool RenderComp::hasContent() const
{
    return true;
}

bool RenderComp::isDynamic() const
{
    return false;
}

// ---- size and projection ----

RenderComp* RenderComp::collapseParent() const
{
    // Null means that the composition is drawn as a picture of its own, either without an owner or
    // with one that does not collapse.
    const RenderLayer* owner = mCurrentOwner;
    return owner != nullptr && owner->isCollapse() ? owner->parentComp() : nullptr;
}

void RenderComp::setCurrentOwner(RenderLayer* owner)
{
    if (owner != mCurrentOwner) {
        mCurrentOwner = owner;
        // The owner decides the collapse chain, and with it the camera and frame, so world
        // transforms found under the former owner no longer hold. Setting the same owner again
        // costs nothing.
        WorldTransformFrame::touch();
    }
}

RenderComp* RenderComp::realRenderComp() const
{
    // The visitor accepts nothing, so the walk runs to the end of the chain. With no collapsing
    // owner the result is this composition.
    return const_cast<RenderComp*>(walkCollapseChain(this, [](const RenderComp*) { return false; }));
}

int RenderComp::compWidth(bool scaled) const
{
    // The qualified call gives the composition's own size. The virtual width() would go through
    // the collapse chain instead, and it relies on this method for the last step.
    return RenderLayer::width(scaled);
}

int RenderComp::compHeight(bool scaled) const
{
    return RenderLayer::height(scaled);
}

// A collapsed composition reports the frame it is drawn into: one 500 wide, collapsed into one
// 1920 wide, answers 1920, while compWidth still gives 500.
int RenderComp::width(bool scaled) const
{
    if (collapseParent() == nullptr) {
        return compWidth(scaled);
    }
    return realRenderComp()->compWidth(scaled);
}

int RenderComp::height(bool scaled) const
{
    if (collapseParent() == nullptr) {
        return compHeight(scaled);
    }
    return realRenderComp()->compHeight(scaled);
}

void RenderComp::buildOrthoProjection()
{
    const float w = static_cast<float>(compWidth(false));
    const float h = static_cast<float>(compHeight(false));
    // An empty size gets a default matrix, because the projection divides by width and height.
    mOrthoProjection = w > 0 && h > 0 ? Mat4T<float>::ortho(0, w, 0, h, -1, 100) : Mat4T<float>();
}

void RenderComp::setCompSize(int width, int height)
{
    setSize(width, height);
    // The composition's content is its frame: every frame of the layer starts from that size.
    layerSizeExtendData().baseSize = Vec2i(width, height);
    // The projection is derived from the size and must be rebuilt with it.
    buildOrthoProjection();
}

Mat4T<float> RenderComp::compOrthoProjectionMatrix() const
{
    // The innermost composition with a render window wins. If none has one, the walk ends at the
    // outermost composition of the chain and its plain projection is used.
    const RenderComp* found
        = walkCollapseChain(this, [](const RenderComp* comp) { return comp->mRenderWindowOverride.enabled; });
    // The flag is read again because the walk also returns a composition when no window was found.
    return found->mRenderWindowOverride.enabled ? found->mRenderWindowOverride.projection : found->mOrthoProjection;
}

// Makes the window at origin, of the given size, fill the whole target. The projection is worked
// out here from the composition's present one, so after a change of size the window has to be set
// again.
void RenderComp::setRenderWindowOverride(const Vec2T<float>& origin, const Vec2T<float>& size)
{
    const float w = static_cast<float>(compWidth(false));
    const float h = static_cast<float>(compHeight(false));
    // An empty window, or a composition without a size, switches the override off instead of
    // dividing by zero.
    if (size.x <= 0 || size.y <= 0 || w < 1 || h < 1) {
        mRenderWindowOverride.enabled = false;
        return;
    }
    mRenderWindowOverride.x = origin.x;
    mRenderWindowOverride.y = origin.y;
    mRenderWindowOverride.width = size.x;
    mRenderWindowOverride.height = size.y;
    mRenderWindowOverride.enabled = true;
    Mat4T<float> p = mOrthoProjection;
    for (int row = 0; row < 4; ++row) {
        // Columns 0 and 1 multiply x and y. For a width of 1000 and a window 500 wide, the x
        // factor goes from 0.002 to 0.004.
        p.at(row, 0) *= w / size.x;
        p.at(row, 1) *= h / size.y;
    }
    for (int row = 0; row < 4; ++row) {
        // Uses the columns as scaled above, so the order of the loops matters. With that factor
        // 0.004 and an origin of 250, the offset goes from -1 to -2: x = 250 lands on -1 and x =
        // 750 on 1, the two edges.
        p.at(row, 3) -= origin.x * p.at(row, 0) + origin.y * p.at(row, 1);
    }
    mRenderWindowOverride.projection = p;
}

// Just the flag is cleared; a texture left by setInitialContentTexture stays and is still used by
// the next drawing.
void RenderComp::clearRenderWindowOverride()
{
    mRenderWindowOverride.enabled = false;
}

// The texture serves one drawing: drawSelf takes it as the picture to start from and lets go of
// it. It does not depend on the window being enabled.
void RenderComp::setInitialContentTexture(const std::shared_ptr<GLTexture>& texture)
{
    mRenderWindowOverride.initialContentTexture = texture;
}

// Multiplies the values of a stream and keeps their types. A plain number takes sx, a pair takes
// sx and sy, a triple keeps its z, and a value of another type comes back as it was.
void RenderComp::rescaleStream(const std::shared_ptr<KeyframeStream>& stream, float sx, float sy)
{
    if (!stream) {
        return;
    }
    auto rescale = [sx, sy](const PropertyValue& value) {
        if (PropertyValue::isNumberType(value.type())) {
            return PropertyValue(value.number() * sx, value.type());
        }
        if (value.type() == PropertyValue::kSpatial2D || value.type() == PropertyValue::k2D) {
            const Vec2T<float> v = value.vec2();
            // The second argument carries over whether the pair was a spatial value, so the type
            // survives the scaling.
            return PropertyValue(Vec2T<float>(v.x * sx, v.y * sy), value.type() == PropertyValue::kSpatial2D);
        }
        if (value.type() == PropertyValue::kSpatial3D || value.type() == PropertyValue::k3D) {
            const Vec3T<float> v = value.vec3();
            return PropertyValue(Vec3T<float>(v.x * sx, v.y * sy, v.z), value.type() == PropertyValue::kSpatial3D);
        }
        return value;
    };
    if (stream->keyframeSize() > 0) {
        for (const auto& key : stream->keyframes()) {
            stream->setKeyframeValue(key.first, rescale(*key.second->value()));
        }
    } else {
        // Without keyframes the value sits in the stream's default.
        stream->setDefaultValue(rescale(*stream->defaultValue()));
    }
}

// Changes the size and moves the layers with it. From 1920 x 1080 to 960 x 540 both factors are
// 0.5, so a position of (960, 540) becomes (480, 270) and a scale of 1 becomes 0.5. The old size
// has to be read before setCompSize overwrites it.
void RenderComp::resetCompSize(int width, int height)
{
    const float oldWidth = static_cast<float>(compWidth(false));
    const float oldHeight = static_cast<float>(compHeight(false));
    // Drops the textures, destinations and default camera made for the old size.
    unprepare();
    setCompSize(width, height);
    // The source showing this composition takes its new size, and so do the layers showing that source.
    if (AVSourceTable* table = sourceTable()) {
        for (const auto& entry : table->allSources()) {
            AVSource* source = entry.second;
            // The source is recognised by the composition's name, not by pointer, and the search
            // ends at the first one that matches.
            if (source == nullptr || source->sourceType() != AVSourceTypeComposition || source->sourceComp() == nullptr
                || source->sourceComp()->name() != mName) {
                continue;
            }
            source->setSourceComp(this);
            for (RenderAVLayer* user : source->passesUseThisSource()) {
                // The id is the one the source already had; setting it again has the layer take up
                // the source anew.
                user->setSourceID(entry.first, true);
            }
            break;
        }
    }
    // There is no ratio to an empty size, so the layers stay where they are.
    if (oldWidth <= 0 || oldHeight <= 0) {
        return;
    }
    const float sx = static_cast<float>(width) / oldWidth;
    const float sy = static_cast<float>(height) / oldHeight;
    for (RenderLayer* layer : layers()) {
        const TransformManager& tm = *layer->transformManager();
        rescaleStream(tm.positionStream(), sx, sy);
        // Both axes take the width's factor, so layers keep their proportions when width and
        // height change by different amounts.
        rescaleStream(tm.scaleStream(), sx, sx);
        rescaleStream(tm.positionXStream(), sx, sx);
        // This stream holds single numbers, and rescaleStream multiplies those by its first
        // factor; that is why sy is passed there.
        rescaleStream(tm.positionYStream(), sy, sy);
    }
}

// ---- time ----

double RenderComp::frameRate() const
{
    LoopGuard<RenderComp> guard(this);
    for (const RenderComp* comp = this; comp != nullptr; comp = comp->parentComp()) {
        // A rate of 0 means that the composition has none of its own, and the nearest parent with
        // one decides. The result is 0 when no parent has one either.
        if (comp->mCompFrameRate != 0) {
            return comp->mCompFrameRate;
        }
        if (guard.repeats(comp->parentComp())) {
            break;
        }
    }
    return 0;
}

long long RenderComp::durationFrame() const
{
    return mCompDuration.frame(true);
}

// Sets the clock, held within the composition, and returns whether t lay inside it. For 90 frames,
// frame 89 is taken as it is and gives true; frame 90 leaves the clock on 89 and a negative time
// leaves it on 0, both with false.
bool RenderComp::setCurrentCompTime(const TimeUnit& t)
{
    WorldTransformFrame::touch();
    const double fps = frameRate();
    if (t.seconds() < 0) {
        mCurrentTime = TimeUnit(0LL, fps);
        return false;
    }
    if (static_cast<unsigned long long>(t.frame(false)) < static_cast<unsigned long long>(durationFrame())) {
        mCurrentTime = TimeUnit(t.seconds(), fps);
        return true;
    }
    mCurrentTime = TimeUnit(durationFrame() - 1, fps);
    return false;
}

TimeUnit RenderComp::currentLocalTime() const
{
    return mCurrentTime;
}

void RenderComp::setFrameRate(double fps)
{
    mCompFrameRate = fps;
    // Seconds are kept and frames counted anew: 90 frames at 30 per second become 180 at 60.
    mCompDuration = TimeUnit(mCompDuration.seconds(), fps);
    mCurrentTime = TimeUnit(mCurrentTime.seconds(), fps);
}

void RenderComp::setCompDuration(unsigned long frames, bool extend)
{
    setCompDuration(TimeUnit(static_cast<long long>(frames), mCompFrameRate), extend);
}

void RenderComp::setCompDuration(const TimeUnit& duration, bool extend)
{
    // Holds the compositions being extended at the moment, from this one inwards, so that nesting
    // in a ring ends.
    std::set<const RenderComp*> visiting;
    extendDuration(duration, extend, visiting);
}

// Sets the duration and, with extend, stretches the layers and the compositions nested in them by
// the same change. A layer without time-extend data is passed over.
void RenderComp::extendDuration(const TimeUnit& duration, bool extend, std::set<const RenderComp*>& visiting)
{
    visiting.insert(this);
    if (extend) {
        // Has to be read before mCompDuration is overwritten at the end.
        const double delta = duration.seconds() - this->duration();
        for (RenderLayer* layer : layers()) {
            const std::shared_ptr<LayerTimeExtendData>& data = layer->timeExtendData();
            if (!data) {
                continue;
            }
            const double d = layer->layerDuration().seconds();
            double layerDelta = delta;
            if (layer->stretch() > 0) {
                // A layer of 3 seconds in a composition that grows by 2 lasts 5; one that would go
                // below zero stops at 0.
                layer->setLayerDuration(TimeUnit(std::max(0.0, d + delta), mCompFrameRate));
            } else {
                // A reversed layer grows towards its start; this layer's change does not reach the others.
                if (d - delta >= 0) {
                    // Reversed layers have a duration of zero or less. For d = -3 and delta = 2
                    // the layer is moved by 2 and lasts -5. For delta = -4 it would pass through
                    // zero, so the layer keeps its place and length.
                    layerDelta = 0;
                }
                layer->offsetLayerTime(TimeUnit(layerDelta, mCompFrameRate));
                layer->setLayerDuration(TimeUnit(std::min(0.0, d - layerDelta), mCompFrameRate));
            }
            RenderComp* nested = layer->nestedComp();
            if (!layer->hasContent() || nested == nullptr
                || !(data->type == LayerTimeExtendData::Custom || data->separation != 0)) {
                continue;
            }
            if (visiting.count(nested) != 0) {
                JXLogError(
                    "composition %s is nested in itself; its duration is not extended again", nested->name().c_str());
                continue;
            }
            // The nested composition gets the change its layer really made, which is 0 for a
            // reversed layer left as it was, and counts it at its own frame rate.
            nested->extendDuration(TimeUnit(nested->duration() + layerDelta, nested->frameRate()), true, visiting);
        }
    }
    mCompDuration = TimeUnit(std::max(0.0, duration.seconds()), mCompFrameRate);
    // Taken out again so that a composition shown by two neighbouring layers is not mistaken for
    // one nested in itself.
    visiting.erase(this);
}

// ---- cameras and lights ----

RenderCameraLayer* RenderComp::cameraLayerInternal(const TimeUnit& t) const
{
    // Read from the back: of several cameras that are enabled and visible at t, the one added last
    // wins.
    for (auto it = mCameraList.rbegin(); it != mCameraList.rend(); ++it) {
        if ((*it)->enabled() && (*it)->visibleAt(t)) {
            return *it;
        }
    }
    return nullptr;
}

RenderCameraLayer* RenderComp::cameraLayer() const
{
    // Layers of a collapsed composition are seen through the camera of the composition they are
    // drawn into. mActiveCamera is the choice prepareDataForTime made there; without one, the
    // default camera steps in, so the result is not null.
    RenderComp* real = realRenderComp();
    return real->mActiveCamera != nullptr ? real->mActiveCamera : real->getDefaultCamera();
}

RenderCameraLayer* RenderComp::getDefaultCamera()
{
    if (mDefaultCamera == nullptr) {
        // The zoom is width * 50 / 36, about 2667 for a width of 1920.
        mDefaultCamera = new RenderCameraLayer(this, 50, 36);
        const float w = static_cast<float>(compWidth(false));
        const float h = static_cast<float>(compHeight(false));
        // The camera stands one zoom length in front of the centre of the plane z = 0, where one
        // unit covers one pixel. Flat layers therefore look the same through it as without a
        // camera.
        mDefaultCamera->setTransform(Vec3T<float>(w / 2, h / 2, 0),
            Vec3T<float>(w / 2, h / 2, -mDefaultCamera->getZoomLength()), Vec3T<float>(), Vec3T<float>(1, 1, 1));
    }
    return mDefaultCamera;
}

// Returns the lights whether or not they are enabled or visible; callers have to check that
// themselves.
std::vector<RenderLightLayer*> RenderComp::lightLayers() const
{
    std::vector<RenderLightLayer*> lights;
    for (RenderLayer* layer : layers()) {
        if (layer->kind() == kKindLight) {
            lights.push_back(static_cast<RenderLightLayer*>(layer));
        }
    }
    return lights;
}

// ---- resolution ratio and other settings ----

void RenderComp::setResolutionRation(float ratio)
{
    if (std::fabs(ratio - mResolutionRatio) <= 0.001f) {
        return;
    }
    mResolutionRatio = ratio;
    // Whatever was made at the old pixel size is dropped and made again when next prepared. The
    // tolerance above spares this for changes too small to matter.
    unprepare();
}

float RenderComp::resolutionRatio(bool scaled) const
{
    if (!scaled) {
        return mResolutionRatio;
    }
    const RenderComp* real = realRenderComp();
    std::shared_ptr<GLGlobalSettings> settings = real->glGlobalSettings();
    // The three ratios multiply: 0.5 for the composition, 0.5 for its footprint and 1 for the
    // global setting give 0.25. They come from the end of the collapse chain, whose target the
    // pixels go to.
    return real->mResolutionRatio * real->mFootprintRatio * (settings ? settings->resolutionRatio() : 1.0f);
}

// Takes the share of its full size at which the composition is shown, held between
// kMinFootprintRatio and 1; a value that is not finite counts as 1. A change costs an unprepare,
// so the method works to avoid needless ones.
void RenderComp::setFootprintRatio(float ratio)
{
    ratio = std::isfinite(ratio) ? std::min(1.0f, std::max(kMinFootprintRatio, ratio)) : 1.0f;
    const unsigned long long frame = WorldTransformFrame::frame();
    // Outside a frame there is no history to compare with, and the ratio is taken directly.
    if (frame != 0) {
        if (frame != mFootprintFrame) {
            mFootprintFrame = frame;
            // At the first request of a new frame, the largest share of the frame before moves to
            // mFootprintLastMax.
            mFootprintLastMax = mFootprintFrameMax;
            mFootprintFrameMax = 0;
        }
        // The largest share asked for in this frame and the last: layers showing the composition at different
        // sizes do not make it change size back and forth.
        mFootprintFrameMax = std::max(mFootprintFrameMax, ratio);
        // With requests of 0.3 and 0.8 in every frame the result stays 0.8, even when 0.3 comes
        // first. Once the 0.8 is no longer asked for, it holds for one more frame and then drops
        // to 0.3.
        ratio = std::max(mFootprintFrameMax, mFootprintLastMax);
    }
    if (ratio == mFootprintRatio) {
        return;
    }
    mFootprintRatio = ratio;
    unprepare();
}

// Large means more than a quarter of the texture budget: with a budget of 256 MiB, a picture of
// over 64 MiB.
bool RenderComp::hasLargeOutput() const
{
    std::shared_ptr<GLTextureManager> textures = textureManager();
    return textures && mDestinationTexture
        && 4 * GLTextureManager::bytesOf(mDestinationTexture->width, mDestinationTexture->height, ColorFormatRGBA)
        > textures->budget();
}

void RenderComp::releaseLargeOutput()
{
    if (hasLargeOutput()) {
        releaseDistTexture();
        // The picture is gone, so the content has to count as changed for it to be drawn again.
        mContentDirty = true;
    }
}

void RenderComp::setBackgroundColor(const ColorT<float>& color)
{
    mBackgroundColor = color;
    if (mOutputPass != nullptr) {
        mOutputPass->setBackgroundColor(color);
    }
}

// ---- adding layers ----

namespace {

// The centre of the unscaled composition size.
Vec3T<float> centreOf(const RenderComp& comp)
{
    return Vec3T<float>(
        static_cast<float>(comp.compWidth(false)) / 2, static_cast<float>(comp.compHeight(false)) / 2, 0);
}

} // namespace

// Lets the layer run from frame 0 through the composition's present duration. Everything is set
// before addLayer hands the layer to the composition.
void RenderComp::addPlaced(RenderLayer* layer, const Vec3T<float>& position)
{
    layer->setPosition(position);
    layer->setLayerInPoint(TimeUnit(0LL, mCompFrameRate));
    layer->setLayerDuration(TimeUnit(durationFrame(), mCompFrameRate));
    addLayer(layer, false, LayerGroupContent);
}

RenderAVLayer* RenderComp::addAVLayer(AVSource* source)
{
    if (source == nullptr) {
        JXLogError("composition %s: no source to add a layer for", mName.c_str());
        return nullptr;
    }
    auto* layer = new RenderAVLayer(this);
    layer->setAVSource(source);
    // The anchor is the middle of the source, (200, 100) for 400 x 200. Together with a position
    // at the composition's centre this centres the picture.
    layer->setAnchor(Vec3T<float>(
        static_cast<float>(source->width(nullptr)) / 2, static_cast<float>(source->height(nullptr)) / 2, 0));
    addPlaced(layer, centreOf(*this));
    return layer;
}

RenderAVLayer* RenderComp::addSolid(const ColorT<float>& color, const std::string&, int width, int height)
{
    AVSourceTable* table = sourceTable();
    if (table == nullptr) {
        JXLogError("composition %s has no source table for a solid", mName.c_str());
        return nullptr;
    }
    const std::string key = table->createSolidSource(color, width, height, Unique::GenerateID(), "");
    return addAVLayer(table->source(key));
}

RenderNullLayer* RenderComp::addNull()
{
    auto* layer = new RenderNullLayer(this);
    addPlaced(layer, centreOf(*this));
    return layer;
}

RenderShapeLayer* RenderComp::addShape()
{
    auto* layer = new RenderShapeLayer(this);
    addPlaced(layer, centreOf(*this));
    return layer;
}

RenderTextLayer* RenderComp::addText(const TextDocument& document)
{
    auto* layer = new RenderTextLayer(this);
    if (const std::shared_ptr<KeyframeStream>& stream = layer->provider()->documentStream()) {
        stream->setDefaultValue(PropertyValue(document));
    }
    // Whole halves are used here: a height of 1081 gives 540, where centreOf would give 540.5. The
    // size is that of the frame the composition is drawn into, which differs from its own when it
    // is collapsed.
    addPlaced(layer, Vec3T<float>(static_cast<float>(width(false) / 2), static_cast<float>(height(false) / 2), 0));
    return layer;
}

TextDocument RenderComp::plainTextDocument(const std::string& text, const std::string& fontFile, int direction)
{
    TextDocument document;
    document.boxType = TextDocument::kPointText;
    document.box = TextDocument::Box();
    document.lineSpacing = 1.2f;
    document.maxCount = 1000;
    document.direction = direction;
    document.alignment = 0;
    document.strokeStyleAll = true;
    document.adaptive = false;
    document.upToMaxSize = false;
    document.standardLineSpace = false;
    document.styledText.setPlainText(text);
    PerCharStyle& style = document.styledText.defaultStyle;
    style.strokeWidth = 0;
    style.applyFill = true;
    style.fontFile = fontFile;
    // The flags name exactly the three style fields filled in above; a field added there needs its
    // flag here.
    style.presenceFlags = PerCharStyle::kStrokeWidth | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
    return document;
}

RenderTextLayer* RenderComp::addText(const std::string& text, const std::string& fontFile)
{
    return addText(plainTextDocument(text, fontFile, 0));
}

RenderTextLayer* RenderComp::addVerticalText(const std::string& text, const std::string& fontFile)
{
    return addText(plainTextDocument(text, fontFile, 1));
}

RenderTextLayer* RenderComp::addBoxText(const std::string& text, int width, int height, const std::string& fontFile)
{
    TextDocument document = plainTextDocument(text, fontFile, 0);
    document.boxType = TextDocument::kBoxText;
    // The box is centred on the layer's origin, in whole pixels: a width of 301 starts at -150.
    document.box.x = -(width / 2);
    document.box.y = -(height / 2);
    // The box size is unsigned, so a negative width is cut to 0 first; converted directly it would
    // become a huge number.
    document.box.width = static_cast<uint32_t>(std::max(0, width));
    document.box.height = static_cast<uint32_t>(std::max(0, height));
    return addText(document);
}

// Places a camera one zoom length in front of the given point of the plane z = 0, so that this
// plane is shown at its own size. addPlaced is not used because it would set the position again.
RenderCameraLayer* RenderComp::addCamera(const Vec2T<float>& point)
{
    auto* camera = new RenderCameraLayer(this, 50, 36);
    camera->setTransform(Vec3T<float>(point.x, point.y, 0), Vec3T<float>(point.x, point.y, -camera->getZoomLength()),
        Vec3T<float>(), Vec3T<float>(1, 1, 1));
    camera->setLayerInPoint(TimeUnit(0LL, mCompFrameRate));
    camera->setLayerDuration(TimeUnit(durationFrame(), frameRate()));
    addLayer(camera, false, LayerGroupContent);
    return camera;
}

RenderLayer* RenderComp::duplicateLayer(RenderLayer* layer)
{
    // The layer must belong to this composition. The id alone does not prove that, since a copy
    // can share it, so the pointer found is compared too. Lights are turned down here although
    // copyLayer can copy them.
    if (layer == nullptr || LayerManager::layer(layer->layerID()) != layer || layer->kind() == kKindLight) {
        return nullptr;
    }
    RenderLayer* copy = copyLayer(*layer);
    if (copy == nullptr) {
        return nullptr;
    }
    // The copy goes directly below its original and from then on belongs to the composition.
    insertLayerBelow(copy, layer);
    return copy;
}

// ---- drawing ----

AVSourceTable* RenderComp::sourceTable() const
{
    LoopGuard<RenderComp> guard(this);
    for (const RenderComp* comp = this; comp != nullptr; comp = comp->parentComp()) {
        // The nearest table on the way out through the parents serves; null means that no parent
        // has one.
        if (comp->mSourceTable) {
            return comp->mSourceTable.get();
        }
        if (guard.repeats(comp->parentComp())) {
            break;
        }
    }
    return nullptr;
}

void RenderComp::releaseDrawing()
{
    // The destination may be held past the composition: it makes nothing more for it.
    if (mDestination) {
        mDestination->setDepthStencilMaker(nullptr);
    }
    mDepthStencil.release();
    mOITDepthTextures.clear();
    mOITDestinations.clear();
    delete mCoveragePass;
    mCoveragePass = nullptr;
}

void RenderComp::prepareDataForTime(const TimeUnit& t)
{
    // Chosen before the layers are prepared, since preparing them may ask for the camera.
    mActiveCamera = cameraLayerInternal(t);
    for (RenderLayer* layer : layers()) {
        layer->transformManager()->prepareForTime(layer->currentLocalTime());
        if (layer->visibleAt(t)) {
            // Layers without content, such as cameras, are skipped by layersReserve and so do not
            // reach drawOne. This is where they get prepared; those with content are prepared when
            // drawn.
            if (!layer->hasContent()) {
                layer->prepareForFrame(t);
            }
        } else {
            // A layer outside its time gives up what it holds and makes it again when it comes
            // back.
            layer->unprepare();
        }
    }
}

void RenderComp::prepareForFrame(const TimeUnit& t)
{
    prepareDataForTime(t);
    const int w = compWidth(true);
    const int h = compHeight(true);
    // Made once and kept from frame to frame; unprepare drops it when the size changes.
    if (!mDestination && glGlobalSettings()) {
        mDestination = std::make_shared<GLRenderDestination>(w, h);
        mDestination->setAttachmentEnable(false, false);
        // Depth and stencil memory, counted in the texture budget, only for a composition that tests them.
        mDestination->setDepthStencilMaker([this, w, h] {
            // The size is captured by value, so the buffer matches the destination it is made for.
            // -1 reports that no memory was to be had.
            return mDepthStencil.make(w, h, textureManager()) ? static_cast<int>(mDepthStencil.id()) : -1;
        });
    }
}

// Draws one frame. The texture passed in is not used, and false means that nothing was drawn.
bool RenderComp::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit& t)
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    if (!settings || !mDestination) {
        JXLogError("composition %s has no GL settings to draw with", mName.c_str());
        return false;
    }
    if (mDrawing) {
        JXLogError("composition %s is drawn inside itself; the inner drawing is left out", mName.c_str());
        return false;
    }
    // Together with the replacement of mDestinationTexture below, this lets go of the last frame's
    // picture before memory is counted.
    mDestination->setTexture(nullptr);
    mPlainPicture = false;
    mPlainPictureOpaque = false;
    mPictureOpaque = false;
    if (mRenderWindowOverride.initialContentTexture) {
        mDestinationTexture = mRenderWindowOverride.initialContentTexture;
        mRenderWindowOverride.initialContentTexture.reset();
    } else {
        // The shared empty texture stands for "nothing drawn yet"; later steps recognise it by its
        // id.
        mDestinationTexture = std::make_shared<GLTexture>(settings->emptyTexture());
    }
    // The last picture has gone back to the pool: the target must fit in what the budget has left.
    std::shared_ptr<GLTextureManager> textures = settings->textureManager();
    const int64_t target = GLTextureManager::bytesOf(mDestination->width(), mDestination->height(), ColorFormatRGBA);
    if (textures && target > textures->bytesAvailable()) {
        // Logged once, and again only after a frame has fitted in between. The need is rounded up
        // and the rest down: 8294400 bytes are shown as 8 MiB, so the message does not make the
        // two look closer than they are.
        if (!mBudgetRefused) {
            mBudgetRefused = true;
            JXLogError("composition %s of %d x %d pixels is not drawn: its picture needs %lld MiB of texture and "
                       "%lld MiB of the budget of %lld MiB are left",
                mName.c_str(), mDestination->width(), mDestination->height(),
                static_cast<long long>((target + (1 << 20) - 1) >> 20),
                static_cast<long long>(textures->bytesAvailable() >> 20),
                static_cast<long long>(textures->budget() >> 20));
        }
        return false;
    }
    mBudgetRefused = false;
    mDrawing = true;
    // Cleared however the drawing ends (a failed allocation ends the frame): the next frame draws it again.
    const struct Drawing {
        bool& drawing;
        ~Drawing() { drawing = false; }
    } drawing{mDrawing};
    const WorldTransformFrame::Scope keepWorldTransforms;
    // Every shape layer of the frame, nested compositions included, shares one work budget.
    const RenderShapeLayer::FrameWork shapeWork(mShapeWorkLogged);
    // Peeling writes two colour attachments at once, one of them R32F, so it is given up at
    // version 2 or below. The flag stays cleared, and 3-D groups are then drawn layer by layer.
    if (mOitBlend && settings->glVersion() != nullptr && *settings->glVersion() <= 2) {
        mOitBlend = false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    // Paired with the popDestination in drawOutput, which has one on each of its paths; a new path
    // there needs one as well.
    framebuffers->pushDestination(mDestination);
    mDestinationTextureOwn = false;
    DrawList list;
    layersReserve(this, list, t);
    // Draws the 3-D layers still waiting at the top, after which no flat layer came to flush them.
    drawLayers(list, nullptr, t);
    drawOutput();
    return true;
}

// Collects neighbouring 3-D layers so that they are tested against each other, and draws the group
// when a flat layer interrupts it. For 3-D A, 3-D B, flat C, 3-D D: A and B are drawn as a group,
// then C, while D stays in the list for drawSelf. Here comp may be a nested composition, but the
// drawing goes to this one.
void RenderComp::layersReserve(RenderComp* comp, DrawList& list, const TimeUnit& t)
{
    if (comp == nullptr) {
        return;
    }
    if (!mInlining.insert(comp).second) {
        JXLogError("composition %s is shown collapsed inside itself; the inner one is left out", comp->name().c_str());
        return;
    }
    // Taken out however the walk ends (a failed allocation ends the frame).
    const struct Inlining {
        std::set<const RenderComp*>& inlining;
        const RenderComp* comp;
        ~Inlining() { inlining.erase(comp); }
    } inlining{mInlining, comp};
    // A copy of the list, so that the walk holds even if drawing a layer changes the composition's
    // own list.
    const std::vector<RenderLayer*> layers = comp->layers();
    for (size_t index = 0; index < layers.size(); ++index) {
        RenderLayer* layer = layers[index];
        if (!layer->enabled() || !layer->visibleAtCurrentTime()) {
            continue;
        }
        layer->preparePropertyForFrame(t);
        if (!layer->hasContent()) {
            continue;
        }
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        if (av == nullptr) {
            continue;
        }
        if (av->isCompositeLayer() && av->isCollapse() && !av->break3DDepthTest()) {
            AVSource* source = av->layerSource();
            RenderComp* nested = source != nullptr ? source->sourceComp() : nullptr;
            if (nested != nullptr) {
                // Comes first because the next two statements read the nested composition's clock.
                source->update(av, av->parentTimeToSourceTime(t), false);
                // The nested composition is not drawn by itself: its layers are brought to its time here.
                nested->prepareDataForTime(nested->currentLocalTime());
                // The nested layers join the same list, so 3-D layers inside and outside the
                // collapsed composition can hide one another.
                layersReserve(nested, list, nested->currentLocalTime());
            }
            continue;
        }
        if (!av->is3D() || av->isAdjustmentLayer() || av->break3DDepthTest()) {
            // Worth trying only for a layer of this composition itself with no 3-D layers waiting,
            // since those have to be drawn below it.
            if (comp == this && list.empty() && showPlainPicture(av, layers, index, t)) {
                continue;
            }
            prepareShapesAhead(layers, index, t);
            drawLayers(list, av, t);
            list.clear();
            continue;
        }
        // The time is stored with the layer because layers of a nested composition run on a
        // different clock.
        list.emplace_back(av, t);
    }
}

void RenderComp::prepareShapesAhead(const std::vector<RenderLayer*>& layers, size_t from, const TimeUnit& t)
{
    auto* first = dynamic_cast<RenderShapeLayer*>(layers[from]);
    // A shape prepared by an earlier call was part of a run already handled.
    if (first == nullptr || first->preparedAhead() || !CompositingRoad::direct() || !mDestination) {
        return;
    }
    // Each picture held is at most the composition's size: a few of those, up to 64 MB of them.
    const long long whole = static_cast<long long>(mDestination->width()) * mDestination->height();
    // Counted in pixels. At 1920 x 1080 eight whole pictures fit under the cap of 16777216; at
    // 3840 x 2160 the cap allows just over two. Larger compositions still get two.
    const long long budget = std::max(2 * whole, std::min(8 * whole, 16LL << 20));
    long long held = 0;
    // The budget is checked before a shape is prepared, so the last one may go past it.
    for (size_t i = from; i < layers.size() && held < budget; ++i) {
        RenderLayer* layer = layers[i];
        if (!layer->enabled() || !layer->visibleAtCurrentTime()) {
            continue;
        }
        auto* shape = dynamic_cast<RenderShapeLayer*>(layer);
        if (shape == nullptr || !shape->hasContent() || shape->isAdjustmentLayer() || shape->is3D()
            || !shape->mayPrepareAhead()) {
            // The run ends at the first visible layer that is not a plain flat shape; hidden
            // layers in between do not end it.
            break;
        }
        shape->prepareAhead(t);
        held += shape->picturePixels();
    }
}

// Tells whether the output pass would store the very pixels the picture has: no background shows
// through, the row order is the wanted one and the sizes agree. mOutputPass must exist, which
// holds once shouldDrawFlipVerticalPass has returned true.
bool RenderComp::plainPictureIsOutput() const
{
    const ColorT<float>& background = mOutputPass->backgroundColor();
    const bool clearBackground = background.r == 0 && background.g == 0 && background.b == 0 && background.a == 0;
    return (mPlainPicture || mPictureOpaque) && (pictureOpaque() || clearBackground) && mDestinationTexture
        && mOutputPass->flip() == mDestinationTexture->flipped && mDestinationTexture->width == mDestination->width()
        && mDestinationTexture->height == mDestination->height();
}

// Tries to use the layer's own picture as the composition's, without a copy. That works for a
// single flat AV layer over nothing, with an output pass to follow. True means the layer has been
// dealt with, even if it had to be drawn after all.
bool RenderComp::showPlainPicture(
    RenderAVLayer* layer, const std::vector<RenderLayer*>& layers, size_t index, const TimeUnit& t)
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    if (!CompositingRoad::direct() || !settings || !mDestination || mDestinationTextureOwn || !mDestinationTexture
        || mDestinationTexture->id != settings->emptyTexture().id || !shouldDrawFlipVerticalPass()
        || mOutputPass == nullptr || mOutputPass->useCustomOutputDestination()
        || layer->kind() != RenderLayer::kKindAV || layer->is3D() || layer->isAdjustmentLayer()) {
        return false;
    }
    for (size_t later = index + 1; later < layers.size(); ++later) {
        // Another visible layer above would have to be drawn over the picture, which belongs to
        // the layer and must not be written to.
        if (layers[later]->enabled() && layers[later]->visibleAtCurrentTime()) {
            return false;
        }
    }
    layer->prepareForFrame(t);
    bool opaque = false;
    std::shared_ptr<GLTexture> picture = layer->plainPicture(this, &opaque);
    if (!picture) {
        // The layer was prepared above, so drawOne is told not to do it a second time.
        drawOne(layer, t, false, true);
        return true;
    }
    // The output pass reads the picture as it would read the copy: same pixels, its orientation from the flag.
    mDestinationTexture = std::move(picture);
    // The picture is borrowed; this keeps drawOne from blending into it in place.
    mDestinationTextureOwn = false;
    mPlainPicture = true;
    mPlainPictureOpaque = opaque;
    return true;
}

// Draws one layer over the picture so far and makes the result the new picture. False means the
// layer was skipped, so drawLayers still clears depth for the next one.
bool RenderComp::drawOne(RenderLayer* layer, const TimeUnit& t, bool clearDepth, bool prepared)
{
    // An adjustment layer with nothing to do, or with nothing below it yet, is skipped.
    if (layer->isAdjustmentLayer() && (layer->numValidEffects() == 0 || !mDestinationTexture)) {
        return false;
    }
    // Blending straight into the picture saves a texture and a copy. It needs a picture made by
    // this composition: the empty texture and a borrowed one must stay as they are.
    const bool inPlace = !clearDepth && mDestinationTextureOwn && CompositingRoad::direct() && blendsInPlace(layer);
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    const bool nothingBelow = !mDestinationTextureOwn && mDestinationTexture && settings
        && mDestinationTexture->id == settings->emptyTexture().id;
    mDestination->setTexture(
        inPlace ? mDestinationTexture : generateTexture(mDestination->width(), mDestination->height()));
    // The first layer of a 3-D group starts with clear depth; the others find the depth left by
    // those before them.
    if (clearDepth) {
        std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
        mDestination->setDepthBufferEnable(true);
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        GLClearBound(true, ColorT<float>(0, 0, 0, 0), true);
        mDestination->setDepthBufferEnable(false);
    }
    auto* av = dynamic_cast<RenderAVLayer*>(layer);
    if (av != nullptr) {
        // Resets the peeling input, since this path draws the layer in a single pass.
        av->useOITLastDepthTexture(0, 0);
    }
    if (!prepared) {
        layer->prepareForFrame(t);
    }
    ColorT<float> colour;
    const bool opaqueSolid = CompositingRoad::direct() && av != nullptr && !clearDepth && nothingBelow
        && av->paintsCompositionOpaque(this, &colour);
    if (opaqueSolid) {
        // Its swatch copied over the whole target stores the bytes a clear to its colour does.
        frameBufferManager()->useCurrentDestination(true, colour);
    } else {
        layer->drawSelf(mDestinationTexture, t);
    }
    // Replaced after the layer is drawn, because the layer reads the old picture as its input.
    mDestinationTexture = mDestination->texture();
    mDestinationTextureOwn = true;
    // Over an opaque picture, "over" in place keeps every pixel opaque.
    mPictureOpaque = opaqueSolid || (CompositingRoad::direct() && av != nullptr && inPlace && mPictureOpaque);
    return true;
}

// True when plain blending is all the layer needs from the picture below. Other blend modes,
// mattes or layer styles need it as a texture, and OpenGL gives no defined result when a texture
// is read while it is drawn to.
bool RenderComp::blendsInPlace(RenderLayer* layer)
{
    auto* av = dynamic_cast<RenderAVLayer*>(layer);
    if (av == nullptr || av->is3D() || av->isAdjustmentLayer() || av->blendMode() != BlendNormal
        || av->matteType() != RenderAVLayer::kMatteNone || av->numValidLayerStyle() > 0
        || av->compositeBackgroundEnabled()) {
        return false;
    }
    return av->readsBelowOnlyInComposite();
}

void RenderComp::drawLayers(const DrawList& group, RenderLayer* single, const TimeUnit& t)
{
    // A lone layer has no others to be sorted against, so peeling starts at two.
    if (group.size() >= 2 && mOitBlend) {
        drawPeeled(group, t);
    } else {
        bool first = true;
        for (const auto& entry : group) {
            if (drawOne(entry.first, entry.second, first)) {
                // The flag stays set until a layer has really been drawn; a skipped first layer
                // must not use up the depth clear.
                first = false;
            }
        }
    }
    if (single != nullptr) {
        // A 3-D layer drawn singly starts with depth of its own, so the group below cannot hide
        // parts of it.
        drawOne(single, t, single->is3D());
    }
}

// Keeps two targets with a depth texture each and exchanges their roles, so that a pass can read
// the depth of the last one while writing its own. With init it also makes the depth textures and
// clears the read side.
void RenderComp::swapOITReadAndWrite(bool init)
{
    const int w = compWidth(true);
    const int h = compHeight(true);
    if (mOITDestinations.empty()) {
        mOITDestinations.push_back(std::make_shared<GLRenderDestination>(w, h));
        mOITDestinations.push_back(std::make_shared<GLRenderDestination>(w, h));
    }
    if (mCoveragePass == nullptr) {
        mCoveragePass = new CoveragePass(this);
    }
    mOITReadIndex = 1 - mOITReadIndex;
    if (!init) {
        return;
    }
    std::shared_ptr<GLTextureManager> textures = textureManager();
    mOITDepthTextures
        = {textures->generateTexture(w, h, ColorFormatR32F), textures->generateTexture(w, h, ColorFormatR32F)};
    // The read side starts farther than anything: the first pass finds the farthest surfaces.
    const std::shared_ptr<GLRenderDestination>& read = mOITDestinations[static_cast<size_t>(mOITReadIndex)];
    read->setColorAttachment(1, mOITDepthTextures[static_cast<size_t>(mOITReadIndex)]);
    // Just the depth attachment is enabled, so that the clear below reaches it alone; afterwards
    // the colour attachment is switched back on.
    read->setColorAttachmentEnable(0, false);
    read->setColorAttachmentEnable(1, true);
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    framebuffers->pushDestination(read);
    framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    GLClearBound(true, ColorT<float>(9999.0f, 0, 0, 0), false);
    read->setColorAttachmentEnable(0, true);
    read->setColorAttachmentEnable(1, false);
    framebuffers->popDestination();
}

// Sorts overlapping 3-D layers per pixel by peeling them from far to near and laying each peeled
// picture over the result so far. The first pass yields depth alone, so n layers take n + 1
// passes: three layers need four.
void RenderComp::drawPeeled(const DrawList& group, const TimeUnit& t)
{
    std::vector<RenderAVLayer*> avs;
    for (const auto& entry : group) {
        if (auto* av = dynamic_cast<RenderAVLayer*>(entry.first)) {
            avs.push_back(av);
        }
    }
    float minNear = std::numeric_limits<float>::max();
    float maxFar = 0;
    for (RenderAVLayer* av : avs) {
        const Vec2T<float> d = av->getLimitDistanceToCamera(t, true);
        minNear = std::min(minNear, d.x);
        maxFar = std::max(maxFar, d.y);
    }
    // Fits the planes closely around the group, which leaves more depth precision. Distances of
    // 900 to 1100 give a range of 200, a near plane of 880 and a far plane of 1881. The minimum of
    // 10 keeps the planes apart when all layers lie at one distance.
    const float range = std::max(10.0f, maxFar - std::max(0.0f, minNear));
    const float nearPlane = std::max(1.0f, minNear - 0.1f * range);
    const float farPlane = nearPlane + 1.0f + 5.0f * range;
    RenderComp* real = realRenderComp();
    RenderCameraLayer* camera = real->mActiveCamera != nullptr ? real->mActiveCamera : real->getDefaultCamera();
    camera->setNearFar(nearPlane, farPlane, true);

    std::vector<AVSource*> cached;
    for (const auto& entry : group) {
        auto* av = dynamic_cast<RenderAVLayer*>(entry.first);
        if (av != nullptr && av->isCompositeLayer()) {
            if (AVSource* source = av->layerSource()) {
                // The group is drawn once per pass; caching spares drawing the nested composition
                // anew each time. The sources are remembered so that the flag can be taken back at
                // the end.
                source->setCacheCompTextureForOIT(true);
                cached.push_back(source);
            }
            av->prepareForFrame(entry.second);
        }
    }

    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    mDestination->setTexture(nullptr);
    mDestination->save();
    swapOITReadAndWrite(true);
    const size_t n = group.size();
    for (size_t pass = 0; pass <= n; ++pass) {
        // Holds on to the picture below while mDestinationTexture is replaced further down.
        const std::shared_ptr<GLTexture> input = mDestinationTexture;
        const size_t write = static_cast<size_t>(1 - mOITReadIndex);
        const std::shared_ptr<GLRenderDestination>& target = mOITDestinations[write];
        target->setColorAttachment(0, generateTexture(target->width(), target->height()));
        target->setColorAttachment(1, mOITDepthTextures[write]);
        target->setColorAttachmentEnable(0, true);
        target->setColorAttachmentEnable(1, true);
        framebuffers->pushDestination(target);
        framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        target->setColorAttachmentEnable(1, false);
        const GLuint lastDepth = mOITDepthTextures[static_cast<size_t>(mOITReadIndex)]->id;
        for (size_t i = 0; i < n; ++i) {
            RenderLayer* layer = group[i].first;
            if (auto* av = dynamic_cast<RenderAVLayer*>(layer)) {
                av->useOITLastDepthTexture(lastDepth, static_cast<unsigned char>(n - 1 - i));
            }
            layer->draw(input, group[i].second);
        }
        if (pass > 0) {
            // Over nothing, the peeled picture is already the result.
            if (input && input->id != settings->emptyTexture().id) {
                const std::shared_ptr<GLTexture> peeled = target->texture();
                // The peeled picture is read by the coverage pass, so the pass needs another
                // texture to write to.
                target->setTexture(generateTexture(target->width(), target->height()));
                mCoveragePass->draw(input, peeled);
            }
            mDestinationTexture = target->texture();
            mPictureOpaque = false;
        }
        framebuffers->popDestination();
        // The depth just written becomes the depth the next pass reads.
        swapOITReadAndWrite(false);
    }
    for (const std::shared_ptr<GLRenderDestination>& destination : mOITDestinations) {
        // Keeps the targets, but lets go of the textures attached to them.
        destination->removeAllColorAttachment();
    }
    mOITDepthTextures.clear();
    for (AVSource* source : cached) {
        source->setCacheCompTextureForOIT(false);
    }
    for (RenderAVLayer* av : avs) {
        // Otherwise a later ordinary drawing of these layers would still test against the last
        // peeled depth.
        av->useOITLastDepthTexture(0, 0);
    }
    // Back to the camera's default planes, so that what is drawn next is not cut by the group's
    // narrow range.
    camera->setNearFar(1.0f, 200000.0f, true);
    mDestination->restore();
}

// A background that is not fully transparent needs the pass, which is made here if missing. Over a
// transparent one it is needed just for a flip or a custom destination. When the result is true,
// mOutputPass exists, and drawOutput relies on that.
bool RenderComp::shouldDrawFlipVerticalPass()
{
    if (!mOutputPassEnabled) {
        return false;
    }
    if (JxSecondsGreaterThan(mBackgroundColor.a, 0.0, true)) {
        return outputPass() != nullptr;
    }
    return mOutputPass != nullptr && (mFlipVertical || mOutputPass->useCustomOutputDestination());
}

void RenderComp::drawOutput()
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    // Kept for getOutputTexture, which has to know afterwards where the picture went.
    mOutputPassDrawn = shouldDrawFlipVerticalPass();
    if (!mOutputPassDrawn) {
        framebuffers->popDestination();
        return;
    }
    FullScreenRenderPass* pass = mOutputPass;
    const TimeUnit now = currentLocalTime();
    if (!pass->useCustomOutputDestination()) {
        if (!plainPictureIsOutput() && pictureOpaque() && readsOpaquePictureAsIs()) {
            // Over an opaque picture the pass would only turn its rows: the reader does that.
            mOutputPassDrawn = false;
            framebuffers->popDestination();
            return;
        }
        if (plainPictureIsOutput()) {
            // The pass would copy the picture as it is: in its own row order, over a background it hides (or a
            // transparent one). A view of it, flagged as the pass's target is, stands for that copy.
            auto view = std::make_shared<GLTexture>(*mDestinationTexture);
            // The flag is changed on the copy, so the texture object held by the picture's layer
            // keeps its own.
            view->flipped = false;
            mDestination->setTexture(view);
            framebuffers->popDestination();
            mDestinationTexture = view;
            return;
        }
        pass->setJustCopy(false);
        // The pass reads the picture, so it has to write to a different texture.
        mDestination->setTexture(generateTexture(mDestination->width(), mDestination->height()));
        // The pass clears to the background itself.
        framebuffers->useCurrentDestination(!CompositingRoad::direct(), ColorT<float>(0, 0, 0, 0));
        if (!pass->draw(mDestinationTexture, now) && CompositingRoad::direct()) {
            // On the direct road the target was not cleared before the pass. If the pass fails,
            // this clear keeps old contents of the texture from showing.
            framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        }
        framebuffers->popDestination();
        mDestinationTexture = mDestination->texture();
        return;
    }
    if (!mDrawToTextureFirst) {
        // Popped before drawing, so that the pass writes to its custom destination and not to this
        // composition's.
        framebuffers->popDestination();
        pass->setJustCopy(false);
        pass->draw(mDestinationTexture, now);
        return;
    }
    // The finished picture, background included, goes into a texture of this composition first,
    // and is then copied to the custom destination.
    mDestination->setTexture(generateTexture(mDestination->width(), mDestination->height()));
    pass->setJustCopy(false);
    pass->drawToCurrentDestination = true;
    pass->draw(mDestinationTexture, now);
    framebuffers->popDestination();
    mDestinationTexture = mDestination->texture();
    // Background and flip are already in the picture, so the second draw must copy and nothing
    // more.
    pass->setJustCopy(true);
    pass->drawToCurrentDestination = false;
    pass->draw(mDestinationTexture, now);
}

std::shared_ptr<GLTexture> RenderComp::getOutputTexture()
{
    if (mOutputPassDrawn && mOutputPass != nullptr && mOutputPass->useCustomOutputDestination()) {
        // The pass has the texture when it drew straight to its destination or was given a texture
        // to fill. With just a framebuffer as destination, the composition's own texture holds the
        // picture.
        if (!mDrawToTextureFirst || mOutputTexture != 0) {
            return mOutputPass->getOutputTexture();
        }
        return mDestinationTexture;
    }
    // A collapsed composition is not prepared for drawing, so it may have no destination; the
    // caller then gets null.
    if (mDestination) {
        return mDestinationTexture;
    }
    JXLogWarn("Comp %s cannot get the output texture! Do not reuse collapsed comp!", mName.c_str());
    return nullptr;
}

void RenderComp::releaseDistTexture()
{
    mDestinationTexture.reset();
    if (mDestination) {
        // The destination holds the same texture, so both references have to go before its memory
        // can be reused.
        mDestination->setTexture(nullptr);
    }
}

} // namespace Core
} // namespace NQVideoEngine
