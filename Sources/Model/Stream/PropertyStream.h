// Leaf properties of the captured stream tree: their values, keyframes and JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Model/Stream/BaseStream.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Fennick {

// One captured value. Its type numbering is the plug-in's: 1 three-dimensional, 2 three-dimensional
// spatial, 3 two-dimensional, 4 two-dimensional spatial, 5 one-dimensional, 6 colour, 9 layer id, 10 mask id,
// 12 text document.
struct PropertyValue {
    union {
        int i;
        double d;
        float f[4];
        void* p;
    } payload;
    int type = 0;

    PropertyValue() { payload.d = 0; }
    ~PropertyValue(); // frees an owned marker, outline or text document (type 12)
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    const float* realArr() const { return (type >= 1 && type <= 4) || type == 6 ? payload.f : nullptr; }
    int realArrLength() const;
};

// In-handle x, out-handle x, in-handle y, out-handle y.
struct EaseCurve {
    float v[4] = {0, 1, 0, 1};
};

// The terms of the four handle coordinates, averaged into a curve.
struct EaseData {
    std::vector<float> a, b, c, d;
    void get(EaseCurve& curve) const;
};

// One keyframe or one baked sample.
struct KeyframeData {
    KeyframeData(double layerTime, double compTime, PropertyValue* value, bool baked);
    ~KeyframeData();
    KeyframeData(const KeyframeData&) = delete;
    KeyframeData& operator=(const KeyframeData&) = delete;

    bool baked;
    int flags = 0;
    std::string key;
    double layerTime;
    double compTime;
    int interpolation = 1;
    EaseCurve ease;
    PropertyValue* value;
    float tangents[6] = {0, 0, 0, 0, 0, 0};
};

class ArbPropertyHandler;

class PropertyStream : public BaseStream {
public:
    PropertyStream(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer);
    ~PropertyStream() override;

    void contentToJson(JsonWriter& writer, bool keyframesInline) override;
    bool hasAnimation() const override;
    void loadStream(SPBasicSuite* suite, int pluginId, double stretch) override;
    // Discards the keyframes and the handler's cached data, then loads again.
    void reloadStream(SPBasicSuite* suite, int pluginId, double stretch);
    void animationToJson(JsonWriter& writer) override;

    bool shouldBakeExpression() const;
    int valueType() const { return mValueType; }
    int numKeys() const { return mNumKeys; }
    ArbPropertyHandler* handler() const { return mHandler; }
    const std::vector<KeyframeData*>& keyframes() const { return mKeyframes; }

    // The host value converted by host value type; null for the types without a value of their own here.
    static PropertyValue* ReadPrimitiveValue(
        SPBasicSuite* suite, int pluginId, AEGP_StreamVal2* value, double layerSeconds, PropertyStream* stream);
    static void PropertyToJson(JsonWriter& writer, int type, PropertyValue* value, PropertyStream* stream);

    // Ease conversion.
    static void GetAverageSpeed(
        PropertyStream* stream, int a, int b, std::vector<float>& speeds, std::vector<float>& lengths, float& duration);
    static float BezierLength(
        Core::Vec3T<float> p0, Core::Vec3T<float> p3, Core::Vec3T<float> t0, Core::Vec3T<float> t1);
    static void GetValueDifference(PropertyValue* from, PropertyValue* to, std::vector<float>& out);
    static float Hypotenuse(const float* values, int n);
    static std::pair<float, float> GetBezierValue(const AEGP_KeyframeEase* ease, float a, float b);

    static bool IsValueNeedHandler(int type) { return type == 0 || type == 7; }
    static bool IsValueSpatial(int type) { return type == 1 || type == 3; }
    static bool IsValueHasSpeed(int type) { return type >= 1 && type <= 6; }
    static bool IsValueArray(int type) { return (type >= 1 && type <= 4) || type == 6; }
    static bool IsValueRealNumber(int type) { return type == 5; }

private:
    // False when a handler supplies no value for every sample: the keys are read instead.
    bool bakeExpressionAsKeyframes(SPBasicSuite* suite, int pluginId);
    void parseKeyframeValue(SPBasicSuite* suite, int pluginId);
    void parseKeyframeSpatialTangent(SPBasicSuite* suite, const AEGP_KeyframeSuite4* keys, int pluginId);
    void parseKeyframeEase(const AEGP_KeyframeSuite4* keys);
    void clearKeyframes();
    // How the layer's keyframe times are written: an AV layer that shows no time-based media counts them
    // from its in point; one that shows such media keeps each key's stored text.
    struct KeyTimeRule {
        bool storedKey = false;
        double shift = 0;
    };
    // Read from the host by loadStream for a stream with animation; the writers use the stored rule.
    KeyTimeRule keyTimeRule() const;
    void keyframeToJson(JsonWriter& writer, KeyframeData* keyframe, const KeyTimeRule& rule);

    KeyTimeRule mKeyTimeRule;
    int mNumKeys = 0;
    int mValueType = 0;
    bool mExpressionEnabled = false;
    ArbPropertyHandler* mHandler = nullptr;
    std::vector<KeyframeData*> mKeyframes;
    bool mDimensionsSeparated = false;
    bool mIsSeparationLeader = false;
    bool mIsSeparationFollower = false;
    short mValueDimensions = 0;
    short mSeparationDimension = 0;
    std::vector<std::string> mFollowerNames;
};

} // namespace Fennick
} // namespace NQVideoEngine
