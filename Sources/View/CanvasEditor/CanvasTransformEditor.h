// The handle editor: moves, scales by its eight handles and rotates the content layer.
#pragma once

#include <memory>

#include <QBrush>
#include <QMatrix>
#include <QPointF>
#include <QRectF>

#include "View/CanvasEditor/CanvasBaseEditor.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

class CanvasTranslateSnapHandler;
class CanvasScaleSnapHandler;
class CanvasRotateSnapHandler;

enum class CanvasTransformMode : int {
    None = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomRight = 4,
    Translate = 5,
    Rotate = 6,
    Left = 7,
    Right = 8,
    Top = 9,
    Bottom = 10,
};

class CanvasTransformEditor : public CanvasBaseEditor {
    Q_OBJECT
public:
    CanvasTransformEditor(CanvasEditorWidget* widget, CanvasEditorMode mode);
    ~CanvasTransformEditor() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void updateEditor() override { }
    void setContentLayer(CanvasLayer* layer) override;
    void paint(QPainter* painter) override;
    bool isMouseAffectsEditor(QPointF viewPoint) override;

    bool transforming() const { return mTransforming; }
    bool isRotationMode() const { return mRotationMode; }
    void setRotationMode(bool rotationMode);
    CanvasTransformMode transformMode() const { return mTransformMode; }
    CanvasTranslateSnapHandler* translateSnapHandler() const { return mTranslateSnap.get(); }
    CanvasScaleSnapHandler* scaleSnapHandler() const { return mScaleSnap.get(); }
    CanvasRotateSnapHandler* rotateSnapHandler() const { return mRotateSnap.get(); }

    CanvasTransformMode getTransformMode(QPointF viewPoint);
    void transformLayer(QMouseEvent* event);
    void translateLayer(CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&);
    void rotateLayer(CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&);
    void horizontalScaleLayer(
        CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&, bool fromCentre, bool keepAspect);
    void verticalScaleLayer(
        CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&, bool fromCentre, bool keepAspect);
    void cornerScaleLayer(
        CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&, bool fromCentre, bool keepAspect);

    // One scaling step by the handle of mode (an edge or a corner) with the pointer p in canvas coordinates,
    // computed on the layer transform m: the new scale and position. False, with both left alone, when the
    // layer has no extent along a dragged axis.
    static bool ScaleByHandle(const CanvasLayer* layer, CanvasTransformMode mode, const QPointF& p, const QMatrix& m,
        const QPointF& startScale, bool fromCentre, bool keepAspect, QPointF& scale, QPointF& position);

    static const int mInnerMargin = 8;

private:
    void scaleLayer(CanvasTransformMode mode, const QPointF& canvasPoint, bool fromCentre, bool keepAspect);
    CanvasBaseSnapHandler* snapHandlerFor(CanvasTransformMode mode) const;

    bool mRotationMode = false;
    QBrush mHandleBrush;
    bool mTransforming = false;
    CanvasTransformMode mTransformMode = CanvasTransformMode::None;
    QPointF mPressPosition;
    double mStartRotation = 0.0;
    QPointF mStartScale;
    QRectF mRect;
    std::unique_ptr<CanvasTranslateSnapHandler> mTranslateSnap;
    std::unique_ptr<CanvasScaleSnapHandler> mScaleSnap;
    std::unique_ptr<CanvasRotateSnapHandler> mRotateSnap;
};

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
