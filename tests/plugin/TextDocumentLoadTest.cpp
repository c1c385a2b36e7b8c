// Loading a text document value from the host: characters from the Text Document suite at the right time, the
// style from the text-layer script's JSON, the box bounds, the render-order flag, and the script itself run
// against the mock host.
#include <algorithm>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/TextDocument.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Loads layers of item 3 in text_layers.json from a mock host. Most tests answer the text-layer
// script with fixed JSON through loadWith(); those that set no handler let the mock host run the
// script itself.
class PluginTextDocumentLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/text_layers.json", &error)) << error.toStdString();
    }

    // Also runs after the tests in which loadValue throws, so the failure paths are held to the
    // same rule: nothing acquired from the host may remain.
    void TearDown() override
    {
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
    }

    // Loads layer `layerId` with the script answered by `result`; the script text the host saw goes to `seen`.
    TextDocument loadWith(int layerId, const std::string& result, double time = 0, std::string* seen = nullptr)
    {
        // The handler stays installed after loadWith() returns, until another replaces it. It
        // copies the answer, but holds `seen` as a pointer, so that string must live as long as
        // scripts may still run.
        host.setScriptHandler([=](const std::string& script, std::string* out) {
            if (seen) {
                *seen = script;
            }
            *out = result;
            return true;
        });
        // A new document for each load, so a value not set by the load shows its default.
        TextDocument document;
        document.loadValue(host.pica(), 1, host.layerHandle(3, layerId), time);
        return document;
    }

    // Takes the layer's position in the list, not its id: position 0 is the layer with id 5. The
    // reference leads into the host's own project, so assigning to it changes what the next load
    // reads.
    HostStandIn::StreamNode& sourceText(int layerIndex)
    {
        return host.project().items[0].comp.layers[static_cast<size_t>(layerIndex)].streams.children[0].children[0];
    }

    FakeHost host;
};

} // namespace

TEST_F(PluginTextDocumentLoad, SampleTimeUsesTheLayerScaleOr6000)
{
    struct Case {
        double seconds;
        A_u_long scale;
        A_long value;
        A_u_long sampleScale;
    };
    // The layer's scale is used from 1000 upward and 6000 replaces a smaller one: 1.5 s on 999
    // becomes 9000/6000, on 1000 it becomes 1500/1000. Ticks are rounded to the nearest, so
    // 1.99999 s on 1000 is 2000, where cutting would give 1999.
    const Case cases[] = {
        {1.5, 600, 9000, 6000}, {1.5, 1000, 1500, 1000}, {1.5, 999, 9000, 6000}, {0.33335, 1000000, 333350, 1000000},
        {1.99999, 1000, 2000, 1000}, {4.35, 1000, 4350, 1000}, // to the nearest tick, not the one before
    };
    for (const Case& c : cases) {
        const A_Time time = TextDocument::SampleLayerTime(c.seconds, c.scale);
        EXPECT_EQ(time.value, c.value) << c.seconds << " on " << c.scale;
        EXPECT_EQ(time.scale, c.sampleScale) << c.seconds << " on " << c.scale;
    }
}

TEST_F(PluginTextDocumentLoad, TextIsReadAtTheLayerTimeGiven)
{
    // The layer starts at 0.5 s of composition time; the second key is at 2 s of layer time.
    EXPECT_EQ(loadWith(5, "{\"boxText\": true}", 1.9).text, "  Hi there  ");
    // A sample exactly on the key already has the key's text. Taking layer time for composition
    // time would show above, where 1.9 s of layer time is 2.4 s of composition time. Box text
    // keeps its outer blanks whatever the export options are.
    EXPECT_EQ(loadWith(5, "{\"boxText\": true}", 2.0).text, "Later");
}

TEST_F(PluginTextDocumentLoad, ScriptGetsTheCompositionIdLayerNumberAndCompositionTime)
{
    // Layer 5 starts at 0.5 s: layer time 1.23456789 s is the tick 1234568 of composition time 1.734568 s, every
    // digit of it.
    std::string script;
    loadWith(5, "{}", 1.23456789, &script);
    // Fatal, because the failure message below cuts the end off the script and needs text to work
    // on.
    ASSERT_FALSE(script.empty());
    // The script ends in a call with its three arguments: composition 3, layer number 1, which is
    // the place of the layer with id 5, and the composition time 0.5 + 1.234568 = 1.734568.
    EXPECT_NE(script.find("})(3, 1, 1.734568);"), std::string::npos) << script.substr(script.size() - 40);
    // No placeholder may be left in the text the host receives.
    EXPECT_EQ(script.find("%1"), std::string::npos);
    EXPECT_EQ(script.find("%3"), std::string::npos);
}

TEST_F(PluginTextDocumentLoad, ScriptFieldsAreTakenWhenPresentAndOfTheirType)
{
    // The characters are not part of the script's answer; "AB" comes from the host's text
    // document. The source rectangle is given as left, top, width, height.
    TextDocument document = loadWith(6,
        R"({"font": "DejaVuSans-Oblique", "fontStyle": "Oblique", "fontFamily": "DejaVu Sans",
            "fontLocation": "/fonts/DejaVuSans-Oblique.ttf", "fontSize": 24.9, "applyFill": false,
            "fill": "#000000", "stroke": "#12ab34", "strokeWidth": 1.5, "strokeOverFill": false,
            "baselineShift": -2, "align": 3, "characterSpace": -12.5, "leading": 30, "fauxBold": true,
            "fauxItalic": true, "direction": 1, "sourcerect": [1, 2, 3, 4]})");
    EXPECT_EQ(document.text, "AB");
    EXPECT_EQ(document.font, "DejaVuSans-Oblique");
    EXPECT_EQ(document.fontStyle, "Oblique");
    EXPECT_EQ(document.fontFamily, "DejaVu Sans");
    EXPECT_EQ(document.fontLocation, "/fonts/DejaVuSans-Oblique.ttf");
    // The size is a whole number, and the fraction of 24.9 is dropped, not rounded.
    EXPECT_EQ(document.fontSize, 24);
    EXPECT_FALSE(document.applyFill);
    EXPECT_EQ(document.strokeColor, QColor(0x12, 0xab, 0x34));
    EXPECT_FLOAT_EQ(document.strokeWidth, 1.5f);
    EXPECT_FALSE(document.strokeOverFill);
    EXPECT_FLOAT_EQ(document.baselineShift, -2);
    EXPECT_EQ(document.alignment, 3);
    EXPECT_FLOAT_EQ(document.tracking, -12.5f);
    EXPECT_FLOAT_EQ(document.leading, 30);
    EXPECT_TRUE(document.fauxBold);
    EXPECT_TRUE(document.fauxItalic);
    EXPECT_EQ(document.direction, 1);
    EXPECT_EQ(document.sourceRect.left, 1);
    EXPECT_EQ(document.sourceRect.height, 4);

    // Keys of another type, and a source rectangle that is not four numbers, change nothing.
    TextDocument untouched = loadWith(6,
        R"({"font": 7, "fontSize": "big", "applyFill": 0, "fill": 1, "align": 1.5, "leading": "x",
            "fauxBold": "yes", "sourcerect": [1, 2, 3], "boxText": "no"})");
    // Comparing with a fresh document avoids repeating the defaults here. Note the difference
    // between the two numbers with fractions: fontSize 24.9 is accepted and cut, while align 1.5
    // is ignored.
    const TextDocument defaults;
    EXPECT_EQ(untouched.font, defaults.font);
    EXPECT_EQ(untouched.fontSize, defaults.fontSize);
    EXPECT_EQ(untouched.applyFill, defaults.applyFill);
    EXPECT_EQ(untouched.fillColor, defaults.fillColor);
    EXPECT_EQ(untouched.alignment, defaults.alignment);
    EXPECT_EQ(untouched.leading, defaults.leading);
    EXPECT_EQ(untouched.fauxBold, defaults.fauxBold);
    EXPECT_EQ(untouched.sourceRect.width, 0);
    EXPECT_FALSE(untouched.boxText);
}

TEST_F(PluginTextDocumentLoad, ResultThatIsNotAnObjectKeepsTheStyleButTakesTheText)
{
    // An empty answer, broken JSON, and valid JSON that is an array or a string take the same
    // path: no exception, and no style field is touched.
    for (const char* result : {"", "not json", "[1, 2]", "\"text\""}) {
        TextDocument document = loadWith(5, result);
        EXPECT_EQ(document.text, "  Hi there  ") << result << ": not trimmed, the script said nothing";
        EXPECT_EQ(document.font, "") << result;
        EXPECT_EQ(document.fillColor, QColor(Qt::black)) << result;
        // A width of -1 marks a box size that was not read.
        EXPECT_EQ(document.boxSize.width, -1) << result;
        // With the answer "{}" this same layer does get the flag, so reading the render order also
        // depends on the script having returned an object.
        EXPECT_FALSE(document.renderOrderFlag) << result;
    }
}

// Export option 2 (advanced character animation, which the settings always set) keeps point text as typed;
// without it point text loses its outer blanks. Box text keeps them either way.
TEST_F(PluginTextDocumentLoad, PointTextIsTrimmedOnlyWithoutTheAdvancedTextOption)
{
    // The DOM is shared by the process, so its options are saved here and put back at the end; the
    // tests that follow would otherwise load with the last case's options.
    DOM* dom = DocumentModel::DOM();
    const int options = dom->exportOptions();
    // Option 2 is tested as a bit: 2 | 16 still keeps the blanks, while 4 and 0 do not contain it
    // and trim. An answer without "boxText" counts as point text, as "{}" shows.
    const struct {
        int options;
        const char* json;
        const char* text;
    } cases[] = {
        {options, "{\"boxText\": false}", "  Hi there  "},
        {2, "{}", "  Hi there  "},
        {2 | 16, "{\"boxText\": false}", "  Hi there  "},
        {0, "{\"boxText\": false}", "Hi there"},
        {4, "{}", "Hi there"},
        {0, "{\"boxText\": true}", "  Hi there  "},
    };
    for (const auto& c : cases) {
        dom->setExportOptions(c.options);
        EXPECT_EQ(loadWith(5, c.json).text, c.text) << c.options << " " << c.json;
    }
    // Reached even when a case fails, since the loop uses EXPECT and not ASSERT.
    dom->setExportOptions(options);
}

TEST_F(PluginTextDocumentLoad, ZeroMaximumCountBecomesTheTextLength)
{
    // loadWith() makes its own document, so the load is written out here to set the count to 0
    // beforehand. The layer's text "AB" then gives 2.
    TextDocument document;
    document.maxCharacters = 0;
    host.setScriptHandler([](const std::string&, std::string* out) {
        *out = "{}";
        return true;
    });
    document.loadValue(host.pica(), 1, host.layerHandle(3, 6), 0);
    EXPECT_EQ(document.maxCharacters, 2);
    EXPECT_EQ(loadWith(6, "{}").maxCharacters, 100) << "a count that was never changed stays";
}

TEST_F(PluginTextDocumentLoad, BoxBoundsJoinTheBoxAndTheSourceRectangle)
{
    struct Case {
        const char* json;
        int left, top, right, bottom;
    };
    // Edges are rounded outward after joining. In the first case the box spans 10.5 to 110.7
    // across and, moved up by 4, 16.5 to 66.6 down, giving 10, 16, 111, 67. In the second the
    // source rectangle spans -5.5 to 24.5 and -7.2 to 32.8, giving -6, -8, 25, 33.
    const Case cases[] = {
        // The box holds the source rectangle: the box, shifted up by the baseline shift.
        {R"({"boxText": true, "boxTextPos": [10.5, 20.5], "boxTextSize": [100.2, 50.1], "baselineShift": 4,
             "sourcerect": [12, 18, 50, 30]})",
            10, 16, 111, 67},
        // The source rectangle reaches past the box on every side.
        {R"({"boxText": true, "boxTextPos": [0, 0], "boxTextSize": [10, 10], "sourcerect": [-5.5, -7.2, 30, 40]})", -6,
            -8, 25, 33},
    };
    for (const Case& c : cases) {
        const TextDocument document = loadWith(6, c.json);
        EXPECT_EQ(document.bounds.left(), c.left) << c.json;
        EXPECT_EQ(document.bounds.top(), c.top) << c.json;
        // QRect::right() is left + width - 1, so the rounded edge is stored as the corner itself:
        // for 10 to 111 width() is 102, not 101. The same holds for bottom().
        EXPECT_EQ(document.bounds.right(), c.right) << c.json;
        EXPECT_EQ(document.bounds.bottom(), c.bottom) << c.json;
    }
    // Arrays that are too short are ignored even though the layer is box text, so position and
    // size keep their defaults.
    const TextDocument shortBox = loadWith(6, R"({"boxText": true, "boxTextPos": [5], "boxTextSize": [7]})");
    EXPECT_EQ(shortBox.boxPosition.x, 0) << "a position of one element is not read";
    EXPECT_EQ(shortBox.boxSize.width, -1);
}

TEST_F(PluginTextDocumentLoad, RenderOrderFlagIsSetWhenTheOrderIsNotPerCharacter)
{
    // Both layers receive the same script answer, so the difference comes from the host's streams
    // and not from the JSON.
    EXPECT_TRUE(loadWith(5, "{}").renderOrderFlag) << "order value 2";
    EXPECT_FALSE(loadWith(6, "{}").renderOrderFlag) << "order value 1";
}

TEST_F(PluginTextDocumentLoad, MissingTextDocumentSuiteThrows)
{
    host.refuseSuite("AEGP Text Document Suite");
    TextDocument document;
    // The exception is an int, as for other refused suites. TearDown then checks that the stream
    // opened on the way, if there was one, was released.
    EXPECT_THROW(document.loadValue(host.pica(), 1, host.layerHandle(3, 6), 0), int);
}

// The host script itself, run by the mock host against the fixture's text layer.
TEST_F(PluginTextDocumentLoad, HostScriptGivesFillAlignmentAndDirection)
{
    int argc = 0;
    // No script handler is set here, so the mock host runs the script itself; the tests that do so
    // create an application object first.
    QCoreApplication application(argc, nullptr);
    struct Case {
        const char* justification;
        QJsonArray baselineLocs;
        int align;
        int direction;
    };
    // baselineLocs holds four numbers for each line: start x, start y, end x, end y. The direction
    // is vertical (1) when the mean slope is steep: 3 and 0 average 1.5 and give 1, while 1 and
    // 0.5 average 0.75 and give 0. The line at 4e38 has no horizontal extent and would count as
    // vertical if it were not skipped. Full justification ending right or centred gives 1 or 2;
    // the other two full forms give 3.
    const Case cases[] = {
        {"LEFT_JUSTIFY", {0, 0, 200, 0}, 0, 0},
        {"RIGHT_JUSTIFY", {0, 0, 200, 10}, 1, 0},
        {"FULL_JUSTIFY_LASTLINE_RIGHT", {0, 0, 200, 0}, 1, 0},
        {"CENTER_JUSTIFY", {0, 0, 0, 300}, 2, 1}, // a line with no horizontal extent
        {"FULL_JUSTIFY_LASTLINE_CENTER", {0, 0, 10, 30, 0, 0, 10, 0}, 2, 1}, // mean slope 1.5
        {"FULL_JUSTIFY_LASTLINE_LEFT", {0, 0, 10, 10, 0, 0, 10, 5}, 3, 0}, // mean slope 0.75
        {"FULL_JUSTIFY_LASTLINE_FULL", {4e38, 0, 4e38, 50, 0, 0, 10, 0}, 3, 0}, // the first line is skipped
        {"LEFT_JUSTIFY", {}, 0, 0},
    };
    for (const Case& c : cases) {
        // QJsonObject is a value, so the edits reach the host when the copy is assigned back
        // below, not before.
        QJsonObject document = sourceText(0).document;
        document["justification"] = c.justification;
        document["baselineLocs"] = c.baselineLocs;
        sourceText(0).document = document;
        TextDocument loaded;
        loaded.loadValue(host.pica(), 1, host.layerHandle(3, 5), 0);
        EXPECT_EQ(loaded.alignment, c.align) << c.justification;
        EXPECT_EQ(loaded.direction, c.direction) << c.justification;
        // 0.2, 0.4, 0.6 of 255 round to 51, 102, 153.
        EXPECT_EQ(loaded.fillColor, QColor(51, 102, 153)) << c.justification;
        EXPECT_TRUE(loaded.applyFill);
        // With the stroke off, the colour stays at its default and the width is 0.
        EXPECT_EQ(loaded.strokeColor, QColor(Qt::black)) << "stroke off";
        EXPECT_EQ(loaded.strokeWidth, 0);
        EXPECT_FALSE(loaded.strokeOverFill);
        EXPECT_EQ(loaded.sourceRect.left, -10.25);
        EXPECT_EQ(loaded.sourceRect.width, 200.5);
        EXPECT_EQ(loaded.fontLocation, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        EXPECT_EQ(loaded.fontSize, 36);
    }

    // Starts from the document the last case left behind and switches off just the fill.
    QJsonObject document = sourceText(0).document;
    document["applyFill"] = false;
    sourceText(0).document = document;
    TextDocument unfilled;
    unfilled.loadValue(host.pica(), 1, host.layerHandle(3, 5), 0);
    EXPECT_FALSE(unfilled.applyFill);
    // The fixture's fill colour is still in the document, yet it is not taken over once the fill
    // is off; 51, 102, 153 would appear here otherwise.
    EXPECT_EQ(unfilled.fillColor, QColor(Qt::black));
}

namespace {

// Looks through the direct children and not deeper, and returns the first match or null. The
// pointer leads into node.children, so it must not be used after that list changes.
const HostStandIn::StreamNode* Child(const HostStandIn::StreamNode& node, const char* matchName)
{
    for (const HostStandIn::StreamNode& child : node.children) {
        if (child.matchName == matchName) {
            return &child;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(PluginTextDocumentLoad, DuplicateIsANeutralTwoDimensionalCopyAtTheEnd)
{
    std::vector<HostStandIn::Layer>& layers = host.project().items[0].comp.layers;
    const size_t count = layers.size();
    AEGP_LayerH duplicate = nullptr;
    // The caller receives the duplicate and has to delete it, which the end of this test does
    // through the layer suite.
    TextDocument::DuplicateFormatTextLayer(host.pica(), 1, host.layerHandle(3, 8), &duplicate);
    ASSERT_NE(duplicate, nullptr);
    ASSERT_EQ(layers.size(), count + 1);
    // Taken after the call, because adding a layer may move the others within the vector. The
    // mock's handle is the layer's own address, which lets the next check tell that the new last
    // layer is the one returned.
    const HostStandIn::Layer& copy = layers.back();
    EXPECT_EQ(reinterpret_cast<const void*>(&copy), reinterpret_cast<const void*>(duplicate));
    EXPECT_FALSE(copy.flags.contains("3d"));
    ASSERT_NE(Child(copy.streams, "ADBE Mask Parade"), nullptr);
    EXPECT_TRUE(Child(copy.streams, "ADBE Mask Parade")->children.empty()) << "the masks are removed";

    const HostStandIn::StreamNode* transform = Child(copy.streams, "ADBE Transform Group");
    ASSERT_NE(transform, nullptr);
    struct Case {
        const char* matchName;
        std::vector<double> value; // empty: the value the host leaves
    };
    // Scale, opacity and rotation must be back at 100, 100 and 0. For anchor point and position
    // the empty value means that just the absence of keys and of an active expression is checked.
    const Case cases[] = {
        {"ADBE Anchor Point", {}},
        {"ADBE Position", {}},
        {"ADBE Scale", {100, 100, 100}},
        {"ADBE Opacity", {100}},
        {"ADBE Rotate Z", {0}},
    };
    for (const Case& c : cases) {
        const HostStandIn::StreamNode* node = Child(*transform, c.matchName);
        ASSERT_NE(node, nullptr) << c.matchName;
        EXPECT_TRUE(node->keys.empty()) << c.matchName;
        EXPECT_FALSE(node->expressionEnabled) << c.matchName;
        if (!c.value.empty()) {
            EXPECT_EQ(node->value, c.value) << c.matchName;
        }
    }

    // The original is untouched.
    const HostStandIn::Layer& original = layers[1];
    // These checks also prove that the source layer had something to neutralise: the 3D flag, one
    // mask, two scale keys and an active position expression. Without them the checks on the copy
    // would pass for a plain layer too.
    EXPECT_TRUE(original.flags.contains("3d"));
    EXPECT_EQ(Child(original.streams, "ADBE Mask Parade")->children.size(), 1u);
    EXPECT_EQ(Child(*Child(original.streams, "ADBE Transform Group"), "ADBE Scale")->keys.size(), 2u);
    EXPECT_TRUE(Child(*Child(original.streams, "ADBE Transform Group"), "ADBE Position")->expressionEnabled);

    const void* suite = nullptr;
    // The suite taken here must be released again, as TearDown counts this test's own acquisitions
    // as well.
    host.pica()->AcquireSuite(kAEGPLayerSuite, 13, &suite);
    // From here on `copy`, `transform` and the handle refer to a removed layer and must not be
    // used.
    static_cast<const AEGP_LayerSuite13*>(suite)->AEGP_DeleteLayer(duplicate);
    host.pica()->ReleaseSuite(kAEGPLayerSuite, 13);
    EXPECT_EQ(layers.size(), count);
}

TEST_F(PluginTextDocumentLoad, PointBoundsAreTheMaskedBoundsRoundedOutward)
{
    const size_t count = host.project().items[0].comp.layers.size();
    // QRect is built from its two corners, matching the way the load stores its bounds, so the
    // second point is the lower right edge itself.
    const QRect plain = loadWith(6, "{}").bounds;
    EXPECT_EQ(plain, QRect(QPoint(0, -1), QPoint(11, 20))) << "from the layer itself: it has no masks";

    // The duplicate is expected to get the id after the largest one present: if that is 8, its id
    // is 9. This makes its calls recognisable in the host's log although it is gone by the time
    // the load returns.
    int nextId = 0;
    for (const HostStandIn::Layer& layer : host.project().items[0].comp.layers) {
        nextId = std::max(nextId, layer.id + 1);
    }
    // The closing bracket belongs to the pattern, so that id 9 does not also match 90.
    const std::string fromCopy = "AEGP_GetLayerMaskedBounds(" + std::to_string(nextId) + ")";
    // Marks the end of the log so far; the first load measured a layer directly, and its call must
    // not be looked at below.
    const size_t calls = host.calls().size();
    const QRect masked = loadWith(8, "{}").bounds;
    EXPECT_EQ(masked, QRect(QPoint(-11, -21), QPoint(101, 31)));
    EXPECT_EQ(host.project().items[0].comp.layers.size(), count) << "the duplicate is gone";
    // The loop alone would pass if no bounds had been asked for, so the flag records that at least
    // one such call was seen.
    bool fromDuplicate = false;
    for (size_t i = calls; i < host.calls().size(); ++i) {
        // rfind with position 0 matches at the start of the string or not at all, which makes it a
        // test for a prefix.
        if (host.calls()[i].rfind("AEGP_GetLayerMaskedBounds(", 0) == 0) {
            EXPECT_EQ(host.calls()[i].rfind(fromCopy, 0), 0u) << host.calls()[i];
            fromDuplicate = true;
        }
    }
    EXPECT_TRUE(fromDuplicate) << "a masked layer is measured on its neutral duplicate";
}

TEST_F(PluginTextDocumentLoad, DuplicateIsDeletedWhenTheHostFailsPartOfTheWay)
{
    const size_t count = host.project().items[0].comp.layers.size();
    // The mask suite goes away once the duplicate exists: removing its masks throws.
    host.refuseSuiteAfterCall("AEGP Layer Mask Suite", "AEGP_DuplicateLayer");
    host.setScriptHandler([](const std::string&, std::string* out) {
        *out = "{}";
        return true;
    });
    TextDocument document;
    // Here loadValue made the duplicate itself, so it has to delete it while the exception passes
    // through; the caller has no handle to do so.
    EXPECT_THROW(document.loadValue(host.pica(), 1, host.layerHandle(3, 8), 0), int);
    EXPECT_EQ(host.project().items[0].comp.layers.size(), count) << "the user's project is left as it was";
}

// Each key of a source text has its own style: the leaf's, with what the key sets over it.
TEST_F(PluginTextDocumentLoad, TheStyleIsTheOneOfTheKeyInForce)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    // Gives the second key, at 2 s, a size and a colour of its own. The load at 0 s falls under
    // the first key, which sets nothing and so shows the leaf's size 36; the load at 3 s falls
    // under the second.
    sourceText(0).keys[1].document = QJsonObject{{"fontSize", 72}, {"fillColor", QJsonArray{1, 0, 0}}};
    TextDocument before;
    before.loadValue(host.pica(), 1, host.layerHandle(3, 5), 0);
    EXPECT_EQ(before.text, "  Hi there  ");
    EXPECT_EQ(before.fontSize, 36);
    EXPECT_EQ(before.fillColor, QColor(51, 102, 153));
    TextDocument after;
    after.loadValue(host.pica(), 1, host.layerHandle(3, 5), 3);
    EXPECT_EQ(after.text, "Later");
    EXPECT_EQ(after.fontSize, 72);
    EXPECT_EQ(after.fillColor, QColor(255, 0, 0));
    EXPECT_TRUE(after.applyFill) << "what the key does not set comes from the leaf";
}

// Builds its project in memory and a new host for each case, so it does not use the fixture class
// above.
TEST(PluginTextDocumentTimes, AKeysStyleAndSourceRectAreReadAtItsOwnTimeOnLongOffsetAndStretchedLayers)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    // Keys at frame 29,971 of 29.97 fps (1000.0323667 s) and at 10,000.04 s of layer time, each with its own
    // characters and size; the text grows with each, and no fixture gives a source rectangle.
    const double first = 29971 * 1001.0 / 30000;
    const double second = 10000.04;
    // The first key has no style of its own and shows the leaf's size 10. The growing number of
    // characters lets the width tell which text was measured.
    const QJsonArray keys{QJsonObject{{"time", 0}, {"value", "A"}},
        QJsonObject{{"time", first}, {"value", "AAAA"}, {"document", QJsonObject{{"fontSize", 20}}}},
        QJsonObject{{"time", second}, {"value", "AAAAAAAAAAAAAAAA"}, {"document", QJsonObject{{"fontSize", 30}}}}};
    struct Case {
        const char* what;
        double offset;
        double stretch;
    };
    // In the second case layer time 10000.04 s lies at 0.5 + 2 x 10000.04 = 20000.58 s of
    // composition time, which the composition's 20003 s still contain.
    const Case cases[] = {{"a layer from 0 s", 0, 1}, {"a layer from 0.5 s at twice its length", 0.5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject text{{"match_name", "ADBE Text Document"}, {"type", 12}, {"keys", keys},
            {"document", QJsonObject{{"fontFamily", "DejaVu Sans"}, {"fontSize", 10}}}};
        const QJsonArray layers{QJsonObject{{"id", 7}, {"object_type", "text"}, {"offset", c.offset},
            {"stretch", c.stretch}, {"duration", 10001},
            {"streams",
                QJsonArray{QJsonObject{{"match_name", "ADBE Text Properties"}, {"children", QJsonArray{text}}}}}}};
        const QJsonArray items{QJsonObject{{"id", 3}, {"name", "Long"}, {"type", "comp"}, {"width", 640},
            {"height", 360}, {"comp", QJsonObject{{"frame_rate", 29.97}, {"duration", 20003}, {"layers", layers}}}}};
        FakeHost host;
        QString error;
        ASSERT_TRUE(HostStandIn::ParseProjectFixture(
            QJsonDocument(QJsonObject{{"items", items}}).toJson(), "/tmp", &host.project(), &error))
            << error.toStdString();
        // Each of the two later keys is sampled at its own time and 1/30000 s before it. An error
        // of that size in converting layer time to composition time and back would pick the
        // neighbouring key and show the wrong text or size.
        const struct {
            double layerTime;
            const char* text;
            int fontSize;
        } samples[] = {{first - 1.0 / 30000, "A", 10}, {first, "AAAA", 20}, {second - 1.0 / 30000, "AAAA", 20},
            {second, "AAAAAAAAAAAAAAAA", 30}};
        std::vector<double> widths;
        for (const auto& s : samples) {
            SCOPED_TRACE(s.layerTime);
            TextDocument loaded;
            loaded.loadValue(host.pica(), 1, host.layerHandle(3, 7), s.layerTime);
            EXPECT_EQ(loaded.text, s.text);
            EXPECT_EQ(loaded.fontSize, s.fontSize);
            widths.push_back(loaded.sourceRect.width);
        }
        // The source rectangle bounds the characters shown at the time.
        ASSERT_EQ(widths.size(), 4u);
        EXPECT_GT(widths[0], 0);
        EXPECT_GT(widths[1], widths[0]);
        // Both samples show "AAAA" at size 20, so the widths must be equal although the times are
        // almost 9000 s apart. The other steps change both text and size and must widen the
        // rectangle.
        EXPECT_EQ(widths[2], widths[1]);
        EXPECT_GT(widths[3], widths[2]);
        // Without the fixture class there is no TearDown to check this, so the leak counts are
        // compared here for each host.
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }
}
