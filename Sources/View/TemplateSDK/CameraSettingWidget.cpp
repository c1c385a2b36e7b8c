#include "View/TemplateSDK/CameraSettingWidget.h"

#include <algorithm>
#include <cmath>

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
#include "View/TemplateSDK/BackgroundMusic.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

const char* const kBarStyle = "QScrollBar{ background: #878787;width:300px;}";

// Filling values by box index.
const int kFillings[] = {0, 2, 3, 5};

QSpinBox* NumberBox(QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(200);
    return box;
}

QHBoxLayout* CentredRow(QWidget* label, QWidget* box)
{
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(label);
    row->addWidget(box);
    row->addStretch();
    return row;
}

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
    overallCycleBox = new QCheckBox(Tr("Overall cycle"), this);
    branchLoopBox = new QCheckBox(Tr("Branching loop"), this);
    overallCycleBox->setChecked(true);
    loopTypeGroup = new QButtonGroup(this);
    loopTypeGroup->setExclusive(true);
    loopTypeGroup->addButton(overallCycleBox, 1);
    loopTypeGroup->addButton(branchLoopBox, 2);
    auto* typeRow = new QHBoxLayout();
    typeRow->addWidget(overallCycleBox);
    typeRow->addStretch();
    typeRow->addWidget(branchLoopBox);
    typeRow->addStretch();
    group->addLayout(typeRow);

    auto* splitRow = new QHBoxLayout();
    splitLabel = new QLabel(Tr("Split interval setting:"), this);
    totalLengthLabel = new QLabel(Tr("Total length:") + QLatin1Char('0'), this);
    splitRow->addWidget(splitLabel);
    splitRow->addStretch();
    splitRow->addWidget(totalLengthLabel);
    group->addLayout(splitRow);

    auto* barRow = new QHBoxLayout();
    splitBar = new QScrollBar(Qt::Horizontal, this);
    splitBar->setFixedHeight(40);
    splitBar->setStyleSheet(QString::fromLatin1(kBarStyle)
        + QStringLiteral("QScrollBar::handle:horizontal{background: #5CACFF;min-width:1000px }"));
    barRow->addWidget(splitBar, 4);
    group->addLayout(barRow);

    startLabel = new QLabel(Tr("End of entry time:"), this);
    startBox = NumberBox(this);
    startBox->setSuffix(QStringLiteral("(fps)"));
    group->addLayout(CentredRow(startLabel, startBox));
    endLabel = new QLabel(Tr("Opening time:"), this);
    endBox = NumberBox(this);
    endBox->setSuffix(QStringLiteral("(fps)"));
    group->addLayout(CentredRow(endLabel, endBox));

    group->addWidget(new QLabel(Tr("Cycles:"), this));
    auto* countRow = new QHBoxLayout();
    loopNumBox = NumberBox(this);
    loopNumBox->setSuffix(QStringLiteral("(times)"));
    loopNumBox->setMaximum(1000);
    infiniteLoopBox = new QCheckBox(Tr("Infinite loop"), this);
    countRow->addWidget(loopNumBox);
    countRow->addWidget(infiniteLoopBox);
    group->addLayout(countRow);

    group->addWidget(new QLabel(Tr("Cycle interval"), this));
    auto* intervalRow = new QHBoxLayout();
    intervalBox = NumberBox(this);
    intervalBox->setRange(0, 10000);
    intervalBox->setSuffix(QStringLiteral("(fps)"));
    noIntervalBox = new QCheckBox(Tr("No cycle interval"), this);
    intervalRow->addWidget(intervalBox);
    intervalRow->addWidget(noIntervalBox);
    group->addLayout(intervalRow);

    musicButton = new QPushButton(Tr("Add background music"), this);
    musicButton->setFixedHeight(40);
    contentLayout->addWidget(musicButton, 0, Qt::AlignCenter);
    contentLayout->addStretch();

    connect(cameraSourceBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CameraSettingWidget::changerCameraSourceType);
    connect(fillingBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CameraSettingWidget::changeImageExpandType);
    connect(loopTypeGroup, &QButtonGroup::idClicked, this,
        &CameraSettingWidget::branchLoopBoxEvent);
    connect(splitBar, &QScrollBar::sliderMoved, this, &CameraSettingWidget::scrollValueChanged);
    connect(splitBar, &QScrollBar::sliderPressed, this, [this] {
        disconnect(splitBar, &QScrollBar::actionTriggered, this, &CameraSettingWidget::scrollValueChanged);
        mSliderPressed = true;
    });
    connect(splitBar, &QScrollBar::sliderReleased, this, [this] {
        connect(splitBar, &QScrollBar::actionTriggered, this, &CameraSettingWidget::scrollValueChanged,
            Qt::UniqueConnection);
        mSliderPressed = false;
    });
    connect(startBox, &QSpinBox::editingFinished, this, &CameraSettingWidget::startTimeInputEvent);
    connect(endBox, &QSpinBox::editingFinished, this, &CameraSettingWidget::endTimeInputEvent);
    connect(loopNumBox, &QSpinBox::editingFinished, this, &CameraSettingWidget::loopNumInputEvent);
    connect(infiniteLoopBox, &QCheckBox::clicked, this, &CameraSettingWidget::loopBoxEvent);
    connect(intervalBox, &QSpinBox::editingFinished, this, &CameraSettingWidget::loopTimeInputEvent);
    connect(noIntervalBox, &QCheckBox::clicked, this, &CameraSettingWidget::loopTimeBoxEvent);
    connect(musicButton, &QPushButton::clicked, this, &CameraSettingWidget::addNewAudio);
    connect(this, &CameraSettingWidget::audioFileChanged, this, &CameraSettingWidget::addAudioCallback);
}

CameraTemplateZudezodaExtraData* CameraSettingWidget::settings() const
{
    ZudezodaExtraData* data = mDocument ? mDocument->exportSettings() : nullptr;
    return data && data->templateType() == kTemplateCamera ? static_cast<CameraTemplateZudezodaExtraData*>(data)
                                                           : nullptr;
}

bool CameraSettingWidget::isLoadComp() const
{
    DOM* dom = mDocument ? mDocument->dom() : nullptr;
    return dom && dom->mainComp();
}

int CameraSettingWidget::mainCompDuration() const
{
    return isLoadComp() ? mDocument->dom()->duration() : 0;
}

void CameraSettingWidget::showTotal(int total)
{
    totalLengthLabel->setText(Tr("Total length:") + QString::number(total));
}

void CameraSettingWidget::reset()
{
    CameraTemplateZudezodaExtraData* data = settings();
    if (data)
        data->resetData();
    const TemplateLoopSettings timing = data ? data->timing : TemplateLoopSettings();

    for (QSpinBox* box : {startBox, endBox}) {
        box->setRange(0, 10000);
        box->setEnabled(false);
    }
    startBox->setValue(timing.startTime);
    endBox->setValue(timing.endTime);
    loopNumBox->setValue(timing.loopNumber);
    intervalBox->setValue(timing.cycleInterval);
    infiniteLoopBox->setChecked(timing.loop);
    noIntervalBox->setChecked(timing.noInterval);
    loopBoxEvent(timing.loop);
    loopTimeBoxEvent(timing.noInterval);
    loopNumBox->setEnabled(false);
    intervalBox->setEnabled(false);

    if (isLoadComp()) {
        setSliderValue(mainCompDuration());
    } else {
        // Nothing loaded: the bar has a nominal range and no length is shown.
        setSliderValue(1000);
        showTotal(0);
    }

    (timing.loopType == 2 ? branchLoopBox : overallCycleBox)->setChecked(true);
    branchLoopBoxEvent(loopTypeGroup->checkedId());

    const int filling = data ? data->filling : 0;
    const int* found = std::find(std::begin(kFillings), std::end(kFillings), filling);
    if (found != std::end(kFillings))
        fillingBox->setCurrentIndex(static_cast<int>(found - std::begin(kFillings)));

    musicButton->setText(Tr("Add background music"));
    resetCameraSouceComboBox();
}

void CameraSettingWidget::loadComp()
{
    reset();
    setSliderValue(mainCompDuration());
    loadCameraSources();
}

void CameraSettingWidget::setSliderValue(int total)
{
    splitBar->setMaximum(total);
    setSliderHandleWidth(total);
    if (CameraTemplateZudezodaExtraData* data = settings()) {
        data->timing.startTime = 0;
        data->timing.endTime = total;
    }
    startBox->setMaximum(total);
    endBox->setMaximum(total);
    startBox->setValue(0);
    endBox->setValue(total);
    showTotal(total);
}

void CameraSettingWidget::setSliderHandleWidth(int length)
{
    const float maximum = static_cast<float>(splitBar->maximum());
    // With no range the handle fills the bar.
    const float width = maximum > 0 ? static_cast<float>(length) / maximum * 300.0f : 300.0f;
    splitBar->setStyleSheet(QString::fromLatin1(kBarStyle)
        + QStringLiteral("QScrollBar::handle:horizontal{background: #5CACFF;min-width:")
        + QString::number(width, 'g', 6)
        + QStringLiteral("px }QScrollBar::sub-line:horizontal{width:0px;}QScrollBar::add-line:horizontal{width:0px;}"));

    const CameraTemplateZudezodaExtraData* data = settings();
    const float start = data ? static_cast<float>(data->timing.startTime) : 0.0f;
    const float free = maximum - static_cast<float>(length);
    // start / (free / maximum); a section over the whole bar has no free room and puts the bar at 0.
    const float value = free > 0 && maximum > 0 ? start * maximum / free : 0.0f;
    splitBar->setValue(std::isfinite(value) ? static_cast<int>(value) : 0);
}

void CameraSettingWidget::scrollValueChanged(int value)
{
    if (!mSliderPressed)
        value = splitBar->value();
    CameraTemplateZudezodaExtraData* data = settings();
    if (!data)
        return;
    TemplateLoopSettings& timing = data->timing;
    const int length = timing.endTime - timing.startTime;
    const int maximum = splitBar->maximum();
    if (isLoadComp() && value == mainCompDuration()) {
        timing.endTime = value;
        timing.startTime = value - length;
    } else {
        timing.startTime = maximum > 0
            ? static_cast<int>(static_cast<float>(value) * static_cast<float>(maximum - length)
                / static_cast<float>(maximum))
            : 0;
        timing.endTime = timing.startTime + length;
    }
    startBox->setMaximum(timing.endTime);
    endBox->setMinimum(timing.startTime);
    startBox->setValue(timing.startTime);
    endBox->setValue(timing.endTime);
}

void CameraSettingWidget::startTimeInputEvent()
{
    CameraTemplateZudezodaExtraData* data = settings();
    if (!data)
        return;
    data->timing.startTime = startBox->value();
    setSliderHandleWidth(data->timing.endTime - data->timing.startTime);
    startBox->setValue(data->timing.startTime);
    endBox->setMinimum(data->timing.startTime);
}

void CameraSettingWidget::endTimeInputEvent()
{
    CameraTemplateZudezodaExtraData* data = settings();
    if (!data)
        return;
    data->timing.endTime = endBox->value();
    setSliderHandleWidth(data->timing.endTime - data->timing.startTime);
    endBox->setValue(data->timing.endTime);
    startBox->setMaximum(data->timing.endTime);
}

void CameraSettingWidget::loopNumInputEvent()
{
    if (CameraTemplateZudezodaExtraData* data = settings()) {
        data->timing.loopNumber = loopNumBox->value();
        loopNumBox->setValue(data->timing.loopNumber);
    }
}

void CameraSettingWidget::loopBoxEvent(bool)
{
    const bool loop = infiniteLoopBox->isChecked();
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->timing.loop = loop;
    loopNumBox->setEnabled(!loop);
}

void CameraSettingWidget::loopTimeInputEvent()
{
    if (CameraTemplateZudezodaExtraData* data = settings()) {
        data->timing.cycleInterval = intervalBox->value();
        intervalBox->setValue(data->timing.cycleInterval);
    }
}

void CameraSettingWidget::loopTimeBoxEvent(bool)
{
    const bool noInterval = noIntervalBox->isChecked();
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->timing.noInterval = noInterval;
    intervalBox->setEnabled(!noInterval);
}

void CameraSettingWidget::branchLoopBoxEvent(int)
{
    const int loopType = overallCycleBox->isChecked() ? 1 : 2;
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->timing.loopType = loopType;
    const bool branching = loopType == 2;
    for (QWidget* widget : std::initializer_list<QWidget*> {
             splitLabel, totalLengthLabel, splitBar, startLabel, endLabel, startBox, endBox })
        widget->setVisible(branching);
    startBox->setEnabled(branching);
    endBox->setEnabled(branching);
}

void CameraSettingWidget::changeImageExpandType(int index)
{
    if (index < 0 || index > 3)
        return;
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->filling = kFillings[index];
}

void CameraSettingWidget::changerCameraSourceType(int index)
{
    CameraTemplateZudezodaExtraData* data = settings();
    if (index < 1 || index > static_cast<int>(mCameraAssets.size())) {
        if (cameraSourceBox->count() > 0 && cameraSourceBox->currentIndex() != 0)
            cameraSourceBox->setCurrentIndex(0);
        if (data)
            data->cameraKey.clear();
        return;
    }
    AssetModel* asset = mCameraAssets[static_cast<size_t>(index - 1)];
    DOM* dom = mDocument ? mDocument->dom() : nullptr;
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
            mCameraAssets.push_back(asset);
            cameraSourceBox->addItem(asset->getDisplayName());
        }
    }
    cameraSourceBox->setCurrentIndex(0);
}

void CameraSettingWidget::resetCameraSouceComboBox()
{
    if (CameraTemplateZudezodaExtraData* data = settings())
        data->cameraKey.clear();
    mCameraAssets.clear();
    const QSignalBlocker blocker(cameraSourceBox);
    cameraSourceBox->clear();
    cameraSourceBox->addItem(Tr("Not selected"));
    cameraSourceBox->setCurrentIndex(0);
}

void CameraSettingWidget::addNewAudio()
{
    if (!isLoadComp()) {
        addAudioCallback(QString(), true);
        return;
    }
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
    if (mFirstShow) {
        mFirstShow = false;
        reset();
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
