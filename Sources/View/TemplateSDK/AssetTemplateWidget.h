// The pages that list the export's assets: the asset explorer beside the asset editor's pane above the
// composition tabs, and the variant with a scrollable settings column as third pane.
#pragma once

#include "View/AssetsBinAccess.h"
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"

class QScrollArea;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorWidget;
class AssetExplorer;

class AssetTemplateWidget : public TemplateWorkspaceWidget {
    Q_OBJECT
public:
    AssetExplorer* assetExplorer = nullptr;
    AssetEditorWidget* assetEditor = nullptr;

public slots:
    void selectAssetInAssetExplorer(AssetModel* asset) override;

protected:
    AssetTemplateWidget(QWidget* parent, TemplateExportType type);

    // A fresh undo history bound to the explorer.
    void prepareBeforeLoadComp() override;
    // The tabs of the loaded document, and the explorer listing its assets; false without compositions.
    bool showLoadedComps();
    void resetWidget() override;
    void dropShownDocument() override;

private:
    AssetsBinAccess mAccess;
};

// The third pane holds panel in a scroll area, between 250 and 350 pixels wide.
class SettingsColumnTemplateWidget : public AssetTemplateWidget {
    Q_OBJECT
public:
    QWidget* settingsColumn = nullptr;
    QScrollArea* settingScrollArea = nullptr;

protected:
    SettingsColumnTemplateWidget(QWidget* parent, QWidget* panel);

    // The panel back to the kind's default settings.
    virtual void resetSettings() = 0;
    // The panel over the loaded main composition.
    virtual void loadSettings() = 0;

    void prepareBeforeLoadComp() override;
    void prepareForDOM() override;
    void resetWidget() override;
};

} // namespace Fennick
} // namespace NQVideoEngine
