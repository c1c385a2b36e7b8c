// Helpers of the canvas editor tests: a shown canvas widget, synthetic mouse and wheel events, placed layers.
#pragma once

#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "View/CanvasEditor/CanvasEditorWidget.h"
#include "View/CanvasEditor/CanvasLayer.h"

namespace CanvasTest {

using NQVideoEngine::Fennick::CanvasEditor::CanvasBaseEditor;
using NQVideoEngine::Fennick::CanvasEditor::CanvasEditorWidget;
using NQVideoEngine::Fennick::CanvasEditor::CanvasLayer;

// A layer that counts the edits that editors open and close on it.
class CountingLayer : public CanvasLayer {
public:
    using CanvasLayer::CanvasLayer;
    void beginEdit(CanvasBaseEditor*) override { ++begun; }
    void endEdit(CanvasBaseEditor*) override { ++ended; }
    int begun = 0;
    int ended = 0;
};

inline void ExpectPoint(const QPointF& actual, const QPointF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Shows the widget offscreen at that size, so its scene rectangle is its own pixels.
inline void Show(CanvasEditorWidget& widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    QApplication::processEvents();
}

// A layer placed on the widget with the given transform (rotation in degrees).
inline CountingLayer* AddLayer(CanvasEditorWidget& widget, int width, int height, const QPointF& anchor,
    const QPointF& position, const QPointF& scale = QPointF(1, 1), double rotation = 0)
{
    auto* layer = new CountingLayer(&widget, width, height);
    layer->setAnchorData(anchor);
    layer->setPositionData(position);
    layer->setScaleData(scale);
    layer->setRotationData(rotation);
    widget.addLayer(layer);
    return layer;
}

inline void Mouse(CanvasEditorWidget& widget, QEvent::Type type, const QPointF& pos,
    Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget.viewport()->mapToGlobal(pos.toPoint()), changed, held, modifiers);
    QApplication::sendEvent(widget.viewport(), &event);
}

// Press at the first point, move through the others and release at the last.
inline void Drag(CanvasEditorWidget& widget, const std::vector<QPointF>& points,
    Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(widget, QEvent::MouseButtonPress, points.front(), button, modifiers);
    for (size_t i = 1; i < points.size(); ++i)
        Mouse(widget, QEvent::MouseMove, points[i], button, modifiers);
    Mouse(widget, QEvent::MouseButtonRelease, points.back(), button, modifiers);
}

inline void Wheel(CanvasEditorWidget& widget, const QPointF& pos, int delta)
{
    QWheelEvent event(pos, widget.viewport()->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.viewport(), &event);
}

} // namespace CanvasTest
