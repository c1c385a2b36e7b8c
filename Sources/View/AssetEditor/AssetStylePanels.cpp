/*
 * Shows an asset's image or text settings in form fields and writes each edit back to the
 * AssetEditorDataModel inside AssetHistoryManager::Record. updateFromModel goes the other way and
 * blocks the fields' signals meanwhile, or showing a value would come back through the slots as a
 * new edit. Loading a text style waits for an idle task, which finds a host layer, records the new
 * text data and then derives the edit box from it. The panels share the model through mData, which
 * releaseModel sets to null, so it is tested before use.
 */
#include "View/AssetEditor/AssetStylePanels.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <vector>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"
#include "View/AssetEditor/AssetPlacement.h"
#include "View/AssetEditor/PanelFormLayout.h"
#include "View/History/AssetHistoryManager.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Used as a mask on the result of GetLayerType, so a result of 12 passes and one of 4 does not.
constexpr int kTextLayerBit = 8;

// A null layer gives false before the host is asked, so callers can pass on a lookup result
// untested.
bool IsTextLayer(SPBasicSuite* suite, AEGP_LayerH layer)
{
    AEGP_ItemH item = nullptr;
    AEGP_FootageInterp interp;
    return layer && (LayerModel::GetLayerType(suite, layer, &item, &interp) & kTextLayerBit);
}

// The first selected layer of the active composition when it is a text layer, else the asset's own host layer
// (its first layer model's) when that is one; null otherwise.
AEGP_LayerH FindTextLayer(SPBasicSuite* suite, int pluginId, AssetModel* asset)
{
    AEGP_CompH comp = nullptr;
    std::vector<AEGP_LayerH> selected;
    // Only the front of the selection counts: with a solid first and a text layer second, the
    // selection is passed over and the asset's own layer is tried. No active composition, a failed
    // query and an empty selection take the same way.
    if (DOM::GetCurrentComp(suite, &comp) && comp && DOM::GetSelectedLayers(suite, pluginId, comp, selected)
        && !selected.empty() && IsTextLayer(suite, selected.front())) {
        return selected.front();
    }
    AEGP_LayerH own = AssetEditorDataModel::FirstHostLayer(suite, asset);
    return IsTextLayer(suite, own) ? own : nullptr;
}

} // namespace

AssetImageStylePanel::AssetImageStylePanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("Image"), parent)
    , mData(model)
    , mTypeBox(new DisableWheelComboBox())
{
    // The position in this list is the value kept in imageCompat, so picking the second item
    // stores 1. Reordering the items would change what stored values mean.
    mTypeBox->addItems(
        {PanelText("Only accept image"), PanelText("Only accept video"), PanelText("Accept image and video")});
    QFormLayout* form = NewPanelForm();
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(PanelText("Asset type"), mTypeBox);
    setPanelLayout(form);
    // Connected after the items are in, because the first item added to an empty combo box moves
    // the index from -1 to 0 and would be recorded as an edit.
    connect(mTypeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AssetImageStylePanel::compatibilityChanged);
    setPanelType(kAssetImageStylePanel);
}

void AssetImageStylePanel::updateFromModel()
{
    if (!mData) {
        return;
    }
    blockSignalStart();
    mTypeBox->setCurrentIndex(mData->imageCompat);
    blockSignalEnd();
}

void AssetImageStylePanel::blockSignalStart()
{
    mTypeBox->blockSignals(true);
}

void AssetImageStylePanel::blockSignalEnd()
{
    mTypeBox->blockSignals(false);
}

void AssetImageStylePanel::compatibilityChanged(int index)
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    AssetHistoryManager::Record(
        kChangeImageCompat, data->getAssetModel(), [data, index] { data->imageCompat = index; });
}

AssetTextStylePanel::AssetTextStylePanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("Text"), parent)
    , mData(model)
    , mForm(NewPanelForm())
    , mLoadButton(new QPushButton(PanelText("Load text styles from AE text layer")))
    , mDefaultContent(new QLineEdit())
    , mMaxCount(new DisableWheelSpinBox())
    , mFontName(new QLabel())
    , mAdaptive(new QCheckBox())
    , mEditBoxSize(new QLabel())
{
    // Display only: the text shown here comes from the model.
    mDefaultContent->setEnabled(false);
    // The upper limit keeps the value within uint16_t, to which maxCharCountChanged casts it. The
    // range is set before the signal is connected, since raising the initial 0 to 1 emits
    // valueChanged.
    mMaxCount->setRange(1, 1000);
    mMaxCount->setSingleStep(1);
    mAdaptive->setToolTip(PanelText("The text will adapt to the text box"));
    mForm->addRow(mLoadButton);
    mForm->addRow(PanelText("Default content"), mDefaultContent);
    mForm->addRow(PanelText("Maximum word count"), mMaxCount);
    mForm->addRow(PanelText("Font name"), mFontName);
    mForm->addRow(PanelText("Adaptive"), mAdaptive);
    mForm->addRow(PanelText("Edit box size"), mEditBoxSize);
    setPanelLayout(mForm);
    // Hidden until updateFromModel finds box text. The label has to be hidden separately, as the
    // form does not tie its visibility to the field's.
    mAdaptive->setVisible(false);
    adaptiveLabel()->setVisible(false);

    connect(mLoadButton, &QPushButton::clicked, this, [this] { loadTextStyleFromLayer(); });
    connect(mMaxCount, QOverload<int>::of(&QSpinBox::valueChanged), this, &AssetTextStylePanel::maxCharCountChanged);
    connect(mAdaptive, &QCheckBox::stateChanged, this, &AssetTextStylePanel::adaptStateChanged);
    connect(
        this, &AssetTextStylePanel::textStyleLoadFinished, this, &AssetTextStylePanel::textStyleLoadFinishedCallback);
    setPanelType(kAssetTextStylePanel);
}

// The form created this label itself from the row's caption, so it can be looked up only once the
// row has been added.
QLabel* AssetTextStylePanel::adaptiveLabel() const
{
    return qobject_cast<QLabel*>(mForm->labelForField(mAdaptive));
}

void AssetTextStylePanel::updateFromModel()
{
    AssetEditorDataModel* data = mData;
    if (!data) {
        return;
    }
    blockSignalStart();
    const TextLayerData* text = data->textData();
    mDefaultContent->setText(text ? text->text : QString());
    // Without text data the fields fall back to blank, 1 and unchecked, so nothing of an earlier
    // state stays on show. The spin box clamps: a stored 1200 shows as 1000, while the model keeps
    // 1200 because the signal is blocked.
    mMaxCount->setValue(text ? text->maxCharacters : mMaxCount->minimum());
    mFontName->setText(text ? text->font : QString());
    mEditBoxSize->setText(QStringLiteral("%1x%2").arg(data->editBox.width()).arg(data->editBox.height()));
    const bool box = text && text->boxText;
    mAdaptive->setVisible(box);
    adaptiveLabel()->setVisible(box);
    mAdaptive->setChecked(text && text->adapt);
    blockSignalEnd();
}

void AssetTextStylePanel::blockSignalStart()
{
    mDefaultContent->blockSignals(true);
    mMaxCount->blockSignals(true);
    mAdaptive->blockSignals(true);
}

void AssetTextStylePanel::blockSignalEnd()
{
    mDefaultContent->blockSignals(false);
    mMaxCount->blockSignals(false);
    mAdaptive->blockSignals(false);
}

// The lambda holds change by reference, which relies on Record running it before returning. A
// change that has to outlive this call would need a copy.
template <typename Change> void AssetTextStylePanel::editTextData(Change change)
{
    AssetEditorDataModel* data = mData;
    if (!data || !data->textData()) {
        return;
    }
    AssetHistoryManager::Record(kChangeTextData, data->getAssetModel(), [data, &change] { change(*data->textData()); });
}

void AssetTextStylePanel::maxCharCountChanged(int value)
{
    editTextData([value](TextLayerData& text) { text.maxCharacters = static_cast<uint16_t>(value); });
}

void AssetTextStylePanel::adaptStateChanged(int state)
{
    // A check box reports 0 for unchecked and 2 for checked, hence the comparison with 0 rather
    // than 1.
    editTextData([state](TextLayerData& text) { text.adapt = state != 0; });
}

void AssetTextStylePanel::defaultContentChanged(const QString& content)
{
    editTextData([&content](TextLayerData& text) { text.text = content; });
}

void AssetTextStylePanel::textStyleLoadFinishedCallback(bool loaded)
{
    // The fields are reread before paramDataUpdated goes out, so listeners find the panel already
    // showing the loaded style.
    if (loaded) {
        updateFromModel();
        emit paramDataUpdated();
    } else {
        showNoTextLayerWarning();
    }
}

void AssetTextStylePanel::showNoTextLayerWarning()
{
    QMessageBox::warning(this, PanelText("No Text Layer Selected"),
        PanelText("Please select a text layer to load style."), QMessageBox::Ok);
}

void AssetTextStylePanel::loadTextStyleFromLayer()
{
    loadTextStyleFromLayer(Fennick::IdleQueue(), Fennick::Pica(), Fennick::PluginId());
}

// The layer is looked up when the task runs, not at the click, so the selection at that later
// moment decides. A null queue or suite ends the request silently.
void AssetTextStylePanel::loadTextStyleFromLayer(IdleQueue* queue, SPBasicSuite* suite, int pluginId)
{
    if (!queue || !suite) {
        return;
    }
    // The column, and the panel with it, may be gone when the host runs the task.
    QPointer<AssetTextStylePanel> self(this);
    queue->async([self, suite, pluginId] {
        if (self) {
            self->loadFromHostLayer(suite, pluginId);
        }
    });
}

void AssetTextStylePanel::loadFromHostLayer(SPBasicSuite* suite, int pluginId)
{
    // Only the text model offers loadTextStyle. The cast also gives null for an mData that was
    // released between posting and running the task.
    auto* data = dynamic_cast<AssetEditorTextDataModel*>(mData);
    AssetModel* asset = data ? data->getAssetModel() : nullptr;
    if (!asset) {
        return;
    }
    AEGP_LayerH layer = nullptr;
    // Host errors arrive here as thrown ints. Nothing has been changed yet at this point, so
    // logging is enough.
    try {
        layer = FindTextLayer(suite, pluginId, asset);
    } catch (int err) {
        JXLogError("text style panel: the host layers could not be read (host error %d)", err);
        return;
    }
    if (!layer) {
        showNoTextLayerWarning();
        return;
    }
    if (!data->textData()) {
        return;
    }
    // A host failure part of the way leaves the text, the transform and the size as they were.
    TextLayerData text(*data->textData());
    const AssetEditorTransform transform = data->transform;
    const QSize size(asset->width(), asset->height());
    try {
        // loadTextStyle can throw after changing part of the data, so the handler below puts back
        // all three saved values.
        AssetHistoryManager::Record(
            kChangeTextData, asset, [data, suite, pluginId, layer] { data->loadTextStyle(suite, pluginId, layer); });
    } catch (int err) {
        JXLogError("text style panel: the text layer could not be read (host error %d)", err);
        data->setTextLayerData(&text);
        data->transform = transform;
        asset->setSize(size.width(), size.height());
        return;
    }
    // Comes second because PlacedAssetRect reads the size and transform that the load has just
    // set. In the opposite order the box would fit the previous text.
    AssetHistoryManager::Record(kChangeEditBox, asset, [data] { data->editBox = PlacedAssetRect(*data); });
}

} // namespace Fennick
} // namespace NQVideoEngine
