/*
 * Fills the canvas with the layers of one editor group and supplies the zoom arithmetic, tool bar
 * and settings row around it. loadEditorGroup turns the group's assets into layers, hides those
 * whose kind is in the filter and signals that they are ready. The zoom step is not stored in the
 * canvas: it is read from and written to the page's combo box, so wheel, resize and combo share
 * one value. The tool bar and settings row hold widgets and emit signals but do not touch the
 * canvas; the page connects the two sides.
 */
#include "View/AssetEditor/AssetCanvasWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "View/AssetEditor/AssetCanvasRectEditor.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/WidgetFit.h"

namespace NQVideoEngine {
namespace Fennick {

using CanvasEditor::CanvasBaseEditor;
using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasLayer;

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// The editor page writes these two settings under the same strings, spelled out again there, so a
// renamed key has to change in both places or the stored choice is no longer found.
const QString kSnapKey = QStringLiteral("canvas/enableSnap");
const QString kTransparentKey = QStringLiteral("canvas/transparentBG");

// Indexed by AssetCanvasZoom, so the order must match that enum: kZoom33_3 is 6 and entry 6 is
// 0.3333. Entry 0 stands for "Fit", which has no fixed scale.
const double kZoomScales[] = {0.0, 0.015, 0.03125, 0.0625, 0.125, 0.25, 0.3333, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0};

const QString kButtonStyle = QStringLiteral(
    "QPushButton{padding:0px;background: none; border:none}QPushButton:checked{background: rgb(15, 15, 15); "
    "border:none;}QToolTip{color: #F2F2F2; background-color: #3C3C3C; border: 0px;}");
const QString kToolTipStyle = QStringLiteral("QToolTip{color: #F2F2F2; background-color: #3C3C3C; border: 0px;}");

} // namespace

double GetZoomValueFromZoom(int step)
{
    // The range check keeps kZoomNone (13) and negative steps out of the table; both give 1.0.
    return step >= kZoomFit && step <= kZoom1600 ? kZoomScales[step] : 1.0;
}

int GetNextCanvasZoom(int step)
{
    // Stops at the largest step: 8 (100%) becomes 9 (200%), while 12 stays 12.
    return step >= kZoom1600 ? kZoom1600 : step + 1;
}

int GetPreviousCanvasZoom(int step)
{
    // Step 1 stays 1 and "Fit" stays 0, so zooming out from a fixed step ends at 1.5% and does not
    // slip into "Fit".
    return step <= kZoom1_5 ? step : step - 1;
}

QStringList CanvasZoomLabels()
{
    // The position in this list is the zoom step, because the combo box index is used directly as
    // the step. A new label needs a matching enum value and scale at the same position.
    return {
        Tr("Fit"), "1.5%", "3.125%", "6.25%", "12.5%", "25%", "33.3%", "50%", "100%", "200%", "400%", "800%", "1600%"};
}

AssetCanvasWidget::AssetCanvasWidget(AssetEditorWidget* page, QWidget* parent)
    : CanvasEditorWidget(100, 100, parent)
    , mPage(page)
{
    // The 100 x 100 size passed to the base is a starting value that the page replaces through
    // setCanvasSize when it shows a group. Both settings default to on when nothing has been
    // stored.
    setSnapEnabled(GlobalSettingModel::BoolValue(kSnapKey, true));
    setTransparentBackground(GlobalSettingModel::BoolValue(kTransparentKey, true));
    setKeepAspectRatio(true);
}

AssetsBin* AssetCanvasWidget::assetsBin() const
{
    return mBin ? mBin : DocumentModel::AssetsBin();
}

// Rebuilds the layers from scratch. The group number is remembered even when there is no bin or no
// such group; the canvas then stays empty and canvasLayerLoaded is not emitted. Assets without
// edit data get no layer.
void AssetCanvasWidget::loadEditorGroup(int group)
{
    clearLayers();
    mGroup = group;
    AssetsBin* bin = assetsBin();
    const std::vector<AssetModel*>* list = bin ? bin->getGroupAssetsForIndex(group) : nullptr;
    if (list == nullptr)
        return;
    for (AssetModel* asset : *list) {
        AssetLayerEditData* data = EditDataOf(mEditData, asset);
        if (data == nullptr)
            continue;
        AssetLayer* layer = nullptr;
        if (data->sourceType() == AssetLayerEditData::kSourceImage)
            layer = new AssetImageLayer(this, asset, data);
        else
            layer = new AssetTextLayer(this, asset, data);
        // Both decorations refer to the asset's layer, so that layer is created first. They are
        // added in the order background, asset, foreground, which keeps the three of one asset
        // together; the foreground is therefore held back until the asset's layer is in.
        DecorationLayer* front = nullptr;
        if (!data->decoration(true)->isEmpty())
            front = new DecorationLayer(this, layer, true);
        if (!data->decoration(false)->isEmpty())
            addLayer(new DecorationLayer(this, layer, false));
        addLayer(layer);
        if (front)
            addLayer(front);
    }
    // New layers know nothing of the filter, which outlives a reload, so it is applied again
    // before listeners hear of them.
    updateLayerVisibllities();
    emit canvasLayerLoaded();
}

void AssetCanvasWidget::setLayerFilter(AssetLayerType type, bool hide)
{
    // A set bit means hidden, so the initial filter of 0 shows every kind. The layer types are
    // used as bit masks and can be hidden independently.
    if (hide)
        mFilter |= type;
    else
        mFilter &= ~type;
    updateLayerVisibllities();
}

void AssetCanvasWidget::updateLayerVisibllities()
{
    for (CanvasLayer* layer : allLayers()) {
        auto* assetLayer = qobject_cast<BaseAssetLayer*>(layer);
        if (assetLayer)
            assetLayer->setVisible((mFilter & assetLayer->layerType()) == 0);
    }
    redraw();
}

AssetLayer* AssetCanvasWidget::getLayerFromAsset(AssetModel* asset) const
{
    // The asset is just compared by address and not read here, which matters to the page, as it
    // asks this about assets that are being destroyed.
    for (CanvasLayer* layer : allLayers()) {
        auto* assetLayer = qobject_cast<AssetLayer*>(layer);
        if (assetLayer && assetLayer->layerType() == kAssetLayerAsset && assetLayer->getAsset() == asset)
            return assetLayer;
    }
    return nullptr;
}

void AssetCanvasWidget::resizeEvent(QResizeEvent* event)
{
    CanvasEditorWidget::resizeEvent(event);
    // A fitted canvas stays fitted to the widget's new size.
    if (mPage && mPage->currentZoom() == kZoomFit)
        fitCanvas();
}

// With a fixed step the wheel moves one step per call, whatever the size of the delta: at step 8 a
// positive delta selects step 9 and returns 2.0. In "Fit" the base class decides the scale and the
// combo box keeps showing "Fit".
double AssetCanvasWidget::getCanvasScaleFromWheelDelta(int delta)
{
    const int step = mPage ? mPage->currentZoom() : kZoomFit;
    if (step == kZoomFit)
        return CanvasEditorWidget::getCanvasScaleFromWheelDelta(delta);
    int next = step;
    if (delta > 0)
        next = GetNextCanvasZoom(step);
    else if (delta < 0)
        next = GetPreviousCanvasZoom(step);
    // Moving the combo box from code does not emit its activated signal, so the page does not
    // scale the canvas a second time.
    if (mPage && next != kZoomNone)
        mPage->setCurrentZoom(next);
    return GetZoomValueFromZoom(next);
}

CanvasBaseEditor* AssetCanvasWidget::createEditorFromMode(CanvasEditorMode mode)
{
    if (mode == CanvasEditorMode::Rect)
        return new AssetCanvasRectEditor(this, CanvasEditorMode::Rect);
    return CanvasEditorWidget::createEditorFromMode(mode);
}

AssetCanvasToolBar::AssetCanvasToolBar(QWidget* parent)
    : QWidget(parent)
{
    // Tools, snapping and the display switches wrap into a second row under a narrow canvas.
    setMinimumHeight(35);
    auto* layout = new FlowLayout(this);
    const char* icons[] = {"yidong", "xuanzhuan", "maodian", "chufa", "beijing", "qianjing"};
    const QString tips[] = {Tr("Move"), Tr("Rotation"), Tr("Anchor"), Tr("Move") + Tr("Clickable area"),
        Tr("Background"), Tr("Foreground")};
    // The button, its two icons and its tool tip share index i, which is also the enum value; the
    // arrays above must keep the enum's order.
    for (int i = 0; i < 6; ++i) {
        mNormalIcons.emplace_back(QStringLiteral(":tools/tools/%1_nor.png").arg(icons[i]));
        mSelectedIcons.emplace_back(QStringLiteral(":tools/tools/%1_sel.png").arg(icons[i]));
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setIconSize(QSize(30, 30));
        button->setStyleSheet(kButtonStyle);
        button->setIcon(mNormalIcons.back());
        button->setToolTip(tips[i]);
        // Auto-exclusion works among buttons with the same parent. The four tools end up together
        // in the tools widget and replace one another, while the two display switches toggle on
        // their own.
        button->setAutoExclusive(i <= kToolClickableArea);
        connect(button, &QPushButton::toggled, this, [this, i](bool checked) { buttonToggled(i, checked); });
        mButtons.push_back(button);
    }
    mSnapping = new QCheckBox(Tr("Snapping"), this);
    mSnapping->setChecked(GlobalSettingModel::BoolValue(kSnapKey, true));
    auto* tools = new QWidget(this);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i <= kToolClickableArea; ++i)
        toolRow->addWidget(mButtons[i]);
    toolRow->addSpacing(30);
    toolRow->addWidget(mSnapping);
    layout->addWidget(tools);
    auto* switches = new QWidget(this);
    auto* switchRow = new QHBoxLayout(switches);
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->addWidget(new QLabel(Tr("Display Switches"), switches));
    switchRow->addWidget(mButtons[kBackground]);
    switchRow->addWidget(mButtons[kForeground]);
    layout->addWidget(switches);
    // Move, background and foreground start checked, in line with the canvas's empty filter.
    // Signals are blocked here, so the icon that buttonToggled would swap is set by hand.
    for (int i : {int(kToolMove), int(kBackground), int(kForeground)}) {
        const QSignalBlocker blocker(mButtons[i]);
        mButtons[i]->setChecked(true);
        mButtons[i]->setIcon(mSelectedIcons[i]);
    }
}

// Changing tools toggles two buttons, the old one off and the new one on. Reporting a tool when it
// is checked gives one toolChanged for the change; the display switches report both directions.
void AssetCanvasToolBar::buttonToggled(int index, bool checked)
{
    mButtons[index]->setIcon(checked ? mSelectedIcons[index] : mNormalIcons[index]);
    if (index == kBackground)
        emit backgroundFilterChanged(checked);
    else if (index == kForeground)
        emit foregroundFilterChanged(checked);
    else if (checked)
        emit toolChanged(index);
}

// Lets other code pick a tool as if it had been clicked: setChecked runs buttonToggled, which
// emits toolChanged. Display switch indexes and the tool already in use are ignored.
void AssetCanvasToolBar::handleChangeTool(int toolIndex)
{
    if (toolIndex < kToolMove || toolIndex > kToolClickableArea || mButtons[toolIndex]->isChecked())
        return;
    mButtons[toolIndex]->setChecked(true);
}

AssetCanvasSettingWidget::AssetCanvasSettingWidget(QWidget* parent)
    : QWidget(parent)
{
    // Wraps into further rows under a narrow canvas rather than cutting the buttons.
    auto* layout = new FlowLayout(this);
    zoomBox = new QComboBox(this);
    zoomBox->addItems(CanvasZoomLabels());
    layout->addWidget(zoomBox);
    transparentBox = new QCheckBox(Tr("Transparent Background"), this);
    // The style sheet below selects the box by this object name, so the two must stay the same.
    transparentBox->setObjectName(QStringLiteral("TransparentBG"));
    transparentBox->setChecked(GlobalSettingModel::BoolValue(kTransparentKey, true));
    transparentBox->setStyleSheet(
        QStringLiteral("#TransparentBG::indicator{ width:15px; height:15px; }#TransparentBG::indicator:unchecked { "
                       "image:url(:/tools/tools/transparent_nor.png); }#TransparentBG::indicator:checked { "
                       "image:url(:/tools/tools/transparent_sel.png); }"));
    layout->addWidget(transparentBox);
    hideGroupBox = new QCheckBox(Tr("Hide group"), this);
    hideGroupBox->setStyleSheet(kToolTipStyle);
    hideGroupBox->setToolTip(Tr("Hide this editor group when users use the template,") + "\n"
        + Tr("It does not affect the display of editor group in the export process"));
    layout->addWidget(hideGroupBox);
    sizeLabel = new QLabel(this);
    layout->addWidget(sizeLabel);
    compSizeButton = new QPushButton(Tr("Set to comp size"), this);
    groupSizeButton = new QPushButton(Tr("Modify group size"), this);
    customDataButton = new QPushButton(Tr("Add group custom data"), this);
    loadStylesButton = new QPushButton(Tr("Load group styles"), this);
    for (QPushButton* button : {compSizeButton, groupSizeButton, customDataButton, loadStylesButton})
        layout->addWidget(button);
}

} // namespace Fennick
} // namespace NQVideoEngine
