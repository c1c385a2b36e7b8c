#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class NamedGroupStream;

// One material of the ray-marched 3-D effect: a base shading model with an optional depth gradient and Fresnel
// rim on top, its stream values for the frame, its uniforms, and the material sections of the scene program.
class Quick3DMaterialData {
public:
    enum Kind {
        kNoKind = 0,
        kBlinnPhong = 1,
        kPBR = 2,
        // A menu entry past the listed models: enabled, without a base model.
        kOtherKind = 4,
    };
    // Material 2's stream numbers are material 1's plus this.
    static constexpr int kMaterialStride = 55;
    // The gradient holds at most this many colours.
    static constexpr int kMaxColors = 8;

    struct DepthMaterial {
        bool on = false;
        int coordType = 0;
        // Stop position to index into colors; its size is the colour count.
        std::map<float, int> stopIndex;
        std::vector<ColorT<float>> colors;
        std::vector<float> stops;
        Vec3T<float> origin;
        Vec3T<float> direction{1.0f, 0.0f, 0.0f};
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
        float intensity = 0.0f;
        int type = 0;
    };

    // Reads material materialIndex (0 or 1) at timeMs.
    void read(const std::shared_ptr<NamedGroupStream>& streams, long long timeMs, int materialIndex);
    // Adds a gradient stop, or replaces the colour of an equal stop.
    static void insertColorRecord(float stop, const ColorT<float>& color, DepthMaterial* depth);
    // The uniforms of the blocks this material uses, named with materialIndex.
    void submit(const std::shared_ptr<GLShader>& shader, int materialIndex) const;

    // Material sections of the scene program over materials[0 .. count - 1]; definitions, declarations and
    // shared functions appear once however many materials use a model.
    static std::string GetDefineStr(const Quick3DMaterialData* materials, int count);
    static std::string GetUniformStr(const Quick3DMaterialData* materials, int count);
    static std::string GetFuncDeclareStr(const Quick3DMaterialData* materials, int count);
    static std::string GetFuncStr(const Quick3DMaterialData* materials, int count);
    // The per-material shading functions, then materialRender0 and materialRender1.
    static std::string GetMainFunc(const Quick3DMaterialData* materials, int count);
    // 1 "boxMapping", 2 "sphereMapping", 3 "frontMapping", otherwise "biplanar".
    static std::string IndexToUVMappingName(unsigned mapping);

    bool changed() const { return mChanged; }
    void clearChanged() { mChanged = false; }
    bool enabled() const { return mEnabled; }
    int kind() const { return mKind; }
    int uvMapping() const { return mUVMapping; }
    int baseColorSource() const { return mBaseColorSource; }
    const ColorT<float>& baseColor() const { return mBaseColor; }
    int metallicSource() const { return mMetallicSource; }
    float metallic() const { return mMetallic; }
    int roughnessSource() const { return mRoughnessSource; }
    float roughness() const { return mRoughness; }
    int aoSource() const { return mAOSource; }
    float ao() const { return mAO; }
    float shininess() const { return mShininess; }
    bool fresnel() const { return mFresnel; }
    const ColorT<float>& fresnelColor() const { return mFresnelColor; }
    float fresnelScale() const { return mFresnelScale; }
    float fresnelFactor() const { return mFresnelFactor; }
    float fresnelIntensity() const { return mFresnelIntensity; }
    const DepthMaterial& depth() const { return mDepth; }

private:
    bool mChanged = true;
    bool mEnabled = false;
    int mKind = kNoKind;
    int mUVMapping = 0;
    int mBaseColorSource = 0;
    ColorT<float> mBaseColor;
    int mMetallicSource = 0;
    float mMetallic = 0.0f;
    int mRoughnessSource = 0;
    float mRoughness = 0.0f;
    int mAOSource = 0;
    float mAO = 0.0f;
    float mShininess = 0.0f;
    bool mFresnel = false;
    ColorT<float> mFresnelColor;
    float mFresnelScale = 0.0f;
    float mFresnelFactor = 0.0f;
    float mFresnelIntensity = 0.0f;
    DepthMaterial mDepth;
};

} // namespace Core
} // namespace NQVideoEngine
