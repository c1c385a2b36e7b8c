// The clickable-area editor: drags the edges or the whole of the current asset's clickable area, a rectangle in
// canvas coordinates independent of the asset's own transform.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRect>

#include "View/CanvasEditor/CanvasBaseEditor.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetCanvasRectEditor : public CanvasEditor::CanvasBaseEditor {
    Q_OBJECT
public:
    // The part of the rectangle under a point.
    enum Edge { kEdgeNone = 0, kEdgeTop = 1, kEdgeBottom = 2, kEdgeLeft = 3, kEdgeRight = 4, kEdgeInside = 6 };
    // The hit distance around the edges, canvas units.
    static constexpr int mInnerMargin = 10;

    AssetCanvasRectEditor(CanvasEditor::CanvasEditorWidget* canvas, CanvasEditor::CanvasEditorMode mode);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void updateEditor() override { }
    void paint(QPainter* painter) override;
    bool isMouseAffectsEditor(QPointF viewPoint) override;

    // The content asset layer's clickable area; the null rectangle without one.
    virtual QRect getEditRect();
    virtual void setEditRect(const QRect& rect);
    // False: the rectangle is in canvas coordinates.
    virtual bool useLayerTransform() { return false; }

    int getEdge(QPointF viewPoint);
    bool isDragging() const { return mDragging; }

private:
    QPointF toCanvas(const QPointF& viewPoint) const;

    QPen mPen;
    QBrush mBrush;
    int mDragEdge = kEdgeNone;
    bool mDragging = false;
    QPointF mPressPoint;
    QRect mPressRect;
    QColor mFillColor;
};

} // namespace Fennick
} // namespace NQVideoEngine
