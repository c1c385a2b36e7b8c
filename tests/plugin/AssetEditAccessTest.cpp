// The undo history, the canvas layers and the stage-1 validation checks over the assets' own edit data.
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"
#include "View/CanvasEditor/CanvasEditorWidget.h"
#include "View/History/AssetHistoryManager.h"
#include "support/UiTestKit.h"

using HostStandIn::FakeHost;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Sets the position alone; the other parts of the transform keep their defaults.
AssetEditorTransform At(double x, double y)
{
    AssetEditorTransform transform;
    transform.position = QPointF(x, y);
    return transform;
}

} // namespace

TEST(PluginAssetEditAccess, UndoHistoryChangesTheAssetsOwnEditDataAndItsGroup)
{
    RunInChild([](const QString&) {
        MakeApplication();
        IdleQueue queue;
        AssetsBin bin;
        // The queue lets the test see the moment between undoing a group change and the asset
        // actually moving back.
        bin.setIdleQueue(&queue);
        AssetModel* asset = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeSolid, 1, "ak1", "a1", "A", "#f00"));
        AssetsBinEditAccess access(&bin);
        // The history reaches assets through this static pointer to a local object, so it has to
        // be reset before the object goes out of scope.
        AssetHistoryManager::SetEditAccess(&access);
        EXPECT_EQ(AssetHistoryManager::Begin(kChangeTransform, asset), nullptr) << "not editable yet";
        // Joining group 1 is what gives the asset its editor data; in group 0 there is none and
        // Begin returns null.
        bin.setAssetGroup(asset, 1);
        AssetEditorDataModel* data = asset->getEditorData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(access.editData(asset), data);
        EXPECT_EQ(access.group(asset), 1);

        data->transform = At(1, 1);
        // Record runs the given function itself, so the new position is already in the data when
        // it returns.
        ASSERT_TRUE(AssetHistoryManager::Record(kChangeTransform, asset, [data] { data->transform = At(10, 10); }));
        EXPECT_EQ(data->transform, At(10, 10));
        ASSERT_TRUE(AssetHistoryManager::Record(
            kChangeImageCompat, asset, [data] { data->imageCompat = AssetEditorImageDataModel::kVideoOnly; }));
        // Reads the same field through the image data base class, to show that both views share
        // one value.
        EXPECT_EQ(
            static_cast<AssetEditorImageDataModel*>(data)->compatibility(), AssetEditorImageDataModel::kVideoOnly);
        // Two changes were recorded, so two undos are needed: the first takes back the
        // compatibility, the second the position, from (10, 10) to (1, 1).
        AssetHistoryManager::Manager()->undo();
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(data->transform, At(1, 1));
        EXPECT_EQ(data->imageCompat, AssetEditorImageDataModel::kImageAndVideo);

        // Leaving the group takes effect at once and getEditorData() becomes null, so the data
        // pointer fetched earlier is not used from here on; the asset is asked again.
        ASSERT_TRUE(AssetHistoryManager::RecordGroupChange(asset, 0, 0));
        EXPECT_EQ(asset->getEditorData(), nullptr) << "out of the group at once";
        EXPECT_EQ(access.editData(asset), nullptr);
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(access.group(asset), 0) << "the move back waits for the idle queue";
        // Runs the queue until it is empty, so the test doesn't depend on how many updates the
        // move takes.
        while (queue.hasTask()) {
            queue.updateQueue();
        }
        EXPECT_EQ(access.group(asset), 1);
        EXPECT_NE(asset->getEditorData(), nullptr);
        AssetHistoryManager::SetEditAccess(nullptr);
        AssetHistoryManager::Manager()->clear();
    });
}

TEST(PluginAssetEditAccess, CanvasLayersMoveTheAssetsOwnEditData)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditor::CanvasEditorWidget canvas(800, 600);
        AssetModel asset(nullptr, AssetModel::kTypeSolid, 1, "ak1", "a1", "A", "#ff0000");
        asset.setSize(40, 20);
        // Editor data exists only once the asset is editable, so this has to come before
        // getEditorData().
        asset.setToEditable(true, false);
        AssetEditorDataModel* data = asset.getEditorData();
        data->transform = At(5, 6);
        // The layer works on the asset's own data, not on a copy: it reads the position set above,
        // and its setters below change the same object.
        AssetImageLayer layer(&canvas, &asset, data);
        EXPECT_EQ(layer.positionData(), QPointF(5, 6));
        EXPECT_EQ(layer.editorImageModel(), data);
        EXPECT_EQ(layer.editorTextModel(), nullptr);
        layer.setPositionData(QPointF(70, 80));
        layer.setRotationData(30);
        EXPECT_EQ(data->transform.position, QPointF(70, 80));
        EXPECT_EQ(data->transform.rotation, 30);
        data->setClickableArea(QRect(1, 2, 3, 4));
        EXPECT_EQ(data->editBox, QRect(1, 2, 3, 4));
        EXPECT_EQ(data->decoration(true), &data->foreground);
        // The argument picks the side, true for the foreground and false for the background.
        // Locking one side must not lock the other.
        data->backgroundLocked = true;
        EXPECT_TRUE(data->isDecorationLocked(false));
        EXPECT_FALSE(data->isDecorationLocked(true));
    });
}

// Records of the text line-height (8) and decoration-file (11) checks: "type kind" in filing order.
TEST(PluginAssetEditChecks, LineHeightAndDecorationFilesAreCheckedAtExportOnly)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/asset_edit_data.json", &error)) << error.toStdString();
        AssetsBin bin;
        bin.setHost(host.pica(), 1);
        DOM dom(kDOMTypeJX2);
        AEGP_CompH main = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &main, 3));
        // The lookups by layer and by item below find their assets only after the reload has
        // filled the bin from the composition.
        ASSERT_TRUE(dom.reload(&bin, main, [](float) {}));
        AssetModel* title = bin.getAssetFromLayer(32);
        AssetModel* band = bin.getAssetFromItem(host.itemHandle(20));
        ASSERT_TRUE(title && band);
        title->setToEditable(true, false);
        band->setToEditable(true, false);
        const QString file = QDir(temp).filePath("deco.png");
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(file));
        band->getEditorData()->foreground.loadFromFile(file, {});
        band->getEditorData()->background.loadFromFile(file, {});
        // A decoration made from a color has no file behind it, so the title must not appear among
        // the missing files.
        title->getEditorData()->background.loadFromColor(Qt::red, QSize(4, 4), {});
        // Removed only after both decorations were loaded from it, so the paths are set but the
        // scan finds no file there.
        ASSERT_TRUE(QFile::remove(file));
        const std::string mainPath = dom.mainComp()->modelPath();

        // Each case changes one input of the first. The line height is reported when it is below
        // the font size of 36: 30 gives "8 0", 36 gives nothing. Option 2 drops that record but
        // keeps the file records, template type 128 does the reverse, and stage 0 files neither.
        const struct {
            const char* name;
            TemplateValidCheckType stage;
            int options;
            int templateType;
            float leading;
            std::vector<std::string> expected;
        } cases[] = {
            {"export: a font above its line height; both image files gone (the band is scanned first)", 1, 0, 1, 30,
                {"11 1", "11 2", "8 0"}},
            {"after a load nothing of the kind", 0, 0, 1, 30, {}},
            {"advanced character animation on", 1, 2, 1, 30, {"11 1", "11 2"}},
            {"a line height equal to the font size", 1, 0, 1, 36, {"11 1", "11 2"}},
            {"decorations only for the normal kind", 1, 0, 128, 30, {"8 0"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TemplateCheckInputs& inputs = TemplateCheckInputs::current();
            // The inputs are shared by the whole process, so each case starts from defaults and
            // then sets only its own two values.
            inputs = TemplateCheckInputs();
            inputs.exportOptions = c.options;
            inputs.templateType = c.templateType;
            title->getEditorData()->textData()->leading = c.leading;
            // Records stay in the shared manager between scans; without clearing, a case would
            // also see those of the case before.
            TemplateCheckManager::shared()->clear(0);
            TemplateValidCheck::ScanDocumentValidation(host.pica(), 1, 1, c.stage, &dom, &bin);
            std::vector<std::string> filed;
            for (const auto& entry : TemplateCheckManager::shared()->getChecks(kCheckGroupKind)) {
                TemplateCheckBaseModel* record = entry.second;
                // The scan may file other kinds of record for this project; only the two under
                // test are compared.
                if (record->type != 8 && record->type != 11) {
                    continue;
                }
                EXPECT_EQ(record->causePath, mainPath);
                // The cast succeeds only for decoration records. A line-height record gives null
                // and is written with kind 0, hence "8 0" in the table.
                auto* decoration = dynamic_cast<BGFGImageFileCheckModel*>(record);
                filed.push_back(std::to_string(record->type) + " " + std::to_string(decoration ? decoration->kind : 0));
                EXPECT_EQ(decoration ? decoration->assetName : QString(), decoration ? "Band" : QString());
            }
            // Compares the order as well as the content: the band's two file records come before
            // the title's line-height record.
            EXPECT_EQ(filed, c.expected);
        }
        // The manager and the inputs outlive this test body, so both are reset while the document
        // and the bin still exist.
        TemplateCheckManager::shared()->clear(0);
        TemplateCheckInputs::current() = TemplateCheckInputs();
        dom.clear();
        bin.clear();
    });
}
