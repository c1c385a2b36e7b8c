// Titled parameter boxes, two-state header buttons and a header button that reports drags.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

class QFrame;
class QLayout;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class ParamPanel : public QWidget {
    Q_OBJECT
public:
    ParamPanel(const QString& title, QWidget* parent);

    void setTitle(const QString& title);
    void setPanelLayout(QLayout* layout);
    QLayout* getPanelLayout() const;
    QFrame* getPanel() const { return mPanel; }
    QPushButton* getLabelButton() const { return mLabelButton; }

protected:
    // Makes button the header (at the top of the box, above the gap) in place of the current one, deleted.
    void replaceLabelButton(QPushButton* button);

private:
    QVBoxLayout* mLayout;
    QPushButton* mLabelButton;
    QFrame* mPanel;
};

class SwitchButton : public QPushButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);

    void setState(bool open);
    bool state() const { return mState; }
    void switchState();
    void setCloseImage(const QPixmap& pixmap) { mImages[0] = pixmap; }
    void setOpenImage(const QPixmap& pixmap) { mImages[1] = pixmap; }
    void setImageLabel(const QPixmap& pixmap);
    void setTextLabel(const QString& text);
    QLabel* getImageHandle() const { return mImageLabel; }
    QLabel* getTextHandle() const { return mTextLabel; }

private:
    void showState();

    QLabel* mImageLabel;
    QLabel* mTextLabel;
    QPixmap mImages[2];
    bool mState = false;
};

class DragPanelButton : public SwitchButton {
    Q_OBJECT
public:
    explicit DragPanelButton(QWidget* parent = nullptr);

    // Set by the owning panel: its position in its panel sequence, and its name.
    int panelIndex = 0;
    QString panelName;

signals:
    void dragPanelButton(int index, QString name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int mPressX = 0;
    int mPressY = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
