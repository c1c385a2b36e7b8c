// The settings dialog and the process-wide holder of the export options and the security-check limits.
#pragma once

#include <QDialog>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace NQVideoEngine {
namespace Fennick {

class GeneralSettingPanel;
struct TemplateCheckInputs;

// Language, render options and export options.
class BasicSettingWidget : public QWidget {
public:
    explicit BasicSettingWidget(QWidget* parent = nullptr);

    int getRenderAttrNum() const { return renderAttrNum; }
    int getJXAttrNum() const { return jxAttrNum; }
    void setRenderAttrNum(int value) { renderAttrNum = value; }
    // Bit 2 is always on.
    void setJXAttrNum(int value) { jxAttrNum = value | 2; }
    // Reads the stored options into the bits and the check boxes.
    void loadStored();

    GeneralSettingPanel* generalPanel = nullptr;
    GeneralSettingPanel* exportPanel = nullptr;
    QComboBox* languageComboBox = nullptr;
    QCheckBox* oitCheckBox = nullptr;
    QCheckBox* groupSizeCheckBox = nullptr;
    QCheckBox* oldMaskCheckBox = nullptr;
    QCheckBox* durationFieldsCheckBox = nullptr;
    QCheckBox* noOriginFileCheckBox = nullptr;

private:
    QCheckBox* addOptionRow(QFormLayout* form, QWidget* label, const QString& tooltip, int* bits, int bit);

    int renderAttrNum = 0;
    int jxAttrNum = 0;
};

// The largest composition or asset size that the security check accepts.
class CheckSettingWidget : public QWidget {
public:
    explicit CheckSettingWidget(QWidget* parent = nullptr);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Store the value and show it in the spin box.
    void setWidth(int value);
    void setHeight(int value);

    GeneralSettingPanel* sizePanel = nullptr;
    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QBoxLayout* mainLayout = nullptr;

private:
    int width = 4096;
    int height = 4096;
};

class SettingMenuDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingMenuDialog(QWidget* parent = nullptr);

    // The one dialog of the process, created on first use without a parent and never destroyed.
    static SettingMenuDialog* shared();

    BasicSettingWidget* basicSetting() const { return basicSettingWidget; }
    CheckSettingWidget* checkSetting() const { return checkSettingWidget; }
    // Loads the stored values into both pages; the language choice is not touched.
    void componentInitialize();
    // The confirmed size limits of the security check written into the scan's inputs.
    static void FillCheckLimits(TemplateCheckInputs& inputs);

    QPushButton* cancelButton = nullptr;
    QPushButton* confirmButton = nullptr;
    QTabWidget* tabWidget = nullptr;

public slots:
    // Confirms: tells that the settings apply after reloading, stores them and hides the dialog.
    void setSettings();

    // Discards unconfirmed changes and hides the dialog: the cancel button and Escape.
    void reject() override;

protected:
    // Discards unconfirmed changes, as the cancel button does.
    void closeEvent(QCloseEvent* event) override;

private:
    CheckSettingWidget* checkSettingWidget = nullptr;
    BasicSettingWidget* basicSettingWidget = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
