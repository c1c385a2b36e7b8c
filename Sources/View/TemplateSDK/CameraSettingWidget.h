// The settings column of the camera template page: the camera screen asset, how the camera picture fills
// it, the loop arrangement with its split points, the loop count and interval, and the background music.
#pragma once

#include <vector>

#include "View/GeneralSettingPanel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class CameraTemplateZudezodaExtraData;
class LoopSettingGroup;
class TemplateSettingsDocument;

class CameraSettingWidget : public GeneralSettingPanel {
    Q_OBJECT
public:
    explicit CameraSettingWidget(QWidget* parent = nullptr);

    // The export the controls write into; not owned.
    void setDocument(TemplateSettingsDocument* document) { mDocument = document; }

    // The defaults back into the export settings and the controls.
    void reset();
    // reset(), then the split bar over the main composition and the camera screen choices.
    void loadComp();
    bool isLoadComp() const;
    void setSliderValue(int total);
    void setSliderHandleWidth(int length);
    void loadCameraSources();
    void resetCameraSouceComboBox();

    QComboBox* cameraSourceBox = nullptr;
    QComboBox* fillingBox = nullptr;
    QCheckBox* overallCycleBox = nullptr;
    QCheckBox* branchLoopBox = nullptr;
    QButtonGroup* loopTypeGroup = nullptr;
    QLabel* splitLabel = nullptr;
    QLabel* totalLengthLabel = nullptr;
    QScrollBar* splitBar = nullptr;
    QLabel* startLabel = nullptr;
    QSpinBox* startBox = nullptr;
    QLabel* endLabel = nullptr;
    QSpinBox* endBox = nullptr;
    QSpinBox* loopNumBox = nullptr;
    QCheckBox* infiniteLoopBox = nullptr;
    QSpinBox* intervalBox = nullptr;
    QCheckBox* noIntervalBox = nullptr;
    QPushButton* musicButton = nullptr;

signals:
    void audioFileChanged(QString path, bool showError);

public slots:
    void changerCameraSourceType(int index);
    void changeImageExpandType(int index);
    void branchLoopBoxEvent(int id);
    void scrollValueChanged(int value);
    void startTimeInputEvent();
    void endTimeInputEvent();
    void loopNumInputEvent();
    void loopBoxEvent(bool checked);
    void loopTimeInputEvent();
    void loopTimeBoxEvent(bool checked);
    void addNewAudio();
    void addAudioCallback(QString path, bool showError);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CameraTemplateZudezodaExtraData* settings() const;
    int mainCompDuration() const;

    TemplateSettingsDocument* mDocument = nullptr;
    std::vector<AssetModel*> mCameraAssets;
    LoopSettingGroup* mLoop = nullptr;
    bool mFirstShow = true;
};

} // namespace Fennick
} // namespace NQVideoEngine
