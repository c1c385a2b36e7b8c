/*
 * Builds layers from JSON through JX1_LayerConstructor and checks their class, flags, timing,
 * transform streams, styles and masks. The fixture prepares a Config on the test data folder and a
 * 25 fps composition; make() fills in the asset prefix, parses the text and returns the layer. The
 * first test walks a table of inline records, the next two read values from data files or expect
 * them to be refused, and the last one takes its records from a second Config to follow parent
 * links that loop. Keyframe times are milliseconds, so frame 1 is at 40.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../TemplateTestUtil.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/StreamNames.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/jx1/JX1_LayerConstructor.h"
#include "tree/MaskGroup.h"
#include "tree/MaskRender.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderAdjustmentLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

const std::string kDatas = std::string(NQ_TEST_DATA_DIR) + "/jx1/datas";

// googletest makes a new fixture object for each test, so no test sees layers or settings that
// another one left in comp.
class JX1LayerConstructorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must run before make() or withPrefix(), which both dereference config.
        nqtest::captureLog([&] { config = std::make_unique<Config>(kDatas, false); });
        ASSERT_TRUE(config->isValid());
        comp.setFrameRate(25);
    }

    // Layer JSON with "P&" standing for the template's prefix (asset keys are prefixed).
    std::string withPrefix(std::string json) const
    {
        // The search resumes after the inserted prefix. Starting again at the same place would
        // loop for ever if the prefix itself held "P&". With a prefix of "ab_", "P&clip" becomes
        // "ab_clip" and the search goes on at "clip".
        for (size_t at = json.find("P&"); at != std::string::npos; at = json.find("P&", at)) {
            json.replace(at, 2, config->prefix());
            at += config->prefix().size();
        }
        return q(json);
    }

    // Gives the caller ownership of the layer, or an empty pointer when the constructor refuses
    // the record. The parsed document is gone once this returns, so whatever a test reads from the
    // layer has to live in the layer itself.
    std::unique_ptr<RenderLayer> make(const std::string& json)
    {
        rapidjson::Document doc = parseJson(withPrefix(json));
        return std::unique_ptr<RenderLayer>(JX1_LayerConstructor::ConstructLayer(&comp, config.get(), doc));
    }

    // Members are destroyed in reverse order, so comp goes before config. Layers that a test body
    // holds go before both.
    std::unique_ptr<Config> config;
    RenderComp comp{nullptr, 100, 100, 300, "comp"};
};

std::shared_ptr<KeyframeStream> transform(const RenderLayer& layer, const std::string& name)
{
    return layer.transformManager()->stream(name);
}

// Like number() below, this reads the default of the stream and says nothing about its keyframes;
// the data file tests look at those directly.
Vec3T<float> vec3(const std::shared_ptr<KeyframeStream>& stream)
{
    return stream->defaultValue()->vec3();
}

double number(const std::shared_ptr<KeyframeStream>& stream)
{
    return stream->defaultValue()->number();
}

// Looks the style up by its type, not by its position in the record, so the order of the
// 'layerStyles' list doesn't matter to the checks.
double styleValue(const RenderAVLayer& layer, unsigned int type, const std::string& id)
{
    const auto style = layer.layerStyles().at(type);
    return style->rootStream()->getKeyframeStreamByMatchName(id)->defaultValue()->number();
}

// Accepts classes derived from T as well. A case that must exclude a more special layer needs a
// second check, as the text bit with a photo asset does.
template <class T> bool is(const RenderLayer& layer)
{
    return dynamic_cast<const T*>(&layer) != nullptr;
}

} // namespace

TEST_F(JX1LayerConstructorTest, LayerCases)
{
    // The check takes a mutable layer so that it can cast down to the concrete class; its casts
    // are static, so the record's type has to yield that class.
    struct Case {
        const char* what;
        const char* json;
        std::function<void(RenderLayer&)> check;
    };
    const Case cases[] = {
        {"0x401 is a null layer", "{'type': 1025, 'source': 'P&photo'}",
            [](RenderLayer& l) {
                // 1025 is 0x401, that is 0x400 plus 1. The null bit wins even though the other bit
                // is set and a source is named.
                EXPECT_TRUE(is<RenderNullLayer>(l));
                EXPECT_NE(l.layerFlags() & RenderLayer::kFlagNull, 0);
            }},
        {"camera", "{'type': 4, 'focal': 1200}",
            [](RenderLayer& l) {
                ASSERT_TRUE(is<RenderCameraLayer>(l));
                // A constant focal length is stored as one key at time 0, not as a default, so
                // reading the default would miss it.
                EXPECT_EQ(static_cast<RenderCameraLayer&>(l).zoomStream()->keyframes().at(0)->value()->number(), 1200);
                EXPECT_NE(l.layerFlags() & 0x2000, 0);
            }},
        {"text bit with a text asset", "{'type': 9, 'source': 'P&title'}",
            [](RenderLayer& l) {
                // 9 is 8 plus 1. The text bit alone doesn't decide the class: the same 9 with the
                // photo asset below gives an ordinary layer without the collapse flag.
                EXPECT_TRUE(is<RenderTextLayer>(l));
                EXPECT_NE(l.layerFlags() & RenderLayer::kFlagCollapse, 0);
            }},
        {"text bit with another asset", "{'type': 9, 'source': 'P&photo'}",
            [](RenderLayer& l) {
                EXPECT_TRUE(is<RenderAVLayer>(l));
                EXPECT_FALSE(is<RenderTextLayer>(l));
                EXPECT_EQ(l.layerFlags() & RenderLayer::kFlagCollapse, 0);
            }},
        {"collapse bit on a replaceable file", "{'type': 131073, 'source': 'P&photo'}",
            [](RenderLayer& l) { EXPECT_EQ(l.layerFlags() & RenderLayer::kFlagCollapse, 0); }},
        {"collapse bit on another file", "{'type': 131073, 'source': 'P&clip'}",
            [](RenderLayer& l) { EXPECT_NE(l.layerFlags() & RenderLayer::kFlagCollapse, 0); }},
        {"adjustment footage with effects once each",
            "{'type': 513, 'source': 'P&clip', 'effects': [{'name': 'ADBE Magnify'}, {'name': 'Nothing'}]}",
            [this](RenderLayer& l) {
                EXPECT_TRUE(is<RenderAdjustmentLayer>(l));
                EXPECT_TRUE(l.isAdjustmentLayer());
                // Two effects are listed and the unknown 'Nothing' is dropped, so exactly one is
                // left. A count of two would mean that the known one had been added twice or the
                // unknown one kept.
                ASSERT_EQ(l.effects().size(), 1u);
                EXPECT_EQ(l.effects()[0]->matchName(), "ADBE Magnify");
                EXPECT_EQ(l.effects()[0]->parent(), &l);
                // An adjustment layer of type 513 (0x200 plus 1) still keeps its footage source.
                EXPECT_EQ(static_cast<RenderAVLayer&>(l).sourceID(), config->prefix() + "clip");
            }},
        {"ids, source, blend and matte",
            "{'type': 2049, 'source': 'P&clip', 'uuid': 'u1', 'ui_key': 'k', 'parent': 'u0', 'blend': 3, "
            "'matte': 2, 'enabled': false, 'resample': 1}",
            [this](RenderLayer& l) {
                auto& av = static_cast<RenderAVLayer&>(l);
                EXPECT_EQ(av.sourceID(), config->prefix() + "clip");
                EXPECT_EQ(l.layerID(), "u1");
                EXPECT_EQ(l.uiKey(), "k");
                // The parent id is kept as text even though no layer "u0" exists in comp; the
                // constructor doesn't look it up.
                EXPECT_EQ(l.linkedLayerID(), "u0");
                // The blend number is used directly as the enum value, so the order of BlendMode
                // is part of the file format.
                EXPECT_EQ(av.blendMode(), static_cast<BlendMode>(3));
                EXPECT_EQ(av.matteType(), 2);
                EXPECT_FALSE(l.enabled());
                EXPECT_EQ(l.resampleMode(), 1);
                EXPECT_NE(l.layerFlags() & RenderLayer::kFlagAudio, 0);
            }},
        {"an integer parent is ignored", "{'type': 1024, 'parent': 0}",
            [](RenderLayer& l) { EXPECT_EQ(l.linkedLayerID(), ""); }},
        {"range of two", "{'type': 1024, 'range': [10, 50]}",
            [](RenderLayer& l) {
                // With two numbers the first serves as both start and in point: 10 / 25 = 0.4 s.
                // The second is a length, not an end: 50 / 25 = 2 s.
                EXPECT_DOUBLE_EQ(l.layerStartTime().seconds(), 0.4);
                EXPECT_DOUBLE_EQ(l.layerInPoint().seconds(), 0.4);
                EXPECT_DOUBLE_EQ(l.layerDuration().seconds(), 2.0);
            }},
        {"range of three", "{'type': 1024, 'range': [10, 12, 50], 'stretch': 2}",
            [](RenderLayer& l) {
                EXPECT_DOUBLE_EQ(l.layerStartTime().seconds(), 0.4);
                // With three numbers the in point has its own place, 12 / 25 = 0.48 s, and the
                // length moves to the third. A stretch of 2 leaves the duration at 2 s. In the
                // next case a fourth number, 30, would make it 50 / 30 = 1.67 s if it were used,
                // but the composition's 25 applies.
                EXPECT_DOUBLE_EQ(l.layerInPoint().seconds(), 0.48);
                EXPECT_DOUBLE_EQ(l.layerDuration().seconds(), 2.0);
                EXPECT_DOUBLE_EQ(l.stretch(), 2.0);
            }},
        {"range with a rate the composition overrides", "{'type': 1024, 'range': [10, 12, 50, 30]}",
            [](RenderLayer& l) { EXPECT_DOUBLE_EQ(l.layerDuration().seconds(), 2.0); }},
        {"scale factors", "{'type': 1024, 'transform': {'s': [0.5, 2]}}",
            [](RenderLayer& l) {
                // Factors become percentages: 0.5 gives 50 and 2 gives 200. The missing third axis
                // is filled with 100, not 0, which would flatten the layer.
                EXPECT_EQ(vec3(transform(l, LayerStreamNames::SCALE)), Vec3T<float>(50, 200, 100));
                EXPECT_TRUE(l.transformManager()->legacyTransform());
            }},
        {"anchor less the offset", "{'type': 1024, 'anchor_offset': [10, 20], 'transform': {'a': [100, 100]}}",
            [](RenderLayer& l) {
                // The offset is taken off the anchor, 100 - 10 = 90 and 100 - 20 = 80, and is also
                // kept on its own. The text layer in the next case gets the same numbers and keeps
                // its anchor at 100.
                EXPECT_EQ(vec3(transform(l, LayerStreamNames::ANCHORPOINT)), Vec3T<float>(90, 80, 0));
                EXPECT_EQ(l.transformManager()->anchorOffset(), Vec3T<float>(10, 20, 0));
            }},
        {"text anchor as given",
            "{'type': 9, 'source': 'P&title', 'anchor_offset': [10, 20], 'transform': {'a': [100, 100]}}",
            [](RenderLayer& l) {
                EXPECT_EQ(vec3(transform(l, LayerStreamNames::ANCHORPOINT)), Vec3T<float>(100, 100, 0));
            }},
        {"position, opacity and rotation", "{'type': 1024, 'transform': {'p': [1, 2, 3], 't': 0.25, 'r': 45}}",
            [](RenderLayer& l) {
                EXPECT_EQ(vec3(transform(l, LayerStreamNames::POSITION)), Vec3T<float>(1, 2, 3));
                // 't' is a fraction, so 0.25 becomes 25. A single number for 'r' turns the layer
                // about Z and leaves X at 0.
                EXPECT_DOUBLE_EQ(number(transform(l, LayerStreamNames::OPACITY)), 25);
                EXPECT_DOUBLE_EQ(number(transform(l, LayerStreamNames::ROTATE_Z)), 45);
                EXPECT_DOUBLE_EQ(number(transform(l, LayerStreamNames::ROTATE_X)), 0);
            }},
        {"rotation array and bad vectors", "{'type': 1024, 'transform': {'r': [1, 2, 3], 'p': [1], 's': 'x'}}",
            [](RenderLayer& l) {
                // An array for 'r' feeds the axes in the order X, Y, Z.
                EXPECT_DOUBLE_EQ(number(transform(l, LayerStreamNames::ROTATE_X)), 1);
                EXPECT_DOUBLE_EQ(number(transform(l, LayerStreamNames::ROTATE_Y)), 2);
                // A position with one element and a scale that is a string are both passed over,
                // so the streams keep their defaults of 0 and 100 and the layer is still built.
                EXPECT_EQ(vec3(transform(l, LayerStreamNames::POSITION)), Vec3T<float>(0, 0, 0));
                EXPECT_EQ(vec3(transform(l, LayerStreamNames::SCALE)), Vec3T<float>(100, 100, 100));
            }},
        {"time remap", "{'type': 1024, 'remap': 1.5}",
            [](RenderLayer& l) {
                // A constant remap becomes one key at time 0, and the flag has to come with it.
                // The data file names that are refused in a later test leave both unset.
                ASSERT_EQ(l.timeRemapStream()->keyframeSize(), 1u);
                EXPECT_EQ(l.timeRemapStream()->keyframes().at(0)->value()->number(), 1.5);
                EXPECT_NE(l.layerFlags() & RenderLayer::kFlagTimeRemap, 0);
            }},
        {"local of 15 is ignored", "{'type': 1024, 'local': [1,0,0,0, 0,1,0,0, 0,0,1,0, 5,5,0]}",
            [](RenderLayer& l) { EXPECT_EQ(l.getLayerLocalAETransform(), Mat4T<float>()); }},
        {"local of 16", "{'type': 1024, 'local': [1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,0,1]}",
            [](RenderLayer& l) { EXPECT_EQ(l.getLayerLocalAETransform().data()[13], 6); }},
        {"two colour overlays keep the first",
            "{'type': 1, 'source': 'P&clip', 'layerStyles': [{'name': 'solidFill/enabled', 'data': [0, 0, 1, 0, 0.5]}, "
            "{'name': 'solidFill/enabled', 'data': [0, 1, 0, 0, 1]}, {'name': 'frameFX/enabled', 'data': [0, 1, 1, 1, "
            "1, 4]}]}",
            [](RenderLayer& l) {
                auto& av = static_cast<RenderAVLayer&>(l);
                // Three styles are listed, but the second overlay has the same type as the first
                // and doesn't count. It is red at full opacity, so if it won, the colour and the
                // opacity below would both differ.
                ASSERT_EQ(av.layerStyles().size(), 2u);
                const auto overlay = av.layerStyles().at(RenderLayerStyle::kTypeColorOverlay);
                EXPECT_EQ(
                    overlay->rootStream()->getKeyframeStreamByMatchName("solidFill/color")->defaultValue()->color(),
                    ColorT<float>(0, 1, 0, 1));
                // The last of the five elements is a fraction, 0.5 becoming 50; the first one is
                // the mode, 0.
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeColorOverlay, "solidFill/opacity"), 50);
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeColorOverlay, "solidFill/mode2"), 0);
                // Six elements are too few for a stroke: its defaults stay.
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeStroke, "frameFX/size"), 3);
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeStroke, "frameFX/opacity"), 100);
            }},
        {"drop-shadow size three times",
            "{'type': 1, 'source': 'P&clip', 'layerStyles': [{'name': 'dropShadow/enabled', "
            "'data': [0, 0, 0, 0, 0.75, 120, 10, 2]}, {'data': [1]}, {'name': 'frameFX/enabled', "
            "'data': [1, 1, 1, 1, 0.5, 4, 2]}]}",
            [](RenderLayer& l) {
                auto& av = static_cast<RenderAVLayer&>(l);
                // The entry without a name is skipped and doesn't stop the list: the stroke after
                // it is still read.
                ASSERT_EQ(av.layerStyles().size(), 2u);
                // The eighth element is the size, and blur takes three times that, 2 * 3 = 6.
                // Opacity is scaled to a percentage, 0.75 to 75, while distance stays at 10.
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeDropShadow, "dropShadow/blur"), 6);
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeDropShadow, "dropShadow/opacity"), 75);
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeDropShadow, "dropShadow/distance"), 10);
                // With seven elements the stroke is read: opacity 0.5 becomes 50, size is 4 and
                // style 2. One element fewer left the defaults in the case above.
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeStroke, "frameFX/size"), 4);
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeStroke, "frameFX/style"), 2);
                EXPECT_DOUBLE_EQ(styleValue(av, RenderLayerStyle::kTypeStroke, "frameFX/opacity"), 50);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RenderLayer> layer;
        nqtest::captureLog([&] { layer = make(c.json); });
        // A failed ASSERT inside a check returns from that lambda alone, but this one ends the
        // whole test, since there is no layer to pass on.
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->parentComp(), &comp);
        c.check(*layer);
    }
    // Each of these must give no layer: a type that is missing, a string, a fraction or 0, the
    // bits 2 and 16 on their own, and a root that isn't an object.
    for (const char* json : {"{'source': 'P&clip'}", "{'type': '1'}", "{'type': 2}", "{'type': 16}", "{'type': 0}",
             "{'type': 1.5}", "[1]"}) {
        EXPECT_EQ(make(json), nullptr) << json;
    }
    std::unique_ptr<RenderLayer> noName;
    // A nameless style is reported with an empty name, so the message ends right after "named ".
    const std::string log = nqtest::captureLog([&] { noName = make("{'type': 1, 'layerStyles': [{'data': []}]}"); });
    EXPECT_NE(log.find("Can not find layer style named "), std::string::npos) << log;
}

// Per-frame transform, remap, zoom, style and mask data files of the template's data folder.
TEST_F(JX1LayerConstructorTest, DataFiles)
{
    // One layer takes its transform, remap, mask and style from separate files, so the checks
    // below also show that the loaders don't disturb each other.
    auto layer = make("{'type': 1, 'source': 'P&clip', 'range': [0, 0, 50], 'anchor_offset': [1, 1], "
                      "'transform': 'transform.json', 'remap': 'remap.json', 'mask': 'mask.json', "
                      "'layerStyles': [{'name': 'dropShadow/enabled', 'data': 'style.json'}]}");
    ASSERT_TRUE(layer);
    // The copy of the keyframes is indexed by time, not by position: at(40) is the key of frame 1
    // at 25 fps.
    const auto position = transform(*layer, LayerStreamNames::POSITION)->keyframes();
    ASSERT_EQ(position.size(), 2u);
    EXPECT_EQ(position.at(0)->value()->vec3(), Vec3T<float>(1, 2, 0));
    EXPECT_EQ(position.at(40)->value()->vec3(), Vec3T<float>(3, 4, 5));
    EXPECT_EQ(position.at(0)->interpolatorType(), kInterpolatorLinear);
    EXPECT_EQ(
        transform(*layer, LayerStreamNames::SCALE)->keyframes().at(0)->value()->vec3(), Vec3T<float>(50, 100, 100));
    EXPECT_EQ(transform(*layer, LayerStreamNames::OPACITY)->keyframes().at(0)->value()->number(), 50);
    // The anchor offset of (1, 1) is taken off per frame as well, so (9, 19) stands for (10, 20)
    // before the shift. The -0 compares equal to 0.
    EXPECT_EQ(
        transform(*layer, LayerStreamNames::ANCHORPOINT)->keyframes().at(40)->value()->vec3(), Vec3T<float>(9, 19, -0));
    const auto rotateZ = transform(*layer, LayerStreamNames::ROTATE_Z)->keyframes();
    EXPECT_EQ(rotateZ.at(0)->value()->number(), 10);
    EXPECT_EQ(rotateZ.at(40)->value()->number(), 3);
    // X has a key for one frame while Z has keys at 0 and 40, so a frame may set Z alone, just as
    // a single number does inline.
    EXPECT_EQ(transform(*layer, LayerStreamNames::ROTATE_X)->keyframes().size(), 1u);

    const auto remap = layer->timeRemapStream()->keyframes();
    ASSERT_EQ(remap.size(), 3u);
    // Times 80 and 160 are frames 2 and 4, so remap keys needn't fall on neighbouring frames.
    EXPECT_EQ(remap.at(80)->value()->number(), 0.5);
    EXPECT_EQ(remap.at(160)->value()->number(), 1.0);
    EXPECT_NE(layer->layerFlags() & RenderLayer::kFlagTimeRemap, 0);

    auto& av = static_cast<RenderAVLayer&>(*layer);
    ASSERT_TRUE(av.maskGroup());
    EXPECT_TRUE(av.maskGroup()->compatible());
    ASSERT_NE(av.maskGroup()->maskRender(), nullptr);
    EXPECT_EQ(av.maskGroup()->maskRender()->startFrame(), 5);
    EXPECT_EQ(av.maskGroup()->maskRender()->shapeData().size(), 2u);

    // Two usable frames of three: two keyframes on every stream of the style.
    const auto shadow = av.layerStyles().at(RenderLayerStyle::kTypeDropShadow);
    const auto blur = shadow->rootStream()->getKeyframeStreamByMatchName("dropShadow/blur")->keyframes();
    ASSERT_EQ(blur.size(), 2u);
    // The factor of three applies to each frame too: sizes 2 and 1 give blurs of 6 and 3.
    EXPECT_EQ(blur.at(0)->value()->number(), 6);
    EXPECT_EQ(blur.at(40)->value()->number(), 3);
    EXPECT_EQ(shadow->rootStream()->getKeyframeStreamByMatchName("dropShadow/color")->keyframeSize(), 2u);

    auto camera = make("{'type': 4, 'focal': 'focal.json'}");
    const auto zoom = static_cast<RenderCameraLayer&>(*camera).zoomStream()->keyframes();
    ASSERT_EQ(zoom.size(), 2u);
    EXPECT_EQ(zoom.at(40)->value()->number(), 900);

    // An inline mask: one shape per frame.
    auto masked = make("{'type': 1, 'mask': [[{'lines': [[[0, 0], [4, 0]], [[4, 0], [4, 4]]]}]]}");
    EXPECT_EQ(static_cast<RenderAVLayer&>(*masked).maskGroup()->maskRender()->shapeData().size(), 1u);
    auto unmasked = make("{'type': 1, 'mask': []}");
    // An empty list still leaves a mask group on the layer, which this line dereferences; it is
    // merely not marked compatible.
    EXPECT_FALSE(static_cast<RenderAVLayer&>(*unmasked).maskGroup()->compatible());
}

// Data-file names that leave the data folder read nothing, even where the file exists.
TEST_F(JX1LayerConstructorTest, DataFileNamesStayInTheDataFolder)
{
    // Covers a climb out of the folder, a climb that passes through the folder's own name, an
    // absolute path and a backslash. The last one is escaped twice, for C++ and for JSON, so the
    // loader sees a single backslash.
    for (const char* name : {"../secret.json", "../datas/../secret.json", "/etc/hostname", "..\\\\secret.json"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<RenderLayer> layer;
        // The same name goes through three loaders at once, transform, remap and layer style,
        // because each of them has to refuse it.
        const std::string json = std::string("{'type': 1, 'transform': '") + name + "', 'remap': '" + name
            + "', 'layerStyles': [{'name': 'solidFill/enabled', 'data': '" + name + "'}]}";
        nqtest::captureLog([&] { layer = make(json); });
        // A refused file costs the layer its data, not its existence. The overlay is also still
        // there below, just without keyframes.
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->timeRemapStream()->keyframeSize(), 0u);
        EXPECT_EQ(layer->layerFlags() & RenderLayer::kFlagTimeRemap, 0);
        const auto overlay = static_cast<RenderAVLayer&>(*layer).layerStyles().at(RenderLayerStyle::kTypeColorOverlay);
        EXPECT_EQ(overlay->rootStream()->getKeyframeStreamByMatchName("solidFill/opacity")->keyframeSize(), 0u);
    }
    // The same file inside the data folder is read.
    auto inside = make("{'type': 1, 'layerStyles': [{'name': 'solidFill/enabled', 'data': 'style.json'}]}");
    const auto overlay = static_cast<RenderAVLayer&>(*inside).layerStyles().at(RenderLayerStyle::kTypeColorOverlay);
    EXPECT_EQ(overlay->rootStream()->getKeyframeStreamByMatchName("solidFill/opacity")->keyframeSize(), 2u);
}

// Parents named in the document may form a loop; the render tree draws such layers without a parent, and
// walking their chains ends.
TEST_F(JX1LayerConstructorTest, ParentCyclesFromTheDocumentEnd)
{
    std::unique_ptr<Config> cyclic;
    nqtest::captureLog([&] {
        // Parents are given as positions in the 'layers' list. Layers 0, 1 and 2 point to each
        // other in a ring, 0 to 1 to 2 to 0, and layer 3 points to itself, the shortest loop there
        // is.
        cyclic = std::make_unique<Config>(
            q("{'config_v': 2, 'fps': 25, 'size': [100, 100], 'main': 'main', 'duration': 10, 'comps': [{'name': "
              "'main', 'layers': [{'type': 1024, 'parent': 1, 'transform': {'p': [10, 0]}}, {'type': 1024, 'parent': "
              "2, 'transform': {'p': [0, 10]}}, {'type': 1024, 'parent': 0}, {'type': 1024, 'parent': 3}]}]}"),
            kDatas, ConfigTypeJX1);
    });
    ASSERT_TRUE(cyclic->isValid());
    // The records come from the text that Config holds, not from the literal above. ConstructLayer
    // ignores an integer parent, as an earlier case shows, so the positions must have become layer
    // ids by this stage.
    rapidjson::Document doc = parseJson(cyclic->configContent());
    // Refers into doc, which therefore has to stay alive until the loop has built the last layer.
    const rapidjson::Value& records = doc["comps"][0]["layers"];
    std::vector<RenderLayer*> layers;
    for (const rapidjson::Value& record : records.GetArray()) {
        RenderLayer* layer = JX1_LayerConstructor::ConstructLayer(&comp, cyclic.get(), record);
        ASSERT_NE(layer, nullptr);
        // All four layers are in comp before a transform is asked for, since layer 0 names a
        // parent that is added after it.
        comp.addLayer(layer, false, LayerGroupContent);
        layers.push_back(layer);
    }
    ASSERT_EQ(comp.layers().size(), 4u);
    EXPECT_EQ(layers[0]->linkedLayerID(), layers[1]->layerID());
    EXPECT_EQ(layers[3]->linkedLayerID(), layers[3]->layerID()); // its own parent
    std::string log = nqtest::captureLog([&] {
        for (RenderLayer* layer : layers) {
            // Composing the world transform follows the parent chain. If the walk had no stop, the
            // ring would keep this call from returning, so reaching the next line is already part
            // of the result.
            const Mat4T<float> world = layer->getCurrentWorldAETransform(false);
            EXPECT_TRUE(std::isfinite(world.data()[12]));
        }
    });
    // The loop must be reported as well as survived, so that a layer drawn without its parent can
    // be explained from the log.
    EXPECT_NE(log.find("is its own parent through its parent chain"), std::string::npos) << log;
}
