// The designer's edit data kept in the host project: the data-holder layer and its document, the clearing
// of the older marker forms, decoration files, and the restore from the document and from the older forms.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetEditDataHook.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentFolders.h"
#include "Model/EditorDataLoader.h"
#include "Model/LayerModel.h"
#include "PluginTestSupport.h"
#include "support/LogCapture.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

using PluginTest::WriteFile;
using PluginTest::WriteImage;

// All fixture paths hang off the compile-time data directory, so the tests don't depend on the
// working directory.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
// The name carries the lookup of the holder: SavingCreatesTheHolder expects it as the source name
// of the new layer, and the lookup test plants it on other layers.
const QString kHolder = QStringLiteral("JX_EDIT_DATA_HOLDER");

// Editor objects by asset type and host id, so that they outlive a reload of the assets.
class TestEditors : public AssetEditorHook {
public:
    // What a test configures (settings, fore, back) is kept apart from what a load delivers
    // (applied, appliedWithLayer, applications), so a round trip can compare the two without one
    // overwriting the other.
    struct Editor {
        AssetEditorSettings settings;
        DecorationImageModel fore;
        DecorationImageModel back;
        AssetEditorSettings applied;
        bool appliedWithLayer = false;
        int applications = 0;
    };
    // Answers true for any asset: one that no test configured gets a default-constructed entry
    // from the map lookup, so a save sees default settings instead of a missing editor.
    bool settings(AssetModel* asset, AssetEditorSettings* out) override
    {
        *out = editor(asset).settings;
        return true;
    }
    // The pointer goes into a map node. Later insertions of other assets leave it valid, but
    // clear() does not.
    DecorationImageModel* decoration(AssetModel* asset, bool foreground) override
    {
        return foreground ? &editor(asset).fore : &editor(asset).back;
    }
    // Records the call without touching settings or the decorations. The layer is reduced to
    // whether one was given, because handles of the fake host need not outlive the call.
    void apply(SPBasicSuite*, int, AssetModel* asset, AEGP_LayerH layer, const AssetEditorSettings& settings) override
    {
        Editor& e = editor(asset);
        e.applied = settings;
        e.appliedWithLayer = layer != nullptr;
        ++e.applications;
    }
    // Creates the entry on first use. The type is part of the key because ids come from different
    // number spaces: the caption is found by its layer id 11, the photo by an id of its own, 3,
    // though it sits on layer 12.
    Editor& editor(AssetModel* asset) { return mEditors[{asset->getType(), asset->getAEID()}]; }
    // References handed out by editor() dangle afterwards, so tests ask for the editor again once
    // they have cleared.
    void clear() { mEditors.clear(); }

private:
    std::map<std::pair<int, int>, Editor> mEditors;
};

// Runs the loader against a fake host with a real temporary project folder. Tests either save,
// reload and load, or plant a document with storeDocument() and load it. The models are rebuilt in
// between, so a restored value must have come from the markers.
class EditorDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The project gets a subfolder of the temporary directory, which leaves room beside it for
        // files that lie outside the project, such as those under temp.path() + "/outside".
        project = temp.path() + "/project";
        WriteFile(project + "/promo.aep", "project");
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/designer_edit.json", &error)) << error.toStdString();
        // Set after loadProject, which restart() also has to follow with the same line. The base
        // name matters: decoration copies carry "promo" in their file name.
        host.project().path = project + "/promo.aep";
        // The lambdas outlive this method, so they capture a copy of the path by value and, below,
        // a pointer to the files member. TearDown uninstalls them before that member is destroyed.
        const QString folder = project;
        ASSERT_TRUE(files.initForCurrentProject([folder] { return folder; }));
        FileBin* fileBin = &files;
        DocumentFolders::install([fileBin] { return fileBin->getCacheFolder(); },
            [fileBin] { return fileBin->getDecorationFolder(); }, [folder] { return folder; });
        bin.clear();
        bin.setHost(host.pica(), 1);
        bin.setDocument(&dom);
        // Tests choose their hook; by default none.
        EditorDataLoader::SetAssetEditorHook(nullptr);
        reload();
    }
    void TearDown() override
    {
        // The hook usually points at a local of the test body, which is already destroyed here, so
        // it is dropped before the models are cleared.
        EditorDataLoader::SetAssetEditorHook(nullptr);
        dom.clear();
        bin.clear();
        DocumentFolders::install(nullptr, nullptr, nullptr);
        // The counters are read after dom and bin are cleared, so a handle that a model still held
        // during the test does not count as a leak. Anything left now was never given back to the
        // host.
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.liveMarkers(), 0);
    }

    // A fresh capture of the main composition, its assets and groups forgotten first.
    void reload()
    {
        // Clearing also drops the groups, as RoundTripRestoresGroups checks with a group count of
        // 0. Asset and layer model pointers fetched earlier must be fetched again after this.
        dom.clear();
        bin.clear();
        AEGP_CompH comp = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
        ASSERT_TRUE(dom.reload(&bin, comp, nullptr));
        ASSERT_NE(dom.mainComp(), nullptr);
    }
    // The fixture's project again, as if the host opened it anew, and a reload.
    void restart()
    {
        // Loading the fixture again replaces the host project, so a holder planted by the previous
        // case of a loop is gone. Without that, the next storeDocument() would work on a project
        // that already has one.
        dom.clear();
        bin.clear();
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/designer_edit.json", &error)) << error.toStdString();
        host.project().path = project + "/promo.aep";
        reload();
    }
    void save() { EditorDataLoader::SaveEditData(&bin, &dom, host.pica(), 1, &files); }
    void load() { EditorDataLoader::LoadEditData(&bin, &dom, host.pica(), 1); }

    // Searches the bin on each call, so callers get the object of the current capture and not one
    // from before a reload. A miss is recorded as a test failure and gives null.
    AssetModel* asset(int type, int id)
    {
        for (AssetModel* a : bin.assets(false)) {
            if (a->getType() == type && a->getAEID() == id) {
                return a;
            }
        }
        ADD_FAILURE() << "no asset of type " << type << " and id " << id;
        return nullptr;
    }
    // The id of a text asset is that of its layer: a marker on layer 11 makes this asset editable
    // in the test of the older markers. In the same test layer 12 leads to the photo with id 3,
    // and layer 13 to the backdrop with id 5.
    AssetModel* caption() { return asset(AssetModel::kTypeText, 11); }
    AssetModel* photo() { return asset(AssetModel::kTypeFile, 3); }
    AssetModel* backdrop() { return asset(AssetModel::kTypeSolid, 5); }
    AssetModel* scene() { return asset(AssetModel::kTypeComposition, 2); }
    // Walks all captured compositions, so it also reaches layers of the nested one, such as 21.
    // The first layer with the id wins.
    BaseLayerModel* layerModel(int id)
    {
        for (CompModel* comp : dom.comps()) {
            for (BaseLayerModel* layer : comp->layers()) {
                if (layer->aeID() == id) {
                    return layer;
                }
            }
        }
        ADD_FAILURE() << "no layer model " << id;
        return nullptr;
    }

    // The reference is to the host's own vector: edits through it change the project, and index 0
    // is the top layer. Creating a holder inserts into it and may move its elements.
    std::vector<HostStandIn::Layer>& mainLayers() { return host.project().items[0].comp.layers; }
    // Relies on the fixture's numbering, where the tens digit is the composition: 12 / 10 = 1 and
    // 21 / 10 = 2. It does not fit a created holder, whose id 22 lies in composition 1, so
    // holder() finds that one by name.
    AEGP_LayerH hostLayer(int id) { return host.layerHandle(id / 10, id); }
    // The comments of the layer's markers, in order.
    std::vector<QString> comments(AEGP_LayerH layer)
    {
        std::vector<QString> out;
        const int count = LayerModel::GetLayerNumMarkers(host.pica(), 1, layer);
        for (int i = 0; i < count; ++i) {
            out.push_back(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, layer, i));
        }
        return out;
    }
    // Gives null when the main composition has no holder. Each call searches anew, so the result
    // reflects the current layers.
    AEGP_LayerH holder() { return EditorDataLoader::GetDataHolderLayer(nullptr, nullptr, host.pica(), 1, dom.mainComp()); }
    // Reads marker 0 alone. It uses EXPECT, not ASSERT, because a fatal assertion can't leave a
    // function that returns a value. Text that isn't a JSON object comes back as an empty object,
    // so later key checks fail instead of crashing.
    QJsonObject storedDocument()
    {
        AEGP_LayerH layer = holder();
        EXPECT_NE(layer, nullptr);
        const std::vector<QString> stored = layer ? comments(layer) : std::vector<QString>();
        EXPECT_FALSE(stored.empty());
        return stored.empty() ? QJsonObject() : QJsonDocument::fromJson(stored[0].toUtf8()).object();
    }
    // A holder on top of the main composition whose marker 0 holds text, and a reload that sees it.
    void storeDocument(const QString& text)
    {
        // The layer is made through the loader's own function, so the document lies where a real
        // save would put it.
        AEGP_LayerH layer = EditorDataLoader::CreateDataHolderLayer(nullptr, nullptr, host.pica(), 1, dom.mainComp());
        ASSERT_NE(layer, nullptr);
        // A value of 0 is time zero whatever the scale. The marker is the first on a fresh holder
        // and therefore gets index 0, the one that a load reads.
        ASSERT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, layer, A_Time{0, 6000}, text));
        reload();
    }
    static QString Json(const QJsonObject& object)
    {
        // Compact output has no whitespace, and QJsonObject keeps its keys sorted, so equal
        // content gives equal text and can be compared with a literal. Arrays and single values
        // are wrapped in an object first, since a document can't hold a bare value.
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    // Members are destroyed in reverse order: dom and bin go before the host they refer to, and
    // the temporary folder is removed last.
    QTemporaryDir temp;
    QString project;
    FakeHost host;
    FileBin files;
    AssetsBin bin;
    DOM dom{kDOMTypeJX2};
};

using PluginEditorData = EditorDataFixture;

TEST_F(PluginEditorData, SavingCreatesTheHolderOnTopWithTheDocumentInOneMarkerAtTimeZero)
{
    const size_t before = mainLayers().size();
    // The count is taken beforehand so that the check below measures what this one save adds.
    const int saves = host.saves();
    save();

    ASSERT_EQ(mainLayers().size(), before + 1);
    const HostStandIn::Layer& top = mainLayers().front();
    EXPECT_EQ(top.sourceName, kHolder);
    EXPECT_EQ(top.id, 22) << "one above the project's largest layer id";
    for (const char* flag : {"locked", "shy", "guide", "null"}) {
        EXPECT_TRUE(top.flags.contains(flag)) << flag;
    }
    EXPECT_FALSE(top.flags.contains("video"));
    EXPECT_DOUBLE_EQ(top.duration, 4.0) << "as long as the composition";
    // The project file must be written last; a save before the layer is placed and flagged would
    // put an unfinished holder on disk.
    EXPECT_TRUE(host.callsInOrder({"AEGP_CreateNullInComp(\"JX_EDIT_DATA_HOLDER\")", "AEGP_ReorderLayer",
        "AEGP_SetLayerFlag", "AEGP_SetLayerFlag", "AEGP_SetLayerFlag", "AEGP_SetLayerFlag", "AEGP_SaveProjectToPath"}));
    EXPECT_EQ(host.saves(), saves + 1);

    AEGP_LayerH layer = holder();
    // Handles of the fake host are addresses of its layer objects, so this proves that the lookup
    // finds the very layer that is on top.
    ASSERT_EQ(layer, reinterpret_cast<AEGP_LayerH>(&mainLayers().front()));
    // Starts as a nonzero time, so a call that reported success without filling it in would fail
    // the check for 0.
    A_Time time = {1, 1};
    ASSERT_TRUE(LayerModel::GetLayerMarkerLayerTimeByIndex(host.pica(), 1, layer, 0, &time));
    EXPECT_EQ(time.value, 0);
    const std::vector<QString> stored = comments(layer);
    ASSERT_EQ(stored.size(), 1u);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored[0].toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << stored[0].toStdString();
    // Parsing the text and writing it again must reproduce it byte for byte; toJson() without an
    // argument indents.
    EXPECT_EQ(stored[0], QString::fromUtf8(document.toJson())) << "Qt's indented form";
    // keys() is sorted, which is why the expected list is alphabetical. All five sections are
    // present though nothing has been edited.
    EXPECT_EQ(document.object().keys(),
        (QStringList{"COMP_MUSIC", "JX_ASSETS", "JX_EDITABLE_PROPS", "JX_GROUPS", "JX_LAYERS"}));
}

TEST_F(PluginEditorData, ASecondSaveReusesTheHolderAndEmptiesItsLaterMarkers)
{
    save();
    AEGP_LayerH layer = holder();
    ASSERT_NE(layer, nullptr);
    // Together with marker 0 these make three markers, with the added ones at later times and so
    // at indexes 1 and 2.
    ASSERT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, layer, FakeHost::ToTime(1), "one"));
    ASSERT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, layer, FakeHost::ToTime(2), "two"));
    const size_t layers = mainLayers().size();
    dom.setEditablePropsText("second");

    save();
    EXPECT_EQ(mainLayers().size(), layers) << "no second holder";
    const std::vector<QString> stored = comments(holder());
    // The count stays at three: marker 0 is rewritten in place and the two others keep their place
    // with an empty comment.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(QJsonDocument::fromJson(stored[0].toUtf8()).object().value("JX_EDITABLE_PROPS").toString(), "second");
    EXPECT_EQ(stored[1], "");
    EXPECT_EQ(stored[2], "");
}

TEST_F(PluginEditorData, HolderIsFoundBySourceNameBeforeALayerTheUserNamedSo)
{
    // Index 2 is layer 13 and index 3 is layer 14. The user's layer lies higher in the stack, so a
    // single pass that accepted either name would stop at 13; the second expectation needs source
    // names to be tried over all layers first.
    mainLayers()[2].name = kHolder; // the user's name for the solid layer
    EXPECT_EQ(holder(), hostLayer(13)) << "the layer name serves when no source has the name";
    mainLayers()[3].sourceName = kHolder;
    EXPECT_EQ(holder(), hostLayer(14));
}

TEST_F(PluginEditorData, TheDocumentHoldsEditableAssetsAssetsWithKeysLayersWithKeysAndEveryGroup)
{
    TestEditors editors;
    EditorDataLoader::SetAssetEditorHook(&editors);
    // Groups are numbered in the order in which assets become editable: the photo gets group 1,
    // the caption group 2.
    bin.setAssetToEditable(photo(), true);
    bin.setAssetToEditable(caption(), true);
    photo()->setUIKey("photo");
    // The scene gets a key but is not made editable, which covers a record that exists for its
    // keys alone.
    scene()->setUIKey("scene");
    // QRect's corner form includes both corners: the width is 109 - 10 + 1 = 100 and the height 69
    // - 20 + 1 = 50. The document stores position and size, hence [10,20,100,50] below.
    editors.editor(photo()).settings.editRect = QRect(QPoint(10, 20), QPoint(109, 69));
    editors.editor(photo()).settings.compatibility = 2;
    // One layer has extra data alone and the other a UI key alone. Either is enough for a record,
    // and the unset field is then written as an empty string.
    layerModel(21)->setExtraData("inner");
    layerModel(12)->setUIKey("L12");
    bin.setGroupExtraData(2, "second");
    bin.setGroupHiden(2, true);
    bin.setAudioFile(project + "/song.mp3");
    save();

    const QJsonObject document = storedDocument();
    // Indexed by id so that the checks don't depend on the order of the array. The three records
    // are the scene (2), the photo (3) and the caption (11).
    std::map<int, QJsonObject> assets;
    for (const QJsonValue& entry : document.value("JX_ASSETS").toArray()) {
        assets[entry.toObject().value("JX_AE_ID").toInt()] = entry.toObject();
    }
    ASSERT_EQ(assets.size(), 3u) << "the backdrop has neither editor data nor keys";
    // The exact key list shows that an asset that isn't editable has no JX_EDITABLE_TYPE, so
    // nothing in its record could put it into a group on load.
    EXPECT_EQ(assets[2].keys(), (QStringList{"JX_AE_ID", "JX_GROUP_EXTRA_DATA", "JX_GROUP_UIKEY"}));
    EXPECT_EQ(assets[2].value("JX_GROUP_UIKEY").toString(), "scene");
    EXPECT_EQ(assets[3].value("JX_EDITABLE_TYPE").toInt(), 1);
    EXPECT_EQ(assets[3].value("JX_GROUP").toInt(), 1);
    EXPECT_EQ(assets[3].value("JX_GROUP_INDEX").toInt(), 0);
    EXPECT_EQ(assets[3].value("JX_GROUP_UIKEY").toString(), "photo");
    EXPECT_EQ(assets[3].value("JX_GROUP_EXTRA_DATA").toString(), "") << "written beside a UI key";
    const QJsonObject editor = assets[3].value("JX_GROUP_EDITOR").toObject();
    EXPECT_EQ(Json(QJsonObject{{"r", editor.value("EDITRECT")}}), R"({"r":[10,20,100,50]})");
    EXPECT_EQ(editor.value("ASSET_TYPE").toInt(), 2);
    // The default of -1 tells a missing value from a stored 0.
    EXPECT_EQ(editor.value("DECORATION").toObject().value("I").toInt(-1), 0);
    EXPECT_EQ(assets[11].value("JX_EDITABLE_TYPE").toInt(), 2);
    EXPECT_EQ(assets[11].value("JX_GROUP").toInt(), 2);
    // With neither a key nor extra data, the pair is left out; the photo above has both because
    // one of them is set.
    EXPECT_FALSE(assets[11].contains("JX_GROUP_UIKEY"));

    EXPECT_EQ(Json(QJsonObject{{"l", document.value("JX_LAYERS")}}),
        R"({"l":[{"JX_AE_ID":12,"JX_COMP_EXTRA_DATA":"","JX_COMP_ID":1,"JX_COMP_UIKEY":"L12"},)"
        R"({"JX_AE_ID":21,"JX_COMP_EXTRA_DATA":"inner","JX_COMP_ID":2,"JX_COMP_UIKEY":""}]})")
        << "main composition first";
    // A group record has no number of its own; its place in the array is the number, counted from
    // 1. So group 1 must be written even though nothing about it was changed, or "second" would
    // move to it.
    EXPECT_EQ(Json(QJsonObject{{"g", document.value("JX_GROUPS")}}),
        R"({"g":[{"JX_GROUP_EXTRA_DATA":"","JX_GROUP_HIDDEN":false,"JX_GROUP_SIZE":[320,180]},)"
        R"({"JX_GROUP_EXTRA_DATA":"second","JX_GROUP_HIDDEN":true,"JX_GROUP_SIZE":[320,180]}]})");
    EXPECT_EQ(document.value("COMP_MUSIC").toString(), project + "/song.mp3");
}

TEST_F(PluginEditorData, ClearingEmptiesOnlyTheOlderForms)
{
    // Text forms must match exactly, upper case included. For the JSON forms the presence of a
    // known key decides, not its value: an empty JX_COMP_EXTRA_DATA is cleared, while {} and an
    // object with other keys stay.
    const struct {
        const char* comment;
        bool emptied;
    } cases[] = {
        {"a note of the designer", false},
        {R"({"other": 1})", false},
        {"{}", false},
        {"jx_editable_text", false},
        {"JX_EDITABLE_TEXT", true},
        {"JX_EDITABLE_IMAGE", true},
        {R"({"JX_COMP_UIKEY": "k"})", true},
        {R"({"JX_COMP_EXTRA_DATA": ""})", true},
        {R"({"JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0})", true},
    };
    // A layer of the nested composition, so the clearing has to go beyond the main one.
    AEGP_LayerH layer = hostLayer(21);
    int second = 0;
    for (const auto& c : cases) {
        // Each marker gets a later time than the one before, so none shares a time with another
        // and marker i belongs to case i.
        ASSERT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, layer, FakeHost::ToTime(++second), c.comment));
    }
    EditorDataLoader::ClearLayerMarkers(&bin, &dom, host.pica(), 1);
    const std::vector<QString> stored = comments(layer);
    ASSERT_EQ(stored.size(), std::size(cases)) << "markers are never deleted";
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i], cases[i].emptied ? QString() : QString(cases[i].comment)) << cases[i].comment;
    }
}

TEST_F(PluginEditorData, SavingCopiesADecorationImageUnderTheProjectCompositionAndAssetName)
{
    TestEditors editors;
    EditorDataLoader::SetAssetEditorHook(&editors);
    bin.setAssetToEditable(photo(), true);
    // The image lies outside the project folder, so the project depends on a foreign file until
    // the save copies it.
    WriteImage(temp.path() + "/art/star.png");
    TestEditors::Editor& editor = editors.editor(photo());
    editor.fore.loadFromFile(temp.path() + "/art/star.png", {});
    // The position set here is checked after the save, because pointing the editor at the copy
    // must not reset the transform.
    editor.fore.setTransform({1, 2}, {3, 4}, {1, 1}, 0);
    save();

    // The name is built from the project's base name, the composition id, the asset key and the
    // side: Deco_, promo, 1, the key, _Fore.
    const QString copy = files.getDecorationFolder() + "/Deco_promo_1_" + photo()->getKey() + "_Fore.png";
    EXPECT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
    EXPECT_EQ(QDir(files.getDecorationFolder()).entryList(QDir::Files).size(), 1) << "the empty background is not copied";
    // QFileInfo objects compare the files they refer to, so a different spelling of the same path
    // doesn't matter.
    EXPECT_EQ(QFileInfo(editor.fore.content()), QFileInfo(copy)) << "the editor points at the copy";
    EXPECT_EQ(editor.fore.position(), QPointF(3, 4));
    // Stays empty if no record has id 3, and the comparison after the loop then fails.
    QJsonObject stored;
    for (const QJsonValue& entry : storedDocument().value("JX_ASSETS").toArray()) {
        if (entry.toObject().value("JX_AE_ID").toInt() == 3) {
            stored = entry.toObject().value("JX_GROUP_EDITOR").toObject().value("DECORATION").toObject();
        }
    }
    EXPECT_EQ(QFileInfo(stored.value("C").toString()), QFileInfo(copy));
}

TEST_F(PluginEditorData, RoundTripRestoresGroupsKeysTransformsAndGroupSettings)
{
    TestEditors editors;
    EditorDataLoader::SetAssetEditorHook(&editors);
    bin.setAssetToEditable(photo(), true);
    bin.setAssetToEditable(caption(), true);
    bin.setAssetToEditable(backdrop(), true);
    // The backdrop, made editable third, moves to the front of group 1 and pushes the photo to
    // index 1. This gives a group with two members, whose order must survive as well.
    bin.moveAssetToGroup(backdrop(), 1, 0);
    ASSERT_EQ(bin.getAssetFromGroup(1, 0), backdrop());
    ASSERT_EQ(bin.getAssetFromGroup(1, 1), photo());
    ASSERT_EQ(bin.getAssetFromGroup(2, 0), caption());
    photo()->setUIKey("photo");
    photo()->setExtraData("photo extra");
    scene()->setUIKey("scene");
    layerModel(12)->setUIKey("L12");
    layerModel(21)->setExtraData("inner");
    bin.setGroupSize(1, QSize(640, 360));
    bin.setGroupExtraData(2, "second");
    bin.setGroupHiden(2, true);
    // The file has to exist inside the project folder, since a load does not restore music that is
    // missing or lies elsewhere.
    WriteFile(project + "/media/song.mp3", "music");
    bin.setAudioFile(project + "/media/song.mp3");
    dom.setEditablePropsText("props");
    // Most fields get a value of their own, so swapped fields would show. The fractions 3.5, 0.5,
    // 0.25 and 0.75 are exact in binary, so they can be compared for equality after the trip
    // through text.
    AssetEditorSettings transform;
    transform.anchor = QPointF(1, 2);
    transform.position = QPointF(3.5, 4);
    transform.scale = QPointF(0.5, 0.25);
    transform.rotation = 30;
    transform.alpha = 0.75;
    transform.alphaEnabled = true;
    transform.editRect = QRect(QPoint(10, 20), QPoint(109, 69));
    editors.editor(photo()).settings = transform;
    // Set on the caption and not on the photo; the load must give it to the one and leave it unset
    // on the other.
    editors.editor(caption()).settings.fixedInputArea = QRect(0, 0, 300, 120);
    editors.editor(caption()).settings.maxCharacters = 12;
    save();

    // Editors survive a reload by design, so they are cleared too. After this the markers are the
    // one place that still has the data.
    editors.clear();
    reload();
    ASSERT_EQ(bin.getNumOfGroups(), 0);
    load();

    ASSERT_EQ(bin.getNumOfGroups(), 2);
    EXPECT_EQ(bin.getAssetFromGroup(1, 0), backdrop());
    EXPECT_EQ(bin.getAssetFromGroup(1, 1), photo());
    EXPECT_EQ(bin.getAssetFromGroup(2, 0), caption());
    EXPECT_EQ(photo()->getUIKey(), "photo");
    EXPECT_EQ(photo()->getExtraData(), "photo extra");
    EXPECT_EQ(scene()->getUIKey(), "scene");
    // Restoring a key must not make the scene editable as a side effect.
    EXPECT_FALSE(scene()->isAssetEditable());
    EXPECT_EQ(layerModel(12)->getUIKey(), "L12");
    EXPECT_EQ(layerModel(21)->getExtraData(), "inner");
    EXPECT_EQ(bin.getGroupSize(1), QSize(640, 360));
    EXPECT_EQ(bin.getGroupExtraData(2), "second");
    EXPECT_TRUE(bin.getGroupHiden(2));
    EXPECT_FALSE(bin.getGroupHiden(1));
    EXPECT_EQ(bin.audioFile(), project + "/media/song.mp3");
    EXPECT_EQ(dom.editablePropsText(), "props");

    const TestEditors::Editor& image = editors.editor(photo());
    // One call per asset, not one for each setting or marker.
    EXPECT_EQ(image.applications, 1);
    EXPECT_TRUE(image.appliedWithLayer) << "export option bit 0x1 is clear";
    EXPECT_EQ(image.applied.anchor, transform.anchor);
    EXPECT_EQ(image.applied.position, transform.position);
    EXPECT_EQ(image.applied.scale, transform.scale);
    EXPECT_EQ(image.applied.rotation, transform.rotation);
    EXPECT_EQ(image.applied.alpha, transform.alpha);
    EXPECT_EQ(image.applied.alphaEnabled, transform.alphaEnabled);
    EXPECT_EQ(image.applied.editRect, transform.editRect);
    EXPECT_FALSE(image.applied.fixedInputArea);
    const TestEditors::Editor& text = editors.editor(caption());
    EXPECT_EQ(text.applied.maxCharacters, 12);
    EXPECT_EQ(caption()->width(), 300) << "a text's fixed input area sizes the asset";
    EXPECT_EQ(caption()->height(), 120);
}

TEST_F(PluginEditorData, WithoutEditorObjectsEditableAssetsStillKeepTheirGroups)
{
    // SetUp leaves the hook null, so the save has no editor settings to write. The caption comes
    // first here and takes group 1, the reverse of the tests above.
    bin.setAssetToEditable(caption(), true);
    bin.setAssetToEditable(photo(), true);
    save();
    reload();
    load();
    ASSERT_EQ(bin.getNumOfGroups(), 2);
    EXPECT_EQ(bin.getAssetFromGroup(1, 0), caption());
    EXPECT_EQ(bin.getAssetFromGroup(2, 0), photo());
}

TEST_F(PluginEditorData, ExportOptionBit1KeepsTheHostLayerFromTheEditor)
{
    TestEditors editors;
    EditorDataLoader::SetAssetEditorHook(&editors);
    storeDocument(R"({"JX_ASSETS": [{"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0,
        "JX_GROUP_EDITOR": {"EDITRECT": [0, 0, 10, 10]}}]})");
    // 3 has bits 0x1 and 0x2 set. The option is set after storeDocument(), whose reload clears the
    // dom. The settings must still be applied once, just without the layer.
    dom.setExportOptions(3);
    load();
    EXPECT_EQ(editors.editor(photo()).applications, 1);
    EXPECT_FALSE(editors.editor(photo()).appliedWithLayer);
}

TEST_F(PluginEditorData, GroupSizesArePositiveOrIgnoredWhileHiddenIsAlwaysApplied)
{
    // 320 x 180 is what a group has when no size is restored. A size must be an array of exactly
    // two positive numbers: a third element or a string makes it void as a whole, not in part.
    const struct {
        const char* size;
        QSize expected;
    } cases[] = {
        {"[0, 500]", QSize(320, 180)},
        {"[500, 0]", QSize(320, 180)},
        {"[-5, 500]", QSize(320, 180)},
        {"[640, 360, 1]", QSize(320, 180)},
        {"\"640x360\"", QSize(320, 180)},
        {"[640, 360]", QSize(640, 360)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        restart();
        // The size goes in unquoted, so the string case brings its own quotes. The hidden flag is
        // true in each case, which shows that a bad size doesn't discard the rest of the record.
        storeDocument(QString(R"({"JX_ASSETS": [{"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1,
            "JX_GROUP_INDEX": 0}], "JX_GROUPS": [{"JX_GROUP_SIZE": %1, "JX_GROUP_HIDDEN": true}]})")
                          .arg(c.size));
        load();
        ASSERT_EQ(bin.getNumOfGroups(), 1);
        EXPECT_EQ(bin.getGroupSize(1), c.expected);
        EXPECT_TRUE(bin.getGroupHiden(1));
    }
}

TEST_F(PluginEditorData, MusicIsRestoredOnlyAsAnExistingAudioFileInsideTheProjectFolder)
{
    WriteFile(project + "/media/song.mp3", "music");
    // The upper-case extension checks that file types are matched without regard to case.
    WriteFile(project + "/media/song.WAV", "music");
    WriteFile(project + "/media/song.m4a", "music");
    WriteFile(project + "/media/notes.txt", "text");
    WriteFile(temp.path() + "/outside/song.mp3", "music");
    // A deleted file is neither restored nor refused: its path is acceptable, so no message is
    // logged. The refusals concern the type or the place.
    const struct {
        const char* name;
        QString stored;
        bool restored;
        bool refused; // with a message
    } cases[] = {
        {"inside", project + "/media/song.mp3", true, false},
        {"a wav file, which the engine plays as music", project + "/media/song.WAV", true, false},
        {"an m4a file, which it does not", project + "/media/song.m4a", false, true},
        {"deleted", project + "/media/gone.mp3", false, false},
        {"not audio", project + "/media/notes.txt", false, true},
        {"outside", temp.path() + "/outside/song.mp3", false, true},
        {"climbing out", project + "/../outside/song.mp3", false, true},
        {"a system file", "/etc/passwd", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The document has no assets or groups, so music has to be restored without them. The
        // "climbing out" path begins with the project folder as text but leads to temp.path() +
        // "/outside/song.mp3", which exists, so a plain prefix test would let it through.
        storeDocument(Json(QJsonObject{{"COMP_MUSIC", c.stored}}));
        const std::string log = nqtest::captureLog([&] { load(); });
        EXPECT_EQ(bin.audioFile(), c.restored ? c.stored : QString());
        EXPECT_EQ(log.find("music file refused") != std::string::npos, c.refused) << log;
    }
}

TEST_F(PluginEditorData, AStoredDecorationPathIsUsedOnlyAsAnImageInsideTheProjectOrDecorationFolder)
{
    TestEditors editors;
    EditorDataLoader::SetAssetEditorHook(&editors);
    WriteImage(files.getDecorationFolder() + "/kept.png");
    WriteImage(temp.path() + "/outside/x.png");
    // Where a bare name such as "kept.png" is looked up; the accepted cases expect the full path
    // under this folder.
    const QString deco = files.getDecorationFolder();
    const struct {
        const char* name;
        QString stored;
        QString content; // empty: nothing loaded
        bool refused;
    } cases[] = {
        {"a name in the decoration folder", "kept.png", deco + "/kept.png", false},
        {"a path in the decoration folder", deco + "/kept.png", deco + "/kept.png", false},
        {"a system file", "/etc/passwd", "", true},
        {"climbing out of the folder", "../../outside/x.png", "", true},
        {"missing", "none.png", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the image loaded by the previous case would still be in the editor, and a
        // case that loads nothing would seem to have loaded it.
        editors.clear();
        restart();
        storeDocument(Json(QJsonObject{{"JX_ASSETS", QJsonArray{QJsonObject{{"JX_AE_ID", 3},
            {"JX_EDITABLE_TYPE", 1}, {"JX_GROUP", 1}, {"JX_GROUP_INDEX", 0},
            {"JX_GROUP_EDITOR", QJsonObject{{"DECORATION_IMAGE", c.stored}}}}}}}));
        const std::string log = nqtest::captureLog([&] { load(); });
        const DecorationImageModel& fore = editors.editor(photo()).fore;
        EXPECT_EQ(fore.contentType(), c.content.isEmpty() ? DecorationImageModel::kContentNone
                                                          : DecorationImageModel::kContentImage);
        EXPECT_EQ(fore.content(), c.content);
        EXPECT_EQ(log.find("decoration image refused") != std::string::npos, c.refused) << log;
        // A second check of the same decision: an image that was turned down must not reach the
        // decoration folder through the save either.
        save();
        // Sorted by name, where "D" comes before "k". The original kept.png stays beside its copy.
        const QStringList expected = c.content.isEmpty()
            ? QStringList{"kept.png"}
            : QStringList{"Deco_promo_1_" + photo()->getKey() + "_Fore.png", "kept.png"};
        EXPECT_EQ(QDir(deco).entryList(QDir::Files, QDir::Name), expected) << "only an accepted image is copied";
        // Removes the copy so that the next case starts with kept.png alone.
        for (const QString& name : QDir(deco).entryList({"Deco_*"}, QDir::Files)) {
            QFile::remove(QDir(deco).filePath(name));
        }
    }
}

TEST_F(PluginEditorData, OlderMarkersGiveGroupsInOrderAndTheLaterUngroupedAssetTheLowerNumber)
{
    // The backdrop's marker names group 1 and keeps it. The caption (layer 11) and the photo
    // (layer 12) have no number and are handled from the last to the first, so the photo gets 2
    // and the caption 3.
    const std::pair<int, const char*> markers[] = {
        {11, "JX_EDITABLE_TEXT"},
        {12, "JX_EDITABLE_IMAGE"},
        {13, R"({"JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0, "JX_GROUP_UIKEY": "bk"})"},
        {14, "a note of the designer"},
        {21, R"({"JX_COMP_UIKEY": "inner", "JX_COMP_EXTRA_DATA": "x"})"},
    };
    for (const auto& m : markers) {
        ASSERT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, hostLayer(m.first), A_Time{0, 1}, m.second));
    }
    reload();
    load();
    ASSERT_EQ(bin.getNumOfGroups(), 3);
    EXPECT_EQ(bin.getAssetFromGroup(1, 0), backdrop()) << "stored groups first";
    EXPECT_EQ(bin.getAssetFromGroup(2, 0), photo()) << "the later marker gets the lower new number";
    EXPECT_EQ(bin.getAssetFromGroup(3, 0), caption());
    EXPECT_EQ(backdrop()->getUIKey(), "bk");
    EXPECT_EQ(layerModel(21)->getUIKey(), "inner");
    EXPECT_EQ(layerModel(21)->getExtraData(), "x");
    EXPECT_FALSE(scene()->isAssetEditable());

    save();
    // One empty comment, not an empty list: the marker itself stays on the layer. The designer's
    // note on layer 14 is left as it was.
    EXPECT_EQ(comments(hostLayer(12)), std::vector<QString>{QString()}) << "saving converts the older forms";
    EXPECT_EQ(comments(hostLayer(14)), std::vector<QString>{"a note of the designer"});
    // The second load reads the holder's document, now that the older markers are blank, and must
    // arrive at the same numbers.
    reload();
    load();
    EXPECT_EQ(bin.getNumOfGroups(), 3) << "the document form gives the same groups";
    EXPECT_EQ(bin.getAssetFromGroup(2, 0), photo());
}

TEST_F(PluginEditorData, AHolderWithAnEmptyFirstMarkerRestoresNothingAndHidesTheOlderMarkers)
{
    // This marker alone would make the photo editable. The mere presence of a holder decides which
    // form is read, so there is no falling back to the older markers when its document is empty.
    ASSERT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, hostLayer(12), A_Time{0, 1}, "JX_EDITABLE_IMAGE"));
    storeDocument("");
    load();
    EXPECT_EQ(bin.getNumOfGroups(), 0);
    EXPECT_FALSE(photo()->isAssetEditable());
}

TEST_F(PluginEditorData, MalformedDocumentsAreLoggedAndRestoreNothing)
{
    // Three ways to fail: text cut off in the middle of an object, valid JSON whose root is an
    // array, and an older marker form where the document should be. None may be restored in part.
    const char* documents[] = {
        R"({"JX_ASSETS": [{"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1)",
        "[1, 2]",
        "JX_EDITABLE_IMAGE",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        restart();
        storeDocument(text);
        const std::string log = nqtest::captureLog([&] { load(); });
        EXPECT_NE(log.find("not a JSON object"), std::string::npos) << log;
        EXPECT_EQ(bin.getNumOfGroups(), 0);
        EXPECT_FALSE(photo()->isAssetEditable());
    }
}

TEST_F(PluginEditorData, RecordsFindAssetsOnlyOfTheTypesTheirEditorAccepts)
{
    // Editable type 0 searches files and compositions, 1 files and solids, 2 and 3 text before files.
    const int photoWidth = photo()->width();
    const int photoHeight = photo()->height();
    // A record without JX_EDITABLE_TYPE counts as type 0, so id 11, a text, isn't found by the
    // first one. Type 1 doesn't find composition 2, and type 7 and the record without an id match
    // nothing. That leaves stored groups 2, 3 and 4, which close up to 1, 2 and 3.
    storeDocument(R"({"JX_ASSETS": [
        {"JX_AE_ID": 11, "JX_GROUP_UIKEY": "not for text"},
        {"JX_AE_ID": 2, "JX_GROUP_UIKEY": "scene"},
        {"JX_AE_ID": 2, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0},
        {"JX_AE_ID": 5, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 2, "JX_GROUP_INDEX": 0},
        {"JX_AE_ID": 11, "JX_EDITABLE_TYPE": 3, "JX_GROUP": 3, "JX_GROUP_INDEX": 0},
        {"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 2, "JX_GROUP": 4, "JX_GROUP_INDEX": 0,
         "JX_GROUP_EDITOR": {"FIXEDINPUTAREA": [0, 0, 300, 120]}},
        {"JX_AE_ID": 2, "JX_EDITABLE_TYPE": 7, "JX_GROUP": 5, "JX_GROUP_INDEX": 0},
        {"JX_GROUP_UIKEY": "no id"}]})");
    load();
    EXPECT_EQ(caption()->getUIKey(), "");
    EXPECT_EQ(scene()->getUIKey(), "scene");
    EXPECT_FALSE(scene()->isAssetEditable());
    ASSERT_EQ(bin.getNumOfGroups(), 3);
    EXPECT_EQ(bin.getAssetFromGroup(1, 0), backdrop());
    EXPECT_EQ(bin.getAssetFromGroup(2, 0), caption());
    EXPECT_EQ(bin.getAssetFromGroup(3, 0), photo()) << "a text record falls back to a file of its id";
    EXPECT_EQ(photo()->width(), photoWidth) << "a file takes no text input area";
    EXPECT_EQ(photo()->height(), photoHeight);
}

TEST_F(PluginEditorData, TheLaterOfTwoRecordsAtOneGroupPositionWins)
{
    // Both records claim group 1, index 0. The backdrop replaces the photo instead of pushing it
    // along, and the photo stops being editable.
    storeDocument(R"({"JX_ASSETS": [
        {"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0},
        {"JX_AE_ID": 5, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0}]})");
    load();
    ASSERT_EQ(bin.getNumOfGroups(), 1);
    EXPECT_EQ(bin.getNumOfAsstesInGroup(1), 1);
    EXPECT_EQ(bin.getAssetFromGroup(1, 0), backdrop());
    EXPECT_FALSE(photo()->isAssetEditable());
}

} // namespace

TEST_F(PluginEditorData, RoundTripRestoresTheAssetsOwnEditData)
{
    // Unlike TestEditors, this hook works on the edit data that belongs to the asset itself. The
    // data goes away with the asset on a reload, so nothing has to be cleared separately.
    AssetEditDataHook hook;
    EditorDataLoader::SetAssetEditorHook(&hook);
    bin.setAssetToEditable(photo(), true);
    bin.setAssetToEditable(caption(), true);
    // The concrete type depends on the asset: image data for a file, text data for a text. The
    // cast gives null for any other type, which the assertions below catch before the pointers are
    // used.
    auto* image = dynamic_cast<AssetEditorImageDataModel*>(photo()->getEditorData());
    auto* text = dynamic_cast<AssetEditorTextDataModel*>(caption()->getEditorData());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->textData(), nullptr);
    AssetEditorTransform transform;
    transform.alphaEnabled = true;
    transform.anchor = QPointF(1, 2);
    transform.position = QPointF(3.5, 4);
    transform.scale = QPointF(0.5, 0.25);
    transform.rotation = 30;
    transform.alpha = 0.75;
    image->transform = transform;
    image->imageCompat = AssetEditorImageDataModel::kVideoOnly;
    image->audioEnabled = false;
    image->link = true;
    image->editRectFollowsTransform = false;
    image->editBox = QRect(QPoint(10, 20), QPoint(109, 69));
    text->textData()->maxCharacters = 12;
    text->textData()->adapt = false;
    text->setFixedInputArea(QRect(0, 0, 300, 120));
    save();

    // The reload drops the assets, so image and text point to objects of the old capture until
    // they are fetched again after the load.
    reload();
    load();
    image = dynamic_cast<AssetEditorImageDataModel*>(photo()->getEditorData());
    text = dynamic_cast<AssetEditorTextDataModel*>(caption()->getEditorData());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(image->transform, transform);
    EXPECT_EQ(image->imageCompat, AssetEditorImageDataModel::kVideoOnly);
    EXPECT_FALSE(image->audioEnabled);
    EXPECT_TRUE(image->link);
    EXPECT_FALSE(image->editRectFollowsTransform);
    EXPECT_EQ(image->editBox, QRect(QPoint(10, 20), QPoint(109, 69)));
    ASSERT_NE(text->textData(), nullptr);
    EXPECT_EQ(text->textData()->maxCharacters, 12);
    EXPECT_FALSE(text->textData()->adapt);
    EXPECT_EQ(text->fixedInputArea(), QRect(0, 0, 300, 120));
    // The restored input area also sets the asset's size, as in the round trip with TestEditors.
    EXPECT_EQ(QSize(caption()->width(), caption()->height()), QSize(300, 120));
}
