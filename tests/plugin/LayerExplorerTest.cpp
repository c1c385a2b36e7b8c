// The layer explorer: the time ruler's ticks, the layers' bars, double clicks and unique UI keys per
// composition.
#include <QImage>
#include <QMenu>
#include <QStandardItemModel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ExplorerFixture.h"
#include "PluginTestSupport.h"
#include "Model/GlobalSettingModel.h"
#include "support/UiTestKit.h"
#include "View/LayerExplorer.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::AnswerKeyDialog;
using PluginTest::ExplorerWorld;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;
using PluginTest::StubLayer;

// ChooseRulerTicks works from numbers alone, so this test needs no application and no widget.
TEST(LayerExplorer, RulerChoosesTickSpacingAndLabelsByScale)
{
    const struct {
        const char* name;
        int width, frames;
        double seconds;
        int fps;
        // Spacing is pixels per second divided by the whole steps that fit in a second. 600 px for
        // 2 s is 300 px per second; 25 fps in 6-frame steps gives 4 whole steps, so 300 / 4 = 75.
        // For six frames in 200 px it is 833.3 / 8 = 104.2 and not the 100 px that three of six
        // frames would suggest.
        double spacing;
        const char* first;
        const char* last;
        size_t count;
    } cases[] = {
        {"2 s at 25 fps in 600 px: 6-frame steps", 600, 50, 2, 25, 75, "6f", "48f", 8},
        {"2 s at 25 fps in 2600 px: every frame", 2600, 50, 2, 25, 52, "1f", "49f", 49},
        {"10 s at 30 fps in 600 px: seconds", 600, 300, 10, 30, 60, "1s", "9s", 9},
        {"30 s at 30 fps in 600 px: 5-second steps", 600, 900, 30, 30, 100, "5s", "25s", 5},
        {"2 s at 60 fps in 600 px: none", 600, 120, 2, 60, 0, "", "", 0},
        {"2 s at 30 fps in 1200 px: 3-frame steps", 1200, 60, 2, 30, 60, "3f", "57f", 19},
        {"4 s at 15 fps in 600 px: 5-frame steps", 600, 60, 4, 15, 50, "5f", "55f", 11},
        {"6 frames at 25 fps in 200 px: 3-frame steps", 200, 6, 0.24, 25, 833.3 / 8, "3f", "3f", 1},
        {"10 min at 25 fps in 600 px: minutes", 600, 15000, 600, 25, 60, "1m", "9m", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RulerTicks ticks = ChooseRulerTicks(c.width, c.frames, c.seconds, c.fps);
        const auto marks = ticks.marks();
        ASSERT_EQ(marks.size(), c.count);
        // A scale without ticks has no first or last mark to look at.
        if (c.count == 0)
            continue;
        EXPECT_NEAR(ticks.spacing, c.spacing, 0.1);
        EXPECT_NEAR(marks.front().first, c.spacing, 0.1) << "no tick at the left edge";
        EXPECT_EQ(marks.front().second.toStdString(), c.first);
        EXPECT_EQ(marks.back().second.toStdString(), c.last);
        // Mark number n lies n spacings from the left. In the first case the eighth is at 8 * 75 =
        // 600, the right edge itself, yet it carries 48f and not 50f because a second holds only
        // whole steps.
        EXPECT_NEAR(marks.back().first, c.spacing * c.count, 0.5);
    }
}

TEST(LayerExplorer, BarSpansInToOutPointsAndStartsNoEarlierThanTheCell)
{
    // Four seconds in 300 px are 75 px per second, counted from the cell's left edge at 10. In at
    // 1 s gives x = 10 + 75 = 85 and two seconds give a width of 150. An in point of -1 is drawn
    // from 0, so the width covers 0 to 2 s; an out point of 6 s is not cut and the bar runs on to
    // x = 460.
    const QRect cell(10, 50, 300, 25);
    const struct {
        const char* name;
        double in, out;
        QRect bar;
    } cases[] = {
        {"in 1 s, out 3 s: the middle half", 1, 3, QRect(85, 50, 150, 25)},
        {"negative in point: from the cell's left edge", -1, 2, QRect(10, 50, 150, 25)},
        {"ending after the composition: past the cell", 2, 6, QRect(160, 50, 300, 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimelineBarRect(cell, c.in, c.out, 4), c.bar);
    }
}

TEST(LayerExplorer, DelegatePaintsTheBarOfTheRowsLayerInTheTimelineColumn)
{
    // Qt allows one application object at a time, so each widget test creates its own inside the
    // function given to RunInChild.
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        // Inside a lambda, a failed ASSERT leaves the lambda only; the code around it goes on.
        ASSERT_TRUE(world.setUp());
        CompModel* comp = world.comp(1);
        auto* layer = world.addLayer(comp, 1, "Middle");
        // In at 1 s for 2 s of a 4 s composition: at 75 px per second the bar covers x 75 to 225,
        // and the three pixels read below lie in, before and after it.
        layer->in = 1;
        layer->length = 2;
        LayerExplorer explorer(comp, nullptr);

        QImage image(300, 25, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 25);
        // The delegate is called directly with its own rectangle, so the explorer need not be
        // shown. Column 4 is the timeline.
        explorer.table()->itemDelegate()->paint(&painter, option, explorer.table()->model()->index(0, 4));
        // Painting must be finished before the pixels are read.
        painter.end();
        EXPECT_NE(image.pixel(150, 12), qRgb(255, 255, 255)) << "inside the bar";
        EXPECT_EQ(image.pixel(40, 12), qRgb(255, 255, 255)) << "before the in point";
        EXPECT_EQ(image.pixel(260, 12), qRgb(255, 255, 255)) << "after the out point";
    });
}

TEST(LayerExplorer, DoubleClickRevealsTheAssetOrOpensAPrecomposition)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        CompModel* comp = world.comp(1);
        world.addLayer(comp, 1, "Scene", world.precomp->getKey());
        world.addLayer(comp, 2, "Photo", world.image->getKey());
        world.addLayer(comp, 3, "Unlisted", "no-such-key");
        LayerExplorer explorer(comp, nullptr);
        explorer.resize(800, 300);
        explorer.show();
        // The clicks below are aimed at cell positions, so the window has to be laid out and on
        // screen first.
        ASSERT_TRUE(PluginTest::WaitExposed(&explorer));
        std::vector<AssetModel*> reveal, open;
        QObject::connect(&explorer, &LayerExplorer::showLayerAsset, [&](AssetModel* a) { reveal.push_back(a); });
        QObject::connect(&explorer, &LayerExplorer::openCompTimeline, [&](AssetModel* a) { open.push_back(a); });

        // The rows use different columns, since a double click counts anywhere in a row. A layer
        // whose key belongs to no asset sends neither signal, unlike the context menu, which
        // reports null.
        const struct {
            int row, column;
            AssetModel* revealed;
            AssetModel* opened;
        } cases[] = {
            {0, 4, nullptr, world.precomp},
            {1, 0, world.image, nullptr},
            {2, 1, nullptr, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            reveal.clear();
            open.clear();
            QTableWidget* table = explorer.table();
            const QRect cell = table->visualRect(table->model()->index(c.row, c.column));
            // A real double click begins with a single click. Both are sent, and the lists may
            // still hold one entry at most, so the single click must not send a signal of its own.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            // Fatal, because front() on an empty list is undefined.
            ASSERT_EQ(reveal.size(), c.revealed ? 1 : 0);
            ASSERT_EQ(open.size(), c.opened ? 1 : 0);
            if (c.revealed) {
                EXPECT_EQ(reveal.front(), c.revealed);
            }
            if (c.opened) {
                EXPECT_EQ(open.front(), c.opened);
            }
        }
    });
}

TEST(LayerExplorer, UIKeyIsUniqueAmongTheLayersOfOneComposition)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        CompModel* main = world.comp(1);
        CompModel* other = world.comp(2);
        auto* title = world.addLayer(main, 1, "Title");
        auto* subtitle = world.addLayer(main, 2, "Subtitle");
        auto* elsewhere = world.addLayer(other, 3, "Elsewhere");
        // The keys are set before the explorers are built, so the buttons must show them from the
        // start. "logo" belongs to an asset, not to a layer, which matters for the accepted cases
        // below.
        title->setUIKey("title");
        world.image->setUIKey("logo");
        LayerExplorer mainExplorer(main, nullptr);
        LayerExplorer otherExplorer(other, nullptr);
        // Fetches the button from the table at each use instead of keeping a pointer, so it still
        // finds the right one if the table replaces its cell widgets.
        auto button = [](LayerExplorer& explorer, int row) {
            return qobject_cast<QPushButton*>(explorer.table()->cellWidget(row, 2));
        };
        EXPECT_EQ(button(mainExplorer, 0)->text(), "title");
        EXPECT_EQ(button(mainExplorer, 1)->text(), "Edit");
        // The catcher must be in place before the first click that can raise a message box. It
        // collects until the end of the test, so its count also shows that later clicks raise
        // none.
        MessageBoxCatcher boxes;

        // The answer is arranged before the click, because the lines after the click already look
        // at the outcome of the dialog.
        AnswerKeyDialog("title");
        button(mainExplorer, 1)->click();
        ASSERT_EQ(boxes.boxes().size(), 1u) << "taken by another layer of the composition";
        EXPECT_EQ(boxes.boxes()[0].title, "Duplicated UI key");
        EXPECT_EQ(boxes.boxes()[0].text, "This UI key is taken. Please set try one");
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(subtitle->getUIKey(), "");
        EXPECT_EQ(button(mainExplorer, 1)->text(), "Edit");
        // A refused key leaves no trace: not on the layer, not on the button and not in the list
        // of recent keys.
        EXPECT_TRUE(GlobalSettingModel::StringListValue("user/recentUIKeys", {}).isEmpty());

        // The cases run in order and build on each other. The second gives the subtitle "logo",
        // which the dismissed dialog at the end must leave unchanged. The title keeps its own key
        // although another composition's layer now has the same one.
        const struct {
            LayerExplorer* explorer;
            int row;
            StubLayer* layer;
            const char* key;
            const char* buttonText;
        } accepted[] = {
            {&otherExplorer, 0, elsewhere, "title", "title"}, // another composition
            {&mainExplorer, 1, subtitle, "logo", "logo"}, // an asset's key
            {&mainExplorer, 0, title, "title", "title"}, // its own key
            {&mainExplorer, 0, title, " spaced ", " spaced "}, // kept untrimmed
            {&mainExplorer, 0, title, "", "Edit"}, // cleared
        };
        for (const auto& c : accepted) {
            SCOPED_TRACE(c.key);
            AnswerKeyDialog(c.key);
            button(*c.explorer, c.row)->click();
            EXPECT_EQ(c.layer->getUIKey(), c.key);
            EXPECT_EQ(button(*c.explorer, c.row)->text(), c.buttonText);
            // The newest key is expected at the front of the list, so each round looks at position
            // 0.
            EXPECT_EQ(GlobalSettingModel::StringListValue("user/recentUIKeys", {}).value(0), c.key)
                << "recorded, an empty key too";
        }
        EXPECT_EQ(boxes.boxes().size(), 1u);

        AnswerKeyDialog("dismissed", false);
        button(mainExplorer, 1)->click();
        EXPECT_EQ(subtitle->getUIKey(), "logo");
    });
}

TEST(LayerExplorer, HeaderDrawsTheRulerOnlyInTheTimelineSection)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        CompModel* comp = world.comp(1); // 4 s at 25 fps
        // A header takes its sections from a model, so this one exists only to supply five
        // columns.
        QStandardItemModel model(1, 5);
        TimeLineHeaderView header(comp, Qt::Horizontal, nullptr);
        header.setModel(&model);
        // The sections add up to 970 px in a header of 1000. If the last one were stretched it
        // would grow to 630 px and the tick positions below would shift.
        header.setStretchLastSection(false);
        const int widths[5] = {30, 180, 80, 80, 600};
        for (int c = 0; c < 5; ++c)
            header.resizeSection(c, widths[c]);
        header.resize(1000, 30);
        QImage image = header.grab().toImage();
        // Also shows that one image pixel stands for one widget pixel; at another device pixel
        // ratio the coordinates used below would miss.
        ASSERT_EQ(image.height(), 30);
        const int left = header.sectionViewportPosition(4);
        // Sampled 3 px into the section, where no tick can be: the first one comes at 37.5 px.
        const QRgb background = image.pixel(left + 3, 25);
        // Whether a tick runs through rows 21 to 28 within a pixel of x.
        auto tickNear = [&](int x) {
            // Ticks may lie on half pixels, such as the 15th at 15 * 37.5 = 562.5, so the
            // neighbouring columns count as well.
            for (int column = x - 1; column <= x + 1; ++column) {
                // All eight rows must differ from the background, so that a stroke of a label that
                // covers only some of them is not taken for a tick.
                bool line = true;
                for (int y = 21; y < 29; ++y)
                    line = line && image.pixel(column, y) != background;
                if (line)
                    return true;
            }
            return false;
        };
        // In 600 px, 6-frame steps of 37.5 px, labelled 6f to 96f: 16 ticks, the last at 600 px.
        EXPECT_TRUE(tickNear(left + 75));
        EXPECT_TRUE(tickNear(left + 562)) << "90f, the 15th";
        EXPECT_FALSE(tickNear(left + 56)) << "between two ticks";
        EXPECT_FALSE(tickNear(left + 2)) << "no tick at the edge";

        header.setCompAndTimelineColumn(nullptr, 4);
        // The picture must be taken again, since the first one still shows the ruler. The former
        // tick at 75 px must now look like the gap at 56 px.
        image = header.grab().toImage();
        for (int x : {left + 74, left + 75, left + 76})
            EXPECT_EQ(image.pixel(x, 25), image.pixel(left + 56, 25)) << "nothing without a composition";
    });
}

TEST(LayerExplorer, ContextMenuRevealsTheLayersAssetOrNull)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        CompModel* comp = world.comp(1);
        world.addLayer(comp, 1, "Photo", world.image->getKey());
        world.addLayer(comp, 2, "Unlisted", "no-such-key");
        LayerExplorer explorer(comp, nullptr);
        explorer.resize(800, 300);
        explorer.show();
        std::vector<AssetModel*> reveal;
        QObject::connect(&explorer, &LayerExplorer::showLayerAsset, [&](AssetModel* a) { reveal.push_back(a); });
        QTableWidget* table = explorer.table();
        for (int row = 0; row < 2; ++row) {
            // Emits the signal directly instead of sending a right click. visualRect gives the
            // position in the coordinates of the table's viewport.
            explorer.customContextMenuRequested(table->visualRect(table->model()->index(row, 1)).center());
            // The menu is looked up as soon as the signal returns, so opening it must not block.
            auto* menu = table->findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions()[0]->text(), "Reveal this layer's asset");
            menu->actions()[0]->trigger();
            // Without this, findChild could return the old menu in the next round, and the final
            // check for no menu would fail.
            delete menu;
        }
        // The action sends its signal for both rows; for a key that no asset has, the receiver
        // gets null and must be ready for it.
        EXPECT_EQ(reveal, (std::vector<AssetModel*> {world.image, nullptr}));
        // Two rows end well above y = 290, so this point hits no cell.
        explorer.customContextMenuRequested(QPoint(5, 290));
        EXPECT_EQ(table->findChild<QMenu*>(), nullptr) << "outside the cells";
    });
}
