/*
 * Feeds small JSON fragments to JX2_StreamConstructor and checks the text animators, animations
 * and selectors that come out. The fixture's string helpers nest inside one another, from a single
 * number up to the whole list of animators, and build() wraps the result in a text layer, parses
 * it and applies it to a layer of the fixture's composition. The tests then walk from that layer's
 * text source provider to the animator group, its animators and their selector mixers. Animation
 * values are read only after prepareForFrame has run for the wanted time. The last tests call the
 * constructor directly, without a layer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TemplateTestUtil.h"
#include "core/TimeUnit.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "template/jx2/JX2_StreamConstructor.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

// gtest makes a new fixture for each test, so comp starts without the layers that other tests
// added.
class JX2TextAnimatorTest : public testing::Test {
protected:
    RenderTextLayer* textLayer()
    {
        auto* l = new RenderTextLayer(&comp);
        l->setLayerDuration(TimeUnit(5.0, 30.0));
        comp.addLayer(l, false, LayerGroupContent);
        return l;
    }
    static std::string animators(const std::string& children)
    {
        // In these fragments 'g' is 0 for a property with a value, 1 for a group whose children
        // are found by name, and 2 for a list whose children carry an index 'i'. The children go
        // in as text, so several have to be joined with commas by the caller.
        return "{'m': 'ADBE Text Properties', 'g': 1, 'gs': [{'m': 'ADBE Text Animators', 'g': 2, 'gs': [" + children
            + "]}]}";
    }
    static std::string animator(int index, const std::string& selectors, const std::string& properties)
    {
        // The index decides where the animator ends up in its group, whatever its place in the
        // JSON array. Both inner groups are written even when their text is empty, which gives an
        // animator without selectors or properties.
        return "{'m': 'ADBE Text Animator', 'g': 1, 'i': " + std::to_string(index)
            + ", 'gs': [{'m': 'ADBE Text Selectors', 'g': 2, 'gs': [" + selectors
            + "]}, {'m': 'ADBE Text Animator Properties', 'g': 1, 'gs': [" + properties + "]}]}";
    }
    static std::string selector(const std::string& children)
    {
        return "{'m': 'ADBE Text Selector', 'g': 1, 'i': 1, 'gs': [" + children + "]}";
    }
    static std::string number(const std::string& matchName, double value)
    {
        // std::to_string writes a double with six decimals, so 2 arrives as 2.000000. Settings
        // that are whole numbers, such as the range shape, are therefore read from a JSON real
        // here.
        return "{'m': '" + matchName + "', 'g': 0, 't': 5, 'v': " + std::to_string(value) + "}";
    }
    std::string build(RenderLayer* l, const std::string& children)
    {
        rapidjson::Document doc = parseJson(q("{'m': 'ADBE Text Layer', 'g': 1, 'gs': [" + children + "]}"));
        return nqtest::captureLog([&] { JX2_StreamConstructor::ConstructStream(l, doc); });
    }

    RenderComp comp{nullptr, 100, 100, 300, "comp"};
};

TEST_F(JX2TextAnimatorTest, AnimatorsSelectorsAndPropertiesLoad)
{
    RenderTextLayer* l = textLayer();
    // The third property has a name the constructor does not know. It must be dropped without
    // disturbing its neighbours, which is why two animations are expected below and not three.
    const std::string props = "{'m': 'ADBE Text Position 3D', 'g': 0, 't': 1, 'v': [10, 20, 0]},"
                              "{'m': 'ADBE Text Opacity', 'g': 0, 't': 5, 'v': 25},"
                              "{'m': 'ADBE Text Unknown', 'g': 0, 't': 5, 'v': 1}";
    const std::string range = selector("{'m': 'ADBE Text Percent End', 'g': 0, 't': 5, 'v': 50},"
                                       "{'m': 'ADBE Text Range Advanced', 'g': 1, 'gs': ["
        + number("ADBE Text Range Shape", 2) + "]}");
    build(l, animators(animator(1, range, props)));

    const auto& group = l->provider()->textAnimatorGroup();
    ASSERT_EQ(group->animationSize(), 1u);
    const auto anim = group->animations()[0];
    // The group's stream tree and its list of animators have to describe the same objects in the
    // same order, here and after an insertion by index.
    EXPECT_EQ(group->rootStream()->stream(0), anim->rootStream());
    ASSERT_NE(anim->getAnimation(BaseAnimation::kPosition), nullptr);
    ASSERT_NE(anim->getAnimation(BaseAnimation::kOpacity), nullptr);
    EXPECT_EQ(anim->animations().size(), 2u);
    ASSERT_EQ(anim->selectorMixer()->selectors().size(), 1u);

    anim->prepareForFrame(TimeUnit(0.0, 30.0));
    auto position = std::static_pointer_cast<AnimatePosition>(anim->getAnimation(BaseAnimation::kPosition));
    EXPECT_FLOAT_EQ(position->readValue().x, 10.0f);
    EXPECT_FLOAT_EQ(position->readValue().y, 20.0f);
    auto opacity = std::static_pointer_cast<AnimateOpacity>(anim->getAnimation(BaseAnimation::kOpacity));
    // The file holds opacity in percent and the animation gives a fraction: 25 becomes 0.25.
    EXPECT_FLOAT_EQ(opacity->readValue(), 0.25f);

    // The selector took its range end and its ramp-up shape from the file.
    std::vector<TextBuilder::LayoutData3> layout(4);
    // The glyph index differs from the space glyph index, so all four entries are ordinary
    // characters and the result does not hang on how spaces are counted.
    for (auto& c : layout) {
        c.codepoint = 'a';
        c.glyphIndex = 5;
        c.spaceGlyphIndex = 3;
    }
    // A range end of 50 percent covers the first two of the four characters. The ramp is taken at
    // the middle of each character: 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75. Behind the end of the range
    // the ramp stays at 1.
    const std::vector<float> v = anim->selectorMixer()->readValue(layout);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], 0.25f, 1e-5);
    EXPECT_NEAR(v[1], 0.75f, 1e-5);
    EXPECT_NEAR(v[2], 1.0f, 1e-5);
}

TEST_F(JX2TextAnimatorTest, ColourNamesShareOneAnimationAndIndexInserts)
{
    RenderTextLayer* l = textLayer();
    const std::string fill = "{'m': 'ADBE Text Fill Color', 'g': 0, 'f': 1, 't': 6, 'v': [1, 0, 0, 1]},"
                             "{'m': 'ADBE Text Fill Opacity', 'g': 0, 'f': 1, 't': 5, 'v': 50},"
                             "{'m': 'ADBE Text Track Type', 'g': 0, 't': 5, 'v': 3},"
                             "{'m': 'ADBE Text Tracking Amount', 'g': 0, 't': 5, 'v': 4}";
    // The animator with index 1 comes first in the JSON and the one with index 0 second, so the
    // second has to be inserted in front of the one already built.
    build(l, animators(animator(1, "", fill) + "," + animator(0, "", number("ADBE Text Rotation", 30))));

    const auto& group = l->provider()->textAnimatorGroup();
    ASSERT_EQ(group->animationSize(), 2u);
    const auto first = group->animations()[0];
    const auto second = group->animations()[1];
    EXPECT_NE(first->getAnimation(BaseAnimation::kRotation), nullptr) << "index 0 puts the animator first";
    EXPECT_EQ(group->rootStream()->stream(0), first->rootStream());
    // Four properties give two animations: colour and opacity of the fill share one, track type
    // and tracking amount the other.
    ASSERT_EQ(second->animations().size(), 2u);
    auto color = std::dynamic_pointer_cast<AnimateFillColor>(second->getAnimation(BaseAnimation::kFillColor));
    ASSERT_NE(color, nullptr);
    // The animation must hold the very stream objects that the property group holds. With copies,
    // a later change to a stream in the group would not reach the animation.
    EXPECT_EQ(second->properties()->stream("ADBE Text Fill Color"), color->colorStream());
    EXPECT_EQ(second->properties()->stream("ADBE Text Fill Opacity"), color->opacityStream());
    EXPECT_TRUE(color->colorStream()->enabled());
    // The stream keeps the percent value as it stood in the file; no scaling to a fraction happens
    // at this level.
    EXPECT_DOUBLE_EQ(color->opacityStream()->defaultValue()->number(), 50.0);
    auto tracking = std::dynamic_pointer_cast<AnimateTracking>(second->getAnimation(BaseAnimation::kTracking));
    ASSERT_NE(tracking, nullptr);
    tracking->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(tracking->readValue().y, 4.0f);
}

TEST_F(JX2TextAnimatorTest, WrongPlacesAreSkipped)
{
    // An item of an unknown name, a selector of an unknown name, a selector outside an animator: nothing is
    // built and nothing fails.
    RenderTextLayer* l = textLayer();
    build(l,
        animators("{'m': 'ADBE Text Other', 'g': 1, 'i': 1, 'gs': []},"
            + animator(1, "{'m': 'ADBE Text Wiggly', 'g': 1, 'i': 1, 'gs': []}", "")));
    const auto& group = l->provider()->textAnimatorGroup();
    ASSERT_EQ(group->animationSize(), 1u);
    EXPECT_TRUE(group->animations()[0]->selectorMixer()->selectors().empty());
    // The remaining animator has neither a selector nor a property, and the group reports itself
    // as not valid. With one of each, as in GroupWithoutLayerComesFromContext, it is valid.
    EXPECT_FALSE(group->isValid());

    rapidjson::Document doc = parseJson(q("{'m': 'ADBE Text Selectors', 'g': 2, 'gs': [" + selector("") + "]}"));
    auto mixer = std::make_shared<IndexedGroupStream>("ADBE Text Selectors", "Selectors");
    // With neither a layer nor an animator group passed in, the selector has no animator to belong
    // to and the list stays empty.
    JX2_StreamConstructor::ConstructIndexedStream(nullptr, mixer, doc, nullptr);
    EXPECT_EQ(mixer->streamSize(), 0u);
}

TEST_F(JX2TextAnimatorTest, GroupWithoutLayerComesFromContext)
{
    TextAnimatorGroup group;
    rapidjson::Document doc = parseJson(q("{'m': 'ADBE Text Animators', 'g': 2, 'gs': ["
        + animator(1, selector(""), number("ADBE Text Stroke Width", 3)) + "]}"));
    // The layer is null, so the last argument is the only way for the constructor to reach the
    // group that the new animators must join.
    JX2_StreamConstructor::ConstructIndexedStream(nullptr, group.rootStream(), doc, &group);
    ASSERT_EQ(group.animationSize(), 1u);
    EXPECT_NE(group.animations()[0]->getAnimation(BaseAnimation::kStrokeWidth), nullptr);
    EXPECT_EQ(group.animations()[0]->selectorMixer()->selectors().size(), 1u);
    EXPECT_TRUE(group.isValid());
}

TEST(JX2TextAnimationTest, MatchNamesToAnimations)
{
    // A type of 0 marks a name for which no animation may be made.
    struct Case {
        const char* matchName;
        int type;
    };
    const Case cases[] = {
        {"ADBE Text Anchor Point 3D", BaseAnimation::kAnchor},
        {"ADBE Text Position 3D", BaseAnimation::kPosition},
        {"ADBE Text Scale 3D", BaseAnimation::kScale},
        {"ADBE Text Skew", BaseAnimation::kSkew},
        {"ADBE Text Skew Axis", BaseAnimation::kSkew},
        {"ADBE Text Rotation", BaseAnimation::kRotation},
        {"ADBE Text Opacity", BaseAnimation::kOpacity},
        {"ADBE Text Fill Hue", BaseAnimation::kFillColor},
        {"ADBE Text Stroke Brightness", BaseAnimation::kStrokeColor},
        {"ADBE Text Track Type", BaseAnimation::kTracking},
        {"ADBE Text Line Spacing", BaseAnimation::kLineSpace},
        {"ADBE Text Stroke Width", BaseAnimation::kStrokeWidth},
        {"ADBE Text Nothing", 0},
    };
    for (const Case& c : cases) {
        // A new animator for each case keeps a shared name, such as the skew axis, from picking up
        // the animation of the case before it.
        TextAnimator animator;
        auto animation = JX2_StreamConstructor::GetTextAnimation(&animator, c.matchName);
        if (c.type == 0) {
            EXPECT_EQ(animation, nullptr) << c.matchName;
            continue;
        }
        ASSERT_NE(animation, nullptr) << c.matchName;
        EXPECT_EQ(static_cast<int>(animation->type()), c.type) << c.matchName;
    }

    // Shared names reuse the animator's animation; others always make a new one.
    TextAnimator animator;
    // The animations have to be added to the animator first, since reuse works by looking up what
    // it already holds.
    animator.addAnimation(JX2_StreamConstructor::GetTextAnimation(&animator, "ADBE Text Skew"));
    animator.addAnimation(JX2_StreamConstructor::GetTextAnimation(&animator, "ADBE Text Position 3D"));
    EXPECT_EQ(JX2_StreamConstructor::GetTextAnimation(&animator, "ADBE Text Skew Axis"),
        animator.getAnimation(BaseAnimation::kSkew));
    EXPECT_NE(JX2_StreamConstructor::GetTextAnimation(&animator, "ADBE Text Position 3D"),
        animator.getAnimation(BaseAnimation::kPosition));
}
} // namespace
