/*
 * Feeds small JSON records to JX2_LayerConstructor::ConstructLayer and checks the layer that comes
 * back, or that none does. The fixture's make() parses a record and builds a layer against the
 * shared comp, and the tests then look at class, flags, timing, ids and blend settings. Tests that
 * expect frame numbers set the comp's frame rate before calling make(). Malformed records are
 * expected to give a null pointer, while a bad optional key is expected to leave the default in
 * place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TemplateTestUtil.h"
#include "properties/KeyframeStream.h"
#include "support/LogCapture.h"
#include "template/jx2/JX2_LayerConstructor.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderAdjustmentLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLightLayer.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

class JX2LayerConstructorTest : public testing::Test {
protected:
    // Takes ownership of the raw pointer from ConstructLayer, so a refused record shows up as an
    // empty unique_ptr. The parsed document is destroyed on return, so whatever the tests read
    // later must have been built from it, not point into it.
    std::unique_ptr<RenderLayer> make(const std::string& record)
    {
        rapidjson::Document doc = parseJson(q(record));
        return std::unique_ptr<RenderLayer>(JX2_LayerConstructor::ConstructLayer(&comp, doc));
    }

    // Layers keep a pointer to this comp (see the parentComp() check). As a fixture member it
    // outlives the layers that the test bodies own.
    RenderComp comp{nullptr, 100, 100, 300, "comp"};
};

TEST_F(JX2LayerConstructorTest, ClassFromKindAndFlags)
{
    struct Case {
        const char* record;
        int kind;
        int flags;
    };
    // The last record pins how oversized flags are narrowed: 4294969345 is 2^32 + 2049, and only
    // the low 32 bits, 2049 or 0x801, are expected to remain.
    const Case cases[] = {
        {"{'l': 0, 'f': 3}", RenderLayer::kKindAV, 3},
        {"{'l': 1, 'f': 1, 'lt': 2}", RenderLayer::kKindLight, 1},
        {"{'l': 2, 'f': 4294969345}", RenderLayer::kKindCamera, 0x801},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RenderLayer> layer = make(c.record);
        ASSERT_TRUE(layer) << c.record;
        EXPECT_EQ(layer->kind(), c.kind) << c.record;
        EXPECT_EQ(layer->layerFlags(), c.flags) << c.record;
        EXPECT_EQ(layer->parentComp(), &comp);
    }
    struct Class {
        const char* record;
        bool (*is)(RenderLayer*);
    };
    // Flags can override the kind. 65539 is 0x10003, and the 0x10000 bit turns kind 3 from text
    // into a null layer. 515 is 0x203, and the 0x200 bit turns kind 0 into an adjustment layer,
    // while kinds 3 and 4 keep their text and shape classes.
    const Class classes[] = {
        {"{'l': 3, 'f': 65539}", [](RenderLayer* l) { return dynamic_cast<RenderNullLayer*>(l) != nullptr; }},
        {"{'l': 0, 'f': 515}", [](RenderLayer* l) { return dynamic_cast<RenderAdjustmentLayer*>(l) != nullptr; }},
        {"{'l': 3, 'f': 515}",
            [](RenderLayer* l) { return dynamic_cast<RenderTextLayer*>(l) != nullptr && l->isAdjustmentLayer(); }},
        {"{'l': 4, 'f': 515}", [](RenderLayer* l) { return dynamic_cast<RenderShapeLayer*>(l) != nullptr; }},
        {"{'l': 3, 'f': 3}", [](RenderLayer* l) { return dynamic_cast<RenderTextLayer*>(l) != nullptr; }},
        {"{'l': 4, 'f': 3}", [](RenderLayer* l) { return dynamic_cast<RenderShapeLayer*>(l) != nullptr; }},
    };
    for (const Class& c : classes) {
        std::unique_ptr<RenderLayer> layer = make(c.record);
        ASSERT_TRUE(layer) << c.record;
        EXPECT_TRUE(c.is(layer.get())) << c.record;
    }
    EXPECT_TRUE(dynamic_cast<RenderAVLayer*>(make("{'l': 0, 'f': 3}").get()));
    EXPECT_TRUE(dynamic_cast<RenderLightLayer*>(make("{'l': 1, 'f': 3, 'lt': 0}").get()));
    EXPECT_TRUE(dynamic_cast<RenderCameraLayer*>(make("{'l': 2, 'f': 3}").get()));

    // Each record breaks one requirement: 3.0 parses as a double, not an integer; 'l' or 'f' is
    // absent; the kind is outside 0 to 4 or is a string; a light has no numeric 'lt'; or the root
    // is an array.
    for (const char* bad : {"{'l': 0, 'f': 3.0}", "{'l': 0}", "{'f': 3}", "{'l': 5, 'f': 3}", "{'l': -1, 'f': 3}",
             "{'l': 1, 'f': 3}", "{'l': 1, 'f': 3, 'lt': 'x'}", "[]", "{'l': '0', 'f': 3}"}) {
        EXPECT_FALSE(make(bad)) << bad;
    }
}

// Only a reversed layer (negative stretch) runs backwards over a span of negative duration.
TEST_F(JX2LayerConstructorTest, NegativeDurationIsRefusedUnlessTheLayerIsReversed)
{
    comp.setFrameRate(25.0);
    // 'r' holds start, in point and duration in seconds. An unreadable 'e' falls back to a stretch
    // of 1, so it does not excuse a negative duration. With 'e' at -1 the duration stays -4 and is
    // not made positive, and zero is accepted.
    const struct {
        const char* record;
        bool built;
        double duration;
    } cases[] = {
        {"{'l': 0, 'f': 3, 'a': 4, 'r': [0, 0, -2]}", false, 0},
        {"{'l': 0, 'f': 3, 'a': 4, 'r': [0, 0, -2], 'e': 1}", false, 0},
        {"{'l': 4, 'f': 3, 'a': 4, 'r': [0, 1, -0.04], 'e': 'x'}", false, 0},
        {"{'l': 0, 'f': 65539, 'a': 4, 'r': [0, 0, -1e300]}", false, 0},
        {"{'l': 0, 'f': 3, 'a': 4, 'r': [6, 6, -4], 'e': -1}", true, -4},
        {"{'l': 0, 'f': 3, 'a': 4, 'r': [0, 0, 0]}", true, 0},
        {"{'l': 0, 'f': 3, 'a': 4, 'r': [0, 0, 2]}", true, 2},
    };
    for (const auto& c : cases) {
        std::unique_ptr<RenderLayer> layer;
        const std::string log = nqtest::captureLog([&] { layer = make(c.record); });
        ASSERT_EQ(layer != nullptr, c.built) << c.record;
        if (layer) {
            EXPECT_DOUBLE_EQ(layer->layerDuration().seconds(), c.duration) << c.record;
            EXPECT_EQ(log.find("negative"), std::string::npos) << c.record << ": " << log;
        } else {
            // The message must name the layer by its 'a' value. It is matched in two pieces, so
            // the way the duration itself is printed is left open.
            EXPECT_NE(log.find("layer '4': duration"), std::string::npos) << c.record << ": " << log;
            EXPECT_NE(log.find("is negative: this record is skipped"), std::string::npos) << c.record << ": " << log;
        }
    }
}

TEST_F(JX2LayerConstructorTest, CommonKeys)
{
    comp.setFrameRate(25.0);
    // At 25 frames per second the start of 1.5 s is 37.5 frames and must read as 37, so the
    // fraction is dropped and not rounded up.
    std::unique_ptr<RenderLayer> layer = make("{'l': 0, 'f': 3, 'a': 12, 'ui_key': 'img_1', 'e': 2.0,"
                                              " 'r': [1.5, 2, 10], 'ss': {'m': 'ADBE AV Layer', 'g': 1, 'gs': ["
                                              "  {'m': 'ADBE Transform Group', 'g': 1, 'gs': ["
                                              "   {'m': 'ADBE Opacity', 'g': 0, 't': 5, 'v': 25}]}]}}");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->layerID(), "12");
    EXPECT_EQ(layer->uiKey(), "img_1");
    EXPECT_DOUBLE_EQ(layer->stretch(), 2.0);
    EXPECT_DOUBLE_EQ(layer->layerStartTime().seconds(), 1.5);
    EXPECT_EQ(layer->layerStartTime().frame(), 37);
    EXPECT_EQ(layer->layerInPoint().frame(), 50);
    EXPECT_EQ(layer->layerDuration().frame(), 250);
    EXPECT_DOUBLE_EQ(layer->transformManager()->opacityStream()->defaultValue()->number(), 25.0);

    // Ids may be strings or integers: 'a' as '12' gives the same id as 12 above, and 'p' as 7 or
    // '7' gives "7".
    std::unique_ptr<RenderLayer> named = make("{'l': 0, 'f': 3, 'a': '12', 'p': 7, 'r': [1, 2], 'e': 'x'}");
    EXPECT_EQ(named->layerID(), "12");
    EXPECT_EQ(named->linkedLayerID(), "7");
    EXPECT_DOUBLE_EQ(named->stretch(), 1.0);
    EXPECT_DOUBLE_EQ(named->layerInPoint().seconds(), 0.0) << "'r' with fewer than 3 elements is ignored";
    EXPECT_EQ(make("{'l': 0, 'f': 3, 'p': '7'}")->linkedLayerID(), "7");

    // 't' needs three elements. [5, 0, 1] sets both blend mode and matte type, but [5, 0] changes
    // neither, even though its 5 is present.
    std::unique_ptr<RenderLayer> blended = make("{'l': 0, 'f': 3, 's': 'key', 't': [5, 0, 1]}");
    auto* av = dynamic_cast<RenderAVLayer*>(blended.get());
    EXPECT_EQ(av->blendMode(), BlendMultiply);
    EXPECT_EQ(av->matteType(), 1);
    EXPECT_EQ(av->sourceID(), "key");
    // release() keeps the layer alive past this statement, as the temporary unique_ptr would
    // otherwise destroy it. The test then owns it and deletes it below.
    auto* unblended = dynamic_cast<RenderAVLayer*>(make("{'l': 0, 'f': 3, 's': '', 't': [5, 0]}").release());
    EXPECT_EQ(unblended->blendMode(), BlendNormal);
    EXPECT_EQ(unblended->matteType(), 0);
    EXPECT_EQ(unblended->sourceID(), "");
    delete unblended;

    // A fractional 'a' and a numeric 'ui_key' are not usable ids, so both are ignored. rfind with
    // position 0 acts as a starts-with test.
    std::unique_ptr<RenderLayer> plain = make("{'l': 0, 'f': 3, 'a': 1.5, 'ui_key': 3}");
    EXPECT_EQ(plain->layerID().rfind("jx_", 0), 0u) << "the class's own id stays";
    EXPECT_EQ(plain->uiKey(), "");
}

} // namespace
