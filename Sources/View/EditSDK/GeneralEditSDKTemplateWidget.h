// The editing-module workspace page: the kinds it offers with their names, icons, introductions and tutorial
// pages; the settings column, layer panel, preview and asset explorer of one module kind; loading the host's
// active composition, validating it and exporting the module.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "Model/TemplateValidCheck.h"

class QSplitter;
class QTabWidget;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorWidget;
class AssetExplorer;
class AssetModel;
class AssetsBinAccess;
class EditSDKCreateCompDialog;
class EditSDKLayerPanel;
class EditSDKPlayerPanel;
class EditSDKTemplateSettingPanel;
class LabelComboBox;
class TemplateValidationDialog;

class GeneralEditSDKTemplateWidget : public QWidget {
    Q_OBJECT
public:
    // Settings keys of the base addresses of the Chinese and the English documentation sites.
    static const char* const kTutorialSiteZhKey;
    static const char* const kTutorialSiteEnKey;

    GeneralEditSDKTemplateWidget(int type, QWidget* parent);
    ~GeneralEditSDKTemplateWidget() override;

    // The module kinds in menu order: 2, 66, 4, 3, 1, 5, 7, 6, 8.
    static QList<int> GetTotalEditSDKTemplateTypes();
    // The translated name, resource icon and rich-text introduction of a module kind; empty for a kind the
    // page does not offer.
    static QString NameForTemplateType(int type);
    static QString IconForTemplateType(int type);
    static QString DescriptionForTemplateType(int type);
    // The kind's page of the Chinese or the other documentation ("page_N.html"); empty for another kind.
    static QString TutorialPageForTemplateType(int type, bool chinese);
    // Opens the address in the system browser.
    static bool OpenUrl(const std::string& url);

    int templateType() const { return mType; }

    // Clears the check store, scans the document and tells whether it holds neither errors nor warnings.
    bool validateDOM(int sdkSupportType, TemplateValidCheckType stage);
    // The loaded composition was changed or deleted in the host since it was loaded.
    bool isDOMChanged();
    virtual void resetTemplateWidget();
    // Fills the panels from the document model, or empties them (and the document model).
    void initUIFromLoadedComp(bool loaded);
    // The module's name and options from the settings column into the document model's settings.
    void prepareBeforeExport();
    // Shows the records of the last validation; callback(true) when there are records to show.
    void showValidationDialog(TemplateValidCheckType stage, std::function<void(bool)> callback);

    EditSDKTemplateSettingPanel* settingPanel() const { return mSettingPanel; }
    EditSDKLayerPanel* layerPanel() const { return mLayerPanel; }
    EditSDKPlayerPanel* previewPanel() const { return mPreviewPanel; }
    AssetExplorer* assetExplorer() const { return mAssetExplorer; }
    AssetEditorWidget* assetEditor() const { return mAssetEditor; }
    TemplateValidationDialog* validationDialog() const { return mValidationDialog; }
    QTabWidget* tabs() const { return mTabWidget; }
    // Null when the kind has no such option.
    LabelComboBox* timeFollowBox() const { return mTimeFollowBox; }
    LabelComboBox* timeExtendBox() const { return mTimeExtendBox; }
    LabelComboBox* sizeAdaptBox() const { return mSizeAdaptBox; }
    QString exportFolder() const { return mExportFolder; }

signals:
    void exportDocumentFinished(bool success);
    void exportDocumentForPreviewFinished(bool success);
    void showPreview();
    void notifyEditSDKDOMInvalidWhenLoad();
    void notifyEditSDKDOMLoadSuccess();
    void notifyEditSDKDOMChanged();
    void notifyShowEditSDKExportDialog();
    void notifyEditSDKDOMInvalidWhenExport();

public slots:
    // Replaces the previous creation dialog (deleted later) with a new one for the page's kind and runs it.
    int createTemplateComp();
    void loadTemplateFromComp();
    void handleExportDocumentResult(bool success);
    void exportTemplateWithCheck();
    void exportTemplateForPreviewWithCheck();
    void exportTemplateForPreview();
    void handleExportForPreviewResult(bool success);
    void openTutorialPage();
    void handleEditSDKDOMLoadSuccess();
    void showExportEditSDKTemplateDialog();
    void exportEditSDKDocument(QString folder, int sdkSupportType);
    void continueExportEditSDKTemplate(TemplateValidCheckType stage);
    void handleEditSDKDOMChanged();
    void handleEditSDKDOMInvalidWhenLoad();
    void handleEditSDKDOMInvalidWhenExport();

private:
    // Posts task to the host's idle queue; it runs only while the page lives.
    void postTask(const std::function<void(GeneralEditSDKTemplateWidget*)>& task);
    // Writes the module into folder; false on a failed export or a host error.
    bool writeModule(const QString& folder, int sdkSupportType);

    int mType;
    TemplateValidationDialog* mValidationDialog = nullptr;
    QPointer<EditSDKCreateCompDialog> mCreateCompDialog;
    QString mExportFolder;
    int mSdkSupportType = 2;
    std::unique_ptr<AssetsBinAccess> mAssetAccess;
    QTabWidget* mTabWidget = nullptr;
    AssetEditorWidget* mAssetEditor = nullptr;
    AssetExplorer* mAssetExplorer = nullptr;
    EditSDKTemplateSettingPanel* mSettingPanel = nullptr;
    EditSDKLayerPanel* mLayerPanel = nullptr;
    EditSDKPlayerPanel* mPreviewPanel = nullptr;
    LabelComboBox* mTimeFollowBox = nullptr;
    LabelComboBox* mTimeExtendBox = nullptr;
    LabelComboBox* mSizeAdaptBox = nullptr;
    QSplitter* mMainSplitter = nullptr;
    QSplitter* mVerticalSplitter = nullptr;
    QSplitter* mHorizontalSplitter = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
