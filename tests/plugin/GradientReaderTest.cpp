// Shape gradients: the host script that reads their stops from the saved project file, run by the
// in-memory host against its mock project, and the handler that keeps one gradient per keyframe.
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include <QCoreApplication>
#include <QJSEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/ScriptHelper.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/Stream/ArbPropertyHandler.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

const char* const kRedToBlue = "{\"c\":[0.0,1.0,0.0,0.0,0.5,0.5,0.0,0.5,1.0,0.0,0.0,1.0],\"a\":[]}";
const char* const kGreenToWhite = "{\"c\":[0.0,0.0,1.0,0.0,0.5,0.5,1.0,0.5,1.0,1.0,1.0,1.0],\"a\":[]}";
const char* const kDefault = "{\"c\":[0.0,1.0,1.0,1.0,1.0,0.0,0.0,0.0],\"a\":[]}";

// The project of the fixture, saved to a file. The script engine needs an application object, which inside
// the host the plug-in has made, so every test runs in a child process of its own with one.
class GradientProject {
public:
    GradientProject()
    {
        DocumentModel::DOM()->clear();
        QString error;
        EXPECT_TRUE(host.loadProject(kFixtures + "/gradient_reader.json", &error)) << error.toStdString();
        EXPECT_TRUE(folder.isValid());
        host.project().path = folder.filePath("gradient_reader.aep");
        EXPECT_TRUE(host.saveProject(host.project().path));
    }
    ~GradientProject()
    {
        roots.clear();
        DocumentModel::DOM()->clear();
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.undoDepth(), 0);
    }

    // The loaded stream tree of a layer of the composition "Main".
    GroupStream* capture(int layerId)
    {
        AEGP_LayerH layer = host.layerHandle(5, layerId);
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH ref = nullptr;
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &ref);
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        roots.emplace_back(BaseStream::CreateStream(host.pica(), 1, nullptr, ref, 0, layer));
        roots.back()->loadStream(host.pica(), 1, 1.0);
        return dynamic_cast<GroupStream*>(roots.back().get());
    }

    FakeHost host;
    QTemporaryDir folder;
    std::vector<std::unique_ptr<BaseStream>> roots;
};

void InChild(const std::function<void(GradientProject& project)>& body)
{
    PluginTest::RunInChild([&](const QString&) {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        GradientProject project;
        body(project);
    });
}

// The colour leaf under the root's contents: group `group` of the contents, then its gradient `paint`.
PropertyStream* Colors(GroupStream* root, int group, const char* paint)
{
    auto* contents = root ? dynamic_cast<GroupStream*>(root->getStream("ADBE Root Vectors Group")) : nullptr;
    auto* shape = contents ? dynamic_cast<GroupStream*>(contents->getStream(group)) : nullptr;
    auto* inner = shape ? dynamic_cast<GroupStream*>(shape->getStream("ADBE Vectors Group")) : nullptr;
    auto* fill = inner ? dynamic_cast<GroupStream*>(inner->getStream(paint)) : nullptr;
    auto* leaf = fill ? dynamic_cast<PropertyStream*>(fill->getStream("ADBE Vector Grad Colors")) : nullptr;
    EXPECT_NE(leaf, nullptr) << paint;
    return leaf;
}

// The value of every keyframe of the leaf, as the leaf writes them.
std::string Values(PropertyStream* leaf)
{
    if (!leaf) {
        return "no leaf";
    }
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (KeyframeData* keyframe : leaf->keyframes()) {
        PropertyStream::PropertyToJson(writer, leaf->valueType(), keyframe->value, leaf);
    }
    writer.EndArray();
    return buffer.GetString();
}

} // namespace

TEST(PluginGradientReader, StopsOfEachKeyframeComeFromTheSavedProject)
{
    struct Case {
        int layerId;
        const char* paint;
        std::string values;
    };
    const std::string keyed
        = "[{\"c\":[0.0,1.0,1.0,1.0,0.25,1.0,0.5,0.5,0.5,1.0,0.0,0.0,0.75,0.5,0.0,0.0,1.0,0.0,0.0,0.0],"
          "\"a\":[0.0,100.0,0.5,75.0,1.0,50.0]},"
          "{\"c\":[0.0,0.0,1.0,0.0,0.25,0.0,0.5,0.5,0.9980000257492065,0.0,0.0,1.0,"
          "0.9990000128746033,0.0,0.0,1.0,1.0,0.0,0.0,1.0],"
          "\"a\":[0.0,100.0,0.5,100.0,1.0,100.0]}]";
    const Case cases[] = {
        // Red at 0 to blue at 1, midpoint 0.5, full opacity: a midpoint stop between, no opacities.
        {3, "ADBE Vector Graphic - G-Fill", std::string("[") + kRedToBlue + "]"},
        // Two keys: midpoint stops for colours (sorted by position) and opacities; the key with fewer colour
        // stops gets copies of its last stop just below it.
        {3, "ADBE Vector Graphic - G-Stroke", keyed},
        // No stops of its own before the next gradient group: the default colours, not the next group's.
        {4, "ADBE Vector Graphic - G-Fill", std::string("[") + kDefault + "]"},
        {4, "ADBE Vector Graphic - G-Stroke", std::string("[") + kGreenToWhite + "]"},
        // A layer named with non-ASCII letters is found by its UTF-8 bytes, not read from an earlier layer.
        {8, "ADBE Vector Graphic - G-Fill", std::string("[") + kGreenToWhite + "]"},
    };
    InChild([&](GradientProject& project) {
        for (const Case& c : cases) {
            EXPECT_EQ(Values(Colors(project.capture(c.layerId), 0, c.paint)), c.values)
                << "layer " << c.layerId << " " << c.paint;
        }
    });
}

TEST(PluginGradientReader, MatchNameWithQuotesBackslashAndNewlineReachesTheScriptUnchanged)
{
    InChild([](GradientProject& project) {
        // The shape group's match name is: Odd "q" \ one<newline>two. The script finds the group by it.
        PropertyStream* leaf = Colors(project.capture(6), 0, "ADBE Vector Graphic - G-Fill");
        ASSERT_TRUE(leaf);
        EXPECT_NE(leaf->streamFullPath().find("Odd \"q\" \\ one\ntwo"), std::string::npos);
        EXPECT_EQ(Values(leaf), std::string("[") + kRedToBlue + "]");
    });
}

TEST(PluginGradientReader, UnsavedProjectGivesTheDefaultColoursToEveryKeyframe)
{
    InChild([](GradientProject& project) {
        project.host.project().path.clear();
        GroupStream* root = project.capture(3);
        EXPECT_EQ(Values(Colors(root, 0, "ADBE Vector Graphic - G-Fill")), std::string("[") + kDefault + "]");
        EXPECT_EQ(Values(Colors(root, 0, "ADBE Vector Graphic - G-Stroke")),
            std::string("[") + kDefault + "," + kDefault + "]");
    });
}

TEST(PluginGradientReader, KeyMinusOneAndIndexesPastTheKeysGiveTheFirstGradient)
{
    InChild([](GradientProject& project) {
        PropertyStream* leaf = Colors(project.capture(3), 0, "ADBE Vector Graphic - G-Stroke");
        ASSERT_TRUE(leaf && leaf->handler());
        ASSERT_EQ(leaf->keyframes().size(), 2u);
        void* first = leaf->keyframes()[0]->value->payload.p;
        ASSERT_NE(first, nullptr);
        EXPECT_NE(leaf->keyframes()[1]->value->payload.p, first);
        for (int index : {-1, 2, 7}) {
            EXPECT_EQ(leaf->handler()->readStreamValue(project.host.pica(), 1, index, leaf), first) << index;
        }
    });
}

TEST(PluginGradientReader, ScriptRunsOncePerFillOfTheCache)
{
    InChild([](GradientProject& project) {
        PropertyStream* leaf = Colors(project.capture(3), 0, "ADBE Vector Graphic - G-Stroke");
        ASSERT_TRUE(leaf);
        FakeHost& host = project.host;
        EXPECT_EQ(host.countCalls("AEGP_ExecuteScript"), 2) << "one per gradient leaf of the layer, not per key";
        leaf->handler()->readStreamValue(host.pica(), 1, 1, leaf);
        EXPECT_EQ(host.countCalls("AEGP_ExecuteScript"), 2);
        leaf->reloadStream(host.pica(), 1, 1.0);
        EXPECT_EQ(host.countCalls("AEGP_ExecuteScript"), 3) << "a reload clears the cache";
        EXPECT_EQ(leaf->keyframes().size(), 2u);
    });
}

TEST(PluginGradientReader, ScriptResultsThatAreNoListGiveNoValue)
{
    struct Case {
        bool ok;
        const char* result;
    };
    const Case cases[] = {{false, ""}, {true, ""}, {true, "not json"}, {true, "{\"c\": [0, 1, 1, 1]}"}, {true, "[1,"}};
    InChild([&](GradientProject& project) {
        for (const Case& c : cases) {
            project.host.setScriptHandler([&](const std::string&, std::string* result) {
                *result = c.result;
                return c.ok;
            });
            EXPECT_EQ(Values(Colors(project.capture(3), 0, "ADBE Vector Graphic - G-Fill")), "[null]") << c.result;
        }
    });
}

TEST(PluginGradientReader, ElementsGiveTheirWholeGroupsOfNumbers)
{
    struct Case {
        const char* result;
        const char* values;
    };
    const Case cases[] = {
        // Groups of four for colours, pairs for opacities (in percent); an incomplete last group is left out.
        {"[{\"c\": [0, 1, 0, 0, 1, 0, 0], \"o\": [0, 1, 0.5]}]", "[{\"c\":[0.0,1.0,0.0,0.0],\"a\":[0.0,100.0]}]"},
        {"[{}]", "[{\"c\":[],\"a\":[]}]"},
        {"[3]", "[{\"c\":[],\"a\":[]}]"},
        {"[{\"c\": [0, \"x\", 1, 1]}]", "[{\"c\":[0.0,0.0,1.0,1.0],\"a\":[]}]"},
    };
    InChild([&](GradientProject& project) {
        for (const Case& c : cases) {
            project.host.setScriptHandler([&](const std::string&, std::string* result) {
                *result = c.result;
                return true;
            });
            EXPECT_EQ(Values(Colors(project.capture(3), 0, "ADBE Vector Graphic - G-Fill")), c.values) << c.result;
        }
    });
}

TEST(PluginGradientReader, ReReadUnderUniqueGroupNamesGivesEachGroupItsOwnStops)
{
    InChild([](GradientProject& project) {
        // Two shape groups of the same name: found by names, the second group's gradient reads the first's
        // stops until the composition set saves the project with unique names for the gradients' groups.
        GroupStream* root = project.capture(7);
        PropertyStream* first = Colors(root, 0, "ADBE Vector Graphic - G-Fill");
        PropertyStream* second = Colors(root, 1, "ADBE Vector Graphic - G-Fill");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Values(second), std::string("[") + kRedToBlue + "]");

        FakeHost& host = project.host;
        DocumentModel::DOM()->loadCorrectGradColor(host.pica(), 1);

        EXPECT_EQ(Values(first), std::string("[") + kRedToBlue + "]");
        EXPECT_EQ(Values(second), std::string("[") + kGreenToWhite + "]");
        // The leaves registered under their groups' own names, which the host has again.
        EXPECT_EQ(host.countCalls("AEGP_SetStreamName(\"ADBE Vector Graphic - G-Fill\", \"Gradient Fill 1\")"), 2);
        for (const HostStandIn::StreamNode& group : host.layer(host.layerHandle(5, 7))->streams.children[0].children) {
            EXPECT_EQ(group.children[0].children[0].name, "Gradient Fill 1");
        }
    });
}

TEST(PluginScriptLiteral, TextsComeBackUnchangedFromTheScriptEngine)
{
    const std::string texts[]
        = {"plain", "quote \" and 'single'", "back\\slash \\n not a newline", "new\nline", "carriage\rreturn\ttab",
            "nul\x01"
            "bell\x07"
            "del\x7f",
            "line\xe2\x80\xa8separators\xe2\x80\xa9", "%1 and $$ and </script>", "\xc3\xa9t\xc3\xa9 \xe4\xb8\xad"};
    PluginTest::RunInChild([&](const QString&) {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        QJSEngine engine;
        for (const std::string& text : texts) {
            const std::string literal = ScriptHelper::StringLiteral(text);
            EXPECT_EQ(literal.find('\n'), std::string::npos) << literal;
            EXPECT_EQ(literal.find("\xe2\x80\xa8"), std::string::npos) << literal;
            const QJSValue value = engine.evaluate(QString::fromStdString("(" + literal + ")"));
            ASSERT_FALSE(value.isError()) << literal << ": " << value.toString().toStdString();
            EXPECT_EQ(value.toString().toStdString(), text) << literal;
        }
    });
}
