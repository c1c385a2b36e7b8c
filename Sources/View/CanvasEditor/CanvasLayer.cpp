/*
 * Places a layer by building a matrix from its anchor, position, scale and rotation, and
 * multiplies that by the widget's canvas transform to reach view coordinates. Painting and
 * CanvasLayerPoints both rest on this chain, so what is drawn and what can be snapped to agree.
 * CanvasLayerPoints takes a snapshot of a layer's nine points in view coordinates and must be
 * loaded before it is queried. The static helpers do the plane geometry for both classes, with
 * angles in degrees.
 */
#include "View/CanvasEditor/CanvasLayer.h"

#include <cmath>

#include <QPainter>
#include <QTransform>

#include "View/CanvasEditor/CanvasEditorWidget.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

namespace {
constexpr double kDegreesToRadians = 0.017453292519943;
constexpr double kRadiansToDegrees = 57.29577951308232;
} // namespace

// A null widget is accepted: the position then starts at (0, 0) and the canvas transforms below
// become the identity.
CanvasLayer::CanvasLayer(CanvasEditorWidget* widget, int width, int height)
    : mWidget(widget)
    , mWidth(width)
    , mHeight(height)
    , mRect(0, 0, width, height)
    , mAnchor(width / 2.0, height / 2.0)
    , mPosition(widget ? QPointF(widget->width() / 2.0, widget->height() / 2.0) : QPointF())
{
}

QPointF CanvasLayer::localPoint(CanvasAnchor anchor) const
{
    const double x = mRect.x();
    const double y = mRect.y();
    const double w = mRect.width();
    const double h = mRect.height();
    switch (anchor) {
    case CanvasAnchor::TopLeft:
        return QPointF(x, y);
    case CanvasAnchor::Top:
        return QPointF(x + w / 2, y);
    case CanvasAnchor::TopRight:
        return QPointF(x + w, y);
    case CanvasAnchor::Left:
        return QPointF(x, y + h / 2);
    case CanvasAnchor::Anchor:
        // Read through the virtual getter, so this point follows the pivot and need not lie in the
        // middle of the rectangle.
        return anchorData();
    case CanvasAnchor::Right:
        return QPointF(x + w, y + h / 2);
    case CanvasAnchor::BottomLeft:
        return QPointF(x, y + h);
    case CanvasAnchor::Bottom:
        return QPointF(x + w / 2, y + h);
    case CanvasAnchor::BottomRight:
        return QPointF(x + w, y + h);
    default:
        return QPointF();
    }
}

QMatrix CanvasLayer::layerTransform() const
{
    return ComposeTransformMatrix(anchorData(), positionData(), scaleData(), rotationData());
}

QMatrix CanvasLayer::canvasTransform() const
{
    return mWidget ? mWidget->canvasTransform() : QMatrix();
}

QMatrix CanvasLayer::inverseCanvasTransform() const
{
    return mWidget ? mWidget->invertedCanvasTransform() : QMatrix();
}

QMatrix CanvasLayer::globalTransform() const
{
    // QMatrix applies the left operand first: layer to canvas, then canvas to view. Swapping them
    // would apply zoom and pan before the layer's own placement.
    return layerTransform() * canvasTransform();
}

QMatrix CanvasLayer::inverseGlobalTransform() const
{
    // QMatrix::inverted() returns the identity for a matrix without an inverse, such as that of a
    // layer with a zero scale.
    return globalTransform().inverted();
}

// The anchor keeps its old value: one at (100, 50), the centre of a 200 x 100 layer, stays there
// when the layer becomes 400 x 100.
void CanvasLayer::setLayerSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mRect = QRectF(0, 0, width, height);
}

void CanvasLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    // Replaces the painter's whole transform instead of adding to it, so the clip below is read in
    // canvas coordinates. It must be set before paintLayer adds the layer transform, or the clip
    // would move with the layer.
    painter->setWorldTransform(QTransform(canvasTransform()));
    painter->save();
    if (mWidget)
        painter->setClipRect(mWidget->canvasRect(), Qt::ReplaceClip);
    paintLayer(painter);
    painter->restore();
    painter->restore();
}

void CanvasLayer::paintLayer(QPainter* painter)
{
    // The true flag combines with the canvas transform already on the painter, so mRect can be
    // drawn in layer coordinates.
    painter->setWorldTransform(QTransform(layerTransform()), true);
    painter->fillRect(mRect, QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
}

// Moves the anchor to the origin, scales, rotates, then moves to the position, so the anchor lands
// exactly on the position. With anchor (100, 50), position (300, 200), scale 2 and rotation 90,
// the point (200, 50) becomes (100, 0), (200, 0), (0, 200) and finally (300, 400).
QMatrix CanvasLayer::ComposeTransformMatrix(
    const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation)
{
    const double s = std::sin(rotation * kDegreesToRadians);
    const double c = std::cos(rotation * kDegreesToRadians);
    QMatrix m(scale.x() * c, scale.x() * s, -scale.y() * s, scale.y() * c, position.x(), position.y());
    // translate() acts before the existing matrix, which is why this last call is the first step
    // applied to a point.
    m.translate(-anchor.x(), -anchor.y());
    return m;
}

QPointF CanvasLayer::GetPositionFromMatrixAndAnchor(const QMatrix& matrix, const QPointF& anchor)
{
    // After translating by the anchor, dx and dy hold the image of the anchor, which is the
    // position ComposeTransformMatrix was given.
    QMatrix m = matrix;
    m.translate(anchor.x(), anchor.y());
    return QPointF(m.dx(), m.dy());
}

// The mean of two axis lengths, rounded to four decimals: an unrotated scale of (2, 1) gives 1.5.
// Mirroring doesn't make it negative, and a tiny scale can round to 0, so callers must check
// before dividing.
double CanvasLayer::AverageScale(const QMatrix& m)
{
    const double value
        = (std::sqrt(m.m11() * m.m11() + m.m21() * m.m21()) + std::sqrt(m.m12() * m.m12() + m.m22() * m.m22())) / 2;
    const float scaled = static_cast<float>(value * 10000);
    return static_cast<double>(std::round(scaled) / 10000.0f);
}

QPointF CanvasLayer::RotateAround(const QPointF& point, double angle, const QPointF& centre)
{
    if (angle == 0)
        return point;
    const double s = std::sin(angle * kDegreesToRadians);
    const double c = std::cos(angle * kDegreesToRadians);
    const QPointF d = point - centre;
    return QPointF(centre.x() + c * d.x() - s * d.y(), centre.y() + s * d.x() + c * d.y());
}

// Signed angle from u to v, from -180 to 180 degrees: (1, 0) to (0, 1) has cross product 1 and dot
// product 0, giving 90.
double CanvasLayer::AngleBetween(const QPointF& u, const QPointF& v)
{
    return std::atan2(u.x() * v.y() - v.x() * u.y(), u.x() * v.x() + u.y() * v.y()) * kRadiansToDegrees;
}

double CanvasLayer::Distance(const QPointF& a, const QPointF& b)
{
    return std::sqrt(DistanceSquared(a, b));
}

double CanvasLayer::DistanceSquared(const QPointF& a, const QPointF& b)
{
    const QPointF d = a - b;
    return Dot(d, d);
}

double CanvasLayer::Dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

QPointF CanvasLayer::ProjectOnLine(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    // t isn't clamped, so the result may lie beyond a or b. For p (3, 4) and the line from (0, 0)
    // to (10, 0), t is 30 / 100 and the result (3, 0). Equal a and b divide zero by zero.
    const double t = Dot(p - a, ab) / Dot(ab, ab);
    return a + t * ab;
}

double CanvasLayer::DistanceToLine(const QPointF& p, const QPointF& a, const QPointF& b)
{
    return Distance(p, ProjectOnLine(p, a, b));
}

void CanvasLayerPoints::load(CanvasLayer* layer)
{
    const QMatrix m = layer->globalTransform();
    for (int k = 1; k <= 9; ++k)
        mPoints[k] = m.map(layer->localPoint(static_cast<CanvasAnchor>(k)));
}

QPointF CanvasLayerPoints::point(CanvasAnchor anchor) const
{
    const int k = static_cast<int>(anchor);
    return k >= 1 && k <= 9 ? mPoints[k] : QPointF();
}

void CanvasLayerPoints::setPoint(CanvasAnchor anchor, const QPointF& point)
{
    const int k = static_cast<int>(anchor);
    if (k >= 1 && k <= 9)
        mPoints[k] = point;
}

CanvasAnchor CanvasLayerPoints::getSnapPoint(const QPointF& p, double maxDistance, double& distance) const
{
    for (int k = 1; k <= 9; ++k) {
        distance = CanvasLayer::Distance(p, mPoints[k]);
        // First match, not nearest: with a limit of 15, TopLeft at 12 wins over Top at 3.
        if (distance <= maxDistance)
            return static_cast<CanvasAnchor>(k);
    }
    return CanvasAnchor::None;
}

void CanvasLayerPoints::edge(CanvasEdge edge, QPointF& a, QPointF& b) const
{
    // Indexed by the value of CanvasEdge, so the rows must keep the order of that enum; row 0
    // fills the place of None.
    static const CanvasAnchor ends[7][2] = {
        {CanvasAnchor::None, CanvasAnchor::None},
        {CanvasAnchor::TopLeft, CanvasAnchor::TopRight},
        {CanvasAnchor::BottomLeft, CanvasAnchor::BottomRight},
        {CanvasAnchor::TopLeft, CanvasAnchor::BottomLeft},
        {CanvasAnchor::TopRight, CanvasAnchor::BottomRight},
        {CanvasAnchor::Top, CanvasAnchor::Bottom},
        {CanvasAnchor::Left, CanvasAnchor::Right},
    };
    const int k = static_cast<int>(edge);
    if (k < 1 || k > 6)
        return;
    a = point(ends[k][0]);
    b = point(ends[k][1]);
}

CanvasEdge CanvasLayerPoints::getSnapEdge(
    const QPointF& p, double maxDistance, double& distance, std::vector<CanvasEdge>* edges) const
{
    if (!edges)
        return CanvasEdge::None;
    for (CanvasEdge e : *edges) {
        // Both start at (0, 0), so a value that edge() rejects leaves a line of no length, which
        // can't match.
        QPointF a;
        QPointF b;
        edge(e, a, b);
        distance = CanvasLayer::DistanceToLine(p, a, b);
        // A degenerate line gives NaN, which fails this test.
        if (distance <= maxDistance)
            return e;
    }
    return CanvasEdge::None;
}

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
