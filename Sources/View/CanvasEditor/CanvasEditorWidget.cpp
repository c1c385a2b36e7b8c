#include "View/CanvasEditor/CanvasEditorWidget.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsSceneWheelEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include "View/CanvasEditor/CanvasAnchorEditor.h"
#include "View/CanvasEditor/CanvasBaseEditor.h"
#include "View/CanvasEditor/CanvasTransformEditor.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

CanvasEditorScene::CanvasEditorScene(CanvasEditorWidget* widget)
    : QGraphicsScene(widget)
    , mCheckerImage(20, 20, QImage::Format_RGBA8888)
    , mOutlinePen(CanvasEditorStyle::MainColor(), CanvasEditorStyle::SnapStrokeSize())
    , mWidget(widget)
{
    mCheckerImage.fill(Qt::white);
    QPainter painter(&mCheckerImage);
    painter.fillRect(0, 0, 10, 10, QColor(204, 204, 204));
    painter.fillRect(10, 10, 10, 10, QColor(204, 204, 204));
    painter.end();
    mCheckerBrush = QBrush(mCheckerImage);
}

void CanvasEditorScene::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    mWidget->setCanvasScale(mWidget->getCanvasScaleFromWheelDelta(event->delta()), event->scenePos());
    event->accept();
}

void CanvasEditorScene::drawBackground(QPainter* painter, const QRectF&)
{
    const QRectF canvas = mWidget->canvasTransform().mapRect(QRectF(mWidget->canvasRect()));
    painter->fillRect(canvas, mWidget->transparentBackground() ? mCheckerBrush : QBrush(Qt::black));
}

void CanvasEditorScene::drawForeground(QPainter* painter, const QRectF&)
{
    const auto& layers = mWidget->allLayers();
    if (!layers.empty()) {
        painter->save();
        const QRegion outside = QRegion(mWidget->sceneRect().toRect())
            - QRegion(mWidget->canvasTransform().mapRect(mWidget->canvasRect()));
        painter->setClipRegion(outside, Qt::ReplaceClip);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(mOutlinePen);
        for (CanvasLayer* layer : layers) {
            if (!layer->isVisible())
                continue;
            const QMatrix m = layer->globalTransform();
            const double coefficients[] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
            if (std::any_of(std::begin(coefficients), std::end(coefficients), [](double v) { return std::isnan(v); }))
                continue;
            const QRectF r = layer->layerRect();
            const QPointF tl = m.map(r.topLeft());
            const QPointF tr = m.map(r.topRight());
            const QPointF br = m.map(r.bottomRight());
            const QPointF bl = m.map(r.bottomLeft());
            const QLineF sides[] = {QLineF(tl, tr), QLineF(tr, br), QLineF(br, bl), QLineF(bl, tl)};
            painter->drawLines(sides, 4);
        }
        painter->restore();
    }
    if (mWidget->editor())
        mWidget->editor()->paint(painter);
}

CanvasEditorWidget::CanvasEditorWidget(int width, int height, QWidget* parent)
    : QGraphicsView(parent)
    , mCanvasWidth(width)
    , mCanvasHeight(height)
{
    setAttribute(Qt::WA_Hover);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // View coordinates are the widget's own pixels.
    setFrameShape(QFrame::NoFrame);
    mScene = new CanvasEditorScene(this);
    setScene(mScene);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    mCanvasLayer = std::make_unique<CanvasLayer>(this, width, height);
    mCanvasLayer->setAnchorData(QPointF(0, 0));
    mCanvasLayer->setPositionData(QPointF(0, 0));
}

CanvasEditorWidget::~CanvasEditorWidget() = default;

double CanvasEditorWidget::canvasScale() const
{
    return CanvasLayer::AverageScale(mCanvasTransform);
}

void CanvasEditorWidget::setCanvasTransform(const QMatrix& transform)
{
    mCanvasTransform = transform;
    mInvertedCanvasTransform = transform.inverted();
    notifyCanvasTransformChanged();
    redraw();
}

void CanvasEditorWidget::setCanvasSize(int width, int height)
{
    mCanvasWidth = width;
    mCanvasHeight = height;
    mCanvasLayer->setLayerSize(width, height);
    mCanvasLayer->setAnchorData(QPointF(width / 2.0, height / 2.0));
    mCanvasLayer->setPositionData(QPointF(width / 2.0, height / 2.0));
    redraw();
}

void CanvasEditorWidget::setCanvasScale(double scale, const QPointF& viewPoint)
{
    const QPointF a = mInvertedCanvasTransform.map(viewPoint);
    const QPointF b = CanvasLayer::GetPositionFromMatrixAndAnchor(mCanvasTransform, a);
    setCanvasTransform(CanvasLayer::ComposeTransformMatrix(a, b, QPointF(scale, scale), 0));
}

void CanvasEditorWidget::setCanvasScaleAtCenter(double scale)
{
    setCanvasScale(scale, QPointF(this->width() / 2.0, this->height() / 2.0));
}

void CanvasEditorWidget::fitCanvas()
{
    double s = std::min(double(this->width()) / mCanvasWidth, double(this->height()) / mCanvasHeight);
    // A canvas or a widget without area has no fitting scale: the canvas is centred at its own size.
    if (!std::isfinite(s) || s <= 0)
        s = 1;
    setCanvasTransform(CanvasLayer::ComposeTransformMatrix(QPointF(mCanvasWidth / 2.0, mCanvasHeight / 2.0),
        QPointF(this->width() / 2.0, this->height() / 2.0), QPointF(s, s), 0));
}

double CanvasEditorWidget::getCanvasScaleFromWheelDelta(int delta)
{
    return std::max(0.015, std::min(16.0, canvasScale() + delta * 0.0005));
}

void CanvasEditorWidget::notifyCanvasTransformChanged()
{
    for (CanvasLayer* layer : mLayers)
        layer->canvasTransformChanged();
    mCanvasLayer->canvasTransformChanged();
}

void CanvasEditorWidget::redraw()
{
    mScene->invalidate(QRectF(), QGraphicsScene::AllLayers);
}

void CanvasEditorWidget::setTransparentBackground(bool transparent)
{
    mTransparentBackground = transparent;
    redraw();
}

bool CanvasEditorWidget::addLayer(CanvasLayer* layer)
{
    if (!layer || getLayerIndex(layer) >= 0)
        return false;
    mScene->addItem(layer);
    mLayers.push_back(layer);
    redraw();
    return true;
}

bool CanvasEditorWidget::removeLayer(CanvasLayer* layer)
{
    if (!layer)
        return false;
    if (layer == mCurrentLayer)
        startEdit(nullptr, mEditorMode);
    const auto it = std::find(mLayers.begin(), mLayers.end(), layer);
    if (it == mLayers.end())
        return false;
    mScene->removeItem(layer);
    mLayers.erase(it);
    redraw();
    return true;
}

void CanvasEditorWidget::clearLayers()
{
    endEdit();
    mScene->clear();
    mLayers.clear();
}

int CanvasEditorWidget::getLayerIndex(CanvasLayer* layer) const
{
    const auto it = std::find(mLayers.begin(), mLayers.end(), layer);
    return it == mLayers.end() ? -1 : int(it - mLayers.begin());
}

bool CanvasEditorWidget::Contains(CanvasLayer* layer, const QPointF& viewPoint)
{
    return layer->layerRect().contains(layer->inverseGlobalTransform().map(viewPoint));
}

CanvasLayer* CanvasEditorWidget::getLayerAt(const QPointF& viewPoint, bool preferEditor)
{
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        CanvasLayer* layer = *it;
        if (!layer->useWithEditor(mEditorMode) || !layer->isVisible() || layer->isLocked())
            continue;
        if (preferEditor && layer == mCurrentLayer && mEditor) {
            if (mEditor->isMouseAffectsEditor(viewPoint))
                return layer;
            continue;
        }
        if (Contains(layer, viewPoint))
            return layer;
    }
    return nullptr;
}

std::vector<CanvasLayer*> CanvasEditorWidget::allSnapLayers(CanvasBaseSnapHandler* handler)
{
    std::vector<CanvasLayer*> result;
    for (CanvasLayer* layer : mLayers)
        if (layer->useWithSnap(handler))
            result.push_back(layer);
    if (mSnapToCanvas)
        result.push_back(mCanvasLayer.get());
    return result;
}

std::vector<CanvasLayer*> CanvasEditorWidget::allEditLayers()
{
    std::vector<CanvasLayer*> result;
    for (CanvasLayer* layer : mLayers)
        if (layer->useWithEditor(mEditorMode))
            result.push_back(layer);
    return result;
}

void CanvasEditorWidget::setCurrentLayer(CanvasLayer* layer)
{
    if (layer != mCurrentLayer)
        startEdit(layer, mEditorMode);
}

void CanvasEditorWidget::setCurrentLayerByIndex(int index)
{
    if (index >= int(mLayers.size()))
        return;
    CanvasLayer* layer = index < 0 ? nullptr : mLayers[index];
    if (layer != mCurrentLayer)
        startEdit(layer, mEditorMode);
}

void CanvasEditorWidget::startEdit(CanvasEditorMode mode)
{
    startEdit(mCurrentLayer, mode);
}

void CanvasEditorWidget::startEdit(CanvasLayer* layer, CanvasEditorMode mode)
{
    if (mode != mEditorMode && mEditor) {
        mEditor->deleteLater();
        mEditor = nullptr;
    }
    mEditorMode = mode;
    CanvasLayer* target = layer && layer->useWithEditor(mode) ? layer : nullptr;
    if (mode != CanvasEditorMode::None && !mEditor) {
        mEditor = createEditorFromMode(mode);
        if (mEditor)
            connect(mEditor, &CanvasBaseEditor::editorChanged, this, [this]() { emit layerEdited(); });
    }
    if (mEditor)
        mEditor->setContentLayer(target);
    redraw();
    if (target != mCurrentLayer) {
        mCurrentLayer = target;
        emit currentLayerChanged();
    }
}

void CanvasEditorWidget::endEdit()
{
    if (mEditor) {
        mEditor->deleteLater();
        mEditor = nullptr;
    }
    if (mCurrentLayer) {
        mCurrentLayer = nullptr;
        emit currentLayerChanged();
    }
    redraw();
}

CanvasBaseEditor* CanvasEditorWidget::createEditorFromMode(CanvasEditorMode mode)
{
    switch (mode) {
    case CanvasEditorMode::Move:
        return new CanvasTransformEditor(this, CanvasEditorMode::Move);
    case CanvasEditorMode::Rotate: {
        auto* editor = new CanvasTransformEditor(this, CanvasEditorMode::Rotate);
        editor->setRotationMode(true);
        return editor;
    }
    case CanvasEditorMode::Anchor:
        return new CanvasAnchorEditor(this, CanvasEditorMode::Anchor);
    default:
        return nullptr;
    }
}

void CanvasEditorWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF pos = event->localPos();
    if (event->button() == Qt::MiddleButton) {
        mPanning = true;
        mLastPanPosition = pos;
        return;
    }
    CanvasLayer* hit = getLayerAt(pos, true);
    CanvasLayer* cur = mCurrentLayer;
    if (hit != cur && mEditorMode != CanvasEditorMode::None) {
        if (!mLayers.empty() && getLayerIndex(hit) < getLayerIndex(cur)) {
            startEdit(hit, mEditorMode);
        } else if (!cur || !hit) {
            startEdit(hit, mEditorMode);
        } else if (Contains(cur, pos)) {
            // The current layer stays selected and is dragged from under the layer above it.
            if (mEditor)
                mEditor->mousePressEvent(event);
            return;
        } else {
            startEdit(hit, mEditorMode);
        }
    }
    if (hit && hit == mCurrentLayer && mEditor)
        mEditor->mousePressEvent(event);
}

void CanvasEditorWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (mPanning) {
        const QPointF pos = event->localPos();
        const double s = CanvasLayer::AverageScale(mCanvasTransform);
        const QPointF step = (pos - mLastPanPosition) / s;
        QMatrix m = mCanvasTransform;
        m.translate(step.x(), step.y());
        mLastPanPosition = pos;
        setCanvasTransform(m);
        return;
    }
    if (mEditor)
        mEditor->mouseMoveEvent(event);
}

void CanvasEditorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    mPanning = false;
    if (mEditor)
        mEditor->mouseReleaseEvent(event);
}

void CanvasEditorWidget::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    setSceneRect(QRectF(0, 0, event->size().width(), event->size().height()));
    if (mEditor)
        mEditor->updateEditor();
}

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
