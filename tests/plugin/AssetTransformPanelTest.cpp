// The transform and clickable-area panels: fields to edit data, the kept aspect ratio, one history entry per
// change, the clickable area following the transform, and the transform taken from a host layer.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "AssetPanelTestSupport.h"
#include "FakeHost.h"
#include "Fennick.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "PluginTestSupport.h"
#include "StubLayerModel.h"
#include "View/AssetEditor/AssetTransformPanel.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using HostStandIn::FakeHost;
using PluginTest::MakeApplication;
using PluginTest::PanelAsset;
using PluginTest::RunInChild;

namespace {

using Field = AssetTransformPanel::Field;

// The transform panel of the asset, shown by the page and refreshed from the model.
struct TransformPanelFixture : PanelAsset {
    // The base class is constructed before the panel member and destroyed after it, so the pointer
    // to its values stays valid for the panel's whole life.
    TransformPanelFixture()
        : panel(&values(), nullptr)
    {
    }
    double field(Field which) const { return panel.field(which)->value(); }
    // Goes through the field's own change signal and so counts as an edit with a history entry,
    // unlike writing to values() directly. Scale and opacity are in percent here: 200 in the field
    // is 2.0 in the model.
    void set(Field which, double value) { panel.field(which)->setValue(value); }

    AssetTransformPanel panel;
};

// The signals a panel sends to the editor page, in order.
struct PageSignals {
    // Takes the common base class, so the transform panel and the clickable-area panel can both be
    // recorded.
    explicit PageSignals(AssetParamPanel& panel)
    {
        // The context object limits the life of the connections: they are cut when the recorder is
        // destroyed, so the lambdas holding this are not called afterwards.
        QObject::connect(&panel, &AssetParamPanel::changeEditorTool, &context,
            [this](int tool) { log.push_back("tool " + std::to_string(tool)); });
        QObject::connect(
            &panel, &AssetParamPanel::selectAssetLayerInCanvas, &context, [this] { log.push_back("select"); });
    }
    QObject context;
    // Both signals go into one list, because the tests check their order as well as their number.
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST(AssetTransformPanel, KeptAspectMovesThePartnerScaleInOneEntryWithOrWithoutTheAreaFollowing)
{
    RunInChild([](const QString&) {
        MakeApplication();
        for (bool follow : {true, false}) {
            SCOPED_TRACE(follow ? "area follows" : "area stays");
            TransformPanelFixture f;
            f.values().editRectFollowsTransform = follow;
            f.values().editBox = QRect(5, 5, 10, 10);
            // These scales give a ratio of x to y of 1.0 / 0.5 = 2, which the refresh below picks
            // up and the edits must keep.
            f.values().transform.scale = QPointF(1.0, 0.5);
            f.panel.updateFromModel();
            ASSERT_EQ(f.entries(), 0) << "a refresh is not an edit";

            // Y follows as 200 / 2 = 100. The partner's change belongs to the same edit and must
            // not add an entry of its own.
            f.set(Field::kScaleX, 200);
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleY), 100);
            EXPECT_EQ(f.values().transform.scale, QPointF(2.0, 1.0));
            EXPECT_EQ(f.entries(), 1);
            // The asset is 100x50, so when the area follows, a scale of (2, 1) gives 200x50 at the
            // origin. Otherwise the box set above stays as it is.
            EXPECT_EQ(f.values().editBox, follow ? QRect(0, 0, 200, 50) : QRect(5, 5, 10, 10));

            // The ratio works the other way too: x becomes 25 * 2 = 50.
            f.set(Field::kScaleY, 25);
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleX), 50);
            EXPECT_EQ(f.values().transform.scale, QPointF(0.5, 0.25));
            EXPECT_EQ(f.entries(), 2);

            // Two undos take back two edits. When the area follows, its old box has to come back
            // with the scales, as it was changed within the same entries.
            AssetHistoryManager::Manager()->undo();
            AssetHistoryManager::Manager()->undo();
            EXPECT_EQ(f.values().transform.scale, QPointF(1.0, 0.5));
            EXPECT_EQ(f.values().editBox, QRect(5, 5, 10, 10));
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleX), 100) << "the undo reloaded the panel";
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleY), 50);
        }
    });
}

TEST(AssetTransformPanel, ScaleRatioIsTakenAtRefreshOrCheckAndZeroOrInfiniteRatiosLeaveTheScalesFree)
{
    RunInChild([](const QString&) {
        MakeApplication();
        {
            TransformPanelFixture f;
            EXPECT_TRUE(f.panel.keepAspectBox()->isChecked());
            // A ratio of 0 stands for no ratio: the box is checked, but the partner scale is left
            // alone.
            EXPECT_EQ(f.panel.scaleRatio(), 0.0);
            f.set(Field::kScaleX, 300);
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleY), 0) << "no ratio before the first refresh";
        }
        {
            TransformPanelFixture f;
            f.panel.updateFromModel();
            f.panel.keepAspectBox()->setChecked(false);
            // With the lock off the scales become 300 and 100, the pair from which the next check
            // of the box takes its ratio.
            f.set(Field::kScaleX, 300);
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleY), 100) << "unlocked";
            f.panel.keepAspectBox()->setChecked(true);
            // Checking the box takes the ratio from the fields as they are now, 300 / 100 = 3, and
            // not the 1 of the last refresh. Y at 50 then gives x at 150.
            EXPECT_DOUBLE_EQ(f.panel.scaleRatio(), 3.0);
            f.set(Field::kScaleY, 50);
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleX), 150);
        }
        // The plain quotients would be 0 / 1 = 0, 1 / 0 = infinite and 0 / 0 = not a number. All
        // three must end as the 0 that means no ratio, or the next edit would write a useless
        // scale to the partner.
        const struct {
            const char* name;
            QPointF scale;
        } zeros[] = {
            {"scale x 0", {0.0, 1.0}},
            {"scale y 0", {1.0, 0.0}},
            {"both 0", {0.0, 0.0}},
        };
        for (const auto& c : zeros) {
            SCOPED_TRACE(c.name);
            TransformPanelFixture f;
            f.values().transform.scale = c.scale;
            f.panel.updateFromModel();
            EXPECT_EQ(f.panel.scaleRatio(), 0.0);
            // Only x changes, to 0.4. In the rows where y is 0 the reload after this entry divides
            // by zero once more, which is why the ratio is checked again at the end.
            f.set(Field::kScaleX, 40);
            EXPECT_DOUBLE_EQ(f.field(Field::kScaleY), c.scale.y() * 100);
            EXPECT_EQ(f.values().transform.scale, QPointF(0.4, c.scale.y()));
            EXPECT_TRUE(std::isfinite(f.panel.scaleRatio())) << "the entry's reload took the ratio again";
        }
    });
}

TEST(AssetTransformPanel, FieldsWriteTheEditTransformAndEachTypedDigitIsOneEntry)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TransformPanelFixture f;
        // With the area fixed, the edits below touch only the transform.
        f.values().editRectFollowsTransform = false;
        f.values().transform.anchor = QPointF(1, 2);
        f.values().transform.position = QPointF(3, 4);
        f.values().transform.rotation = 45;
        f.values().transform.alpha = 0.25;
        f.panel.updateFromModel();
        EXPECT_DOUBLE_EQ(f.field(Field::kAnchorY), 2);
        EXPECT_DOUBLE_EQ(f.field(Field::kPositionX), 3);
        EXPECT_DOUBLE_EQ(f.field(Field::kRotation), 45);
        EXPECT_DOUBLE_EQ(f.field(Field::kOpacity), 25);
        EXPECT_FALSE(f.panel.enableAlphaBox()->isChecked());

        // The opacity value and its switch are separate: the value is stored while the switch is
        // off and does not turn it on.
        f.set(Field::kOpacity, 50);
        EXPECT_DOUBLE_EQ(f.values().transform.alpha, 0.5);
        EXPECT_FALSE(f.values().transform.alphaEnabled);
        f.panel.enableAlphaBox()->setChecked(true);
        EXPECT_TRUE(f.values().transform.alphaEnabled);
        EXPECT_EQ(f.entries(), 2);

        // The spin box's inner line edit. Its text is selected first, so the typed digits replace
        // the 3 and are not added to it.
        QLineEdit* edit = f.panel.field(Field::kPositionX)->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // The field takes each key press as a value: 1 first, then 12. That brings the entries
        // from 2 to 4, while y stays at 4.
        QTest::keyClicks(f.panel.field(Field::kPositionX), "12");
        EXPECT_EQ(f.values().transform.position, QPointF(12, 4));
        EXPECT_EQ(f.entries(), 4) << "one entry per digit";

        // Written to the model behind the panel's back, so the refresh changes a field's value;
        // this must not come back as an edit.
        f.values().transform.rotation = -90;
        f.panel.updateFromModel();
        EXPECT_DOUBLE_EQ(f.field(Field::kRotation), -90);
        EXPECT_EQ(f.entries(), 4);
    });
}

TEST(AssetTransformPanel, MouseFocusOnAFieldSwitchesTheCanvasToolThenSelectsTheLayer)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The tool expected for each field: both anchor fields ask for 2, rotation for 1 and the
        // others for 0.
        const struct {
            Field field;
            int tool;
        } cases[] = {
            {Field::kAnchorX, 2},
            {Field::kAnchorY, 2},
            {Field::kPositionX, 0},
            {Field::kPositionY, 0},
            {Field::kScaleX, 0},
            {Field::kScaleY, 0},
            {Field::kRotation, 1},
            {Field::kOpacity, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(int(c.field));
            TransformPanelFixture f;
            PageSignals page(f.panel);
            // Focus events are sent straight to the field, so the test needs no visible window or
            // real focus. Reaching the field by Tab must leave the canvas as it is.
            QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(f.panel.field(c.field), &tab);
            EXPECT_TRUE(page.log.empty());
            QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(f.panel.field(c.field), &click);
            EXPECT_EQ(page.log, (Log{"tool " + std::to_string(c.tool), "select"}));
        }
    });
}

TEST(AssetTransformPanel, LoadFromLayerTakesTheSelectedOrTheAssetsHostLayerAndRecordsTransformThenArea)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            const char* name;
            // The id of the layer selected in the host, with 0 for none. The asset's own layer is
            // then tried, if it has one.
            int selected;
            int assetLayer; // 0: the asset has no layer model
            bool loads;
        } cases[] = {
            {"selected layer", 11, 0, true},
            {"the asset's layer", 0, 11, true},
            {"the asset's layer was deleted", 0, 99, false},
            {"no layer at all", 0, 0, false},
        };
        // One host serves all rows, so the selection is set anew at the start of each.
        FakeHost host;
        ASSERT_TRUE(PluginTest::LoadDecorationProject(host, 0));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            PluginTest::SelectLayer(host, c.selected);
            TransformPanelFixture f;
            // The size puts the asset's middle at (30, 20), the anchor expected after loading.
            f.asset.setSize(60, 40);
            f.values().editRectFollowsTransform = false;
            f.values().editBox = QRect(1, 1, 2, 2);
            // A copy, for comparing when nothing was loaded and after the last undo.
            const AssetEditorTransform initial = f.values().transform;
            DOM dom{kDOMTypeJX2};
            // Declared outside the if so that they live through the click and the idle call, since
            // the asset is only given a plain pointer to the layer.
            std::unique_ptr<CompModel> comp;
            std::unique_ptr<PluginTest::StubLayer> layer;
            if (c.assetLayer) {
                // The asset's layer is looked up through its composition, so the model needs a
                // real handle from the host, here that of item 1. The suite is released once for
                // the one time it was acquired.
                AEGP_CompH handle = nullptr;
                const void* suite = nullptr;
                host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
                static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(1), &handle);
                host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
                comp.reset(new CompModel(&f.bin, &dom, host.pica(), 1, handle));
                layer.reset(new PluginTest::StubLayer(&f.bin, &dom, c.assetLayer, "layer"));
                layer->holder = comp.get();
                f.asset.pushRelatedLayer(layer.get());
            }
            PageSignals page(f.panel);
            // The click only posts the work. The host's layer is read during the idle call that
            // follows.
            QTest::mouseClick(f.panel.loadButton(), Qt::LeftButton);
            EXPECT_EQ(f.entries(), 0) << "posted to the idle queue";
            host.pumpIdle(1);
            // A load that finds no layer is silent: no entry, no changed value and no signal to
            // the page.
            if (!c.loads) {
                EXPECT_EQ(f.entries(), 0);
                EXPECT_EQ(f.values().transform, initial);
                EXPECT_TRUE(page.log.empty());
                continue;
            }
            // Layer 11: anchor (50, 25), position (40, 30), scale 200 %, opacity 50 %; the anchor moves to the
            // asset's middle (30, 20), which the layer shows at (0, 20).
            ASSERT_EQ(f.entries(), 2);
            EXPECT_EQ(f.values().transform.anchor, QPointF(30, 20));
            // Follows from keeping the picture in place: x is 40 + (30 - 50) * 2 = 0 and y is 30 +
            // (20 - 25) * 2 = 20.
            EXPECT_EQ(f.values().transform.position, QPointF(0, 20));
            EXPECT_EQ(f.values().transform.scale, QPointF(2, 2));
            EXPECT_DOUBLE_EQ(f.values().transform.alpha, 0.5);
            // The left edge is 0 - 30 * 2 = -60 and the top 20 - 20 * 2 = -20; the size 60x40
            // doubles to 120x80.
            EXPECT_EQ(f.values().editBox, QRect(-60, -20, 120, 80)) << "recomputed whatever the follow flag";
            EXPECT_DOUBLE_EQ(f.field(Field::kAnchorX), 30) << "the push reloaded the panel";
            EXPECT_EQ(page.log, (Log{"tool 0", "select"}));

            // Transform and area are two entries, so the first undo brings back only the old box
            // and the second the old transform.
            AssetHistoryManager::Manager()->undo();
            EXPECT_EQ(f.values().editBox, QRect(1, 1, 2, 2));
            EXPECT_EQ(f.values().transform.anchor, QPointF(30, 20)) << "the area was the later entry";
            AssetHistoryManager::Manager()->undo();
            EXPECT_EQ(f.values().transform, initial);
        }
    });
}

TEST(AssetTransformPanel, LoadPostedByAPanelDeletedBeforeTheIdleCallDoesNothing)
{
    RunInChild([](const QString&) {
        MakeApplication();
        FakeHost host;
        // Layer 11 is selected, so the load would have something to take if it did run.
        ASSERT_TRUE(PluginTest::LoadDecorationProject(host, 11));
        PanelAsset a;
        const AssetEditorTransform initial = a.values().transform;
        {
            // The panel lives only in this scope, while the values it points to live on. The
            // posted task is still waiting when the panel is destroyed.
            AssetTransformPanel panel(&a.values(), nullptr);
            panel.loadButtonAction();
        }
        host.pumpIdle(1);
        EXPECT_EQ(a.entries(), 0);
        EXPECT_EQ(a.values().transform, initial);
    });
}

TEST(AssetEditBoxPanel, ResetShowsTheTransformedBoundsAndOnlyCheckingFollowIsRecorded)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PanelAsset a;
        AssetEditBoxPanel panel(&a.values(), nullptr);
        // These are the texts from construction; the caption and the real numbers come with the
        // first refresh.
        EXPECT_EQ(panel.areaCaption()->text(), "Edit Box:");
        EXPECT_EQ(panel.areaField()->text(), "[1,2,3,4]");
        EXPECT_FALSE(panel.areaField()->isEnabled());
        a.values().editBox = QRect(7, 7, 3, 3);
        a.values().editRectFollowsTransform = false;
        panel.updateFromModel();
        EXPECT_EQ(panel.areaCaption()->text(), "Clickable area");
        EXPECT_EQ(panel.areaField()->text(), " [7, 7, 3 ,3]");
        EXPECT_FALSE(panel.followBox()->isChecked());

        PageSignals page(panel);
        // Reset does three things in one entry: it sets the box to the transformed bounds, here
        // the plain 100x50, turns following on and shows both in the panel.
        QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
        EXPECT_EQ(a.values().editBox, QRect(0, 0, 100, 50));
        EXPECT_EQ(panel.areaField()->text(), " [0, 0, 100 ,50]");
        EXPECT_TRUE(a.values().editRectFollowsTransform);
        EXPECT_TRUE(panel.followBox()->isChecked());
        // The order is the reverse of the transform panel's, with the layer selected first and the
        // tool switched after.
        EXPECT_EQ(page.log, (Log{"select", "tool 3"}));
        EXPECT_EQ(a.entries(), 1);

        panel.followBox()->setChecked(false);
        EXPECT_FALSE(a.values().editRectFollowsTransform);
        EXPECT_EQ(a.entries(), 1) << "unchecking only clears the flag";

        // The position is written straight to the model, so the area is out of date until the box
        // is checked. Checking recomputes it: 100x50 moved by (10, 20).
        a.values().transform.position = QPointF(10, 20);
        panel.followBox()->setChecked(true);
        EXPECT_TRUE(a.values().editRectFollowsTransform);
        EXPECT_EQ(a.values().editBox, QRect(10, 20, 100, 50));
        EXPECT_EQ(a.entries(), 2);

        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(a.values().editBox, QRect(0, 0, 100, 50));
        EXPECT_EQ(panel.areaField()->text(), " [0, 0, 100 ,50]");
    });
}

TEST(AssetEditBoxPanel, LinkChangeIsOneEntryAndItsUndoReloadsTheBox)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PanelAsset a;
        AssetEditBoxPanel panel(&a.values(), nullptr);
        panel.updateFromModel();
        panel.linkBox()->setChecked(true);
        EXPECT_TRUE(a.values().link);
        EXPECT_EQ(a.entries(), 1);
        // Undo goes through the model and reloads the panel, which unchecks the box in code. That
        // change of the box must not be taken for a new edit.
        AssetHistoryManager::Manager()->undo();
        EXPECT_FALSE(a.values().link);
        EXPECT_FALSE(panel.linkBox()->isChecked());
        EXPECT_EQ(a.entries(), 1) << "the reload is not recorded";
        // An undone entry stays in the history for redo, so the count alone remains 1. The index
        // of 0 shows that it was really undone and that nothing was pushed after it.
        EXPECT_EQ(AssetHistoryManager::Manager()->index(), 0);
    });
}

TEST(AssetTransformPanels, WithoutAModelNothingActs)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Not connected to the panels below, which get null; it is here for its count of history
        // entries.
        PanelAsset a;
        AssetTransformPanel transform(nullptr, nullptr);
        AssetEditBoxPanel box(nullptr, nullptr);
        transform.updateFromModel();
        box.updateFromModel();
        // Each control is worked as a user would, so every handler has to check for the absent
        // model itself.
        transform.field(Field::kPositionX)->setValue(5);
        transform.enableAlphaBox()->setChecked(true);
        box.linkBox()->setChecked(true);
        box.followBox()->setChecked(true);
        QTest::mouseClick(box.resetButton(), Qt::LeftButton);
        EXPECT_EQ(a.entries(), 0);
        // The text from construction is still there, so neither the refresh nor the reset wrote to
        // the field.
        EXPECT_EQ(box.areaField()->text(), "[1,2,3,4]");
    });
}
