/*
 * Builds the settings panel from nested layouts: rows sit in a group, groups in a content column,
 * and the column goes either straight into the outer layout or into a scroll area below the
 * header. Most widgets are made without a parent and get one when their layout is installed on a
 * widget, so the panel ends up owning them. The pointers handed out for sliders, boxes and groups
 * are therefore not for the caller to delete.
 */
#include "View/GeneralSettingPanel.h"

#include <algorithm>

#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>

#include "Fennick.h"
#include "View/StyleSheet.h"
#include "View/WidgetFit.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kSliderStyle
    = "QSlider::handle:horizontal {border-radius: 5px; background:rgb(202, 202, 202); margin: -5px 0px; "
      "width:12px;}\nQSlider::groove:horizontal{height:10px;border-radius:8px;background:rgb(30, 30, 30);}\n"
      "QSlider::sub-page::horizontal{height:8px;border-radius:4px; background:rgb(43, 136, 205);}";

// The class keyword is needed because a function of the same name hides the type. Without a style
// object a dark grey is used.
QColor HintColor()
{
    class StyleSheet* style = Fennick::StyleSheet();
    return style ? style->hintColor() : QColor(28, 28, 28);
}

// Slider and box drive each other; the loop ends because setValue emits valueChanged only when the
// value really changes. Until the caller sets ranges, Qt's defaults hold, 0 to 99 for the slider
// and a QSpinBox, and values beyond them are clamped.
template <typename Box, typename Value> void AddSliderRow(QVBoxLayout* group, const QString& text, QSlider** slider, Box** spinBox, int width)
{
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = label->font();
    // A font sized in pixels reports a point size of -1 and is left alone. Otherwise 9 points
    // become 8, and the test keeps the result above zero.
    if (font.pointSizeF() > 1)
        font.setPointSizeF(font.pointSizeF() - 1);
    label->setFont(font);
    row->addWidget(label, 0, Qt::AlignVCenter);

    auto* bar = new QSlider(Qt::Horizontal);
    bar->setMinimumHeight(20);
    bar->setStyleSheet(QString::fromLatin1(kSliderStyle));
    row->addWidget(bar, 1, Qt::AlignVCenter);

    auto* box = new Box();
    box->setFixedWidth(width);
    row->addWidget(box);
    group->addLayout(row);

    // With the box as context, the connection ends when the box is destroyed, so the lambda does
    // not run on a deleted one.
    QObject::connect(bar, &QSlider::valueChanged, box, [box](int value) { box->setValue(value); });
    QObject::connect(box, QOverload<Value>::of(&Box::valueChanged), bar,
        [bar](Value value) { bar->setValue(static_cast<int>(value)); });
    *slider = bar;
    *spinBox = box;
}

} // namespace

GeneralSettingPanelGroup::GeneralSettingPanelGroup(const QString& title, QWidget* rightWidget)
{
    titleLabel = new QLabel(title);
    titleLabel->setPalette(QPalette());
    // Widget fonts are usually point-sized (pixel size -1): enlarge the size the font is shown at.
    QFont font = titleLabel->font();
    // A title shown at 12 pixels gets 14; adding to the font's own pixel size would give -1 + 2 =
    // 1.
    font.setPixelSize(QFontInfo(font).pixelSize() + 2);
    titleLabel->setFont(font);
    if (rightWidget) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        row->addWidget(titleLabel);
        row->addStretch();
        row->addWidget(rightWidget);
        addLayout(row);
    } else {
        addWidget(titleLabel, 0, Qt::AlignTop);
    }
}

GeneralSettingPanelGroup::GeneralSettingPanelGroup(const QString&, const QString& text)
{
    titleLabel = new QLabel(text);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white, Qt::SolidPattern));
    titleLabel->setPalette(palette);
    addWidget(titleLabel, 0, Qt::AlignTop);
}

void GeneralSettingPanelGroup::addSlider(const QString& label, QSlider** slider, QSpinBox** spinBox)
{
    AddSliderRow<QSpinBox, int>(this, label, slider, spinBox, 70);
}

void GeneralSettingPanelGroup::addSlider(const QString& label, QSlider** slider, QDoubleSpinBox** spinBox)
{
    AddSliderRow<QDoubleSpinBox, double>(this, label, slider, spinBox, 100);
}

BaseGeneralSettingPanel::BaseGeneralSettingPanel(QWidget* parent, bool deferLayout)
    : QWidget(parent)
{
    contentLayout = new QVBoxLayout();
    contentLayout->setContentsMargins(14, 14, 14, 14);
    // A widget accepts only one layout, so a subclass that installs an outer layout must defer
    // this one and place the column itself.
    if (!deferLayout)
        setLayout(contentLayout);
}

GeneralSettingPanelGroup* BaseGeneralSettingPanel::addSettingGroup(const QString& title, QWidget* rightWidget)
{
    auto* group = new GeneralSettingPanelGroup(title, rightWidget);
    contentLayout->addLayout(group, 0);
    return group;
}

GeneralSettingPanel::GeneralSettingPanel(
    const QString& title, const QString& iconPath, bool addBottomStretch, bool scrollable, QWidget* parent)
    : BaseGeneralSettingPanel(parent, true)
{
    // Must come before init, which hands the pixmap to the icon label.
    if (!iconPath.isEmpty())
        iconPixmap.load(iconPath);
    init(title, iconPath, addBottomStretch, scrollable);
}

void GeneralSettingPanel::setPanelTitle(const QString& title)
{
    if (titleLabel)
        titleLabel->setText(title);
}

int GeneralSettingPanel::contentWidthHint() const
{
    if (!scrollArea)
        return minimumSizeHint().width();
    const QMargins margins = outerLayout ? outerLayout->contentsMargins() : QMargins();
    const int header = headerWidget ? headerWidget->minimumSizeHint().width() : 0;
    // The scroll area's own minimum does not reflect its content, so the width is added up here: a
    // header of 180 and a column of 240 give 240 + 6 + 6 = 252.
    return std::max(header, ScrollColumnWidth(scrollArea)) + margins.left() + margins.right();
}

void GeneralSettingPanel::init(const QString& title, const QString& iconPath, bool addBottomStretch, bool scrollable)
{
    if (scrollable) {
        scrollArea = new QScrollArea(this);
        scrollArea->setBackgroundRole(QPalette::Window);
        scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The inner widget follows the viewport's width. With the horizontal bar off, content
        // wider than the viewport cannot be scrolled to, which is why contentWidthHint matters.
        scrollArea->setWidgetResizable(true);
        auto* inner = new QWidget();
        inner->setLayout(contentLayout);
        // The layout must be on the inner widget before this call, or Qt would not show the
        // widget.
        scrollArea->setWidget(inner);
    }
    outerLayout = new QVBoxLayout();
    outerLayout->setContentsMargins(6, 6, 6, 6);

    // An empty title drops the whole header, icon included, and leaves its pointers null;
    // setPanelTitle and contentWidthHint test for that.
    if (!title.isEmpty()) {
        titleLabel = new QLabel(title);
        QFont font = titleLabel->font();
        font.setWeight(75);
        titleLabel->setFont(font);
        titleLabel->setFixedHeight(32);
        QPalette palette = titleLabel->palette();
        palette.setBrush(QPalette::All, titleLabel->backgroundRole(), HintColor());
        palette.setBrush(QPalette::All, QPalette::WindowText, Qt::white);
        titleLabel->setPalette(palette);
        titleLabel->setAutoFillBackground(true);

        extraLabel = new QLabel();
        extraLabel->setScaledContents(true);

        headerWidget = new QWidget(this);
        // The label's palette is reused so that the spacing around icon and title is painted in
        // the hint colour too.
        headerWidget->setPalette(palette);
        headerWidget->setAutoFillBackground(true);
        headerLayout = new QHBoxLayout(headerWidget);
        headerLayout->setContentsMargins(0, 0, 0, 0);
        headerLayout->addSpacing(10);
        if (!iconPath.isEmpty()) {
            iconLabel = new QLabel();
            iconLabel->setFixedSize(22, 22);
            iconLabel->setScaledContents(true);
            iconLabel->setPixmap(iconPixmap);
            headerLayout->addWidget(iconLabel);
        }
        headerLayout->addWidget(titleLabel);
        headerLayout->addWidget(extraLabel);
        headerLayout->addStretch();
        outerLayout->addWidget(headerWidget, 0, Qt::AlignTop);
    }

    if (scrollable) {
        outerLayout->addWidget(scrollArea, 1);
    } else {
        outerLayout->addLayout(contentLayout, 1);
        // The stretch request counts only here; a scrolled panel ignores it.
        if (addBottomStretch)
            outerLayout->addStretch();
    }
    setLayout(outerLayout);
}

} // namespace Fennick
} // namespace NQVideoEngine
