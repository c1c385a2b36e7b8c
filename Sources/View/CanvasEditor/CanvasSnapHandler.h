// Snap handlers of the canvas editors: during a drag they pull the dragged point of the content layer onto
// points and lines of other layers (move and scale), lock the rotation near multiples of 45 degrees, and pull
// the anchor onto its own layer's handles.
#pragma once

#include <vector>

#include <QMatrix>
#include <QPen>
#include <QPointF>

#include "View/CanvasEditor/CanvasLayer.h"

class QMouseEvent;
class QPainter;

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

class CanvasAnchorEditor;
class CanvasTransformEditor;

class CanvasBaseSnapHandler {
public:
    explicit CanvasBaseSnapHandler(CanvasBaseEditor* editor);
    virtual ~CanvasBaseSnapHandler() = default;
    CanvasBaseSnapHandler(const CanvasBaseSnapHandler&) = delete;
    CanvasBaseSnapHandler& operator=(const CanvasBaseSnapHandler&) = delete;

    virtual void findAnchor(QMouseEvent* event) = 0;
    virtual void validEdges(std::vector<CanvasEdge>& edges);
    virtual int snapDistance() const { return 20; }
    virtual QPointF unsnappedPosition() = 0;
    virtual QPointF unsnappedScale() = 0;
    virtual void startSnap(QMouseEvent* event);
    virtual void snap(QMouseEvent* event) = 0;
    virtual void endSnap();
    virtual void paint(QPainter* painter) = 0;

    void setContentLayer(CanvasLayer* layer) { mContentLayer = layer; }
    // Chooses the snap target of the dragged point under the unsnapped transform: a point beats any line.
    void findSnap(QMouseEvent* event);

    CanvasAnchor snapAnchor() const { return mSnapAnchor; }
    // 0 no target, 1 a target point, 2 a target line.
    int snapType() const { return mSnapType; }
    CanvasAnchor snapTargetAnchor() const { return mSnapTargetAnchor; }
    CanvasEdge snapTargetEdge() const { return mSnapTargetEdge; }
    const CanvasLayerPoints& snapTargetPoints() const { return mSnapTargetPoints; }
    const std::vector<CanvasLayer*>& snapLayers() const { return mSnapLayers; }

    static QPointF GetLocalAnchor(CanvasLayer* layer, CanvasAnchor anchor);
    static QPointF GetGlobalAnchor(CanvasLayer* layer, const QMatrix& matrix, CanvasAnchor anchor);
    static QPointF GetGlobalAnchor(CanvasLayer* layer, CanvasAnchor anchor);
    // The nearest of the layer's nine points mapped by m; the lower value on equal distances.
    static CanvasAnchor FindClosetAnchor(
        const QPointF& p, const QMatrix& m, CanvasLayer* layer, double* distance = nullptr);
    // Where the layer's point would appear in the view with that position and scale.
    static QPointF ConvertLayerPositionToGlobalSnapPosition(
        CanvasLayer* layer, CanvasAnchor anchor, const QPointF& position, const QPointF& scale);
    // The position that carries the layer's point onto the view point by a translation alone.
    static QPointF ConvertLayerGlobalSnapPositionToLayerPosition(
        CanvasLayer* layer, CanvasAnchor anchor, const QPointF& viewPoint);

protected:
    QPointF canvasPoint(QMouseEvent* event) const;
    // The marks of the move and scale handlers: circles round the dragged and target points, the guide line.
    void paintMarks(QPainter* painter);

    QPen mAnchorPen;
    QPen mEdgePen;
    CanvasBaseEditor* mEditor;
    CanvasLayer* mContentLayer = nullptr;
    CanvasAnchor mSnapAnchor = CanvasAnchor::None;
    QPointF mStartPosition;
    int mSnapType = 0;
    CanvasAnchor mSnapTargetAnchor = CanvasAnchor::None;
    CanvasEdge mSnapTargetEdge = CanvasEdge::None;
    CanvasLayerPoints mSnapTargetPoints;
    std::vector<CanvasLayer*> mSnapLayers;
};

class CanvasTranslateSnapHandler : public CanvasBaseSnapHandler {
public:
    explicit CanvasTranslateSnapHandler(CanvasTransformEditor* editor);

    void findAnchor(QMouseEvent* event) override;
    QPointF unsnappedPosition() override { return mUnsnappedPosition; }
    QPointF unsnappedScale() override;
    void startSnap(QMouseEvent* event) override;
    void snap(QMouseEvent* event) override;
    void paint(QPainter* painter) override { paintMarks(painter); }

private:
    QPointF mUnsnappedPosition;
};

class CanvasScaleSnapHandler : public CanvasBaseSnapHandler {
public:
    explicit CanvasScaleSnapHandler(CanvasTransformEditor* editor);

    void findAnchor(QMouseEvent* event) override;
    void validEdges(std::vector<CanvasEdge>& edges) override;
    QPointF unsnappedPosition() override { return mUnsnappedPosition; }
    QPointF unsnappedScale() override { return mUnsnappedScale; }
    void startSnap(QMouseEvent* event) override;
    void snap(QMouseEvent* event) override;
    void paint(QPainter* painter) override { paintMarks(painter); }

private:
    CanvasTransformEditor* mTransformEditor;
    QPointF mStartScale;
    QPointF mUnsnappedPosition;
    QPointF mUnsnappedScale;
};

class CanvasRotateSnapHandler : public CanvasBaseSnapHandler {
public:
    explicit CanvasRotateSnapHandler(CanvasTransformEditor* editor);

    void findAnchor(QMouseEvent* event) override { }
    int snapDistance() const override { return 10; }
    QPointF unsnappedPosition() override;
    QPointF unsnappedScale() override;
    void startSnap(QMouseEvent* event) override;
    void snap(QMouseEvent* event) override;
    void paint(QPainter* painter) override { }

    // The rotation locked to the nearest multiple of 45 degrees while closer than the snap distance.
    double snapRotation(double rotation) const;

private:
    double mStartRotation = 0.0;
    double mUnsnappedRotation = 0.0;
};

class CanvasAnchorSnapHander : public CanvasBaseSnapHandler {
public:
    explicit CanvasAnchorSnapHander(CanvasAnchorEditor* editor);

    void findAnchor(QMouseEvent* event) override { }
    // 20 canvas pixels in layer units of the transform at the press.
    int snapDistance() const override;
    QPointF unsnappedPosition() override { return mUnsnappedPosition; }
    QPointF unsnappedScale() override;
    void startSnap(QMouseEvent* event) override;
    void snap(QMouseEvent* event) override;
    void paint(QPainter* painter) override { }

private:
    QPointF mUnsnappedPosition;
    QPointF mUnsnappedAnchor;
    QMatrix mPressTransform;
};

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
