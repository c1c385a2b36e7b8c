// A list that shows the pointing-hand cursor over its items.
#pragma once

#include <QListWidget>

namespace NQVideoEngine {
namespace Fennick {

class ClickableListWidget : public QListWidget {
public:
    explicit ClickableListWidget(QWidget* parent = nullptr);
    int hoveredRow() const { return mHoveredRow; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int mHoveredRow = -1;
};

} // namespace Fennick
} // namespace NQVideoEngine
