/*
 * Binds a foldable panel box to one asset's edit data and remembers per title whether it is
 * folded. The constructor dresses the header, restores the fold state and subscribes to the
 * history manager; from then on a change to the panel's own model, of a kind its type shows,
 * reloads the controls and is announced to the column. A click on the header saves the new state
 * and asks for a new layout. The small control subclasses change how Qt's inputs and tables treat
 * the wheel and the scroll bar.
 */
#include "View/AssetEditor/AssetParamPanel.h"

#include <map>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QWheelEvent>

#include "Model/AssetModel.h"
#include "Model/GlobalSettingModel.h"
#include "View/History/AssetHistoryManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// One settings entry holds a JSON object that maps panel titles to fold states.
const QString kFoldKey = QStringLiteral("user/paramPanelFold");

QJsonDocument ReadFoldDocument()
{
    return QJsonDocument::fromJson(GlobalSettingModel::StringValue(kFoldKey, QString()).toUtf8());
}

} // namespace

AssetParamPanel::AssetParamPanel(AssetEditValues* model, const QString& title, QWidget* parent)
    : ParamPanel(title, parent)
    , mModel(model)
    , mTitle(title)
    , mHeader(new DragPanelButton(this))
{
    mHeader->panelName = title;
    mHeader->setTextLabel(title);
    replaceLabelButton(mHeader);
    setFixedWidth(kPanelWidth);
    getPanel()->setObjectName(QStringLiteral("assetParamPanel"));
    getPanel()->setStyleSheet(QStringLiteral("#assetParamPanel { border:1px solid rgb(101, 101, 101); }"));
    mHeader->setCloseImage(QPixmap(QStringLiteral(":tools/tools/fold_close.png")));
    mHeader->setOpenImage(QPixmap(QStringLiteral(":tools/tools/fold_open.png")));
    mFolded = GetFoldSetting(title);
    getPanel()->setVisible(!mFolded);
    mHeader->setState(!mFolded);
    connect(mHeader, &QPushButton::clicked, this, &AssetParamPanel::toggleFold);
    connect(mHeader, &DragPanelButton::dragPanelButton, this,
        [this](int index, QString name) { emit dragMoveButton(index, name); });
    // The signal carries the edit data it concerns, so followEditChange can drop changes to other
    // assets. With the panel as context object, the connection ends when the panel is destroyed.
    connect(AssetHistoryManager::Manager(), &AssetHistoryManager::editDataChanged, this,
        [this](AssetModel*, AssetEditValues* data, int change) { followEditChange(data, change); });
}

// kChangeTransformAndEditBox counts for both the transform and the edit box panel, so one undo
// step reloads the two. Types without a case, such as the alignment and history panels, get false
// and do not reload this way.
bool AssetParamPanel::ShowsChange(int panelType, int change)
{
    switch (panelType) {
    case kAssetTransformPanel:
        return change == kChangeTransform || change == kChangeTransformAndEditBox;
    case kAssetEditBoxPanel:
        return change == kChangeLink || change == kChangeEditBox || change == kChangeTransformAndEditBox;
    case kAssetBackgroundPanel:
        return change == kChangeBackground || change == kChangeBackgroundTransform;
    case kAssetForegroundPanel:
        return change == kChangeForeground || change == kChangeForegroundTransform;
    case kAssetImageStylePanel:
        return change == kChangeImageCompat;
    case kAssetTextStylePanel:
        return change == kChangeTextData;
    default:
        return false;
    }
}

// After releaseModel mModel is null, and the null test on data keeps two nulls from counting as a
// match. The controls are reloaded before the announcement, so listeners find the panel up to
// date.
void AssetParamPanel::followEditChange(AssetEditValues* data, int change)
{
    if (!data || data != mModel || !ShowsChange(mPanelType, change)) {
        return;
    }
    updateFromModel();
    announceChange(change);
}

void AssetParamPanel::announceChange(int)
{
    notifyParamChanged();
}

void AssetParamPanel::setSequenceIndex(int index)
{
    mSequenceIndex = index;
    mHeader->panelIndex = index;
}

void AssetParamPanel::toggleFold()
{
    mFolded = !mFolded;
    getPanel()->setVisible(!mFolded);
    SetFoldSetting(mTitle, mFolded);
    emit notifyAssetParamWidgetRefresh();
}

void AssetParamPanel::notifyParamChanged()
{
    emit paramDataUpdated();
}

bool AssetParamPanel::GetFoldSetting(const QString& title)
{
    const QJsonDocument document = ReadFoldDocument();
    if (!document.isObject()) {
        return false;
    }
    const QJsonValue value = document.object().value(title);
    return value.isBool() && value.toBool();
}

// Rewrites the whole object so that the states of other titles survive: with A folded, storing B
// as false gives A true and B false. Stored values that are not booleans become false, and text
// that is not a JSON object is replaced.
void AssetParamPanel::SetFoldSetting(const QString& title, const bool& folded)
{
    const QJsonDocument document = ReadFoldDocument();
    // QString's ordering is by UTF-16 code units, as QJsonObject writes its keys.
    std::map<QString, bool> states;
    if (document.isObject()) {
        const QJsonObject stored = document.object();
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            states[it.key()] = it.value().isBool() && it.value().toBool();
        }
    }
    states[title] = folded;
    QJsonObject object;
    for (const auto& entry : states) {
        object.insert(entry.first, entry.second);
    }
    GlobalSettingModel::SetValue(kFoldKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

DisableWheelDoubleSpinBox::DisableWheelDoubleSpinBox()
    : QDoubleSpinBox(nullptr)
{
    // StrongFocus takes clicks and Tab but not the wheel; with Qt's default for spin boxes,
    // wheeling would give focus first and so pass the test in wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void DisableWheelDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus()) {
        QDoubleSpinBox::wheelEvent(event);
    } else {
        // An ignored event goes on to the parent widget, so the column can scroll instead.
        event->ignore();
    }
}

void DisableWheelDoubleSpinBox::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::MouseFocusReason) {
        emit focusIn();
    }
    QDoubleSpinBox::focusInEvent(event);
}

DisableWheelSpinBox::DisableWheelSpinBox()
    : QSpinBox(nullptr)
{
    setFocusPolicy(Qt::StrongFocus);
}

void DisableWheelSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus()) {
        QSpinBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

DisableWheelComboBox::DisableWheelComboBox()
    : QComboBox(nullptr)
{
}

void DisableWheelComboBox::wheelEvent(QWheelEvent* event)
{
    // Swallowed with or without focus: the choice does not change, and the parent gets no wheel
    // event to scroll with.
    event->accept();
}

HidableScrollBarTableWidget::HidableScrollBarTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
}

void HidableScrollBarTableWidget::enterEvent(QEvent* event)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QTableWidget::enterEvent(event);
}

void HidableScrollBarTableWidget::leaveEvent(QEvent* event)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTableWidget::leaveEvent(event);
}

} // namespace Fennick
} // namespace NQVideoEngine
