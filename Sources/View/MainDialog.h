// The plug-in's main window: menu bar and one central page (sign-in, start page or a workspace).
#pragma once

#include <QJsonObject>
#include <QMainWindow>
#include <QUrl>

class QMenu;
class QNetworkReply;

namespace NQVideoEngine {
namespace Fennick {

class BaseTemplateWidget;
class DesignerAccountDialog;
class DesignerAccountWidget;
class DesignerBannerWidget;
class GeneralEditSDKTemplateWidget;
class InitWidget;
class MainMenuBar;

class MainDialog : public QMainWindow {
    Q_OBJECT
public:
    explicit MainDialog(QWidget* parent = nullptr);
    ~MainDialog() override;

    // Settings keys of the web addresses; each is empty by default, which turns its feature off. The update
    // check asks the web service of the client ("web/serviceAddress").
    static const char* const kCommunitySiteKey;
    static const char* const kMakerSiteKey;
    static const char* const kUpdatePageZhKey;
    static const char* const kUpdatePageEnKey;

    // The plug-in's version as the update check sends it.
    static QString PluginVersion();
    // Tells the user that an entry has no web address, naming the settings key that would give it one.
    static void ShowNoAddress(QWidget* parent, const char* key);

    void checkUpdateVersion(bool userAsked);
    void resetCenterWidget(QWidget* widget);
    // Exports the current module page's document, then the current template page's, into the folder; the
    // engine-SDK choice as the export dialog gives it (0 SDK 2.0, 1 SDK 3.0, 2 both).
    void exportCurrentTemplate(QString folder, int sdkSupportType);
    BaseTemplateWidget* currentTemplateWidget() const { return templateWidget; }
    GeneralEditSDKTemplateWidget* currentEditSDKTemplateWidget() const { return editSDKTemplateWidget; }
    InitWidget* startPage() const { return initWidget; }
    DesignerAccountWidget* accountPage() const { return accountWidget; }
    DesignerBannerWidget* banner() const { return bannerWidget; }
    DesignerAccountDialog* designerProfileDialog() const { return profileDialog; }
    // Update checks sent and not yet answered.
    int updateChecksPending() const { return mUpdateChecksPending; }
    MainMenuBar* mainMenu() const { return mainMenuBar; }
    // The menu of the menu bar's and tool bars' right click: "Edit Profile" and "Designer Logout" when a
    // designer is signed in, else none.
    QMenu* createPopupMenu() override;

signals:
    void checkVersionFinished(QJsonObject reply, bool isfalse);

public slots:
    void designerLoggedin();
    void designerLoginFinished();
    void designerLogout();
    void editDesignerProfile();
    void designerProfileUpdated();
    void addNormalTemplateWidget2();
    void addDynamicTemplateWidget();
    void addFilterTemplateWidget();
    void addStickerTemplateWidget();
    void addCameraTemplateWidget();
    void addEditSDKTemplateWidget(int type);
    void saveEditData();
    void clearEditData();
    void unloadTemplateData();
    void openSettings();
    void showStartWindow();
    void showProductWindow();
    void showTutorialWindow();
    void showWhishlist();
    void gotoBrevikWebsite();
    void showActivityUrl();
    void showAboutUs();
    void showContactUs();
    void checkUpdate();
    void checkVersionFinishBack(QJsonObject reply, bool userAsked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initMainWindows();
    // Before a new workspace page: the document cleared, the template page reset, the window titled.
    void leaveCurrentPage(const QString& title);
    void addTemplateWidget(int templateType, const char* title);
    void openSetting(const char* key, const QString& pathAndQuery);
    void handleUpdateReply(QNetworkReply* reply, bool userAsked);

    MainMenuBar* mainMenuBar = nullptr;
    InitWidget* initWidget = nullptr;
    BaseTemplateWidget* templateWidget = nullptr;
    GeneralEditSDKTemplateWidget* editSDKTemplateWidget = nullptr;
    DesignerBannerWidget* bannerWidget = nullptr;
    DesignerAccountWidget* accountWidget = nullptr;
    DesignerAccountDialog* profileDialog = nullptr;
    int mUpdateChecksPending = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
