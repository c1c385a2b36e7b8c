/*
 * Tests an effect that shifts pixels by the value of a second layer, the map. The first test
 * covers the mapping of menu entries to shader numbers; the others draw a 50-pixel picture and
 * check the output pixel by pixel against the input or the map. Parameters are addressed by
 * number, and the map is found by the layer name stored in one of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/DisplacementMap.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

const char* const kPrefix = "JX_Displacement_Map";

void setText(RenderEffect& effect, int number, const std::string& text)
{
    auto stream = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(kPrefix, number));
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(text));
}

Picture filled(int side, int r, int g, int b, int a)
{
    Picture p(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            p.set(x, y, r, g, b, a);
        }
    }
    return p;
}

TEST(DisplacementMapMenus, OutOfRangeChannelsAndEdgesFallBackToTheFirstEntry)
{
    // Each pair is the stored value and the number the shader gets. Channels run from 0 to 4 and
    // edge types from 0 to 3; one step outside either end gives 0.
    const int channels[][2] = {{0, 0}, {4, 4}, {-1, 0}, {5, 0}};
    for (const auto& c : channels) {
        EXPECT_EQ(DisplacementMap::ShaderChannel(c[0]), c[1]) << c[0];
    }
    const int edges[][2] = {{0, 0}, {3, 3}, {-1, 0}, {4, 0}};
    for (const auto& c : edges) {
        EXPECT_EQ(DisplacementMap::ShaderEdgeType(c[0]), c[1]) << c[0];
    }
    EXPECT_EQ(DisplacementMap::ProgramName(1), "JX_Displacement_Map_1");
}

class DisplacementMapGL : public ReferencingGLTest {
protected:
    void SetUp() override
    {
        // Ten per cent of the side is five whole pixels.
        side = 50;
        ReferencingGLTest::SetUp();
    }
    // A map-layer effect reading the luminance of the layer named map.
    void useMap(DisplacementMap& effect, int channel = 1)
    {
        // These three belong together: 2 selects a layer as the source of the map, 16 names it and
        // 17 picks the channel.
        setNumberStream(effect, numberedStreamName(kPrefix, 2), 2);
        setText(effect, 16, "map");
        setNumberStream(effect, numberedStreamName(kPrefix, 17), channel);
    }
};

TEST_F(DisplacementMapGL, DefaultsReproduceTheImage)
{
    DisplacementMap effect(layer);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, side);
    EXPECT_TRUE(samePicture(out, input));
}

TEST_F(DisplacementMapGL, AWhiteMapWithTranslateTenShiftsByTenPercent)
{
    imageLayer(filled(side, 255, 255, 255, 255), "map");
    // (edge type as stored, whether the uncovered strip repeats the right edge)
    for (int edge : {1, 2}) {
        DisplacementMap effect(layer);
        useMap(effect);
        setNumberStream(effect, numberedStreamName(kPrefix, 25), 10);
        setNumberStream(effect, numberedStreamName(kPrefix, 33), edge);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, side) << edge;
        EXPECT_TRUE(mapsPixels(out, input,
            [this, edge](int x, int y, int& wx, int& wy) {
                wy = y;
                wx = x - 5;
                // Column 3 would read column -2, which wraps to 48. Edge type 2 must show that
                // pixel; for type 1, false says that no input pixel belongs there.
                if (wx < 0) {
                    wx += side;
                    return edge == 2;
                }
                return true;
            }))
            << "edge type " << edge;
    }
}

TEST_F(DisplacementMapGL, ShowMapShowsTheMapChannel)
{
    imageLayer(uniquePicture(side, side), "map");
    DisplacementMap effect(layer);
    // The red channel of the map, shown as grey.
    useMap(effect, 2);
    setNumberStream(effect, numberedStreamName(kPrefix, 21), 1);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, side);
    const Picture map = uniquePicture(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The map's red value must stand in all three colour channels, which is what makes
                // it grey.
                ASSERT_NEAR(out.at(x, y)[c], map.at(x, y)[0], 2) << x << ", " << y;
            }
            ASSERT_EQ(out.at(x, y)[3], 255);
        }
    }
}

TEST_F(DisplacementMapGL, WithoutTheMapLayerAReflectedMapPullsByTheFullNegativeStrength)
{
    // The empty map reads 0: with reflect on the strength is -1, so Translate X 10 moves the image left.
    DisplacementMap effect(layer);
    useMap(effect);
    setNumberStream(effect, numberedStreamName(kPrefix, 25), 10);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, side);
    EXPECT_TRUE(mapsPixels(out, input, [this](int x, int y, int& wx, int& wy) {
        wy = y;
        // White gives strength 1 and an empty map -1, as 2 * value - 1 would, so the shift is the
        // white map's in reverse. The last five columns have no source: x = 45 would read column
        // 50.
        wx = x + 5;
        return wx < side;
    }));
}

TEST_F(DisplacementMapGL, SemiTransparentPixelsAreNotDarkened)
{
    const Picture soft = translucentPicture(side, 4);
    DisplacementMap effect(layer);
    const Picture out = drawEffect(&effect, upload(soft));
    ASSERT_EQ(out.width, side);
    // Multiplying by alpha once too often would show here: 64 at alpha 128 would come out as 32.
    EXPECT_TRUE(samePicture(out, soft));
}

} // namespace
