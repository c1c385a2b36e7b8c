#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/SimpleCylinder.h"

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
