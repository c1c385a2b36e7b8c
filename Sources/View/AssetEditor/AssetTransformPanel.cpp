/*
 * Edits an asset's transform and its clickable area in two panels. A changed field reaches
 * transformChanged, which adjusts the other scale field when the aspect is locked and then has
 * updateModel write the fields inside a history record; updateFromModel fills them again with
 * signals blocked. Scale and opacity are percentages in the fields and fractions in the model. The
 * clickable area is recomputed from the model's transform, so the transform has to be written
 * first. Loading from a host layer runs as an idle task and follows the same order.
 */
#include "View/AssetEditor/AssetTransformPanel.h"

#include <cmath>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/DOM.h"
#include "View/AssetEditor/PanelFormLayout.h"
#include "View/History/AssetHistoryManager.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Canvas tools: 0 move, 1 rotation, 2 anchor, 3 clickable area.
constexpr int kToolMove = 0;
constexpr int kToolRotation = 1;
constexpr int kToolAnchor = 2;
constexpr int kToolClickableArea = 3;

} // namespace

AssetTransformPanel::AssetTransformPanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("Transform"), parent)
    , mData(model)
    , mLoadButton(new QPushButton(PanelText("Load editor config info from layer")))
    , mEnableAlpha(new QCheckBox())
    , mKeepAspect(new QCheckBox())
{
    // The row index is also the index into mFields, so the order of the rows has to agree with
    // constants such as kScaleY and kOpacity.
    const struct {
        const char* word;
        const char* axis;
        int decimals;
        double limit;
        const char* suffix;
        int tool;
    } rows[kFieldCount] = {
        {QT_TR_NOOP("Anchor"), "X", 1, 10000, "", kToolAnchor},
        {QT_TR_NOOP("Anchor"), "Y", 1, 10000, "", kToolAnchor},
        {QT_TR_NOOP("Position"), "X", 1, 10000, "", kToolMove},
        {QT_TR_NOOP("Position"), "Y", 1, 10000, "", kToolMove},
        {QT_TR_NOOP("Scale"), "X", 2, 10000, "%", kToolMove},
        {QT_TR_NOOP("Scale"), "Y", 2, 10000, "%", kToolMove},
        {QT_TR_NOOP("Rotation"), "", 2, 360, "\u00b0", kToolRotation},
        {QT_TR_NOOP("Opacity"), "", 2, 100, "%", kToolMove},
    };
    QFormLayout* form = NewPanelForm();
    form->addRow(mLoadButton);
    for (int i = 0; i < kFieldCount; ++i) {
        auto* box = new DisableWheelDoubleSpinBox();
        box->setDecimals(rows[i].decimals);
        // A limit of 10000 allows -10000 to 10000; opacity alone starts at 0 and so runs from 0 to
        // 100.
        box->setRange(i == kOpacity ? 0.0 : -rows[i].limit, rows[i].limit);
        box->setSingleStep(1.0);
        // The degree sign takes two bytes in UTF-8 and would show as two characters if read as
        // Latin-1.
        box->setSuffix(QString::fromUtf8(rows[i].suffix));
        mFields[i] = box;
        form->addRow(PanelText(rows[i].word) + QString::fromLatin1(rows[i].axis), box);
        // Copied out of the table because rows ends with the constructor, while the lambda lives
        // as long as the connection.
        const int tool = rows[i].tool;
        // Entering a field brings up the matching canvas tool, so the rotation field sends 1 and
        // both anchor fields send 2.
        connect(box, &DisableWheelDoubleSpinBox::focusIn, this, [this, tool] {
            emit changeEditorTool(tool);
            emit selectAssetLayerInCanvas();
        });
        // The boxes share one slot, which tells them apart by sender().
        connect(box, SIGNAL(valueChanged(double)), this, SLOT(transformChanged(double)));
        if (i == kScaleY) {
            mKeepAspect->setChecked(true);
            form->addRow(PanelText("Maintain aspect ratio"), mKeepAspect);
        }
    }
    form->addRow(PanelText("Enable alpha"), mEnableAlpha);
    setPanelLayout(form);

    connect(mLoadButton, &QPushButton::clicked, this, &AssetTransformPanel::loadButtonAction);
    connect(mEnableAlpha, &QCheckBox::stateChanged, this, &AssetTransformPanel::useAlphaChanged);
    connect(mKeepAspect, &QCheckBox::stateChanged, this, &AssetTransformPanel::scaleLockChanged);
    setPanelType(kAssetTransformPanel);
}

// A scale Y of 0 gives infinity or NaN, and both become 0, which transformChanged takes as no
// usable ratio. For example 100 and 50 give 2, while 100 and 0 give 0.
double AssetTransformPanel::Ratio(double x, double y)
{
    const double ratio = x / y;
    return std::isfinite(ratio) ? ratio : 0.0;
}

// The argument is ignored, because updateModel reads the fields themselves.
void AssetTransformPanel::transformChanged(double)
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    // When the call comes through useAlphaChanged, the sender is the check box, so neither scale
    // branch applies.
    QObject* source = sender();
    if (mScaleLock && mScaleRatio != 0.0) {
        if (source == mFields[kScaleX]) {
            // With a ratio of 2, setting X to 80 puts Y at 40. The block stops Y from entering
            // this slot in turn, which would add a second history record and could shift X by
            // rounding: at a ratio of 3, X 100 gives Y 33.33, and that would return as X 99.99.
            const QSignalBlocker block(mFields[kScaleY]);
            mFields[kScaleY]->setValue(mFields[kScaleX]->value() / mScaleRatio);
        } else if (source == mFields[kScaleY]) {
            const QSignalBlocker block(mFields[kScaleX]);
            mFields[kScaleX]->setValue(mFields[kScaleY]->value() * mScaleRatio);
        }
    }
    // Transform and area go into one record, so a single undo takes back both. updateModel comes
    // first because the area is computed from the transform it writes.
    if (data->editRectFollowsTransform) {
        AssetHistoryManager::Record(kChangeTransformAndEditBox, data->getAssetModel(), [this, data] {
            updateModel();
            data->resetEditRectWithTransformGenerally();
        });
    } else {
        AssetHistoryManager::Record(kChangeTransform, data->getAssetModel(), [this] { updateModel(); });
    }
}

void AssetTransformPanel::useAlphaChanged(int)
{
    // The check box is part of the transform, so it takes the same path as the number fields,
    // including the update of a following area.
    transformChanged(0.0);
}

void AssetTransformPanel::scaleLockChanged(int state)
{
    // The ratio is measured at the moment the lock goes on, so whatever proportion the fields have
    // then is the one kept. Unlocking leaves the old ratio in place, but it is not used.
    mScaleLock = state != 0;
    if (mScaleLock) {
        mScaleRatio = Ratio(mFields[kScaleX]->value(), mFields[kScaleY]->value());
    }
}

// Writes every field, not just the edited one, and is meant to run inside a Record lambda. A scale
// field of 150 is stored as 1.5 and an opacity of 40 as 0.4.
void AssetTransformPanel::updateModel()
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    AssetEditorTransform& t = data->transform;
    t.anchor = QPointF(mFields[kAnchorX]->value(), mFields[kAnchorY]->value());
    t.position = QPointF(mFields[kPositionX]->value(), mFields[kPositionY]->value());
    t.scale = QPointF(mFields[kScaleX]->value() / 100.0, mFields[kScaleY]->value() / 100.0);
    t.rotation = mFields[kRotation]->value();
    t.alpha = mFields[kOpacity]->value() / 100.0;
    t.alphaEnabled = mEnableAlpha->isChecked();
}

void AssetTransformPanel::updateFromModel()
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    // Setting the fields one by one with live signals would run transformChanged after the first,
    // and updateModel would then overwrite the model with fields not yet filled.
    blockSignalStart();
    const AssetEditorTransform& t = data->transform;
    mFields[kAnchorX]->setValue(t.anchor.x());
    mFields[kAnchorY]->setValue(t.anchor.y());
    mFields[kPositionX]->setValue(t.position.x());
    mFields[kPositionY]->setValue(t.position.y());
    mFields[kScaleX]->setValue(t.scale.x() * 100.0);
    mFields[kScaleY]->setValue(t.scale.y() * 100.0);
    mFields[kRotation]->setValue(t.rotation);
    mFields[kOpacity]->setValue(t.alpha * 100.0);
    mEnableAlpha->setChecked(t.alphaEnabled);
    // Taken from the model, not from the fields, which round to two decimals. Fractions give the
    // same ratio as percentages: 1.5 to 0.5 is 3, like 150 to 50.
    if (mKeepAspect->isChecked()) {
        mScaleRatio = Ratio(t.scale.x(), t.scale.y());
    }
    blockSignalEnd();
}

// The aspect check box is left out because updateFromModel does not set it.
void AssetTransformPanel::blockSignalStart()
{
    for (DisableWheelDoubleSpinBox* box : mFields) {
        box->blockSignals(true);
    }
    mEnableAlpha->blockSignals(true);
}

void AssetTransformPanel::blockSignalEnd()
{
    for (DisableWheelDoubleSpinBox* box : mFields) {
        box->blockSignals(false);
    }
    mEnableAlpha->blockSignals(false);
}

void AssetTransformPanel::loadButtonAction()
{
    class IdleQueue* queue = Fennick::IdleQueue();
    if (!queue) {
        JXLogError("transform panel: no idle queue to load the layer's transform from");
        return;
    }
    // The panel can be deleted before the queue gets to the task; the guarded pointer is then null
    // and the task does nothing.
    QPointer<AssetTransformPanel> panel(this);
    queue->async([panel] {
        if (panel) {
            panel->loadFromHostLayer();
        }
    });
}

void AssetTransformPanel::loadFromHostLayer()
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    SPBasicSuite* suite = Fennick::Pica();
    const int pluginId = Fennick::PluginId();
    // A copy, not a reference, so the handler below can put back the values from before a load
    // that broke off.
    const AssetEditorTransform before = data->transform;
    try {
        AEGP_LayerH layer = nullptr;
        AEGP_CompH comp = nullptr;
        // The first selected layer is taken whatever its type. Without a composition or a
        // selection, the asset's own host layer is used, and without that the load ends with
        // nothing recorded.
        if (DOM::GetCurrentComp(suite, &comp) && comp) {
            std::vector<AEGP_LayerH> selected;
            DOM::GetSelectedLayers(suite, pluginId, comp, selected);
            layer = selected.empty() ? nullptr : selected.front();
        }
        if (!layer) {
            layer = AssetEditorDataModel::FirstHostLayer(suite, data->getAssetModel());
        }
        if (!layer) {
            return;
        }
        AssetHistoryManager::Record(kChangeTransform, data->getAssetModel(),
            [data, suite, pluginId, layer] { data->loadTransform(suite, pluginId, layer, true); });
    } catch (int err) {
        JXLogError("transform panel: the layer's transform could not be read (host error %d)", err);
        data->transform = before;
        return;
    }
    // Reached only after the transform was loaded, since the area is derived from it. This is a
    // separate record and is made whether or not the area follows the transform.
    AssetHistoryManager::Record(
        kChangeEditBox, data->getAssetModel(), [data] { data->resetEditRectWithTransformGenerally(); });
    emit changeEditorTool(kToolMove);
    emit selectAssetLayerInCanvas();
}

AssetEditBoxPanel::AssetEditBoxPanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("Editor Data"), parent)
    , mData(model)
    , mLinkBox(new QCheckBox())
    , mFollowBox(new QCheckBox())
    , mAreaCaption(new QLabel(PanelText("Edit Box:")))
    , mAreaField(new QLineEdit(QStringLiteral("[1,2,3,4]")))
    , mResetButton(new QPushButton(PanelText("Reset the clickable area")))
{
    mLinkBox->setToolTip(
        PanelText("All assets in the same group will share the same asset file if they both having this "
                  "option checked"));
    mFollowBox->setToolTip(PanelText("Clickable area wifollow asset's transform"));
    mLinkBox->setStyleSheet(PanelToolTipStyle());
    mFollowBox->setStyleSheet(PanelToolTipStyle());
    // Display only: the area changes through the reset button, the follow box or other editors of
    // the model, and updateFromModel writes it here.
    mAreaField->setEnabled(false);

    QFormLayout* form = NewPanelForm();
    form->addRow(PanelText("Link asset"), mLinkBox);
    form->addRow(mAreaCaption);
    form->addRow(mAreaField);
    form->addRow(PanelText("Follow asset's transform"), mFollowBox);
    form->addRow(mResetButton);
    setPanelLayout(form);

    connect(mLinkBox, &QCheckBox::stateChanged, this, &AssetEditBoxPanel::assetLinkChanged);
    connect(mFollowBox, &QCheckBox::stateChanged, this, &AssetEditBoxPanel::editBoxFollowChanged);
    connect(mResetButton, &QPushButton::clicked, this, &AssetEditBoxPanel::editBoxReset);
    setPanelType(kAssetEditBoxPanel);
}

void AssetEditBoxPanel::assetLinkChanged(int state)
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    AssetHistoryManager::Record(kChangeLink, data->getAssetModel(), [data, state] { data->link = state != 0; });
}

void AssetEditBoxPanel::editBoxReset()
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    // Following is switched on before the area is computed, with the check box silenced; its
    // signal would lead through editBoxFollowChanged back into this method.
    changeEditBoxFollowState(true);
    AssetHistoryManager::Record(
        kChangeEditBox, data->getAssetModel(), [data] { data->resetEditRectWithTransformGenerally(); });
    emit selectAssetLayerInCanvas();
    emit changeEditorTool(kToolClickableArea);
}

void AssetEditBoxPanel::editBoxFollowChanged(int state)
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    // Ticking the box brings the area to the transform at once instead of at the next edit.
    // Unticking leaves the area where it is and only stops it from following.
    if (state != 0) {
        editBoxReset();
    }
    data->editRectFollowsTransform = state != 0;
}

void AssetEditBoxPanel::changeEditBoxFollowState(bool follow)
{
    {
        const QSignalBlocker block(mFollowBox);
        mFollowBox->setChecked(follow);
    }
    if (mData) {
        mData->editRectFollowsTransform = follow;
    }
}

void AssetEditBoxPanel::updateFromModel()
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    blockSignalStart();
    mLinkBox->setChecked(data->link);
    mFollowBox->setChecked(data->editRectFollowsTransform);
    blockSignalEnd();
    mAreaCaption->setText(PanelText("Clickable area"));
    // QRect's right edge is left plus width minus 1, hence the added 1: a left of 10 and a width
    // of 100 give a right of 109, and 109 - 10 + 1 is 100 again.
    const QRect& area = data->editBox;
    mAreaField->setText(QStringLiteral(" [%1, %2, %3 ,%4]")
                            .arg(area.left())
                            .arg(area.top())
                            .arg(area.right() - area.left() + 1)
                            .arg(area.bottom() - area.top() + 1));
}

// Only the two check boxes have slots that change the model; the area field is not connected to
// any.
void AssetEditBoxPanel::blockSignalStart()
{
    mLinkBox->blockSignals(true);
    mFollowBox->blockSignals(true);
}

void AssetEditBoxPanel::blockSignalEnd()
{
    mLinkBox->blockSignals(false);
    mFollowBox->blockSignals(false);
}

} // namespace Fennick
} // namespace NQVideoEngine
