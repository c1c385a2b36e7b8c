// The sticker settings column: anchor and unit conversions, the loop inputs and what the export writes.
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/TemplateSDK/DocumentTemplateSettings.h"
#include "View/TemplateSDK/LoopSettingGroup.h"
#include "View/TemplateSDK/StickerSetting.h"
#include "View/TemplateSDK/StickerTemplateWidget.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::PumpAll;
using PluginTest::RunInChild;
using PluginTest::WorkspaceHost;

namespace {

// The sticker page loaded with the 1000 x 500 composition of 150 frames.
void WithLoadedSticker(
    const std::function<void(WorkspaceHost&, StickerSetting&, StickerTemplateZudezodaExtraData&)>& body)
{
    // The body is captured by reference, so it and what it refers to must stay alive until
    // RunInChild returns. The assertion inside leaves only this lambda: without a main composition
    // the body is skipped and the failure is recorded.
    RunInChild([&body](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kPlacedComp);
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateSticker));
        StickerTemplateWidget page;
        PluginTest::LoadPage(world, &page);
        ASSERT_NE(DocumentModel::DOM()->mainComp(), nullptr);
        // The cast is unchecked and holds because init above installed data of the sticker kind.
        // The pointer is fetched after the page load, so the body sees the data the document holds
        // from then on.
        auto* data = static_cast<StickerTemplateZudezodaExtraData*>(DocumentModel::Current()->zudezodaData());
        body(world, *page.stickerSetting, *data);
    });
}

// Codes run from 1 to 9, row by row from the top left: 1 is top left, 5 the centre, 6 centre
// right, 9 bottom right. The code indexes the array directly, so it must stay in that range.
QPushButton* AnchorButton(StickerSetting& panel, int code)
{
    QPushButton* const buttons[]
        = {panel.topLeftButton, panel.topCenterButton, panel.topRightButton, panel.centerLeftButton, panel.centerButton,
            panel.centerRightButton, panel.bottomLeftButton, panel.bottomCenterButton, panel.bottomRightButton};
    return buttons[code - 1];
}

} // namespace

TEST(StickerSettings, AnchorMovesTheLoadedLayersCentreByHalfItsSizeInEitherUnit)
{
    // The layer is 200 x 100 with its centre at (500, 300), so anchor 1 gives (500 - 100, 300 -
    // 50) = (400, 250) and anchor 9 gives (600, 350). In percent each axis is divided by its own
    // composition side: 400 / 1000 is 40 and 250 / 500 is 50.
    const struct {
        int anchor;
        bool absolute;
        double x, y;
    } cases[] = {
        {1, true, 400, 250},
        {5, true, 500, 300},
        {6, true, 600, 300},
        {8, true, 500, 350},
        {9, true, 600, 350},
        {1, false, 40, 50},
        {9, false, 60, 70},
    };
    WithLoadedSticker([&cases](WorkspaceHost& world, StickerSetting& panel, StickerTemplateZudezodaExtraData& data) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << (c.absolute ? " pixels" : " percent"));
            (c.absolute ? panel.absolutePosBox : panel.relativePosBox)->click();
            // Unit and anchor are chosen before the position is loaded, because the load has to
            // apply both. It also replaces the position left by the previous case, which keeps the
            // rows independent of their order.
            AnchorButton(panel, c.anchor)->click();
            panel.loadPositionButton->click();
            PumpAll(world.host);
            EXPECT_EQ(data.anchor, c.anchor);
            EXPECT_EQ(data.absolute, c.absolute);
            EXPECT_DOUBLE_EQ(data.position[0], c.x);
            EXPECT_DOUBLE_EQ(data.position[1], c.y);
            EXPECT_DOUBLE_EQ(panel.positionInputX->value(), c.x);
            EXPECT_DOUBLE_EQ(panel.positionInputY->value(), c.y);
            EXPECT_EQ(panel.positionInputX->suffix(), c.absolute ? "Pixel" : "%");
        }
    });
}

TEST(StickerSettings, SwitchingUnitsConvertsTheTypedPositionOverTheCompositionSize)
{
    WithLoadedSticker([](WorkspaceHost&, StickerSetting& panel, StickerTemplateZudezodaExtraData& data) {
        EXPECT_FALSE(data.absolute);
        EXPECT_DOUBLE_EQ(panel.positionInputX->value(), 50);
        // The starting 50 percent becomes 50% of 1000 = 500 in x and 50% of 500 = 250 in y. The
        // data and the boxes have to change together, so both are checked.
        panel.absolutePosBox->click();
        EXPECT_TRUE(data.absolute);
        EXPECT_DOUBLE_EQ(data.position[0], 500);
        EXPECT_DOUBLE_EQ(data.position[1], 250);
        EXPECT_DOUBLE_EQ(panel.positionInputY->value(), 250);
        // The range of the box follows the unit: up to 10000 in pixels and 1000 in percent. A
        // limit left over from the other unit would cut off or admit the wrong values.
        EXPECT_EQ(panel.positionInputX->maximum(), 10000);

        panel.relativePosBox->click();
        EXPECT_FALSE(data.absolute);
        EXPECT_DOUBLE_EQ(data.position[0], 50);
        EXPECT_DOUBLE_EQ(data.position[1], 50);
        EXPECT_EQ(panel.positionInputX->maximum(), 1000);

        panel.positionInputX->setValue(25);
        // In Qt, setValue does not emit editingFinished, so the signal is sent by hand to stand
        // for the user confirming the entry.
        emit panel.positionInputX->editingFinished();
        EXPECT_DOUBLE_EQ(data.position[0], 25) << "the centre anchor exports a typed value unchanged";
    });
}

TEST(StickerSettings, TheBoxesShowTheAnchorsPointAndConfirmingThemUnchangedChangesNothing)
{
    // The loaded layer is 200 x 100 with its centre at (500, 300) of the 1000 x 500 composition.
    const struct {
        int anchor;
        bool absolute;
        double x, y; // the anchor's point shown and exported
        double typedX; // then typed into the x box
        double exportedX; // the anchor's point exported after it
    } cases[] = {
        {1, true, 400, 250, 100, 100},
        {9, true, 600, 350, 700, 700},
        {5, true, 500, 300, 120, 120},
        {1, false, 40, 50, 10, 10},
    };
    WithLoadedSticker([&cases](WorkspaceHost& world, StickerSetting& panel, StickerTemplateZudezodaExtraData& data) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << (c.absolute ? " pixels" : " percent"));
            (c.absolute ? panel.absolutePosBox : panel.relativePosBox)->click();
            // Going back to the centre anchor and loading again gives each case the same starting
            // point, the layer's centre, whatever the previous case typed.
            AnchorButton(panel, 5)->click();
            panel.loadPositionButton->click();
            PumpAll(world.host);
            // Here the anchor changes after the load, so the point must be worked out from the
            // position already held, not from the host: 500 - 100 = 400 for anchor 1 in pixels.
            AnchorButton(panel, c.anchor)->click();
            // Confirming is repeated to expose drift. If each confirmation took off half the
            // layer's width again, x would go from 400 to 300 and then 200.
            for (int press = 0; press < 3; ++press) {
                emit panel.positionInputX->editingFinished();
                emit panel.positionInputY->editingFinished();
                EXPECT_DOUBLE_EQ(data.position[0], c.x) << "Return " << press + 1;
                EXPECT_DOUBLE_EQ(data.position[1], c.y);
                EXPECT_DOUBLE_EQ(panel.positionInputX->value(), c.x);
            }
            panel.positionInputX->setValue(c.typedX);
            emit panel.positionInputX->editingFinished();
            EXPECT_DOUBLE_EQ(data.position[0], c.exportedX) << "a typed value is the anchor's point";
            // Only x was typed, so y must keep the anchor's value.
            EXPECT_DOUBLE_EQ(data.position[1], c.y);
            EXPECT_DOUBLE_EQ(panel.positionInputX->value(), c.exportedX);
            AnchorButton(panel, 5)->click();
            // Half the width is 100 pixels or 10 percent. The centre lies to the right of a left
            // anchor and to the left of a right one: 100 typed for anchor 1 gives 200, 700 typed
            // for anchor 9 gives 600, and anchor 5 adds nothing. The expression knows only the
            // anchors 1, 5 and 9, so a new row with another anchor needs it extended.
            EXPECT_DOUBLE_EQ(data.position[0],
                c.exportedX + (c.anchor == 5 ? 0 : (c.anchor == 1 ? 1 : -1)) * (c.absolute ? 100 : 10))
                << "the centre follows from the typed point";
        }
    });
}

TEST(StickerSettings, AFreshLoadCoversTheWholeCompositionAndTheLoopInputsFollowTheirBoxes)
{
    WithLoadedSticker([](WorkspaceHost&, StickerSetting& panel, StickerTemplateZudezodaExtraData& data) {
        LoopSettingGroup& loop = *panel.loop;
        EXPECT_EQ(data.timing.startTime, 0);
        EXPECT_EQ(data.timing.endTime, 150);
        EXPECT_EQ(loop.startBox->value(), 0);
        EXPECT_EQ(loop.endBox->value(), 150);
        EXPECT_EQ(loop.totalLengthLabel->text(), "Total length:150");
        EXPECT_TRUE(loop.splitBar->styleSheet().contains("min-width:300px"));
        EXPECT_EQ(loop.splitBar->value(), 0);

        // Each number box is enabled only while its switch is off. The click has to reach the data
        // as well as the widget, so both are checked after it.
        EXPECT_TRUE(loop.infiniteLoopBox->isChecked());
        EXPECT_FALSE(loop.loopNumBox->isEnabled());
        loop.infiniteLoopBox->click();
        EXPECT_TRUE(loop.loopNumBox->isEnabled());
        EXPECT_FALSE(data.timing.loop);
        EXPECT_TRUE(loop.noIntervalBox->isChecked());
        EXPECT_FALSE(loop.intervalBox->isEnabled());
        loop.noIntervalBox->click();
        EXPECT_TRUE(loop.intervalBox->isEnabled());
        EXPECT_FALSE(data.timing.noInterval);
        // A second click must disable the box again, which shows that the link works in both
        // directions.
        loop.noIntervalBox->click();
        EXPECT_FALSE(loop.intervalBox->isEnabled());
    });
}

TEST(StickerSettings, ExportWritesTheSettingsWithAnIntervalOfZero)
{
    WithLoadedSticker([](WorkspaceHost& world, StickerSetting& panel, StickerTemplateZudezodaExtraData&) {
        panel.absolutePosBox->click();
        panel.loop->noIntervalBox->click();
        panel.loop->intervalBox->setValue(25);
        // As with the position boxes, the value is confirmed by emitting the signal, since
        // setValue alone does not send it.
        emit panel.loop->intervalBox->editingFinished();
        const QString folder = world.folder + "/../out";
        QDir().mkpath(folder);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(folder, nullptr, 1, false));
        QFile file(folder + "/jx.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject sticker = QJsonDocument::fromJson(file.readAll()).object().value("sticker").toObject();
        EXPECT_EQ(sticker.value("absolute").toBool(), true);
        EXPECT_EQ(sticker.value("anchor").toInt(), 5);
        // The default of -1 tells a written 0 from a missing key, which would otherwise also read
        // as 0.
        EXPECT_EQ(sticker.value("interval").toInt(-1), 0);
        EXPECT_EQ(sticker.value("end_time").toInt(), 150);
        // The exact key count makes the test fail when a field is added to or dropped from the
        // exported object.
        EXPECT_EQ(sticker.keys().size(), 9) << "the no-interval switch is not written";
    });
}

TEST(StickerSettings, BeforeALoadAnAnchorChangeKeepsThePositionFinite)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kPlacedComp);
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateSticker));
        auto* data = static_cast<StickerTemplateZudezodaExtraData*>(DocumentModel::Current()->zudezodaData());
        // The panel is built on its own, without the page and its load, so that it meets a
        // document with no composition size.
        StickerSetting panel;
        panel.setDocument(DocumentTemplateSettings::Shared());
        panel.reset();
        EXPECT_EQ(panel.compSize, QSizeF(0, 0)) << "no composition is loaded";
        // The size is set by hand so that the anchor change has a real offset to convert. Half the
        // width as a percentage of a zero-wide composition would be 100 / 0, which is infinite,
        // and the position must not take that on.
        panel.stickerSize = QSizeF(200, 100);
        AnchorButton(panel, 1)->click();
        EXPECT_EQ(data->anchor, 1);
        EXPECT_DOUBLE_EQ(data->position[0], 50) << "percent of no size leaves the position as it was";
        EXPECT_DOUBLE_EQ(data->position[1], 50);
        panel.absolutePosBox->click();
        // Without a composition there is no size to convert by, so only the switch and the suffix
        // are checked here, not the position.
        EXPECT_TRUE(data->absolute);
        EXPECT_EQ(panel.positionInputX->suffix(), "Pixel");
    });
}
