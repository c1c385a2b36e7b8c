/*
 * Provides the settings panel of camera templates: which asset shows the camera picture, how that
 * picture fills its area, the loop timing and the background music. Changes go straight into the
 * document's camera settings, which are fetched anew for each use and may be null. The loop
 * controls and their logic belong to a LoopSettingGroup, to which the loop slots forward. On a
 * load, the panel is reset before the slider and the list of camera sources are filled, because
 * the list is only appended to.
 */
#include "View/TemplateSDK/CameraSettingWidget.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include "Model/AssetModel.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/ZudezodaExtraData.h"
#include "View/HostNameText.h"
#include "View/TemplateSDK/BackgroundMusic.h"
#include "View/TemplateSDK/LoopSettingGroup.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// Filling values by box index.
const int kFillings[] = {0, 2, 3, 5};

} // namespace

CameraSettingWidget::CameraSettingWidget(QWidget* parent)
    : GeneralSettingPanel(Tr("Camera Settings:"), QString(), false, false, parent)
{
    outerLayout->setContentsMargins(0, 0, 0, 0);

    auto* sourceRow = new QHBoxLayout();
    cameraSourceBox = new QComboBox(this);
    sourceRow->addWidget(new QLabel(Tr("Select camera screen"), this));
    sourceRow->addWidget(cameraSourceBox);
    contentLayout->addLayout(sourceRow);

    auto* fillingRow = new QHBoxLayout();
    fillingBox = new QComboBox(this);
    fillingBox->addItems({Tr("Fill"), Tr("Adapt"), Tr("Fit width"), Tr("Fit height")});
    fillingBox->setCurrentIndex(0);
    fillingRow->addWidget(new QLabel(Tr("Camera Filling method"), this));
    fillingRow->addWidget(fillingBox);
    contentLayout->addLayout(fillingRow);

    GeneralSettingPanelGroup* group = addSettingGroup(Tr("Loop Setting:"), nullptr);
    // The group gets functions instead of pointers, so each request finds the settings and
    // duration of the document set at that moment. A duration of -1 means that no composition is
    // loaded, which 0 from mainCompDuration could not tell apart from an empty length.
    mLoop = new LoopSettingGroup(
        this, group,
        [this]() -> TemplateLoopSettings* {
            CameraTemplateZudezodaExtraData* data = settings();
            return data ? &data->timing : nullptr;
        },
        [this] { return isLoadComp() ? mainCompDuration() : -1; });
    // The controls are created by the group; these members are additional pointers to the same
    // objects.
    overallCycleBox = mLoop->overallCycleBox;
    branchLoopBox = mLoop->branchLoopBox;
    loopTypeGroup = mLoop->loopTypeGroup;
    splitLabel = mLoop->splitLabel;
    totalLengthLabel = mLoop->totalLengthLabel;
    splitBar = mLoop->splitBar;
    startLabel = mLoop->startLabel;
    startBox = mLoop->startBox;
    endLabel = mLoop->endLabel;
    endBox = mLoop->endBox;
    loopNumBox = mLoop->loopNumBox;
    infiniteLoopBox = mLoop->infiniteLoopBox;
    intervalBox = mLoop->intervalBox;
    noIntervalBox = mLoop->noIntervalBox;

    musicButton = new QPushButton(Tr("Add background music"), this);
    musicButton->setFixedHeight(40);
    contentLayout->addWidget(musicButton, 0, Qt::AlignCenter);
    contentLayout->addStretch();

    // Connected after the boxes got their first entries, so that building the panel does not
    // trigger the slots.
    connect(cameraSourceBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CameraSettingWidget::changerCameraSourceType);
    connect(fillingBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CameraSettingWidget::changeImageExpandType);
    connect(musicButton, &QPushButton::clicked, this, &CameraSettingWidget::addNewAudio);
    connect(this, &CameraSettingWidget::audioFileChanged, this, &CameraSettingWidget::addAudioCallback);
}

CameraTemplateZudezodaExtraData* CameraSettingWidget::settings() const
{
    // Null when there are no camera settings to edit; callers have to test the result.
    return TemplateSettingsDocument::SettingsOfKind<CameraTemplateZudezodaExtraData>(mDocument, kTemplateCamera);
}

bool CameraSettingWidget::isLoadComp() const
{
    return TemplateSettingsDocument::HasLoadedComp(mDocument);
}

int CameraSettingWidget::mainCompDuration() const
{
    return isLoadComp() ? mDocument->dom()->duration() : 0;
}

void CameraSettingWidget::reset()
{
    CameraTemplateZudezodaExtraData* data = settings();
    // The data goes back to its defaults first, because the filling box below is set from it.
    if (data)
        data->resetData();
    mLoop->reset();

    const int filling = data ? data->filling : 0;
    const int* found = std::find(std::begin(kFillings), std::end(kFillings), filling);
    // Translates a stored filling back to its box index: 3 is the third entry, so index 2. A value
    // that is not in the table leaves the box as it is.
    if (found != std::end(kFillings))
        fillingBox->setCurrentIndex(static_cast<int>(found - std::begin(kFillings)));

    musicButton->setText(Tr("Add background music"));
    resetCameraSouceComboBox();
}

void CameraSettingWidget::loadComp()
{
    // Must come first: it empties mCameraAssets and the source box, to which loadCameraSources
    // appends. Without it a second load would keep the old document's assets in the list.
    reset();
    setSliderValue(mainCompDuration());
    loadCameraSources();
}

void CameraSettingWidget::setSliderValue(int total)
{
    // Like the loop slots that follow, this only forwards; the behaviour is in LoopSettingGroup.
    mLoop->setSliderValue(total);
}

void CameraSettingWidget::setSliderHandleWidth(int length)
{
    mLoop->setSliderHandleWidth(length);
}

void CameraSettingWidget::scrollValueChanged(int value)
{
    mLoop->scrollValueChanged(value);
}

void CameraSettingWidget::startTimeInputEvent()
{
    mLoop->startTimeInputEvent();
}

void CameraSettingWidget::endTimeInputEvent()
{
    mLoop->endTimeInputEvent();
}

void CameraSettingWidget::loopNumInputEvent()
{
    mLoop->loopNumInputEvent();
}

void CameraSettingWidget::loopBoxEvent(bool checked)
{
    mLoop->loopBoxEvent(checked);
}

void CameraSettingWidget::loopTimeInputEvent()
{
    mLoop->loopTimeInputEvent();
}

void CameraSettingWidget::loopTimeBoxEvent(bool checked)
{
    mLoop->loopTimeBoxEvent(checked);
}

void CameraSettingWidget::branchLoopBoxEvent(int id)
{
    mLoop->branchLoopBoxEvent(id);
}

void CameraSettingWidget::changeImageExpandType(int index)
{
    // Keeps the table access in range; QComboBox reports -1 when nothing is selected.
    if (index < 0 || index > 3)
        return;
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->filling = kFillings[index];
}

void CameraSettingWidget::changerCameraSourceType(int index)
{
    CameraTemplateZudezodaExtraData* data = settings();
    // Entry 0 is "Not selected", so entry n stands for asset n - 1. With two assets the valid
    // indexes are 1 and 2, and 2 picks mCameraAssets[1].
    if (index < 1 || index > static_cast<int>(mCameraAssets.size())) {
        // Setting the index calls this slot again with 0. The nested call finds the box already at
        // 0 and only clears the key, so the recursion ends there.
        if (cameraSourceBox->count() > 0 && cameraSourceBox->currentIndex() != 0)
            cameraSourceBox->setCurrentIndex(0);
        if (data)
            data->cameraKey.clear();
        return;
    }
    AssetModel* asset = mCameraAssets[static_cast<size_t>(index - 1)];
    DOM* dom = mDocument ? mDocument->dom() : nullptr;
    // Each composition holding a layer of the asset must have a name starting with lowercase
    // "source". If the layers lie in "source_a" and "Main", the asset is refused, and "Source 1"
    // fails because of its capital. An asset without a layer in these compositions passes.
    bool named = true;
    const std::vector<CompModel*> comps = dom ? dom->comps() : std::vector<CompModel*>();
    for (BaseLayerModel* layer : asset->getLayerModel()) {
        for (CompModel* comp : comps) {
            const std::vector<BaseLayerModel*>& layers = comp->layers();
            if (std::find(layers.begin(), layers.end(), layer) != layers.end()
                && !comp->displayName().startsWith(QLatin1String("source"), Qt::CaseSensitive))
                named = false;
        }
    }
    if (named) {
        if (data)
            data->cameraKey = asset->getKey();
        return;
    }
    // The choice is undone before the message box runs, so box and key already agree while it is
    // open.
    cameraSourceBox->setCurrentIndex(0);
    if (data)
        data->cameraKey.clear();
    QMessageBox box(QMessageBox::Warning, Tr("Point Box"),
        Tr("The composition name of the camera screen must start with source"), QMessageBox::Ok, this);
    box.exec();
}

void CameraSettingWidget::loadCameraSources()
{
    const std::vector<AssetModel*> assets = mDocument ? mDocument->assets() : std::vector<AssetModel*>();
    if (assets.empty()) {
        resetCameraSouceComboBox();
    }
    for (AssetModel* asset : assets) {
        if (asset->canBeChangedToEdited()) {
            // List and box grow together; changerCameraSourceType relies on this to turn an entry
            // into an asset.
            mCameraAssets.push_back(asset);
            cameraSourceBox->addItem(ShownHostName(asset->getDisplayName()));
        }
    }
    cameraSourceBox->setCurrentIndex(0);
}

void CameraSettingWidget::resetCameraSouceComboBox()
{
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->cameraKey.clear();
    mCameraAssets.clear();
    // Clearing and refilling the box would otherwise send index changes to changerCameraSourceType
    // while the list is being rebuilt. The key is therefore cleared directly above.
    const QSignalBlocker blocker(cameraSourceBox);
    cameraSourceBox->clear();
    cameraSourceBox->addItem(Tr("Not selected"));
    cameraSourceBox->setCurrentIndex(0);
}

void CameraSettingWidget::addNewAudio()
{
    // Without a composition the host is not asked; the empty path leads straight to the warning.
    if (!isLoadComp()) {
        addAudioCallback(QString(), true);
        return;
    }
    // The bare this is valid inside the callback because FindInHostLater drops the call once the
    // owner is gone.
    BackgroundMusic::FindInHostLater(this, [this](const QVector<QString>& candidates) {
        emit audioFileChanged(BackgroundMusic::FirstMusicFile(candidates), true);
    });
}

void CameraSettingWidget::addAudioCallback(QString path, bool showError)
{
    BackgroundMusic::Apply(this, musicButton, mDocument, path, showError);
}

void CameraSettingWidget::showEvent(QShowEvent* event)
{
    GeneralSettingPanel::showEvent(event);
    // Only the first showing resets the panel; hiding and showing it again keeps what the user has
    // set.
    if (mFirstShow) {
        mFirstShow = false;
        reset();
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
