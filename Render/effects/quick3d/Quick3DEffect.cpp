/*
 * Renders a 3-D scene of up to two models, lit by the composition's lights and textured by up to
 * four map layers, as a layer effect. prepareForFrame samples the streams, camera, lights and
 * referenced layers into members and settles the model bounds. drawSelf then fetches the layer
 * textures, draws the height maps of layer-shaped models and runs one scene pass, whose uniforms
 * are put together from those members by submitFrame. A frame therefore has to be prepared before
 * it is drawn. generateSourceTime reads the streams directly and does not depend on prepared
 * values.
 */
#include "effects/quick3d/Quick3DEffect.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/JxSeconds.h"
#include "core/QuaternionT.h"
#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "effects/quick3d/Quick3DModelLayerData.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/StreamTable.h"
#include "tree/LayerManager.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLightLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const Quick3DEffect::kMatchName = "JX_Quick3D";

namespace {

const EffectRegistrar<Quick3DEffect> registrar{Quick3DEffect::kMatchName};

// Model-layer and map-layer stream offsets within their six-stream blocks.
enum { kLayerId = 0, kSecond = 1, kThird = 2, kFourth = 3, kFifth = 4, kSixth = 5 };

// Samples of the referenced streams; a missing stream leaves the value.
template <class T, class... Flag>
T sample(const std::shared_ptr<KeyframeStream>& stream, long long ms, T value, Flag... flag)
{
    if (stream) {
        KeyframeStream::LoadValueForTime(stream, ms, &value, flag...);
    }
    return value;
}

// The layer of the host's composition with that id, looked up without a visibility test; null for an empty id,
// one that names no layer, or a layer that is not an AV layer.
RenderAVLayer* namedAVLayer(RenderLayer* host, const std::string& id)
{
    if (id.empty() || host == nullptr || host->parentComp() == nullptr) {
        return nullptr;
    }
    RenderLayer* found = static_cast<LayerManager*>(host->parentComp())->layer(id);
    return dynamic_cast<RenderAVLayer*>(found);
}

} // namespace

// Creates the two model-layer slots, which this object owns, and then the streams. The slots exist
// for the whole life of the effect, so other methods use them without a null test.
Quick3DEffect::Quick3DEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    mModelLayerData[0] = new Quick3DModelLayerData(host);
    mModelLayerData[1] = new Quick3DModelLayerData(host);
    setupStreamData();
}

// Copies the streams into this effect's own root stream and gives it new model-layer slots and an
// empty scene shader, so the two effects do not share them. A null entry stays null, which keeps
// the indices of mStreams equal in both.
Quick3DEffect::Quick3DEffect(const Quick3DEffect& other)
    : RenderEffect(other)
    , mSceneShader()
{
    mModelLayerData[0] = new Quick3DModelLayerData(other.mParent);
    mModelLayerData[1] = new Quick3DModelLayerData(other.mParent);
    for (const std::shared_ptr<KeyframeStream>& stream : other.mStreams) {
        mStreams.push_back(stream ? rootStream()->addKeyframeStreamByCopy(stream) : nullptr);
    }
    // The references are looked up again in the new root; copying them from the other effect would
    // tie this one to the other's keyframes.
    bindStreamReferences();
}

Quick3DEffect::~Quick3DEffect()
{
    delete mModelLayerData[0];
    delete mModelLayerData[1];
}

void Quick3DEffect::setupStreamData()
{
    for (const StreamDeclaration& declaration : Quick3DStreams::declarations()) {
        mStreams.push_back(declaration.create(*rootStream()));
    }
    bindStreamReferences();
}

// Looks up by match name the streams that are read one by one later. The order of the number lists
// matters, because readers address them as blocks of six per layer. Clearing first allows the
// method to run again without doubling the entries.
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

// The model-layer slots were given the host at construction, so they have to follow every change
// of parent.
void Quick3DEffect::setParent(RenderLayer* layer)
{
    RenderEffect::setParent(layer);
    mModelLayerData[0]->setParent(layer);
    mModelLayerData[1]->setParent(layer);
}

void Quick3DEffect::unprepare()
{
    mModelLayerData[0]->unprepare();
    mModelLayerData[1]->unprepare();
    for (Quick3DMapLayerData& map : mMapLayers) {
        map.unprepare();
    }
    mRunner.release();
    RenderEffect::unprepare();
}

// Fills the state that drawing uses. Streams are sampled at the effect's own time, while the
// camera, the lights and the text or shape layers are evaluated at the parent's time. Models,
// blend values and layer slots have to be read before updateModelBounds, which combines them.
void Quick3DEffect::prepareForFrame(const TimeUnit& time)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    const TimeUnit parentTime = mParent ? mParent->localTimeToParentTime(time) : time;
    RenderComp* comp = mParent ? mParent->parentComp() : nullptr;
    // Without a composition or camera the view is an identity transform with zoom 0, and nothing
    // of the previous frame's camera remains.
    mCameraWorld.setIdentity();
    mCameraZoom = 0.0f;
    if (comp) {
        if (RenderCameraLayer* camera = comp->cameraLayer()) {
            mCameraWorld = camera->getWorldTransform3d(parentTime);
            mCameraZoom = camera->getZoomLength();
        }
    }
    mAntiAliasValue = sample(mAntiAlias, ms, 0, true);
    mRenderPrecisionValue = sample(mRenderPrecision, ms, 0.0f, true);
    // An index outside the menu combines as the first mode.
    const int blend = sample(mModelBlend, ms, 0, true);
    mModelBlendValue = blend >= 0 && blend <= 5 ? blend : 0;
    mModelBlendFactorValue = sample(mModelBlendFactor, ms, 0.0f, true);

    mModels[0].read(rootStream(), ms, 0, mParent);
    mModels[1].read(rootStream(), ms, 1, mParent);
    mMaterials[0].read(rootStream(), ms, 0);
    mMaterials[1].read(rootStream(), ms, 1);
    if (comp) {
        // A named copy is needed because readLights takes the vector by non-const reference.
        std::vector<RenderLightLayer*> lights = comp->lightLayers();
        mLights.readLights(lights, parentTime);
    }

    for (int k = 0; k < 4; ++k) {
        // Each map layer owns six neighbouring streams: for k = 2 the fourth stream, offset 3, is
        // entry 15.
        const auto at = [&](int offset) { return mMapLayerStreams[static_cast<size_t>(6 * k + offset)]; };
        RenderAVLayer* layer = namedAVLayer(mParent, sample(at(kLayerId), ms, std::string()));
        if (layer == nullptr) {
            continue;
        }
        Quick3DMapLayerData::Parm parm;
        parm.layer = layer;
        parm.edgeType = sample(at(kSecond), ms, 0, true);
        parm.scaleX = sample(at(kThird), ms, 0.0f, true);
        parm.scaleY = sample(at(kFourth), ms, 0.0f, true);
        parm.offsetX = sample(at(kFifth), ms, 0.0f, true);
        parm.offsetY = sample(at(kSixth), ms, 0.0f, true);
        mMapLayers[k].read(parm);
    }
    for (int k = 0; k < 2; ++k) {
        const auto at = [&](int offset) { return mModelLayerStreams[static_cast<size_t>(6 * k + offset)]; };
        RenderAVLayer* layer = namedAVLayer(mParent, sample(at(kLayerId), ms, std::string()));
        if (layer == nullptr) {
            continue;
        }
        // Text and shape layers are prepared here, ahead of read and the bounds update; this loop
        // does not prepare layers of other kinds.
        if (layer->kind() == RenderLayer::kKindText || layer->kind() == RenderLayer::kKindShape) {
            layer->prepareForFrame(parentTime);
        }
        Quick3DModelLayerData::Parm parm;
        parm.layer = layer;
        parm.quality = sample(at(kSecond), ms, 0, true);
        parm.smooth = sample(at(kThird), ms, 0.0f, false);
        parm.faceChannel = sample(at(kFourth), ms, 0, true);
        parm.mixWidth = sample(at(kFifth), ms, 0.0f, false);
        parm.faceSmooth = sample(at(kSixth), ms, 0.0f, false);
        mModelLayerData[k]->read(parm);
    }
    // Only a layer-shaped model with slot 0 or 1 gets an active layer; otherwise the pointer is
    // null. Both models may choose the same slot and then share one object, a case
    // updateModelBounds has to tell apart.
    for (int i = 0; i < 2; ++i) {
        const int slot = mModels[i].modelLayerSlot();
        const bool layerShape = mModels[i].modelType() == Quick3DGeometryData::kLayerShape;
        mActiveModelLayers[i] = layerShape && (slot == 0 || slot == 1) ? mModelLayerData[slot] : nullptr;
    }
    updateModelBounds();
    RenderEffect::prepareForFrame(time);
}

// Sizes the height-map window of each active layer, then passes its offset to the model's
// transform and updates the model's bounds. For each layer updateBounds runs before offset is
// read. A model without an active layer gets a zero offset.
void Quick3DEffect::updateModelBounds()
{
    // Modes 1 to 4 widen the window by the blend factor times the shape range; modes 0 and 5 add
    // nothing.
    const bool blendMargin = mModelBlendValue != 0 && mModelBlendValue != 5;
    const float margin = blendMargin ? mModelBlendFactorValue * Quick3DModelLayerData::kShapeRange : 0.0f;
    Quick3DModelLayerData* first = mActiveModelLayers[0];
    Quick3DModelLayerData* second = mActiveModelLayers[1];
    if (first) {
        float size = mModels[0].maxBevelSize();
        // A shared layer has one window that has to fit both models. With bevels of 10 and 25 it
        // is sized for 25 plus the margin; a second update with the smaller size would shrink it.
        if (second == first) {
            size = std::max(size, mModels[1].maxBevelSize());
        }
        first->updateBounds(size + margin);
        mModels[0].updateTransform(first->offset());
    } else {
        mModels[0].updateTransform(Vec2T<float>(0.0f, 0.0f));
    }
    if (second && second != first) {
        second->updateBounds(mModels[1].maxBevelSize() + margin);
        mModels[1].updateTransform(second->offset());
    } else if (second) {
        // The shared layer was already sized in the first model's branch, so only its offset is
        // taken.
        mModels[1].updateTransform(second->offset());
    } else {
        mModels[1].updateTransform(Vec2T<float>(0.0f, 0.0f));
    }
    mModels[0].updateBounds(first);
    mModels[1].updateBounds(second);
}

// Finds a layer's texture once per draw. The result is cached by layer ID even when it is null, so
// a layer used by several slots is prepared and looked up a single time.
std::shared_ptr<GLTexture> Quick3DEffect::getTextureRefWithLayerID(
    std::map<std::string, std::shared_ptr<GLTexture>>& cache, const std::string& layerId,
    const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    const auto found = cache.find(layerId);
    if (found != cache.end()) {
        return found->second;
    }
    const TimeUnit parentTime = mParent ? mParent->localTimeToParentTime(time) : time;
    RenderAVLayer* layer = getLayerFromParam(layerId, parentTime);
    std::shared_ptr<GLTexture> texture;
    if (layer != nullptr && !useOwnSize()) {
        // The host itself is not prepared again, since this effect is running on it. An adjustment
        // layer supplies the effect's input, any other host its source texture.
        if (mParent != nullptr && layer->layerID() == mParent->layerID()) {
            texture = layer->isAdjustmentLayer() ? input : layer->getPureSourceTexture();
        } else {
            layer->prepareForFrameForce(parentTime);
            texture = layer->getPureSourceTexture();
        }
    }
    cache[layerId] = texture;
    return texture;
}

std::vector<GLPassValue> Quick3DEffect::renderValues() const
{
    std::vector<GLPassValue> values;
    if (mModelBlendValue == 5) {
        values.push_back(GLPassValue::Float("modelMix", mModelBlendFactorValue));
        values.push_back(GLPassValue::Float("inverseModelMix", 1.0f));
    } else {
        // The minimum of 0.001 keeps the inverse finite. A factor of 1 gives 0.05 times the shape
        // range; a factor of 0.005 would give 0.0005 before scaling and is raised to 0.001.
        const float mix = std::max(0.001f, 0.1f * mModelBlendFactorValue) * Quick3DModelLayerData::kShapeRange * 0.5f;
        values.push_back(GLPassValue::Float("modelMix", mix));
        values.push_back(GLPassValue::Float("inverseModelMix", 1.0f / mix));
    }
    // Precisions past about 211 % would make every step zero or backwards; the factor keeps a small minimum.
    values.push_back(GLPassValue::Float("stepFactor", std::max(0.05f, 1.0f - 0.9f * (mRenderPrecisionValue - 1.0f))));
    static const int kSamples[] = {2, 3, 5, 8};
    if (mAntiAliasValue >= 1 && mAntiAliasValue <= 4) {
        values.push_back(GLPassValue::Int("enableAntiAlias", mAntiAliasValue));
        // Menu entries start at 1 for the lowest level, hence the shift by one: entry 1 takes 2
        // samples and entry 4 takes 8.
        values.push_back(GLPassValue::Int("antiAliasSamples", kSamples[mAntiAliasValue - 1]));
    } else {
        // Off, and an index outside the menu selects off.
        values.push_back(GLPassValue::Int("enableAntiAlias", 0));
    }
    return values;
}

Quick3DUniforms Quick3DEffect::frameUniforms() const
{
    using U = Quick3DUniform;
    Quick3DUniforms u;
    const Vec2i size = workingSize();
    u.add(U::Float("viewSize", static_cast<float>(size.x), static_cast<float>(size.y)));
    Vec3T<float> eye;
    QuaternionT<float> q;
    Vec3T<float> scale;
    mCameraWorld.decompose(eye, q, scale);
    // This is a ratio and not an angle: zoom 540 at height 1080 gives 1, and a longer zoom gives a
    // larger value. Height 0 yields 0 in place of a division by zero.
    u.add(U::Float("camera.fov", size.y > 0 ? 2.0f * mCameraZoom / static_cast<float>(size.y) : 0.0f));
    u.add(U::Float("camera.eyePos", eye));
    // The rotation is rebuilt from the quaternion alone, so the camera's scale and position do not
    // enter it. The values are listed column by column.
    const float rotation[16] = {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.z * q.w),
        2 * (q.x * q.z - q.y * q.w), 0, 2 * (q.x * q.y - q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z),
        2 * (q.y * q.z + q.x * q.w), 0, 2 * (q.x * q.z + q.y * q.w), 2 * (q.y * q.z - q.x * q.w),
        1 - 2 * (q.x * q.x + q.y * q.y), 0, 0, 0, 0, 1};
    u.add(U::Matrix("camera.cameraRotation", Mat4T<float>(rotation)));
    // Texture units are handed out without gaps, models first and then maps. If model 0 is empty,
    // model 1 gets unit 0 and the first filled map unit 1.
    int unit = 0;
    for (int i = 0; i < 2; ++i) {
        if (mModels[i].empty(mActiveModelLayers[i])) {
            u.add(Quick3DGeometryData::EmptyUniforms(i));
        } else {
            u.add(mModels[i].uniforms(i, unit, mActiveModelLayers[i]));
            ++unit;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (!mMapLayers[k].empty()) {
            u.add(mMapLayers[k].uniforms(k, unit));
            ++unit;
        }
    }
    u.add(mLights.uniforms());
    for (const GLPassValue& value : renderValues()) {
        // Each render value has a single component, so the first entry carries all of it.
        u.add(value.integer ? U::Int(value.name, static_cast<int>(value.values[0]))
                            : U::Float(value.name, value.values[0]));
    }
    return u;
}

// Runs as the uniform callback of the scene pass, after drawSelf has set the map textures. It
// uploads the frame uniforms and then the two materials, which are submitted separately.
void Quick3DEffect::submitFrame(const std::shared_ptr<GLShader>& shader)
{
    if (!shader) {
        return;
    }
    frameUniforms().upload(shader.get());
    mMaterials[0].submit(shader, 0);
    mMaterials[1].submit(shader, 1);
    for (Quick3DMapLayerData& map : mMapLayers) {
        // The textures are let go only after the upload has used them; the next drawSelf sets them
        // afresh.
        map.setTexture(nullptr);
    }
}

// Returns false when there is no input, host or scene shader, or when the pass itself fails.
// Height maps are drawn before the scene pass because that pass reads them.
bool Quick3DEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || mParent == nullptr) {
        return false;
    }
    // One cache serves maps and models, so a layer used as both is fetched once. It lives only for
    // this draw.
    std::map<std::string, std::shared_ptr<GLTexture>> cache;
    for (Quick3DMapLayerData& map : mMapLayers) {
        if (map.mapLayer() != nullptr) {
            map.setTexture(getTextureRefWithLayerID(cache, map.mapLayer()->layerID(), input, time));
        }
    }
    for (int i = 0; i < 2; ++i) {
        Quick3DModelLayerData* active = mActiveModelLayers[i];
        if (mModels[i].modelType() != Quick3DGeometryData::kNone && active && active->modelLayer()) {
            active->draw(getTextureRefWithLayerID(cache, active->modelLayer()->layerID(), input, time));
        }
    }
    mSceneShader.prepare(this);
    const std::shared_ptr<GLShader> shader = mSceneShader.shader();
    if (!shader) {
        return false;
    }
    GLPass pass;
    pass.shader = shader.get();
    // Capturing the shared pointer keeps the shader alive for as long as the pass may call back.
    pass.uniforms = [this, shader](GLShader&) { submitFrame(shader); };
    // The scene replaces the whole target: it is cleared first and the result is written without
    // blending.
    pass.clear = true;
    pass.blend = false;
    pass.flipFromInput = false;
    return mRunner.draw(mParent, pass);
}

// Passes the time on to the layers this effect reads, so that they can add their own source times.
// The set removes duplicates when several slots name one layer.
void Quick3DEffect::generateSourceTime(const TimeUnit& time,
    std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    std::set<std::string> ids;
    for (int k = 0; k < 4; ++k) {
        ids.insert(sample(mMapLayerStreams[static_cast<size_t>(6 * k)], ms, std::string()));
    }
    for (int i = 0; i < 2; ++i) {
        // Type and slot are read from the streams, not from mModels, because this time need not be
        // the prepared one. A model layer counts only if a layer-shaped model selects its slot.
        const Quick3DStreams::Reader in(rootStream(), ms, Quick3DGeometryData::kModelStride * i);
        int type = 0;
        int slot = 0;
        in.menu(5, &type);
        in.menu(6, &slot);
        if (type == Quick3DGeometryData::kLayerShape && (slot == 0 || slot == 1)) {
            ids.insert(sample(mModelLayerStreams[static_cast<size_t>(6 * slot)], ms, std::string()));
        }
    }
    for (const std::string& id : ids) {
        if (id.empty()) {
            continue;
        }
        RenderAVLayer* layer = getLayerFromParam(id, time);
        // The host is left out, as asking it from within its own effect could lead back here.
        if (layer != nullptr && layer != mParent) {
            layer->generateSourceTime(time, sourceTimes, visited);
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
