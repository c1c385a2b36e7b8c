// The view placed into the host's panel container: follows the container's size, keeps the wrapped widget
// at its top-left filling it, and paints the host background colour.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class MacQtWrapperWidget;

class MacContainerView : public QWidget {
public:
    MacContainerView(const QRect& frame, MacQtWrapperWidget* widget, QWidget* parent = nullptr);

    void updateWidget();
    QColor backgroundColor() const { return mBackgroundColor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MacQtWrapperWidget> mWidget;
    QColor mBackgroundColor;
};
