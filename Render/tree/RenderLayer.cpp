/*
 * Builds a layer's streams, owns its effects and resolves its GL state and resolution. Both
 * constructors here go through init(), which creates the transform, time remap and effect streams
 * and hangs them under the root. The GL manager getters all start from glGlobalSettings(), and
 * scaled sizes and the convertByResolutionRatio overloads all start from resolutionRatio(true).
 * Effects are held twice, in mEffects for ownership and order and in mEffectParade for their
 * streams, so the editing methods update both and then mark the composition dirty.
 */
#include "tree/RenderLayer.h"

#include <algorithm>
#include <cmath>

#include "core/Unique.h"
#include "core/geometry/Shape.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTextureManager.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/TransformManager.h"
#include "tree/WorldTransformFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Gives the match name of the layer's root group. A kind without a case of its own, kKindAV
// included, gets the AV name.
const char* rootNameOfKind(int kind)
{
    switch (kind) {
    case RenderLayer::kKindLight:
        return "ADBE Light Layer";
    case RenderLayer::kKindCamera:
        return "ADBE Camera Layer";
    case RenderLayer::kKindText:
        return "ADBE Text Layer";
    case RenderLayer::kKindShape:
        return "ADBE Vector Layer";
    case RenderLayer::kKindComp:
        return "None Layer";
    default:
        return "ADBE AV Layer";
    }
}

// The casts cut towards zero on each axis: 101 x 51 at 0.5 gives 50 x 25.
Vec2i scaledSize(const Vec2i& size, float ratio)
{
    return Vec2i(
        static_cast<int>(static_cast<float>(size.x) * ratio), static_cast<int>(static_cast<float>(size.y) * ratio));
}

} // namespace

RenderLayer::RenderLayer(RenderComp* comp, int kind)
    : RenderPass(comp, rootNameOfKind(kind), 0, 0)
    , mKind(kind)
{
    init(comp);
}

RenderLayer::RenderLayer(const std::string& matchName, int width, int height, int kind)
    : RenderPass(nullptr, matchName, width, height)
    , mKind(kind)
{
    init(nullptr);
    // The size extension starts from the fixed size, as there is no composition to take one from.
    mSizeExtend.baseSize = Vec2i(width, height);
}

// Shared by the two constructors that start a new layer; the copy constructor does not use it, so
// a copy keeps its source's id.
void RenderLayer::init(RenderComp* comp)
{
    mParentComp = comp;
    mLayerID = "jx_" + Unique::getUniqueCounter();
    mTransformManager = std::make_shared<TransformManager>(this);
    mTimeRemap = std::make_shared<KeyframeStream>(LayerStreamNames::TIME_REMAP, "Time Remap", PropertyValue::kOneD);
    mEffectParade = std::make_shared<IndexedGroupStream>(LayerStreamNames::EFFECT_PARADE, "Effects");
    // Must follow the three creations above, because it reads the transform manager and adds the
    // other two streams to the root.
    addRootStreams();
    // Zero times are expressed at the composition's frame rate. Without a composition they keep
    // their default-constructed value.
    if (comp != nullptr) {
        const double fps = comp->frameRate();
        mStartTime = TimeUnit(0LL, fps);
        mInPoint = TimeUnit(0LL, fps);
        mDuration = TimeUnit(0LL, fps);
    }
}

RenderLayer::~RenderLayer()
{
    // Done first, while the layer and its effects still exist, so that no entry for this address
    // outlives it.
    WorldTransformFrame::forget(this);
    for (RenderEffect* effect : mEffects) {
        delete effect;
    }
    mEffects.clear();
}

void RenderLayer::addRootStreams()
{
    const std::shared_ptr<NamedGroupStream>& root = rootStream();
    root->addStream(mTransformManager->rootStream());
    root->addStream(mTimeRemap);
    root->addStream(mEffectParade);
}

void RenderLayer::markCompDirty()
{
    if (mParentComp != nullptr) {
        mParentComp->markContentDirty(true);
    }
}

// ---- GL state and sizes ----

std::shared_ptr<GLGlobalSettings> RenderLayer::glGlobalSettings() const
{
    // Settings handed to the layer win over the composition's. The result is null for a layer with
    // neither, so the getters below test it before use.
    if (mGLGlobalSettings) {
        return mGLGlobalSettings;
    }
    return mParentComp != nullptr ? mParentComp->glGlobalSettings() : nullptr;
}

void RenderLayer::setGLGlobalSettings(const std::shared_ptr<GLGlobalSettings>& settings)
{
    mGLGlobalSettings = settings;
}

RenderManager* RenderLayer::manager() const
{
    return mParentComp != nullptr ? mParentComp->manager() : nullptr;
}

std::shared_ptr<GLFrameBufferManager> RenderLayer::frameBufferManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->frameBufferManager() : std::shared_ptr<GLFrameBufferManager>();
}

std::shared_ptr<GLTextureManager> RenderLayer::textureManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->textureManager() : std::shared_ptr<GLTextureManager>();
}

std::shared_ptr<GLShaderManager> RenderLayer::shaderManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->shaderManager() : std::shared_ptr<GLShaderManager>();
}

std::shared_ptr<RenderSettings> RenderLayer::renderSettings() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->renderSettings() : std::shared_ptr<RenderSettings>();
}

// The size is used as given, in texture pixels: a caller with layer units scales them first.
std::shared_ptr<GLTexture> RenderLayer::generateTexture(int width, int height)
{
    std::shared_ptr<GLTextureManager> manager = textureManager();
    return manager ? manager->generateTexture(width, height, ColorFormatRGBA) : std::shared_ptr<GLTexture>();
}

int RenderLayer::width(bool scaled) const
{
    // Asks the base for the unscaled width so that the ratio is applied once, here. The product is
    // cut to an int: 101 at 0.5 gives 50.
    const int w = RenderPass::width(false);
    return scaled ? static_cast<int>(static_cast<float>(w) * resolutionRatio(true)) : w;
}

int RenderLayer::height(bool scaled) const
{
    const int h = RenderPass::height(false);
    return scaled ? static_cast<int>(static_cast<float>(h) * resolutionRatio(true)) : h;
}

float RenderLayer::resolutionRatio(bool scaled) const
{
    // A collapsed layer is drawn at its composition's ratio, so neither the footprint nor the
    // global ratio is multiplied in at this level. Only this branch uses the scaled argument.
    if (isCollapse()) {
        return mParentComp != nullptr ? mParentComp->resolutionRatio(scaled) : 1.0f;
    }
    // The composition's unscaled ratio is taken because the global ratio is multiplied in below.
    // With a composition ratio of 0.5, a footprint of 1 and a global ratio of 0.5 the result is
    // 0.25.
    const float compRatio
        = mParentComp != nullptr ? mParentComp->resolutionRatio(false) * mParentComp->footprintRatio() : 1.0f;
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return compRatio * (settings ? settings->resolutionRatio() : 1.0f);
}

int RenderLayer::convertByResolutionRatio(int value) const
{
    const float ratio = resolutionRatio(true);
    if (ratio == 1.0f) {
        return value;
    }
    // Rounds down, but first snaps to an integer closer than 0.001, so that float error does not
    // lose a pixel: 2.9999 becomes 3, while 2.5 becomes 2. Negative values also go down, -2.5 to
    // -3, unlike the Vec2i overload, which cuts towards zero and gives -2.
    const float f = ratio * static_cast<float>(value);
    const int nearest = static_cast<int>(f + std::copysign(0.49999997f, f));
    if (std::fabs(f - static_cast<float>(nearest)) < 0.001f) {
        return nearest;
    }
    return static_cast<int>(std::floor(f));
}

float RenderLayer::convertByResolutionRatio(float value) const
{
    return value * resolutionRatio(true);
}

Vec2i RenderLayer::compositionSize() const
{
    return mParentComp != nullptr ? Vec2i(mParentComp->width(true), mParentComp->height(true))
                                  : Vec2i(width(true), height(true));
}

Vec2i RenderLayer::convertByResolutionRatio(const Vec2i& value) const
{
    return scaledSize(value, resolutionRatio(true));
}

Vec2T<float> RenderLayer::convertByResolutionRatio(const Vec2T<float>& value) const
{
    const float ratio = resolutionRatio(true);
    return Vec2T<float>(value.x * ratio, value.y * ratio);
}

AffineT<float> RenderLayer::convertByResolutionRatio(const AffineT<float>& value) const
{
    const float ratio = resolutionRatio(true);
    // Only the translation is a length in pixels. Scaling the space uniformly leaves the linear
    // part as it is, so a rotation stays the same while a shift of 100 at 0.5 becomes 50.
    AffineT<float> result = value;
    if (ratio != 1.0f) {
        result.tx *= ratio;
        result.ty *= ratio;
    }
    return result;
}

Mat4T<float> RenderLayer::convertByResolutionRatio(const Mat4T<float>& m, float width, float height, bool flat) const
{
    const float ratio = resolutionRatio(true);
    if (ratio == 1.0f) {
        return m;
    }
    // Column 3 of the first three rows holds the translation.
    auto scaleTranslation = [ratio](Mat4T<float>& matrix) {
        for (int row = 0; row < 3; ++row) {
            matrix.at(row, 3) *= ratio;
        }
    };
    if (flat) {
        Mat4T<float> result = m;
        scaleTranslation(result);
        return result;
    }
    // The 3D form depends on the layer size, so its translation can't be scaled directly. The
    // matrix goes to 2D with the original size, is scaled there, and returns with the scaled size;
    // using one size for both steps would misplace the layer.
    Mat4T<float> flatM = TransformManager::ConvertCoordinateFrom3DTo2D(m, width, height);
    scaleTranslation(flatM);
    return TransformManager::ConvertCoordinateFrom2DTo3D(flatM, width * ratio, height * ratio);
}

// Scales the caller's shape in place and returns the same pointer, so a second call on it scales
// it again. Null passes through.
Shape* RenderLayer::convertByResolutionRatio(Shape* shape) const
{
    const float ratio = resolutionRatio(true);
    if (shape != nullptr && ratio != 1.0f) {
        shape->scale(ratio, ratio);
    }
    return shape;
}

// ---- flags, identity, composition ----

void RenderLayer::setEnabled(bool on)
{
    mLayerFlags = on ? (mLayerFlags | kFlagVisible) : (mLayerFlags & ~kFlagVisible);
    // Visibility changes the picture, so the composition is marked; the audio setter below leaves
    // it alone. The inline flag setters in the header change the same bits without marking.
    markCompDirty();
}

void RenderLayer::setAudioEnabled(bool on)
{
    mLayerFlags = on ? (mLayerFlags | kFlagAudio) : (mLayerFlags & ~kFlagAudio);
}

bool RenderLayer::hasTimeRemapping() const
{
    // Needs both the layer flag and an enabled stream; either one alone leaves time unmapped.
    return (mLayerFlags & kFlagTimeRemap) != 0 && mTimeRemap->enabled();
}

void RenderLayer::setLayerId(const std::string& id)
{
    if (id == mLayerID) {
        return;
    }
    // The new id is stored before the composition is told, so layerID() already returns it during
    // layerIdChanged().
    mLayerID = id;
    if (mParentComp != nullptr) {
        mParentComp->layerIdChanged(this);
    }
}

void RenderLayer::setParentComp(RenderComp* comp)
{
    // Replaced first, so the dirty mark at the end goes to the new composition. Null detaches the
    // layer and marks nothing.
    mParentComp = comp;
    setParent(comp);
    markCompDirty();
}

// The base layer shows nothing of its own; this and the next three methods are neutral defaults
// for subclasses to override.
bool RenderLayer::hasContent() const
{
    return false;
}

void RenderLayer::preparePropertyForFrame(const TimeUnit&) { }

RenderComp* RenderLayer::nestedComp() const
{
    return nullptr;
}

bool RenderLayer::hasTimeDependentSource() const
{
    return false;
}

std::shared_ptr<BaseStream> RenderLayer::layerStream(const std::string& matchName)
{
    if (matchName == LayerStreamNames::TRANSFORM) {
        return mTransformManager->rootStream();
    }
    // Single transform properties sit one level down, inside the transform group, and are looked
    // up there by the same name.
    if (matchName == LayerStreamNames::ANCHORPOINT || matchName == LayerStreamNames::POSITION
        || matchName == LayerStreamNames::SCALE || matchName == LayerStreamNames::ROTATE_X
        || matchName == LayerStreamNames::ROTATE_Y || matchName == LayerStreamNames::ROTATE_Z
        || matchName == LayerStreamNames::ORIENTATION || matchName == LayerStreamNames::OPACITY
        || matchName == LayerStreamNames::POSITION_X || matchName == LayerStreamNames::POSITION_Y
        || matchName == LayerStreamNames::POSITION_Z) {
        return mTransformManager->rootStream()->stream(matchName);
    }
    if (matchName == LayerStreamNames::TIME_REMAP) {
        return mTimeRemap;
    }
    if (matchName == LayerStreamNames::EFFECT_PARADE) {
        return mEffectParade;
    }
    return nullptr;
}

// ---- effects ----

void RenderLayer::addEffect(RenderEffect* effect)
{
    if (effect == nullptr) {
        return;
    }
    // From here the layer owns the effect and deletes it, unless removeEffect() is called with
    // destroy off.
    mEffects.push_back(effect);
    mEffectParade->addStream(effect->rootStream());
    markCompDirty();
}

void RenderLayer::insertEffectAt(RenderEffect* effect, size_t index)
{
    // An effect already in the list is ignored, since a second entry would make the destructor
    // delete it twice.
    if (effect == nullptr || std::find(mEffects.begin(), mEffects.end(), effect) != mEffects.end()) {
        return;
    }
    // An index past the end appends: 9 in a list of three becomes 3.
    mEffects.insert(mEffects.begin() + static_cast<std::ptrdiff_t>(std::min(index, mEffects.size())), effect);
    mEffectParade->addStream(effect->rootStream());
    markCompDirty();
}

void RenderLayer::removeEffect(RenderEffect* effect, bool destroy)
{
    bool removed = false;
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        if (*it != effect) {
            ++it;
            continue;
        }
        it = mEffects.erase(it);
        mEffectParade->removeStream(effect->rootStream());
        markCompDirty();
        removed = true;
    }
    // Deleted only after the loop, which still compares the pointer and reads its root stream. An
    // effect the layer does not hold is never deleted, and with destroy off ownership goes back to
    // the caller.
    if (removed && destroy) {
        delete effect;
    }
}

void RenderLayer::clearEffects()
{
    for (RenderEffect* effect : mEffects) {
        delete effect;
    }
    mEffects.clear();
    mEffectParade->clear();
    markCompDirty();
}

RenderEffect* RenderLayer::getEffectByIndex(size_t index) const
{
    return index < mEffects.size() ? mEffects[index] : nullptr;
}

RenderEffect* RenderLayer::getEffectByName(const std::string& matchName) const
{
    // Several effects may share a match name; the first in list order is returned.
    for (RenderEffect* effect : mEffects) {
        if (effect->matchName() == matchName) {
            return effect;
        }
    }
    return nullptr;
}

unsigned RenderLayer::numValidEffects() const
{
    // Without kFlagEffects the whole chain counts as off. The default flags don't include it and
    // addEffect() doesn't set it, so a new layer with three effects reports 0 until the flag is
    // set.
    if ((mLayerFlags & kFlagEffects) == 0) {
        return 0;
    }
    return static_cast<unsigned>(std::count_if(
        mEffects.begin(), mEffects.end(), [](const RenderEffect* effect) { return effect->rootStream()->enabled(); }));
}

RenderEffect* RenderLayer::lastValidEffect() const
{
    if ((mLayerFlags & kFlagEffects) == 0) {
        return nullptr;
    }
    // Applies the same tests as numValidEffects() from the back, so it is null exactly when that
    // count is 0.
    for (auto it = mEffects.rbegin(); it != mEffects.rend(); ++it) {
        if ((*it)->rootStream()->enabled()) {
            return *it;
        }
    }
    return nullptr;
}

bool RenderLayer::hasAnimation()
{
    // Looks at every effect, disabled ones too, and ignores kFlagEffects.
    for (RenderEffect* effect : mEffects) {
        if (effect->hasAnimation()) {
            return true;
        }
    }
    return mTransformManager->hasAnimation(true);
}

void RenderLayer::unprepare()
{
    // Covers disabled effects as well, so nothing prepared while an effect was enabled is left
    // behind.
    for (RenderEffect* effect : mEffects) {
        effect->unprepare();
    }
    RenderPass::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
