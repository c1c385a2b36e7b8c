// Asks for the export folder and the engine generations the template must play on; and a progress dialog of
// an export with its transcodes.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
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

// Two bars, one for the transcode under way (with "Transcoding" and its number of the total) and one for
// the export, and a cancel button. Both bars start half full.
class ExportProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportProgressDialog(QWidget* parent = nullptr);

    void setTotalTranscodeCount(int count);
    // The next transcode begins.
    void startNewTranscode();
    int totalTranscodeCount() const { return mTotal; }
    int currentTranscode() const { return mCurrent; }

    QLabel* titleLabel = nullptr;
    QLabel* transcodeLabel = nullptr;
    QProgressBar* transcodeBar = nullptr;
    QLabel* exportLabel = nullptr;
    QProgressBar* exportBar = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    void cancelExport();

public slots:
    // Fractions from 0 to 1; the bars show whole percent, truncated.
    void currentTranscodeProgressChanged(float fraction);
    void exportProgressChanged(float fraction);

protected:
    // However it closes, the transcode count starts again.
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showTranscode();
    void resetCount();

    int mTotal = 0;
    int mCurrent = -1;
};

} // namespace Fennick
} // namespace NQVideoEngine
