// The base of the template-kind workspace pages: the load, save, preview and export actions, each run as one
// task of the host's idle queue behind a progress dialog, with the validation dialog deciding whether a load
// or an export goes on.
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "Model/DocumentModel.h"
#include "Model/TemplateValidCheck.h"

class QLabel;
class QProgressDialog;

namespace NQVideoEngine {
namespace Core {
class Config;
}
namespace Fennick {

class TemplateValidationDialog;
class VideoPreview;

// 1 the normal, sticker and camera pages, 2 the dynamic page, 3 the filter page.
enum TemplateExportType : int32_t {
    kExportNormal = 1,
    kExportDynamic = 2,
    kExportFilter = 3,
};

class BaseTemplateWidget : public QWidget {
    Q_OBJECT
public:
    BaseTemplateWidget(QWidget* parent, TemplateExportType type);

    // The template kind the page builds (1, 2, 4, 128 or 256).
    virtual int templateType() const = 0;
    TemplateExportType exportType() const { return mExportType; }

    // Clears the check store, scans the export document and answers whether no error and no warning was filed.
    virtual bool validateDOM(int sdkSupportType, TemplateValidCheckType type);
    // Something that was loaded has since been deleted in the host.
    virtual bool isDOMChanged();
    virtual void prepareBeforeLoadComp();
    // A loaded document was accepted; pages fill their controls from it.
    virtual void prepareForDOM();
    // Back to the empty page: the progress and preview windows close.
    virtual void resetWidget();

    // Shows the preview of the exported cache folder; takes config, which is null when the folder does not
    // open as a template.
    using PreviewPresenter = std::function<void(BaseTemplateWidget* page, Core::Config* config)>;
    // Replaces how every page shows its preview; an empty function puts the page's preview dialog back.
    static void SetPreviewPresenter(PreviewPresenter presenter);

    TemplateValidationDialog* validationDialog() const { return mValidationDialog; }
    VideoPreview* previewDialog() const { return mPreviewDialog; }
    QProgressDialog* progressDialog() const { return mProgressDialog; }
    const QString& exportFolder() const { return mExportFolder; }
    int sdkSupportType() const { return mSdkSupportType; }

signals:
    void updateProgressDialog(int value);
    void notifyDOMChanged();
    void notifyNoDOMLoaded();
    void notifyDOMInvalidWhenLoad();
    void notifyDOMInvalidWhenExport();
    void notifyShowPreviewDialog();
    void notifyShowExportDialog();
    void notifyDOMLoadSuccess();
    void notifyExportSuccess();
    void notifyExportFailed();
    void notifyPreviewFailed();

public slots:
    void handleDOMLoadSuccess();
    void handleExportSuccess();
    void handleExportFailed();
    void handlePreviewFailed();
    void showPreviewDialog();
    void showExportDialog();
    void IgnoreErrorAndWarning(TemplateValidCheckType type);
    void CancelAfterValidate(TemplateValidCheckType type);
    void saveEditorDataAction();
    void loadCompAction();
    void previewTemplateAction();
    void exportDocumentAction();
    void exportDocument(QString file, int sdkSupportType);
    void handleDOMChanged();
    void handleDOMInvalidWhenLoad();
    void handleDOMInvalidWhenExport();
    void handleNoDOMLoaded();

private:
    void openProgressDialog(const char* title, const char* label);
    void closeProgressDialog();
    // The preview stops playing and closes.
    void closePreviewDialog();
    // Posts task to the plug-in's idle queue; false, logged, without one.
    bool post(const std::function<void()>& task);
    // Posts a task that runs work unless loaded content was deleted in the host (then notifyDOMChanged).
    bool postUnlessChanged(const std::function<void(BaseTemplateWidget* page)>& work);
    // Emits updateProgressDialog with the fraction times scale while the page lives.
    DocumentModel::Progress progressReport(int scale);
    // The export into the stored folder, reported by a signal.
    void runExport();
    void showBox(int icon, const QString& title, const QString& text);

    const TemplateExportType mExportType;
    TemplateValidationDialog* mValidationDialog = nullptr;
    QString mExportFolder;
    int mSdkSupportType = 1;
    QProgressDialog* mProgressDialog = nullptr;
    QLabel* mProgressLabel = nullptr;
    VideoPreview* mPreviewDialog = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
