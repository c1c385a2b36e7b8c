#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/SimpleCylinder.h"
#include "tree/RenderCameraLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

const char* const kPrefix = "JX_Simple_Cylinder";

void setText(RenderEffect& effect, int number, const std::string& text)
{
    auto stream = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(kPrefix, number));
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(text));
}

SimpleCylinder::Shape shape(int radial, int height, float top, float bottom, float textureHeight)
{
    SimpleCylinder::Shape s;
    s.radial = radial;
    s.height = height;
    s.top = top;
    s.bottom = bottom;
    s.textureHeight = static_cast<int>(textureHeight);
    return s;
}

TEST(SimpleCylinderTorso, CountsAndExtentFollowTheSegments)
{
    const SimpleCylinder::Torso torso = SimpleCylinder::GenerateTorso(shape(10, 3, 200, 200, 400));
    EXPECT_EQ(torso.vertices.size() / 5, 44u);
    EXPECT_EQ(torso.indices.size() / 3, 60u);
    float low = 1e9f;
    float high = -1e9f;
    for (size_t i = 0; i < torso.vertices.size(); i += 5) {
        const float* v = &torso.vertices[i];
        EXPECT_NEAR(std::hypot(v[0], v[2]), 200, 1e-3) << i;
        low = std::min(low, v[1]);
        high = std::max(high, v[1]);
    }
    EXPECT_FLOAT_EQ(low, -200);
    EXPECT_FLOAT_EQ(high, 200);
    for (unsigned int index : torso.indices) {
        ASSERT_LT(index, 44u);
    }
}

TEST(SimpleCylinderTorso, ATopRadiusOfZeroGivesAConeWithItsTipOnTop)
{
    const SimpleCylinder::Torso torso = SimpleCylinder::GenerateTorso(shape(8, 2, 0, 50, 100));
    for (int x = 0; x <= 8; ++x) {
        const float* top = &torso.vertices[static_cast<size_t>(x) * 5];
        EXPECT_FLOAT_EQ(top[0], 0) << x;
        EXPECT_FLOAT_EQ(top[2], 0) << x;
        EXPECT_FLOAT_EQ(top[1], 50) << x;
        const float* bottom = &torso.vertices[static_cast<size_t>(2 * 9 + x) * 5];
        EXPECT_NEAR(std::hypot(bottom[0], bottom[2]), 50, 1e-4) << x;
    }
}

TEST(SimpleCylinderTorso, SegmentCountsRoundAndBelowOneGiveNothing)
{
    // (stored count, rounded, whether a 3-row torso has triangles)
    const struct {
        float stored;
        int rounded;
        bool triangles;
    } cases[] = {
        {2.5f, 3, true},
        {2.4f, 2, true},
        {-2.5f, -3, false},
        {-1, -1, false},
        {0.4f, 0, false},
        {1e20f, 1000000, false},
    };
    for (const auto& c : cases) {
        const int radial = SimpleCylinder::RoundSegments(c.stored);
        EXPECT_EQ(radial, c.rounded) << c.stored;
        const SimpleCylinder::Torso torso = SimpleCylinder::GenerateTorso(shape(radial, 3, 10, 10, 10));
        EXPECT_EQ(!torso.indices.empty(), c.triangles) << c.stored;
        if (!c.triangles) {
            EXPECT_TRUE(torso.vertices.empty()) << c.stored;
        }
    }
    EXPECT_EQ(SimpleCylinder::RoundSegments(std::nanf("")), 0);
}

TEST(SimpleCylinderTorso, SortingPutsTheFarSideFirst)
{
    SimpleCylinder::Torso torso = SimpleCylinder::GenerateTorso(shape(16, 1, 10, 10, 10));
    // A projection whose depth is -z: the back of the cylinder (z < 0) is the farthest.
    Mat4T<float> depth;
    depth.at(2, 2) = -1;
    SimpleCylinder::SortTriangles(torso, depth);
    float last = 1e9f;
    for (size_t j = 0; j < torso.indices.size(); j += 3) {
        float z = 0;
        for (int k = 0; k < 3; ++k) {
            z += torso.vertices[static_cast<size_t>(torso.indices[j + k]) * 5 + 2] / 3;
        }
        ASSERT_LE(-z, last + 1e-5f) << j;
        last = -z;
    }
}

class SimpleCylinderGL : public ReferencingGLTest { };

TEST_F(SimpleCylinderGL, TheDefaultCameraSeesTheFrontOfTheTextureAtTheCentre)
{
    imageLayer(input, "skin");
    SimpleCylinder effect(layer);
    setText(effect, 1, "skin");
    setNumberStream(effect, numberedStreamName(kPrefix, 2), 20);
    setNumberStream(effect, numberedStreamName(kPrefix, 3), 20);
    setNumberStream(effect, numberedStreamName(kPrefix, 4), 32);
    // Half a turn either side of the front: the texture's middle column faces the camera.
    setNumberStream(effect, numberedStreamName(kPrefix, 6), -50);
    setNumberStream(effect, numberedStreamName(kPrefix, 7), 50);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, side);
    EXPECT_EQ(effect.shape().textureHeight, side);
    const uint8_t* centre = out.at(32, 32);
    EXPECT_NEAR(centre[0], input.at(32, 32)[0], 8) << "the column";
    EXPECT_NEAR(centre[1], input.at(32, 32)[1], 8) << "the row";
    EXPECT_EQ(centre[3], 255);
    // Beyond the radius (about 26 pixels either side at this distance) nothing is drawn.
    EXPECT_EQ(out.at(2, 32)[3], 0);
    EXPECT_EQ(out.at(61, 32)[3], 0);
}

// Where the ray from the camera at (camera x, y, z) (composition space: x right, y down, z into the screen)
// through the film point (fx, fy) at zoom distance meets the side of an upright cylinder of the given radius and
// height at the middle of a side x side composition: the turn about its axis (0 faces the viewer of the default
// camera, growing to the right) and the height from the top, for the nearer crossing; outer false when only the
// inner wall is met; false when nothing is.
bool cylinderHit(const float camera[3], float zoom, float fx, float fy, int side, float radius, float height,
    float& turn, float& fromTop, bool& outer)
{
    const float centre = side / 2.0f;
    const float o[3] = {camera[0] - centre, camera[1] - centre, camera[2]};
    const float d[3] = {fx - centre, fy - centre, zoom};
    const float a = d[0] * d[0] + d[2] * d[2];
    const float b = 2 * (o[0] * d[0] + o[2] * d[2]);
    const float c = o[0] * o[0] + o[2] * o[2] - radius * radius;
    const float disc = b * b - 4 * a * c;
    if (disc < 0) {
        return false;
    }
    const float roots[2] = {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)};
    for (int k = 0; k < 2; ++k) {
        const float t = roots[k];
        const float y = o[1] + t * d[1];
        if (t <= 0 || std::fabs(y) > height / 2) {
            continue;
        }
        // Model space: x right, z towards the default camera (the composition's -z).
        turn = std::atan2(o[0] + t * d[0], -(o[2] + t * d[2]));
        fromTop = y + height / 2;
        outer = k == 0;
        return true;
    }
    return false;
}

TEST_F(SimpleCylinderGL, AnActiveCameraProjectsTheCylinderFromWhereItStands)
{
    imageLayer(input, "skin");
    const struct {
        float dx, dy, zoomFactor;
    } cases[] = {{0, 0, 1}, {30, 0, 1}, {-18, 24, 1}, {0, 0, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "camera moved " << c.dx << ", " << c.dy << " zoom x" << c.zoomFactor);
        const float at = side / 2.0f;
        float distance = 0;
        RenderCameraLayer* camera = addActiveCamera(*comp, at + c.dx, at + c.dy, c.zoomFactor, distance);
        SimpleCylinder effect(layer);
        setText(effect, 1, "skin");
        setNumberStream(effect, numberedStreamName(kPrefix, 2), 20);
        setNumberStream(effect, numberedStreamName(kPrefix, 3), 20);
        setNumberStream(effect, numberedStreamName(kPrefix, 4), 64);
        setNumberStream(effect, numberedStreamName(kPrefix, 6), -50);
        setNumberStream(effect, numberedStreamName(kPrefix, 7), 50);
        const Picture out = drawEffect(&effect, texture);
        comp->removeLayer(camera);
        delete camera;
        ASSERT_EQ(out.width, side);
        const float eye[3] = {at + c.dx, at + c.dy, -distance};
        const float zoom = distance * c.zoomFactor;
        int covered = 0;
        int textured = 0;
        for (int row = 0; row < side; ++row) {
            for (int x = 0; x < side; ++x) {
                const float fx = x + 0.5f;
                const float fy = side - (row + 0.5f);
                float turn = 0, fromTop = 0;
                bool outer = false;
                const bool hit = cylinderHit(eye, zoom, fx, fy, side, 20, side, turn, fromTop, outer);
                // Pixels near the outline may go either way.
                bool clear = true;
                for (const float* d : {(const float[]){-0.8f, 0}, (const float[]){0.8f, 0}, (const float[]){0, -0.8f},
                         (const float[]){0, 0.8f}}) {
                    float t2, f2;
                    bool o2;
                    clear = clear && cylinderHit(eye, zoom, fx + d[0], fy + d[1], side, 20, side, t2, f2, o2) == hit;
                }
                if (!clear) {
                    continue;
                }
                const uint8_t* p = out.at(x, row);
                ASSERT_EQ(p[3], hit ? 255 : 0) << x << ", " << row;
                covered += hit ? 1 : 0;
                // The texture wraps once around, its middle column facing the default camera, upright; away from
                // the seam at the back and the texture's top and bottom rows.
                if (!hit || !outer || std::fabs(turn) > 2.6f || fromTop < 2 || fromTop > side - 2) {
                    continue;
                }
                const float column = (turn / 6.2831855f + 0.5f) * side;
                const float textureRow = side - fromTop;
                EXPECT_NEAR(p[0], 2 + 4 * (column - 0.5f), 10) << "column at " << x << ", " << row;
                EXPECT_NEAR(p[1], 2 + 4 * (textureRow - 0.5f), 10) << "row at " << x << ", " << row;
                ++textured;
            }
        }
        EXPECT_GT(covered, 200);
        EXPECT_GT(textured, 200);
    }
}

TEST_F(SimpleCylinderGL, ATextureOfAnotherHeightRebuildsTheTorso)
{
    imageLayer(uniquePicture(64, 64), "tall");
    imageLayer(uniquePicture(64, 32), "short");
    SimpleCylinder effect(layer);
    setNumberStream(effect, numberedStreamName(kPrefix, 2), 10);
    setNumberStream(effect, numberedStreamName(kPrefix, 3), 10);
    const struct {
        const char* id;
        int height;
        int builds;
    } steps[] = {{"tall", 64, 1}, {"tall", 64, 1}, {"short", 32, 2}};
    for (const auto& s : steps) {
        setText(effect, 1, s.id);
        drawEffect(&effect, texture);
        EXPECT_EQ(effect.shape().textureHeight, s.height) << s.id;
        EXPECT_EQ(effect.torsoBuilds(), s.builds) << s.id;
        ASSERT_FALSE(effect.torso().vertices.empty());
        EXPECT_FLOAT_EQ(effect.torso().vertices[1], s.height / 2.0f) << s.id;
    }
}

TEST_F(SimpleCylinderGL, NegativeSegmentsDrawAnEmptyImage)
{
    imageLayer(input, "skin");
    SimpleCylinder effect(layer);
    setText(effect, 1, "skin");
    setNumberStream(effect, numberedStreamName(kPrefix, 2), 20);
    setNumberStream(effect, numberedStreamName(kPrefix, 3), 20);
    setNumberStream(effect, numberedStreamName(kPrefix, 4), -2.5);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, side);
    EXPECT_TRUE(mapsPixels(out, input, [](int, int, int&, int&) { return false; }));
    // Drawn again with nothing to build: the torso is not regenerated every frame.
    drawEffect(&effect, texture);
    EXPECT_EQ(effect.torsoBuilds(), 1);
}

} // namespace
