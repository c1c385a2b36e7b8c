// The template-kind and editing-module checks over scenes of the in-memory host, and showing a record's
// cause in the host through a script.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::RunInChild;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// "type path" of every record of both severity groups, in creation order, and the messages.
std::vector<std::string> Filed(std::vector<QString>* messages = nullptr)
{
    // The map is copied, so merging the warnings in leaves the manager's own groups alone. Going
    // through the map's keys, instead of appending one list to the other, interleaves errors and
    // warnings in the order they were filed.
    TemplateCheckManager::CheckMap all = TemplateCheckManager::shared()->getChecks(kCheckGroupErrors);
    const TemplateCheckManager::CheckMap warnings = TemplateCheckManager::shared()->getChecks(kCheckGroupWarnings);
    all.insert(warnings.begin(), warnings.end());
    std::vector<std::string> out;
    for (const auto& entry : all) {
        out.push_back(std::to_string(entry.second->type) + " " + entry.second->causePath);
        if (messages) {
            messages->push_back(entry.second->getWarnString());
        }
    }
    return out;
}

// One scene and what the scan must file for it. mainItem is the project item id of the composition
// to capture; stage is 0 at load and 1 at export. Both lists are compared in order and in full, so
// an extra record fails the row too.
struct KindCase {
    const char* name;
    int mainItem;
    int templateType;
    int moduleType;
    TemplateValidCheckType stage;
    bool withMusic;
    QString cameraKey;
    std::vector<std::string> expected;
    std::vector<int> moduleGroup; // the types expected in group 32
};

// Some rows differ only in the stage: composition 8 with module type 8 files 31 at export and
// nothing at load. The text style row expects 29 before 27, so the lists follow filing order, not
// type numbers. The camera records 20 and 9 stay out of the module group.
const std::vector<KindCase> kCases = {
    {"a camera template with music and no key", 1, 256, 0, 1, true, "", {"20 1"}, {}},
    {"a camera template with its key and no music", 1, 256, 0, 1, false, "ak1", {"9 1"}, {}},
    {"a normal template without music at load", 1, 1, 0, 0, false, "", {}, {}},
    {"a sticker template without music", 1, 4, 0, 1, false, "", {}, {}},
    {"a filter template without music", 1, 8, 0, 1, false, "", {}, {}},
    {"transition placeholders split over two compositions", 2, 1024, 1, 1, false, "", {}, {}},
    {"a transition without placeholders", 1, 1024, 1, 1, false, "", {"24 1", "25 1"}, {24, 25}},
    {"a filter module without the look-up effect", 1, 1024, 2, 0, false, "", {"22 1"}, {22}},
    {"a filter module whose look-up effect is on a precomposition's layer of a main layer's id", 9, 1024, 2, 0, false,
        "", {}, {}},
    {"a video effect with its placeholder", 3, 1024, 3, 0, false, "", {}, {}},
    {"a track animation of two layers", 5, 1024, 5, 1, false, "", {"33 5"}, {33}},
    {"a track animation of several compositions", 2, 1024, 5, 1, false, "", {"33 2"}, {33}},
    {"a text bubble with one empty point text", 6, 1024, 6, 1, false, "", {"27 6", "28 6"}, {27, 28}},
    {"a text style of three empty text layers", 7, 1024, 7, 1, false, "", {"29 7", "27 7"}, {29, 27}},
    {"a text animation of three text layers", 7, 1024, 8, 1, false, "", {"30 7"}, {30}},
    {"a text animation without text content", 6, 1024, 8, 0, false, "", {"27 6"}, {27}},
    {"a text bubble of box text with content", 8, 1024, 6, 1, false, "", {}, {}},
    {"a text animation without an animator at export", 8, 1024, 8, 1, false, "", {"31 8:81-0"}, {31}},
    {"a text animation without an animator at load", 8, 1024, 8, 0, false, "", {}, {}},
};

// Holds a host with one captured composition and resets the shared check state when it goes.
// Members are destroyed in reverse order, so the host outlives the bin and the document that were
// filled from it.
class KindChecks {
public:
    explicit KindChecks(int mainItem)
    {
        QString error;
        // gtest's fatal assertions cannot be used in a constructor, so a failed step is recorded
        // and the next ones still run. With a wrong fixture path, look at the first failure.
        EXPECT_TRUE(host.loadProject(kFixtures + "/template_kinds.json", &error)) << error.toStdString();
        AEGP_GlobalRefcon refcon = nullptr;
        EXPECT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);
        bin.setHost(host.pica(), 1);
        AEGP_CompH main = nullptr;
        EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &main, mainItem));
        // The document is filled through the bin, which is why the bin gets its host beforehand.
        // The callback is handed a float and ignores it.
        EXPECT_TRUE(dom.reload(&bin, main, [](float) {}));
    }
    ~KindChecks()
    {
        // The manager and the inputs are shared instances that outlive this object, so they are
        // put back by hand. The document is cleared before the bin it was loaded with.
        TemplateCheckManager::shared()->clear(0);
        TemplateCheckInputs::current() = TemplateCheckInputs();
        dom.clear();
        bin.clear();
    }

    FakeHost host;
    AssetsBin bin;
    DOM dom {kDOMTypeJX2};
};

} // namespace

TEST(PluginTemplateKindChecks, ScenesFileTheRecordsOfTheirKind)
{
    // One host per process: the plug-in keeps the first host it is loaded into.
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RunInChild([&](const QString&) {
            KindChecks scene(c.mainItem);
            // The scan takes neither template type nor module type as an argument; it reads them
            // from this shared instance, so they must be set before the call.
            TemplateCheckInputs& inputs = TemplateCheckInputs::current();
            inputs.templateType = c.templateType;
            inputs.moduleType = c.moduleType;
            inputs.cameraKey = c.cameraKey;
            inputs.backgroundMusicPath = c.withMusic ? kFixtures + "/music.mp3" : QString();
            // Clearing after the capture and right before the scan leaves only the scan's own
            // records to compare.
            TemplateCheckManager::shared()->clear(0);
            TemplateValidCheck::ScanDocumentValidation(scene.host.pica(), 1, 1, c.stage, &scene.dom, &scene.bin);
            EXPECT_EQ(Filed(), c.expected);
            std::vector<int> module;
            // A module record appears in two places: type 22, for example, must be in the list
            // above and in this group.
            for (const auto& entry : TemplateCheckManager::shared()->getChecks(kCheckGroupModule)) {
                module.push_back(entry.second->type);
            }
            EXPECT_EQ(module, c.moduleGroup);
        });
    }
}

// Composition 5 has two layers, and the 2 in the message is that layer count. The table above
// compares only types and paths, so the text is pinned here.
TEST(PluginTemplateKindChecks, TrackAnimationCountsTheLayersOfItsComposition)
{
    RunInChild([](const QString&) {
        KindChecks scene(5);
        TemplateCheckInputs::current().templateType = 1024;
        TemplateCheckInputs::current().moduleType = 5;
        TemplateValidCheck::ScanDocumentValidation(scene.host.pica(), 1, 1, 0, &scene.dom, &scene.bin);
        std::vector<QString> messages;
        Filed(&messages);
        EXPECT_EQ(messages,
            std::vector<QString>({"There can only be one layer. You have added 2 compositions at present."}));
    });
}

TEST(PluginTemplateKindChecks, ShowRunsAScriptWithTheCauseAsLiterals)
{
    struct Case {
        const char* name;
        std::string path;
        std::string script;
        int selectedItem;
    };
    // Script items are counted from 1 and are not addressed by id, so the script walks them until
    // the id matches. Scripts are compared character by character, so any change in spacing
    // matters.
    const std::string open = "var targetComp;for (var i = 1; i <= app.project.numItems; i++) {if "
                             "(app.project.item(i).id == targetCompId) {targetComp = app.project.item(i);break;}}"
                             "targetComp.openInViewer();";
    const std::string layer
        = "targetComp.layer(targetLayerIndex).openInViewer();targetComp.layer(targetLayerIndex).selected=true;";
    const std::string deselect = "for(var j = 0; j < targetComp.selectedProperties.length; j++){"
                                 "targetComp.selectedProperties[j].selected = false;}";
    // In "5:51-0" the composition is 5, the layer id 51 and the layer index 0, which becomes 1 in
    // the script. In the third row both quotes of the match name gain a backslash, so the whole
    // name stays a single argument of effect(). selectedItem 0 means that no selection is
    // expected.
    const std::vector<Case> cases = {
        {"an item path only opens the composition", "5", "var targetCompId = 5;" + open, 5},
        {"layer index 0 is script index 1", "5:51-0", "var targetCompId = 5;var targetLayerIndex = 1;" + open + layer,
            5},
        {"an effect's match name arrives as a string literal", "5:51-0$$4:ADBE Effect Parade$$0:X\");app.quit();(\"",
            "var targetCompId = 5;var targetLayerIndex = 1;" + open + layer + deselect
                + "var targetProperty = targetComp.layer(targetLayerIndex).effect(\"X\\\");app.quit();(\\\"\");"
                  "targetProperty.selected = true;",
            5},
        {"a path without a composition id runs nothing", "0:51-0", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&](const QString&) {
            FakeHost host;
            QString error;
            ASSERT_TRUE(host.loadProject(kFixtures + "/template_kinds.json", &error)) << error.toStdString();
            ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
            std::vector<std::string> scripts;
            host.setScriptHandler([&](const std::string& script, std::string* result) {
                scripts.push_back(script);
                result->clear();
                return true;
            });
            // Loading the plug-in may leave suites acquired, so the count is compared with this
            // baseline and not with zero.
            const int held = host.acquiredSuites();
            TemplateValidCheck::RemindInAE(host.pica(), 1, c.path);
            EXPECT_TRUE(scripts.empty()) << "the host work waits for the idle hook";
            // Forgets the calls made so far, so a selection found below can only come from the
            // idle run.
            host.clearCalls();
            host.pumpIdle(1);
            // An empty expected script means no script at all, not one empty script.
            EXPECT_EQ(scripts, c.script.empty() ? std::vector<std::string>() : std::vector<std::string>({c.script}));
            bool selected = false;
            for (const std::string& call : host.calls()) {
                // rfind from position 0 is a starts-with test: for item 5 the call must begin with
                // "AEGP_SelectItem(5, 1, 1)", whatever follows it.
                selected = selected || call.rfind("AEGP_SelectItem(" + std::to_string(c.selectedItem) + ", 1, 1)", 0) == 0;
            }
            EXPECT_EQ(selected, c.selectedItem != 0);
            EXPECT_EQ(host.acquiredSuites(), held);
        });
    }
}
