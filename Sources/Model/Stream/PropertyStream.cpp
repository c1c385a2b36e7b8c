/*
 * Loads one host stream into a list of keyframes and writes that list as JSON. loadStream drives
 * the loading: it samples the stream frame by frame when an expression or handler calls for
 * baking, and otherwise reads the host's keys, then their tangents, then their eases. That order
 * matters, because eases are measured against path lengths that need the tangents. Each keyframe
 * owns a value whose type code decides how its payload is read, written and freed. The JSON
 * methods walk the same list and shift key times by the rule found at the end of loading.
 */
#include "Model/Stream/PropertyStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QFileInfo>

#include "CommonUtils.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/LayerModel.h"
#include "Model/Stream/ArbPropertyHandler.h"
#include "Model/Stream/MaskStream.h"
#include "Model/TextDocument.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// A zero scale gives 0 seconds instead of a division by zero, so a time the host left unset stays
// usable.
double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

// The key is the time in hundred-thousandths of a second, cut toward zero: 1.5 seconds gives
// "150000". The product has to fit 32 bits, which holds up to about 21474 seconds.
std::string KeyText(double seconds)
{
    return std::to_string(static_cast<int32_t>(std::trunc(seconds * 100000)));
}

// The caller owns the result. The values land in payload.f in the order given, and their number
// must match what realArrLength returns for the type, since readers take the length from there.
PropertyValue* Floats(int type, std::initializer_list<double> values)
{
    auto* value = new PropertyValue();
    value->type = type;
    int i = 0;
    for (double v : values) {
        value->payload.f[i++] = StreamHelper::ToFloat(v);
    }
    return value;
}

// Clears the roving flag of the loaded keyframes that carry it, and sets it again when the scope ends, also
// when a host call throws in between: the user's project is left as it was.
class RovingGuard {
public:
    // A position in the keyframes is used as the host's key index, so the list must hold the
    // host's keys in host order. Baked keyframes have no host key behind them and are skipped.
    RovingGuard(const AEGP_KeyframeSuite4* keys, AEGP_StreamRefH stream, const std::vector<KeyframeData*>& keyframes)
        : mKeys(keys)
        , mStream(stream)
    {
        for (size_t i = 0; i < keyframes.size(); ++i) {
            if (!keyframes[i]->baked && (keyframes[i]->flags & AEGP_KeyframeFlag_ROVING)) {
                mRoving.push_back(static_cast<AEGP_KeyframeIndex>(i));
                mKeys->AEGP_SetKeyframeFlag(mStream, mRoving.back(), AEGP_KeyframeFlag_ROVING, false);
            }
        }
    }
    ~RovingGuard()
    {
        // Only the indices collected by the constructor are touched, so keys that were not roving
        // stay that way.
        for (AEGP_KeyframeIndex index : mRoving) {
            mKeys->AEGP_SetKeyframeFlag(mStream, index, AEGP_KeyframeFlag_ROVING, true);
        }
    }
    RovingGuard(const RovingGuard&) = delete;
    RovingGuard& operator=(const RovingGuard&) = delete;

private:
    const AEGP_KeyframeSuite4* mKeys;
    AEGP_StreamRefH mStream;
    std::vector<AEGP_KeyframeIndex> mRoving;
};

// NaN becomes 0, and other values are just narrowed to float.
float Finite(double value)
{
    return std::isnan(value) ? 0.0f : static_cast<float>(value);
}

// The components of a value as floats: one for a one-dimensional value.
std::vector<float> Components(const PropertyValue* value)
{
    // A missing value, or one whose payload is not made of reals, gives an empty vector.
    // GetAverageSpeed relies on this when it pads points to three components.
    if (!value) {
        return {};
    }
    if (value->type == 5) {
        return {static_cast<float>(value->payload.d)};
    }
    const float* reals = value->realArr();
    return reals ? std::vector<float>(reals, reals + value->realArrLength()) : std::vector<float>();
}

// A layer that is not a guide and shows a composition, or footage that is neither a solid nor a still and is
// an image sequence, a video file or a gif.
bool ShowsTimeBasedMedia(
    SPBasicSuite* suite, const AEGP_LayerSuite13* layers, AEGP_LayerH layer, AEGP_LayerFlags layerFlags)
{
    if (layerFlags & AEGP_LayerFlag_GUIDE_LAYER) {
        return false;
    }
    AEGP_ItemH item = nullptr;
    layers->AEGP_GetLayerSourceItem(layer, &item);
    // A layer without a source item has no media that could run in time.
    if (!item) {
        return false;
    }
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    AEGP_ItemType type = AEGP_ItemType_NONE;
    items->AEGP_GetItemType(item, &type);
    if (type == AEGP_ItemType_COMP) {
        return true;
    }
    if (type != AEGP_ItemType_FOOTAGE) {
        return false;
    }
    {
        SuiteScoper<AEGP_FootageSuite11> footage(suite, kAEGPFootageSuite, 11);
        AEGP_FootageH main = nullptr;
        footage->AEGP_GetMainFootageFromItem(item, &main);
        AEGP_FootageSignature signature = AEGP_FootageSignature_NONE;
        // Without a main footage the signature stays NONE, which passes the test for solids and
        // leaves the decision to the still flag and the files below.
        if (main) {
            footage->AEGP_GetFootageSignature(main, &signature);
        }
        if (signature == AEGP_FootageSignature_SOLID) {
            return false;
        }
    }
    AEGP_ItemFlags itemFlags = 0;
    items->AEGP_GetItemFlags(item, &itemFlags);
    if (itemFlags & AEGP_ItemFlag_STILL) {
        return false;
    }
    const QVector<QString> files = LayerModel::GetItemSourceFiles(suite, item);
    if (files.isEmpty()) {
        return false;
    }
    // More than one source file is taken as an image sequence, whatever the format. A single file
    // has to qualify by its format.
    return files.size() > 1 || DocumentModel::IsSupportedVideoFormat(files.front())
        || QFileInfo(files.front()).suffix() == "gif";
}

} // namespace

// Averages the handles of the dimensions into one curve. Slots 0 and 2 become x and y of the
// incoming handle, slots 1 and 3 those of the outgoing one, an order that keyframeToJson
// rearranges when it writes.
void EaseData::get(EaseCurve& curve) const
{
    const auto mean = [](const std::vector<float>& terms) {
        float sum = 0;
        for (float term : terms) {
            sum += term;
        }
        // With no contributing dimension the mean is 0, which also avoids dividing by a zero
        // count.
        return terms.empty() ? 0.0f : sum / static_cast<float>(terms.size());
    };
    curve.v[0] = mean(a);
    curve.v[1] = mean(b);
    curve.v[2] = mean(c);
    curve.v[3] = mean(d);
}

// Frees the payloads this value owns by their type code, so type must match what payload.p really
// points to. Code 7 is absent on purpose of ownership: such a payload can be released only by the
// handler, which clearKeyframes does before the keyframe is deleted.
PropertyValue::~PropertyValue()
{
    if (type == 8) {
        delete static_cast<MarkerValue*>(payload.p);
    } else if (type == 11) {
        delete static_cast<MaskOutlineData*>(payload.p);
    } else if (type == AEGP_StreamType_TEXT_DOCUMENT) {
        delete static_cast<TextDocument*>(payload.p);
    }
}

// Codes 1 and 2 hold three floats, 3 and 4 two, and 6 the four color channels. A one-dimensional
// value, code 5, counts as 0 because it sits in payload.d as a double, so callers treat it
// separately.
int PropertyValue::realArrLength() const
{
    switch (type) {
    case 1:
    case 2:
        return 3;
    case 3:
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

// Takes ownership of the value, which may be null. The key text comes from the layer time, not the
// composition time, and keyframeToJson writes it unchanged when the rule asks for the stored key.
KeyframeData::KeyframeData(double layerTime_, double compTime_, PropertyValue* value_, bool baked_)
    : baked(baked_)
    , key(KeyText(layerTime_))
    , layerTime(layerTime_)
    , compTime(compTime_)
    , value(value_)
{
}

KeyframeData::~KeyframeData()
{
    delete value;
}

PropertyStream::PropertyStream(
    SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    : BaseStream(suite, pluginId, KindProperty, parent, stream, index, layer)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    AEGP_StreamType type = AEGP_StreamType_NO_DATA;
    streams->AEGP_GetStreamType(stream, &type);
    mValueType = type;
    // The handler is used behind null checks from here on. A stream that needs one and has none
    // ends up without keyframes, and its value is written as null.
    if (IsValueNeedHandler(mValueType)) {
        mHandler = ArbPropertyHandlerFactory::Get(mMatchName);
        // The composition set re-reads gradients after saving the project under unique group names.
        DocumentModel::DOM()->setToGradColorStreamMap(this, parent ? parent->name() : QString());
    }
    A_Boolean canVary = false;
    streams->AEGP_CanVaryOverTime(stream, &canVary);
    // The expression state is asked for only when the stream can vary over time; otherwise
    // mExpressionEnabled keeps its initial value.
    if (canVary) {
        A_Boolean enabled = false;
        streams->AEGP_GetExpressionState(pluginId, stream, &enabled);
        mExpressionEnabled = enabled != 0;
    }

    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    A_Boolean flag = false;
    dynamic->AEGP_IsSeparationLeader(stream, &flag);
    mIsSeparationLeader = flag != 0;
    flag = false;
    dynamic->AEGP_AreDimensionsSeparated(stream, &flag);
    mDimensionsSeparated = flag != 0;
    flag = false;
    dynamic->AEGP_IsSeparationFollower(stream, &flag);
    mIsSeparationFollower = flag != 0;

    // A leader collects the match names of its followers, which contentToJson writes while the
    // dimensions are separated. Each follower reference is obtained only for its name and has to
    // be disposed of here.
    if (mIsSeparationLeader) {
        SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
        keys->AEGP_GetStreamValueDimensionality(stream, &mValueDimensions);
        for (A_short d = 0; d < mValueDimensions; ++d) {
            AEGP_StreamRefH follower = nullptr;
            dynamic->AEGP_GetSeparationFollower(stream, d, &follower);
            if (!follower) {
                continue;
            }
            char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
            dynamic->AEGP_GetMatchName(follower, name);
            mFollowerNames.emplace_back(name);
            streams->AEGP_DisposeStream(follower);
        }
    } else if (mIsSeparationFollower) {
        dynamic->AEGP_GetSeparationDimension(stream, &mSeparationDimension);
    }
}

// The keyframes go before the handler, because clearKeyframes needs the handler to release values
// of code 7. The DOM is told first, so that it does not keep a pointer to a stream that is being
// destroyed.
PropertyStream::~PropertyStream()
{
    DOM::ForgetGradColorStream(this);
    clearKeyframes();
    delete mHandler;
}

// The handler's payload has to be released before the keyframe is deleted: deleting the keyframe
// also deletes the value that holds the pointer, and the value's destructor leaves code 7 alone.
void PropertyStream::clearKeyframes()
{
    for (KeyframeData* keyframe : mKeyframes) {
        if (mHandler && keyframe->value && keyframe->value->type == 7) {
            mHandler->releaseValue(keyframe->value->payload.p);
        }
        delete keyframe;
    }
    mKeyframes.clear();
}

// An expression on a leader with separated dimensions does not lead to baking. A handler that
// supports baking does, even when no expression is enabled.
bool PropertyStream::shouldBakeExpression() const
{
    return (mExpressionEnabled && !(mIsSeparationLeader && mDimensionsSeparated))
        || (mHandler && mHandler->supportBakingExpression());
}

// Two host keys count as animation unless the dimensions are separated. The second test covers
// baked streams, whose keyframes do not come from the host's key count: a bake giving one sample
// is not animated, a bake giving two is.
bool PropertyStream::hasAnimation() const
{
    return (mNumKeys >= 2 && !mDimensionsSeparated) || mKeyframes.size() >= 2;
}

void PropertyStream::loadStream(SPBasicSuite* suite, int pluginId, double stretch)
{
    // The rule is reset first, so a reload that ends without animation does not keep the shift of
    // an earlier load.
    mKeyTimeRule = KeyTimeRule();
    // A failed bake adds no keyframes, so the host's own keys can be read into the same list
    // without mixing the two kinds.
    if (!shouldBakeExpression() || !bakeExpressionAsKeyframes(suite, pluginId)) {
        {
            SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
            A_long count = 0;
            keys->AEGP_GetStreamNumKFs(mStream, &count);
            // The count has to be stored before parseKeyframeValue, which decides by it between a
            // single sample and one keyframe for each key.
            mNumKeys = count;
        }
        parseKeyframeValue(suite, pluginId);
        if (!hasAnimation()) {
            return;
        }
        SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
        // Roving is suspended only once the values and flags are loaded: the guard finds the
        // roving keys by the loaded flags, and the keyframes keep the flag for the JSON. It stays
        // suspended while tangents and eases are read.
        RovingGuard roving(keys.get(), mStream, mKeyframes);
        // Tangents come before eases, because GetAverageSpeed builds the motion path from them to
        // measure its length.
        parseKeyframeSpatialTangent(suite, keys.get(), pluginId);
        parseKeyframeEase(keys.get());
    }
    if (hasAnimation() && mLayer) {
        mKeyTimeRule = keyTimeRule();
    }
}

// The keyframes are cleared while the handler still holds its state, since it has to release their
// values. Only then is the handler itself cleared and the stream loaded again.
void PropertyStream::reloadStream(SPBasicSuite* suite, int pluginId, double stretch)
{
    clearKeyframes();
    if (mHandler) {
        mHandler->clear();
    }
    loadStream(suite, pluginId, stretch);
}

// Tangents are stored by axis as pairs, incoming at even and outgoing at odd positions: t[2] is
// the incoming y and t[3] the outgoing y. Streams with two dimensions leave positions 4 and 5
// untouched, and GetAverageSpeed reads those as z.
void PropertyStream::parseKeyframeSpatialTangent(SPBasicSuite* suite, const AEGP_KeyframeSuite4* keys, int pluginId)
{
    if (!IsValueSpatial(mValueType) || mNumKeys <= 0) {
        return;
    }
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    const bool threeD = mValueType == AEGP_StreamType_ThreeD_SPATIAL;
    for (A_long i = 0; i < mNumKeys && i < static_cast<A_long>(mKeyframes.size()); ++i) {
        AEGP_StreamValue2 in, out;
        // Zeroed records make a failed host call read as zero tangents. After a failure nothing
        // was handed out, so the records are disposed of only on success.
        std::memset(&in, 0, sizeof(in));
        std::memset(&out, 0, sizeof(out));
        const A_Err err = keys->AEGP_GetNewKeyframeSpatialTangents(pluginId, mStream, i, &in, &out);
        float* t = mKeyframes[static_cast<size_t>(i)]->tangents;
        if (threeD) {
            t[0] = Finite(in.val.three_d.x);
            t[1] = Finite(out.val.three_d.x);
            t[2] = Finite(in.val.three_d.y);
            t[3] = Finite(out.val.three_d.y);
            t[4] = Finite(in.val.three_d.z);
            t[5] = Finite(out.val.three_d.z);
        } else {
            t[0] = Finite(in.val.two_d.x);
            t[1] = Finite(out.val.two_d.x);
            t[2] = Finite(in.val.two_d.y);
            t[3] = Finite(out.val.two_d.y);
        }
        if (err == A_Err_NONE) {
            streams->AEGP_DisposeStreamValue(&in);
            streams->AEGP_DisposeStreamValue(&out);
        }
    }
}

// Turns the host's speed and influence on both sides of each key into the two handles of a curve
// in the unit square, where x is the share of the segment's time and y the share of its change in
// value.
void PropertyStream::parseKeyframeEase(const AEGP_KeyframeSuite4* keys)
{
    if (!hasAnimation()) {
        return;
    }
    A_short dimensions = 0;
    keys->AEGP_GetStreamTemporalDimensionality(mStream, &dimensions);
    const bool spatial = IsValueSpatial(mValueType);
    // These are the non-spatial stream types with numeric components. Their curve may run past the
    // end value, so their influence is not limited as it is for the others.
    const bool unclamped = mValueType == 2 || mValueType == 4 || mValueType == 5 || mValueType == 6;
    for (A_long i = 0; i < mNumKeys && i < static_cast<A_long>(mKeyframes.size()); ++i) {
        KeyframeData* keyframe = mKeyframes[static_cast<size_t>(i)];
        AEGP_KeyframeInterpolationType inType = AEGP_KeyInterp_NONE;
        AEGP_KeyframeInterpolationType outType = AEGP_KeyInterp_NONE;
        keys->AEGP_GetKeyframeInterpolation(mStream, i, &inType, &outType);
        // The outgoing type stands for the key, but a Bezier type on either side makes the whole
        // key Bezier. A key that is Bezier on neither side keeps its default ease.
        keyframe->interpolation = outType;
        if (inType != AEGP_KeyInterp_BEZIER && outType != AEGP_KeyInterp_BEZIER) {
            continue;
        }
        keyframe->interpolation = AEGP_KeyInterp_BEZIER;
        std::vector<float> speedsIn, lengthsIn, speedsOut, lengthsOut;
        float durationIn = 0, durationOut = 0;
        // Index -1 before the first key and the count after the last are allowed here:
        // GetAverageSpeed answers them with a speed of 1 and a length of 0.
        GetAverageSpeed(this, i - 1, i, speedsIn, lengthsIn, durationIn);
        GetAverageSpeed(this, i, i + 1, speedsOut, lengthsOut, durationOut);
        EaseData data;
        for (A_long j = 0; j < dimensions; ++j) {
            AEGP_KeyframeEase in = {0, 0};
            AEGP_KeyframeEase out = {0, 0};
            keys->AEGP_GetKeyframeTemporalEase(mStream, i, j, &in, &out);
            // A host gives influences in percent, 0.01 to 100.
            const double scaleIn = 100;
            const double scaleOut = 100;
            const size_t d = static_cast<size_t>(j);
            if (spatial) {
                // Limits the influence so that the handle does not go beyond the path's end. With
                // a length of 200 over 2 seconds the average is 100; a speed of 400 caps the
                // influence at 200 * 100 / (400 * 2) = 25 percent, and y becomes 0.25 * 400 / 100
                // = 1. The zero length of an end key skips the limit.
                if (d < lengthsIn.size() && lengthsIn[d] != 0) {
                    in.influenceF = std::min(in.influenceF, lengthsIn[d] * scaleIn / (in.speedF * durationIn));
                }
                if (d < lengthsOut.size() && lengthsOut[d] != 0) {
                    out.influenceF = std::min(out.influenceF, lengthsOut[d] * scaleOut / (out.speedF * durationOut));
                }
            } else if (!unclamped) {
                // What arrives here has a type outside 1 to 6, for which GetAverageSpeed gives an
                // average of 1. A speed of 4 then caps the influence at 25 percent, so that y is
                // 0.25 * 4 = 1.
                if (in.speedF != 0) {
                    in.influenceF = std::min(in.influenceF, scaleIn / in.speedF);
                }
                if (out.speedF != 0) {
                    out.influenceF = std::min(out.influenceF, scaleOut / out.speedF);
                }
            }
            // The influence is brought to a fraction by its scale. Dimensions beyond the segment's speeds
            // contribute nothing.
            if (d < speedsIn.size() && std::fabs(speedsIn[d]) > 1e-6f) {
                const std::pair<float, float> xy = GetBezierValue(&in, speedsIn[d], static_cast<float>(scaleIn));
                // The incoming handle is measured back from the segment's end at (1, 1). An
                // influence of 25 percent at speed 0 gives x 0.25 and y 0, stored as 0.75 and 1;
                // the same outgoing ease is stored below as 0.25 and 0.
                data.a.push_back(1 - xy.first);
                data.c.push_back(1 - xy.second);
            }
            if (d < speedsOut.size() && std::fabs(speedsOut[d]) > 1e-6f) {
                const std::pair<float, float> xy = GetBezierValue(&out, speedsOut[d], static_cast<float>(scaleOut));
                data.b.push_back(xy.first);
                data.d.push_back(xy.second);
            }
        }
        data.get(keyframe->ease);
    }
}

// Appends the average speeds, and for spatial streams the path length, between the neighboring
// keys a and b. At least one of them must be a valid index. Where there is no segment or no
// numeric type, the speeds are 1, the lengths 0, and duration keeps the caller's value.
void PropertyStream::GetAverageSpeed(
    PropertyStream* stream, int a, int b, std::vector<float>& speeds, std::vector<float>& lengths, float& duration)
{
    const int type = stream->mValueType;
    const auto ones = [&](const KeyframeData* keyframe) {
        // A one-dimensional stream gets its one entry even if the keyframe has no value.
        const size_t count = type == 5 ? 1 : Components(keyframe->value).size();
        for (size_t i = 0; i < count; ++i) {
            speeds.push_back(1);
            lengths.push_back(0);
        }
    };
    if (type < 1 || type > 6) {
        speeds.push_back(1);
        lengths.push_back(0);
        return;
    }
    const int count = static_cast<int>(stream->mKeyframes.size());
    if (a < 0) {
        ones(stream->mKeyframes[static_cast<size_t>(b)]);
        return;
    }
    if (b >= count) {
        ones(stream->mKeyframes[static_cast<size_t>(a)]);
        return;
    }
    const KeyframeData* k0 = stream->mKeyframes[static_cast<size_t>(a)];
    const KeyframeData* k1 = stream->mKeyframes[static_cast<size_t>(b)];
    // The host gives ease speeds per second of the layer's own time, whatever its stretch.
    const double d = k1->layerTime - k0->layerTime;
    duration = static_cast<float>(d);
    // A spatial stream has one speed along its path, not one for each axis. The curve leaves k0 by
    // its outgoing tangent and reaches k1 by its incoming one, hence the odd positions of t0 and
    // the even ones of t1.
    if (IsValueSpatial(type)) {
        std::vector<float> p0 = Components(k0->value);
        std::vector<float> p3 = Components(k1->value);
        p0.resize(3, 0.0f);
        p3.resize(3, 0.0f);
        const float* t0 = k0->tangents;
        const float* t1 = k1->tangents;
        const float length
            = BezierLength(Core::Vec3T<float>(p0[0], p0[1], p0[2]), Core::Vec3T<float>(p3[0], p3[1], p3[2]),
                Core::Vec3T<float>(t0[1], t0[3], t0[5]), Core::Vec3T<float>(t1[0], t1[2], t1[4]));
        lengths.push_back(length);
        speeds.push_back(static_cast<float>(length / d));
        return;
    }
    std::vector<float> diffs;
    GetValueDifference(k0->value, k1->value, diffs);
    for (float diff : diffs) {
        lengths.push_back(0);
        // The speed keeps its sign: from 30 to 10 over 2 seconds gives -10.
        speeds.push_back(static_cast<float>(diff / d));
    }
    // A color is reduced to one speed, the length of its channel speeds on a scale of 255. If only
    // red goes from 0 to 1 in 2 seconds, that is 0.5 * 255 = 127.5.
    if (type == 6 && !speeds.empty()) {
        const float v = Hypotenuse(speeds.data(), static_cast<int>(speeds.size()));
        lengths.push_back(0);
        speeds.resize(1);
        speeds[0] = v * 255;
    }
}

// Adds up the 199 chords between 200 points on the curve, so a bent path comes out slightly short.
// The tangents are offsets from their end points. With zero tangents, the path from (0, 0, 0) to
// (3, 4, 0) is straight and measures 5.
float PropertyStream::BezierLength(
    Core::Vec3T<float> p0, Core::Vec3T<float> p3, Core::Vec3T<float> t0, Core::Vec3T<float> t1)
{
    const float c[4][3] = {{p0.x, p0.y, p0.z}, {p0.x + t0.x, p0.y + t0.y, p0.z + t0.z},
        {p3.x + t1.x, p3.y + t1.y, p3.z + t1.z}, {p3.x, p3.y, p3.z}};
    const auto lerp = [](float u, float v, float t) { return u + (v - u) * t; };
    float previous[3] = {0, 0, 0};
    float length = 0;
    for (int k = 0; k < 200; ++k) {
        // Dividing by 199 makes the last sample land on t = 1, so the end point is included.
        const float t = static_cast<float>(k) / 199.0f;
        float point[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float ab = lerp(c[0][axis], c[1][axis], t);
            const float bc = lerp(c[1][axis], c[2][axis], t);
            const float cd = lerp(c[2][axis], c[3][axis], t);
            // Repeated interpolation between the four control points gives the point on the cubic
            // at t.
            point[axis] = lerp(lerp(ab, bc, t), lerp(bc, cd, t), t);
        }
        if (k > 0) {
            const float dx = point[0] - previous[0];
            const float dy = point[1] - previous[1];
            const float dz = point[2] - previous[2];
            length += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        std::memcpy(previous, point, sizeof(point));
    }
    return length;
}

// Appends to minus from for each component. A missing value or a mix of scalar and array appends
// nothing. Two arrays must have the same length, as the count is taken from the first.
void PropertyStream::GetValueDifference(PropertyValue* from, PropertyValue* to, std::vector<float>& out)
{
    if (!from || !to) {
        return;
    }
    if (from->type == 5 && to->type == 5) {
        out.push_back(static_cast<float>(to->payload.d - from->payload.d));
        return;
    }
    const auto isArray = [](int type) { return (type >= 1 && type <= 4) || type == 6; };
    if (isArray(from->type) && isArray(to->type)) {
        for (int j = 0; j < from->realArrLength(); ++j) {
            out.push_back(to->payload.f[j] - from->payload.f[j]);
        }
    }
}

float PropertyStream::Hypotenuse(const float* values, int n)
{
    if (n < 1) {
        return 0;
    }
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += values[i] * values[i];
    }
    return std::sqrt(sum);
}

// Gives the handle's x and y for an ease, an average speed a and the influence's scale b.
// Influence 25, speed 400, average 100 and scale 100 give (0.25, 1). For an average close to zero,
// y falls back to x times the speed, avoiding the division.
std::pair<float, float> PropertyStream::GetBezierValue(const AEGP_KeyframeEase* ease, float a, float b)
{
    const float x = static_cast<float>(ease->influenceF / b);
    const float y
        = std::fabs(a) <= 1e-6f ? static_cast<float>(x * ease->speedF) : static_cast<float>(x * (ease->speedF / a));
    return {x, y};
}

// Samples the stream at frame steps from composition time 0 and marks the keyframes as baked. It
// returns false only before the first keyframe is added, which loadStream relies on to fall back
// to the host's keys.
bool PropertyStream::bakeExpressionAsKeyframes(SPBasicSuite* suite, int pluginId)
{
    A_Time inPoint, duration, compDuration;
    double start = 0, length = 0, compSeconds = 0, frameSeconds = 0;
    CommonUtils::GenerationLayerTime(
        suite, pluginId, mLayer, inPoint, duration, compDuration, start, length, compSeconds, frameSeconds);
    if (frameSeconds <= 0) {
        return false;
    }
    // The small deduction keeps rounding noise from adding a frame. A start of 0.5 and a length of
    // 1.5 at 0.04 seconds a frame make 50 frames; a quotient of 50.0000001 still rounds up to 50,
    // not 51. The loop includes both ends, so 51 samples are taken.
    const long long n = static_cast<long long>(std::ceil((start + length) / frameSeconds - 0.001));
    std::vector<void*> handlerValues;
    if (mHandler) {
        mHandler->bakeStreamValue(suite, pluginId, this, start, static_cast<int>(n + 1), handlerValues);
        // One handler value is needed for each sample, because the loop indexes them up to n
        // without a further check.
        if (n < 0 || handlerValues.size() < static_cast<size_t>(n + 1)) {
            return false;
        }
    } else if (IsValueNeedHandler(mValueType)) {
        return false;
    }
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    const A_u_long scale = compDuration.scale;
    for (long long i = 0; i <= n; ++i) {
        // Each time is computed from the frame number, so rounding errors do not add up, and is
        // then cut to a whole tick of the composition's time scale.
        const A_Time compTime
            = {static_cast<A_long>(static_cast<double>(scale) * (static_cast<double>(i) * frameSeconds)), scale};
        A_Time layerTime = compTime;
        layers->AEGP_ConvertCompToLayerTime(mLayer, &compTime, &layerTime);
        if (mHandler) {
            auto* value = new PropertyValue();
            value->type = 7;
            // The payload now belongs to the keyframe's value and returns to the handler in
            // clearKeyframes.
            value->payload.p = handlerValues[static_cast<size_t>(i)];
            mKeyframes.push_back(new KeyframeData(Seconds(layerTime), Seconds(compTime), value, true));
            continue;
        }
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        // False asks for the value with the expression applied, which is the point of baking.
        const A_Err err
            = streams->AEGP_GetNewStreamValue(pluginId, mStream, AEGP_LTimeMode_CompTime, &compTime, false, &record);
        // The value is read before the record is disposed of, as the host's data is valid only
        // until then.
        PropertyValue* value = ReadPrimitiveValue(suite, pluginId, &record.val, Seconds(layerTime), this);
        if (err == A_Err_NONE) {
            streams->AEGP_DisposeStreamValue(&record);
        }
        mKeyframes.push_back(new KeyframeData(Seconds(layerTime), Seconds(compTime), value, true));
    }
    return true;
}

// Fills the keyframe list from the host's keys, or with one sample when there are none. Each call
// of add appends exactly one keyframe, so the flags read afterwards belong to the last one. Needs
// mNumKeys to be set.
void PropertyStream::parseKeyframeValue(SPBasicSuite* suite, int pluginId)
{
    if (mHandler) {
        const auto handlerValue = [&](int keyIndex) {
            auto* value = new PropertyValue();
            value->type = 7;
            value->payload.p = mHandler->readStreamValue(suite, pluginId, keyIndex, this);
            return value;
        };
        SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        const auto add = [&](const A_Time& layerTime, PropertyValue* value) {
            A_Time compTime = layerTime;
            layers->AEGP_ConvertLayerToCompTime(mLayer, &layerTime, &compTime);
            mKeyframes.push_back(new KeyframeData(Seconds(layerTime), Seconds(compTime), value, false));
        };
        if (mNumKeys <= 0) {
            A_Time inPoint = {0, 1};
            layers->AEGP_GetLayerInPoint(mLayer, AEGP_LTimeMode_LayerTime, &inPoint);
            // Index -1 tells the handler that there is no key to read from; the sample is filed
            // under the layer's in point.
            add(inPoint, handlerValue(-1));
            return;
        }
        for (A_long i = 0; i < mNumKeys; ++i) {
            A_Time time = {0, 1};
            keys->AEGP_GetKeyframeTime(mStream, i, AEGP_LTimeMode_LayerTime, &time);
            add(time, handlerValue(i));
            AEGP_KeyframeFlags flags = 0;
            keys->AEGP_GetKeyframeFlags(mStream, i, &flags);
            mKeyframes.back()->flags = flags;
        }
        return;
    }
    if (IsValueNeedHandler(mValueType)) {
        return;
    }
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    const auto add = [&](const A_Time& layerTime, AEGP_StreamValue2& record, A_Err err) {
        A_Time compTime = layerTime;
        layers->AEGP_ConvertLayerToCompTime(mLayer, &layerTime, &compTime);
        PropertyValue* value = ReadPrimitiveValue(suite, pluginId, &record.val, Seconds(layerTime), this);
        if (err == A_Err_NONE) {
            streams->AEGP_DisposeStreamValue(&record);
        }
        mKeyframes.push_back(new KeyframeData(Seconds(layerTime), Seconds(compTime), value, false));
    };
    // A stream the host reports no keyframes for (0, or -1 for no keyframe data) holds its value at the in point.
    if (mNumKeys <= 0 || (mIsSeparationLeader && mDimensionsSeparated)) {
        A_Time inPoint = {0, 1};
        layers->AEGP_GetLayerInPoint(mLayer, AEGP_LTimeMode_LayerTime, &inPoint);
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        // True asks for the value before any expression, unlike the sampling in
        // bakeExpressionAsKeyframes.
        const A_Err err
            = streams->AEGP_GetNewStreamValue(pluginId, mStream, AEGP_LTimeMode_LayerTime, &inPoint, true, &record);
        add(inPoint, record, err);
        return;
    }
    for (A_long i = 0; i < mNumKeys; ++i) {
        A_Time time = {0, 1};
        keys->AEGP_GetKeyframeTime(mStream, i, AEGP_LTimeMode_LayerTime, &time);
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        const A_Err err = keys->AEGP_GetNewKeyframeValue(pluginId, mStream, i, &record);
        add(time, record, err);
        AEGP_KeyframeFlags flags = 0;
        keys->AEGP_GetKeyframeFlags(mStream, i, &flags);
        mKeyframes.back()->flags = flags;
    }
}

// Copies a host value into a new PropertyValue that the caller owns. Stream types without a case
// give null, which keyframes and the JSON writer accept.
PropertyValue* PropertyStream::ReadPrimitiveValue(
    SPBasicSuite* suite, int pluginId, AEGP_StreamVal2* v, double layerSeconds, PropertyStream* stream)
{
    switch (stream->mValueType) {
    case AEGP_StreamType_MARKER: {
        auto* marker = new MarkerValue();
        marker->load(suite, pluginId, v->markerP, layerSeconds);
        auto* value = new PropertyValue();
        value->type = 8;
        value->payload.p = marker;
        return value;
    }
    case AEGP_StreamType_MASK: {
        auto* outline = new MaskOutlineData();
        outline->load(suite, pluginId, v->mask);
        auto* value = new PropertyValue();
        value->type = 11;
        value->payload.p = outline;
        return value;
    }
    // The value's codes are not the stream's type numbers: spatial streams give 2 and 4,
    // non-spatial ones 1 and 3. Whether a value is spatial therefore has to be asked of
    // mValueType, not of the value's type.
    case AEGP_StreamType_ThreeD_SPATIAL:
        return Floats(2, {v->three_d.x, v->three_d.y, v->three_d.z});
    case AEGP_StreamType_ThreeD:
        return Floats(1, {v->three_d.x, v->three_d.y, v->three_d.z});
    case AEGP_StreamType_TwoD_SPATIAL:
        return Floats(4, {v->two_d.x, v->two_d.y});
    case AEGP_StreamType_TwoD:
        return Floats(3, {v->two_d.x, v->two_d.y});
    case AEGP_StreamType_OneD: {
        auto* value = new PropertyValue();
        value->type = 5;
        value->payload.d = StreamHelper::ToFinite(v->one_d);
        return value;
    }
    case AEGP_StreamType_COLOR:
        return Floats(6, {v->color.redF, v->color.greenF, v->color.blueF, v->color.alphaF});
    case AEGP_StreamType_LAYER_ID:
    case AEGP_StreamType_MASK_ID: {
        auto* value = new PropertyValue();
        value->type = stream->mValueType;
        value->payload.i = stream->mValueType == AEGP_StreamType_LAYER_ID ? v->layer_id : v->mask_id;
        return value;
    }
    case AEGP_StreamType_TEXT_DOCUMENT: {
        // The document is read from the layer's source text at the sample time, not from the record.
        auto* document = new TextDocument();
        // Until the value below takes it over, nobody owns the document, so it is deleted here
        // before the exception goes on.
        try {
            document->loadValue(suite, pluginId, stream->layer(), layerSeconds);
        } catch (...) {
            delete document;
            throw;
        }
        auto* value = new PropertyValue();
        value->type = AEGP_StreamType_TEXT_DOCUMENT;
        value->payload.p = document;
        return value;
    }
    default:
        return nullptr;
    }
}

// The value's own type code picks the form, not the type passed in. Whatever cannot be written
// becomes null, because the callers have already written a key that needs a value.
void PropertyStream::PropertyToJson(JsonWriter& writer, int, PropertyValue* value, PropertyStream* stream)
{
    if (value && value->type == 7) {
        if (stream && stream->mHandler && value->payload.p) {
            stream->mHandler->toJson(value->payload.p, writer);
        } else {
            writer.Null();
        }
        return;
    }
    if (!value) {
        writer.Null();
        return;
    }
    if (const float* reals = value->realArr()) {
        writer.StartArray();
        for (int i = 0; i < value->realArrLength(); ++i) {
            writer.Double(static_cast<double>(reals[i]));
        }
        writer.EndArray();
    } else if (value->type == 5) {
        writer.Double(value->payload.d);
    } else if (value->type == 9 || value->type == 10) {
        writer.Int(value->payload.i);
    } else if (value->type == 8) {
        static_cast<const MarkerValue*>(value->payload.p)->toJson(writer);
    } else if (value->type == 11) {
        static_cast<const MaskOutlineData*>(value->payload.p)->toJson(writer);
    } else if (value->type == AEGP_StreamType_TEXT_DOCUMENT && value->payload.p) {
        static_cast<TextDocument*>(value->payload.p)->toJson(writer);
    } else {
        writer.Null();
    }
}

// Writes members into an object the caller has opened. With inline keyframes the whole list goes
// under "k"; otherwise only the first value goes under "v", and animationToJson can supply the
// keyframes separately.
void PropertyStream::contentToJson(JsonWriter& writer, bool keyframesInline)
{
    writer.Key("t");
    writer.Int(mValueType);
    writer.Key("s");
    writer.Bool(mDimensionsSeparated);
    writer.Key("lp");
    writer.Bool(mIsSeparationLeader);
    if (mIsSeparationLeader && mDimensionsSeparated) {
        writer.Key("fs");
        writer.StartArray();
        for (const std::string& name : mFollowerNames) {
            writer.String(name.c_str());
        }
        writer.EndArray();
    }
    writer.Key("fp");
    writer.Bool(mIsSeparationFollower);
    if (mIsSeparationFollower) {
        writer.Key("fi");
        writer.Int(mSeparationDimension);
    }
    if (keyframesInline) {
        writer.Key("k");
        writer.StartArray();
        for (KeyframeData* keyframe : mKeyframes) {
            keyframeToJson(writer, keyframe, mKeyTimeRule);
        }
        writer.EndArray();
    } else {
        writer.Key("v");
        PropertyToJson(writer, mValueType, mKeyframes.empty() ? nullptr : mKeyframes.front()->value, this);
    }
}

// Writes one object that ties the keyframes to the stream's full path, and nothing at all without
// animation.
void PropertyStream::animationToJson(JsonWriter& writer)
{
    if (!hasAnimation()) {
        return;
    }
    writer.StartObject();
    writer.Key("p");
    writer.String(streamFullPath().c_str());
    writer.Key("k");
    writer.StartArray();
    for (KeyframeData* keyframe : mKeyframes) {
        keyframeToJson(writer, keyframe, mKeyTimeRule);
    }
    writer.EndArray();
    writer.EndObject();
}

// Decides how key times are written. Layers that are not AV layers keep the default rule, those
// showing media that runs in time use the stored key, and the rest are shifted to count from the
// layer's in point.
PropertyStream::KeyTimeRule PropertyStream::keyTimeRule() const
{
    KeyTimeRule rule;
    SuiteScoper<AEGP_LayerSuite13> layers(mSuite, kAEGPLayerSuite, 13);
    AEGP_ObjectType objectType = AEGP_ObjectType_NONE;
    AEGP_LayerFlags flags = 0;
    layers->AEGP_GetLayerObjectType(mLayer, &objectType);
    layers->AEGP_GetLayerFlags(mLayer, &flags);
    if (objectType != AEGP_ObjectType_AV) {
        return rule;
    }
    if (ShowsTimeBasedMedia(mSuite, layers.get(), mLayer, flags)) {
        rule.storedKey = true;
        return rule;
    }
    SuiteScoper<AEGP_LayerSuite11> timing(mSuite, kAEGPLayerSuite, 11);
    A_Time inPoint = {0, 1};
    A_Time offset = {0, 1};
    A_Ratio stretch = {1, 1};
    timing->AEGP_GetLayerInPoint(mLayer, AEGP_LTimeMode_CompTime, &inPoint);
    timing->AEGP_GetLayerOffset(mLayer, &offset);
    timing->AEGP_GetLayerStretch(mLayer, &stretch);
    const double ratio = stretch.den ? static_cast<double>(stretch.num) / stretch.den : 1.0;
    // A zero stretch has no time to count from.
    rule.shift = ratio != 0 ? (Seconds(inPoint) - Seconds(offset)) / ratio : 0.0;
    return rule;
}

void PropertyStream::keyframeToJson(JsonWriter& writer, KeyframeData* keyframe, const KeyTimeRule& rule)
{
    // The shift applies in both time modes. With a shift of 1, a key at 1.5 seconds is written as
    // 0.5 and its key text as "50000", unless the rule asks for the stored text made from the
    // unshifted layer time.
    const double time = (exportTimeMode(true) == StreamTimeModeComp ? keyframe->compTime : keyframe->layerTime)
        - rule.shift;
    writer.StartObject();
    writer.Key("t");
    writer.Double(time);
    writer.Key("k");
    writer.String((rule.storedKey ? keyframe->key : KeyText(time)).c_str());
    writer.Key("f");
    writer.Int(keyframe->flags);
    writer.Key("i");
    writer.Int(keyframe->interpolation);
    // Baked samples have neither ease nor tangents loaded, so both are left out.
    if (!keyframe->baked) {
        if (keyframe->interpolation == 2) {
            writer.Key("e");
            writer.StartArray();
            // Puts each handle's x and y together: the incoming pair first, then the outgoing one.
            for (int i : {0, 2, 1, 3}) {
                writer.Double(static_cast<double>(keyframe->ease.v[i]));
            }
            writer.EndArray();
        }
        if (mValueType == AEGP_StreamType_ThreeD_SPATIAL || mValueType == AEGP_StreamType_TwoD_SPATIAL) {
            const float* t = keyframe->tangents;
            writer.Key("s");
            writer.StartArray();
            if (mValueType == AEGP_StreamType_ThreeD_SPATIAL) {
                // The stored pairs are regrouped by side: all incoming components, then all
                // outgoing ones.
                for (float c : {t[0], t[2], t[4], t[1], t[3], t[5]}) {
                    writer.Double(static_cast<double>(c));
                }
            } else {
                for (float c : {t[0], t[2], t[1], t[3]}) {
                    writer.Double(static_cast<double>(c));
                }
            }
            writer.EndArray();
        }
    }
    writer.Key("v");
    PropertyToJson(writer, keyframe->value ? keyframe->value->type : 0, keyframe->value, this);
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
