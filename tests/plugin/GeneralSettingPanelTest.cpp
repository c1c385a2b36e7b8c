// The titled panel frame: header row, scroll area, setting groups and slider rows.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/GeneralSettingPanel.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

// An empty title drops the whole header, even though an icon path is given. The third constructor
// argument adds the stretch below the content and the fourth the scroll area. As in the other
// tests, the application is made first, because Qt cannot create a widget without one.
TEST(GeneralSettingPanel, EmptyTitleHasNoHeaderAndContentStartsAtTop)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GeneralSettingPanel panel(QString(), QStringLiteral(":/missing.png"), true, false);
        EXPECT_EQ(panel.titleLabel, nullptr);
        EXPECT_EQ(panel.iconLabel, nullptr);
        EXPECT_EQ(panel.extraLabel, nullptr);
        EXPECT_EQ(panel.headerWidget, nullptr);
        EXPECT_EQ(panel.headerLayout, nullptr);
        EXPECT_EQ(panel.scrollArea, nullptr);
        // With no header the content layout moves up to position 0 and the stretch follows it,
        // which keeps the content at the top of a taller panel.
        ASSERT_GE(panel.outerLayout->count(), 2);
        EXPECT_EQ(panel.outerLayout->itemAt(0)->layout(), panel.contentLayout);
        EXPECT_NE(panel.outerLayout->itemAt(1)->spacerItem(), nullptr);
        EXPECT_EQ(panel.layout(), panel.outerLayout);
        // Setting a title later must cope with the missing label; it neither creates one nor
        // dereferences null.
        panel.setPanelTitle("later");
        EXPECT_EQ(panel.titleLabel, nullptr);
    });
}

TEST(GeneralSettingPanel, HeaderHoldsIconTitleAndSpareLabel)
{
    // Whether the icon label exists depends on the path being non-empty, not on the image loading:
    // the second path points nowhere and still gets its label.
    struct Case {
        const char* iconPath;
        bool iconShown;
    };
    for (const Case& c : {Case{"", false}, Case{"/nonexistent/icon.png", true}}) {
        RunInChild([c](const QString&) {
            MakeApplication();
            GeneralSettingPanel panel("Camera Settings:", c.iconPath, false, false);
            ASSERT_NE(panel.headerWidget, nullptr);
            ASSERT_NE(panel.titleLabel, nullptr);
            EXPECT_EQ(panel.titleLabel->text(), "Camera Settings:");
            EXPECT_TRUE(panel.titleLabel->font().bold());
            // The panel is not shown in this test, so the height is one set on the label itself,
            // not a result of laying out the window.
            EXPECT_EQ(panel.titleLabel->height(), 32);
            EXPECT_EQ(panel.titleLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
            ASSERT_NE(panel.extraLabel, nullptr);
            EXPECT_TRUE(panel.extraLabel->text().isEmpty());
            EXPECT_EQ(panel.iconLabel != nullptr, c.iconShown) << c.iconPath;
            if (panel.iconLabel) {
                // A path that does not load leaves an empty 22 x 22 label.
                EXPECT_EQ(panel.iconLabel->size(), QSize(22, 22));
                EXPECT_TRUE(panel.iconPixmap.isNull());
                // The icon sits directly before the title, with no item between them.
                EXPECT_EQ(panel.headerLayout->indexOf(panel.iconLabel) + 1, panel.headerLayout->indexOf(panel.titleLabel));
            }
            EXPECT_EQ(panel.outerLayout->itemAt(0)->widget(), panel.headerWidget);
            // Without the bottom stretch the content is the last item.
            EXPECT_EQ(panel.outerLayout->itemAt(panel.outerLayout->count() - 1)->layout(), panel.contentLayout);
            panel.setPanelTitle("Renamed");
            EXPECT_EQ(panel.titleLabel->text(), "Renamed");
        });
    }
}

TEST(GeneralSettingPanel, ScrollableContentNeverScrollsSideways)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GeneralSettingPanel panel("Maximum asset size", QString(), true, true);
        ASSERT_NE(panel.scrollArea, nullptr);
        EXPECT_EQ(panel.scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(panel.scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        ASSERT_NE(panel.scrollArea->widget(), nullptr);
        EXPECT_EQ(panel.scrollArea->widget()->layout(), panel.contentLayout);
        // The text is 1000 characters long, far wider than the 200 pixel panel, so it fits only if
        // the scroll area makes the content as narrow as its viewport and the label wraps.
        auto* wide = new QLabel(QString("word ").repeated(200));
        wide->setWordWrap(true);
        panel.contentLayout->addWidget(wide);
        panel.resize(200, 300);
        panel.show();
        // Showing the panel queues layout work; the widths compared below are settled only after
        // these events have run.
        QApplication::processEvents();
        EXPECT_EQ(panel.scrollArea->widget()->width(), panel.scrollArea->viewport()->width());
        EXPECT_FALSE(panel.scrollArea->horizontalScrollBar()->isVisible());
    });
}

TEST(GeneralSettingPanel, GroupsKeepCallOrderWithTitlesAboveRows)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GeneralSettingPanel panel("Panel", QString(), true, false);
        // A group given a widget for the right side puts its title in a nested row, while one
        // given null has the title label itself as its first item. Both forms are checked below.
        auto* right = new QPushButton("R");
        GeneralSettingPanelGroup* first = panel.addSettingGroup("First", nullptr);
        GeneralSettingPanelGroup* second = panel.addSettingGroup("Second", right);
        auto* row = new QLabel("row");
        first->addWidget(row);
        ASSERT_EQ(panel.contentLayout->count(), 2);
        EXPECT_EQ(panel.contentLayout->itemAt(0)->layout(), first);
        EXPECT_EQ(panel.contentLayout->itemAt(1)->layout(), second);
        EXPECT_EQ(first->itemAt(0)->widget(), first->titleLabel);
        EXPECT_EQ(first->itemAt(1)->widget(), row);
        EXPECT_EQ(second->titleLabel->text(), "Second");
        QLayout* titleRow = second->itemAt(0)->layout();
        ASSERT_NE(titleRow, nullptr);
        EXPECT_EQ(titleRow->itemAt(0)->widget(), second->titleLabel);
        // The button is item 2 of the row because another item lies between it and the title.
        EXPECT_EQ(titleRow->itemAt(2)->widget(), right);
        // The title is shown 2 pixels larger than the default font, whether that font is sized in points or
        // pixels.
        const int normal = QFontInfo(QLabel().font()).pixelSize();
        // QFontInfo resolves the size actually used, whereas a font sized in points reports a
        // pixel size of -1. If the default resolves to 13 pixels, the title has to give 15.
        EXPECT_EQ(QFontInfo(first->titleLabel->font()).pixelSize(), normal + 2);
    });
}

// The type of the spin box pointer picks the overload of addSlider, and the new widgets come back
// through the pointer arguments.
TEST(GeneralSettingPanel, SliderAndSpinBoxFollowEachOther)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GeneralSettingPanel panel("Panel", QString(), true, false);
        GeneralSettingPanelGroup* group = panel.addSettingGroup("Group", nullptr);
        QSlider* slider = nullptr;
        QSpinBox* spin = nullptr;
        group->addSlider("Size", &slider, &spin);
        QSlider* doubleSlider = nullptr;
        QDoubleSpinBox* doubleSpin = nullptr;
        group->addSlider("Blur", &doubleSlider, &doubleSpin);
        ASSERT_TRUE(slider && spin && doubleSlider && doubleSpin);
        EXPECT_EQ(spin->width(), 70);
        EXPECT_EQ(doubleSpin->width(), 100);
        // Both partners need the same range, because each clamps what it receives to its own
        // limits and the two would drift apart.
        slider->setRange(0, 50);
        spin->setRange(0, 50);
        slider->setValue(30);
        EXPECT_EQ(spin->value(), 30);
        spin->setValue(12);
        EXPECT_EQ(slider->value(), 12);
        doubleSlider->setRange(0, 50);
        doubleSpin->setRange(0, 50);
        // The slider holds whole numbers, so 7.9 reaches it truncated to 7, not rounded to 8.
        doubleSpin->setValue(7.9);
        EXPECT_EQ(doubleSlider->value(), 7);
    });
}
