/*
 * Builds the controls that edit a template's loop settings and keeps them in step with the stored
 * values. The settings are fetched through a callback at each use and may be null, in which case
 * the handlers store nothing. One section, from startTime to endTime, is shown twice: as the place
 * and width of the scroll bar's handle, and as two number boxes that bound each other. Dragging
 * moves the section at constant length, while typing a time moves one end and recomputes the
 * handle. reset() reloads every control and calls the click handlers itself.
 */
#include "View/TemplateSDK/LoopSettingGroup.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

#include "Model/ZudezodaExtraData.h"
#include "View/GeneralSettingPanel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// Base style of the bar. A new style sheet replaces the old one whole, so this part is prepended
// each time; its 300px is the full width that setSliderHandleWidth scales against.
const char* const kBarStyle = "QScrollBar{ background: #878787;width:300px;}";

// A number box as wide as its largest value with its suffix needs, and at least 100 pixels.
QSpinBox* NumberBox(QWidget* parent, const QString& suffix, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setAlignment(Qt::AlignCenter);
    box->setSuffix(suffix);
    box->setMaximum(maximum);
    // Read after the suffix and the maximum are set, because both affect the size hint.
    box->setFixedWidth(std::max(100, box->sizeHint().width()));
    return box;
}

// The row is made without a parent, so the caller has to add it to a layout that takes it over.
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

LoopSettingGroup::LoopSettingGroup(QWidget* owner, GeneralSettingPanelGroup* group,
    std::function<TemplateLoopSettings*()> timing, std::function<int()> duration)
    : QObject(owner)
    , mTiming(std::move(timing))
    , mDuration(std::move(duration))
{
    overallCycleBox = new QCheckBox(Tr("Overall cycle"), owner);
    branchLoopBox = new QCheckBox(Tr("Branching loop"), owner);
    overallCycleBox->setChecked(true);
    // The group keeps exactly one of the two boxes checked; ids 1 and 2 are the same numbers as
    // the stored loopType.
    loopTypeGroup = new QButtonGroup(owner);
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
    splitLabel = new QLabel(Tr("Split interval setting:"), owner);
    totalLengthLabel = new QLabel(Tr("Total length:") + QLatin1Char('0'), owner);
    splitRow->addWidget(splitLabel);
    splitRow->addStretch();
    splitRow->addWidget(totalLengthLabel);
    group->addLayout(splitRow);

    auto* barRow = new QHBoxLayout();
    splitBar = new QScrollBar(Qt::Horizontal, owner);
    splitBar->setFixedHeight(40);
    splitBar->setStyleSheet(QString::fromLatin1(kBarStyle)
        + QStringLiteral("QScrollBar::handle:horizontal{background: #5CACFF;min-width:1000px }"));
    barRow->addWidget(splitBar, 4);
    group->addLayout(barRow);

    startLabel = new QLabel(Tr("End of entry time:"), owner);
    startBox = NumberBox(owner, Tr("(fps)"), 10000);
    group->addLayout(CentredRow(startLabel, startBox));
    endLabel = new QLabel(Tr("Opening time:"), owner);
    endBox = NumberBox(owner, Tr("(fps)"), 10000);
    group->addLayout(CentredRow(endLabel, endBox));

    loopNumLabel = new QLabel(Tr("Cycles:"), owner);
    group->addWidget(loopNumLabel);
    auto* countRow = new QHBoxLayout();
    loopNumBox = NumberBox(owner, Tr("(times)"), 1000);
    infiniteLoopBox = new QCheckBox(Tr("Infinite loop"), owner);
    countRow->addWidget(loopNumBox);
    countRow->addWidget(infiniteLoopBox);
    group->addLayout(countRow);

    intervalLabel = new QLabel(Tr("Cycle interval"), owner);
    group->addWidget(intervalLabel);
    auto* intervalRow = new QHBoxLayout();
    intervalBox = NumberBox(owner, Tr("(fps)"), 10000);
    noIntervalBox = new QCheckBox(Tr("No cycle interval"), owner);
    intervalRow->addWidget(intervalBox);
    intervalRow->addWidget(noIntervalBox);
    group->addLayout(intervalRow);

    connect(loopTypeGroup, &QButtonGroup::idClicked, this, &LoopSettingGroup::branchLoopBoxEvent);
    connect(splitBar, &QScrollBar::sliderMoved, this, &LoopSettingGroup::scrollValueChanged);
    // While the handle is dragged, Qt emits actionTriggered as well as sliderMoved. Its argument
    // is an action code, which scrollValueChanged would take for a position during a drag, so that
    // connection is cut until the release.
    connect(splitBar, &QScrollBar::sliderPressed, this, [this] {
        disconnect(splitBar, &QScrollBar::actionTriggered, this, &LoopSettingGroup::scrollValueChanged);
        mSliderPressed = true;
    });
    connect(splitBar, &QScrollBar::sliderReleased, this, [this] {
        // Lets track clicks and arrow steps reach the handler between drags; the unique flag keeps
        // a second release from connecting it twice.
        connect(
            splitBar, &QScrollBar::actionTriggered, this, &LoopSettingGroup::scrollValueChanged, Qt::UniqueConnection);
        mSliderPressed = false;
    });
    connect(startBox, &QSpinBox::editingFinished, this, &LoopSettingGroup::startTimeInputEvent);
    connect(endBox, &QSpinBox::editingFinished, this, &LoopSettingGroup::endTimeInputEvent);
    connect(loopNumBox, &QSpinBox::editingFinished, this, &LoopSettingGroup::loopNumInputEvent);
    connect(infiniteLoopBox, &QCheckBox::clicked, this, &LoopSettingGroup::loopBoxEvent);
    connect(intervalBox, &QSpinBox::editingFinished, this, &LoopSettingGroup::loopTimeInputEvent);
    connect(noIntervalBox, &QCheckBox::clicked, this, &LoopSettingGroup::loopTimeBoxEvent);
}

void LoopSettingGroup::showTotal(int total)
{
    totalLengthLabel->setText(Tr("Total length:") + QString::number(total));
}

// Loads the controls from the settings, or from default ones when there are none. The section ends
// up covering the whole length, since setSliderValue writes 0 and the total to the settings and to
// both boxes.
void LoopSettingGroup::reset()
{
    const TemplateLoopSettings* settings = mTiming();
    const TemplateLoopSettings timing = settings ? *settings : TemplateLoopSettings();

    for (QSpinBox* box : {startBox, endBox}) {
        // Widened first, so that bounds left by an earlier section do not clamp the new values.
        box->setRange(0, 10000);
        box->setEnabled(false);
    }
    startBox->setValue(timing.startTime);
    endBox->setValue(timing.endTime);
    loopNumBox->setValue(timing.loopNumber);
    intervalBox->setValue(timing.cycleInterval);
    infiniteLoopBox->setChecked(timing.loop);
    noIntervalBox->setChecked(timing.noInterval);
    // setChecked does not emit clicked, so the handlers are called by hand, after the boxes they
    // read have been set.
    loopBoxEvent(timing.loop);
    loopTimeBoxEvent(timing.noInterval);
    // Has to follow the two handlers, which enable these boxes when their check box is off.
    loopNumBox->setEnabled(false);
    intervalBox->setEnabled(false);

    const int duration = mDuration();
    if (duration >= 0) {
        setSliderValue(duration);
    } else {
        // Nothing loaded: the bar has a nominal range and no length is shown.
        setSliderValue(1000);
        showTotal(0);
    }

    (timing.loopType == 2 ? branchLoopBox : overallCycleBox)->setChecked(true);
    branchLoopBoxEvent(loopTypeGroup->checkedId());
}

// Sets the bar's range to total and selects all of it. The maximum goes first because the handle
// width is computed from it: a total of 300 gives 300 / 300 * 300 = 300px.
void LoopSettingGroup::setSliderValue(int total)
{
    splitBar->setMaximum(total);
    setSliderHandleWidth(total);
    if (TemplateLoopSettings* timing = mTiming()) {
        timing->startTime = 0;
        timing->endTime = total;
    }
    startBox->setMaximum(total);
    endBox->setMaximum(total);
    startBox->setValue(0);
    endBox->setValue(total);
    showTotal(total);
}

// Sizes the handle for a section of length frames and places it from the stored startTime, so
// callers store a new start first. With a maximum of 300, length 100 and start 50, the handle is
// 100px wide, 200 frames are free and the bar goes to 50 * 300 / 200 = 75.
void LoopSettingGroup::setSliderHandleWidth(int length)
{
    const float maximum = static_cast<float>(splitBar->maximum());
    // With no range the handle fills the bar.
    const float width = maximum > 0 ? static_cast<float>(length) / maximum * 300.0f : 300.0f;
    splitBar->setStyleSheet(QString::fromLatin1(kBarStyle)
        + QStringLiteral("QScrollBar::handle:horizontal{background: #5CACFF;min-width:")
        + QString::number(width, 'g', 6)
        + QStringLiteral("px }QScrollBar::sub-line:horizontal{width:0px;}QScrollBar::add-line:horizontal{width:0px;}"));

    const TemplateLoopSettings* timing = mTiming();
    const float start = timing ? static_cast<float>(timing->startTime) : 0.0f;
    const float free = maximum - static_cast<float>(length);
    // start / (free / maximum); a section over the whole bar has no free room and puts the bar at 0.
    const float value = free > 0 && maximum > 0 ? start * maximum / free : 0.0f;
    splitBar->setValue(std::isfinite(value) ? static_cast<int>(value) : 0);
}

// Moves the section to where the bar now stands, keeping its length. This inverts
// setSliderHandleWidth: at maximum 300 and length 100, position 75 gives start 75 * 200 / 300 = 50
// and end 150.
void LoopSettingGroup::scrollValueChanged(int value)
{
    // A track click arrives as an action before the bar's value moves: its new place is the slider position.
    if (!mSliderPressed)
        value = splitBar->sliderPosition();
    TemplateLoopSettings* timing = mTiming();
    if (!timing)
        return;
    const int length = timing->endTime - timing->startTime;
    const int maximum = splitBar->maximum();
    const int duration = mDuration();
    // At the far end the section is set from its end in whole numbers, so float truncation cannot
    // leave it a frame short: 300 with length 100 gives 200 to 300.
    if (duration >= 0 && value == duration) {
        timing->endTime = value;
        timing->startTime = value - length;
    } else {
        timing->startTime = maximum > 0 ? static_cast<int>(static_cast<float>(value)
                                * static_cast<float>(maximum - length) / static_cast<float>(maximum))
                                        : 0;
        timing->endTime = timing->startTime + length;
    }
    // The bounds move before the values. Going from 200-250 to 0-50, the old minimum of 200 would
    // otherwise clamp the new end.
    startBox->setMaximum(timing->endTime);
    endBox->setMinimum(timing->startTime);
    startBox->setValue(timing->startTime);
    endBox->setValue(timing->endTime);
}

// Moves the start and leaves the end. In a 0-300 section of a 300-frame bar, typing 100 leaves
// length 200, a 200px handle and the bar at 100 * 300 / 100 = 300.
void LoopSettingGroup::startTimeInputEvent()
{
    TemplateLoopSettings* timing = mTiming();
    if (!timing)
        return;
    timing->startTime = startBox->value();
    setSliderHandleWidth(timing->endTime - timing->startTime);
    startBox->setValue(timing->startTime);
    // The end box can no longer go below the new start, which keeps the length from becoming
    // negative.
    endBox->setMinimum(timing->startTime);
}

// Counterpart of startTimeInputEvent: the start stays, and the new end becomes the upper bound of
// the start box.
void LoopSettingGroup::endTimeInputEvent()
{
    TemplateLoopSettings* timing = mTiming();
    if (!timing)
        return;
    timing->endTime = endBox->value();
    setSliderHandleWidth(timing->endTime - timing->startTime);
    endBox->setValue(timing->endTime);
    startBox->setMaximum(timing->endTime);
}

void LoopSettingGroup::loopNumInputEvent()
{
    if (TemplateLoopSettings* timing = mTiming()) {
        timing->loopNumber = loopNumBox->value();
        loopNumBox->setValue(timing->loopNumber);
    }
}

// Ignores its argument and reads the check box, so a click and reset() take the same path. The
// count can be edited only while the loop is not infinite.
void LoopSettingGroup::loopBoxEvent(bool)
{
    const bool loop = infiniteLoopBox->isChecked();
    if (TemplateLoopSettings* timing = mTiming())
        timing->loop = loop;
    loopNumBox->setEnabled(!loop);
}

void LoopSettingGroup::loopTimeInputEvent()
{
    if (TemplateLoopSettings* timing = mTiming()) {
        timing->cycleInterval = intervalBox->value();
        intervalBox->setValue(timing->cycleInterval);
    }
}

void LoopSettingGroup::loopTimeBoxEvent(bool)
{
    const bool noInterval = noIntervalBox->isChecked();
    if (TemplateLoopSettings* timing = mTiming())
        timing->noInterval = noInterval;
    intervalBox->setEnabled(!noInterval);
}

// Stores the loop type and shows the section controls for branching only. Hiding them leaves the
// stored start and end times untouched.
void LoopSettingGroup::branchLoopBoxEvent(int)
{
    const int loopType = overallCycleBox->isChecked() ? 1 : 2;
    if (TemplateLoopSettings* timing = mTiming())
        timing->loopType = loopType;
    const bool branching = loopType == 2;
    for (QWidget* widget :
        std::initializer_list<QWidget*>{splitLabel, totalLengthLabel, splitBar, startLabel, endLabel, startBox, endBox})
        widget->setVisible(branching);
    // reset() disables both boxes before it calls this, so branching has to enable them again.
    startBox->setEnabled(branching);
    endBox->setEnabled(branching);
}

} // namespace Fennick
} // namespace NQVideoEngine
