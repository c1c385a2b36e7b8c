/*
 * Lines up the asset or one of its decoration layers with the edges or centre of a reference box,
 * and shows the undo history in a second panel. A button click emits a number from 1 to 6, whose
 * handler measures how far the current layer lies from its target and subtracts that offset from
 * the layer's position. The current layer, set through handleCurrentLayer, decides what moves and
 * whether the reference can be chosen. The moves go through AssetHistoryManager::Record.
 */
#include "View/AssetEditor/AlignmentPanel.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QUndoView>

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "View/AssetEditor/AssetPlacement.h"
#include "View/AssetEditor/PanelFormLayout.h"
#include "View/History/AssetHistoryManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The values are compared whole, not combined as flags. kLayerNone is 1, not 0, so a test for zero
// doesn't detect it.
enum LayerKind { kLayerNone = 1, kLayerAsset = 2, kLayerForeground = 4, kLayerBackground = 8 };

// Only the position changes; anchor, scale and rotation are passed back as they were. The offset
// is current place minus target, so it is subtracted.
void MoveDecoration(DecorationImageModel& decoration, const QPointF& offset)
{
    decoration.setTransform(
        decoration.anchor(), decoration.position() - offset, decoration.scale(), decoration.rotation());
}

// The order gives the buttons their meaning: entry i sends number i + 1, which the switch in
// handleChangeAlignment reads as left, horizontal centre, right, top, vertical centre, bottom.
const char* const kAlignIcons[6] = {
    ":tools/tools/align_left.png",
    ":tools/tools/align_horizontal.png",
    ":tools/tools/align_right.png",
    ":tools/tools/align_top.png",
    ":tools/tools/align_vertical.png",
    ":tools/tools/align_bottom.png",
};

} // namespace

AlignmentPanel::AlignmentPanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("Alignment"), parent)
    , mData(model)
    , mAlignTo(new DisableWheelComboBox())
{
    // Index 0 is the group and index 1 the asset's own box; mMode stores this index. Filling the
    // box selects index 0 before modeChanged is connected, so the slot doesn't run for it.
    mAlignTo->addItems({PanelText("Asset Group"), PanelText("Asset Layer")});
    mAlignTo->setEnabled(false);
    auto* row = new QHBoxLayout();
    for (int i = 0; i < 6; ++i) {
        QPushButton* button = new QPushButton(QIcon(QString::fromLatin1(kAlignIcons[i])), QString());
        button->setFixedSize(32, 32);
        button->setEnabled(false);
        button->setStyleSheet(QStringLiteral("QPushButton:disabled{background-color:rgb(145,145,145);}"));
        connect(button, &QPushButton::clicked, this, [this, i] { emit changeAlignment(i + 1); });
        row->addWidget(button);
        mButtons[i] = button;
    }
    auto* form = new QFormLayout();
    form->setContentsMargins(11, 11, 11, 11);
    form->addRow(PanelText("Align To"), mAlignTo);
    form->addRow(row);
    setPanelLayout(form);
    connect(mAlignTo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AlignmentPanel::modeChanged);
    connect(this, &AlignmentPanel::changeAlignment, this, &AlignmentPanel::handleChangeAlignment);
    setPanelType(kAlignmentPanel);
}

// While signals are blocked a change of the combo box doesn't reach modeChanged, so mMode keeps
// its earlier value until a change made after blockSignalEnd.
void AlignmentPanel::blockSignalStart()
{
    mAlignTo->blockSignals(true);
}

void AlignmentPanel::blockSignalEnd()
{
    mAlignTo->blockSignals(false);
}

void AlignmentPanel::modeChanged(int mode)
{
    mMode = mode;
}

void AlignmentPanel::handleCurrentLayer(int kind)
{
    mLayerKind = kind;
    const bool enabled = kind != kLayerNone;
    for (QPushButton* button : mButtons) {
        button->setEnabled(enabled);
    }
    // The asset can't be aligned to itself, so its reference is fixed to the group and the choice
    // is disabled.
    if (!enabled || kind == kLayerAsset) {
        mAlignTo->setEnabled(false);
        return;
    }
    mAlignTo->setEnabled(true);
    // Picking a decoration layer preselects the asset as its reference. mMode follows through the
    // combo box's signal, which isn't sent when index 1 is already current.
    mAlignTo->setCurrentIndex(1);
}

void AlignmentPanel::handleChangeAlignment(int number)
{
    AssetEditorDataModel* data = mData;
    AssetModel* asset = data ? data->getAssetModel() : nullptr;
    if (!asset) {
        return;
    }
    const QRect placedAsset = PlacedAssetRect(*data);
    QRect moved;
    // Stays 0, the group, for the asset layer whatever mMode holds from an earlier decoration
    // layer.
    int mode = 0;
    if (mLayerKind == kLayerAsset) {
        moved = placedAsset;
    } else if (mLayerKind == kLayerForeground || mLayerKind == kLayerBackground) {
        moved = PlacedDecorationRect(mLayerKind == kLayerForeground ? data->foreground : data->background);
        mode = mMode;
    } else {
        return;
    }

    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    if (mode == 0) {
        // The group's box starts at 0, 0. An asset without a bin gets a size of 0 by 0, so every
        // edge of the reference falls on the origin.
        const QSize group
            = asset->assetsBin() ? asset->assetsBin()->getGroupSize(static_cast<int>(asset->getGroup())) : QSize(0, 0);
        right = static_cast<float>(group.width());
        bottom = static_cast<float>(group.height());
    } else {
        // QRect's right and bottom lie one pixel inside the far edges.
        left = static_cast<float>(placedAsset.left());
        top = static_cast<float>(placedAsset.top());
        right = static_cast<float>(placedAsset.right());
        bottom = static_cast<float>(placedAsset.bottom());
    }
    const float x = static_cast<float>(moved.left());
    const float y = static_cast<float>(moved.top());
    const float w = static_cast<float>(moved.width());
    const float h = static_cast<float>(moved.height());
    float dx = 0;
    float dy = 0;
    // Each case sets one axis and leaves the other at 0. For a group 1920 wide and a layer at x
    // 100 with width 400, number 2 gives 300 - 960 = -660; subtracting that moves the layer 660 to
    // the right, its centre on 960.
    switch (number) {
    case 1:
        dx = x - left;
        break;
    case 2:
        dx = (x + w * 0.5f) - ((right - left) * 0.5f + left);
        break;
    case 3:
        dx = (x + w) - right;
        break;
    case 4:
        dy = y - top;
        break;
    case 5:
        dy = (y + h * 0.5f) - ((bottom - top) * 0.5f + top);
        break;
    case 6:
        dy = (y + h) - bottom;
        break;
    default:
        return;
    }
    const QPointF offset(dx, dy);

    if (mLayerKind == kLayerAsset) {
        // When the edit box follows the transform, both change in one history entry, under a kind
        // that names both. The box is reset after the position has moved, so that it is worked out
        // from the new place.
        if (data->editRectFollowsTransform) {
            AssetHistoryManager::Record(kChangeTransformAndEditBox, asset, [data, offset] {
                data->transform.position -= offset;
                data->resetEditRectWithTransformGenerally();
            });
        } else {
            AssetHistoryManager::Record(
                kChangeTransform, asset, [data, offset] { data->transform.position -= offset; });
        }
    } else if (mLayerKind == kLayerForeground) {
        AssetHistoryManager::Record(
            kChangeForegroundTransform, asset, [data, offset] { MoveDecoration(data->foreground, offset); });
    } else {
        AssetHistoryManager::Record(
            kChangeBackgroundTransform, asset, [data, offset] { MoveDecoration(data->background, offset); });
    }
}

// The view is attached to the history that AssetHistoryManager::Manager() returns, so it lists the
// entries itself and the panel needs no code to refresh it. Clicking an entry in a QUndoView
// undoes or redoes up to that point.
HistoryPanel::HistoryPanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("History"), parent)
    , mView(new QUndoView(AssetHistoryManager::Manager()))
{
    mView->setFixedHeight(122);
    mView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFormLayout* form = NewPanelForm();
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(mView);
    setPanelLayout(form);
    setPanelType(kHistoryPanel);
}

} // namespace Fennick
} // namespace NQVideoEngine
