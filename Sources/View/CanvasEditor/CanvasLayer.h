// Canvas layers: a rectangle placed on the canvas by anchor, position, scale and rotation; the 2-D helpers of
// the canvas editor; the named points and lines of a layer and the fixed colours and sizes of editor drawing.
#pragma once

#include <array>
#include <vector>

#include <QColor>
#include <QGraphicsObject>
#include <QMatrix>
#include <QPointF>
#include <QRectF>

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

class CanvasEditorWidget;
class CanvasBaseEditor;
class CanvasBaseSnapHandler;

enum class CanvasEditorMode : int { None = 0, Move = 1, Rotate = 2, Anchor = 3, Rect = 4 };

// Nine points of a layer in reading order of a 3 x 3 grid; the centre one is the anchor point.
enum class CanvasAnchor : int {
    None = 0,
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    Anchor = 5,
    Right = 6,
    BottomLeft = 7,
    Bottom = 8,
    BottomRight = 9,
};

// Six infinite lines of a layer, each through two of its points.
enum class CanvasEdge : int {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    CenterVertical = 5,
    CenterHorizontal = 6,
};

class CanvasEditorStyle {
public:
    static QColor MainColor() { return QColor(43, 136, 205, 255); }
    static QColor BackgroundColor() { return QColor(Qt::lightGray); }
    static QColor OutlineColor() { return QColor(Qt::white); }
    static QColor SnapAnchorColor() { return QColor(43, 136, 205, 255); }
    static QColor SnapEdgeColor() { return QColor(180, 60, 60, 255); }
    static int StrokeSize() { return 2; }
    static int AnchorSize() { return 5; }
    static int SnapStrokeSize() { return 1; }
    static int SnapAnchorSize() { return 8; }
    static int SnapToAnchorSize() { return 15; }
};

class CanvasLayer : public QGraphicsObject {
    Q_OBJECT
public:
    CanvasLayer(CanvasEditorWidget* widget, int width, int height);

    int layerWidth() const { return mWidth; }
    int layerHeight() const { return mHeight; }
    QRectF layerRect() const { return mRect; }
    CanvasEditorWidget* editorWidget() const { return mWidget; }

    // The layer-coordinate point of a CanvasAnchor; (0, 0) for None or a value outside 1 to 9.
    QPointF localPoint(CanvasAnchor anchor) const;

    QMatrix layerTransform() const;
    QMatrix canvasTransform() const;
    QMatrix inverseCanvasTransform() const;
    QMatrix globalTransform() const;
    QMatrix inverseGlobalTransform() const;

    virtual void setLayerSize(int width, int height);
    virtual QPointF anchorData() const { return mAnchor; }
    virtual void setAnchorData(const QPointF& anchor) { mAnchor = anchor; }
    virtual QPointF positionData() const { return mPosition; }
    virtual void setPositionData(const QPointF& position) { mPosition = position; }
    virtual QPointF scaleData() const { return mScale; }
    virtual void setScaleData(const QPointF& scale) { mScale = scale; }
    virtual double rotationData() const { return mRotation; }
    virtual void setRotationData(double rotation) { mRotation = rotation; }
    QRectF boundingRect() const override { return QRectF(); }
    virtual bool useWithSnap(CanvasBaseSnapHandler* handler) { return true; }
    virtual bool useWithEditor(CanvasEditorMode mode) { return true; }
    virtual void beginEdit(CanvasBaseEditor* editor) { }
    virtual void endEdit(CanvasBaseEditor* editor) { }
    virtual void canvasTransformChanged() { }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    virtual void paintLayer(QPainter* painter);
    // A locked layer is never hit by the widget's pointer (locked decorations).
    virtual bool isLocked() const { return false; }

    static QMatrix ComposeTransformMatrix(
        const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation);
    static QPointF GetPositionFromMatrixAndAnchor(const QMatrix& matrix, const QPointF& anchor);
    static double AverageScale(const QMatrix& matrix);
    static QPointF RotateAround(const QPointF& point, double angle, const QPointF& centre);
    static double AngleBetween(const QPointF& u, const QPointF& v);
    static double Distance(const QPointF& a, const QPointF& b);
    static double DistanceSquared(const QPointF& a, const QPointF& b);
    static double Dot(const QPointF& a, const QPointF& b);
    static QPointF ProjectOnLine(const QPointF& p, const QPointF& a, const QPointF& b);
    static double DistanceToLine(const QPointF& p, const QPointF& a, const QPointF& b);

private:
    CanvasEditorWidget* mWidget;
    int mWidth;
    int mHeight;
    QRectF mRect;
    QPointF mAnchor;
    QPointF mPosition;
    QPointF mScale{1.0, 1.0};
    double mRotation = 0.0;
};

// The nine points of one layer in view coordinates, indexed by CanvasAnchor 1 to 9.
class CanvasLayerPoints {
public:
    void load(CanvasLayer* layer);
    QPointF point(CanvasAnchor anchor) const;
    void setPoint(CanvasAnchor anchor, const QPointF& point);
    // The first point within maxDistance in the order 1 to 9; distance holds the last distance measured.
    CanvasAnchor getSnapPoint(const QPointF& p, double maxDistance, double& distance) const;
    // The two points of the line; a and b stay unchanged for a value outside 1 to 6.
    void edge(CanvasEdge edge, QPointF& a, QPointF& b) const;
    // The first line of edges (in list order) within maxDistance; None when edges is null or none is.
    CanvasEdge getSnapEdge(
        const QPointF& p, double maxDistance, double& distance, std::vector<CanvasEdge>* edges) const;

private:
    std::array<QPointF, 10> mPoints{};
};

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
