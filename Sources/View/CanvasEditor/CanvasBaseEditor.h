// The interaction object of the canvas widget's editor mode: draws handles over the content layer and turns
// mouse drags into changes of its transform.
#pragma once

#include <QObject>
#include <QPointF>

#include "View/CanvasEditor/CanvasLayer.h"

class QMouseEvent;
class QPainter;

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

class CanvasBaseEditor : public QObject {
    Q_OBJECT
public:
    CanvasBaseEditor(CanvasEditorWidget* widget, CanvasEditorMode mode);

    virtual void mousePressEvent(QMouseEvent* event) { }
    virtual void mouseMoveEvent(QMouseEvent* event) { }
    virtual void mouseReleaseEvent(QMouseEvent* event) { }
    virtual void updateEditor() = 0;
    virtual void setContentLayer(CanvasLayer* layer) { mContentLayer = layer; }
    virtual void paint(QPainter* painter) = 0;
    virtual bool isMouseAffectsEditor(QPointF viewPoint);

    CanvasEditorWidget* editorWidget() const { return mWidget; }
    CanvasEditorMode editorMode() const { return mMode; }
    CanvasLayer* contentLayer() const { return mContentLayer; }
    void redrawEditor();

    // A handle dot: a circle of diameter 2r whose top-left corner is truncated to whole pixels.
    void drawControlPoint(QPainter* painter, const QPointF& centre, int radius);

signals:
    void editorChanged();

private:
    CanvasEditorMode mMode;
    CanvasLayer* mContentLayer = nullptr;
    CanvasEditorWidget* mWidget;
};

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
