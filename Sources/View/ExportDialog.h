// Asks for the export folder and the engine generations the template must play on.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // Settings key of the folder last chosen with the picker.
    static const char* const kExportFolderKey;

    explicit ExportDialog(QWidget* parent = nullptr);

    // Runs the dialog modally; its result.
    int showExportDialog();
    // 0 only SDK 2.0, 1 only SDK 3.0, 2 both.
    int sdkSupportType() const;

    QLineEdit* pathEdit = nullptr;
    QPushButton* selectPathButton = nullptr;
    QRadioButton* sdk2Radio = nullptr;
    QRadioButton* sdk3Radio = nullptr;
    QRadioButton* bothSdkRadio = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    void sig_Export(QString path, int sdkSupport);

public slots:
    // "Confirm export": an existing folder is emitted and the dialog closes; otherwise a message.
    void exportBtnEvent();
    // "...": the picked folder goes into the path and is remembered.
    void selectPathBtnEvent();

private:
    QVBoxLayout* mainLayout = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
