/*
 * Grades a small translucent picture through look-up images and compares the result with the same
 * grade computed on the CPU. lookUpImage bakes a colour function into a tiled table, which is
 * added to the composition as a layer, and the effect finds that layer by id or by index. graded()
 * gives the expected pixels for the function and an intensity. Other tests cover missing layers,
 * layers without a picture, and how long a chosen table layout stays in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "core/TimeUnit.h"
#include "effects/color/LookUpImageEffect.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderNullLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::LayerTableGLTest;
using effecttest::FloatImage;
using effecttest::Picture;

namespace {

using Grade = std::function<void(float r, float g, float b, float out[3])>;

// A look-up image of k x k tiles (one per blue level), red growing to the right and green downwards inside a
// tile, tile rows counted from the top of the image. GL row order: picture row 0 is the bottom.
Picture lookUpImage(int k, int tile, const Grade& grade)
{
    // The blue levels fill a square of tiles, so k fixes both the tile count and the blue steps: 8
    // x 64 gives 512 pixels and 64 levels, 4 x 16 gives 64 pixels and 16 levels. In the latter,
    // level 6 is the tile at column 2, row 1.
    const int size = k * tile;
    const int levels = k * k;
    Picture picture(size, size);
    for (int n = 0; n < levels; ++n) {
        const int column = n % k;
        const int row = n / k;
        for (int gy = 0; gy < tile; ++gy) {
            for (int rx = 0; rx < tile; ++rx) {
                float out[3];
                // Dividing by the count minus one puts exactly 0 and 1 at the first and last
                // entries, so tile and levels must be greater than 1.
                grade(rx / float(tile - 1), gy / float(tile - 1), n / float(levels - 1), out);
                const int x = column * tile + rx;
                const int yFromTop = row * tile + gy;
                picture.set(x, size - 1 - yFromTop, int(std::lround(out[0] * 255)), int(std::lround(out[1] * 255)),
                    int(std::lround(out[2] * 255)), 255);
            }
        }
    }
    return picture;
}

// This grade and the inverted one are linear in each channel, so interpolating between table
// entries reproduces them up to rounding and even the table with 16 blue levels can be held to a
// small tolerance.
void identity(float r, float g, float b, float out[3])
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

void inverted(float r, float g, float b, float out[3])
{
    out[0] = 1 - r;
    out[1] = 1 - g;
    out[2] = 1 - b;
}

Picture swatches(int w, int h)
{
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha runs from 120 to 255 and is never 0, which graded() depends on because it
            // divides by it.
            const int a = 120 + (x * 17 + y * 29) % 136;
            const float r = ((x * 41 + 7) % 256) / 255.0f;
            const float g = ((y * 67 + x * 3) % 256) / 255.0f;
            const float b = ((x * 23 + y * 59) % 256) / 255.0f;
            picture.set(x, y, int(std::lround(r * a)), int(std::lround(g * a)), int(std::lround(b * a)), a);
        }
    }
    return picture;
}

class LookUpImageTest : public LayerTableGLTest {
protected:
    void SetUp() override
    {
        width = 16;
        height = 8;
        LayerTableGLTest::SetUp();
        picture = swatches(width, height);
        input = upload(picture);
        in = std::make_shared<FloatImage>(picture);
        layer->setLayerId("graded");
    }
    // mix(c, grade(c), intensity) for the straight colour c.
    effecttest::Expected graded(const Grade& grade, float intensity)
    {
        // A local copy of the shared pointer lets the returned function keep the image alive
        // without capturing the fixture.
        auto image = in;
        return [image, grade, intensity](int x, int y, float o[4]) {
            const float a = image->at(x, y, 3);
            float c[3];
            for (int k = 0; k < 3; ++k) {
                c[k] = image->at(x, y, k) / a;
            }
            float g[3];
            grade(c[0], c[1], c[2], g);
            for (int k = 0; k < 3; ++k) {
                // The mix happens on straight colour and is premultiplied again afterwards. With
                // an inverted 0.2 at intensity 0.4 the result is 0.2 + 0.6 x 0.4 = 0.44, times
                // alpha.
                o[k] = (c[k] + (g[k] - c[k]) * intensity) * a;
            }
            o[3] = a;
        };
    }
    void setDefault(LookUpImageEffect& effect, const std::string& id, const PropertyValue& value)
    {
        // Setting the stream's default gives the parameter a value without adding keyframes. Of
        // the ids used below, 0001 is the table type, 0002 the layer id and 0003 the intensity in
        // percent.
        effect.rootStream()->getKeyframeStreamByMatchName(id)->setDefaultValue(value);
    }
    Picture picture;
    Texture input;
    std::shared_ptr<FloatImage> in;
};

} // namespace

TEST_F(LookUpImageTest, IdentityImagesInBothLayoutsReturnTheInput)
{
    imageLayer(lookUpImage(8, 64, identity), "strip512");
    imageLayer(lookUpImage(4, 16, identity), "strip64");
    struct Case {
        int type;
        std::string layerId;
    };
    // Type 1 reads 8 x 8 tiles and type 2 reads 4 x 4; the layout index is the type minus one.
    for (const Case& c : {Case{1, "strip512"}, Case{2, "strip64"}}) {
        SCOPED_TRACE(c.type);
        LookUpImageEffect effect(layer);
        setDefault(effect, "JX_Look_Up_Image-0001", PropertyValue(static_cast<double>(c.type)));
        setDefault(effect, "JX_Look_Up_Image-0002", PropertyValue(c.layerId));
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_EQ(effect.layoutIndex(), c.type - 1);
        EXPECT_TRUE(effecttest::matches(out, graded(identity, 1), 2));
    }
}

TEST_F(LookUpImageTest, ImageGradesTheLayerByIntensity)
{
    imageLayer(lookUpImage(4, 16, inverted), "negative");
    // At intensity 0 the effect still draws, and the result must equal the input.
    for (float intensity : {100.0f, 40.0f, 0.0f}) {
        SCOPED_TRACE(intensity);
        LookUpImageEffect effect(layer);
        setDefault(effect, "JX_Look_Up_Image-0001", PropertyValue(2.0));
        setDefault(effect, "JX_Look_Up_Image-0002", PropertyValue(std::string("negative")));
        setDefault(effect, "JX_Look_Up_Image-0003", PropertyValue(static_cast<double>(intensity)));
        EXPECT_TRUE(effecttest::matches(drawEffect(&effect, input), graded(inverted, intensity / 100), 2));
    }
}

TEST_F(LookUpImageTest, LayerIndexCountsFromTheEndOfTheList)
{
    // The list is: the graded layer, then the look-up image; index 0 is the last.
    imageLayer(lookUpImage(8, 64, inverted), "last");
    // Neither type nor intensity is set, so this also relies on the defaults being the 8 x 8
    // layout and full intensity.
    LookUpImageEffect effect(layer);
    effect.setLayerId(0);
    EXPECT_EQ(effect.getLayer(), extras.back());
    EXPECT_TRUE(effecttest::matches(drawEffect(&effect, input), graded(inverted, 1), 2));
    effect.setLayerId(1);
    EXPECT_EQ(effect.getLayer(), layer);
    // With two layers in the list, 2 is the first index out of range. No layer means no drawing,
    // both when drawSelf is called directly and through drawEffect.
    for (int index : {2, -1, 100}) {
        SCOPED_TRACE(index);
        effect.setLayerId(index);
        EXPECT_EQ(effect.getLayer(), nullptr);
        effect.prepareForFrame(time);
        EXPECT_FALSE(effect.drawSelf(input, time));
        EXPECT_TRUE(drawEffect(&effect, input).bytes.empty()) << "the layer keeps its input";
    }
    // Index 0 found the last layer above but now finds none: an id that is set wins over the
    // index, even when it matches nothing.
    setDefault(effect, "JX_Look_Up_Image-0002", PropertyValue(std::string("no such layer")));
    effect.setLayerId(0);
    EXPECT_EQ(effect.getLayer(), nullptr);
}

TEST_F(LookUpImageTest, LayersWithoutASourcePictureLookUpTransparentBlack)
{
    // A layer of another kind, and an AV layer without a source: the transparent default table.
    auto* null = new RenderNullLayer(comp.get());
    comp->addLayer(null, false, LayerGroupContent);
    null->setLayerId("null");
    extras.push_back(null);
    auto* empty = new RenderAVLayer(comp.get());
    comp->addLayer(empty, false, LayerGroupContent);
    empty->setLayerId("empty");
    extras.push_back(empty);
    for (const char* id : {"null", "empty"}) {
        SCOPED_TRACE(id);
        LookUpImageEffect effect(layer);
        setDefault(effect, "JX_Look_Up_Image-0002", PropertyValue(std::string(id)));
        // Mixing 70 percent toward black leaves 0.3 of the colour, so a straight 0.5 becomes 0.15,
        // while alpha stays that of the input. Unlike a missing layer, such a layer still makes
        // the effect draw.
        setDefault(effect, "JX_Look_Up_Image-0003", PropertyValue(70.0));
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(
            effecttest::matches(out, graded([](float, float, float, float o[3]) { o[0] = o[1] = o[2] = 0; }, 0.7f), 2));
    }
}

TEST_F(LookUpImageTest, UnknownTypeKeepsTheInputAndTheFirstVariantStaysUntilUnprepare)
{
    imageLayer(lookUpImage(4, 16, inverted), "negative");
    LookUpImageEffect effect(layer);
    setDefault(effect, "JX_Look_Up_Image-0002", PropertyValue(std::string("negative")));
    // Type 3 has no layout, so nothing is drawn. Nothing is cached either, as the switch to type 2
    // right after it takes effect without unprepare.
    setDefault(effect, "JX_Look_Up_Image-0001", PropertyValue(3.0));
    EXPECT_TRUE(drawEffect(&effect, input).bytes.empty());
    setDefault(effect, "JX_Look_Up_Image-0001", PropertyValue(2.0));
    const Picture small = drawEffect(&effect, input);
    EXPECT_TRUE(effecttest::matches(small, graded(inverted, 1), 2));
    // Layout 1 (4 x 4 tiles) read as layout 0 would not invert: the cached variant stays until unprepare.
    setDefault(effect, "JX_Look_Up_Image-0001", PropertyValue(1.0));
    EXPECT_EQ(drawEffect(&effect, input).bytes, small.bytes);
    // Once the cached variant is dropped, type 1 takes effect and reads the 4 x 4 table as 8 x 8
    // tiles, so the picture has to change.
    effect.unprepare();
    EXPECT_NE(drawEffect(&effect, input).bytes, small.bytes);
}
