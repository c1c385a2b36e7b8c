// The left column of the editing-module workspace: the module kind's introduction with its tutorial and
// composition buttons, then the module's name, interpolation switch, option boxes and export button.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class GeneralSettingPanel;

class EditSDKTemplateSettingPanel : public QWidget {
    Q_OBJECT
public:
    EditSDKTemplateSettingPanel(const QString& title, const QString& iconPath);

    void setIntroContent(const QString& html);
    void setName(const QString& name);
    QString getName() const;
    // The name, the export button and every option box; the switch and the other buttons stay enabled.
    void setSettingsEnabled(bool enabled);

    QCheckBox* interpolateCheckBox() const { return mInterpolate; }
    // The workspace adds its option boxes here.
    QVBoxLayout* optionLayout() const { return mOptions; }
    // The least width that shows both panels' content whole.
    int contentWidthHint() const;
    QTextBrowser* introText() const { return mIntro; }
    QLineEdit* nameEdit() const { return mName; }
    QPushButton* createCompButton() const { return mCreate; }
    QPushButton* tutorialButton() const { return mTutorial; }
    QPushButton* loadButton() const { return mLoad; }
    QPushButton* exportButton() const { return mExport; }

signals:
    void shouldCreateTemplateComp();
    void shouldShowTutorial();
    void shouldLoadTemplate();
    void shouldExportTemplate();

private:
    GeneralSettingPanel* mIntroPanel = nullptr;
    QTextBrowser* mIntro = nullptr;
    QPushButton* mCreate = nullptr;
    QPushButton* mTutorial = nullptr;
    GeneralSettingPanel* mSettingsPanel = nullptr;
    QPushButton* mLoad = nullptr;
    QLineEdit* mName = nullptr;
    QCheckBox* mInterpolate = nullptr;
    QVBoxLayout* mOptions = nullptr;
    QPushButton* mExport = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
