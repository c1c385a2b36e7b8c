#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class Neon3DDistanceField;
class RenderCameraLayer;

// The stream values of a frame of Neon3DEffect: lengths in layer pixels, fractions for the percentages, degrees
// for the rotations, menu indexes from 0.
struct Neon3DSettings {
    float strokeWidth = 5.0f;
    int zCopies = 1;
    float smooth = 2.0f;
    // The distance field's scale is quality + 1.
    int quality = 3;
    float glowSize = 30.0f;
    float glowOpacity = 0.3f;
    // 0 loop, 1 random, 2 gradient, 3 the layer's own colour.
    int colorType = 0;
    int colorCount = 1;
    ColorT<float> colors[8]{
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    int randomSeed = 0;
    // The first copy's transform and the step from one copy to the next.
    Vec3T<float> translate1;
    Vec3T<float> rotate1;
    Vec3T<float> scale1{1.0f, 1.0f, 1.0f};
    Vec3T<float> translate2{0.0f, 0.0f, -100.0f};
    Vec3T<float> rotate2;
    Vec3T<float> scale2{1.0f, 1.0f, 1.0f};
};

// Glowing neon tubes along the outline of the layer's opaque shape, repeated as up to 20 copies that step through
// space by a second transform, coloured from a palette or the layer and seen through the composition's camera (or
// a default one). Each frame builds a distance field of the layer picture, then ray-marches every copy in one
// full-screen pass.
class Neon3DEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // The most copies the scene program holds.
    static constexpr int kMaxZCopies = 20;
    // Layer pixels the distance field's red channel 1.0 stands for.
    static constexpr float kShapeRange = 2049.0f;
    // Layer pixels the rays march at most (the scene program's limit): copies moved farther cannot be seen.
    static constexpr float kMaxReach = 10000.0f;
    // Copies scaled more than this in an axis are drawn at it; those scaled less (but not to nothing) are left out.
    static constexpr double kMaxCopyScale = 1e3;
    static constexpr double kMinCopyScale = 1e-3;

    using Settings = Neon3DSettings;

    // The camera as the scene program sees it: camera.fov, camera.eyePos and cameraRotation.
    struct SceneCamera {
        float fov = 1.0f;
        Vec3T<float> eyePos;
        Mat4T<float> rotation;
    };

    // The scene program's uniforms for one frame.
    struct Uniforms {
        Vec2T<float> viewSize;
        Vec2T<float> viewSizeFactor;
        float shapeRange = kShapeRange;
        float shapeRangeFactor = 1.0f / kShapeRange;
        float outlineSize = 0.0f;
        int zCount = 1;
        float glowSize = 0.0f;
        float glowOpacity = 0.0f;
        ColorT<float> userColors[8];
        int colorType = 0;
        float colorSeed = 0.0f;
        int colorCount = 1;
        // World to copy space, one per copy drawn.
        std::vector<Mat4T<float>> transforms;
        SceneCamera camera;
    };

    explicit Neon3DEffect(RenderLayer* host);
    Neon3DEffect(const Neon3DEffect& other);
    ~Neon3DEffect() override;

    bool deviceDetect() override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, for an empty texture or a host without GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;

    const Settings& values() const { return mValues; }
    Neon3DDistanceField* distanceField() const { return mField; }
    const std::vector<std::shared_ptr<KeyframeStream>>& streams() const { return mStreams; }

    // The loaded values as drawn: Z copies limited to 1..20, the colour count to 1..8, and menu indexes the menus
    // do not offer replaced by the defaults (quality 3, colour type 0; indexes above 3 are the layer colour); the
    // stroke width and glow size within 0..kShapeRange, the glow opacity within 0..1 and the translations within
    // kMaxReach either way.
    static Settings Limited(Settings settings);
    // The parameters Limited bounds or CopyModel scales within its bounds that the values pass, named for a log
    // line; empty when the values are drawn as they are.
    static std::string Bounded(const Settings& settings);
    // Copy i's model matrix: translation x rotation x scale, the second transform applied i times; each scale
    // bounded to kMaxCopyScale, and one below kMinCopyScale taken as 0 (the copy is left out).
    static Mat4T<float> CopyModel(const Settings& settings, int i);
    // A camera's world matrix in composition space turned into the scene's camera matrix.
    static Mat4T<float> cameraWorldMatrix(const Mat4T<float>& cameraWorld, int compWidth, int compHeight);
    // The scene camera of a camera matrix (from cameraWorldMatrix) and a zoom length, for a view height h.
    static SceneCamera SceneCameraOf(const Mat4T<float>& camera, float zoom, int h);
    static Uniforms UniformsFor(const Settings& settings, const Vec2i& size, const SceneCamera& camera);
    // The scene pass drawing into the current destination from the distance map.
    static GLPass ScenePass(const Uniforms& uniforms, const std::shared_ptr<GLTexture>& map);

    // The scene camera at a layer time: the composition's camera layer active then, else the effect's own
    // default camera; size is the drawing size.
    SceneCamera sceneCamera(const TimeUnit& time, const Vec2i& size);

    static const char* vertexSource();
    static const char* fragmentSource();

private:
    static const StreamTable<Neon3DEffect, Settings>& streamTable();

    Neon3DDistanceField* mField = nullptr;
    std::unique_ptr<RenderCameraLayer> mCamera;
    Settings mValues;
    // Set once values past the bounds were logged; cleared by a frame within them.
    bool mBoundsLogged = false;
    GLPassRunner mRunner;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
