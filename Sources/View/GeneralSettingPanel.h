// The titled side-panel frame of the plug-in's pages and dialogs: an optional coloured header row, an
// optional vertical scroll area and a column of titled setting groups.
#pragma once

#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSlider;
class QSpinBox;

namespace NQVideoEngine {
namespace Fennick {

// One group: a vertical layout whose first row is the group title.
class GeneralSettingPanelGroup : public QVBoxLayout {
    Q_OBJECT
public:
    // The title, with rightWidget (when given) at the right end of the title row.
    GeneralSettingPanelGroup(const QString& title, QWidget* rightWidget);
    // A title row showing text in white; the first string is not used.
    GeneralSettingPanelGroup(const QString& unused, const QString& text);

    // A row of a label, a slider and a spin box that follow each other; ranges are the caller's.
    void addSlider(const QString& label, QSlider** slider, QSpinBox** spinBox);
    void addSlider(const QString& label, QSlider** slider, QDoubleSpinBox** spinBox);

    QLabel* titleLabel = nullptr;
};

// Owns the column of groups.
class BaseGeneralSettingPanel : public QWidget {
    Q_OBJECT
public:
    // deferLayout: the column is not installed as the widget's layout (a subclass places it).
    BaseGeneralSettingPanel(QWidget* parent, bool deferLayout);

    // A new group appended to the column; rows added to it appear below its title in order.
    GeneralSettingPanelGroup* addSettingGroup(const QString& title, QWidget* rightWidget);

    QVBoxLayout* contentLayout = nullptr;
};

class GeneralSettingPanel : public BaseGeneralSettingPanel {
    Q_OBJECT
public:
    GeneralSettingPanel(const QString& title, const QString& iconPath, bool addBottomStretch, bool scrollable,
        QWidget* parent = nullptr);

    // Without a header (built with an empty title) there is no title to change and nothing happens.
    void setPanelTitle(const QString& title);
    // The least width that shows the content whole; a scrolled panel leaves room for its scroll bar.
    int contentWidthHint() const;

    QVBoxLayout* outerLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* iconLabel = nullptr;
    QPixmap iconPixmap;
    QWidget* headerWidget = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    QLabel* extraLabel = nullptr;

private:
    void init(const QString& title, const QString& iconPath, bool addBottomStretch, bool scrollable);
};

} // namespace Fennick
} // namespace NQVideoEngine
