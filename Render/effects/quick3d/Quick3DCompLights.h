#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec3T.h"
#include "effects/quick3d/Quick3DUniforms.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class RenderLightLayer;
class TimeUnit;

// The light layers of a composition as the light uniforms of the 3-D scene program: at most four parallel,
// spot and point lights each, and one ambient colour folded from the ambient lights.
class Quick3DCompLights {
public:
    struct LightData {
        RenderLightLayer* layer = nullptr;
        Vec3T<float> direction{0.0f, 0.0f, 0.0f};
        Vec3T<float> position{0.0f, 0.0f, 0.0f};
        float attenuationDist = 500.0f;
        int attenuationType = 0;
    };
    // The most lights of one kind the program takes.
    static constexpr int kMaxLights = 4;

    // Rebuilds the lists from the lights that are on and visible at time, in the given order.
    void readLights(std::vector<RenderLightLayer*>& lights, const TimeUnit& time);
    // The ambient colour and the three light arrays; only (1, 1, 1) ambient when no light of a listed kind.
    Quick3DUniforms uniforms() const;
    // prefix + "Count", then up to four elements prefix + "s[i]."...
    static Quick3DUniforms Uniforms(const std::string& prefix, const std::vector<LightData*>& list);
    // The same written to the shader.
    void submit(const std::shared_ptr<GLShader>& shader);
    void submit(
        const std::shared_ptr<GLShader>& shader, const std::string& prefix, const std::vector<LightData*>& list);

    // The shadow softness submitted for a light's shadow diffusion.
    static float ShadowDiffusion(float diffusion);

    const std::vector<LightData>& lights() const { return mLights; }
    const std::vector<LightData*>& pointLights() const { return mPoint; }
    const std::vector<LightData*>& spotLights() const { return mSpot; }
    const std::vector<LightData*>& parallelLights() const { return mParallel; }
    const float* ambient() const { return mAmbient; }

private:
    std::vector<LightData> mLights;
    float mAmbient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    std::vector<LightData*> mPoint;
    std::vector<LightData*> mSpot;
    std::vector<LightData*> mParallel;
};

} // namespace Core
} // namespace NQVideoEngine
