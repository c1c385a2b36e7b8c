/*
 * Draws a line of text with a linear wipe on its source and judges the result by the pixels that
 * remain. The fixture renders the text once without a wipe and keeps that measurement as the
 * baseline; each test then switches the wipe on, and most draw again and compare columns and pixel
 * counts with it. The last two tests copy the text source and the whole layer to check that a copy
 * has its own wipe, streams and parent.
 */
#include "TextTestSupport.h"

#include "core/Mat4T.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "text/TextFontSource.h"
#include "text/TextSourceProvider.h"
#include "tree/CompTestUtil.h"
#include "tree/RenderTextLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace NQVideoEngine::Core;
using drawtest::Picture;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// The columns and count of the pixels whose alpha passes 64.
struct Ink {
    // The start values are the reverse of a real range, so the first counted pixel replaces both.
    // With no ink, count stays 0 and maxX stays -1.
    int minX = 1 << 30;
    int maxX = -1;
    int count = 0;
};

Ink inkOf(const Picture& p)
{
    Ink ink;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.alpha(x, y) > 64) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ++ink.count;
            }
        }
    }
    return ink;
}

// ASSERT needs a function that returns void, and on failure it leaves just this helper: the
// calling test runs on with the failure recorded.
void setStream(AdobeLinearWipe& wipe, const char* id, double value)
{
    std::shared_ptr<KeyframeStream> stream = wipe.rootStream()->getKeyframeStreamByMatchName(id);
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

double streamValue(AdobeLinearWipe& wipe, const char* id)
{
    std::shared_ptr<KeyframeStream> stream = wipe.rootStream()->getKeyframeStreamByMatchName(id);
    // -1 stands for an absent stream or value and cannot be mistaken for the percentages compared
    // with it.
    return stream && stream->defaultValue() ? stream->defaultValue()->number() : -1;
}

class TextWipeTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
        scene.reset(new comptest::Template(kWidth, kHeight));
        TextDocument d;
        d.strokeStyleAll = false;
        d.styledText.setPlainText("HHHH");
        PerCharStyle& s = d.styledText.defaultStyle;
        s.fontFile = nqtext::kDejaVuSans;
        s.strokeWidth = 0;
        s.fontSize = 40;
        s.fillColor = 0xFFFFFFFFu;
        s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeWidth
            | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
        text = scene->main().addText(d);
        text->provider()->setFontSource(fonts.get());
        whole = inkOf(scene->draw(0));
        // The later comparisons rest on these checks: with more than 500 pixels the tolerance of
        // one eighth is at least 62, and ink in the last column could mean clipped text. A fatal
        // failure here keeps the test body from running.
        ASSERT_GT(whole.count, 500);
        ASSERT_LT(whole.maxX, kWidth - 1) << "the text lies inside the composition";
    }
    void TearDown() override
    {
        // The provider was given a plain pointer to the font library, so the scene goes first. The
        // library in turn ends before ft, whose FreeType handle it was built with.
        scene.reset();
        fonts.reset();
    }

    // The wipe the text source switches on, with percent and angle set.
    AdobeLinearWipe* enableWipe(double percent, double angle)
    {
        TextWipe* wipe = text->provider()->enableLinerWipeEffect();
        EXPECT_NE(wipe, nullptr) << "the effects install the factory";
        AdobeLinearWipe* effect = AdobeLinearWipe::effectOf(wipe);
        EXPECT_NE(effect, nullptr);
        if (effect != nullptr) {
            setStream(*effect, "ADBE Linear Wipe-0001", percent);
            setStream(*effect, "ADBE Linear Wipe-0002", angle);
        }
        return effect;
    }

    // The composition column of the centre of the text's rectangle.
    float rectCentreX()
    {
        const RectT<float>& r = text->provider()->textBounds;
        const Mat4T<float> world = text->getCurrentWorldAETransformWithLocal();
        const float* m = world.data();
        const float x = r.x + r.width / 2;
        const float y = r.y + r.height / 2;
        // First row of a column-major affine matrix, with the translation in m[12]. With m[0] = 1,
        // m[4] = 0 and m[12] = 100, a rectangle at x = -40 of width 80 has its centre in column
        // 100.
        return m[0] * x + m[4] * y + m[12];
    }

    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
    std::unique_ptr<comptest::Template> scene;
    RenderTextLayer* text = nullptr;
    Ink whole;
};

} // namespace

TEST_F(TextWipeTest, PercentAndAngleHideTheTextRectangleBehindTheEdge)
{
    ASSERT_NE(enableWipe(0, 90), nullptr);
    const Ink untouched = inkOf(scene->draw(0));
    EXPECT_EQ(untouched.count, whole.count) << "percent 0 keeps the text";

    enableWipe(50, 90);
    const Ink left = inkOf(scene->draw(0));
    const float centre = rectCentreX();
    // The limits are lopsided because the centre falls near the gap between the second and third
    // H: the remaining ink may start some columns past the edge, but at most one column before it.
    EXPECT_GE(left.minX, centre - 1) << "the left half of the rectangle is gone";
    EXPECT_LE(left.minX, centre + 8) << "the right half stays";
    EXPECT_EQ(left.maxX, whole.maxX);
    EXPECT_NEAR(left.count, whole.count / 2, whole.count / 8);

    enableWipe(50, 270);
    const Ink right = inkOf(scene->draw(0));
    EXPECT_LE(right.maxX, centre + 1) << "the right half of the rectangle is gone";
    EXPECT_GE(right.maxX, centre - 8) << "the left half stays";
    EXPECT_EQ(right.minX, whole.minX);

    enableWipe(100, 90);
    EXPECT_EQ(inkOf(scene->draw(0)).count, 0);
}

TEST_F(TextWipeTest, DisabledWipeLeavesTheTextWhole)
{
    ASSERT_NE(enableWipe(50, 90), nullptr);
    // Without this check a wipe that had no effect would pass too, since the text would have been
    // whole all along.
    ASSERT_LT(inkOf(scene->draw(0)).count, whole.count * 3 / 4);
    text->provider()->disableLinerWipeEffect();
    EXPECT_FALSE(text->provider()->linearWipe()->enabled());
    const Ink after = inkOf(scene->draw(0));
    EXPECT_EQ(after.count, whole.count);
    EXPECT_EQ(after.minX, whole.minX);
}

TEST_F(TextWipeTest, CopiedTextSourceKeepsAnIndependentWipe)
{
    AdobeLinearWipe* original = enableWipe(50, 90);
    ASSERT_NE(original, nullptr);
    TextSourceProvider copy(*text->provider());
    ASSERT_NE(copy.linearWipe(), nullptr);
    EXPECT_NE(copy.linearWipe(), text->provider()->linearWipe());
    EXPECT_TRUE(copy.linearWipe()->enabled());
    AdobeLinearWipe* copied = AdobeLinearWipe::effectOf(copy.linearWipe());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    EXPECT_DOUBLE_EQ(streamValue(*copied, "ADBE Linear Wipe-0001"), 50) << "the streams are copied";

    // These changes go to the copy alone. The original must still hold 50, stay enabled and draw
    // about half of the ink, which shared streams would break.
    setStream(*copied, "ADBE Linear Wipe-0001", 100);
    copy.disableLinerWipeEffect();
    EXPECT_DOUBLE_EQ(streamValue(*original, "ADBE Linear Wipe-0001"), 50);
    EXPECT_TRUE(text->provider()->linearWipe()->enabled());
    const Ink drawn = inkOf(scene->draw(0));
    EXPECT_NEAR(drawn.count, whole.count / 2, whole.count / 8) << "the original still wipes half";

    text->provider()->disableLinerWipeEffect();
    TextSourceProvider disabledCopy(*text->provider());
    ASSERT_NE(disabledCopy.linearWipe(), nullptr);
    EXPECT_FALSE(disabledCopy.linearWipe()->enabled()) << "a copy keeps the switch";
}

TEST_F(TextWipeTest, CopiedTextLayerWipesWithItsOwnLayer)
{
    ASSERT_NE(enableWipe(50, 90), nullptr);
    auto* copy = new RenderTextLayer(*text);
    AdobeLinearWipe* copied = AdobeLinearWipe::effectOf(copy->provider()->linearWipe());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->parent(), copy) << "not the layer it was copied from";
    EXPECT_EQ(AdobeLinearWipe::effectOf(text->provider()->linearWipe())->parent(), text);

    // A source outliving its layer no longer reaches it.
    std::shared_ptr<TextSourceProvider> kept = copy->provider();
    // The reference in kept holds the provider, and with it the wipe behind copied, alive past
    // this delete; the two checks below depend on that. With its layer gone, the wipe's draw
    // returns null.
    delete copy;
    EXPECT_EQ(copied->parent(), nullptr);
    EXPECT_EQ(kept->linearWipe()->draw(std::make_shared<GLTexture>(), RectT<float>(0, 0, 10, 10), 1, 0), nullptr);
}
