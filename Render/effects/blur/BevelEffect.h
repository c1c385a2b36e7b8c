#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class BevelDistanceField;
class GLShader;

// A lit, raised bevel from the layer's alpha: a jump-flood height map shaded with up to two lights, a metal and
// roughness material and an albedo from a solid colour, another layer or a procedural pattern.
class BevelEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    enum MapType { Solid = 1, Layer = 2, Warm = 3, Violet = 4, Sine = 5 };

    explicit BevelEffect(RenderLayer* host);
    BevelEffect(const BevelEffect& other);
    ~BevelEffect() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, destination or a program for the map type.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // Registers the lighting program of the map type under the match name, "_" and the type.
    void addShaderToManager(MapType type);
    // The fragment source of the lighting program of a map type.
    static std::string FragmentSource(int type);
    Vec2T<float> transitionPosition(const Vec2T<float>& p) const;
    // The lighting pass into the current destination; false without a program.
    bool drawBevel(const std::shared_ptr<GLTexture>& height, const std::shared_ptr<GLTexture>& colorMap,
        Vec2T<float> size, float gamma);

    float bevelStart() const { return mStart; }
    float bevelEnd() const { return mEnd; }
    int mapType() const { return mMapType; }
    const BevelDistanceField* heightField() const { return mField; }

private:
    static const StreamTable<BevelEffect>& streamTable();

    float mStart = 0.0f;
    float mEnd = 100.0f;
    float mHeight = 1.0f;
    float mGamma = 2.2f;
    float mSmooth = 0.0f;
    float mEdgeClip = 0.0f;
    float mEdgeFeather = 0.0f;
    float mMapTypeValue = 1.0f;
    int mMapType = 1;
    float mMetallic = 1.0f;
    float mRoughness = 0.45f;
    float mAmbient = 0.55f;
    std::string mMapLayer;
    float mMapSize = 0.0f;
    float mMapEvolution = 0.0f;
    ColorT<float> mColor;
    int mQuality = -1;
    struct Light {
        int type = 0;
        Vec2T<float> position;
        Vec2T<float> target;
        float height = 0.0f;
        ColorT<float> color;
        float intensity = 1.0f;
    };
    int mL1Type = 0;
    Vec2T<float> mL1Position;
    Vec2T<float> mL1Target;
    float mL1Height = 0.36f;
    ColorT<float> mL1Color;
    float mL1Intensity = 1.0f;
    int mL2Type = 0;
    Vec2T<float> mL2Position;
    Vec2T<float> mL2Target;
    float mL2Height = 0.8f;
    ColorT<float> mL2Color;
    float mL2Intensity = 1.0f;
    std::shared_ptr<GLShader> mShader;
    GLPassRunner mRunner;
    BevelDistanceField* mField = nullptr;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
