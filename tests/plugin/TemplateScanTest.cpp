// The validation scan over documents captured from the in-memory host: which records each composition, layer
// and asset gets, with their kinds, cause paths and cause types, in filing order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>

#include "FakeHost.h"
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

// "type path cause" of every record of both severity groups, in creation order.
std::vector<std::string> Filed()
{
    // Errors and warnings are merged by key to get one filing order. With both SDKs, the warning
    // 34 lands between the two errors of type 3.
    TemplateCheckManager::CheckMap all = TemplateCheckManager::shared()->getChecks(kCheckGroupErrors);
    const TemplateCheckManager::CheckMap warnings = TemplateCheckManager::shared()->getChecks(kCheckGroupWarnings);
    all.insert(warnings.begin(), warnings.end());
    std::vector<std::string> out;
    for (const auto& entry : all) {
        // The cause type is listed as well because the path does not determine it: "3 6 1" has a
        // plain item path but cause type 1, the same as "3 6:62-1 1" with its layer path.
        out.push_back(std::to_string(entry.second->type) + " " + entry.second->causePath + " "
            + std::to_string(entry.second->causeType));
    }
    return out;
}

// One capture and scan. format picks the document format, with kDOMTypeJX1 as the older one.
// sdkSupportType is 0 for SDK 2.0 only, 1 for SDK 3.0 only and 2 for both, and stage is 0 at load
// and 1 at export.
struct ScanCase {
    const char* name;
    int mainItem;
    DOMType format;
    int sdkSupportType;
    TemplateValidCheckType stage;
    int templateType;
    bool withMusic;
    std::vector<std::string> expected;
};

// The shared start of the effect paths in composition 7: layer id 71 at index 0, then its effect
// group. Appending "4:XX Unknown B" names the effect at index 4 by its match name.
const std::string kPlate = "7:71-0$$4:ADBE Effect Parade$$";

// Compositions 6 and 13 are scanned with different settings to show what depends on them. For
// composition 6, SDK type 0 files 3 for light and shape, type 1 only the warning 34, and type 2
// all three records. Composition 13 files 17 at export and nothing at load. A repeated entry, such
// as "15 12 0", means that the record is expected twice.
const std::vector<ScanCase> kCases = {
    {"a composition at exactly three times the main rate passes, at 3.01 times it does not; 29.97 is no whole rate",
        1, kDOMTypeJX2, 1, 0, 1, false, {"0 3 0", "1 3 0", "1 4 0"}},
    // The guide light is captured as a layer model, whose own check warns about the light.
    {"older format: light and shape host layers at their shown index, guides not reported as unsupported", 5,
        kDOMTypeJX1, 1, 0, 1, false, {"3 5 1", "3 5:52-1 1", "34 5 1"}},
    {"older format: a shape host layer at index 0 is layer 1 with its own path", 19, kDOMTypeJX1, 1, 0, 1, false,
        {"3 19:191-0 1"}},
    {"enabled layer styles without a converter but the blend options; a folded 3D precomposition", 18, kDOMTypeJX2,
        1, 0, 1, false, {"7 18:181-0 1", "5 18:182-1 1"}},
    {"SDK 2.0 only: light and shape are unsupported", 6, kDOMTypeJX2, 0, 0, 1, false, {"3 6 1", "3 6:62-1 1"}},
    {"SDK 3.0 only: the shape passes, the light is warned about", 6, kDOMTypeJX2, 1, 0, 1, false, {"34 6 1"}},
    {"both SDKs: the light gets both records", 6, kDOMTypeJX2, 2, 0, 1, false, {"3 6 1", "34 6 1", "3 6:62-1 1"}},
    {"disabled and missing effects are skipped; two unsupported effects; of two overflowing motion tiles the first",
        7, kDOMTypeJX2, 1, 0, 1, false,
        {"6 " + kPlate + "0:XX Unknown A 2", "6 " + kPlate + "4:XX Unknown B 2", "10 " + kPlate + "6:ADBE Tile 2"}},
    {"an asset at the maximum width passes, one pixel more does not; an unknown file format", 8, kDOMTypeJX2, 1, 0, 1,
        false, {"21 92 0", "2 93 0"}},
    {"movie footage faster than three times the main rate, its conformed rate first", 17, kDOMTypeJX2, 1, 0, 1, false,
        {"0 17:171-0 1"}},
    {"dynamic main composition of an exit and a numbered segment", 9, kDOMTypeJX2, 1, 0, 2, false, {}},
    {"dynamic main composition: a bare segment word, part layers with effects, holder and music layers", 12,
        kDOMTypeJX2, 1, 0, 2, true, {"15 12 0", "15 12 0", "13 12 0", "14 12:131-0 1", "14 12:136-5 1"}},
    {"dynamic source composition with two layers at export", 13, kDOMTypeJX2, 1, 1, 2, true, {"17 15 0"}},
    {"no source-composition record at load", 13, kDOMTypeJX2, 1, 0, 2, true, {}},
};

} // namespace

TEST(PluginValidationScan, EdgeCasesFileTheRightRecords)
{
    // All rows share one child process, which works because the plug-in's entry point is not
    // called and so no host is kept between rows. In return, every row has to undo its changes to
    // the shared state. A failing ASSERT leaves the lambda, so the rows after it do not run.
    RunInChild([](const QString&) {
        for (const ScanCase& c : kCases) {
            SCOPED_TRACE(c.name);
            FakeHost host;
            QString error;
            ASSERT_TRUE(host.loadProject(kFixtures + "/validation_scan.json", &error)) << error.toStdString();
            AssetsBin bin;
            bin.setHost(host.pica(), 1);
            DOM dom {c.format};
            AEGP_CompH main = nullptr;
            ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &main, c.mainItem));
            ASSERT_TRUE(dom.reload(&bin, main, [](float) {}));

            TemplateCheckInputs& inputs = TemplateCheckInputs::current();
            // Starts from default inputs, so a field that the row does not set cannot carry a
            // value over from an earlier one.
            inputs = TemplateCheckInputs();
            inputs.templateType = c.templateType;
            // cleanPath removes redundant separators and ".." parts, which gives the music file
            // one normal spelling. Rows without music get a null string.
            inputs.backgroundMusicPath = c.withMusic ? QDir::cleanPath(kFixtures + "/music.mp3") : QString();

            TemplateCheckManager::shared()->clear(0);
            TemplateValidCheck::ScanDocumentValidation(host.pica(), 1, c.sdkSupportType, c.stage, &dom, &bin);
            EXPECT_EQ(Filed(), c.expected);
            TemplateCheckManager::shared()->clear(0);
            inputs = TemplateCheckInputs();
            // Document and bin are cleared before the counters are read, because references they
            // still held would be counted as leaks.
            dom.clear();
            bin.clear();
            // Zero is the right count here since no plug-in is loaded: the capture and the scan
            // must give back every suite, effect and stream reference they took.
            EXPECT_EQ(host.acquiredSuites(), 0);
            EXPECT_EQ(host.liveEffectRefs(), 0);
            EXPECT_EQ(host.liveStreamRefs(), 0);
        }
    });
}

// Composition 6 is scanned with SDK type 0, so both its light and its shape are unsupported. Their
// host indexes 0 and 1 appear as [1] and [2] in the texts, while the paths keep the index counted
// from 0.
TEST(PluginValidationScan, LayerMessagesShowTheHostIndexPlusOne)
{
    RunInChild([](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/validation_scan.json", &error)) << error.toStdString();
        AssetsBin bin;
        bin.setHost(host.pica(), 1);
        DOM dom {kDOMTypeJX2};
        AEGP_CompH main = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &main, 6));
        ASSERT_TRUE(dom.reload(&bin, main, [](float) {}));
        TemplateCheckManager::shared()->clear(0);
        TemplateValidCheck::ScanDocumentValidation(host.pica(), 1, 0, 0, &dom, &bin);
        std::vector<QString> texts;
        for (const auto& entry : TemplateCheckManager::shared()->getChecks(kCheckGroupErrors)) {
            texts.push_back(entry.second->getWarnString());
        }
        EXPECT_EQ(texts,
            std::vector<QString>({"The [1] layer [Sun] under composition [Stage] does not support this type of layer",
                "The [2] layer [Star] under composition [Stage] does not support this type of layer"}));
        TemplateCheckManager::shared()->clear(0);
        dom.clear();
    });
}

TEST(PluginValidationScan, UnsupportedLayerStylesAreNamedAsTheHostShowsThem)
{
    RunInChild([](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/validation_scan.json", &error)) << error.toStdString();
        // The drop shadow has a converter; the blend options are never reported; the inner glow is off and the
        // outer glow hidden.
        EXPECT_EQ(TemplateValidCheck::UnsupportedLayerStyles(host.pica(), 1, host.layerHandle(18, 181), nullptr),
            std::vector<QString>({"Satin"}));
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    });
}
