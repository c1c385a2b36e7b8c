/*
 * Turns the JSON of a track animation package into keyframes and sets a layer's alpha, anchor,
 * position, scale and rotation from them. setResource stores the package, loadAnimationData parses
 * it into mLoadedLayer in package pixels, and generateRescaleTransform derives mRescaleLayer from
 * that for the track's width. processTransformData samples the rescaled layer, and
 * updateRescaleForTrackWidth rebuilds it after a change of width, so it has to run before sampling
 * at a new width. mMutex guards the package and the swapping of both layers; it is released
 * between the steps because each step locks it again.
 */
#include "edit/NQTrackAnimationEffectImpl.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/JsonParse.h"
#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQJXPackage.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/NQVisualTrack.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "template/Config.h"
#include "template/jx2/JX2_StreamConstructor.h"
#include "tree/RenderNullLayer.h"
#include "tree/TransformManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

using StreamPtr = std::shared_ptr<KeyframeStream>;

// Up to three numbers of an array; false when a used element is not a number.
bool readNumbers(const rapidjson::Value& array, float* out, rapidjson::SizeType& count)
{
    // Elements after the third are not looked at: [1, 2, 3, "x"] is accepted, [1, 2, "x"] is not.
    // Entries of out beyond count keep what the caller put there.
    count = std::min<rapidjson::SizeType>(array.Size(), 3);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!array[i].IsNumber()) {
            return false;
        }
        out[i] = static_cast<float>(array[i].GetDouble());
    }
    return true;
}

// "p" and "a": fewer than two numbers give (0, 0, 0), two give z = 0.
bool readPoint(const rapidjson::Value& value, Vec3T<float>& point)
{
    float n[3] = {0.0f, 0.0f, 0.0f};
    rapidjson::SizeType count = 0;
    if (!value.IsArray() || !readNumbers(value, n, count)) {
        return false;
    }
    point = count < 2 ? Vec3T<float>(0.0f, 0.0f, 0.0f) : Vec3T<float>(n[0], n[1], count >= 3 ? n[2] : 0.0f);
    return true;
}

// "s": factors to percent; fewer than two numbers give 100 percent, two give z = 100.
bool readScale(const rapidjson::Value& value, Vec3T<float>& scale)
{
    float n[3] = {1.0f, 1.0f, 1.0f};
    rapidjson::SizeType count = 0;
    if (!value.IsArray() || !readNumbers(value, n, count)) {
        return false;
    }
    // For example, [0.5, 2] gives (50, 200, 100), and [0.5] gives 100 percent on all axes, as a
    // single number is not used.
    scale = count < 2 ? Vec3T<float>(100.0f, 100.0f, 100.0f)
                      : Vec3T<float>(n[0] * 100.0f, n[1] * 100.0f, count >= 3 ? n[2] * 100.0f : 100.0f);
    return true;
}

// A transform may lack a stream, in which case the key is dropped without notice.
void addKey(const StreamPtr& stream, long long ms, const PropertyValue& value, ProgressInterpolatorType type)
{
    if (stream) {
        stream->addKeyframe(ms, value, type);
    }
}

// Moves and scales a point stream in the plane: keyframes, else the default value.
void rescalePoint(const StreamPtr& stream, float ox, float oy, float k)
{
    if (!stream) {
        return;
    }
    // The offset is added before scaling, so it is in package pixels, and z passes through
    // unchanged.
    auto convert
        = [&](const Vec3T<float>& v) { return PropertyValue(Vec3T<float>((v.x + ox) * k, (v.y + oy) * k, v.z), true); };
    // A point that is not animated lives in the default value. It needs the same conversion, or it
    // would stay in package pixels while the animated points are in track pixels.
    if (stream->keyframeSize() == 0) {
        if (stream->defaultValue()) {
            stream->setDefaultValue(convert(stream->defaultValue()->vec3()));
        }
        return;
    }
    // Only the values are replaced; the keyframes keep their times.
    for (const auto& key : stream->keyframes()) {
        if (key.second->value()) {
            stream->setKeyframeValue(key.first, convert(key.second->value()->vec3()));
        }
    }
}

// The counterpart of rescalePoint for a single axis, needed when x and y of the position have
// streams of their own.
void rescaleNumber(const StreamPtr& stream, double offset, double k)
{
    if (!stream) {
        return;
    }
    auto convert = [&](double v) { return PropertyValue((v + offset) * k); };
    if (stream->keyframeSize() == 0) {
        if (stream->defaultValue()) {
            stream->setDefaultValue(convert(stream->defaultValue()->number()));
        }
        return;
    }
    for (const auto& key : stream->keyframes()) {
        if (key.second->value()) {
            stream->setKeyframeValue(key.first, convert(key.second->value()->number()));
        }
    }
}

} // namespace

// Both layers are made before the resource is set, since the transform accessors use them without
// a null test. They also stay in place, empty, when the resource is refused.
NQTrackAnimationEffectImpl::NQTrackAnimationEffectImpl(
    NQRenderTrackImpl* track, const NQJXResource& resource, double duration)
    : NQBaseEffectImpl(track, NQJXEffectTypeTrackAnimation)
    , mLoadedLayer(new RenderNullLayer(nullptr))
    , mRescaleLayer(new RenderNullLayer(nullptr))
{
    setDuration(duration);
    setResource(resource, nullptr);
}

NQTrackAnimationEffectImpl::NQTrackAnimationEffectImpl(NQRenderTrackImpl* track, NQTrackAnimationEffectImpl* other)
    : NQBaseEffectImpl(track, other)
    , mLoadedLayer(new RenderNullLayer(nullptr))
    , mRescaleLayer(new RenderNullLayer(nullptr))
{
    // The package is set again through setResource instead of copying the layers, so the keyframes
    // are parsed anew and rescaled for the width of the new track.
    if (other->package()) {
        setResource(other->resource(), nullptr);
    }
}

NQTrackAnimationEffectImpl::NQTrackAnimationEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeTrackAnimation)
    , mLoadedLayer(new RenderNullLayer(nullptr))
    , mRescaleLayer(new RenderNullLayer(nullptr))
{
    loadFromJson(json);
}

NQTrackAnimationEffectImpl::~NQTrackAnimationEffectImpl()
{
    // The effect owns both layers through plain pointers. Code that replaces one has to delete the
    // old one.
    delete mLoadedLayer;
    delete mRescaleLayer;
}

bool NQTrackAnimationEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    // A resource from which no package can be made is refused as invalid and the previous package stays.
    auto package = NQPackageFromResource<NQTrackAnimationPackage>(resource, NQJXResourceTypeTrackAnimation, error);
    if (!package) {
        return false;
    }
    {
        // This block has to end before loadAnimationData, which locks the same mutex; holding it
        // across the call would hang.
        std::lock_guard<std::mutex> lock(mMutex);
        mPackage = package;
        if (package->resourceUserData().applyResourceSettings) {
            // The package's time types are suggestions: one that was chosen explicitly wins, and a
            // negative value in the package leaves the current one.
            if (!followTypeExplicit() && package->timeFollowType() >= 0) {
                setEffectFollowType(static_cast<NQJXEffectTimeFollowType>(package->timeFollowType()), false);
            }
            if (!extendTypeExplicit() && package->timeExtendType() >= 0) {
                setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(package->timeExtendType()), false);
            }
        }
    }
    loadAnimationData();
    NQReportSuccess(error);
    return true;
}

NQJXResource NQTrackAnimationEffectImpl::resource()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQTrackAnimationEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackage;
}

bool NQTrackAnimationEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQTrackAnimationPackage> package;
    {
        // The pointer is copied under the lock and used after it. The copy keeps the package alive
        // even if setResource replaces mPackage in the meantime.
        std::lock_guard<std::mutex> lock(mMutex);
        package = mPackage;
    }
    return NQPackageResourceInfo(package, valid, resourceDuration);
}

// Gives 0 when the package information cannot be had.
double NQTrackAnimationEffectImpl::cycleDuration()
{
    bool valid = false;
    double duration = 0.0;
    return packageResourceInfo(valid, duration) ? duration : 0.0;
}

// The layer behind this pointer is replaced by each successful load, so the pointer must not be
// held across setResource. The lock is not taken here.
TransformManager* NQTrackAnimationEffectImpl::originalTransform() const
{
    return mLoadedLayer->transformManager().get();
}

TransformManager* NQTrackAnimationEffectImpl::rescaleTransform() const
{
    // Replaced more often than the loaded one: each time the rescaled transform is generated,
    // which a change of track width also triggers.
    return mRescaleLayer->transformManager().get();
}

void NQTrackAnimationEffectImpl::loadAnimationData()
{
    std::shared_ptr<NQTrackAnimationPackage> package;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        package = mPackage;
    }
    if (!package) {
        return;
    }
    std::string text = package->configContent();
    // A UTF-8 byte order mark, EF BB BF, is not part of JSON text and is cut off before parsing.
    // Its bytes are compared as unsigned because plain char may be signed, and 0xEF would then
    // never match.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
        && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, text, "track animation") || !document.IsObject()) {
        return;
    }
    const auto transform = document.FindMember("transform");
    if (transform == document.MemberEnd() || !transform->value.IsObject()) {
        return;
    }
    // Built aside and swapped in, so that a frame sampling on the drawing thread never sees it half filled.
    auto* fresh = new RenderNullLayer(nullptr);
    // Without a config the format counts as none. Neither parser runs, and the layer swapped in
    // has no keyframes.
    Config* config = package->configObject();
    const ConfigType format = config != nullptr ? config->configType() : ConfigTypeNone;
    if (format == ConfigTypeJX1) {
        fresh->transformManager()->setLegacyTransform(true);
        parseJX1Into(*package, transform->value, fresh);
    } else if (format == ConfigTypeJX2) {
        parseJX2Into(transform->value, fresh);
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // After the swap fresh points to the old layer. Readers reach mLoadedLayer under the lock,
        // so the old one can be deleted once the lock is released.
        std::swap(fresh, mLoadedLayer);
    }
    delete fresh;
    // Has to follow the swap, since it copies mLoadedLayer, and has to run without the lock, which
    // it takes itself.
    generateRescaleTransform();
}

// Adds one keyframe per sample and property to the target. A missing or empty list counts as
// success with nothing to add; false means an unusable frame rate or a frame number out of range.
// Keys added before a false result stay in the target.
bool NQTrackAnimationEffectImpl::ParseJX1Transform(
    const rapidjson::Value& transform, double fps, bool interpolate, TransformManager& target)
{
    if (!transform.IsObject()) {
        return true;
    }
    const auto values = transform.FindMember("value");
    if (values == transform.MemberEnd() || !values->value.IsArray() || values->value.Empty()) {
        return true;
    }
    // The negated comparison also catches NaN, for which fps <= 0 would be false. Infinity has to
    // be refused separately, as it would put every sample at time 0.
    if (!(fps > 0.0) || !std::isfinite(fps)) {
        JXLogError("track animation samples need a frame rate above 0, got %f", fps);
        return false;
    }
    const auto indexMember = transform.FindMember("index");
    const bool hasIndex = indexMember != transform.MemberEnd();
    // A whole number that does not fit into 32 bits is refused. An index that is no whole number,
    // such as 2.5 or a string, is treated as 0 further on.
    if (hasIndex && !indexMember->value.IsInt() && (indexMember->value.IsInt64() || indexMember->value.IsUint64())) {
        JXLogError("track animation first frame is out of range");
        return false;
    }
    const int64_t index
        = hasIndex && indexMember->value.IsInt() ? static_cast<int64_t>(indexMember->value.GetInt()) : 0;
    // Without interpolation each value holds until the next key, so the animation moves in steps
    // at the package's frame rate.
    const ProgressInterpolatorType type = interpolate ? kInterpolatorLinear : kInterpolatorHold;
    const rapidjson::Value& samples = values->value;
    for (rapidjson::SizeType i = 0; i < samples.Size(); ++i) {
        const rapidjson::Value& sample = samples[i];
        // A sample that is skipped still uses up its frame number. With a first frame of 10, the
        // samples {p}, {}, {p} give keys at frames 10 and 12.
        if (!sample.IsObject() || sample.MemberCount() == 0) {
            continue;
        }
        // The frame number is a 32-bit value: one beyond that range ends the list.
        const int64_t frame = index + static_cast<int64_t>(i);
        if (frame > std::numeric_limits<int32_t>::max() || frame < std::numeric_limits<int32_t>::min()) {
            JXLogError("track animation sample frame %lld is out of range", static_cast<long long>(frame));
            return false;
        }
        // Computed from the frame number each time, so rounding to milliseconds does not add up
        // over a long list. At 30 frames per second, frame 45 lies at 1.5 seconds, which is 1500
        // ms.
        const long long ms = JxSeconds2Milli(static_cast<double>(frame) / fps);
        for (const auto& member : sample.GetObject()) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            const rapidjson::Value& v = member.value;
            Vec3T<float> vector;
            if (key == "p") {
                // A value of the wrong form adds no key for this property; the sample's other
                // members are still used. Members with unknown names are ignored.
                if (readPoint(v, vector)) {
                    addKey(target.positionStream(), ms, PropertyValue(vector, true), type);
                }
            } else if (key == "a") {
                if (readPoint(v, vector)) {
                    addKey(target.anchorStream(), ms, PropertyValue(vector, true), type);
                }
            } else if (key == "s") {
                if (readScale(v, vector)) {
                    addKey(target.scaleStream(), ms, PropertyValue(vector, false), type);
                }
            } else if (key == "t") {
                if (v.IsNumber()) {
                    // A factor of 0.5 is stored as 50, because the opacity stream counts in
                    // percent. processTransformData divides by 100 again.
                    addKey(target.opacityStream(), ms, PropertyValue(v.GetDouble() * 100.0), type);
                }
            } else if (key == "r") {
                // A single number turns around z alone and adds no keys for x and y, while an
                // array sets all three axes.
                if (v.IsNumber()) {
                    addKey(target.rotationZStream(), ms, PropertyValue(v.GetDouble()), type);
                } else if (v.IsArray()) {
                    float n[3] = {0.0f, 0.0f, 0.0f};
                    rapidjson::SizeType count = 0;
                    if (!readNumbers(v, n, count)) {
                        // Goes on with the next member of the same sample, not with the next
                        // sample.
                        continue;
                    }
                    // An incomplete array is not used in part: [30, 60] gives keys of 0 on all
                    // three axes.
                    if (count < 3) {
                        n[0] = n[1] = n[2] = 0.0f;
                    }
                    addKey(target.rotationXStream(), ms, PropertyValue(static_cast<double>(n[0])), type);
                    addKey(target.rotationYStream(), ms, PropertyValue(static_cast<double>(n[1])), type);
                    addKey(target.rotationZStream(), ms, PropertyValue(static_cast<double>(n[2])), type);
                }
            }
        }
    }
    return true;
}

void NQTrackAnimationEffectImpl::parseJX1Into(
    NQTrackAnimationPackage& package, const rapidjson::Value& transform, RenderNullLayer* layer)
{
    Config* config = package.configObject();
    // Without a config the rate is 0, which ParseJX1Transform refuses as soon as there are
    // samples.
    const double fps = config != nullptr ? config->frameRate() : 0.0;
    ParseJX1Transform(transform, fps, package.resourceUserData().interpolatorEnabled, *layer->transformManager());
}

void NQTrackAnimationEffectImpl::parseJX2Into(const rapidjson::Value& transform, RenderNullLayer* layer)
{
    JX2_StreamConstructor::ConstructNamedStream(layer, layer->transformManager()->rootStream(), transform, nullptr);
}

// Adds to the loaded layer in place. The rescaled copy that is sampled does not change until
// generateRescaleTransform runs again. The parsing helper takes no lock, so it can be called with
// the mutex held.
void NQTrackAnimationEffectImpl::parseJX1Json(const rapidjson::Value& transform)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPackage) {
        parseJX1Into(*mPackage, transform, mLoadedLayer);
    }
}

// Unlike the JX1 form this needs no package, since no frame rate or interpolation setting is read
// from one.
void NQTrackAnimationEffectImpl::parseJX2Json(const rapidjson::Value& transform)
{
    std::lock_guard<std::mutex> lock(mMutex);
    parseJX2Into(transform, mLoadedLayer);
}

void NQTrackAnimationEffectImpl::generateRescaleTransform()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mPackage) {
        return;
    }
    NQRenderTrackImpl* track = renderTrack();
    // Remembered so that updateRescaleForTrackWidth can tell whether the width has changed since.
    // Without a track it is 0, which makes the factor 0 and moves all rescaled points to x = 0 and
    // y = 0.
    mRescaleWidth = track != nullptr ? track->trackWidthInner() : 0;
    const float trackWidth = static_cast<float>(mRescaleWidth);
    const int resourceWidth = mPackage->resourceWidth();
    const int resourceHeight = mPackage->resourceHeight();
    // The asset size counts only when both sides are above 0; otherwise width and height both come
    // from the resource, so the two sources are not mixed.
    const bool assetSize = mPackage->assetWidth() > 0 && mPackage->assetHeight() > 0;
    const float w = static_cast<float>(assetSize ? mPackage->assetWidth() : resourceWidth);
    const float h = static_cast<float>(assetSize ? mPackage->assetHeight() : resourceHeight);
    // Both ways on from here assign a new layer while the lock is still held, so the deleted one
    // cannot be reached by a sampling frame.
    delete mRescaleLayer;
    if (resourceWidth <= 0) {
        // Without a width there is no scale from package pixels to the track: nothing is animated.
        JXLogError("track animation package has no width");
        mRescaleLayer = new RenderNullLayer(nullptr);
        return;
    }
    // Works on a copy so that mLoadedLayer stays in package pixels. Rescaling the same layer again
    // for each new width would multiply the factors.
    mRescaleLayer = new RenderNullLayer(*mLoadedLayer);
    // The origin moves from the package's corner to its centre, and one factor serves both axes,
    // which keeps proportions. Without an asset size, a 720 x 1280 package on a 360 wide track has
    // k = 0.5 and offsets -360 and -640: the point (360, 640) becomes (0, 0), and (720, 0) becomes
    // (180, -320).
    const float k = trackWidth / static_cast<float>(resourceWidth);
    const float ox = -w * 0.5f;
    const float oy = -h * 0.5f;
    TransformManager* rescaled = mRescaleLayer->transformManager().get();
    rescalePoint(rescaled->anchorStream(), ox, oy, k);
    // With separate dimensions x and y are converted in their own streams, and z needs no
    // conversion in either case.
    if (rescaled->separateDimensions()) {
        rescaleNumber(rescaled->positionXStream(), static_cast<double>(ox), static_cast<double>(k));
        rescaleNumber(rescaled->positionYStream(), static_cast<double>(oy), static_cast<double>(k));
    } else {
        rescalePoint(rescaled->positionStream(), ox, oy, k);
    }
}

void NQTrackAnimationEffectImpl::updateRescaleForTrackWidth()
{
    NQRenderTrackImpl* track = renderTrack();
    const int width = track != nullptr ? track->trackWidthInner() : 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // An unchanged width ends here, so calling this often costs little more than a comparison.
        if (!mPackage || width == mRescaleWidth) {
            return;
        }
    }
    // Called after the block above has released the mutex, which generateRescaleTransform locks
    // itself.
    generateRescaleTransform();
}

void NQTrackAnimationEffectImpl::processTransformData(double localSeconds, RenderLayer* layer)
{
    // Held for the whole sampling, so all five values come from the same rescaled layer even if
    // another thread loads a new package meanwhile.
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mPackage || layer == nullptr) {
        return;
    }
    TransformManager* rescaled = mRescaleLayer->transformManager().get();
    // A transform without animation leaves the layer as it is, instead of overwriting its
    // placement with default values.
    if (!rescaled->hasAnimation(true)) {
        return;
    }
    const TimeUnit t(localSeconds, 1000.0);
    // Opacity and scale are kept in percent and the layer takes factors: 50 becomes 0.5.
    const float alpha = rescaled->alphaAtTime(t) / 100.0f;
    const Vec3T<float> anchor = rescaled->anchorAtTime(t);
    const Vec3T<float> position = rescaled->positionAtTime(t);
    const Vec3T<float> scale = rescaled->scaleAtTime(t) / 100.0f;
    const Vec3T<float> rotation = rescaled->rotationAtTime(t);
    // All values are read before the first is set, and they replace those on the layer; nothing is
    // combined with its former placement.
    layer->setAlpha(alpha);
    layer->setAnchor(anchor);
    layer->setPosition(position);
    layer->setScale(scale);
    layer->setRotation(rotation);
}

void NQTrackAnimationEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    // The base class writes its members into the object opened here, so both calls have to stay
    // between StartObject and EndObject.
    NQBaseEffectImpl::toJson(writer);
    NQWritePackageMember(writer, "t_anim", renderTrack(), package());
    writer.EndObject();
}

void NQTrackAnimationEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    // The package comes before the base members. setResource may take time types from it, and
    // whatever the base class reads from the document is then applied over them. Without a usable
    // resource the effect still loads its base members.
    if (const NQJXResource* resource = NQReadPackageMember(json, "t_anim", renderTrack())) {
        setResource(*resource, nullptr);
    }
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
