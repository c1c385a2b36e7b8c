/*
 * Runs the main window around one central widget that is swapped in place. Sign-in and start pages
 * are built once and reused, while each workspace page is created when chosen and deleted when
 * replaced. Opening a workspace clears the shared current document, swaps the page through
 * resetCenterWidget, and then loads the new template data into the document. Signing in and out
 * moves between the two lasting pages and switches the menu. The update check goes from request to
 * reply handler to a signal whose slot shows the result, carrying along whether the user asked for
 * it.
 */
#include "View/MainDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QUrlQuery>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/DOM.h"
#include "Model/DesignerModel.h"
#include "Model/DocumentModel.h"
#include "Model/EditorDataLoader.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "Model/ZudezodaExtraData.h"
#include "View/AboutDialog.h"
#include "View/AccountBanner.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/DesignerAccountWidget.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/InitWidget.h"
#include "View/MainMenuBar.h"
#include "View/SettingMenuDialog.h"
#include "View/TemplateListView.h"
#include "Model/ZudezodaExtraData.h"
#include "View/TemplateSDK/CameraTemplateWidget.h"
#include "View/TemplateSDK/FilterTemplateWidget.h"
#include "View/TemplateSDK/NormalTemplateWidget2.h"
#include "View/TemplateSDK/StickerTemplateWidget.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

const char* const MainDialog::kCommunitySiteKey = "web/communitySite";
const char* const MainDialog::kMakerSiteKey = "web/makerSite";
const char* const MainDialog::kUpdatePageZhKey = "web/updatePageZh";
const char* const MainDialog::kUpdatePageEnKey = "web/updatePageEn";

namespace {

// Looks texts up in the "Language" translation context rather than in the one of this class, so
// free functions and static methods can use it too.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// A missing key gives an empty string, and trimming makes a value of blanks count as empty as
// well, which callers take as "no address set".
QString SettingText(const char* key)
{
    return GlobalSettingModel::Settings()->value(QString::fromLatin1(key)).toString().trimmed();
}

QUrl WithPath(const QString& base, const QString& pathAndQuery)
{
    QString text = base;
    // The path brings its own leading slash, so all trailing ones are cut from the base: a base
    // ending in "//" joined with "/page" keeps a single slash. With an empty path the base is
    // opened without its trailing slash.
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return QUrl(text + pathAndQuery);
}

} // namespace

MainDialog::MainDialog(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/icon.ico")));
    setStatusBar(nullptr);
    setMinimumSize(900, 600);
    resize(1280, 800);
    initMainWindows();
    // Connected before the first check is sent, so that its result has a receiver. That check
    // passes false and therefore stays quiet about failures and about being up to date.
    connect(this, &MainDialog::checkVersionFinished, this, &MainDialog::checkVersionFinishBack);
    checkUpdateVersion(false);
}

MainDialog::~MainDialog()
{
    // Taking the central widget out first removes it from the window's ownership. The start and
    // sign-in pages are then released explicitly, because whichever of them is not on show has no
    // parent to delete it.
    takeCentralWidget();
    initWidget->deleteLater();
    accountWidget->deleteLater();
}

QString MainDialog::PluginVersion()
{
    // Builds "3.6.4", the text sent with the update request and shown as the current version in
    // the update box.
    return QStringLiteral("%1.%2.%3").arg(3).arg(6).arg(4);
}

void MainDialog::ShowNoAddress(QWidget* parent, const char* key)
{
    QMessageBox box(QMessageBox::Information, Tr("Point Box"),
        Tr("No web address is set for this entry (setting \"%1\").").arg(QString::fromLatin1(key)), QMessageBox::Ok,
        parent);
    // Plain text keeps the inserted key from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MainDialog::initMainWindows()
{
    bannerWidget = new DesignerBannerWidget(nullptr);
    addToolBar(bannerWidget);
    connect(bannerWidget, &DesignerBannerWidget::sig_giftLabelClicked, this, &MainDialog::showActivityUrl);

    mainMenuBar = new MainMenuBar();
    setMenuBar(mainMenuBar);
    connect(mainMenuBar, &MainMenuBar::addNormalTemplateWidget2, this, &MainDialog::addNormalTemplateWidget2);
    connect(mainMenuBar, &MainMenuBar::addDynamicTemplateWidget, this, &MainDialog::addDynamicTemplateWidget);
    connect(mainMenuBar, &MainMenuBar::addFilterTemplateWidget, this, &MainDialog::addFilterTemplateWidget);
    connect(mainMenuBar, &MainMenuBar::addStickerTemplateWidget, this, &MainDialog::addStickerTemplateWidget);
    connect(mainMenuBar, &MainMenuBar::addCameraTemplateWidget, this, &MainDialog::addCameraTemplateWidget);
    connect(mainMenuBar, &MainMenuBar::addEditSDKTemplateWidget, this, &MainDialog::addEditSDKTemplateWidget);
    connect(mainMenuBar, &MainMenuBar::saveEditData, this, &MainDialog::saveEditData);
    connect(mainMenuBar, &MainMenuBar::clearEditData, this, &MainDialog::clearEditData);
    connect(mainMenuBar, &MainMenuBar::unloadTemplateData, this, &MainDialog::unloadTemplateData);
    connect(mainMenuBar, &MainMenuBar::showSettings, this, &MainDialog::openSettings);
    connect(mainMenuBar, &MainMenuBar::showStartWindow, this, &MainDialog::showStartWindow);
    connect(mainMenuBar, &MainMenuBar::showProductWindow, this, &MainDialog::showProductWindow);
    connect(mainMenuBar, &MainMenuBar::showTutorialWindow, this, &MainDialog::showTutorialWindow);
    connect(mainMenuBar, &MainMenuBar::showWhishlist, this, &MainDialog::showWhishlist);
    connect(mainMenuBar, &MainMenuBar::gotoBrevikWebsite, this, &MainDialog::gotoBrevikWebsite);
    connect(mainMenuBar, &MainMenuBar::showAboutUs, this, &MainDialog::showAboutUs);
    connect(mainMenuBar, &MainMenuBar::showContactUs, this, &MainDialog::showContactUs);
    connect(mainMenuBar, &MainMenuBar::checkUpdate, this, &MainDialog::checkUpdate);

    // The chooser on the start page offers the same six workspace kinds as the menu bar, and both
    // are connected to the same slots, so a workspace opens the same way from either place.
    initWidget = new InitWidget();
    TemplateListView* chooser = initWidget->templateListView;
    connect(chooser, &TemplateListView::initNormalTemplate2, this, &MainDialog::addNormalTemplateWidget2);
    connect(chooser, &TemplateListView::initDynamicTemplate, this, &MainDialog::addDynamicTemplateWidget);
    connect(chooser, &TemplateListView::initFilterTemplate, this, &MainDialog::addFilterTemplateWidget);
    connect(chooser, &TemplateListView::initStickerTemplate, this, &MainDialog::addStickerTemplateWidget);
    connect(chooser, &TemplateListView::initCameraTemplate, this, &MainDialog::addCameraTemplateWidget);
    connect(chooser, &TemplateListView::initEditSDKTemplate, this, &MainDialog::addEditSDKTemplateWidget);
    connect(initWidget, &InitWidget::sig_showActivityUrl, this, &MainDialog::showActivityUrl);

    accountWidget = new DesignerAccountWidget(DesignerAccountWidget::StateLogin);
    connect(accountWidget, &DesignerAccountWidget::designerLoginFinished, this, &MainDialog::designerLoginFinished);
    connect(accountWidget, &DesignerAccountWidget::designerLoggedin, this, &MainDialog::designerLoggedin);
    connect(accountWidget, &DesignerAccountWidget::designerProfileUpdated, this, &MainDialog::designerLoginFinished);
    setCentralWidget(accountWidget);
}

// Swaps the central page. The two lasting pages survive the swap; any other page is given up here,
// so a caller must set templateWidget or editSDKTemplateWidget after this call, not before it.
void MainDialog::resetCenterWidget(QWidget* widget)
{
    // setCentralWidget deletes the widget it replaces. Taking the old one out first is what keeps
    // the start and sign-in pages alive for their next use.
    QWidget* current = takeCentralWidget();
    if (current && current != initWidget && current != accountWidget) {
        // Deletion waits for the event loop, so a page whose own signal led here is not destroyed
        // in the middle of its call. Both page pointers are cleared at once, as either may refer
        // to this page.
        current->deleteLater();
        templateWidget = nullptr;
        editSDKTemplateWidget = nullptr;
    }
    setCentralWidget(widget);
}

void MainDialog::leaveCurrentPage(const QString& title)
{
    DocumentModel::Current()->clear();
    if (templateWidget) {
        templateWidget->resetWidget();
    }
    setWindowTitle(title);
}

// Opens a template workspace in a fixed order: old document cleared, page built, page swapped in,
// pointer stored, document filled. The title arrives as an untranslated literal, since QT_TR_NOOP
// only marks it, and is translated here.
void MainDialog::addTemplateWidget(int templateType, const char* title)
{
    leaveCurrentPage(Tr(title));
    BaseTemplateWidget* page = nullptr;
    switch (templateType) {
    case kTemplateDynamic:
        page = new DynamicTemplateWidget();
        break;
    case kTemplateFilter:
        page = new FilterTemplateWidget();
        break;
    case kTemplateSticker:
        page = new StickerTemplateWidget();
        break;
    case kTemplateCamera:
        page = new CameraTemplateWidget();
        break;
    // A type without a case of its own gets the normal page, yet its number still selects the data
    // handed to init below.
    default:
        page = new NormalTemplateWidget2();
        break;
    }
    resetCenterWidget(page);
    // Has to follow resetCenterWidget, which sets this pointer to null when it discards the
    // previous workspace.
    templateWidget = page;
    DocumentModel::Current()->init(ZudezodaExtraData::Data(static_cast<TemplateType>(templateType)));
}

void MainDialog::addNormalTemplateWidget2()
{
    addTemplateWidget(1, QT_TR_NOOP("Normal template"));
}

void MainDialog::addDynamicTemplateWidget()
{
    addTemplateWidget(2, QT_TR_NOOP("Dynamic template"));
}

void MainDialog::addFilterTemplateWidget()
{
    addTemplateWidget(4, QT_TR_NOOP("Filter templates"));
}

void MainDialog::addStickerTemplateWidget()
{
    addTemplateWidget(128, QT_TR_NOOP("Sticker templates"));
}

void MainDialog::addCameraTemplateWidget()
{
    addTemplateWidget(256, QT_TR_NOOP("Camera templates"));
}

// Follows the same order as addTemplateWidget, but one page class serves every module type: the
// number picks the title, configures the page and selects the data. The title is used as returned,
// without going through Tr.
void MainDialog::addEditSDKTemplateWidget(int type)
{
    leaveCurrentPage(GeneralEditSDKTemplateWidget::NameForTemplateType(type));
    auto* page = new GeneralEditSDKTemplateWidget(type, nullptr);
    resetCenterWidget(page);
    editSDKTemplateWidget = page;
    DocumentModel::Current()->init(ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(type)));
}

void MainDialog::exportCurrentTemplate(QString folder, int sdkSupportType)
{
    // At most one of the two pointers is set, because resetCenterWidget clears both before a new
    // page is stored, so a call exports one page, or nothing on the start and sign-in pages.
    if (editSDKTemplateWidget) {
        editSDKTemplateWidget->exportEditSDKDocument(folder, sdkSupportType);
    }
    if (templateWidget) {
        templateWidget->exportDocument(folder, sdkSupportType);
    }
}

void MainDialog::saveEditData()
{
    // Without a main composition or an idle queue the request is dropped silently. This is tested
    // at the time of the click, while the work itself runs later from the queue.
    if (!DocumentModel::DOM()->mainComp() || !Fennick::IdleQueue())
        return;
    // The document and host are taken when the task runs: a reload in between is saved, not the old one.
    Fennick::IdleQueue()->async([]() {
        EditorDataLoader::SaveEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), Fennick::Pica(), Fennick::PluginId());
    });
}

void MainDialog::clearEditData()
{
    if (!DocumentModel::DOM()->mainComp() || !Fennick::IdleQueue())
        return;
    // The lambda captures nothing and looks up the document and host when it runs, as in
    // saveEditData.
    Fennick::IdleQueue()->async([]() {
        EditorDataLoader::ClearLayerMarkers(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), Fennick::Pica(), Fennick::PluginId());
    });
}

// Empties the document and resets whichever workspace page is open, but leaves that page in place;
// showStartWindow and designerLogout change the page afterwards.
void MainDialog::unloadTemplateData()
{
    DocumentModel::Current()->clear();
    if (templateWidget) {
        templateWidget->resetWidget();
    }
    if (editSDKTemplateWidget) {
        editSDKTemplateWidget->resetTemplateWidget();
    }
}

void MainDialog::showStartWindow()
{
    // The question is asked only when a main composition is loaded. With none there is nothing to
    // lose, and the start page opens at once.
    if (DocumentModel::DOM()->mainComp()) {
        const auto answer = QMessageBox::information(this, Tr("Unload template"),
            Tr("Are you sure you want to clear template and open start window?"),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            return;
        }
    }
    // The unload comes before the swap because resetCenterWidget clears the page pointers that
    // unloadTemplateData needs to reach the page.
    unloadTemplateData();
    resetCenterWidget(initWidget);
}

// Also the slot for a profile update made on the sign-in page, so both paths end on the start page
// with the signed-in menu and a refreshed banner.
void MainDialog::designerLoginFinished()
{
    resetCenterWidget(initWidget);
    designerLoggedin();
}

void MainDialog::designerLoggedin()
{
    mainMenuBar->setupMenu(true);
    DesignerModel::SaveDesignerData();
    bannerWidget->updateProfile();
}

void MainDialog::editDesignerProfile()
{
    // The dialog is created on first use and kept, with this window as its parent. Connecting
    // inside this branch keeps a second opening from adding a second connection.
    if (profileDialog == nullptr) {
        profileDialog = new DesignerAccountDialog(this, DesignerAccountWidget::StateChangeProfile);
        connect(profileDialog->accountWidget, &DesignerAccountWidget::designerProfileUpdated, this,
            &MainDialog::designerProfileUpdated);
    }
    profileDialog->exec();
}

void MainDialog::designerProfileUpdated()
{
    bannerWidget->updateProfile();
    if (profileDialog != nullptr) {
        // Closing the dialog ends the exec call in editDesignerProfile, which is still running
        // when the update arrives from there.
        profileDialog->close();
    }
}

void MainDialog::designerLogout()
{
    const QString text = QStringLiteral("%1\n%2").arg(
        Tr("Are you sure you want to logout?"), Tr("Your current template will be cleared if logout!"));
    // Asked before anything changes, so Cancel leaves the template, the designer data and the page
    // as they were.
    if (QMessageBox::warning(this, Tr("Designer Logout"), text, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok) {
        return;
    }
    unloadTemplateData();
    DesignerModel::ClearDesignerData();
    bannerWidget->updateProfile();
    // The sign-in page is a reused object, so it is put back into its login state before it is
    // shown again.
    accountWidget->resetState(DesignerAccountWidget::StateLogin);
    resetCenterWidget(accountWidget);
    mainMenuBar->setupMenu(false);
}

// Opens the address stored under key with pathAndQuery appended. An empty setting ends in a log
// line and a message naming the key, and no browser is started.
void MainDialog::openSetting(const char* key, const QString& pathAndQuery)
{
    const QString base = SettingText(key);
    if (base.isEmpty()) {
        JXLogWarn("no address is set for %s", key);
        ShowNoAddress(this, key);
        return;
    }
    QDesktopServices::openUrl(WithPath(base, pathAndQuery));
}

void MainDialog::gotoBrevikWebsite()
{
    openSetting(kCommunitySiteKey, QString());
}

void MainDialog::showContactUs()
{
    openSetting(kMakerSiteKey, QString());
}

void MainDialog::showActivityUrl()
{
    openSetting(
        kCommunitySiteKey, QStringLiteral("/page/article_detail?id=219&hmsr=JX%20Zudezoda&hmpl=&hmcu=&hmkw=&hmci="));
}

void MainDialog::openSettings()
{
    // One shared dialog is reused here, unlike the list and about dialogs below, which live on the
    // stack and are gone once exec returns.
    SettingMenuDialog::shared()->exec();
}

void MainDialog::showProductWindow()
{
    ProductListDialog dialog(this);
    dialog.exec();
}

void MainDialog::showTutorialWindow()
{
    TutorialListDialog dialog(this);
    dialog.exec();
}

void MainDialog::showWhishlist()
{
    WishlistDialog dialog(this);
    dialog.exec();
}

void MainDialog::showAboutUs()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainDialog::checkUpdate()
{
    checkUpdateVersion(true);
}

// Sends the version query and returns without waiting for the answer. userAsked decides whether
// problems are shown in a box or only logged, so the check made at start-up does not interrupt the
// user with errors.
void MainDialog::checkUpdateVersion(bool userAsked)
{
    const QString address = NetworkUtils::serviceUrl(QStringLiteral("/sys/check_version"));
    if (address.isEmpty()) {
        // The service address is a deployment setting; without it the check is off.
        JXLogInfo("update check skipped: no service address is set");
        if (userAsked) {
            ShowNoAddress(this, "web/serviceAddress");
        }
        return;
    }
    QUrl url(address, QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), QStringLiteral("zudezoda"));
    query.addQueryItem(QStringLiteral("version"), PluginVersion());
    // Replaces any query already in the address; the request ends in
    // "name=zudezoda&version=3.6.4".
    url.setQuery(query);
    const bool sent = NetworkUtils::shared()->getRequest(
        url.toString(QUrl::FullyEncoded),
        [this, userAsked](QNetworkReply* reply) { handleUpdateReply(reply, userAsked); }, this);
    if (!sent) {
        JXLogError("update check refused: the service address %s is not https",
            NetworkUtils::serviceAddress().toUtf8().constData());
        if (userAsked) {
            QMessageBox::information(this, Tr("Point Box"),
                Tr("The update service address is not an https address (setting \"%1\").")
                    .arg(QStringLiteral("web/serviceAddress")),
                QMessageBox::Ok);
        }
        return;
    }
    // Counted only once the request has been accepted. The early returns above leave the count
    // alone, since no reply will come to lower it.
    ++mUpdateChecksPending;
}

void MainDialog::handleUpdateReply(QNetworkReply* reply, bool userAsked)
{
    // Lowered before any test, so failed and rejected replies count as answered too.
    --mUpdateChecksPending;
    if (reply->error() != QNetworkReply::NoError) {
        JXLogWarn("update check failed: %s", reply->errorString().toUtf8().constData());
        if (userAsked) {
            QMessageBox::information(this, Tr("Point Box"), Tr("Network Connection Failure"), QMessageBox::Ok);
        }
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    // A reply without errno reads as 0 and passes on; 40001 is the one code that stops here, and
    // it is shown only to a user who asked.
    if (object.value(QStringLiteral("errno")).toInt(0) == 40001) {
        if (userAsked) {
            QMessageBox::information(this, Tr("Point Box"), Tr("Missing parameters"), QMessageBox::Ok);
        }
        return;
    }
    emit checkVersionFinished(object, userAsked);
}

void MainDialog::checkVersionFinishBack(QJsonObject reply, bool userAsked)
{
    // A missing or wrongly typed "data" or "list" turns into an empty array, so the loop is
    // skipped and latest stays null.
    const QJsonArray list = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("list")).toArray();
    QString latest;
    for (const QJsonValue& element : list) {
        const QJsonObject entry = element.toObject();
        if (entry.contains(QStringLiteral("version")) && entry.contains(QStringLiteral("version_log"))) {
            // Each matching entry overwrites the one before, so the last wins: with 3.6.5 followed
            // by 3.7.0, the box names 3.7.0. Entries lacking either key are passed over.
            latest = entry.value(QStringLiteral("version")).toString();
        }
    }
    // The presence of an entry decides, with no comparison against PluginVersion here. This box
    // also appears for the check at start-up, whatever userAsked says.
    if (!latest.isNull()) {
        const QString text = QStringLiteral("\n%1\n%2\n%3\n")
                                 .arg(Tr("New version detected"), Tr("current version %1").arg(PluginVersion()),
                                     Tr("latest version %1").arg(latest));
        QMessageBox box(QMessageBox::Question, Tr("Updated version"), text, QMessageBox::Yes | QMessageBox::No, this);
        // Only the captions change; the buttons keep their Yes and No roles, which the test of
        // exec relies on.
        box.button(QMessageBox::Yes)->setText(Tr("Go to update"));
        box.button(QMessageBox::No)->setText(Tr("Update later"));
        box.setIconPixmap(QPixmap(QStringLiteral(":/icons/about.png")));
        if (box.exec() == QMessageBox::Yes) {
            // The system language picks the page, and an empty setting is reported under the key
            // that was picked, with no fallback to the other language.
            const bool chinese = QLocale::system().language() == QLocale::Chinese;
            const char* key = chinese ? kUpdatePageZhKey : kUpdatePageEnKey;
            const QString page = SettingText(key);
            if (page.isEmpty()) {
                JXLogWarn("no update page address is set");
                ShowNoAddress(this, key);
            } else {
                QDesktopServices::openUrl(QUrl(page));
            }
        }
        return;
    }
    if (userAsked) {
        QMessageBox::information(this, Tr("Updated version"), Tr("Currently the latest version"), QMessageBox::Ok);
    }
}

void MainDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
}

// Replaces QMainWindow's default menu of tool bar and dock toggles. Returning null means no menu
// is shown, and a menu that is returned belongs to the caller.
QMenu* MainDialog::createPopupMenu()
{
    if (!DesignerModel::Current()->isValid()) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    connect(menu->addAction(Tr("Edit Profile")), &QAction::triggered, this, &MainDialog::editDesignerProfile);
    connect(menu->addAction(Tr("Designer Logout")), &QAction::triggered, this, &MainDialog::designerLogout);
    return menu;
}

} // namespace Fennick
} // namespace NQVideoEngine
