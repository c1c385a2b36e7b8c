/*
 * Feeds short JSON texts to JX1_TextConstructor and checks the keyframe streams, animators and
 * selectors that come out. The fixture builds a config, a composition at 25 frames per second and
 * a text layer, and construct() runs the constructor on them. Tests then read results back from
 * the layer, using streamOf() to find a stream by match name and times() to reduce it to its key
 * times. Key times are milliseconds, so one frame is 40 at this rate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../TemplateTestUtil.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/jx1/JX1_TextConstructor.h"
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

const std::string kDatas = std::string(NQ_TEST_DATA_DIR) + "/jx1/datas";

class JX1TextConstructorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures by reference and fills the member, so the config outlives the log
        // capture and is there for the validity check.
        nqtest::captureLog([&] { config = std::make_unique<Config>(kDatas, false); });
        ASSERT_TRUE(config->isValid());
        // The expected times rest on this rate: index 5 becomes 200 and index 10 becomes 400.
        // Changing it breaks them.
        comp.setFrameRate(25);
        layer = std::make_unique<RenderTextLayer>(&comp);
    }

    void construct(const std::string& json)
    {
        // The test texts use single quotes for readability and go through q() before parsing. The
        // parsed document dies on return, so tests read results from the layer alone.
        rapidjson::Document doc = parseJson(q(json));
        JX1_TextConstructor::ConstructText(layer.get(), config.get(), doc);
    }

    std::shared_ptr<TextAnimator> animator(size_t index) const
    {
        const auto all = layer->provider()->textAnimatorGroup()->animations();
        // An index past the end gives null, which a test can assert on instead of reading out of
        // bounds.
        return index < all.size() ? all[index] : nullptr;
    }

    std::unique_ptr<Config> config;
    // Members are destroyed in reverse order, so the layer goes before the composition whose
    // address it was given.
    RenderComp comp{nullptr, 100, 100, 300, "comp"};
    std::unique_ptr<RenderTextLayer> layer;
};

// The first stream with the name is returned. A null animation gives null, which times() accepts,
// so a missing animation shows up as a failed comparison and not as a crash.
std::shared_ptr<KeyframeStream> streamOf(const std::shared_ptr<BaseAnimation>& animation, const std::string& name)
{
    if (!animation) {
        return nullptr;
    }
    for (const auto& stream : animation->streams()) {
        if (stream->matchName() == name) {
            return stream;
        }
    }
    return nullptr;
}

// An empty result stands for a missing stream as well as for one without keys.
std::vector<long long> times(const std::shared_ptr<KeyframeStream>& stream)
{
    std::vector<long long> out;
    if (stream) {
        for (const auto& key : stream->keyframes()) {
            out.push_back(key.first);
        }
    }
    return out;
}

} // namespace

TEST_F(JX1TextConstructorTest, DocumentKeyframesCarryTheTextSettings)
{
    // The size stands outside the document but must reach both of its keys. Index 25 at 25 frames
    // per second is the key at 1000.
    construct("{'text_property': {'size': 30}, 'description': 'Title text',"
              " 'document': {'value': [{'index': 0, 'value': 'A'}, {'index': 25, 'value': 'B'}]}}");
    const auto documents = layer->provider()->documentStream();
    ASSERT_EQ(times(documents), (std::vector<long long>{0, 1000}));
    const auto keys = documents->keyframes();
    const TextDocument* a = keys.at(0)->value()->document();
    const TextDocument* b = keys.at(1000)->value()->document();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->styledText.plainText(), "A");
    EXPECT_EQ(b->styledText.plainText(), "B");
    for (const TextDocument* d : {a, b}) {
        EXPECT_EQ(d->styledText.defaultStyle.fontSize, 30);
        // has() tells that an attribute was set, apart from its value: bold counts as set here
        // although the JSON does not name it and its value is false.
        EXPECT_TRUE(d->styledText.defaultStyle.has(PerCharStyle::kFauxBold));
        EXPECT_TRUE(d->styledText.defaultStyle.has(PerCharStyle::kFauxItalic));
        EXPECT_FALSE(d->styledText.defaultStyle.fauxBold);
    }
    EXPECT_EQ(layer->provider()->textAnimatorGroup()->name(), "Title text");
    EXPECT_EQ(layer->provider()->textAnimatorGroup()->textSize(), 30);
}

TEST_F(JX1TextConstructorTest, ADocumentKeyWithoutIndexReplacesThePrevious)
{
    // The second entry has no index and lands on the time of the first, 5 * 40 = 200, not on frame
    // 0. One key is left, holding the later value.
    construct("{'document': {'value': [{'index': 5, 'value': 'A'}, {'value': 'B'}]}}");
    const auto documents = layer->provider()->documentStream();
    ASSERT_EQ(times(documents), (std::vector<long long>{200}));
    EXPECT_EQ(documents->keyframes().at(200)->value()->document()->styledText.plainText(), "B");
}

TEST_F(JX1TextConstructorTest, AnimatorPropertiesAtTheirFrames)
{
    // Each property probes one rule: an index that offsets its values, value2 beside value, a
    // triple where two numbers are used, and a plain number where an object is expected.
    construct("{'animator': [{"
              " 'opacity': {'index': 10, 'value': [0, 100]},"
              " 'position': {'value': [[10, 20]], 'value2': [[30, 40]]},"
              " 'line_spacing': {'value': [[0, 5, 9]]},"
              " 'text_stroke': {'color': {'value': ['#FF00FF00']}, 'opacity': {'value': [50]},"
              "  'hue': {'value': [1]}, 'saturation': {'value': [2]}, 'brightness': {'value': [3]}},"
              " 'rotate': 5,"
              " 'selector': [{'type': 1, 'start': {'value': [10]}, 'end': {'value': [90]}}, {'type': 2}]}]}");
    const auto a = animator(0);
    ASSERT_NE(a, nullptr);
    const auto opacity = streamOf(a->getAnimation(BaseAnimation::kOpacity), "ADBE Text Opacity");
    // Values without times of their own take one frame each from the index on: frames 10 and 11,
    // so 400 and 440.
    ASSERT_EQ(times(opacity), (std::vector<long long>{400, 440}));
    EXPECT_DOUBLE_EQ(opacity->keyframes().at(440)->value()->number(), 100.0);

    const auto position = streamOf(a->getAnimation(BaseAnimation::kPosition), "ADBE Text Position 3D");
    ASSERT_EQ(times(position), (std::vector<long long>{0}));
    EXPECT_EQ(position->keyframes().at(0)->value()->vec3(), Vec3T<float>(30, 40, 0)) << "value2 wins";

    const auto spacing = streamOf(a->getAnimation(BaseAnimation::kLineSpace), "ADBE Text Line Spacing");
    ASSERT_EQ(times(spacing), (std::vector<long long>{0}));
    EXPECT_EQ(spacing->keyframes().at(0)->value()->vec2(), Vec2T<float>(0, 5));

    const auto stroke = a->getAnimation(BaseAnimation::kStrokeColor);
    for (const char* name : {"ADBE Text Stroke Color", "ADBE Text Stroke Opacity", "ADBE Text Stroke Hue",
             "ADBE Text Stroke Saturation", "ADBE Text Stroke Brightness"}) {
        EXPECT_EQ(times(streamOf(stroke, name)).size(), 1u) << name;
    }
    EXPECT_EQ(a->getAnimation(BaseAnimation::kRotation), nullptr) << "a property that is no object is ignored";

    const auto& selectors = a->selectorMixer()->selectors();
    ASSERT_EQ(selectors.size(), 1u) << "a selector of another type is dropped";
    auto* range = dynamic_cast<SelectorRange*>(selectors[0].get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(times(range->percentStartStream()), (std::vector<long long>{0})) << "no unit: percent streams";
    // The unit picks which pair of streams receives the keys, and the other one stays empty.
    EXPECT_TRUE(times(range->indexStartStream()).empty());
}

TEST_F(JX1TextConstructorTest, IndexUnitsUseTheIndexStreamsAndANullLayerCountsPlainFrames)
{
    // With no layer there is no composition to ask for a rate, so the last argument decides: frame
    // 3 at 30 per second is 100, where the fixture's 25 would give 120.
    const rapidjson::Document doc
        = parseJson(q("{'type': 1, 'options': {'unit': 2}, 'start': {'index': 3, 'value': [1]}}"));
    const auto selector = JX1_TextConstructor::LoadTextSelector(nullptr, config.get(), doc, 30.0f);
    auto* range = dynamic_cast<SelectorRange*>(selector.get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(times(range->indexStartStream()), (std::vector<long long>{100}));
    EXPECT_TRUE(times(range->percentStartStream()).empty());
}
