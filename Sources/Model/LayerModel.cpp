/*
 * Reads layer data straight from the host and turns it into plain values, transform records and
 * JSON. Sampling follows one path: a layer's time window is computed, frame numbers are turned
 * into host times, and each stream is evaluated at those times after expressions. Streams are held
 * by a scoped wrapper that disposes them, while text handles are freed by the helper that reads
 * them. Transform records are allocated here and passed to the caller, who owns them and can hand
 * them to the JSON writer. Markers are handled as keyframes of the layer's marker stream,
 * addressed by key index.
 */
#include "Model/LayerModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "CommonUtils.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/Stream/MaskStream.h"
#include "core/EulerT.h"
#include "core/Mat4T.h"
#include "core/QuaternionT.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Both factors are rounded, so an angle taken to radians and back may differ in its last digits.
const double kDegToRad = 0.0174532924;
const double kRadToDeg = 57.29578;

double* Copy(const double* value)
{
    // Makes a separate allocation that the receiver must delete. Null stays null, which keeps a 2D
    // record 2D when it is copied.
    return value ? new double(*value) : nullptr;
}

bool SameOptional(const double* a, const double* b)
{
    // A missing value equals only another missing value, so a 2D record never equals a 3D one,
    // even if the depth values are 0.
    return (!a && !b) || (a && b && *a == *b);
}

// A layer stream, disposed at the end of the scope; null when the layer has none.
class LayerStream {
public:
    LayerStream(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_LayerStream which)
        : mStreams(suite, kAEGPStreamSuite, 9)
        , mWhich(which)
    {
        // mStreams is declared before mStream and so is ready here. If the layer lacks the stream,
        // the handle keeps its null initial value.
        mStreams->AEGP_GetNewLayerStream(pluginId, layer, which, &mStream);
    }
    // The body runs before the members are destroyed, so the suite is still held while the stream
    // is disposed.
    ~LayerStream()
    {
        if (mStream) {
            mStreams->AEGP_DisposeStream(mStream);
        }
    }
    // A copy would dispose the same stream a second time.
    LayerStream(const LayerStream&) = delete;
    LayerStream& operator=(const LayerStream&) = delete;

    AEGP_StreamRefH get() const { return mStream; }
    AEGP_LayerStream which() const { return mWhich; }
    const AEGP_StreamSuite9* suite() const { return mStreams.get(); }

private:
    SuiteScoper<AEGP_StreamSuite9> mStreams;
    AEGP_LayerStream mWhich;
    AEGP_StreamRefH mStream = nullptr;
};

// The host's value of a transform stream for a new layer: scale and opacity 100 %, everything else 0.
AEGP_StreamVal2 HostDefault(AEGP_LayerStream which)
{
    AEGP_StreamVal2 value = {};
    if (which == AEGP_LayerStream_SCALE) {
        // These are percentages, as the host delivers them. Callers divide by 100, so a missing
        // scale or opacity ends up as a factor of 1.
        value.three_d = {100, 100, 100};
    } else if (which == AEGP_LayerStream_OPACITY) {
        value.one_d = 100;
    }
    return value;
}

// The value after expressions at a composition time; the host's default for a new layer when the host gives
// none (the layer has no such stream).
AEGP_StreamVal2 ValueAt(int pluginId, const LayerStream& stream, const A_Time& time)
{
    AEGP_StreamValue2 value = {};
    // The false argument asks for the value after expressions. Any failure falls through to the
    // default below, so callers need no error path.
    if (stream.get()
        && stream.suite()->AEGP_GetNewStreamValue(pluginId, stream.get(), AEGP_LTimeMode_CompTime, &time, false, &value)
            == A_Err_NONE) {
        // The union is copied before the host's value is disposed. That works for numbers only: a
        // stream whose value holds a pointer, such as a marker, would leave it dangling, so marker
        // code below fetches its values itself.
        AEGP_StreamVal2 result = value.val;
        stream.suite()->AEGP_DisposeStreamValue(&value);
        return result;
    }
    return HostDefault(stream.which());
}

// Start, length and frame are in seconds, frame being the length of a single frame. Scale is the
// time base in which FrameTime expresses its results.
struct LayerWindow {
    double start = 0;
    double length = 0;
    double frame = 0;
    A_u_long scale = 1;
    A_Time compDuration = {0, 1};
    double compSeconds = 0;
    int endFrame = 0; // ceil((start + length) / frame - 0.001)
};

LayerWindow Window(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    LayerWindow w;
    A_Time inPoint = {0, 1}, duration = {0, 1};
    CommonUtils::GenerationLayerTime(suite, pluginId, layer, inPoint, duration, w.compDuration, w.start, w.length,
        w.compSeconds, w.frame);
    // Keeps the scale usable as a divisor and as the scale of every time built from it.
    w.scale = w.compDuration.scale ? w.compDuration.scale : 1;
    // The 0.001 absorbs rounding noise. A layer ending at 3 s with frames of 0.04 s should give
    // 75, and a quotient of 75.0000001 still does, where a bare ceil would give 76. The result is
    // negative for a layer that ends well before time zero.
    w.endFrame = w.frame > 0 ? static_cast<int>(std::ceil((w.start + w.length) / w.frame - 0.001)) : 0;
    return w;
}

A_Time FrameTime(const LayerWindow& w, int frame)
{
    // Frame 0 is the start of the composition, not the layer's in point. The product is cut, not
    // rounded: scale 10, frame length 0.25 s and frame 3 give 7.5, stored as 7/10 s.
    return A_Time{static_cast<A_long>(std::trunc(static_cast<double>(w.scale) * frame * w.frame)), w.scale};
}

std::vector<AEGP_LayerStream> TransformStreams(bool is3D)
{
    // HasNormalAnimation and ReadNormalAnimation share this list, so both look at the same
    // streams. In 2D the X and Y rotations and the orientation are left out, and keys on them have
    // no effect.
    std::vector<AEGP_LayerStream> streams = {AEGP_LayerStream_ANCHORPOINT, AEGP_LayerStream_POSITION,
        AEGP_LayerStream_SCALE, AEGP_LayerStream_OPACITY};
    if (is3D) {
        streams.insert(streams.end(), {AEGP_LayerStream_ROTATE_X, AEGP_LayerStream_ROTATE_Y,
                                          AEGP_LayerStream_ROTATION, AEGP_LayerStream_ORIENTATION});
    } else {
        streams.push_back(AEGP_LayerStream_ROTATION);
    }
    return streams;
}

double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

// The last sampled frame a stream needs: e for an enabled expression (stop), else from its keys.
bool FramesOf(SPBasicSuite* suite, int pluginId, const LayerStream& stream, const LayerWindow& w, int* n)
{
    A_Boolean canVary = false, expression = false;
    stream.suite()->AEGP_CanVaryOverTime(stream.get(), &canVary);
    stream.suite()->AEGP_GetExpressionState(pluginId, stream.get(), &expression);
    // An expression can change the value at any frame, so the whole window up to its end is
    // needed. This replaces what keys of earlier streams gave, which makes the order of the
    // streams irrelevant to the result.
    if (canVary && expression) {
        *n = w.endFrame;
        return true;
    }
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    A_long count = 0;
    keys->AEGP_GetStreamNumKFs(stream.get(), &count);
    // A single key holds one value throughout, so it does not extend the range.
    if (count >= 2 && w.frame > 0) {
        A_Time first = {0, 1}, last = {0, 1};
        keys->AEGP_GetKeyframeTime(stream.get(), 0, AEGP_LTimeMode_CompTime, &first);
        keys->AEGP_GetKeyframeTime(stream.get(), count - 1, AEGP_LTimeMode_CompTime, &last);
        // Takes the later of the two outer keys in composition time, whichever has the lower
        // index, and cuts it off at the layer's end.
        const double end = std::min(w.start + w.length, std::max(Seconds(first), Seconds(last)));
        // The 0.001 keeps a key that falls just short of a frame boundary through rounding on that
        // frame. With a last key at 2 s and frames of 0.04 s, f is 50 and the range reaches frame
        // 51, one past the key.
        long long f = static_cast<long long>(std::floor(end / w.frame + 0.001));
        // With keys only before time zero, f + 1 becomes 0 and the caller's count stands.
        if (f < 0) {
            f = -1;
        }
        *n = std::max(*n, static_cast<int>(f + 1));
    }
    return false;
}

// The marker stream's key frame time in composition time, and whether the index is valid.
bool MarkerTime(SPBasicSuite* suite, const LayerStream& markers, int index, A_Time* time)
{
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    A_long count = 0;
    keys->AEGP_GetStreamNumKFs(markers.get(), &count);
    // The time is left untouched for an index out of range, including the -1 of a key that was
    // never inserted.
    if (index < 0 || index >= count) {
        return false;
    }
    *time = A_Time{0, 1};
    keys->AEGP_GetKeyframeTime(markers.get(), index, AEGP_LTimeMode_CompTime, time);
    return true;
}

// Takes over the handle and frees it whether or not the text is wanted. With read set to false it
// only frees. A null handle gives an empty string.
QString ReadUtf16(SPBasicSuite* suite, AEGP_MemHandle handle, bool read)
{
    QString text;
    if (!handle) {
        return text;
    }
    SuiteScoper<AEGP_MemorySuite1> memory(suite, kAEGPMemorySuite, 1);
    if (read) {
        void* data = nullptr;
        memory->AEGP_LockMemHandle(handle, &data);
        // The text must end in a zero unit, as no length is passed. QString makes its own copy, so
        // the result outlives the unlock and the free that follow.
        text = data ? QString::fromUtf16(static_cast<const char16_t*>(data)) : QString();
        memory->AEGP_UnlockMemHandle(handle);
    }
    memory->AEGP_FreeMemHandle(handle);
    return text;
}

} // namespace

// ---- NormalAnimationData ----
LayerModel::NormalAnimationData::NormalAnimationData(double ax, double ay, double az, double px, double py,
    double pz, double sx, double sy, double sz, double r, double o, double rx, double ry)
    : anchorX(ax)
    , anchorY(ay)
    , positionX(px)
    , positionY(py)
    , scaleX(sx)
    , scaleY(sy)
    , rotation(r)
    , opacity(o)
    , anchorZ(new double(az))
    , positionZ(new double(pz))
    , scaleZ(new double(sz))
    , rotationX(new double(rx))
    , rotationY(new double(ry))
{
}

// The five optional values are allocated anew, since each record deletes its own in the
// destructor.
LayerModel::NormalAnimationData::NormalAnimationData(const NormalAnimationData& other)
    : anchorX(other.anchorX)
    , anchorY(other.anchorY)
    , positionX(other.positionX)
    , positionY(other.positionY)
    , scaleX(other.scaleX)
    , scaleY(other.scaleY)
    , rotation(other.rotation)
    , opacity(other.opacity)
    , anchorZ(Copy(other.anchorZ))
    , positionZ(Copy(other.positionZ))
    , scaleZ(Copy(other.scaleZ))
    , rotationX(Copy(other.rotationX))
    , rotationY(Copy(other.rotationY))
{
}

LayerModel::NormalAnimationData& LayerModel::NormalAnimationData::operator=(const NormalAnimationData& other)
{
    if (this != &other) {
        // All allocation happens in this copy. If it throws, the target is unchanged. After the
        // swaps the copy holds the old pointers, and its destructor frees them.
        NormalAnimationData copy(other);
        std::swap(anchorX, copy.anchorX);
        std::swap(anchorY, copy.anchorY);
        std::swap(positionX, copy.positionX);
        std::swap(positionY, copy.positionY);
        std::swap(scaleX, copy.scaleX);
        std::swap(scaleY, copy.scaleY);
        std::swap(rotation, copy.rotation);
        std::swap(opacity, copy.opacity);
        std::swap(anchorZ, copy.anchorZ);
        std::swap(positionZ, copy.positionZ);
        std::swap(scaleZ, copy.scaleZ);
        std::swap(rotationX, copy.rotationX);
        std::swap(rotationY, copy.rotationY);
    }
    return *this;
}

LayerModel::NormalAnimationData::~NormalAnimationData()
{
    make2D();
}

void LayerModel::NormalAnimationData::make2D()
{
    // Null pointers are what mark a record as 2D for isEqual and toJson. Resetting them also lets
    // the destructor call this again on a record already reduced to 2D.
    for (double** value : {&anchorZ, &positionZ, &scaleZ, &rotationX, &rotationY}) {
        delete *value;
        *value = nullptr;
    }
}

bool LayerModel::NormalAnimationData::isEqual(const NormalAnimationData& o) const
{
    // The comparison is exact, without tolerance. AnimationDataToJson relies on it to drop
    // repeated records, so values that differ only by rounding noise are kept.
    return anchorX == o.anchorX && anchorY == o.anchorY && positionX == o.positionX && positionY == o.positionY
        && scaleX == o.scaleX && scaleY == o.scaleY && rotation == o.rotation && opacity == o.opacity
        && SameOptional(anchorZ, o.anchorZ) && SameOptional(positionZ, o.positionZ) && SameOptional(scaleZ, o.scaleZ)
        && SameOptional(rotationX, o.rotationX) && SameOptional(rotationY, o.rotationY);
}

void LayerModel::NormalAnimationData::toJson(JsonWriter& writer) const
{
    // JSON has no notation for infinity or NaN, so each number passes through ToFinite first.
    auto number = [&writer](double value) { writer.Double(StreamHelper::ToFinite(value)); };
    auto triple = [&](const char* key, double x, double y, const double* z) {
        writer.Key(key);
        writer.StartArray();
        number(x);
        number(y);
        // A 2D record writes two numbers, a 3D one three. Readers can tell them apart by the
        // array's length.
        if (z) {
            number(*z);
        }
        writer.EndArray();
    };
    writer.StartObject();
    triple("p", positionX, positionY, positionZ);
    triple("a", anchorX, anchorY, anchorZ);
    // Scale is a factor near 1 and needs more digits than positions do. One third cut to 0.333
    // would be about 0.64 pixels off over a width of 1920. The writer is left at three places
    // afterwards, which also affects whatever the caller writes next.
    writer.SetMaxDecimalPlaces(6);
    triple("s", scaleX, scaleY, scaleZ);
    writer.SetMaxDecimalPlaces(3);
    writer.Key("t");
    number(opacity);
    writer.Key("r");
    if (rotationX && rotationY) {
        writer.StartArray();
        number(*rotationX);
        number(*rotationY);
        number(rotation);
        writer.EndArray();
    } else {
        number(rotation);
    }
    writer.EndObject();
}

// ---- blend modes ----
Core::BlendMode LayerModel::ConvertAEBlendToJX(int hostMode, bool* supported)
{
    using namespace Core;
    const int kUnsupported = -1;
    // Indexed by the host's transfer mode number, so the order of the entries is fixed by the
    // host. Mode 5, for example, gives BlendMultiply. The range test below must be changed
    // together with the table's size.
    static const int kTable[38] = {BlendNormal, kUnsupported, BlendNormal, kUnsupported, BlendAdd, BlendMultiply,
        BlendScreen, BlendOverlay, BlendSoftLight, BlendHardLight, BlendDarken, BlendLighten, kUnsupported, BlendHue,
        BlendSaturation, BlendColor, BlendLuminosity, kUnsupported, kUnsupported, kUnsupported, kUnsupported,
        kUnsupported, kUnsupported, kUnsupported, BlendOverlay, BlendExclusion, BlendDifference, BlendColorDodge,
        BlendColorBurn, BlendLinearDodge, BlendLinearBurn, BlendLinearLight, BlendVividLight, BlendPinLight,
        BlendHardMix, kUnsupported, kUnsupported, BlendSubtract};
    if (supported) {
        *supported = true;
    }
    // The range is tested first, so the table is never read out of bounds. An unsupported mode
    // still returns a usable blend mode, and only the optional flag tells it from a real normal
    // blend.
    if (hostMode < 0 || hostMode >= 38 || kTable[hostMode] == kUnsupported) {
        if (supported) {
            *supported = false;
        }
        return BlendNormal;
    }
    return static_cast<BlendMode>(kTable[hostMode]);
}

// ---- transform, zoom and time remap ----
bool LayerModel::HasNormalAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool is3D)
{
    // One keyed stream is enough, so the search stops at the first.
    for (AEGP_LayerStream which : TransformStreams(is3D)) {
        LayerStream stream(suite, pluginId, layer, which);
        if (stream.get() && StreamHelper::DoesStreamHasKey(suite, pluginId, stream.get())) {
            return true;
        }
    }
    return false;
}

void LayerModel::ReadNormalAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool onlyFirst,
    std::vector<NormalAnimationData*>* out, bool is3D, bool isCamera)
{
    const LayerWindow w = Window(suite, pluginId, layer);
    // Starts at 1, so a layer without keys or expressions is sampled at frames 0 and 1 and gives
    // two equal records. The compact JSON form reduces them to one.
    int n = 1;
    for (AEGP_LayerStream which : TransformStreams(is3D)) {
        LayerStream stream(suite, pluginId, layer, which);
        if (stream.get() && FramesOf(suite, pluginId, stream, w, &n)) {
            break;
        }
    }
    // The streams are opened once, ahead of the loop, rather than for every frame. One the layer
    // lacks stays null inside its wrapper, and ValueAt supplies the default.
    LayerStream anchor(suite, pluginId, layer, AEGP_LayerStream_ANCHORPOINT);
    LayerStream position(suite, pluginId, layer, AEGP_LayerStream_POSITION);
    LayerStream scale(suite, pluginId, layer, AEGP_LayerStream_SCALE);
    LayerStream opacity(suite, pluginId, layer, AEGP_LayerStream_OPACITY);
    LayerStream rotation(suite, pluginId, layer, AEGP_LayerStream_ROTATION);
    std::unique_ptr<LayerStream> rotateX, rotateY, orientation;
    if (is3D) {
        rotateX.reset(new LayerStream(suite, pluginId, layer, AEGP_LayerStream_ROTATE_X));
        rotateY.reset(new LayerStream(suite, pluginId, layer, AEGP_LayerStream_ROTATE_Y));
        orientation.reset(new LayerStream(suite, pluginId, layer, AEGP_LayerStream_ORIENTATION));
    }
    bool autoOrient = false;
    if (isCamera) {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        AEGP_LayerFlags flags = 0;
        layers->AEGP_GetLayerFlags(layer, &flags);
        autoOrient = (flags & AEGP_LayerFlag_LOOK_AT_POI) != 0;
    }
    // The range includes its last frame, so n + 1 records are appended, or just one when only the
    // first is wanted. The caller owns them, and records already in the vector are kept.
    const int last = onlyFirst ? 0 : n;
    for (int j = 0; j <= last; ++j) {
        const A_Time t = FrameTime(w, j);
        const AEGP_ThreeDVal a = ValueAt(pluginId, anchor, t).three_d;
        const AEGP_ThreeDVal p = ValueAt(pluginId, position, t).three_d;
        // A camera keeps the factor 1 and its scale stream is not read. For other layers a host
        // value of 150 becomes 1.5.
        AEGP_ThreeDVal s = {1, 1, 1};
        if (!isCamera) {
            s = ValueAt(pluginId, scale, t).three_d;
            s = {s.x / 100.0, s.y / 100.0, s.z / 100.0};
        }
        const double o = ValueAt(pluginId, opacity, t).one_d / 100.0;
        if (!is3D) {
            // The constructor always allocates the depth values, so the zeros and the 1 are mere
            // fillers that make2D() frees at once. The rotation is stored as the host gives it, so
            // 450 degrees stays 450.
            auto* record = new NormalAnimationData(
                a.x, a.y, 0, p.x, p.y, 0, s.x, s.y, 1, ValueAt(pluginId, rotation, t).one_d, o, 0, 0);
            record->make2D();
            out->push_back(record);
            continue;
        }
        const double rx = ValueAt(pluginId, *rotateX, t).one_d;
        const double ry = ValueAt(pluginId, *rotateY, t).one_d;
        const double rz = ValueAt(pluginId, rotation, t).one_d;
        const AEGP_ThreeDVal orient = ValueAt(pluginId, *orientation, t).three_d;
        Core::QuaternionT<float> q1, q2;
        // The last argument must match the one used when the angles are read back below. With a
        // different value the same rotation would come out as different angles.
        q1.setWithEuler(Core::EulerT<float>(static_cast<float>(rx * kDegToRad), static_cast<float>(ry * kDegToRad),
            static_cast<float>(rz * kDegToRad), 1));
        q2.setWithEuler(Core::EulerT<float>(static_cast<float>(orient.x * kDegToRad),
            static_cast<float>(orient.y * kDegToRad), static_cast<float>(orient.z * kDegToRad), 1));
        // The left factor is applied last, so the orientation follows the three separate
        // rotations. Quaternion products do not commute, and swapping the factors would change the
        // result for most layers.
        Core::QuaternionT<float> q = q2 * q1;
        if (autoOrient) {
            // Towards the point of interest: the look-at rotation applied after the layer's own.
            Core::Mat4T<float> look;
            look.setLookAt(Core::Vec3T<float>(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)),
                Core::Vec3T<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
                Core::Vec3T<float>(0, 1, 0));
            Core::QuaternionT<float> qL;
            qL.setWithMat4(look);
            q = qL * q;
        }
        // Rotation, orientation and look-at are merged and read back as a single set of angles.
        // These can differ from the numbers in the host while describing the same pose, and full
        // turns are lost: 450 degrees cannot be told from 90.
        Core::Mat4T<float> m;
        m.setWithQuaternion(q);
        Core::EulerT<float> e;
        e.setWithMat4(m, 1);
        // For a camera the anchor stream holds the point of interest. It has already gone into the
        // look-at rotation, if that is on, and must not shift the camera as an anchor would.
        const bool zeroAnchor = isCamera;
        // The argument order is easy to get wrong: the Z rotation comes before the opacity, and X
        // and Y come last.
        out->push_back(new NormalAnimationData(zeroAnchor ? 0 : a.x, zeroAnchor ? 0 : a.y, zeroAnchor ? 0 : a.z, p.x,
            p.y, p.z, s.x, s.y, s.z, e.z * kRadToDeg, o, e.x * kRadToDeg, e.y * kRadToDeg));
    }
}

bool LayerModel::HasFocalAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    LayerStream zoom(suite, pluginId, layer, AEGP_LayerStream_ZOOM);
    // A layer without a zoom stream has a null handle here and counts as not animated.
    return zoom.get() && StreamHelper::DoesStreamHasKey(suite, pluginId, zoom.get());
}

void LayerModel::ReadFocalAnimation(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool onlyFirst, std::vector<double>* out)
{
    const LayerWindow w = Window(suite, pluginId, layer);
    LayerStream zoom(suite, pluginId, layer, AEGP_LayerStream_ZOOM);
    // A layer that ends before time zero gives no samples at all, even when only the first is
    // wanted.
    if (w.endFrame < 0) {
        return;
    }
    // Unlike the transform, zoom is sampled up to the layer's end whatever its keys are. If the
    // stream is missing, each sample is the default 0.
    const int last = onlyFirst ? 0 : w.endFrame;
    for (int j = 0; j <= last; ++j) {
        out->push_back(ValueAt(pluginId, zoom, FrameTime(w, j)).one_d);
    }
}

bool LayerModel::IsTimeRemapped(SPBasicSuite* suite, int, AEGP_LayerH layer)
{
    // The host's switch decides, whether the remap is keyed, driven by an expression or a static value (a freeze).
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    A_Boolean legal = false;
    streams->AEGP_IsStreamLegal(layer, AEGP_LayerStream_TIME_REMAP, &legal);
    // Layers that cannot be remapped are turned away before their flags are looked at. A failed
    // flag read below also counts as not remapped.
    if (!legal) {
        return false;
    }
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_LayerFlags flags = 0;
    return layers->AEGP_GetLayerFlags(layer, &flags) == A_Err_NONE && (flags & AEGP_LayerFlag_TIME_REMAPPING);
}

int LayerModel::ReadTimeRemapAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, std::vector<double>* out)
{
    const LayerWindow w = Window(suite, pluginId, layer);
    LayerStream remap(suite, pluginId, layer, AEGP_LayerStream_TIME_REMAP);
    std::pair<unsigned int, std::vector<double>> samples;
    // Without a remap stream the samples stay empty, so the output vector is cleared and 0
    // returned. The vector is replaced here, whereas ReadFocalAnimation appends to it.
    if (remap.get()) {
        CommonUtils::CollectDoubleFunc(
            suite, pluginId, remap.get(), w.compDuration, w.start, w.length, w.compSeconds, w.frame, samples);
    }
    *out = samples.second;
    return static_cast<int>(samples.first);
}

// ---- source files ----
QVector<QString> LayerModel::GetItemSourceFiles(SPBasicSuite* suite, AEGP_ItemH item)
{
    // The list stays empty for a null item, for anything but footage and for footage without a
    // main file. Callers cannot tell these cases apart.
    QVector<QString> files;
    if (!item) {
        return files;
    }
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    AEGP_ItemType type = AEGP_ItemType_NONE;
    items->AEGP_GetItemType(item, &type);
    if (type != AEGP_ItemType_FOOTAGE) {
        return files;
    }
    SuiteScoper<AEGP_FootageSuite11> footage(suite, kAEGPFootageSuite, 11);
    AEGP_FootageH main = nullptr;
    footage->AEGP_GetMainFootageFromItem(item, &main);
    if (!main) {
        return files;
    }
    A_long count = 0, perFrame = 0;
    footage->AEGP_GetFootageNumFiles(main, &count, &perFrame);
    for (A_long i = 0; i < count; ++i) {
        AEGP_MemHandle path = nullptr;
        footage->AEGP_GetFootagePath(main, i, AEGP_FOOTAGE_MAIN_FILE_INDEX, &path);
        // ReadUtf16 frees the path handle. A path the host does not deliver still adds an empty
        // string, so positions in the list match the host's file numbers. Separators are turned
        // into forward slashes.
        files.push_back(ReadUtf16(suite, path, true).replace('\\', '/'));
    }
    return files;
}

QVector<QString> LayerModel::GetLayerSourceFiles(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    AEGP_ItemH item = nullptr;
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        layers->AEGP_GetLayerSourceItem(layer, &item);
    }
    return GetItemSourceFiles(suite, item);
}

// ---- world transform, corner pin, matrices ----
void LayerModel::ReadLayerWorld2DTransform(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, QPointF& anchor,
    QPointF& position, QPointF& scale, double& rotation, double& opacity)
{
    // Mixes two sources: anchor and opacity come from the layer's own streams, while position,
    // scale and rotation are taken from its world matrix and so include its parents. Everything is
    // read at the layer's current time. Scale and opacity are factors, and rotation is in degrees.
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
    A_Time t = {0, 1};
    layers->AEGP_GetLayerCurrentTime(layer, AEGP_LTimeMode_CompTime, &t);
    {
        LayerStream anchorStream(suite, pluginId, layer, AEGP_LayerStream_ANCHORPOINT);
        LayerStream opacityStream(suite, pluginId, layer, AEGP_LayerStream_OPACITY);
        const AEGP_ThreeDVal a = ValueAt(pluginId, anchorStream, t).three_d;
        anchor = QPointF(a.x, a.y);
        opacity = ValueAt(pluginId, opacityStream, t).one_d / 100.0;
    }
    A_Matrix4 world = {};
    layers->AEGP_GetLayerToWorldXform(layer, &t, &world);
    const Core::Mat4T<float> m = ConvertAEMatrixToJXMatrix(world);
    Core::Vec3T<float> translation, size;
    Core::QuaternionT<float> q;
    // The anchor goes into the decomposition, so it has to be read before this point.
    m.decompose(Core::Vec3T<float>(static_cast<float>(anchor.x()), static_cast<float>(anchor.y()), 0), translation, q,
        size);
    position = QPointF(translation.x, translation.y);
    scale = QPointF(size.x, size.y);
    // Same way back from quaternion to angles as in ReadNormalAnimation, but only the Z angle is
    // kept.
    Core::Mat4T<float> r;
    r.setWithQuaternion(q);
    Core::EulerT<float> e;
    e.setWithMat4(r, 1);
    rotation = e.z * kRadToDeg;
}

bool LayerModel::GetLayerCornerPinEffect(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH* out)
{
    *out = nullptr;
    // Returns the first matching effect in the layer's order. On success the caller receives the
    // effect reference and must dispose it, while the references of effects passed over are
    // disposed in the loop. On failure the output is null.
    SuiteScoper<AEGP_EffectSuite4> effects(suite, kAEGPEffectSuite, 4);
    A_long count = 0;
    effects->AEGP_GetLayerNumEffects(layer, &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_EffectRefH effect = nullptr;
        effects->AEGP_GetLayerEffectByIndex(pluginId, layer, i, &effect);
        if (!effect) {
            continue;
        }
        AEGP_InstalledEffectKey key = 0;
        effects->AEGP_GetInstalledKeyFromLayerEffect(effect, &key);
        A_char name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE] = {0};
        effects->AEGP_GetEffectMatchName(key, name);
        // Makes sure the name ends within the buffer before strcmp reads it.
        name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1] = 0;
        if (std::strcmp(name, "CC Power Pin") == 0 || std::strcmp(name, "ADBE Corner Pin") == 0) {
            *out = effect;
            return true;
        }
        effects->AEGP_DisposeEffect(effect);
    }
    return false;
}

Core::Mat4T<float> ConvertAEMatrixToJXMatrix(const A_Matrix4& matrix)
{
    float values[16];
    for (int i = 0; i < 16; ++i) {
        // Copies row by row without transposing, so value 6 comes from row 1, column 2. The
        // numbers lose precision on the way from double to float.
        values[i] = static_cast<float>(matrix.mat[i / 4][i % 4]);
    }
    return Core::Mat4T<float>(values);
}

// ---- names ----
QString LayerModel::GetLayerName(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    QString name, sourceName;
    GetLayerNames(suite, pluginId, layer, &name, &sourceName);
    // GetLayerNames leaves the source name empty when the layer has its own, so at most one of the
    // two holds text.
    return name.isEmpty() ? sourceName : name;
}

void LayerModel::GetLayerNames(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, QString* layerName, QString* sourceName)
{
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_MemHandle own = nullptr, source = nullptr;
    // The host allocates both names, and both handles have to be freed even if one is not used.
    // The layer's own name must be read first, because the source name is converted only when the
    // own name is empty.
    layers->AEGP_GetLayerName(pluginId, layer, &own, &source);
    *layerName = ReadUtf16(suite, own, true);
    *sourceName = ReadUtf16(suite, source, layerName->isEmpty());
}

QString LayerModel::ReadUtf16Handle(SPBasicSuite* suite, AEGP_MemHandle handle)
{
    // Frees the handle as well, so the caller must not use it or free it again.
    return ReadUtf16(suite, handle, true);
}

// ---- markers ----
int LayerModel::GetLayerNumMarkers(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    LayerStream markers(suite, pluginId, layer, AEGP_LayerStream_MARKER);
    if (!markers.get()) {
        return 0;
    }
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    A_long count = 0;
    // Each marker is one key on the marker stream, so the key count is the marker count.
    keys->AEGP_GetStreamNumKFs(markers.get(), &count);
    return static_cast<int>(count);
}

QString LayerModel::GetLayerMarkerContentByIndex(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, int index)
{
    LayerStream markers(suite, pluginId, layer, AEGP_LayerStream_MARKER);
    A_Time time = {0, 1};
    // An index out of range gives a null string, as does a layer without a marker stream.
    if (!markers.get() || !MarkerTime(suite, markers, index, &time)) {
        return QString();
    }
    AEGP_StreamValue2 value = {};
    QString comment;
    if (markers.suite()->AEGP_GetNewStreamValue(
            pluginId, markers.get(), AEGP_LTimeMode_CompTime, &time, false, &value)
        == A_Err_NONE) {
        if (value.val.markerP) {
            MarkerValue marker;
            marker.load(suite, pluginId, value.val.markerP, Seconds(time));
            // The comment is copied out before the host's value, and the marker inside it, is
            // disposed.
            comment = marker.comment;
        }
        markers.suite()->AEGP_DisposeStreamValue(&value);
    }
    return comment;
}

bool LayerModel::SetLayerMarkerContentByIndex(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, int index, const QString& text)
{
    LayerStream markers(suite, pluginId, layer, AEGP_LayerStream_MARKER);
    A_Time time = {0, 1};
    if (!markers.get() || !MarkerTime(suite, markers, index, &time)) {
        return false;
    }
    // The existing value is fetched first so that the structure is completely filled in. Only its
    // marker pointer is exchanged before it is written back.
    AEGP_StreamValue2 value = {};
    if (markers.suite()->AEGP_GetNewStreamValue(
            pluginId, markers.get(), AEGP_LTimeMode_CompTime, &time, false, &value)
        != A_Err_NONE) {
        return false;
    }
    SuiteScoper<AEGP_MarkerSuite2> markerSuite(suite, kAEGPMarkerSuite, 2);
    SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
    AEGP_MarkerValP marker = nullptr;
    A_Err err = markerSuite->AEGP_NewMarker(&marker);
    if (err == A_Err_NONE && marker) {
        const std::u16string utf16 = text.toStdU16String();
        // The length counts UTF-16 units without the terminating zero, so a character outside the
        // basic plane counts as two.
        markerSuite->AEGP_SetMarkerString(marker, AEGP_MarkerString_COMMENT,
            reinterpret_cast<const A_u_short*>(utf16.c_str()), static_cast<A_long>(utf16.size()));
        // The host's own pointer is put back after the write. Otherwise disposing the value would
        // free the new marker a second time and leak the original one.
        const AEGP_MarkerValP original = value.val.markerP;
        value.val.markerP = marker;
        err = keys->AEGP_SetKeyframeValue(markers.get(), index, &value);
        value.val.markerP = original;
        markerSuite->AEGP_DisposeMarker(marker);
    }
    markers.suite()->AEGP_DisposeStreamValue(&value);
    return err == A_Err_NONE;
}

bool LayerModel::AddNewMarkerAtLayerTime(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, A_Time time, const QString& text)
{
    // Works in two steps: a key is inserted, then its text is set through the index the host
    // reports. The inner scope closes the stream before the second step opens it again.
    AEGP_KeyframeIndex index = -1;
    {
        LayerStream markers(suite, pluginId, layer, AEGP_LayerStream_MARKER);
        if (!markers.get()) {
            return false;
        }
        SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
        // The time is taken as composition time, matching the way the other marker functions read
        // key times.
        if (keys->AEGP_InsertKeyframe(markers.get(), AEGP_LTimeMode_CompTime, &time, &index) != A_Err_NONE) {
            return false;
        }
    }
    return SetLayerMarkerContentByIndex(suite, pluginId, layer, static_cast<int>(index), text);
}

bool LayerModel::HasMarkerAtLayerTime(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, A_Time time)
{
    // Seconds() would turn a zero scale into 0 and wrongly match a marker at the very start.
    if (time.scale == 0) {
        return false;
    }
    LayerStream markers(suite, pluginId, layer, AEGP_LayerStream_MARKER);
    if (!markers.get()) {
        return false;
    }
    const float target = static_cast<float>(Seconds(time));
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    A_long count = 0;
    keys->AEGP_GetStreamNumKFs(markers.get(), &count);
    for (A_long i = 0; i < count; ++i) {
        A_Time keyTime = {0, 1};
        keys->AEGP_GetKeyframeTime(markers.get(), i, AEGP_LTimeMode_CompTime, &keyTime);
        // Comparing seconds lets times with different scales match, such as 1/2 and 12/24. From 16
        // s on, neighbouring floats lie further apart than the tolerance, so both times must then
        // round to the same float.
        if (std::fabs(static_cast<float>(Seconds(keyTime)) - target) < 1e-6f) {
            return true;
        }
    }
    return false;
}

bool LayerModel::GetLayerMarkerLayerTimeByIndex(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, int index, A_Time* time)
{
    LayerStream markers(suite, pluginId, layer, AEGP_LayerStream_MARKER);
    if (!markers.get()) {
        return false;
    }
    A_Time found = {0, 1};
    // The time may be null and is written only for a valid index.
    if (MarkerTime(suite, markers, index, &found) && time) {
        *time = found;
    }
    return true;
}

// ---- JSON ----
void LayerModel::AnimationDataToJson(
    JsonWriter& writer, const std::vector<NormalAnimationData*>& records, bool compact)
{
    if (!compact) {
        // A single record is written as a bare object, any other number as an array, and an empty
        // list as []. Readers have to accept both shapes.
        if (records.size() == 1) {
            records.front()->toJson(writer);
            return;
        }
        writer.StartArray();
        for (const NormalAnimationData* record : records) {
            record->toJson(writer);
        }
        writer.EndArray();
        return;
    }
    // Only pointers are copied. The records stay with the caller and are neither changed nor
    // freed.
    std::vector<const NormalAnimationData*> list(records.begin(), records.end());
    unsigned removed = 0;
    size_t first = 0;
    // Drops leading repeats and counts them, so "index" is the frame of the first record kept when
    // sampling began at frame 0. For A A A B C C it is 2 and the values are A, B, C. The last A
    // stays because it is where the change starts.
    while (list.size() - first >= 2 && list[first]->isEqual(*list[first + 1])) {
        ++first;
        ++removed;
    }
    size_t end = list.size();
    // Trailing repeats are dropped without being counted, so a reader has to hold the last value.
    // At least one record survives: four equal ones give index 3 and one value. An empty list
    // gives index 0 and no values.
    while (end - first >= 2 && list[end - 1]->isEqual(*list[end - 2])) {
        --end;
    }
    writer.StartObject();
    writer.Key("index");
    writer.Uint(removed);
    writer.Key("value");
    writer.StartArray();
    for (size_t i = first; i < end; ++i) {
        list[i]->toJson(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
