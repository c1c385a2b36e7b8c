/*
 * Runs the load, save, preview and export actions of a template page. Each action queues a task
 * that works on the current DocumentModel and reports back through the page's own signals, whose
 * slots close the progress dialog and show the outcome. A load or export that files errors or
 * warnings stops at the validation dialog, whose answer either resumes it or, for a load, discards
 * the document. Tasks hold the page through a QPointer, because it can be destroyed before or
 * while they run.
 */
#include "View/TemplateSDK/BaseTemplateWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>

#include "Fennick.h"
#include "Helper/CacheUtils.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetsBin.h"
#include "Model/CompModifyChecker/CompModifyChecker.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/EditorDataLoader.h"
#include "Model/ZudezodaExtraData.h"
#include "View/ExportDialog.h"
#include "View/RefusalText.h"
#include "View/SettingMenuDialog.h"
#include "View/TemplateSDK/TemplateMessageBox.h"
#include "View/TemplateSDK/VideoPreview.h"
#include "View/TemplateValidationDialog.h"
#include "core/corelog.h"
#include "template/Config.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

BaseTemplateWidget::PreviewPresenter& Presenter()
{
    // One presenter is shared by all pages. It starts empty, which selects the page's own preview
    // dialog.
    static BaseTemplateWidget::PreviewPresenter presenter;
    return presenter;
}

// What the scan reads of the installed kind's settings and the export's music.
void FillCheckInputs()
{
    // The inputs are one shared object, so the fields that belong to a single kind are reset
    // first; otherwise a camera key from an earlier page would still be there when a dynamic
    // template is scanned.
    TemplateCheckInputs& inputs = TemplateCheckInputs::current();
    inputs.templateType = DocumentModel::Current()->templateType();
    inputs.backgroundMusicPath = DocumentModel::AssetsBin()->audioFile();
    inputs.dynamicFillType = 0;
    inputs.cameraKey.clear();
    SettingMenuDialog::FillCheckLimits(inputs);
    ZudezodaExtraData* data = DocumentModel::Current()->zudezodaData();
    // dynamic_cast of a null pointer gives null, so a document without extra data leaves the fill
    // type at 0 and the camera key empty.
    if (auto* dynamic = dynamic_cast<DynamicTemplateZudezodaExtraData*>(data)) {
        inputs.dynamicFillType = dynamic->fillType();
    } else if (auto* camera = dynamic_cast<CameraTemplateZudezodaExtraData*>(data)) {
        inputs.cameraKey = camera->cameraKey;
    }
}

// What made the last reload fail, as one line for the designer; empty when the model does not know.
QString LoadFailureText()
{
    switch (DocumentModel::Current()->loadFailure()) {
    case DocumentModel::kLoadProjectNotSaved:
        return Tr("The project has not been saved yet: save it, then load the comp again.");
    case DocumentModel::kLoadNoActiveComposition:
        return Tr("No comp is active: select the comp to load in After Effects.");
    case DocumentModel::kLoadRefused: {
        // A refusal with a known reason reads "The comp cannot be converted: " and then the
        // reason; without one the colon is left out too.
        const std::string& reason = DocumentModel::DOM()->loadError();
        return Tr("The comp cannot be converted")
            + (reason.empty() ? QString() : ": " + TranslatedRefusal(QString::fromStdString(reason)));
    }
    default:
        return QString();
    }
}

} // namespace

BaseTemplateWidget::BaseTemplateWidget(QWidget* parent, TemplateExportType type)
    : QWidget(parent)
    , mExportType(type)
{
    mValidationDialog = new TemplateValidationDialog(this);
    mPreviewDialog = new VideoPreview(this);
    if (mExportType == kExportDynamic) {
        mPreviewDialog->isDynamicTemplate();
    }

    mProgressDialog = new QProgressDialog(this);
    // Removes the cancel button: the tasks have no way to be stopped halfway.
    mProgressDialog->setCancelButton(nullptr);
    mProgressDialog->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    mProgressDialog->setWindowTitle(Tr("Load comp"));
    mProgressLabel = new QLabel(Tr("Loading comp"));
    // The dialog takes ownership of the label; the member only serves to change its text later.
    mProgressDialog->setLabel(mProgressLabel);
    // Stops the dialog's own timer, which would show it after its minimum duration.
    mProgressDialog->reset();
    mProgressDialog->close();

    // The tasks only emit; the handlers are wired here. An emit from the page's own thread runs
    // its handler before it returns, so code after an emit sees what the handler did.
    connect(this, &BaseTemplateWidget::updateProgressDialog, mProgressDialog, &QProgressDialog::setValue);
    connect(this, &BaseTemplateWidget::notifyDOMChanged, this, &BaseTemplateWidget::handleDOMChanged);
    connect(this, &BaseTemplateWidget::notifyNoDOMLoaded, this, &BaseTemplateWidget::handleNoDOMLoaded);
    connect(this, &BaseTemplateWidget::notifyDOMInvalidWhenLoad, this, &BaseTemplateWidget::handleDOMInvalidWhenLoad);
    connect(
        this, &BaseTemplateWidget::notifyDOMInvalidWhenExport, this, &BaseTemplateWidget::handleDOMInvalidWhenExport);
    connect(this, &BaseTemplateWidget::notifyShowPreviewDialog, this, &BaseTemplateWidget::showPreviewDialog);
    connect(this, &BaseTemplateWidget::notifyShowExportDialog, this, &BaseTemplateWidget::showExportDialog);
    connect(this, &BaseTemplateWidget::notifyDOMLoadSuccess, this, &BaseTemplateWidget::handleDOMLoadSuccess);
    connect(this, &BaseTemplateWidget::notifyExportSuccess, this, &BaseTemplateWidget::handleExportSuccess);
    connect(this, &BaseTemplateWidget::notifyExportFailed, this, &BaseTemplateWidget::handleExportFailed);
    connect(this, &BaseTemplateWidget::notifyPreviewFailed, this, &BaseTemplateWidget::handlePreviewFailed);
    // These two signals resume or end an action that stopped at the validation dialog. Both carry
    // the check type, which tells a load from an export.
    connect(mValidationDialog, &TemplateValidationDialog::signal_btnEvent, this,
        &BaseTemplateWidget::IgnoreErrorAndWarning);
    connect(mValidationDialog, &TemplateValidationDialog::signal_cancelBtnEvent, this,
        &BaseTemplateWidget::CancelAfterValidate);
}

void BaseTemplateWidget::SetPreviewPresenter(PreviewPresenter presenter)
{
    Presenter() = std::move(presenter);
}

bool BaseTemplateWidget::validateDOM(int sdkSupportType, TemplateValidCheckType type)
{
    TemplateCheckManager* store = TemplateCheckManager::shared();
    // The answer below comes from what the store holds, so findings of an earlier scan must go
    // first or they would fail this one.
    store->clear(0);
    FillCheckInputs();
    TemplateValidCheck::ScanDocumentValidation(
        Fennick::Pica(), Fennick::PluginId(), sdkSupportType, type, DocumentModel::DOM(), DocumentModel::AssetsBin());
    // Warnings alone also give false; the user may then choose to go on in the validation dialog.
    return store->getChecks(kCheckGroupErrors).empty() && store->getChecks(kCheckGroupWarnings).empty();
}

bool BaseTemplateWidget::isDOMChanged()
{
    // The checker answers true when the loaded content is intact, hence the negation.
    return !CompModifyChecker::ScanCompWhenExport(Fennick::Pica(), Fennick::PluginId());
}

void BaseTemplateWidget::prepareBeforeLoadComp() { }

void BaseTemplateWidget::prepareForDOM() { }

void BaseTemplateWidget::resetWidget()
{
    closeProgressDialog();
    closePreviewDialog();
}

void BaseTemplateWidget::closePreviewDialog()
{
    if (mPreviewDialog->isVisible()) {
        mPreviewDialog->close();
    }
}

void BaseTemplateWidget::openProgressDialog(const char* title, const char* label)
{
    mProgressDialog->setWindowTitle(Tr(title));
    mProgressLabel->setText(Tr(label));
    // Starts the bar from zero, since the same dialog serves every action and may still hold the
    // value of the last one.
    mProgressDialog->setValue(0);
    mProgressDialog->open();
}

void BaseTemplateWidget::closeProgressDialog()
{
    if (mProgressDialog->isVisible()) {
        mProgressDialog->close();
    }
}

bool BaseTemplateWidget::post(const std::function<void()>& task)
{
    // The word class is needed because the function IdleQueue hides the type of the same name.
    class IdleQueue* queue = Fennick::IdleQueue();
    if (!queue) {
        JXLogError("the template page has no idle queue to run its task on");
        return false;
    }
    // After a false return the task never runs, so a caller that opened the progress dialog must
    // close it itself.
    queue->async(task);
    Fennick::ExecuteIdleQueue();
    return true;
}

DocumentModel::Progress BaseTemplateWidget::progressReport(int scale)
{
    QPointer<BaseTemplateWidget> page(this);
    // The callback is handed to long model calls and may be invoked after the page is gone, so it
    // holds a guarded pointer instead of this.
    return [page, scale](float p) {
        if (page) {
            // The cast drops the fraction: with a scale of 90, 0.5 gives 45 and 0.999 gives 89, so
            // the full scale is reached only at 1.
            emit page->updateProgressDialog(static_cast<int>(p * scale));
        }
    };
}

void BaseTemplateWidget::showBox(int icon, const QString& title, const QString& text)
{
    TemplateMessageBox::Show(parentWidget(), static_cast<QMessageBox::Icon>(icon), title, text);
}

void BaseTemplateWidget::loadCompAction()
{
    // The preview plays the document that the load replaces.
    closePreviewDialog();
    // Runs at once, not in the task, so that the pages let go of the old document before the
    // reload replaces it.
    prepareBeforeLoadComp();
    openProgressDialog(QT_TR_NOOP("Load comp"), QT_TR_NOOP("Loading comp"));
    QPointer<BaseTemplateWidget> page(this);
    const bool posted = post([page] {
        if (!page) {
            return;
        }
        // The reload fills the bar only to 90 and leaves the rest for the editor data. The bar
        // stays below 100 on purpose of the sequence: QProgressDialog hides itself at its maximum,
        // and this dialog has to stay until the load is accepted or rejected.
        const bool loaded = DocumentModel::Current()->reload(page->progressReport(90), nullptr);
        // Setting the value of a modal QProgressDialog processes events, so the page may have been
        // destroyed during the reload.
        if (!page) {
            return;
        }
        emit page->updateProgressDialog(90);
        EditorDataLoader::LoadEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), Fennick::Pica(), Fennick::PluginId());
        if (!loaded) {
            // The two checks, then what failed when the model knows it.
            const QString cause = LoadFailureText();
            page->closeProgressDialog();
            // Cleared before the reset, since resetWidget overrides reload their views from the
            // document.
            DocumentModel::Current()->clear();
            page->resetWidget();
            page->showBox(QMessageBox::Critical, Tr("Unable to load"),
                Tr("The template could not be loaded. Please check") + ":\n1."
                    + Tr("Whether a comp is selected for loading") + "\n2." + Tr("Whether your project is saved") + "\n"
                    + (cause.isEmpty() ? QString() : "\n" + cause));
            return;
        }
        // Check type 0 marks a load and 1 an export. No export choice exists yet at this point, so
        // the SDK support type is 1, the same as the initial value of mSdkSupportType.
        if (page->validateDOM(1, 0)) {
            emit page->notifyDOMLoadSuccess();
        } else {
            emit page->notifyDOMInvalidWhenLoad();
        }
    });
    // No task will run to close the dialog.
    if (!posted) {
        closeProgressDialog();
    }
}

bool BaseTemplateWidget::postUnlessChanged(const std::function<void(BaseTemplateWidget* page)>& work)
{
    QPointer<BaseTemplateWidget> page(this);
    return post([page, work] {
        if (!page) {
            return;
        }
        // The check is made when the task runs, so a deletion in the host after the click is still
        // noticed.
        if (page->isDOMChanged()) {
            emit page->notifyDOMChanged();
            return;
        }
        // The page is alive when work starts, but work gets a plain pointer; anything long has to
        // guard it again, as previewTemplateAction does.
        work(page);
    });
}

void BaseTemplateWidget::saveEditorDataAction()
{
    // Saving without a loaded composition is silently ignored, whereas preview and export tell the
    // user to load one.
    if (!DocumentModel::DOM()->mainComp()) {
        return;
    }
    postUnlessChanged([](BaseTemplateWidget* page) {
        EditorDataLoader::SaveEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), Fennick::Pica(), Fennick::PluginId());
        TemplateMessageBox::Show(page, QMessageBox::Information, Tr("Prompt box"), Tr("Successfully saved"));
    });
}

void BaseTemplateWidget::previewTemplateAction()
{
    if (!DocumentModel::DOM()->mainComp()) {
        handleNoDOMLoaded();
        return;
    }
    // Opened before the change check runs; if that check fails, handleDOMChanged closes it.
    openProgressDialog(QT_TR_NOOP("Export"), QT_TR_NOOP("Exporting"));
    const bool posted = postUnlessChanged([](BaseTemplateWidget* shown) {
        QPointer<BaseTemplateWidget> page(shown);
        const bool exported = DocumentModel::Current()->exportForPreview(page->progressReport(100));
        // Progress updates process events during the export, so the page is tested again before it
        // is used.
        if (!page) {
            return;
        }
        if (exported) {
            // 100 is the default maximum of QProgressDialog, at which it resets and hides itself.
            emit page->updateProgressDialog(100);
            emit page->notifyShowPreviewDialog();
        } else {
            emit page->notifyPreviewFailed();
        }
    });
    if (!posted) {
        closeProgressDialog();
    }
}

void BaseTemplateWidget::showPreviewDialog()
{
    closeProgressDialog();
    const QString folder = DocumentModel::FileBin()->getCacheFolder();
    auto* config = new Core::Config(folder.toUtf8().toStdString(), false);
    if (!config->isValid()) {
        JXLogError("the preview folder %s does not open as a template", folder.toUtf8().constData());
        // An unusable configuration is deleted here and null is passed on, so whoever shows the
        // preview has to accept null.
        delete config;
        config = nullptr;
    }
    // An empty std::function tests false, which leads to the page's own dialog. A presenter that
    // is set takes over config and the built-in dialog stays untouched.
    if (const PreviewPresenter& presenter = Presenter()) {
        presenter(this, config);
        return;
    }
    mPreviewDialog->close();
    mPreviewDialog->showWidthRenderConfig(config);
}

void BaseTemplateWidget::exportDocumentAction()
{
    if (!DocumentModel::DOM()->mainComp()) {
        handleNoDOMLoaded();
        return;
    }
    // No progress dialog yet: the user first chooses a folder in the export dialog, and
    // exportDocument opens the progress afterwards.
    postUnlessChanged([](BaseTemplateWidget* page) { emit page->notifyShowExportDialog(); });
}

void BaseTemplateWidget::showExportDialog()
{
    auto* dialog = new ExportDialog();
    connect(dialog, &ExportDialog::sig_Export, this, &BaseTemplateWidget::exportDocument);
    dialog->showExportDialog();
    // The dialog has no parent to delete it; deleteLater frees it once control is back in the
    // event loop.
    dialog->deleteLater();
}

void BaseTemplateWidget::exportDocument(QString file, int sdkSupportType)
{
    openProgressDialog(QT_TR_NOOP("Export"), QT_TR_NOOP("Exporting"));
    // Kept in members because runExport takes no arguments and may start much later, after the
    // user has chosen to continue in the validation dialog.
    mExportFolder = file;
    mSdkSupportType = sdkSupportType;
    QPointer<BaseTemplateWidget> page(this);
    const bool posted = post([page, sdkSupportType] {
        if (!page) {
            return;
        }
        // Only this path validates. Continuing from the validation dialog goes straight to
        // runExport, otherwise the same findings would stop the export again.
        if (!page->validateDOM(sdkSupportType, 1)) {
            emit page->notifyDOMInvalidWhenExport();
            return;
        }
        page->runExport();
    });
    if (!posted) {
        closeProgressDialog();
    }
}

void BaseTemplateWidget::runExport()
{
    QPointer<BaseTemplateWidget> page(this);
    const bool exported
        = DocumentModel::Current()->exportDocumentToFolder(mExportFolder, progressReport(100), mSdkSupportType, false);
    // The page may have been destroyed while the export ran; from here on members and signals may
    // be used only if it still exists.
    if (!page) {
        return;
    }
    if (exported) {
        emit updateProgressDialog(100);
        emit notifyExportSuccess();
    } else {
        emit notifyExportFailed();
    }
}

void BaseTemplateWidget::handleDOMLoadSuccess()
{
    closeProgressDialog();
    // The hook in which pages fill their controls. It runs both for a document that passed
    // validation and for one whose findings the user ignored.
    prepareForDOM();
}

void BaseTemplateWidget::handleExportSuccess()
{
    closeProgressDialog();
    showBox(QMessageBox::Information, Tr("Save success"), Tr("Template export success"));
}

void BaseTemplateWidget::handleExportFailed()
{
    closeProgressDialog();
    showBox(QMessageBox::Critical, Tr("Export"), ExportFailureText(QT_TR_NOOP("Template export failed")));
}

void BaseTemplateWidget::handlePreviewFailed()
{
    closeProgressDialog();
    showBox(QMessageBox::Critical, Tr("Export"), ExportFailureText(QT_TR_NOOP("Template preview failed")));
}

void BaseTemplateWidget::handleDOMChanged()
{
    closeProgressDialog();
    showBox(QMessageBox::Critical, Tr("Fail to load"),
        Tr("This operation is invalid, detected that some of") + "\n"
            + Tr("the loaded content has been deleted in After Effects"));
}

void BaseTemplateWidget::handleNoDOMLoaded()
{
    closeProgressDialog();
    showBox(QMessageBox::Critical, Tr("No main comp"),
        Tr("Please click first") + "\"" + Tr("Load comp") + "\"" + Tr("Button to load a main composition") + "!");
}

void BaseTemplateWidget::handleDOMInvalidWhenLoad()
{
    // The progress dialog is left open here; for type 0, continuing closes it through
    // handleDOMLoadSuccess and cancelling through CancelAfterValidate.
    mValidationDialog->showValidationDialog(0, [](bool) {});
}

void BaseTemplateWidget::handleDOMInvalidWhenExport()
{
    // Closed before the dialog runs, so that continuing shows the export's progress again.
    closeProgressDialog();
    mValidationDialog->showValidationDialog(1, [](bool) {});
}

void BaseTemplateWidget::IgnoreErrorAndWarning(TemplateValidCheckType type)
{
    // Type 0 accepts the load as if it had passed, 1 exports into the stored folder with the
    // stored SDK support type, and 3 shows the preview. Other types do nothing.
    if (type == 0) {
        emit notifyDOMLoadSuccess();
    } else if (type == 1) {
        openProgressDialog(QT_TR_NOOP("Export"), QT_TR_NOOP("Exporting"));
        QPointer<BaseTemplateWidget> page(this);
        if (!post([page] {
                if (page) {
                    page->runExport();
                }
            })) {
            closeProgressDialog();
        }
    } else if (type == 3) {
        emit notifyShowPreviewDialog();
    }
}

void BaseTemplateWidget::CancelAfterValidate(TemplateValidCheckType type)
{
    // Cancelling an export keeps the loaded document, so the user can correct it and try again;
    // only a cancelled load throws the document away.
    if (type != 0) {
        return;
    }
    closeProgressDialog();
    DocumentModel::Current()->clear();
    resetWidget();
}

} // namespace Fennick
} // namespace NQVideoEngine
