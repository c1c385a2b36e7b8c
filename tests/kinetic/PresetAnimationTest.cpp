/*
 * Checks the keyframes and text animators that preset animations write on a text layer. The tests
 * take layers with known static transform values from textLayer(), apply a preset with a start
 * time and a length, and read the streams back through keys() for comparison in expectKeys(). As
 * the layer's own values differ from the usual defaults, the end keys show whether a preset
 * returns to them. Styles are mostly given by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KineticTestSupport.h"
#include "edit/RandomTool.h"
#include "edit/TypeAnimationManager.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "properties/TextDocument.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "tree/CompTestUtil.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using NQVideoEngine::Tindra::RandomSeed;
using NQVideoEngine::Tindra::RandomTool;
using NQVideoEngine::Tindra::TypeAnimationManager;
using Style = TypeAnimationManager::AnimationStyle;
namespace Names = LayerStreamNames;

namespace {

// One keyframe as written: time, value (x of a vector, or the number) and interpolator.
struct Key {
    long long time;
    float x;
    float y;
    float z;
    int type;
};

// Text animators live in the layer's provider, outside these streams, and have to be counted
// apart.
const char* const kTransformStreams[] = {"ADBE Anchor Point", "ADBE Position", "ADBE Scale", "ADBE Rotate X",
    "ADBE Rotate Y", "ADBE Rotate Z", "ADBE Opacity"};

class PresetAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { scene.reset(new comptest::Template(640, 360)); }

    // A text layer at (100, 200, 0) with anchor (10, 20, 0), scale 80 % and rotation (0, 30, 0), default size 60.
    RenderTextLayer* textLayer(const std::string& text = "Hello")
    {
        auto* layer = new RenderTextLayer(scene->comp.get());
        scene->comp->addLayer(layer, false, LayerGroupContent);
        layer->setAnchor(Vec3T<float>(10, 20, 0));
        layer->setPosition(Vec3T<float>(100, 200, 0));
        layer->setScale(Vec3T<float>(0.8f, 0.8f, 0.8f));
        layer->setRotation(Vec3T<float>(0, 30, 0));
        TextDocument* d = layer->textDocument();
        d->styledText.setPlainText(text);
        d->styledText.defaultStyle.fontSize = 60;
        d->styledText.defaultStyle.presenceFlags |= PerCharStyle::kSize;
        return layer;
    }

    static std::shared_ptr<KeyframeStream> stream(RenderLayer* layer, const std::string& name)
    {
        return layer->transformManager()->rootStream()->getKeyframeStreamByMatchName(name);
    }

    // Copies a stream's keyframes out in the container's order. A number fills x alone and leaves
    // y and z at 0, which is why expected rotation and opacity keys carry two zeros.
    static std::vector<Key> keys(RenderLayer* layer, const std::string& name)
    {
        std::vector<Key> out;
        for (const auto& k : stream(layer, name)->keyframes()) {
            const PropertyValue& v = *k.second->value();
            Key key{k.first, 0, 0, 0, k.second->interpolatorType()};
            if (PropertyValue::isNumberType(v.type())) {
                key.x = static_cast<float>(v.number());
            } else {
                const Vec3T<float> p = v.vec3();
                key.x = p.x;
                key.y = p.y;
                key.z = p.z;
            }
            out.push_back(key);
        }
        return out;
    }

    // Static values set by textLayer() do not count, so 0 means that no preset has written a
    // transform key.
    static size_t keyCount(RenderLayer* layer)
    {
        size_t n = 0;
        for (const char* name : kTransformStreams) {
            n += stream(layer, name)->keyframeSize();
        }
        return n;
    }

    // A size mismatch ends this helper before the loop indexes past the shorter list, but the
    // calling test goes on. Times and interpolators must match exactly, values within 0.001.
    static void expectKeys(const std::vector<Key>& got, const std::vector<Key>& want, const std::string& label)
    {
        ASSERT_EQ(got.size(), want.size()) << label;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].time, want[i].time) << label << " key " << i;
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << label << " key " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << label << " key " << i;
            EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << label << " key " << i;
            EXPECT_EQ(got[i].type, want[i].type) << label << " key " << i;
        }
    }

    std::unique_ptr<comptest::Template> scene;
};

TEST_F(PresetAnimationTest, StyleTablesGiveLeadLengthAndPivot)
{
    struct Row {
        long long lead;
        long long length;
        int pivot;
    };
    // Indexed by style number: style 8 has lead 500, length 1000 and pivot 1. Pivot 0 stands at
    // styles 9 and 15 and pivot 2 at 10 and 16, the styles whose anchor moves in the edge pivot
    // test.
    const Row rows[] = {{0, 0, 1}, {0, 1, 1}, {100, 275, 1}, {167, 333, 1}, {167, 333, 1}, {167, 333, 1}, {200, 367, 1},
        {167, 367, 1}, {500, 1000, 1}, {167, 445, 0}, {167, 445, 2}, {167, 445, 1}, {100, 200, 1}, {100, 200, 1},
        {167, 1167, 1}, {167, 1167, 0}, {167, 1167, 2}, {167, 1167, 1}, {167, 1167, 1}, {167, 1167, 1}, {0, 0, 1}};
    for (int s = 0; s <= 20; ++s) {
        const auto style = static_cast<Style>(s);
        EXPECT_EQ(TypeAnimationManager::GetSuggestEaseInDuration(style), rows[s].lead) << s;
        EXPECT_EQ(TypeAnimationManager::GetSuggestDuration(style), rows[s].length) << s;
        EXPECT_EQ(TypeAnimationManager::GetAnchorTypeByStyle(style), rows[s].pivot) << s;
    }
    for (int s : {-1, 21, 400}) {
        EXPECT_EQ(TypeAnimationManager::GetSuggestDuration(static_cast<Style>(s)), 0) << s;
        EXPECT_EQ(TypeAnimationManager::GetAnchorTypeByStyle(static_cast<Style>(s)), 1) << s;
    }
    // Pairs of a speed number and its factor; the unknown numbers 7 and -1 fall back to 1.
    const float speeds[][2] = {{0, 1.0f}, {1, 1.5f}, {2, 2.0f}, {7, 1.0f}, {-1, 1.0f}};
    for (const auto& sp : speeds) {
        EXPECT_FLOAT_EQ(
            TypeAnimationManager::GetSpeedByType(static_cast<TypeAnimationManager::AnimationSpeed>(int(sp[0]))), sp[1]);
    }
}

TEST_F(PresetAnimationTest, NoneAndUnknownStylesLeaveTheLayerAlone)
{
    // Style 0 is None; 21 and -3 name no style and must behave the same. Anchor and position are
    // read too, since a pivot change shows there and not in the key count.
    for (int s : {0, 21, -3}) {
        RenderTextLayer* layer = textLayer();
        TypeAnimationManager::AddAnimByType(layer, static_cast<Style>(s), 0, 500, 200, 80);
        EXPECT_EQ(keyCount(layer), 0u) << s;
        EXPECT_FLOAT_EQ(layer->anchor().y, 20) << s;
        EXPECT_FLOAT_EQ(layer->position().y, 200) << s;
        EXPECT_EQ(layer->provider()->textAnimatorGroup()->animationSize(), 0u) << s;
    }
}

TEST_F(PresetAnimationTest, RandomizeAppliesExactlyOneDrawnPreset)
{
    // An engine with the same seed repeats the draw that Randomize makes, which tells the test
    // what preset to expect. This relies on Randomize's first draw being an integer from 1 to 19;
    // an extra draw before it could make the two differ.
    RandomSeed replay;
    replay.engine.seed(5);
    const int drawn = RandomTool::RandomInt(replay, 1, 19);

    RenderTextLayer* randomized = textLayer();
    {
        // The destructor clears the shared seed at the end of this block, before the direct preset
        // is applied.
        kinetictest::ScopedSeed seed(5);
        TypeAnimationManager::AddAnimByType(randomized, TypeAnimationManager::Randomize, 10, 400, 200, 80);
    }
    RenderTextLayer* direct = textLayer();
    TypeAnimationManager::AddAnimByType(direct, static_cast<Style>(drawn), 10, 400, 200, 80);
    // Without this, two untouched layers would compare as equal. Both counts are added because the
    // type-out preset writes an animator and no transform keys.
    ASSERT_GT(keyCount(direct) + direct->provider()->textAnimatorGroup()->animationSize(), 0u);
    for (const char* name : kTransformStreams) {
        expectKeys(keys(randomized, name), keys(direct, name), std::string(name) + " style " + std::to_string(drawn));
    }
    EXPECT_EQ(randomized->provider()->textAnimatorGroup()->animationSize(),
        direct->provider()->textAnimatorGroup()->animationSize());
}

TEST_F(PresetAnimationTest, EdgePivotsMoveAnchorAndPositionTogether)
{
    struct Case {
        int style;
        float shift;
    };
    // The shift is half of the height 80: -40 for pivot 0, 40 for pivot 2 and 0 for pivot 1.
    const Case cases[] = {{9, -40}, {10, 40}, {15, -40}, {16, 40}, {11, 0}, {3, 0}, {20, 0}};
    for (const Case& c : cases) {
        RenderTextLayer* layer = textLayer();
        // Unscaled, as the layers the builder makes: the shift of the anchor is then undone by the position's.
        layer->setScale(Vec3T<float>(1, 1, 1));
        // Following one point through the transform shows that the text stays in place. At the
        // helper's scale of 0.8, an anchor shift of 40 would move it by 32 against the position's
        // 40, leaving it 8 off. The rotation about Y does not affect a shift along Y.
        const Vec3T<float> before = layer->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>(50, 5, 0));
        TypeAnimationManager::ChangeAnchorByStyle(layer, static_cast<Style>(c.style), 300, 80);
        EXPECT_FLOAT_EQ(layer->anchor().y, 20 + c.shift) << c.style;
        EXPECT_FLOAT_EQ(layer->position().y, 200 + c.shift) << c.style;
        EXPECT_FLOAT_EQ(layer->anchor().x, 10) << c.style;
        const Vec3T<float> after = layer->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>(50, 5, 0));
        EXPECT_NEAR(after.x, before.x, 1e-3) << c.style;
        EXPECT_NEAR(after.y, before.y, 1e-3) << c.style;
    }
}

TEST_F(PresetAnimationTest, DampedSwingSamplesEvery40msAndSettles)
{
    RenderTextLayer* layer = textLayer();
    TypeAnimationManager::AddSwingXAnim(layer, 100, 445);
    const std::vector<Key> swing = keys(layer, Names::ROTATE_X);
    // Samples at 0, 40 and so on to 440 ms make 12 keys; the closing key at the full 445 ms is the
    // 13th.
    ASSERT_EQ(swing.size(), 13u);
    for (size_t i = 0; i < 12; ++i) {
        const long long t = static_cast<long long>(i) * 40;
        EXPECT_EQ(swing[i].time, 100 + t);
        EXPECT_EQ(swing[i].type, kInterpolatorLinear) << t;
        // x is the fraction of the length, while the decay runs on seconds. The swing is cut to 0
        // from three quarters of the length, 333.75 ms, so samples 1 to 8 (40 to 320 ms) are
        // non-zero and samples 9 to 11 are 0.
        const double x = t / 445.0;
        const double expected
            = x > 0 && x < 0.75 ? 92 * std::cos(0.6366197723675814 * x) / std::exp(5.5 * t / 1000.0) : 0;
        EXPECT_NEAR(swing[i].x, expected, 1e-3) << t;
    }
    for (size_t zero : {0u, 9u, 10u, 11u}) {
        EXPECT_EQ(swing[zero].x, 0.0f) << swing[zero].time;
    }
    // At t = 40 ms: 92 * cos(0.057) / exp(0.22) = 92 * 0.998 / 1.246, about 73.7.
    EXPECT_NEAR(swing[1].x, 73.7, 0.1);
    EXPECT_EQ(swing[12].time, 545);
    EXPECT_EQ(swing[12].x, 0.0f);
    EXPECT_EQ(swing[12].type, kInterpolatorHold);
    // Popped in by a cut-on.
    expectKeys(keys(layer, Names::OPACITY), {{100, 0, 0, 0, kInterpolatorHold}, {101, 100, 0, 0, kInterpolatorHold}},
        "cut-on");

    RenderTextLayer* side = textLayer();
    TypeAnimationManager::AddSwingSideAnim(side, 0, 0);
    // With length 0 there is nothing to sample, and a single key is left at the start time. It
    // holds 0 although the layer's own Y rotation is 30.
    expectKeys(keys(side, Names::ROTATE_Y), {{0, 0, 0, 0, kInterpolatorHold}}, "empty swing");
    EXPECT_EQ(stream(side, Names::ROTATE_X)->keyframeSize(), 0u);
}

TEST_F(PresetAnimationTest, ScalePresetsGrowFromFlatToTheLayerScale)
{
    struct Case {
        int style;
        float startZ;
        int type;
    };
    // Styles 3 to 7 start at z 100, style 14 at 0. The helper's scale of 0.8 reads back from the
    // stream as 80, so the end key is 80 on the three axes, at 20 + 300 = 320.
    const Case cases[]
        = {{3, 100, kInterpolatorLinear}, {4, 100, kInterpolatorCircualOut}, {5, 100, kInterpolatorCircualIn},
            {6, 100, kInterpolatorBounceOut}, {7, 100, kInterpolatorBackEaseOut}, {14, 0, kInterpolatorBounceOut}};
    for (const Case& c : cases) {
        RenderTextLayer* layer = textLayer();
        TypeAnimationManager::AddAnimByType(layer, static_cast<Style>(c.style), 20, 300, 200, 80);
        expectKeys(keys(layer, Names::SCALE), {{20, 0, 0, c.startZ, c.type}, {320, 80, 80, 80, kInterpolatorHold}},
            "style " + std::to_string(c.style));
        EXPECT_EQ(stream(layer, Names::OPACITY)->keyframeSize(), 0u) << c.style;
    }
}

TEST_F(PresetAnimationTest, OpacityPatterns)
{
    RenderTextLayer* cut = textLayer();
    cut->transformManager()->setOpacity(70);
    // The cut-on ignores its length of 999: the value jumps 1 ms after the start, to the layer's
    // own opacity of 70 rather than to 100.
    TypeAnimationManager::AddCutOnAnim(cut, 50, 999);
    expectKeys(
        keys(cut, Names::OPACITY), {{50, 0, 0, 0, kInterpolatorHold}, {51, 70, 0, 0, kInterpolatorHold}}, "cut-on");

    RenderTextLayer* fade = textLayer();
    TypeAnimationManager::AddFadeAnim(fade, 50, 275);
    expectKeys(
        keys(fade, Names::OPACITY), {{50, 0, 0, 0, kInterpolatorCubicIn}, {325, 100, 0, 0, kInterpolatorHold}}, "fade");

    RenderTextLayer* springy = textLayer();
    TypeAnimationManager::AddSpringySlideDownAnim(springy, 0, 1000);
    // The slide is given 1000 ms but its fade ends at 333, about a third of the way.
    expectKeys(keys(springy, Names::OPACITY), {{0, 0, 0, 0, kInterpolatorCubicIn}, {333, 100, 0, 0, kInterpolatorHold}},
        "springy fade");
}

TEST_F(PresetAnimationTest, SlidesStartOffsetByTheFontSize)
{
    struct Case {
        int style;
        float dx;
        float dy;
        int type;
    };
    // Offsets follow the helper's font size of 60: style 12 starts one and a half sizes off in x,
    // the others one size off in x or y. Style 13, for example, runs from y 140 to the layer's own
    // 200.
    const Case cases[] = {{12, 90, 0, kInterpolatorCubicIn}, {13, 0, -60, kInterpolatorCubicIn},
        {18, 60, 0, kInterpolatorBounceOut}, {19, 0, -60, kInterpolatorBounceOut}};
    for (const Case& c : cases) {
        RenderTextLayer* layer = textLayer();
        TypeAnimationManager::AddAnimByType(layer, static_cast<Style>(c.style), 0, 200, 200, 80);
        expectKeys(keys(layer, Names::POSITION),
            {{0, 100 + c.dx, 200 + c.dy, 0, c.type}, {200, 100, 200, 0, kInterpolatorHold}},
            "style " + std::to_string(c.style));
    }
}

TEST_F(PresetAnimationTest, SpringySwingsBounceFromAQuarterTurn)
{
    RenderTextLayer* x = textLayer();
    TypeAnimationManager::AddSpringySwingXAnim(x, 10, 1167);
    // Both swings start at 90 degrees and end at the layer's own angle, 0 about X and 30 about Y,
    // at 10 + 1167 = 1177.
    expectKeys(keys(x, Names::ROTATE_X), {{10, 90, 0, 0, kInterpolatorBounceOut}, {1177, 0, 0, 0, kInterpolatorHold}},
        "swing x");
    RenderTextLayer* side = textLayer();
    TypeAnimationManager::AddSpringySwingSideAnim(side, 10, 1167);
    expectKeys(keys(side, Names::ROTATE_Y),
        {{10, 90, 0, 0, kInterpolatorBounceOut}, {1177, 30, 0, 0, kInterpolatorHold}}, "swing side");
    EXPECT_EQ(stream(side, Names::OPACITY)->keyframeSize(), 2u);
}

TEST_F(PresetAnimationTest, TypeOutAddsARevealingAnimatorEvenForEmptyText)
{
    // Empty text has no characters to reveal, yet it must get the same animator and keys.
    for (const char* text : {"Typed", ""}) {
        RenderTextLayer* layer = textLayer(text);
        TypeAnimationManager::AddTypeOutAnim(layer, 30, 1000);
        const auto group = layer->provider()->textAnimatorGroup();
        ASSERT_EQ(group->animationSize(), 1u) << text;
        const std::shared_ptr<TextAnimator> animator = group->animations()[0];
        EXPECT_TRUE(animator->getAnimation(BaseAnimation::kOpacity) != nullptr) << text;
        const auto selectors = animator->selectorMixer()->selectors();
        ASSERT_EQ(selectors.size(), 1u) << text;
        auto range = std::dynamic_pointer_cast<SelectorRange>(selectors[0]);
        ASSERT_TRUE(range) << text;
        const auto start = range->percentStartStream()->keyframes();
        ASSERT_EQ(start.size(), 2u) << text;
        // The start of the selected range moves linearly from 0 to 100 percent over the 1000 ms,
        // from 30 to 1030.
        EXPECT_EQ(start.begin()->first, 30);
        EXPECT_DOUBLE_EQ(start.begin()->second->value()->number(), 0);
        EXPECT_EQ(start.begin()->second->interpolatorType(), kInterpolatorLinear);
        EXPECT_EQ(start.rbegin()->first, 1030);
        EXPECT_DOUBLE_EQ(start.rbegin()->second->value()->number(), 100);
        EXPECT_EQ(keyCount(layer), 0u) << text;
    }
}

} // namespace
