// The editing-module workspace's settings column and layer panel: what the settings switch enables, the
// composition tabs and the unsupported-layer notice, UI keys edited in place, precomposition jumps and the
// timeline column taking the extra width.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ExplorerFixture.h"
#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "PluginTestSupport.h"
#include "View/EditSDK/EditSDKLayerPanel.h"
#include "View/EditSDK/EditSDKTemplateSettingPanel.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::ExplorerWorld;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;

// The option boxes are added from outside after the panel is built, so the switch has to reach
// whatever the option layout holds at that time, here a spin box and a check box.
TEST(EditSDKSettingPanel, TheSwitchDisablesNameExportAndOptionBoxesButNotTheLoadButton)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditSDKTemplateSettingPanel panel("Filter", QString());
        EXPECT_TRUE(panel.interpolateCheckBox()->isChecked());
        // Neither box is deleted here, because adding a widget to the layout makes it a child in
        // the panel's widget tree.
        auto* option = new QSpinBox;
        panel.optionLayout()->addWidget(option);
        auto* other = new QCheckBox("loop");
        panel.optionLayout()->addWidget(other);
        int loads = 0, exports = 0;
        QObject::connect(&panel, &EditSDKTemplateSettingPanel::shouldLoadTemplate, [&] { ++loads; });
        QObject::connect(&panel, &EditSDKTemplateSettingPanel::shouldExportTemplate, [&] { ++exports; });
        panel.show();

        panel.setSettingsEnabled(false);
        // The casts give the list a single element type, without which the loop could not deduce
        // it from the different widget classes.
        for (QWidget* off : {static_cast<QWidget*>(panel.nameEdit()), static_cast<QWidget*>(panel.exportButton()),
                 static_cast<QWidget*>(option), static_cast<QWidget*>(other)})
            EXPECT_FALSE(off->isEnabled());
        for (QWidget* on : {static_cast<QWidget*>(panel.loadButton()), static_cast<QWidget*>(panel.createCompButton()),
                 static_cast<QWidget*>(panel.tutorialButton()), static_cast<QWidget*>(panel.interpolateCheckBox())})
            EXPECT_TRUE(on->isEnabled());
        // Qt does not deliver mouse clicks to a disabled widget, so no export request may come out
        // of this one, while the load button still reports its click.
        QTest::mouseClick(panel.exportButton(), Qt::LeftButton);
        QTest::mouseClick(panel.loadButton(), Qt::LeftButton);
        EXPECT_EQ(exports, 0);
        EXPECT_EQ(loads, 1);

        panel.setSettingsEnabled(true);
        EXPECT_TRUE(option->isEnabled());
        // The same click as before now counts, which shows that it was the switch that held it
        // back.
        QTest::mouseClick(panel.exportButton(), Qt::LeftButton);
        EXPECT_EQ(exports, 1);
        panel.setName("Warm look");
        EXPECT_EQ(panel.getName(), "Warm look");
    });
}

// Builds a main composition with three layers and one precomposition, then follows them through
// the panel: tabs, table rows, key edits, a jump and clearing.
TEST(EditSDKLayerPanel, CompositionTabsUIKeysAndPrecompositionJumps)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        EditSDKLayerPanel panel;
        panel.setDocument(&world.dom);
        panel.reloadTimeline();
        // Page 1 is shown while there is nothing to list, and page 0 holds the composition tabs.
        EXPECT_EQ(panel.currentPage(), 1) << "nothing is loaded";

        CompModel* main = world.comp(1);
        // The document owns its precompositions.
        AEGP_CompH sceneHandle = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(world.host.pica(), &sceneHandle, 2));
        auto* scene = new CompModel(&world.bin, &world.dom, world.host.pica(), 1, sceneHandle);
        world.addLayer(main, 1, "Scene", world.precomp->getKey());
        auto* photo = world.addLayer(main, 2, "Photo", world.image->getKey());
        auto* caption = world.addLayer(main, 3, "Caption", world.text->getKey());
        world.addLayer(scene, 4, "Inner");
        // The one key set before the table is built; the duplicate check below runs into it.
        caption->setUIKey("caption");
        world.dom.setMainComp(main);
        world.dom.addComp(scene);
        // The document finds the composition by the name of the precomposition asset, the same
        // asset whose key the "Scene" layer carries.
        ASSERT_EQ(world.dom.comp(world.precomp->getName()), scene);
        MessageBoxCatcher boxes;
        panel.reloadTimeline();
        EXPECT_TRUE(boxes.boxes().empty()) << "no unsupported layers";
        EXPECT_EQ(panel.currentPage(), 0);
        ASSERT_EQ(panel.tabs()->count(), 2);
        EXPECT_EQ(panel.tabs()->tabText(0), "(Main comp)" + main->displayName());
        EXPECT_EQ(panel.tabs()->tabText(1), scene->displayName());
        auto* timeline = qobject_cast<EditSDKLayerTimeline*>(panel.tabs()->widget(0));
        ASSERT_NE(timeline, nullptr);
        QTableWidget* table = timeline->table();
        // "Inner" is a layer of the scene, so it is not counted in the main composition's table.
        ASSERT_EQ(table->rowCount(), 3);
        // Column 0 counts layers from 1 while table rows count from 0; column 1 holds the name and
        // column 2 the UI key.
        EXPECT_EQ(table->item(0, 0)->text(), "1");
        EXPECT_EQ(table->item(2, 1)->text(), "Caption");
        EXPECT_EQ(table->item(2, 2)->text(), "caption");
        EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(table->item(0, 2)->flags() & Qt::ItemIsEditable);

        // A key held by another layer is refused and the cell shows the layer's key again.
        table->item(1, 2)->setText("caption");
        // Setting an item's text signals the change at once, as an edit by the user does, so the
        // box is already there without any events being processed.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Duplicated UI key");
        EXPECT_EQ(boxes.boxes()[0].text, "This UI key is taken. Please set try one");
        // The refused key must reach neither the model nor the cell, and both are back at the
        // empty key that Photo had before.
        EXPECT_EQ(photo->getUIKey(), "");
        EXPECT_EQ(table->item(1, 2)->text(), "");
        // The layer's own key again, and a new one, are stored.
        table->item(2, 2)->setText("caption");
        table->item(1, 2)->setText("photo");
        // Still the one box from the refusal. Neither putting the old text back, nor Caption
        // keeping its own key, nor the new key "photo" may raise another.
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(caption->getUIKey(), "caption");
        EXPECT_EQ(photo->getUIKey(), "photo");

        // A footage layer opens nothing; the precomposition layer selects its tab.
        timeline->layerDoubleClicked(1, 0);
        EXPECT_EQ(panel.tabs()->currentIndex(), 0);
        // Row 0 is the "Scene" layer, whose composition is in tab 1.
        timeline->layerDoubleClicked(0, 3);
        EXPECT_EQ(panel.tabs()->currentIndex(), 1);

        // timeline and table belong to a tab that this call removes, so they are not used after
        // it.
        panel.clear();
        EXPECT_EQ(panel.currentPage(), 1);
        EXPECT_EQ(panel.tabs()->count(), 0);
    });
}

// Loads a project with layers of two unsupported kinds and expects one box naming both, not one
// box for each.
TEST(EditSDKLayerPanel, LightAndShapeLayersAreNamedInOneNotice)
{
    RunInChild([](const QString&) {
        MakeApplication();
        HostStandIn::FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/jx1_project.json", &error))
            << error.toStdString();
        AssetsBin bin;
        bin.setHost(host.pica(), 1);
        DOM dom {kDOMTypeJX1};
        AEGP_CompH handle = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &handle, 1));
        CompModel main(&bin, &dom, host.pica(), 1, handle);
        main.loadLayers(host.pica(), 1, nullptr);
        // Filled by loadLayers, so the layers have to be loaded before the panel reads the
        // composition. The two entries become the two names joined by a comma below.
        ASSERT_EQ(main.nonsupportLayers(), std::vector<int>({2, 16}));
        dom.setMainComp(&main);
        EditSDKLayerPanel panel;
        panel.setDocument(&dom);
        MessageBoxCatcher boxes;
        panel.reloadTimeline();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Template is invalid");
        EXPECT_EQ(boxes.boxes()[0].text, "Comp is not supported: Light layer,Shape layer");
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Information);
        // Both containers are emptied while main is still alive. main was declared after them, so
        // it is destroyed first when the block ends.
        dom.clear();
        bin.clear();
    });
}

// The first four columns are 30, 100, 80 and 80 wide, 290 together, and column 4 takes the rest:
// 410 of 700, then 710 of 1000.
TEST(EditSDKLayerPanel, WideningGivesTheExtraWidthToTheTimelineColumn)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        CompModel* main = world.comp(1);
        world.addLayer(main, 1, "Photo", world.image->getKey());
        EditSDKLayerTimeline timeline(main);
        timeline.resize(700, 200);
        timeline.show();
        // The column widths follow the widget's real size, so they are read after the window has
        // been shown.
        ASSERT_TRUE(PluginTest::WaitExposed(&timeline));
        QTableWidget* table = timeline.table();
        EXPECT_EQ(table->columnWidth(4), 700 - (30 + 100 + 80 + 80));
        timeline.resize(1000, 200);
        // Lets the pending resize be handled before the widths are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(table->columnWidth(1), 100);
        EXPECT_EQ(table->columnWidth(4), 1000 - (30 + 100 + 80 + 80));
        // Resizing a named column keeps the others and refits the timeline.
        table->horizontalHeader()->resizeSection(1, 150);
        EXPECT_EQ(table->columnWidth(0), 30);
        EXPECT_EQ(table->columnWidth(2), 80);
        // 1000 - 340 = 660. No events are processed after the section is resized, so the timeline
        // column has to be refitted within that call.
        EXPECT_EQ(table->columnWidth(4), 1000 - (30 + 150 + 80 + 80));
    });
}
