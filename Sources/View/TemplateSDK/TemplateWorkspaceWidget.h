// The layout every template-kind page shares: an upper splitter over a lower pane that holds the four action
// buttons and either the hint or one layer explorer tab per composition of the loaded document.
#pragma once

#include <vector>

#include "View/TemplateSDK/BaseTemplateWidget.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class CompModel;

class TemplateWorkspaceWidget : public BaseTemplateWidget {
    Q_OBJECT
public:
    // hintAboveButtons: the hint stands above the button row while no composition is shown.
    TemplateWorkspaceWidget(QWidget* parent, TemplateExportType type, bool hintAboveButtons);

    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QVBoxLayout* bottomLayout = nullptr;
    QPushButton* loadCompButton = nullptr;
    QPushButton* saveEditorDataButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* exportButton = nullptr;
    QTabWidget* compTabs = nullptr;
    QWidget* bottomWidget = nullptr;
    QLabel* hintLabel = nullptr;
    QSplitter* verticalSplitter = nullptr;
    QSplitter* horizontalSplitter = nullptr;
    // The compositions of the tabs, in tab order; owned by the document model.
    std::vector<CompModel*> comps;

public slots:
    // A precomposition asset whose composition has a tab makes that tab current.
    void openTimelineForAssetComp(AssetModel* asset);
    // Reached from a layer explorer's double-click on the pages that list assets.
    virtual void selectAssetInAssetExplorer(AssetModel* asset);

protected:
    // One tab per composition of the current document, replacing the earlier ones (the first titled with
    // "(Main comp)" before its name); without compositions the hint stays. withLayerAssets connects each
    // explorer's double-click. False when the document has no composition.
    bool showComps(bool withLayerAssets);
    // No tabs, the hint back in place, no compositions.
    void clearComps();
    // The current document is about to be freed: the page stops showing anything of it.
    virtual void dropShownDocument();

private:
    // The explorers of the earlier tabs are deleted.
    void removeTabs();
    void showHint();

    const bool mHintAboveButtons;
};

} // namespace Fennick
} // namespace NQVideoEngine
