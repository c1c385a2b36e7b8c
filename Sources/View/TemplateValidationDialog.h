// The window that lists the records of the last template validation: errors and warnings, each split into
// item, layer and effect tables, with a button per row that shows the cause in the host, and buttons to go
// on or cancel whose texts follow the validation's stage.
#pragma once

#include <functional>

#include <QDialog>

#include "Model/Stream/BaseStream.h"
#include "Model/TemplateValidCheck.h"

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace NQVideoEngine {
namespace Fennick {

class TemplateValidationDialog : public QDialog {
    Q_OBJECT

public:
    explicit TemplateValidationDialog(QWidget* parent);

    // Fills the tables from the check store and runs the dialog modally; with no record, calls callback(false)
    // and shows nothing. callback(true) is called just before the modal run.
    void showValidationDialog(TemplateValidCheckType stage, std::function<void(bool)> callback);
    // No error record in the store.
    bool isCompLoad() const;
    // {"error": [...], "warning": [...]} when the store holds records; nothing otherwise.
    void checkToJson(JsonWriter& writer, TemplateValidCheckType stage, bool& hasError, bool& hasWarning);
    static void WriteChecksJson(JsonWriter& writer, const TemplateCheckManager::CheckMap& records, const char* key);

    QTabWidget* tabs() const { return mTabs; }
    QTabWidget* errorTabs() const { return mErrorTabs; }
    QTabWidget* warningTabs() const { return mWarningTabs; }
    // The table of level 1 (errors) or 0 and cause type 0, 1 or 2.
    QTableWidget* table(TemplateWarnLevel level, TemplateCheckCauseType cause) const;
    QPushButton* continueButton() const { return mContinueBtn; }
    QPushButton* cancelButton() const { return mCancelBtn; }

signals:
    void signal_addCheckBack();
    void signal_btnEvent(TemplateValidCheckType stage);
    void signal_cancelBtnEvent(TemplateValidCheckType stage);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes like the cancel button.
    void reject() override;

private:
    void addCheckCallBackEvent();
    void ignoreBtnEvent();
    void fillTable(QTableWidget* table, const std::vector<TemplateCheckBaseModel*>& records, TemplateCheckCauseType cause,
        const QColor& titleColor);

    QTabWidget* mTabs;
    QTabWidget* mErrorTabs;
    QTabWidget* mWarningTabs;
    QTableWidget* mErrorItemTable;
    QTableWidget* mErrorLayerTable;
    QTableWidget* mErrorEffectTable;
    QTableWidget* mWarningItemTable;
    QTableWidget* mWarningLayerTable;
    QTableWidget* mWarningEffectTable;
    QPushButton* mContinueBtn;
    QPushButton* mCancelBtn;
    std::function<void(bool)> mCallBack;
    TemplateValidCheckType mCheckType = 1;
    bool mFirstShow = true;
    bool mContinueClose = false;
    bool mInCloseEvent = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
