/*
 * Turns the lights of a composition into shader uniforms. readLights first collects the usable
 * lights in mLights, then works out position and direction and sorts pointers to the records into
 * one list per kind, while ambient lights are summed into a single colour. uniforms and submit
 * only read that state, so readLights has to run before them whenever the time or the lights
 * change. The list pointers lead into mLights and hold only until that vector is next rebuilt.
 */
#include "effects/quick3d/Quick3DCompLights.h"

#include <algorithm>
#include <cmath>

#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "tree/RenderLightLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// pi / 180 in single precision.
constexpr float kDegree = 0.01745329238474369f;

} // namespace

float Quick3DCompLights::ShadowDiffusion(float d)
{
    return d < 20.0f ? 200.0f - 10.0f * d : std::max(0.1f, 20.0f - 0.5f * std::sqrt(d - 20.0f));
}

void Quick3DCompLights::readLights(std::vector<RenderLightLayer*>& lights, const TimeUnit& time)
{
    mLights.clear();
    mPoint.clear();
    mSpot.clear();
    mParallel.clear();
    mAmbient[0] = mAmbient[1] = mAmbient[2] = 0.1f;
    mAmbient[3] = 1.0f;
    for (RenderLightLayer* layer : lights) {
        if (layer && layer->enabled() && layer->visibleAt(time)) {
            LightData record;
            record.layer = layer;
            mLights.push_back(record);
        }
    }
    bool ambientSeen = false;
    // Pointers to the records are taken only in this second loop, once mLights is complete: a
    // push_back in the first loop may move the storage and would leave earlier pointers dangling.
    for (LightData& record : mLights) {
        RenderLightLayer* layer = record.layer;
        layer->prepareForFrame(time);
        const Mat4T<float> m = layer->getWorldTransform3d(time);
        // Elements 12 to 14 hold the translation and 8 to 10 the Z axis, so an unrotated light
        // points along (0, 0, -1).
        record.position = Vec3T<float>(m.m[12], m.m[13], m.m[14]);
        Vec3T<float> d(-m.m[8], -m.m[9], -m.m[10]);
        // A transform that collapses the Z axis, such as a zero scale, has no direction; a fixed
        // one avoids dividing by zero.
        if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
            d = Vec3T<float>(1.0f, 0.0f, 0.0f);
        } else {
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            d = Vec3T<float>(d.x / length, d.y / length, d.z / length);
        }
        record.direction = d;
        switch (layer->lightType()) {
        case RenderLightLayer::Parallel:
            mParallel.push_back(&record);
            break;
        case RenderLightLayer::Spot:
            mSpot.push_back(&record);
            break;
        case RenderLightLayer::Point:
            mPoint.push_back(&record);
            break;
        case RenderLightLayer::Ambient: {
            // The first ambient light replaces the 0.1 default, and later ones add to it: two
            // white lights at 50 and 25 give 0.75 per channel.
            if (!ambientSeen) {
                ambientSeen = true;
                mAmbient[0] = mAmbient[1] = mAmbient[2] = 0.0f;
            }
            const float share = layer->intensity() / 100.0f;
            mAmbient[0] += layer->color().r * share;
            mAmbient[1] += layer->color().g * share;
            mAmbient[2] += layer->color().b * share;
            break;
        }
        default:
            break;
        }
    }
}

Quick3DUniforms Quick3DCompLights::uniforms() const
{
    Quick3DUniforms u;
    // Ambient lights alone do not count here, so their folded colour is not used in this case.
    if (mPoint.empty() && mParallel.empty() && mSpot.empty()) {
        u.add(Quick3DUniform::Float("ambient", 1.0f, 1.0f, 1.0f));
        return u;
    }
    u.add(Quick3DUniform::Float("ambient", mAmbient[0], mAmbient[1], mAmbient[2]));
    u.add(Uniforms("pointLight", mPoint));
    u.add(Uniforms("parallelLight", mParallel));
    u.add(Uniforms("spotLight", mSpot));
    return u;
}

Quick3DUniforms Quick3DCompLights::Uniforms(const std::string& prefix, const std::vector<LightData*>& list)
{
    using U = Quick3DUniform;
    Quick3DUniforms u;
    // Lights past the limit are dropped in list order, so with six spots the first four are sent.
    const int count = std::min(static_cast<int>(list.size()), kMaxLights);
    u.add(U::Int(prefix + "Count", count));
    for (int i = 0; i < count; ++i) {
        const LightData& record = *list[static_cast<size_t>(i)];
        const RenderLightLayer& light = *record.layer;
        const std::string at = prefix + "s[" + std::to_string(i) + "]";
        const float halfAngle = light.coneAngle() * 0.5f;
        u.add(U::Int(at + ".lightType", light.lightType()));
        u.add(U::Float(at + ".color", light.color().r, light.color().g, light.color().b));
        u.add(U::Float(at + ".intensity", std::abs(light.intensity()) / 100.0f));
        u.add(U::Float(at + ".outerCutoff",
            static_cast<float>(std::cos(static_cast<double>(halfAngle) * static_cast<double>(kDegree)))));
        // The feather narrows the inner cone: a cone angle of 90 with feather 50 gives 22.5
        // degrees (cosine 0.924) inside an outer half angle of 45 (0.707). Feather 0 makes both
        // angles equal.
        u.add(U::Float(at + ".cutoff", std::cos((1.0f - light.coneFeather() / 100.0f) * halfAngle * kDegree)));
        u.add(U::Float(at + ".castShadow", light.castsShadow() ? 1.0f : 0.0f));
        u.add(U::Float(at + ".shadowDarkness", light.shadowDarkness() / 100.0f));
        u.add(U::Float(at + ".shadowDiffusion", ShadowDiffusion(light.shadowDiffusion())));
        u.add(U::Float(at + ".direction", record.direction));
        u.add(U::Float(at + ".position", record.position));
        u.add(U::Float(at + ".radius", light.radius()));
        u.add(U::Float(at + ".attenuationDist", record.attenuationDist));
        u.add(U::Int(at + ".attenuationType", record.attenuationType));
    }
    return u;
}

void Quick3DCompLights::submit(const std::shared_ptr<GLShader>& shader)
{
    uniforms().upload(shader.get());
}

void Quick3DCompLights::submit(
    const std::shared_ptr<GLShader>& shader, const std::string& prefix, const std::vector<LightData*>& list)
{
    Uniforms(prefix, list).upload(shader.get());
}

} // namespace Core
} // namespace NQVideoEngine
