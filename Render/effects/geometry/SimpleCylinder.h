#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class RenderCameraLayer;

// Wraps a layer's source around the side of a cylinder or truncated cone (no caps), over an angular range, seen
// through the composition's camera or a default one; triangles are sorted back to front.
class SimpleCylinder : public RenderEffect {
public:
    static const char* const kMatchName;

    // The parameters of a frame as stored (radii in pixels, percentages unscaled, angles in degrees).
    struct Values {
        std::string layerId;
        float topRadius = 0.0f;
        float bottomRadius = 0.0f;
        float radialSegments = 10.0f;
        float heightSegments = 3.0f;
        float progressStart = 0.0f;
        float progressEnd = 100.0f;
        Vec2T<float> uvOffset;
        Vec2T<float> uvScale{100.0f, 100.0f};
        Vec3T<float> position;
        Vec3T<float> rotation;
        Vec3T<float> scale{100.0f, 100.0f, 100.0f};
    };
    // The torso: vertices of 5 floats (x, y, z, u, v) and three indices a triangle.
    struct Torso {
        std::vector<float> vertices;
        std::vector<unsigned int> indices;
    };
    // What the torso is built from.
    struct Shape {
        int radial = 10;
        int height = 3;
        float top = 0.0f;
        float bottom = 0.0f;
        float start = 0.0f;
        float length = 6.2831855f;
        int textureHeight = 0;
        bool operator==(const Shape& o) const;
    };

    explicit SimpleCylinder(RenderLayer* host);
    SimpleCylinder(const SimpleCylinder& other);
    ~SimpleCylinder() override;

    // Rounds half away from zero.
    static int RoundSegments(float value);
    // (R + 1)(S + 1) vertices, the top row at +H/2, and 2RS triangles; nothing for fewer than one segment.
    static Torso GenerateTorso(const Shape& shape);
    // The triangles of torso ordered farthest first by their centroid's depth under mvp.
    static void SortTriangles(Torso& torso, const Mat4T<float>& mvp);

    void prepareForFrame(const TimeUnit& time) override;
    // Clears the target and draws the torso; false only without input or GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    const Shape& shape() const { return mShape; }
    const Torso& torso() const { return mTorso; }
    int torsoBuilds() const { return mBuilds; }

private:
    static const StreamTable<SimpleCylinder, Values>& streamTable();

    Values mValues;
    Shape mShape;
    bool mBuilt = false;
    Torso mTorso;
    int mBuilds = 0;
    std::unique_ptr<RenderCameraLayer> mCamera;
    GLPassRunner mRunner;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
