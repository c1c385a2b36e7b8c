// A magnifier that follows the cursor and gives the colour of the screen pixel under it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>

namespace NQVideoEngine {
namespace Fennick {

class ColorPicker : public QDialog {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);
    ~ColorPicker() override;

    void updatePosition();
    void emitColorChanged();
    const QPixmap& sample() const { return mSample; }

signals:
    void colorChanged(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTimer mTimer;
    QPixmap mSample;
};

} // namespace Fennick
} // namespace NQVideoEngine
