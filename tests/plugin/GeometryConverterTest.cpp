// The dedicated effect converters (corner pins, Bezier warps, motion tile, channel shift, frame) and the
// layer-style converters: host parameters to the exact "data" text and data files, and the motion tile's size
// check.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "LoadedCompositionTest.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/LayerModel.h"
#include "Model/LayerStyles/LayerStyleManager.h"
#include "Model/LayerStyles/LayerStyleModels.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/geometry_converters.json";

// The base class supplies the host, the DOM, the composition and the maps of written files; this
// class adds what is needed to run many cases on one loaded project. Each case starts with
// restart() and compares the text from Json() with strings built by the helpers below.
class GeometryConverterFixture : public PluginTest::LoadedCompositionTest {
protected:
    void SetUp() override { loadComposition(kFixture); }
    // Null for a layer the export leaves out.
    LayerModel* layer(int id) { return layerOrNull(id); }
    // A new export: data files numbered from 0 again.
    void restart()
    {
        // The main composition is set again after the clear, and the file map is emptied so that a
        // case sees only its own files. Without this a second case would not start at data0.json,
        // since numbering runs on between exports.
        dom.clear();
        dom.setMainComp(main.get());
        files.clear();
    }
    // Runs the callback on a fresh writer and returns a copy of the text, which is needed because
    // the buffer is destroyed on return.
    template <typename Write> static std::string Json(Write&& write)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        write(writer);
        return buffer.GetString();
    }
};

// The effect object the manager writes around a converter's data (every layer shows the 200 x 100 solid).
std::string Effect(const std::string& name, const std::string& version, const std::string& data)
{
    return "{\"name\":\"" + name + "\",\"effect_version\":\"" + version
        + "\",\"original_size\":[200,100],\"data\":" + data + "}";
}

// Joins copies with commas and adds no brackets, so calls can be chained: Repeat("x", 3) gives
// x,x,x. The expected files use it for runs of equal frames.
std::string Repeat(const std::string& item, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += (i ? "," : "") + item;
    }
    return out;
}

// Four points as x, y pairs. Both the corner pin and the power pin have to give this order.
const std::string kPin = "[10.0,20.0,300.0,22.0,12.0,170.0,310.0,175.0]";
// The numbers rise by 0.5 from 1.0 to 12.5, all different, so a point that is swapped or dropped
// changes the text.
const std::string kMesh = "[1.0,1.5,2.0,2.5,3.0,3.5,4.0,4.5,5.0,5.5,6.0,6.5,7.0,7.5,8.0,8.5,9.0,9.5,10.0,10.5,11.0,"
                          "11.5,12.0,12.5]";
const std::string kExtend = "[20.0,21.0,22.0,23.0,24.0,25.0,26.0,27.0]";
// The fifth number is the output width in percent and the seventh a checkbox; Tile() fills in
// these two, and the other seven are the same in every case.
const std::string kTile = "[160.0,90.0,100.0,50.0,%w,100.0,%m,45.0,0]";

// Works on a copy of the pattern. Each placeholder must occur in it, because replace() throws when
// find() returns npos.
std::string Tile(const std::string& width, const std::string& mirror)
{
    std::string out = kTile;
    out.replace(out.find("%w"), 2, width);
    out.replace(out.find("%m"), 2, mirror);
    return out;
}

using PluginGeometryConverter = GeometryConverterFixture;

TEST_F(PluginGeometryConverter, HostParametersGiveTheDataText)
{
    // A track in a data file holds its start index and one value per frame. A static track has a
    // single value at index 0, and it is still written when another track of the same effect is
    // keyed.
    const std::string shiftStatic = "{\"index\":0,\"value\":[0.0]}";
    const std::string frameZero = "{\"index\":0,\"value\":[[0,0,0,0]]}";
    // Run lengths show where a value changes. In the case for layer 14, red goes from 50 to 60
    // after 4 frames and blue from 70 to 80 after 10, so the union has 4 + 6 + 2 = 12 frames while
    // green stays 100. In the case for layer 11, the static pin uses no file number, so the tile
    // after it still gets data0.json. The text is compared exactly, so 100.0 and 100 are different
    // results.
    const struct {
        int layer;
        const char* what;
        std::string effects;
        std::map<std::string, std::string> files;
    } cases[] = {
        {1, "a static corner pin: 8 numbers inline", "[" + Effect("ADBE Corner Pin", "2.0.0", kPin) + "]", {}},
        {2, "the power pin in the corner pin's layout", "[" + Effect("CC Power Pin", "2.0.0", kPin) + "]", {}},
        {3, "the extended pin: each corner then its second point; a key on parameter 5 stays static",
            "["
                + Effect("JX_Corner_Pin", "2.0.0",
                    "[1.0,2.0,11.0,12.0,3.0,4.0,13.0,14.0,7.0,8.0,17.0,18.0,5.0,6.0,15.0,16.0]")
                + "]",
            {}},
        {4, "one key on a corner: frames 0 to 5 in a data file",
            "[" + Effect("ADBE Corner Pin", "2.0.0", "\"data0.json\"") + "]",
            {{"data0.json", "[" + Repeat(kPin, 6) + "]"}}},
        {5, "a static host warp: 24 numbers", "[" + Effect("ADBE BEZMESH", "2.0.0", "{\"corner\":" + kMesh + "}") + "]",
            {}},
        {6, "a key only on an extension point: the corner inline, the extension in a data file",
            "[" + Effect("JX_Bezier_Warp", "2.0.0", "{\"corner\":" + kMesh + ",\"extend\":\"data0.json\"}") + "]",
            {{"data0.json", "[" + Repeat(kExtend, 3) + "]"}}},
        {7, "a key on the ignored parameter 13",
            "[" + Effect("JX_Bezier_Warp", "2.0.0", "{\"corner\":" + kMesh + ",\"extend\":" + kExtend + "}") + "]", {}},
        {8, "a static motion tile: nine numbers, the checkboxes 0 or 1",
            "[" + Effect("ADBE Tile", "2.0.0", Tile("200.0", "1")) + "]", {}},
        {11, "a keyed motion tile after a static corner pin",
            "[" + Effect("ADBE Corner Pin", "2.0.0", "[" + Repeat("9000.0", 8) + "]") + ","
                + Effect("ADBE Tile", "2.0.0", "\"data0.json\"") + "]",
            {{"data0.json", "[" + Repeat(Tile("100.0", "0"), 3) + "," + Repeat(Tile("300.0", "0"), 3) + "]"}}},
        {12, "a static channel shift; a keyed order alone stays static",
            "[" + Effect("JX_Channel_Shift", "2.0.3", "[2,30.0,10.0,100.0,110.0,120.0,0.0,5.0,-5.0]") + "]", {}},
        {18, "scales the host does not give stay 100, lightness 0",
            "[" + Effect("JX_Channel_Shift", "2.0.3", "[1,30.0,12.0,90.0,100.0,100.0,0.0,0.0,0.0]") + "]", {}},
        {13, "keys only on the green scale: red and blue repeat over its frames",
            "[" + Effect("JX_Channel_Shift", "2.0.3", "\"data0.json\"") + "]",
            {{"data0.json",
                "{\"order\":0,\"angle\":" + shiftStatic + ",\"distance\":" + shiftStatic
                    + ",\"scale\":{\"index\":0,\"value\":[" + Repeat("[100.0,110.0,120.0]", 3) + ","
                    + Repeat("[100.0,130.0,120.0]", 2) + "]},\"lightness\":{\"index\":0,\"value\":[[0.0,0.0,0.0]]}}"}}},
        {14, "red and blue keyed over different frames: the union, each held outside its own range",
            "[" + Effect("JX_Channel_Shift", "2.0.3", "\"data0.json\"") + "]",
            {{"data0.json",
                "{\"order\":0,\"angle\":" + shiftStatic + ",\"distance\":" + shiftStatic
                    + ",\"scale\":{\"index\":0,\"value\":[" + Repeat("[50.0,100.0,70.0]", 4) + ","
                    + Repeat("[60.0,100.0,70.0]", 6) + "," + Repeat("[60.0,100.0,80.0]", 2)
                    + "]},\"lightness\":{\"index\":0,\"value\":[[0.0,0.0,0.0]]}}"}}},
        {15, "a static frame: scale type times 3, margins truncated, a light as content gives \"\"",
            "[" + Effect("JX_Super_Frame", "2.2.3", "[6,\"1\",\"\",12,4,5,0,3,1,2,3,4,2]") + "]", {}},
        {16, "a keyed content order: every track into the data file",
            "[" + Effect("JX_Super_Frame", "2.2.3", "\"data0.json\"") + "]",
            {{"data0.json",
                "{\"f_scale_t\":{\"index\":0,\"value\":[3]},\"frame_id\":\"\",\"content_id\":\"\",\"margin\":"
                    + frameZero + ",\"c_scale_t\":{\"index\":0,\"value\":[1]},\"c_inset\":" + frameZero
                    + ",\"c_order\":{\"index\":0,\"value\":[1,1,2,2]}}"}}},
        {17, "keys only on margin component 3: the other components repeat over its frames",
            "[" + Effect("JX_Super_Frame", "2.2.3", "\"data0.json\"") + "]",
            {{"data0.json",
                "{\"f_scale_t\":{\"index\":0,\"value\":[3]},\"frame_id\":\"\",\"content_id\":\"\",\"margin\":"
                "{\"index\":0,\"value\":["
                    + Repeat("[1,2,5,4]", 3) + "," + Repeat("[1,2,9,4]", 2)
                    + "]},\"c_scale_t\":{\"index\":0,\"value\":[1]}," + "\"c_inset\":" + frameZero
                    + ",\"c_order\":{\"index\":0,\"value\":[1]}}"}}},
    };
    for (const auto& c : cases) {
        restart();
        LayerModel* model = layer(c.layer);
        // A missing layer has to stop the test here, because the next line dereferences it.
        ASSERT_NE(model, nullptr) << c.what;
        EXPECT_EQ(Json([&](JsonWriter& w) { model->effects()->exportEffects(w, false); }), c.effects) << c.what;
        // Comparing whole maps also catches a file that should not exist: the static cases expect
        // an empty map.
        EXPECT_EQ(files, c.files) << c.what;
    }
}

// The check fails only when an output side would exceed 4096 pixels; only motion tiles are asked.
TEST_F(PluginGeometryConverter, MotionTileSizeCheck)
{
    // Percentages apply to the size passed in: 213.3 % of 1920 is 4095.36 and passes, 213.4 % is
    // 4097.28 and fails, and exactly 4096 is still allowed. In the height case the width is only
    // 2160, so the height alone decides. The keyed tile starts at 100 %, which would fit; its
    // later frames need 5760 pixels, so all frames have to be considered.
    const struct {
        int layer;
        int width, height;
        bool overflow;
        const char* what;
    } cases[] = {
        {9, 1920, 1080, false, "213.3 % of 1920 is about 4095.4"},
        {10, 1920, 1080, true, "213.4 % of 1920 is about 4097.3"},
        {8, 2048, 1080, false, "200 % of 2048 is exactly 4096"},
        {8, 2049, 1080, true, "200 % of 2049"},
        {8, 1080, 4097, true, "100 % of a height of 4097"},
        {11, 1920, 1080, true, "one frame of a keyed tile is 300 % wide"},
        {1, 1920, 1080, false, "a corner pin is not asked"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layer(c.layer)->effects()->findUnsupportEffectSize(c.width, c.height), c.overflow) << c.what;
    }
}

// A suite the host refuses throws its error out of the capture, with every suite, stream and effect released.
TEST_F(PluginGeometryConverter, ARefusedSuiteThrowsAndReleasesEverything)
{
    // Each row refuses a suite that the capture of that layer's effects needs. Layer 13 has keys
    // on a single channel and appears twice, for two different suites on its path.
    const struct {
        int layer;
        const char* suite;
    } cases[] = {
        {1, kAEGPStreamSuite},
        {3, kAEGPStreamSuite},
        {6, kAEGPStreamSuite},
        {8, kAEGPStreamSuite},
        {13, kAEGPKeyframeSuite},
        {13, kAEGPDynamicStreamSuite},
        {15, kAEGPLayerSuite},
        {16, kAEGPStreamSuite},
    };
    for (const auto& c : cases) {
        LayerModel* model = layer(c.layer);
        ASSERT_NE(model, nullptr);
        // Refusals add up until they are cleared, so the previous row's suite has to be allowed
        // again before the next one is refused.
        host.clearFailures();
        host.refuseSuite(c.suite);
        // Starting from 0 makes a capture that does not throw fail the comparison with 13. The
        // error is caught by hand because EXPECT_THROW checks the type and not the value.
        int error = 0;
        try {
            model->effects()->capture();
        } catch (int e) {
            error = e;
        }
        EXPECT_EQ(error, 13) << c.layer << " " << c.suite;
        // The layer model is still alive here, so whatever the capture acquired must have been
        // released while the exception unwound, not later by a destructor.
        EXPECT_EQ(host.acquiredSuites(), 0) << c.layer << " " << c.suite;
        EXPECT_EQ(host.liveStreamRefs(), 0) << c.layer << " " << c.suite;
        EXPECT_EQ(host.liveStreamValues(), 0) << c.layer << " " << c.suite;
        EXPECT_EQ(host.liveEffectRefs(), 0) << c.layer << " " << c.suite;
    }
    host.clearFailures();
    for (const char* suite : {kAEGPDynamicStreamSuite, kAEGPStreamSuite}) {
        host.clearFailures();
        host.refuseSuite(suite);
        // The style manager is built anew for each suite, and it too is still alive when the
        // counters are read. Layer 23 has the animated overlay.
        LayerStyleManager styles(layer(23), host.pica(), 1, host.layerHandle(1, 23));
        EXPECT_THROW(styles.capture(), int) << suite;
        EXPECT_EQ(host.acquiredSuites(), 0) << suite;
        EXPECT_EQ(host.liveStreamRefs(), 0) << suite;
    }
    // Leaves the host without refusals for whatever runs after the loop, the teardown included.
    host.clearFailures();
}

// The export's data-folder flag reaches every data file, the effects' and the styles'.
TEST_F(PluginGeometryConverter, TheDataFolderFlagReachesTheDataFiles)
{
    for (bool toCache : {true, false}) {
        cacheFlags.clear();
        // Each of these layers writes exactly one data file, and the animated style below adds the
        // sixth. Numbering runs on here because restart() is not called; only the flags are
        // compared.
        for (int id : {4, 6, 11, 13, 16}) {
            Json([&](JsonWriter& w) { layer(id)->effects()->exportEffects(w, toCache); });
        }
        LayerStyleManager styles(layer(23), host.pica(), 1, host.layerHandle(1, 23));
        styles.capture();
        Json([&](JsonWriter& w) { styles.exportLayerStyles(w, toCache); });
        // The comparison covers the number of files as well as the flag of each one, so a file
        // that is skipped or written twice also fails.
        EXPECT_EQ(cacheFlags, std::vector<bool>(6, toCache)) << toCache;
    }
}

using PluginLayerStyleConverter = GeometryConverterFixture;

TEST_F(PluginLayerStyleConverter, StylesGiveTheDataText)
{
    // The two frame values differ only in their last number, 0.0 and then 1.0, three frames each.
    // The colour in between stays the same but is repeated in every frame.
    const std::string keyedOff = "[0,1.0,0.0,0.0,0.0]";
    const std::string keyedOn = "[0,1.0,0.0,0.0,1.0]";
    // The shadow size is compared to the last digit of the double product, so replacing the factor
    // 0.3333 with one third would change the expected text.
    const struct {
        int layer;
        const char* what;
        std::string styles;
        std::map<std::string, std::string> files;
    } cases[] = {
        {20,
            "overlay blend 2 gives 0; shadow size x 0.3333; a stroke with single keys is static; the blend options, "
            "an unsupported and a hidden style are left out",
            "[{\"name\":\"solidFill/enabled\",\"data\":[0,1.0,0.5,0.25,0.5]},"
            "{\"name\":\"dropShadow/enabled\",\"data\":[3,0.0,0.0,0.0,0.75,120.0,5.0,9.998999999999999]},"
            "{\"name\":\"frameFX/enabled\",\"data\":[2,0.0,1.0,0.0,1.0,3.0,2]}]",
            {}},
        {21, "the style group switched off", "[]", {}},
        {22, "the style group hidden", "[]", {}},
        {23, "an animated overlay: frames 0 to 5 in a data file",
            "[{\"name\":\"solidFill/enabled\",\"data\":\"data0.json\"}]",
            {{"data0.json", "[" + Repeat(keyedOff, 3) + "," + Repeat(keyedOn, 3) + "]"}}},
        {30, "a light layer", "[]", {}},
        {31, "a camera layer", "[]", {}},
    };
    for (const auto& c : cases) {
        restart();
        // There is no null check as in the effect cases: the light is a layer the export leaves
        // out, for which layer() may give null, and the manager then has to produce an empty list.
        // The host handle is passed separately.
        LayerStyleManager styles(layer(c.layer), host.pica(), 1, host.layerHandle(1, c.layer));
        styles.capture();
        EXPECT_EQ(Json([&](JsonWriter& w) { styles.exportLayerStyles(w, false); }), c.styles) << c.what;
        EXPECT_EQ(files, c.files) << c.what;
    }
    LayerStyleManager styled(layer(20), host.pica(), 1, host.layerHandle(1, 20));
    styled.capture();
    // Only the style without a converter is reported. The blend options and the hidden style are
    // left out of the export too, but they do not count as unsupported.
    EXPECT_EQ(styled.findUnsupportLayerStyles(), std::vector<QString>{"innerShadow/enabled"});
}

// With no value from the host, a style's colour is opaque white, not transparent black.
TEST_F(PluginLayerStyleConverter, AColourTheHostDoesNotGiveIsOpaqueWhite)
{
    restart();
    // Every request for a stream value now fails, so the converters fall back on their defaults.
    // Layer 20 normally gives 1.0, 0.5, 0.25 for this overlay, which shows that the white below
    // does not come from the project.
    host.failCall("AEGP_GetNewStreamValue", A_Err_PARAMETER);
    std::string text;
    {
        // The manager lives in its own block so that it is destroyed while the call still fails;
        // the text is declared outside to outlast it.
        LayerStyleManager styles(layer(20), host.pica(), 1, host.layerHandle(1, 20));
        styles.capture();
        text = Json([&](JsonWriter& w) { styles.exportLayerStyles(w, false); });
    }
    host.clearFailures();
    // Only the overlay is searched for, since the failing call affects the other styles of the
    // layer as well and their text is not of interest here.
    EXPECT_NE(text.find("{\"name\":\"solidFill/enabled\",\"data\":[0,1.0,1.0,1.0,0.0]}"), std::string::npos) << text;
}

TEST_F(PluginLayerStyleConverter, BlendValuesMapToEngineModes)
{
    // Bit value - 1 stands for a host blend value, so the mask records the support of all 32
    // values in one number. The low digit 9 is binary 1001: values 1 and 4 are supported, 2 and 3
    // are not.
    unsigned int supportedMask = 0;
    for (int value = 1; value <= 32; ++value) {
        bool supported = false;
        const int mode = LayerStyleModel::switchAEBlendToJX(value, &supported);
        if (supported) {
            supportedMask |= 1u << (value - 1);
        } else {
            // An unsupported value maps to mode 0, but so does the supported value 1. The flag,
            // not the mode, tells the two apart.
            EXPECT_EQ(mode, 0) << value;
        }
    }
    EXPECT_EQ(supportedMask, 0xBDBF9E79u);
    const struct {
        int value, mode;
    } cases[] = {{1, 0}, {4, 2}, {5, 3}, {11, 10}, {16, 11}, {24, 7}, {30, 28}, {32, 6}};
    for (const auto& c : cases) {
        // The flag argument is optional; null is accepted when only the mode is wanted.
        EXPECT_EQ(LayerStyleModel::switchAEBlendToJX(c.value, nullptr), c.mode) << c.value;
    }
    for (int value : {0, 33, -1}) {
        // Starts as true, so the check below passes only if the function really writes false for
        // values outside 1 to 32.
        bool supported = true;
        EXPECT_EQ(LayerStyleModel::switchAEBlendToJX(value, &supported), 0) << value;
        EXPECT_FALSE(supported) << value;
    }
}

// Registered converters by match name, and the styles by theirs.
TEST(PluginDedicatedRegistry, MatchNamesCreateTheirConverters)
{
    const struct {
        const char* name;
        const char* version;
    } cases[] = {{"ADBE Corner Pin", "2.0.0"}, {"CC Power Pin", "2.0.0"}, {"JX_Corner_Pin", "2.0.0"},
        {"JX_Bezier_Warp", "2.0.0"}, {"ADBE BEZMESH", "2.0.0"}, {"ADBE Tile", "2.0.0"}, {"JX_Channel_Shift", "2.0.3"},
        {"JX_Super_Frame", "2.2.3"}};
    for (const auto& c : cases) {
        // The caller owns what createEffect returns, and the unique_ptr deletes it through the
        // base class.
        std::unique_ptr<EffectModel> converter(EffectModelManager::createEffect(nullptr, c.name, nullptr));
        ASSERT_NE(converter, nullptr) << c.name;
        EXPECT_EQ(converter->effectMatchName(), c.name);
        // The same versions appear as "effect_version" in the expected export texts above, so a
        // new version has to be changed in both places.
        EXPECT_EQ(converter->coreVersion(), c.version) << c.name;
    }
    for (const char* name : {"frameFX/enabled", "dropShadow/enabled", "solidFill/enabled"}) {
        std::unique_ptr<LayerStyleModel> style(LayerStyleManager::createLayerStyle(nullptr, name, nullptr));
        ASSERT_NE(style, nullptr) << name;
        EXPECT_EQ(style->matchName(), name);
    }
    // A style name with no converter gives null instead of an error. It is the name that
    // findUnsupportLayerStyles() reports for layer 20.
    EXPECT_EQ(LayerStyleManager::createLayerStyle(nullptr, "innerShadow/enabled", nullptr), nullptr);
}

} // namespace
