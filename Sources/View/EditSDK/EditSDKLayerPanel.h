// The layers of every composition of the loaded editing module, one timeline tab per composition, with the
// layers' UI keys edited in place.
#pragma once

#include <vector>

#include <QWidget>

#include "View/GeneralSettingPanel.h"

class QPushButton;
class QStackedLayout;
class QTabWidget;
class QTableWidget;

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class BaseModel;
class CompModel;
class DOM;
class TimeLineHeaderView;

class EditSDKLayerTimeline : public QWidget {
    Q_OBJECT
public:
    explicit EditSDKLayerTimeline(CompModel* comp);
    void reload();
    CompModel* comp() const { return mComp; }
    QTableWidget* table() const { return mTable; }
    const std::vector<int>& columnWidths() const { return mWidths; }

signals:
    void openCompTimeline(AssetModel* asset);
    void editExtraDataForLayer(BaseModel* layer, QPushButton* button);

public slots:
    void updateSectionSize(int index, int oldSize, int newSize);
    void layerDoubleClicked(int row, int column);
    void cellDataChanged(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTimelineColumn();

    CompModel* mComp;
    std::vector<int> mWidths {30, 100, 80, 80, 300};
    QTableWidget* mTable = nullptr;
    TimeLineHeaderView* mHeader = nullptr;
    bool mFilling = false;
};

class EditSDKLayerPanel : public GeneralSettingPanel {
    Q_OBJECT
public:
    EditSDKLayerPanel();

    // Rebuilds the tabs from the document (the current document model's when none is set).
    void reloadTimeline();
    void clear();
    void setDocument(DOM* dom) { mDocument = dom; }
    QTabWidget* tabs() const { return mTabs; }
    // 0 the tabs, 1 the "nothing loaded" page.
    int currentPage() const;

public slots:
    void openTimelineForAssetComp(AssetModel* asset);

private:
    DOM* document() const;

    DOM* mDocument = nullptr;
    std::vector<CompModel*> mComps;
    QStackedLayout* mStack = nullptr;
    QTabWidget* mTabs = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
