// The pivot editor: drags the content layer's anchor point without moving the layer on the canvas.
#pragma once

#include <memory>

#include <QPen>

#include "View/CanvasEditor/CanvasBaseEditor.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

class CanvasAnchorSnapHander;

class CanvasAnchorEditor : public CanvasBaseEditor {
    Q_OBJECT
public:
    CanvasAnchorEditor(CanvasEditorWidget* widget, CanvasEditorMode mode);
    ~CanvasAnchorEditor() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void updateEditor() override { }
    void setContentLayer(CanvasLayer* layer) override;
    void paint(QPainter* painter) override;
    bool isMouseAffectsEditor(QPointF viewPoint) override;

    bool dragging() const { return mDragging; }
    CanvasAnchorSnapHander* snapHandler() const { return mSnap.get(); }

private:
    QPointF anchorInView() const;

    QPen mPen;
    bool mDragging = false;
    std::unique_ptr<CanvasAnchorSnapHander> mSnap;
};

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
