/*
 * Runs the workspace for one kind of editing module: loading a composition, checking it, exporting
 * it and previewing it. Work on the document is posted to the idle queue through postTask, and its
 * outcome comes back as one of the page's own signals, which the constructor connects to handlers
 * that update the panels or show a message. The panels share the current document, so
 * initUIFromLoadedComp refreshes or empties them together. Checks carry a stage number, 0 for
 * loading, 1 for exporting and 3 for previewing, which decides how the flow goes on after the
 * validation dialog.
 */
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Helper/CacheUtils.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetModel.h"
#include "Model/CompModel.h"
#include "Model/CompModifyChecker/CompModifyChecker.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/ZudezodaExtraData.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetExplorer.h"
#include "View/AssetsBinAccess.h"
#include "View/EditSDK/EditSDKCreateCompDialog.h"
#include "View/EditSDK/EditSDKLayerPanel.h"
#include "View/EditSDK/EditSDKPlayerPanel.h"
#include "View/EditSDK/EditSDKTemplateSettingPanel.h"
#include "View/ExportDialog.h"
#include "View/LabelComboBox.h"
#include "View/MainDialog.h"
#include "View/RefusalText.h"
#include "View/SettingMenuDialog.h"
#include "View/TemplateValidationDialog.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

// Settings keys for the base addresses of the tutorial sites; openTutorialPage picks one by
// language and appends the kind's page name.
const char* const GeneralEditSDKTemplateWidget::kTutorialSiteZhKey = "web/tutorialSiteZh";
const char* const GeneralEditSDKTemplateWidget::kTutorialSiteEnKey = "web/tutorialSiteEn";

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// One row per module kind. The name is kept untranslated and goes through Tr when asked for; the
// pages are bare file names without the site's address.
struct ModuleKind {
    int type;
    const char* name;
    const char* icon;
    const char* pageZh;
    const char* pageEn;
};

// QT_TR_NOOP only marks the names for the translation tools. This static table is built before a
// translator can be installed, so translating here would fix the names in the source language.
const ModuleKind kKinds[] = {
    {1, QT_TR_NOOP("Video Transition"), ":icons/tpls/vt.png", "page_206.html", "page_199.html"},
    {2, QT_TR_NOOP("Filter"), ":icons/tpls/f.png", "page_209.html", "page_198.html"},
    {3, QT_TR_NOOP("Video Effect"), ":icons/tpls/ve.png", "page_211.html", "page_195.html"},
    {4, QT_TR_NOOP("Video Animation"), ":icons/tpls/va.png", "page_207.html", "page_194.html"},
    {5, QT_TR_NOOP("Track Animation"), ":icons/tpls/sa.png", "page_210.html", "page_202.html"},
    {6, QT_TR_NOOP("Text Bubble"), ":icons/tpls/tb.png", "page_205.html", "page_192.html"},
    {7, QT_TR_NOOP("Text Style"), ":icons/tpls/ts.png", "page_203.html", "page_191.html"},
    {8, QT_TR_NOOP("Text Animation"), ":icons/tpls/ta.png", "page_204.html", "page_193.html"},
    {66, QT_TR_NOOP("Sticker"), ":icons/tpls/sticker.png", "page_208.html", "page_190.html"},
};

// Searches by number because the kinds are not contiguous (8 is followed by 66). Returns null for
// an unknown kind, which the callers turn into an empty string.
const ModuleKind* KindOf(int type)
{
    for (const ModuleKind& kind : kKinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

// The values stored for the items of the follow, extend and size boxes, by item index.
const int kFollowValues[] = {-1, 3, 1, 2};
// The order has to match the items of the box built in the constructor: "None" is item 0 and
// stores -1, "Freeze End" is item 3 and stores 3.
const int kExtendValues[] = {-1, 1, 2, 3};

// Takes untranslated texts and translates them here. The box has no parent until it is added to
// the option layout.
LabelComboBox* OptionBox(const char* label, std::initializer_list<const char*> items)
{
    auto* box = new LabelComboBox(Tr(label));
    for (const char* item : items) {
        box->comboBox->addItem(Tr(item));
    }
    return box;
}

// Modal: exec returns only after the user closes the box, so bring the page into its final state
// before calling this.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

// Null when the current document has no extra data or data of another type, so callers have to
// test the result.
EditTemplateZudezodaExtraData* ModuleData()
{
    return dynamic_cast<EditTemplateZudezodaExtraData*>(DocumentModel::Current()->zudezodaData());
}

} // namespace

// Creates the panels for the kind, arranges them in nested splitters and then connects the page's
// signals to its own handlers. The settings column stands on the left; on the right the player and
// editor tabs and the asset explorer lie above the layer timelines.
GeneralEditSDKTemplateWidget::GeneralEditSDKTemplateWidget(int type, QWidget* parent)
    : QWidget(parent)
    , mType(type)
{
    mValidationDialog = new TemplateValidationDialog(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);

    mSettingPanel = new EditSDKTemplateSettingPanel(NameForTemplateType(type), IconForTemplateType(type));
    mSettingPanel->setIntroContent(DescriptionForTemplateType(type));
    // Only kinds that run over time get the follow and extend boxes, and only the video effect a
    // size box. prepareBeforeExport tests the box pointers for that reason.
    if (type == kModuleVideoEffect || type == kModuleVideoAnimation || type == kModuleTrackAnimation
        || type == kModuleTextAnimation) {
        mTimeFollowBox = OptionBox(QT_TR_NOOP("Time Follow Type"),
            {QT_TR_NOOP("None"), QT_TR_NOOP("Whole Process"), QT_TR_NOOP("Follow Start"), QT_TR_NOOP("Follow End")});
        mSettingPanel->optionLayout()->addWidget(mTimeFollowBox);
        mTimeExtendBox = OptionBox(QT_TR_NOOP("Time Extend Type"),
            {QT_TR_NOOP("None"), QT_TR_NOOP("Loop"), QT_TR_NOOP("Stretch"), QT_TR_NOOP("Freeze End")});
        mSettingPanel->optionLayout()->addWidget(mTimeExtendBox);
        if (type == kModuleVideoEffect) {
            mSizeAdaptBox = OptionBox(
                QT_TR_NOOP("Size Adapt Type"), {QT_TR_NOOP("None"), QT_TR_NOOP("Stretch"), QT_TR_NOOP("Cut")});
            mSettingPanel->optionLayout()->addWidget(mSizeAdaptBox);
        }
    }
    // Comes after the option boxes so that they count in the hint. A hint of 240 gives the minimum
    // of 265, a hint of 300 gives 300.
    mSettingPanel->setFixedWidth(std::max(265, mSettingPanel->contentWidthHint()));
    // Nothing is loaded yet; initUIFromLoadedComp turns the settings on after a successful load.
    mSettingPanel->setSettingsEnabled(false);
    connect(mSettingPanel, &EditSDKTemplateSettingPanel::shouldCreateTemplateComp, this,
        &GeneralEditSDKTemplateWidget::createTemplateComp);
    connect(mSettingPanel, &EditSDKTemplateSettingPanel::shouldLoadTemplate, this,
        &GeneralEditSDKTemplateWidget::loadTemplateFromComp);
    connect(mSettingPanel, &EditSDKTemplateSettingPanel::shouldExportTemplate, this,
        &GeneralEditSDKTemplateWidget::exportTemplateWithCheck);
    connect(mSettingPanel, &EditSDKTemplateSettingPanel::shouldShowTutorial, this,
        &GeneralEditSDKTemplateWidget::openTutorialPage);

    // Made before the explorer, which keeps using it, and owned by the page.
    mAssetAccess = std::make_unique<AssetsBinAccess>(DocumentModel::AssetsBin());
    mAssetExplorer = new AssetExplorer(nullptr, mAssetAccess.get());
    mLayerPanel = new EditSDKLayerPanel();
    mAssetEditor = new AssetEditorWidget();
    // Selecting an asset in the explorer shows it in the editor tab.
    connect(mAssetExplorer, &AssetExplorer::currentSelectedAssetChanged, this,
        [this](AssetModel* asset) { mAssetEditor->reloadForAsset(asset, true); });
    mPreviewPanel = new EditSDKPlayerPanel();
    mPreviewPanel->resetControls(type);
    // The player sends this when play is pressed and no preview exists, so the first press exports
    // the module and then plays it.
    connect(mPreviewPanel, &EditSDKPlayerPanel::shouldExportTemplateForPreview, this,
        &GeneralEditSDKTemplateWidget::exportTemplateForPreviewWithCheck);

    mTabWidget = new QTabWidget();
    mTabWidget->addTab(mPreviewPanel, Tr("Player"));
    mTabWidget->addTab(mAssetEditor, Tr("Editor preview"));

    mMainSplitter = new QSplitter(Qt::Horizontal, this);
    mVerticalSplitter = new QSplitter(Qt::Vertical);
    mHorizontalSplitter = new QSplitter(Qt::Horizontal);
    mMainSplitter->addWidget(mSettingPanel);
    mMainSplitter->addWidget(mVerticalSplitter);
    mMainSplitter->setCollapsible(0, false);
    mVerticalSplitter->addWidget(mHorizontalSplitter);
    mVerticalSplitter->addWidget(mLayerPanel);
    mHorizontalSplitter->addWidget(mTabWidget);
    mHorizontalSplitter->addWidget(mAssetExplorer);
    mAssetExplorer->setMinimumWidth(mAssetExplorer->minimumSizeHint().width());
    mHorizontalSplitter->setCollapsible(1, false);
    mHorizontalSplitter->setStretchFactor(0, 7);
    mHorizontalSplitter->setStretchFactor(1, 2);
    layout->addWidget(mMainSplitter, 1);

    connect(this, &GeneralEditSDKTemplateWidget::exportDocumentFinished, this,
        &GeneralEditSDKTemplateWidget::handleExportDocumentResult);
    connect(this, &GeneralEditSDKTemplateWidget::exportDocumentForPreviewFinished, this,
        &GeneralEditSDKTemplateWidget::handleExportForPreviewResult);
    connect(this, &GeneralEditSDKTemplateWidget::showPreview, this,
        &GeneralEditSDKTemplateWidget::exportTemplateForPreview);
    connect(this, &GeneralEditSDKTemplateWidget::notifyEditSDKDOMInvalidWhenLoad, this,
        &GeneralEditSDKTemplateWidget::handleEditSDKDOMInvalidWhenLoad);
    connect(this, &GeneralEditSDKTemplateWidget::notifyEditSDKDOMLoadSuccess, this,
        &GeneralEditSDKTemplateWidget::handleEditSDKDOMLoadSuccess);
    connect(this, &GeneralEditSDKTemplateWidget::notifyEditSDKDOMChanged, this,
        &GeneralEditSDKTemplateWidget::handleEditSDKDOMChanged);
    connect(this, &GeneralEditSDKTemplateWidget::notifyShowEditSDKExportDialog, this,
        &GeneralEditSDKTemplateWidget::showExportEditSDKTemplateDialog);
    connect(this, &GeneralEditSDKTemplateWidget::notifyEditSDKDOMInvalidWhenExport, this,
        &GeneralEditSDKTemplateWidget::handleEditSDKDOMInvalidWhenExport);
    // The dialog's button sends back the stage it was shown for, and the interrupted export or
    // preview goes on from there.
    connect(mValidationDialog, &TemplateValidationDialog::signal_btnEvent, this,
        &GeneralEditSDKTemplateWidget::continueExportEditSDKTemplate);
}

// Members are destroyed before the QWidget base deletes its children. Left to its splitter, the
// explorer would outlive mAssetAccess and hold a dangling pointer. Deleting it here also removes
// it from the splitter, so it is not deleted twice.
GeneralEditSDKTemplateWidget::~GeneralEditSDKTemplateWidget()
{
    // The explorer reads the bin through the access object: it goes first.
    delete mAssetExplorer;
    mAssetExplorer = nullptr;
}

// The same kinds as in kKinds, but in an order of their own; a new kind has to be added to both.
QList<int> GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes()
{
    return {2, 66, 4, 3, 1, 5, 7, 6, 8};
}

QString GeneralEditSDKTemplateWidget::NameForTemplateType(int type)
{
    const ModuleKind* kind = KindOf(type);
    return kind ? Tr(kind->name) : QString();
}

QString GeneralEditSDKTemplateWidget::IconForTemplateType(int type)
{
    const ModuleKind* kind = KindOf(type);
    return kind ? QString::fromLatin1(kind->icon) : QString();
}

// An unknown kind gives an empty name, on which openTutorialPage gives up without a message.
QString GeneralEditSDKTemplateWidget::TutorialPageForTemplateType(int type, bool chinese)
{
    const ModuleKind* kind = KindOf(type);
    return kind ? QString::fromLatin1(chinese ? kind->pageZh : kind->pageEn) : QString();
}

// Returns HTML for the introduction's text browser. Each sentence is translated separately and the
// markup is joined on afterwards, so translations contain no tags. The red part holds the rules
// for designing the composition; an unknown kind gives an empty text.
QString GeneralEditSDKTemplateWidget::DescriptionForTemplateType(int type)
{
    // Shared by the kinds 1, 3, 4 and 5.
    const QString performance = Tr("Be sure to keep exported composition simple and reduce the number of layers, "
                                   "and avoid precompositing to maintain rendering performance.");
    const QString redOpen = QStringLiteral("<br><font color='red'>");
    const QString redClose = QStringLiteral("</font>");
    const QString br = QStringLiteral("<br>");
    switch (type) {
    case 1:
        return Tr("Video transition is used to add dynamic transition effect to two different footages.") + redOpen
            + Tr("In the template composition, the 'Disappear' layer represents for the disappearing footage, the "
                 "'Appear' for appearing footage. Please use them to design your transition.")
            + redClose + br + performance;
    case 2:
        return Tr("Filter is mainly used to adjust the color of the user's footage image.") + redOpen
            + Tr("Use The JX Look Up Image plugin for filter design and please do not use any other effects or "
                 "footages to adjust the image.")
            + redClose + br + Tr("If there is a need for this, you should create a 'video effect'.");
    case 3:
        return Tr("Video effect is used to add effects like  mosaic or glitch effect to user's footage.") + br
            + performance;
    case 4:
        return Tr("Video animation is mainly used to add animatable effects such as entry, exit, and cycle to user's "
                  "footage.")
            + br + performance;
    case 5:
        return Tr("Track animation is mainly used to animate the sticker user added like entry, exit and cycle.")
            + redOpen
            + Tr("The image layer in the template composition represents the user's footage, and you design the "
                 "relevant animations for it. Note that you can only add anchor points, positions, rotations, "
                 "scales, and transparency animations.")
            + redClose + br + performance;
    case 6:
        return Tr("Text bubble is used to add bubble sticker effect to text content as background.") + redOpen
            + Tr("When exporting text bubbles, try to merge your bubble styles into a PNG image or a PNG frame "
                 "sequence, and adjust the position and size of the text box to fit the bubble size.")
            + redClose;
    case 7:
        return Tr("Text style is used to set style for the text content.") + redOpen
            + Tr("Design your style on the text layer in template composition. Only the fill color, stroke color and "
                 "the stroke's thickness information of the text layer can be exported.")
            + redClose;
    case 8:
        return Tr("Text animation is used to add  the animations of entry, exit, and cycle to text content user "
                  "input.")
            + redOpen
            + Tr("Design your animation on the text layer in the template composition. Note that you can only use "
                 "character animation-related animators to design your animations, and other animation datas will "
                 "not be exported.")
            + redClose;
    case 66:
        return Tr("Sticker is used to add a static sticker image or an animated sticker effect to the user's "
                  "footage.")
            + redOpen
            + Tr("When you export the sticker, please make sure that all the effects in the composition have been "
                 "pre-rendered and merged into one layer, and if there is an animated effect, render the effect as "
                 "a sequence frame in PNG format.")
            + redClose;
    default:
        return QString();
    }
}

bool GeneralEditSDKTemplateWidget::OpenUrl(const std::string& url)
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.c_str())));
    return true;
}

// Runs a task later from the idle queue and hands it the page. Tasks should use that argument and
// not capture this, because only the argument is checked for a page deleted in the meantime.
// Without a queue the task is logged and dropped, and no result signal follows.
void GeneralEditSDKTemplateWidget::postTask(const std::function<void(GeneralEditSDKTemplateWidget*)>& task)
{
    IdleQueue* queue = Fennick::IdleQueue();
    if (!queue) {
        JXLogError("no idle queue: the plug-in is not running in a host");
        return;
    }
    // The page may be gone when the task runs (the main window replaces it).
    QPointer<GeneralEditSDKTemplateWidget> page(this);
    // Both values are captured by copy, as the caller's task object is gone by the time the queue
    // runs this.
    queue->async([page, task] {
        if (page) {
            task(page.data());
        }
    });
}

// Scans the document for one stage and returns true only if there are neither errors nor warnings:
// a single warning already gives false. The findings stay in the shared store, where the load
// handler looks for errors afterwards.
bool GeneralEditSDKTemplateWidget::validateDOM(int sdkSupportType, TemplateValidCheckType stage)
{
    TemplateCheckManager* store = TemplateCheckManager::shared();
    // Empties the store first, or findings of an earlier scan would count against this one.
    store->clear(0);
    // The scan's module-kind checks follow the page's kind.
    TemplateCheckInputs inputs;
    inputs.templateType = kTemplateEditSDK;
    inputs.moduleType = mType;
    SettingMenuDialog::FillCheckLimits(inputs);
    // The inputs are shared state and not an argument of the scan, so they have to be set before
    // it starts.
    TemplateCheckInputs::current() = inputs;
    TemplateValidCheck::ScanDocumentValidation(
        Fennick::Pica(), Fennick::PluginId(), sdkSupportType, stage, DocumentModel::DOM(), DocumentModel::AssetsBin());
    return store->getChecks(kCheckGroupErrors).empty() && store->getChecks(kCheckGroupWarnings).empty();
}

// ScanCompWhenExport answers true when the composition still matches the loaded document, hence
// the negation.
bool GeneralEditSDKTemplateWidget::isDOMChanged()
{
    return !CompModifyChecker::ScanCompWhenExport(Fennick::Pica(), Fennick::PluginId());
}

void GeneralEditSDKTemplateWidget::resetTemplateWidget()
{
    initUIFromLoadedComp(false);
}

// Keeps one dialog at a time. The old one goes through deleteLater, so events still pending for it
// are finished before it disappears.
int GeneralEditSDKTemplateWidget::createTemplateComp()
{
    if (mCreateCompDialog) {
        mCreateCompDialog->deleteLater();
    }
    mCreateCompDialog = new EditSDKCreateCompDialog(this);
    return mCreateCompDialog->showFor(mType);
}

// Loads the composition in a posted task with three outcomes: loaded without findings, loaded with
// findings, or not loaded. The first two are signalled; the last empties the page and shows a
// message.
void GeneralEditSDKTemplateWidget::loadTemplateFromComp()
{
    // The running preview belongs to the document about to be replaced, so it ends before the
    // reload is posted.
    mPreviewPanel->stopPlayer();
    postTask([](GeneralEditSDKTemplateWidget* page) {
        bool ok = false;
        try {
            ok = DocumentModel::Current()->reload([](float) {}, nullptr);
        } catch (int err) {
            // Host failures arrive as a thrown int. Catching it here leaves ok false, so the
            // failure path below handles it and nothing escapes into the idle queue.
            JXLogError("the composition could not be loaded: host error %d", err);
        }
        if (ok) {
            // Stage 0 is the check on loading.
            if (page->validateDOM(1, 0)) {
                emit page->notifyEditSDKDOMLoadSuccess();
            } else {
                emit page->notifyEditSDKDOMInvalidWhenLoad();
            }
            return;
        }
        // The page is emptied before the message is shown, because the box blocks and remains of a
        // failed load would stay visible behind it.
        DocumentModel::Current()->clear();
        page->initUIFromLoadedComp(false);
        ShowBox(page->parentWidget(), QMessageBox::Critical, Tr("Unable to load"),
            Tr("The template could not be loaded. Please check") + QStringLiteral(":\n")
                + Tr("Whether a comp is selected for loading"));
    });
}

void GeneralEditSDKTemplateWidget::handleEditSDKDOMLoadSuccess()
{
    initUIFromLoadedComp(true);
}

void GeneralEditSDKTemplateWidget::handleEditSDKDOMInvalidWhenLoad()
{
    if (TemplateCheckManager::shared()->getChecks(kCheckGroupErrors).empty()) {
        emit notifyEditSDKDOMLoadSuccess();
    }
    showValidationDialog(0, [this](bool shown) { initUIFromLoadedComp(!shown); });
}

// Brings every panel into line with the document. With true it enables the settings and fills the
// explorer, the timelines and the name; with false it empties the panels and clears the document
// too.
void GeneralEditSDKTemplateWidget::initUIFromLoadedComp(bool loaded)
{
    // Done first in both cases, so the editor lets go of an asset that may belong to the previous
    // document.
    mAssetEditor->reloadForAsset(nullptr, false);
    if (loaded) {
        mSettingPanel->setSettingsEnabled(true);
        mAssetExplorer->reload();
        mLayerPanel->reloadTimeline();
        CompModel* main = DocumentModel::DOM()->mainComp();
        // A document without a main composition leaves the name empty.
        mSettingPanel->setName(main ? main->displayName() : QString());
        return;
    }
    // The timelines point into the document: they go before it.
    mLayerPanel->clear();
    DocumentModel::Current()->clear();
    // Reloaded after the document was cleared, so that the list no longer shows the old assets.
    mAssetExplorer->reload();
    mSettingPanel->setFixedWidth(std::max(265, mSettingPanel->contentWidthHint()));
    mSettingPanel->setSettingsEnabled(false);
    mSettingPanel->setName(QString());
}

// Shows the findings of one stage and passes the dialog's answer to callback. The load stage has
// an extra step, because by then the document is already in memory and has to be dropped if the
// user decides against it.
void GeneralEditSDKTemplateWidget::showValidationDialog(
    TemplateValidCheckType stage, std::function<void(bool)> callback)
{
    mValidationDialog->showValidationDialog(stage, std::move(callback));
    // Tested after the dialog call, since isCompLoad reflects what was decided there. The findings
    // are cleared with the document they describe.
    if (stage == 0 && !mValidationDialog->isCompLoad()) {
        DocumentModel::Current()->clear();
        TemplateCheckManager::shared()->clear(0);
    }
}

// First step of an export. It compares the loaded document with the project in the host and asks
// for a folder only if they still match; otherwise the user is told that the composition has
// changed.
void GeneralEditSDKTemplateWidget::exportTemplateWithCheck()
{
    // Pausing, unlike stopping, keeps the handler, so the preview can go on after the export.
    mPreviewPanel->pausePlayer();
    postTask([](GeneralEditSDKTemplateWidget* page) {
        if (CompModifyChecker::ScanCompWhenExport(Fennick::Pica(), Fennick::PluginId())) {
            emit page->notifyShowEditSDKExportDialog();
        } else {
            emit page->notifyEditSDKDOMChanged();
        }
    });
}

void GeneralEditSDKTemplateWidget::handleEditSDKDOMChanged()
{
    ShowBox(parentWidget(), QMessageBox::Critical, Tr("Fail to load"),
        Tr("This operation is invalid, please check that the currently") + QStringLiteral("\n")
            + Tr("loaded composition is consistent with the existing project in After Effects"));
}

void GeneralEditSDKTemplateWidget::showExportEditSDKTemplateDialog()
{
    auto* dialog = new ExportDialog();
    // Connected before the dialog is shown, so the user's choice is not missed. From here
    // exportEditSDKDocument takes over.
    connect(dialog, &ExportDialog::sig_Export, this, &GeneralEditSDKTemplateWidget::exportEditSDKDocument);
    dialog->showExportDialog();
    dialog->deleteLater();
}

// Writes the module and turns a thrown host error into false, so the callers can always report a
// result. Both callers run it inside a posted task.
bool GeneralEditSDKTemplateWidget::writeModule(const QString& folder, int sdkSupportType)
{
    // The name and options live in the widgets until now; exporting without this step would write
    // the previous values.
    prepareBeforeExport();
    try {
        return DocumentModel::Current()->exportDocumentToFolder(
            folder, [](float) {}, sdkSupportType, false);
    } catch (int err) {
        JXLogError("the module was not exported: host error %d", err);
        return false;
    }
}

// Receives the folder and SDK support type from the export dialog. An empty folder means there is
// nowhere to write, and the export ends without a message.
void GeneralEditSDKTemplateWidget::exportEditSDKDocument(QString folder, int sdkSupportType)
{
    if (folder.isEmpty()) {
        return;
    }
    // Remembered for continueExportEditSDKTemplate, which receives only a stage number when the
    // user goes on despite the findings.
    mExportFolder = folder;
    mSdkSupportType = sdkSupportType;
    postTask([folder, sdkSupportType](GeneralEditSDKTemplateWidget* page) {
        // Any finding, even a single warning, stops the writing here and leaves the decision to
        // the validation dialog.
        if (!page->validateDOM(sdkSupportType, 1)) {
            emit page->notifyEditSDKDOMInvalidWhenExport();
            return;
        }
        emit page->exportDocumentFinished(page->writeModule(folder, sdkSupportType));
    });
}

void GeneralEditSDKTemplateWidget::handleExportDocumentResult(bool success)
{
    if (success) {
        ShowBox(parentWidget(), QMessageBox::Information, Tr("Save success"), Tr("Template export success"));
    } else {
        ShowBox(parentWidget(), QMessageBox::Critical, Tr("Export"),
            ExportFailureText(QT_TR_NOOP("Template export failed")));
    }
}

void GeneralEditSDKTemplateWidget::handleEditSDKDOMInvalidWhenExport()
{
    // The callback is empty because going on is reported by the dialog's button signal and not
    // through the callback.
    mValidationDialog->showValidationDialog(1, [](bool) {});
}

// Goes on after the user has accepted the findings. Stage 1 writes the module to the remembered
// folder without checking again, as the same findings would only stop it once more; stage 3 starts
// the preview export. Other stages need nothing here.
void GeneralEditSDKTemplateWidget::continueExportEditSDKTemplate(TemplateValidCheckType stage)
{
    if (stage == 1) {
        postTask([](GeneralEditSDKTemplateWidget* page) {
            emit page->exportDocumentFinished(page->writeModule(page->mExportFolder, page->mSdkSupportType));
        });
    } else if (stage == 3) {
        emit showPreview();
    }
}

// Copies the settings column into the document's extra data. Every export, for a folder or for the
// preview, goes through it first. The name is stored for any kind of data, the rest only for an
// editing module.
void GeneralEditSDKTemplateWidget::prepareBeforeExport()
{
    ZudezodaExtraData* data = DocumentModel::Current()->zudezodaData();
    if (!data) {
        return;
    }
    data->setMainCompDescription(mSettingPanel->getName());
    EditTemplateZudezodaExtraData* module = ModuleData();
    if (!module) {
        return;
    }
    module->setEnableInterpolate(mSettingPanel->interpolateCheckBox()->isChecked());
    // Both tests are needed: the box exists according to the page's kind, while the support
    // depends on the loaded data.
    if (mTimeFollowBox && module->supportTimeFollowType()) {
        const int index = mTimeFollowBox->comboBox->currentIndex();
        // currentIndex is -1 when nothing is selected; the range check keeps that from reading
        // outside the four table entries, and the stored value then stays unchanged.
        if (index >= 0 && index < 4) {
            // The table does not follow the index: "Whole Process" is item 1 but stores 3, and
            // "Follow Start" is item 2 but stores 1.
            module->setTimeFollowType(kFollowValues[index]);
        }
    }
    if (mTimeExtendBox && module->supportTimeExtendType()) {
        const int index = mTimeExtendBox->comboBox->currentIndex();
        if (index >= 0 && index < 4) {
            module->setTimeExtendType(kExtendValues[index]);
        }
    }
    if (mSizeAdaptBox && module->isVideoEffectType()) {
        const int index = mSizeAdaptBox->comboBox->currentIndex();
        if (index >= 0 && index < 3) {
            // No table is needed, as the values run on from -1: "None" gives -1, "Stretch" 0 and
            // "Cut" 1.
            module->setSizeAdaptType(index - 1);
        }
    }
}

// If the dialog was not shown, there is nothing to confirm and the export starts at once. If it
// was shown, the preview starts only from its button, through stage 3 and showPreview.
void GeneralEditSDKTemplateWidget::exportTemplateForPreviewWithCheck()
{
    showValidationDialog(3, [this](bool shown) {
        if (!shown) {
            exportTemplateForPreview();
        }
    });
}

// Exports the module for the player in a posted task. The result signal is sent after a failure as
// well, so the user sees a message and not a silent player.
void GeneralEditSDKTemplateWidget::exportTemplateForPreview()
{
    postTask([](GeneralEditSDKTemplateWidget* page) {
        page->prepareBeforeExport();
        bool ok = false;
        try {
            ok = DocumentModel::Current()->exportForPreview([](float) {});
        } catch (int err) {
            JXLogError("the module was not exported for preview: host error %d", err);
        }
        emit page->exportDocumentForPreviewFinished(ok);
    });
}

void GeneralEditSDKTemplateWidget::handleExportForPreviewResult(bool success)
{
    if (success) {
        // The preview export leaves its module in the file bin's cache folder; the player reads it
        // from there, and the kind tells it how to apply the module.
        mPreviewPanel->preparePlayer(DocumentModel::FileBin()->getCacheFolder(), mType);
    } else {
        ShowBox(parentWidget(), QMessageBox::Critical, Tr("Export"),
            ExportFailureText(QT_TR_NOOP("Template preview failed")));
    }
}

// Joins the configured base address for the user's language with the kind's page. If no address is
// set, the user is told which settings key is missing.
void GeneralEditSDKTemplateWidget::openTutorialPage()
{
    const bool chinese = Fennick::IsChinese();
    const QString page = TutorialPageForTemplateType(mType, chinese);
    if (page.isEmpty()) {
        return;
    }
    const char* key = chinese ? kTutorialSiteZhKey : kTutorialSiteEnKey;
    QString base = GlobalSettingModel::Settings()->value(QString::fromLatin1(key)).toString().trimmed();
    if (base.isEmpty()) {
        JXLogWarn("no address is set for %s", key);
        MainDialog::ShowNoAddress(this, key);
        return;
    }
    // Removes all trailing slashes so that exactly one separates the parts: a base ending in
    // "docs//" and "page_206.html" give "docs/page_206.html".
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    OpenUrl((base + QLatin1Char('/') + page).toStdString());
}

} // namespace Fennick
} // namespace NQVideoEngine
