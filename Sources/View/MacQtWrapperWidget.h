// The root of a panel's Qt content. On this platform the host's panel container is a QWidget, so the
// wrapper is a plain widget placed into it.
#pragma once

#include <QWidget>

class MacQtWrapperWidget : public QWidget {
public:
    explicit MacQtWrapperWidget(QWidget* parent = nullptr);
    ~MacQtWrapperWidget() override;
};
