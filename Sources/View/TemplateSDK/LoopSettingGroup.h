// The loop block of the sticker and camera settings panels: an overall cycle, or a branching loop over a
// segment of the main composition shown as the handle of a 300-pixel bar, with the cycle count and interval.
#pragma once

#include <functional>

#include <QObject>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QScrollBar;
class QSpinBox;
class QWidget;

namespace NQVideoEngine {
namespace Fennick {

class GeneralSettingPanelGroup;
struct TemplateLoopSettings;

class LoopSettingGroup : public QObject {
    Q_OBJECT
public:
    // Rows go into group, controls are children of owner. timing gives the settings the controls write (null
    // while there are none); duration the main composition's length in frames, negative without one.
    LoopSettingGroup(QWidget* owner, GeneralSettingPanelGroup* group, std::function<TemplateLoopSettings*()> timing,
        std::function<int()> duration);

    // The controls from the settings (or the defaults), their inputs disabled, the bar over the main
    // composition (over 1000 frames, with a total of 0, without one) and the rows of the loop type.
    void reset();
    // The segment covers the whole of total frames.
    void setSliderValue(int total);
    void setSliderHandleWidth(int length);
    void showTotal(int total);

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
    QLabel* loopNumLabel = nullptr;
    QSpinBox* loopNumBox = nullptr;
    QCheckBox* infiniteLoopBox = nullptr;
    QLabel* intervalLabel = nullptr;
    QSpinBox* intervalBox = nullptr;
    QCheckBox* noIntervalBox = nullptr;

public slots:
    void branchLoopBoxEvent(int id);
    void scrollValueChanged(int value);
    void startTimeInputEvent();
    void endTimeInputEvent();
    void loopNumInputEvent();
    void loopBoxEvent(bool checked);
    void loopTimeInputEvent();
    void loopTimeBoxEvent(bool checked);

private:
    std::function<TemplateLoopSettings*()> mTiming;
    std::function<int()> mDuration;
    bool mSliderPressed = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
