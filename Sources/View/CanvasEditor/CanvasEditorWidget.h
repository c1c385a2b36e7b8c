// The canvas editor's view: a canvas of fixed pixel size under zoom and pan, its ordered layers, the current
// layer and the one active editor; and its scene, which paints the canvas, outside outlines and the editor.
#pragma once

#include <memory>
#include <vector>

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMatrix>
#include <QPen>

#include "View/CanvasEditor/CanvasLayer.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

class CanvasEditorWidget;

class CanvasEditorScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit CanvasEditorScene(CanvasEditorWidget* widget);

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    QImage mCheckerImage;
    QBrush mCheckerBrush;
    QPen mOutlinePen;
    CanvasEditorWidget* mWidget;
};

class CanvasEditorWidget : public QGraphicsView {
    Q_OBJECT
public:
    CanvasEditorWidget(int width, int height, QWidget* parent = nullptr);
    ~CanvasEditorWidget() override;

    virtual void clearLayers();
    virtual double getCanvasScaleFromWheelDelta(int delta);
    virtual CanvasBaseEditor* createEditorFromMode(CanvasEditorMode mode);

    int canvasWidth() const { return mCanvasWidth; }
    int canvasHeight() const { return mCanvasHeight; }
    // Maps canvas pixels to view coordinates. Layers multiply it after their own transform, and
    // CanvasLayer::paint installs it directly on the painter.
    QMatrix canvasTransform() const { return mCanvasTransform; }
    // Maps view coordinates back to canvas pixels. The snap handlers pass pointer positions
    // through it, so at a zoom of 2 a drag of 10 view pixels becomes 5 canvas units.
    QMatrix invertedCanvasTransform() const { return mInvertedCanvasTransform; }
    // In canvas coordinates, so zoom and pan don't change it; CanvasLayer::paint clips to it under
    // the canvas transform.
    QRect canvasRect() const { return QRect(0, 0, mCanvasWidth, mCanvasHeight); }
    double canvasScale() const;
    void setCanvasSize(int width, int height);
    void setCanvasScale(double scale, const QPointF& viewPoint);
    void setCanvasScaleAtCenter(double scale);
    void fitCanvas();
    void notifyCanvasTransformChanged();
    void redraw();

    // A reference to the live vector, not a copy: a loop over it must not add or remove layers, as
    // a change to the vector can invalidate its iterators.
    const std::vector<CanvasLayer*>& allLayers() const { return mLayers; }
    bool addLayer(CanvasLayer* layer);
    bool removeLayer(CanvasLayer* layer);
    int getLayerIndex(CanvasLayer* layer) const;
    CanvasLayer* getLayerAt(const QPointF& viewPoint, bool preferEditor);
    // Returned by value, so the list a snap handler takes at the start of a drag is its own and
    // later changes to the layer order don't reach it. The layers themselves are still borrowed
    // pointers.
    std::vector<CanvasLayer*> allSnapLayers(CanvasBaseSnapHandler* handler);
    std::vector<CanvasLayer*> allEditLayers();
    // Borrowed from the unique_ptr, so callers must not delete it.
    CanvasLayer* canvasLayer() const { return mCanvasLayer.get(); }

    CanvasLayer* currentLayer() const { return mCurrentLayer; }
    CanvasBaseEditor* editor() const { return mEditor; }
    CanvasEditorMode editorMode() const { return mEditorMode; }
    void setCurrentLayer(CanvasLayer* layer);
    void setCurrentLayerByIndex(int index);
    void startEdit(CanvasEditorMode mode);
    void startEdit(CanvasLayer* layer, CanvasEditorMode mode);
    void endEdit();

    bool keepAspectRatio() const { return mKeepAspectRatio; }
    // Scale drags consult the flag while moving, so a change takes effect in the middle of a drag.
    // Holding Shift also turns the ratio lock on, but can't turn it off.
    void setKeepAspectRatio(bool keep) { mKeepAspectRatio = keep; }
    bool snapEnabled() const { return mSnapEnabled; }
    void setSnapEnabled(bool enabled) { mSnapEnabled = enabled; }
    bool snapToCanvas() const { return mSnapToCanvas; }
    void setSnapToCanvas(bool snap) { mSnapToCanvas = snap; }
    bool transparentBackground() const { return mTransparentBackground; }
    void setTransparentBackground(bool transparent);

signals:
    void currentLayerChanged();
    void layerEdited();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setCanvasTransform(const QMatrix& transform);
    static bool Contains(CanvasLayer* layer, const QPointF& viewPoint);

    // Neither size has a default here, so the constructor has to set both.
    int mCanvasWidth;
    int mCanvasHeight;
    CanvasEditorScene* mScene = nullptr;
    QMatrix mCanvasTransform;
    // Has to change together with mCanvasTransform: painting uses one and pointer mapping the
    // other, so a mismatch would shift drags away from what is drawn.
    QMatrix mInvertedCanvasTransform;
    std::vector<CanvasLayer*> mLayers;
    CanvasEditorMode mEditorMode = CanvasEditorMode::None;
    CanvasLayer* mCurrentLayer = nullptr;
    CanvasBaseEditor* mEditor = nullptr;
    bool mKeepAspectRatio = true;
    bool mSnapEnabled = true;
    bool mSnapToCanvas = true;
    std::unique_ptr<CanvasLayer> mCanvasLayer;
    bool mPanning = false;
    QPointF mLastPanPosition;
    bool mTransparentBackground = true;
};

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
