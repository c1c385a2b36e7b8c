// The "text_anim" object of a host text layer: source-text keys, animators with selectors and properties, the
// editable text defaults, the model registry and the data-file form.
#include <map>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/DOM.h"
#include "Model/TextAnimator/TextDataModel.h"
#include "Model/TextAnimator/TextPropertyModels.h"
#include "Model/TextLayerData.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::CanonicalJson;
using PluginTest::JsonText;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// These ids have to match the layer ids in text_animators.json, since manager() hands them to the
// host to look the layer up in item 1.
enum LayerId {
    kAnimated = 11,
    kSwitchedOff = 12,
    kExpressionSelector = 13,
    kRepeatedTexts = 14,
    kLight = 15,
    kStillText = 16,
    kIndexSelector = 17,
    kExpressionText = 18
};

// Takes one member out of a JSON object and writes it again through JsonText, with the same last
// argument 3 that the expectations pass to CanonicalJson, so both sides are written alike. A
// missing key gives "<missing>", which makes the caller's comparison fail with a readable text.
std::string Member(const std::string& json, const char* key)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    EXPECT_TRUE(document.IsObject()) << json;
    // EXPECT_TRUE does not stop the function, and rapidjson asserts when a non-object is asked for
    // a member, so the type is tested again here.
    if (!document.IsObject() || !document.HasMember(key)) {
        return "<missing>";
    }
    return JsonText([&](JsonWriter& writer) { document[key].Accept(writer); }, 3);
}

// Loads the animator project into a mock host and fills the text data that the managers start
// from. GoogleTest builds a new fixture object for each test, so a refused suite or a changed
// field does not reach the next test.
class PluginTextAnimators : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
        // empty project.
        ASSERT_TRUE(host.loadProject(kFixtures + "/text_animators.json", &error)) << error.toStdString();
        data.text = "Hi\r\nthere";
        data.maxCharacters = 20;
        data.font = "DejaVuSans";
        data.fontStyle = "Book";
        data.fontFamily = "DejaVu Sans";
        data.fontLocation = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        data.fontSize = 36;
        data.fillColor = QColor(255, 0, 0);
        data.strokeColor = QColor(0, 0, 255);
        data.strokeWidth = 2.5f;
        data.leading = 43.9f;
        data.tracking = -10.6f;
        data.boxText = true;
        data.boxPosition = {-10.5, 4.2};
        data.boxSize = {100.2, 50};
    }

    // Runs after the test body's locals are gone, so a suite, stream or memory handle still
    // counted here was not given back by the code under test.
    void TearDown() override
    {
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
    }

    // Makes a new manager at each call, which matters because a manager keeps its animation flag
    // once computed. It receives the address of the fixture's data, which outlives the managers
    // made in a test body.
    std::unique_ptr<TextDataModelManager> manager(int layerId)
    {
        return std::unique_ptr<TextDataModelManager>(
            new TextDataModelManager(host.pica(), 1, host.layerHandle(1, layerId), &data));
    }

    // The "text_anim" object written inline.
    std::string textAnim(int layerId, bool preview = false)
    {
        // exportTextData writes a key and its value into an object that is already open. The
        // lambda therefore supplies the surrounding braces, and Member() then takes "text_anim"
        // out again.
        auto m = manager(layerId);
        const std::string wrapped = JsonText(
            [&](JsonWriter& writer) {
                writer.StartObject();
                m->exportTextData(nullptr, writer, preview, true);
                writer.EndObject();
            },
            324);
        return Member(wrapped, "text_anim");
    }

    FakeHost host;
    TextLayerData data{nullptr, true};
};

} // namespace

TEST_F(PluginTextAnimators, OneAnimatorMatchesGolden)
{
    // Preview is off here; DataFileHoldsTheInlineObject writes the same layer with preview on.
    EXPECT_EQ(textAnim(kAnimated), CanonicalJson(PluginTest::ReadFixture("text_anim_animated.json"), 3));
}

TEST_F(PluginTextAnimators, AnimatorListAndAnimationFlagPerLayer)
{
    struct Case {
        int layer;
        const char* animators;
        bool animated;
    };
    // The flag does not follow from the animator list: an empty list goes with true for
    // kSwitchedOff and kRepeatedTexts, and with false for kStillText. The expression layer keeps
    // its animator's opacity although the selector list is empty.
    const Case cases[] = {
        {kSwitchedOff, "[]", true},
        {kExpressionSelector, R"([{"selector":[],"opacity":{"index":0,"value":[100]}}])", true},
        {kStillText, "[]", false},
        {kRepeatedTexts, "[]", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Member(textAnim(c.layer), "animator"), c.animators) << c.layer;
        EXPECT_EQ(manager(c.layer)->hasAnimation(), c.animated) << c.layer;
    }
}

TEST_F(PluginTextAnimators, RepeatedSourceTextsGiveOneRecordPerChange)
{
    // The outer index repeats the index of the first record. A stands from 2, and the next record
    // comes at 6, where the text changes to B; the repeats in between add nothing.
    EXPECT_EQ(Member(textAnim(kRepeatedTexts), "document"),
        R"({"index":2,"value":[{"index":2,"value":"A"},{"index":6,"value":"B"}]})");
    EXPECT_EQ(Member(textAnim(kExpressionText), "document"),
        R"({"index":2,"value":[{"index":2,"value":"X"},{"index":3,"value":"Y"},{"index":8,"value":"Z"}]})")
        << "an expression is sampled from one frame before the in point to one after the out point";
    // A text that does not change still gives one record, at index 0. Its line break comes out as
    // two newlines.
    EXPECT_EQ(Member(textAnim(kStillText), "document"), R"({"index":0,"value":[{"index":0,"value":"Still\n\nhere"}]})");
}

TEST_F(PluginTextAnimators, IndexUnitsRandomOrderAndPartialColourProperties)
{
    // Selector properties without a value are still written, as index 0 with an empty array,
    // whereas text_fill and text_stroke name just the colour properties present. The easeHigh
    // values run from index 2 to 6, so 20.0 stands at index 4, halfway between 0 and 40.
    EXPECT_EQ(Member(textAnim(kIndexSelector), "animator"),
        CanonicalJson(R"([{"selector":[{"type":1,"smoothness":{"index":0,"value":[]},)"
                      R"("easeHigh":{"index":2,"value":[0.0,0.0,20.0,40.0,40.0]},"easeLow":{"index":0,"value":[]},)"
                      R"("start":{"index":0,"value":[1.0]},"end":{"index":0,"value":[3.0]},)"
                      R"("offset":{"index":0,"value":[]},"options":{"unit":2,"basis":3,"shape":4,"random":true,)"
                      R"("random_seed":{"index":0,"value":[7]},"mode":{"index":0,"value":[]},)"
                      R"("amount":{"index":0,"value":[]}}}],)"
                      R"("text_fill":{"hue":{"index":0,"value":[30.0]}},)"
                      R"("text_stroke":{"color":{"index":0,"value":["#007FFF"]}}}])",
            3));
}

TEST_F(PluginTextAnimators, LightLayerWritesOnlyTimingAndDefaults)
{
    rapidjson::Document document;
    document.Parse(textAnim(kLight).c_str());
    ASSERT_TRUE(document.IsObject());
    // Joining the names in document order lets one comparison check both which keys are written
    // and their order. Neither "document" nor "animator" may appear for this layer.
    std::string keys;
    for (const auto& member : document.GetObject()) {
        keys += std::string(member.name.GetString()) + " ";
    }
    EXPECT_EQ(keys, "fps duration text_property ");
    EXPECT_FALSE(manager(kLight)->hasAnimation());
}

TEST_F(PluginTextAnimators, TextPropertyFontFileFollowsPreview)
{
    // The expected object is split around the font file entry, the one part that differs between
    // the two exports. The \r\n in the data's text gives two newlines, one for each character.
    const std::string common = R"({"default":"Hi\n\nthere","max":20,"adapt":true,"font":"DejaVuSans",)"
                               R"("font_style":"Book","font_family":"DejaVu Sans",)";
    // Line height and spacing lose their fraction: 43.9 gives 43 and -10.6 gives -10. The edit box
    // rounds outward instead: position (-10.5, 4.2) goes down to (-11, 4) and size 100.2 up to
    // 101. The height stays 50, so the size is rounded by itself and not from the far edge, where
    // 54.2 would round to 55 and give 51.
    const std::string tail = R"("size":36,"line_height":43,"character_space":-10,"apply_fill":true,)"
                             R"("fill":"#ff0000","stroke":"#0000ff","width":2.5,"strokeOverFill":true,)"
                             R"("strokeStyleAll":false,"align":0,"direction":0,"faux_bold":false,)"
                             R"("faux_italic":false,"box_text":1,"editSize":[-11,4,101,50]})";
    // The template carries no font file, so it names none; the preview names the host's file for the engine.
    EXPECT_EQ(Member(textAnim(kStillText, false), "text_property"), common + R"("font_file":"",)" + tail);
    // The preview form has one more key, "full_font_path", right after the file name.
    EXPECT_EQ(Member(textAnim(kStillText, true), "text_property"),
        common + R"("font_file":"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf","full_font_path":true,)" + tail);
}

TEST_F(PluginTextAnimators, EditDataSuppliesTextButNotTheEditSize)
{
    // The edited copy has its own text and a box position of (500, 500), so the result shows which
    // of the two objects each value was taken from.
    TextLayerData edit(&data, false);
    edit.text = "Edited";
    edit.boxPosition = {500, 500};
    AssetEditorTextDataModel editData(nullptr, &edit);
    // Declared after the edit objects, so the manager is destroyed before the data it was pointed
    // at.
    auto m = manager(kStillText);
    m->setEditData(&editData);
    // textDataToJson writes a complete object of its own, so no surrounding braces are added as in
    // textAnim().
    const std::string property = JsonText([&](JsonWriter& writer) { m->textDataToJson(writer, false); }, 3);
    EXPECT_EQ(Member(property, "default"), R"("Edited")");
    // Still the box of the fixture's data; the edited position of 500 has no effect.
    EXPECT_EQ(Member(property, "editSize"), "[-11,4,101,50]");
}

TEST_F(PluginTextAnimators, DataFileHoldsTheInlineObject)
{
    DOM dom(kDOMTypeJX1);
    std::map<QString, std::pair<QString, bool>> files;
    // Catches the data file in memory under its name, together with the flag that came with it, so
    // nothing is written to disk.
    dom.setDataFileWriter([&](const QString& text, const QString& name, bool toCache) {
        files[name] = {text, toCache};
        return true;
    });
    // Uses up one name before the export, so the file expected below is data1.json. This shows
    // that the export takes its name from the DOM's running sequence.
    dom.getUniqueDataName();
    auto m = manager(kAnimated);
    const std::string wrapped = JsonText(
        [&](JsonWriter& writer) {
            writer.StartObject();
            // With the last argument false the object goes to the data file, and the writer
            // receives its name as the value of "text_anim".
            m->exportTextData(&dom, writer, true, false);
            writer.EndObject();
        },
        3);
    EXPECT_EQ(wrapped, R"({"text_anim":"data1.json"})");
    ASSERT_EQ(files.count("data1.json"), 1u);
    EXPECT_TRUE(files["data1.json"].second);
    // The file must hold what the inline export gives for the same layer and the same preview
    // setting.
    EXPECT_EQ(CanonicalJson(files["data1.json"].first.toStdString(), 3), textAnim(kAnimated, true));
}

TEST_F(PluginTextAnimators, MissingSuiteThrowsAndLeavesNoStreamBehind)
{
    struct Case {
        const char* suite;
        const char* afterCall; // refused from the start when empty
    };
    const Case cases[] = {
        {"AEGP Text Document Suite", ""},
        {"AEGP Keyframe Suite", ""},
        {"AEGP Keyframe Suite", "AEGP_GetNewStreamRefByIndex"},
        {"AEGP Dynamic Stream Suite", "AEGP_GetNewStreamRefByIndex"},
    };
    for (const Case& c : cases) {
        if (*c.afterCall) {
            // Withdraws the suite once the named call has been made, so the failure comes while a
            // stream reference is already held.
            host.refuseSuiteAfterCall(c.suite, c.afterCall);
        } else {
            host.refuseSuite(c.suite);
        }
        auto m = manager(kAnimated);
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        // A refused suite surfaces as a thrown int, which the export must let through after
        // releasing what it holds.
        EXPECT_THROW(m->exportTextDataPrivate(writer, false), int) << c.suite << " " << c.afterCall;
        // The counts are taken while m is still alive, so the release has to happen as the
        // exception unwinds and cannot be left to the manager's destructor.
        EXPECT_EQ(host.liveStreamRefs(), 0) << c.suite << " " << c.afterCall;
        EXPECT_EQ(host.liveStreamValues(), 0) << c.suite << " " << c.afterCall;
        EXPECT_EQ(host.acquiredSuites(), 0) << c.suite << " " << c.afterCall;
        // Without this the refusal would stay in force for the next case and hide what that case
        // tests.
        host.clearFailures();
    }
}

TEST_F(PluginTextAnimators, AnimationFlagIsComputedOnce)
{
    auto m = manager(kSwitchedOff);
    EXPECT_TRUE(m->hasAnimation());
    // The host logs its calls, so an unchanged log length shows that the second answer came from
    // the stored flag.
    const size_t calls = host.calls().size();
    EXPECT_TRUE(m->hasAnimation());
    EXPECT_EQ(host.calls().size(), calls);
}

TEST(PluginTextDataModelRegistry, EveryModelIsRegisteredUnderItsMatchName)
{
    const char* names[] = {"ADBE Text Document", "ADBE Text Selector", "ADBE Text Anchor Point 3D",
        "ADBE Text Position 3D", "ADBE Text Scale 3D", "ADBE Text Rotation", "ADBE Text Skew", "ADBE Text Skew Axis",
        "ADBE Text Opacity", "ADBE Text Fill", "ADBE Text Stroke", "ADBE Text Line Spacing", "ADBE Text Track"};
    for (const char* name : names) {
        // The factory returns a raw pointer that the caller owns.
        std::unique_ptr<TextDataModel> model(TextDataModelManager::createTextDataModel(name, nullptr));
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->matchName(), name);
    }
    // Together with the loop over 13 names this shows that nothing else is registered. An unknown
    // name gives null and not a default model.
    EXPECT_EQ(TextDataModelManager::constructors().size(), 13u);
    EXPECT_EQ(TextDataModelManager::createTextDataModel("ADBE Text Wiggly Selector", nullptr), nullptr);
    EXPECT_TRUE(TextDataModelManager::isTextFillAnimator("ADBE Text Fill Brightness"));
    EXPECT_TRUE(TextDataModelManager::isTextStrokeAnimator("ADBE Text Stroke Hue"));
    EXPECT_TRUE(TextDataModelManager::isTextTrackAnimator("ADBE Text Tracking Amount"));
    // The group's own match name is not one of its properties: "ADBE Text Fill Brightness" is
    // accepted, "ADBE Text Fill" is not.
    EXPECT_FALSE(TextDataModelManager::isTextFillAnimator("ADBE Text Fill"));
}

TEST(PluginTextDataModelRegistry, RegisteringANameAgainReplacesItsFunction)
{
    // The registry is shared by the whole process, so the function is kept here to be put back;
    // otherwise later tests would get the wrong model for this name.
    const TextDataModelManager::CreateFunc original = TextDataModelManager::constructors().at("ADBE Text Skew");
    TextDataModelManager::registerTextDataModel("ADBE Text Skew", &TextRotateModel::creatObjFunc);
    std::unique_ptr<TextDataModel> model(TextDataModelManager::createTextDataModel("ADBE Text Skew", nullptr));
    // A null function keeps the name registered, but creating a model under it then gives null.
    TextDataModelManager::registerTextDataModel("ADBE Text Skew", nullptr);
    EXPECT_EQ(TextDataModelManager::createTextDataModel("ADBE Text Skew", nullptr), nullptr);
    // Restored before the ASSERT below, which would leave the test early and the null function in
    // place.
    TextDataModelManager::registerTextDataModel("ADBE Text Skew", original);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->matchName(), "ADBE Text Rotation");
    EXPECT_EQ(TextDataModelManager::constructors().size(), 13u);
}

TEST(PluginTextDataModelConversions, BlendModesAndColours)
{
    const std::pair<int, int> supported[] = {{1, 0}, {4, 2}, {6, 15}, {10, 1}, {16, 11}, {24, 7}, {29, 27}, {32, 6}};
    for (const auto& mode : supported) {
        bool ok = false;
        EXPECT_EQ(TextDataModel::switchAEBlendToJX(mode.first, &ok), mode.second) << mode.first;
        EXPECT_TRUE(ok) << mode.first;
    }
    // An unsupported mode gives 0, which is also the result for mode 1, so the flag alone tells
    // them apart. It starts as true here and as false above, so a call that leaves it unset is
    // noticed.
    for (int mode : {0, 2, 3, 8, 9, 14, 15, 23, 26, 31, 33}) {
        bool ok = true;
        EXPECT_EQ(TextDataModel::switchAEBlendToJX(mode, &ok), 0) << mode;
        EXPECT_FALSE(ok) << mode;
    }
    // AEGP_ColorVal is ordered alpha, red, green, blue. Channels are cut and not rounded: 0.5 x
    // 255 = 127.5 gives 7f, and 0.0039 x 255 = 0.99 gives 00.
    EXPECT_EQ(TextDataModel::convertRGBToHex(AEGP_ColorVal{1, 1, 0.5, 0.0039}), "#ff7f00");
}
