// Template check records: the store's routing by level, ownership and clearing; the cause-path splitters and
// name lookups; every record class's kind, level, cause type and exact message.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::RunInChild;

namespace {

// A record that counts its destructions.
class CountedRecord final : public TemplateCheckBaseModel {
public:
    // Kind, cause type and path are fixed because the store tests vary only the level. The counter
    // is kept by address, so it must outlive the record, including one that is still in the store.
    CountedRecord(TemplateWarnLevel level, int* destroyed)
        : TemplateCheckBaseModel(6, level, kCauseItem, "1")
        , mDestroyed(destroyed)
    {
    }
    // Counting in the destructor lets a test tell a record that was merely taken out of a map from
    // one that was really destroyed, and shows a double deletion as a count that is too high.
    ~CountedRecord() override { ++*mDestroyed; }
    QString getWarnString() override { return QString(); }

private:
    int* mDestroyed;
};

// Keeps the map's iteration order. The expected lists below name records in order of creation,
// which matches because later records get larger ids.
std::vector<int64_t> Ids(const TemplateCheckManager::CheckMap& map)
{
    std::vector<int64_t> ids;
    for (const auto& entry : map) {
        ids.push_back(entry.first);
    }
    return ids;
}

} // namespace

TEST(PluginCheckStore, IdsStartAfterTheFirstIdAndGrowByOne)
{
    // Ids come from a counter shared by the process, so these exact numbers hold only where no
    // record has been created before. Running in a child keeps the records of other tests out of
    // the count.
    RunInChild([](const QString&) {
        BackgroundMusicCheckModel first("1");
        BackgroundMusicCheckModel second("1");
        EXPECT_EQ(first.id, 110001);
        EXPECT_EQ(second.id, 110002);
        // Asking for an id uses one up, just as constructing a record does: two records took
        // 110001 and 110002, so the direct call yields 110003.
        EXPECT_EQ(TemplateCheckTypeFunc::GenerateCheckModelId(), 110003);
    });
}

TEST(PluginCheckStore, RecordsAreFiledByOriginAndLevelAndClearedByGroup)
{
    TemplateCheckManager* store = TemplateCheckManager::shared();
    // The store is a process-wide singleton. Clearing with 0 empties all its groups, so records
    // left by another test cannot disturb the lists and counts.
    store->clear(0);
    int destroyed = 0;
    auto* scanError = new CountedRecord(kTemplateError, &destroyed);
    auto* scanWarning = new CountedRecord(kTemplateWarning, &destroyed);
    auto* kindWarning = new CountedRecord(kTemplateWarning, &destroyed);
    auto* moduleError = new CountedRecord(kTemplateError, &destroyed);
    // From here the store owns the records, and the test must not delete them. Each one is filed
    // twice: under the origin group passed in, and under errors or warnings according to its
    // level. scanError, for example, appears under both scan and errors.
    store->addCheck(kCheckGroupScan, scanError);
    store->addCheck(kCheckGroupScan, scanWarning);
    store->addCheck(kCheckGroupKind, kindWarning);
    store->addCheck(kCheckGroupModule, moduleError);

    EXPECT_EQ(Ids(store->getChecks(kCheckGroupScan)), (std::vector<int64_t>{scanError->id, scanWarning->id}));
    EXPECT_EQ(Ids(store->getChecks(kCheckGroupErrors)), (std::vector<int64_t>{scanError->id, moduleError->id}));
    EXPECT_EQ(Ids(store->getChecks(kCheckGroupWarnings)), (std::vector<int64_t>{scanWarning->id, kindWarning->id}));
    // Spare is a real group that nothing was filed under, while 0 and 64 are no group at all. All
    // of them answer with an empty map, so callers need no separate case for a bad value. Note
    // that 0 means everything to clear() but nothing to getChecks().
    EXPECT_TRUE(store->getChecks(kCheckGroupSpare).empty());
    EXPECT_TRUE(store->getChecks(0).empty());
    EXPECT_TRUE(store->getChecks(64).empty());
    // Lookup by id needs no group, and an id that was never filed gives null.
    EXPECT_EQ(store->getCheck(kindWarning->id), kindWarning);
    EXPECT_EQ(store->getCheck(12345), nullptr);

    // Clearing the scan group takes its records out of the severity groups too; the others stay.
    store->clear(kCheckGroupScan | kCheckGroupErrors | kCheckGroupWarnings);
    // Only the two scan records are destroyed. The severity bits in the mask do not sweep out
    // moduleError or kindWarning, whose origin groups were not named. From here on scanError and
    // scanWarning are dangling pointers, so the checks below use only the two survivors.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(store->getChecks(kCheckGroupScan).empty());
    EXPECT_EQ(Ids(store->getChecks(kCheckGroupErrors)), (std::vector<int64_t>{moduleError->id}));
    EXPECT_EQ(Ids(store->getChecks(kCheckGroupWarnings)), (std::vector<int64_t>{kindWarning->id}));
    EXPECT_EQ(Ids(store->getChecks(kCheckGroupKind)), (std::vector<int64_t>{kindWarning->id}));

    // Removal destroys once; an unknown id is ignored.
    const int64_t removed = kindWarning->id;
    store->removeCheck(removed);
    store->removeCheck(removed);
    // Two destroyed by the clear and one by the removal. The second removeCheck finds nothing and
    // adds nothing.
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(store->getChecks(kCheckGroupWarnings).empty());

    store->clear(0);
    // moduleError was the last one left, which brings the count to all four records.
    EXPECT_EQ(destroyed, 4);
    // The groups are single bits, which is what lets clear() take several of them joined with |.
    for (int group : {1, 2, 4, 8, 16, 32}) {
        EXPECT_TRUE(store->getChecks(group).empty()) << group;
    }
}

TEST(PluginCheckStore, ARecordUnderAnIdAlreadyFiledReplacesItAndEveryRecordIsDestroyedOnce)
{
    TemplateCheckManager* store = TemplateCheckManager::shared();
    store->clear(0);
    int destroyed = 0;
    auto* old = new CountedRecord(kTemplateError, &destroyed);
    auto* replacement = new CountedRecord(kTemplateError, &destroyed);
    // Ids are normally unique, so the clash has to be forced by overwriting the replacement's own
    // id before it is filed.
    replacement->id = old->id;
    store->addCheck(kCheckGroupScan, old);
    store->addCheck(kCheckGroupScan, old); // the same record again changes nothing
    // The store has to notice that it already holds this very pointer. Treating it as a
    // replacement would destroy the record and then keep the dead pointer.
    EXPECT_EQ(destroyed, 0);
    store->addCheck(kCheckGroupScan, replacement);
    // The old record is destroyed as soon as the new one takes its id. The checks below therefore
    // go through replacement->id, since old may no longer be read.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(store->getCheck(replacement->id), replacement);
    // The severity map must be updated as well as the origin map, or it would go on holding a
    // pointer to the destroyed record.
    EXPECT_EQ(store->getChecks(kCheckGroupErrors).at(replacement->id), replacement);

    // A record filed under a value that is no origin group is kept by level only, and still released.
    auto* levelOnly = new CountedRecord(kTemplateWarning, &destroyed);
    store->addCheck(64, levelOnly);
    EXPECT_EQ(Ids(store->getChecks(kCheckGroupWarnings)), (std::vector<int64_t>{levelOnly->id}));
    // Lookup by id does not find a record that is filed by level alone, although the warnings
    // group lists it.
    EXPECT_EQ(store->getCheck(levelOnly->id), nullptr);
    store->clear(0);
    // One was destroyed by the replacement, and the clear adds the replacement itself and
    // levelOnly. Both of the maps that list the replacement are emptied, yet it is destroyed once.
    EXPECT_EQ(destroyed, 3);
}

TEST(PluginCheckStore, SplittersAndTitles)
{
    // Each row runs the same text and delimiter through both splitters, which makes their
    // differences visible side by side.
    struct Row {
        std::string text, delimiter;
        std::vector<std::string> single, multi;
    };
    // The single splitter treats the delimiter as one whole string and keeps empty pieces, except
    // one at the very end: "a$$$$b" gives a, an empty piece and b, while "a$$" gives just a. The
    // multi splitter treats each character as a separator and drops empty pieces. So "35:7-0" with
    // ":-" stays whole in the first, which finds no ":-" in it, and becomes 35, 7 and 0 in the
    // second.
    const std::vector<Row> rows = {
        {"a$$b", "$$", {"a", "b"}, {"a", "b"}},
        {"$$b", "$$", {"", "b"}, {"b"}},
        {"a$$$$b", "$$", {"a", "", "b"}, {"a", "b"}},
        {"a$$", "$$", {"a"}, {"a"}},
        {"", "$$", {}, {}},
        {"plain", "$$", {"plain"}, {"plain"}},
        {"35:7-0", ":-", {"35:7-0"}, {"35", "7", "0"}},
        {"::a", ":-", {"::a"}, {"a"}},
        {"::a", ":", {"", "", "a"}, {"a"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TemplateValidCheck::SplitStringBySingleSymbol(row.text, row.delimiter), row.single) << row.text;
        EXPECT_EQ(TemplateValidCheck::SplitStringByMutiSymbol(row.text, row.delimiter), row.multi) << row.text;
    }
    EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(0), "Frame rate is too high");
    EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(27), "The required file is missing");
    // 34 is the last kind that has a title. Numbers on either side of the range give an empty
    // string instead of an error.
    EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(34), "Light layer used");
    EXPECT_TRUE(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(35).isEmpty());
    EXPECT_TRUE(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(-1).isEmpty());
    // Levels count upwards in severity, 0 for a warning and 1 for an error, the same numbers that
    // the catalogue rows below use.
    EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateWarnLevelStr(0), "Warning");
    EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateWarnLevelStr(1), "Error");
    EXPECT_TRUE(TemplateCheckTypeFunc::GetTemplateWarnLevelStr(2).isEmpty());
}

TEST(PluginCheckStore, CauseNamesComeFromTheHostProject)
{
    RunInChild([](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/compositions.json", &error))
            << error.toStdString();
        AEGP_GlobalRefcon refcon = nullptr;
        // The entry point has to succeed before any name is looked up, because the records are
        // given only a path and no host. It is called after the project is loaded, and in a child
        // run so that what it sets up does not reach other tests.
        ASSERT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);

        // The path reads as item 1, layer 4, root index 3, then one "$$index:match name" part for
        // each level down to the effect. The effect name is taken from the last part, "2:ADBE
        // Tile", without its index.
        MotionTileSizeCheckModel effect("Main", "source1", 4, "1:4-3$$4:ADBE Effect Parade$$2:ADBE Tile");
        EXPECT_EQ(effect.getCauseItemName(), "Main");
        EXPECT_EQ(effect.getCauseLayerName(), "source1");
        EXPECT_EQ(effect.getCauseEffectName(), "ADBE Tile");

        // A path with an item id alone names just the item. The layer and effect lookups have to
        // cope with the missing parts and return empty strings.
        AssetFormatCheckModel item("Pre A", "2");
        EXPECT_EQ(item.getCauseItemName(), "Pre A");
        EXPECT_TRUE(item.getCauseLayerName().isEmpty());
        EXPECT_TRUE(item.getCauseEffectName().isEmpty());

        // Item 999 is not in the project, and the names come back empty even though the
        // constructor was given "Main" and "x". The getters thus resolve the path and do not fall
        // back on the constructor's strings.
        LayerTypeCheckModel gone("Main", "x", 1, "999:999-0");
        EXPECT_TRUE(gone.getCauseItemName().isEmpty());
        EXPECT_TRUE(gone.getCauseLayerName().isEmpty());
        // An empty path has no item part to parse and must also end in empty names.
        BackgroundMusicCheckModel empty("");
        EXPECT_TRUE(empty.getCauseItemName().isEmpty());
        EXPECT_TRUE(empty.getCauseLayerName().isEmpty());
    });
}

TEST(PluginCheckStore, TheEnglishCatalogueRenamesOnlyTheFrameRateTitle)
{
    // The application object and an installed translator act on the whole process. In a child run
    // they cannot change the titles that other tests compare in their source wording.
    RunInChild([](const QString&) {
        int argc = 1;
        // QCoreApplication takes a char** that it may modify, so the name is a writable array and
        // not a literal, and the list ends in a null pointer as argv does.
        char name[] = "test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        QTranslator english;
        // The leading ":/" is a Qt resource path, so the catalogue has to be linked into the test
        // binary. A missing resource fails here, not later as an untranslated title.
        ASSERT_TRUE(english.load(":/language/tr_en.qm"));
        QCoreApplication::installTranslator(&english);
        // Titles are translated when they are asked for, which is why the translator is installed
        // first. Without it, kind 0 reads "Frame rate is too high".
        EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(0), "Framerate is too high");
        // Kind 1 stands for the titles that keep their source wording with the catalogue
        // installed.
        EXPECT_EQ(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(1), "The composite frame rate is not an integer");
    });
}

TEST(PluginCheckCatalogue, EveryRecordClassHasItsKindLevelCauseAndMessage)
{
    // Expected values are plain numbers and full texts, not the enum names, so renumbering a kind
    // or rewording a message shows up as a failure here.
    struct Row {
        // A factory instead of a finished record, so that each record is created only when its row
        // is checked and exactly one owner deletes it.
        std::function<TemplateCheckBaseModel*()> make;
        int type, level, cause;
        QString message;
    };
    // The factories capture this string by reference, so it is declared before the table and has
    // to outlive it.
    const std::string p = "1";
    // Some classes have several rows because an argument selects the text. AssetFpsCheckModel with
    // layer index -1 speaks of the composition itself, while 0 and 2 give the layer wording, even
    // with an empty name. BGFGImageFileCheckModel says background for 1 and foreground for 2 and
    // also for 7. Whole rates print without decimals, 60.0f as [60], and 29.97f prints as [29.97]
    // without float noise. Kind 33 is shared by the one-composition and one-layer classes, so a
    // kind does not identify a class.
    const std::vector<Row> rows = {
        {[&] { return new BackgroundMusicCheckModel(p); }, 9, 0, 0,
            "No background music has been added to the template"},
        {[&] { return new CameraReplaceSourceCheckModel(p); }, 20, 1, 0,
            "The camera template does not specify a camera screen replacement source"},
        {[&] { return new AssetFpsCheckModel("Pre", "", -1, 90.0f, p); }, 0, 0, 1,
            "Composite [Pre] frame rate is [90] is higher than the main composite frame rate, which may cause the "
            "rendering speed to decrease."},
        {[&] { return new AssetFpsCheckModel("Main", "clip", 2, 119.88f, p); }, 0, 0, 1,
            "Asset frame rate [119.88] of the [2] layer [clip] under composite [Main] is too high than the main "
            "composite frame rate, which may cause the rendering speed to decrease."},
        {[&] { return new AssetFpsCheckModel("Main", "", 0, 90.0f, p); }, 0, 0, 1,
            "Asset frame rate [90] of the [0] layer [] under composite [Main] is too high than the main composite "
            "frame rate, which may cause the rendering speed to decrease."},
        {[&] { return new CompFpsIntCheckModel("Main", 29.97f, p); }, 1, 0, 0,
            "Composite [Main] frame rate is [29.97], and it is recommended to use the integer frame rate."},
        {[&] { return new CompFpsIntCheckModel("Main", 60.0f, p); }, 1, 0, 0,
            "Composite [Main] frame rate is [60], and it is recommended to use the integer frame rate."},
        {[&] { return new LayerTypeCheckModel("Main", "Key", 1, p); }, 3, 1, 1,
            "The [1] layer [Key] under composition [Main] does not support this type of layer"},
        {[&] { return new LightLayerCheckModel("Main", "Key", 1, p); }, 34, 0, 1,
            "The [1] layer [Key] under composition [Main] is light layer, it won't work except for JX_Quick3D Effect"},
        {[&] { return new LayerBlendCheckModel("Main", "L", 3, p); }, 4, 1, 1,
            "The [3] layer [L] under composition [Main] uses an unsupported blend mode"},
        {[&] { return new LayerCollapseCheckModel("Main", "L", 3, p); }, 5, 1, 1,
            "The [3] layer [L] under composition [Main] uses an unsupported fold transformation attribute"},
        {[&] { return new LayerEffectCheckModel("Main", "L", 3, "Warp", p); }, 6, 1, 2,
            "The [3] layer [L] under composition [Main] uses an unsupported effect [Warp]"},
        {[&] { return new LayerStyleCheckModel("Main", "L", 3, "Bevel", p); }, 7, 1, 1,
            "The [3] layer [L] under composition [Main] uses an unsupported layer style [Bevel]"},
        {[&] { return new MotionTileSizeCheckModel("Main", "L", 3, p); }, 10, 0, 2,
            "The [3] layer [L] under composition [Main] effect [Motion tile] extension exceeds 4096, some devices do "
            "not support"},
        {[&] { return new AssetFormatCheckModel("a.psd", p); }, 2, 1, 0,
            "Asset [a.psd] format is currently not supported"},
        {[&] { return new AssetSizeCheckModel("big", 4097, 2000, p); }, 21, 0, 0,
            "Composite or resource [big] size is [4097 * 2000], exceeded preset size"},
        {[&] { return new TextLineHeightCheckModel("T", p); }, 8, 0, 0,
            "Asset [T] text layer font size greater than line height may cause text to collapse"},
        {[&] { return new BGFGImageFileCheckModel(1, "A", p); }, 11, 1, 0,
            "Asset [A] 's background image file does not exist"},
        {[&] { return new BGFGImageFileCheckModel(2, "A", p); }, 11, 1, 0,
            "Asset [A] 's foreground image file does not exist"},
        {[&] { return new BGFGImageFileCheckModel(7, "A", p); }, 11, 1, 0,
            "Asset [A] 's foreground image file does not exist"},
        {[&] { return new DynamicMainEffectCheckModel("part", p); }, 15, 1, 0,
            "Effects cannot be added on composition [part], special effects need to be added inside the "
            "corresponding composite"},
        {[&] { return new DynamicHaveSourceCheckModel("seg", p); }, 16, 1, 0,
            "Composition [seg] lacks a replaceable material source composition, possible cause:\n1.'source' word "
            "misspelled.\n2.source is not a pre-composite.\n3.Does not exist"},
        {[&] { return new DynamicMainHaveSegmentCheckModel(p); }, 13, 1, 0,
            "The template lacks the necessary segment composition, possibly because:\n1.segment word is "
            "misspelled.\n2.segment is not a composition.\n3.Does not exist"},
        {[&] { return new DynamicMainStructCheckModel(p); }, 14, 0, 1,
            "The main composition contains layers other than exit, entity, segment, foreground, background "
            "composition, and its effect is ignored."},
        {[&] { return new DynamicSourceSuperFrameCheckModel("src", p); }, 19, 1, 0,
            "Dynamic frame requires comp[src]:\n1.has a solid layer with 'RU Rudov Idoda' applied.\n2.has an av "
            "layer which is set to the 'Frame Layer' parameter of 'RU Rudov Idoda'.\n3.has an av layer which is set "
            "to the 'Content Layer' parameter of 'RU Rudov Idoda'."},
        {[&] { return new DynamicSourceOneLayerCheckModel("src", p); }, 17, 1, 0,
            "Only one layer is allowed in composition [src]"},
        {[&] { return new DynamicSourceEffectCheckModel("src", p); }, 18, 1, 0,
            "Layers in composite [src] cannot add any special effects. Effects can be added to source composition."},
        {[&] { return new MontageMissJxLookUpCheckModel(p); }, 22, 1, 0,
            "No adjustment layer with JX Look Up Image plugin founded."},
        {[&] { return new MontageJXVideoName1CheckModel(p); }, 24, 1, 0,
            "Must have a layer of which  footage is a image file with the beginning name of 'JX_video1_'."},
        {[&] { return new MontageJXVideoName2CheckModel(p); }, 25, 1, 0,
            "Must have a layer of which  footage is a image file with the beginning name of 'JX_video2_'."},
        {[&] { return new MontageOnlyOneCompCheckModel(3, p); }, 33, 1, 0,
            "There can only be one composition in this mode. You have added 3 compositions at present."},
        {[&] { return new MontageOnlyOneLayerCheckModel(0, p); }, 33, 1, 0,
            "There can only be one layer. You have added 0 compositions at present."},
        {[&] { return new MontageManyTextWarningCheckModel(3, p); }, 29, 0, 0,
            "You can only export one valid text layer at most. You have 3 text layers added, the first one is "
            "exported in default, and the others are invalid."},
        {[&] { return new MontageManyTextErrorCheckModel(2, p); }, 30, 1, 0,
            "You have 2 text layers added. There is only one valid layer in the current mode."},
        {[&] { return new MontageHaveTextCheckModel(p); }, 27, 1, 0, "No text layer is detected with content"},
        {[&] { return new MontageBubbleBoxTextCheckModel(p); }, 28, 1, 0,
            "Text bubbles require a text box to constrain the text"},
        {[&] { return new MontageManyTextTransformAnimationCheckModel("Title", p); }, 32, 0, 1,
            "Animation is detected on text transform of 'Title' text layer. Export of this animation is not "
            "supported at present."},
        {[&] { return new MontageManyTextAnimationCheckModel("Title", p); }, 31, 1, 1,
            "No character animation is detected in 'Title' text layer."},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // These records never enter the store, so the smart pointer is their only owner and frees
        // each one at the end of its pass.
        std::unique_ptr<TemplateCheckBaseModel> record(rows[i].make());
        // Non-fatal checks let one run report all the rows that differ. Row numbers count from
        // zero, so "row 2" is the composition form of the frame rate record.
        EXPECT_EQ(record->type, rows[i].type) << "row " << i;
        EXPECT_EQ(record->warnLevel, rows[i].level) << "row " << i;
        EXPECT_EQ(record->causeType, rows[i].cause) << "row " << i;
        // The path has to come through unchanged, since the cause names are later resolved from
        // it.
        EXPECT_EQ(record->causePath, p) << "row " << i;
        // No translator is installed by this test, so the messages are compared in their source
        // wording, line breaks and punctuation included.
        EXPECT_EQ(record->getWarnString(), rows[i].message) << "row " << i;
    }
}
