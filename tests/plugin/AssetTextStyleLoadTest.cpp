// Loading a text asset's style from a host text layer: the selected layer, else the asset's own, else a warning;
// one undo entry for the text data and one for the clickable area.
#include <memory>

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/IdleQueue.h"
#include "ParamColumnTestSupport.h"
#include "PluginTestSupport.h"
#include "StubLayerModel.h"
#include "View/AssetEditor/AssetStylePanels.h"
#include "support/LogCapture.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::EditableAssets;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;
using PluginTest::StubLayer;

namespace {

// The directory comes from a macro set at build time, so the tests do not depend on the working
// directory.
const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/text_style_layers.json";

struct TextStyleHost {
    // ASSERT macros return from the enclosing function and cannot be used in a constructor. The
    // failure is only noted here, and the result is kept in loaded for each test to assert before
    // going on.
    TextStyleHost()
    {
        QString error;
        loaded = host.loadProject(kFixture, &error);
        EXPECT_TRUE(loaded) << error.toStdString();
    }
    // Selects the layer with this id and deselects all others, so it can be called again between
    // cases. An id that no layer has, such as 0, leaves nothing selected.
    void select(int layerId)
    {
        for (auto& layer : host.project().items[1].comp.layers) {
            layer.selected = layer.id == layerId;
        }
    }

    HostStandIn::FakeHost host;
    // Holds the tasks the panel posts; they run only when a test calls updateQueue, which stands
    // for the host's idle call.
    IdleQueue queue;
    bool loaded = false;
};

// The host with the text layer selected and a text asset whose text is "Before".
struct SelectedTextLayer : TextStyleHost {
    // Layer 5 is the fixture's text layer, while layer 1 is a solid. "Before" lets a test tell an
    // untouched asset from a loaded one.
    SelectedTextLayer()
        : data(assets.addText())
    {
        select(5);
        data->textData()->text = "Before";
    }
    // Must stay declared before data: members are initialised in declaration order, and data comes
    // from assets.addText().
    EditableAssets assets;
    AssetEditorTextDataModel* data;
};

} // namespace

TEST(AssetTextStyleLoad, SelectedTextLayerGivesTheStyleInTwoEntries)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SelectedTextLayer h;
        ASSERT_TRUE(h.loaded);
        EditableAssets& assets = h.assets;
        AssetEditorTextDataModel* data = h.data;
        // A small rectangle unlike the loaded one, so its return after the undo is easy to
        // recognise.
        data->editBox = QRect(1, 1, 5, 5);
        AssetTextStylePanel panel(data, nullptr);
        panel.updateFromModel();

        // Only posts a task, so the panel and the host must still be usable when the queue runs.
        panel.loadTextStyleFromLayer(&h.queue, h.host.pica(), 1);
        EXPECT_EQ(data->textData()->text, "Before") << "nothing before the host's idle call";
        h.queue.updateQueue();

        EXPECT_EQ(data->textData()->text, "Hi there");
        EXPECT_EQ(data->textData()->font, "DejaVuSans");
        EXPECT_EQ(panel.defaultContentField()->text(), "Hi there");
        EXPECT_EQ(QSize(data->getAssetModel()->width(), data->getAssetModel()->height()), QSize(200, 40))
            << "the text's source rectangle";
        // The anchor is half of the 200x40 size. Position minus anchor gives the top left corner,
        // (100 - 100, -10 - 20) = (0, -30), which is where the clickable area is expected.
        EXPECT_EQ(data->transform.anchor, QPointF(100, 20)) << "centred on the text box";
        EXPECT_EQ(data->transform.position, QPointF(100, -10)) << "where the layer shows that centre";
        EXPECT_EQ(data->editBox, QRect(0, -30, 200, 40)) << "the placed asset";
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        ASSERT_EQ(stack->count(), 2);
        // The clickable area was recorded last, so it is undone first; the second undo takes back
        // text, font and transform together.
        stack->undo();
        EXPECT_EQ(data->editBox, QRect(1, 1, 5, 5));
        stack->undo();
        EXPECT_EQ(data->textData()->text, "Before");
        EXPECT_EQ(data->transform.position, QPointF(50, 50)) << "one entry restores text and transform";
        EXPECT_EQ(data->transform.anchor, QPointF(0, 0));
        EXPECT_EQ(panel.defaultContentField()->text(), "Before");
    });
}

TEST(AssetTextStyleLoad, WithoutASelectedTextLayerTheAssetsOwnLayerServesElseAWarning)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TextStyleHost h;
        ASSERT_TRUE(h.loaded);
        // A selected text layer would win, so none of the cases selects one. The asset's own layer
        // is then tried and serves only if it is text; a value of 0 means that the asset gets no
        // layer.
        const struct {
            const char* name;
            int selected;
            int ownLayer;
            bool loads;
        } cases[] = {
            {"a solid selected, the asset's own layer is text", 1, 5, true},
            {"nothing selected, the asset's own layer is text", 0, 5, true},
            {"a solid selected, the asset's own layer is the solid", 1, 1, false},
            {"nothing selected, no layer of the asset", 0, 0, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            h.select(c.selected);
            EditableAssets assets;
            AssetEditorTextDataModel* data = assets.addText();
            data->textData()->text = "Before";
            // The asset is handed a raw pointer, so this owner has to keep the layer alive until
            // the queue has run.
            std::unique_ptr<StubLayer> own;
            if (c.ownLayer) {
                own.reset(new StubLayer(&assets.bin, nullptr, c.ownLayer, "Own"));
                data->getAssetModel()->pushRelatedLayer(own.get());
            }
            AssetTextStylePanel panel(data, nullptr);
            // Must exist before the queue runs, since the warning appears during updateQueue and
            // not when the load is requested.
            MessageBoxCatcher boxes;
            panel.loadTextStyleFromLayer(&h.queue, h.host.pica(), 1);
            h.queue.updateQueue();
            EXPECT_EQ(data->textData()->text, c.loads ? "Hi there" : "Before");
            // The third case expects 0 right after the second recorded two entries, so every case
            // has to begin with an empty history.
            EXPECT_EQ(AssetHistoryManager::Manager()->count(), c.loads ? 2 : 0);
            if (c.loads) {
                EXPECT_TRUE(boxes.boxes().empty());
            } else {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].title, "No Text Layer Selected");
                EXPECT_EQ(boxes.boxes()[0].text, "Please select a text layer to load style.");
                EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Warning);
            }
            // Every suite taken from the host has to be given back, whether the style was loaded
            // or the warning shown.
            EXPECT_EQ(h.host.acquiredSuites(), 0);
        }
    });
}

TEST(AssetTextStyleLoad, TaskOfAPanelClosedBeforeTheIdleCallDoesNothing)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SelectedTextLayer h;
        ASSERT_TRUE(h.loaded);
        AssetEditorTextDataModel* data = h.data;
        {
            // The inner block destroys the panel while its task is still queued. The task must
            // notice this by itself, because the queue still runs it below.
            AssetTextStylePanel panel(data, nullptr);
            panel.loadTextStyleFromLayer(&h.queue, h.host.pica(), 1);
        }
        h.queue.updateQueue();
        EXPECT_EQ(data->textData()->text, "Before");
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 0);
    });
}

TEST(AssetTextStyleLoad, HostFailurePartWayLeavesTheAssetAsItWas)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SelectedTextLayer h;
        ASSERT_TRUE(h.loaded);
        // With the stream suite refused, the task fails after it has already found the selected
        // layer, so it has to stop without having changed anything.
        h.host.refuseSuite(kAEGPStreamSuite);
        AssetEditorTextDataModel* data = h.data;
        AssetTextStylePanel panel(data, nullptr);
        panel.loadTextStyleFromLayer(&h.queue, h.host.pica(), 1);
        // The queue runs inside the capture because the failure is reported only in the log.
        const std::string log = nqtest::captureLog([&] { h.queue.updateQueue(); });
        EXPECT_NE(log.find("could not be read"), std::string::npos) << log;
        EXPECT_EQ(data->textData()->text, "Before");
        EXPECT_EQ(data->transform.position, QPointF(50, 50));
        // Still the size the asset started with. Text, transform, size and history are all
        // checked, so a partly applied style would show up.
        EXPECT_EQ(QSize(data->getAssetModel()->width(), data->getAssetModel()->height()), QSize(100, 100));
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 0);
        // Suites acquired before the failure must be released on this path as well.
        EXPECT_EQ(h.host.acquiredSuites(), 0);
    });
}
