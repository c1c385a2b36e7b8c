// The layer table of one composition: number, name and matte role, UI-key and extra-data buttons, and each
// layer's time span drawn under a time ruler.
#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QItemDelegate>
#include <QPen>
#include <QTableWidgetItem>
#include <QWidget>

class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class BaseLayerModel;
class BaseModel;
class CompModel;

// The ticks of the time ruler over a timeline of `width` pixels: tick k (from 1) stands k × spacing pixels
// from the left edge and is labelled with its tick number and the suffix ('f' frames, 's' seconds, 'm'
// minutes).
struct RulerTicks {
    double spacing = 0;
    int step = 0; // the first tick number and the distance between tick numbers; 0 for no ticks
    double bound = 0; // tick numbers stay below this
    QChar suffix;

    // Each tick's distance from the left edge and its label.
    std::vector<std::pair<double, QString>> marks() const;
};
RulerTicks ChooseRulerTicks(int width, int frames, double seconds, int fps, int minSpacing = 50, int maxSpacing = 70);

// The bar of a layer from inPoint to outPoint (seconds) in a cell spanning a composition of `duration`
// seconds; it starts no further left than the cell and may end past its right edge.
QRect TimelineBarRect(const QRect& cell, double inPoint, double outPoint, double duration);

class TimelineLayerItem : public QTableWidgetItem {
public:
    TimelineLayerItem(const QString& text, int type);
    BaseLayerModel* layer = nullptr;
};

// Puts the layer's row number (from 1) and name cells, neither editable, into columns 0 and 1 of row; the name
// cell carries the layer and shows the track-matte icon.
void SetLayerIdentityCells(QTableWidget* table, int row, BaseLayerModel* layer);

class TimeLineHeaderView : public QHeaderView {
public:
    TimeLineHeaderView(CompModel* comp, Qt::Orientation orientation, QWidget* parent);
    void setCompAndTimelineColumn(CompModel* comp, int column);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    CompModel* mComp;
    int mTimelineColumn = 4;
    int mMinSpacing = 50;
    int mMaxSpacing = 70;
    QPen mPen;
    QFont mFont;
};

class LayerTimelineItemDelegate : public QItemDelegate {
public:
    LayerTimelineItemDelegate(CompModel* comp, QObject* parent);
    void setCompAndTimelineColumn(CompModel* comp, int column);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CompModel* mComp;
    int mTimelineColumn = 4;
};

class LayerExplorer : public QWidget {
    Q_OBJECT
public:
    LayerExplorer(CompModel* comp, QWidget* parent);
    void reload();
    // Shows another composition's layers; null empties the table (before the composition is freed).
    void setComp(CompModel* comp);
    CompModel* comp() const { return mComp; }
    QTableWidget* table() const { return mTable; }

signals:
    void showLayerAsset(AssetModel* asset);
    void openCompTimeline(AssetModel* asset);

public slots:
    void customContextMenuRequested(QPoint pos);
    void layerDoubleClicked(int iRow, int iColumn);
    void editUIKeyForBaseModel(BaseModel* model, QPushButton* button);
    void editExtraDataForBaseModel(BaseModel* model, QPushButton* button);

private:
    AssetModel* assetOfRow(int row) const;

    CompModel* mComp;
    QVBoxLayout* mLayout = nullptr;
    TimeLineHeaderView* mHeader = nullptr;
    LayerTimelineItemDelegate* mDelegate = nullptr;
    QTableWidget* mTable = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
