// Small widget subclasses shared by the plug-in's pages: extra signals, wheel refusal and a few behaviours.
#pragma once

#include <functional>
#include <map>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

class QHBoxLayout;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

// A text box with a character counter; Enter confirms and Ctrl+Enter breaks the line unless newline mode is on.
class CInputTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CInputTextEdit(QWidget* parent = nullptr);

    void setEnterNewline(bool on);
    void deleteLayout();
    void setNumLabelVisable(bool visible);
    void setMaxNum(int max);
    void setIsFocusOutFished(bool on);
    void setHelpLabelVisible(bool visible);
    void setCursorPosEnd();
    void setHelpText(const QString& text);
    void setHelpTextColor(const QColor& color);
    void setTextNoSignal(const QString& text);

    QLabel* counterLabel() const { return mNumLabel; }
    QLabel* helpLabel() const { return mHelpLabel; }

signals:
    void signal_editFinish();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateCounter();

    QLabel* mNumLabel;
    QLabel* mHelpLabel;
    int mMaxNum = 15;
    bool mEnterNewline = false;
    bool mFocusOutFinish = false;
    QVBoxLayout* mVLayout;
    QHBoxLayout* mHLayout;
};

class CListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit CListWidget(QWidget* parent = nullptr);
    void setClickBlankClear(bool on) { mClickBlankClear = on; }
    void setFocusOutClear(bool on) { mFocusOutClear = on; }
    void setMouseOutFocus(bool on) { mFocusOnHover = on; }

signals:
    void signal_unCheckedItem();
    void signal_selectedItem(QListWidgetItem* item);
    void signal_keyDelete();
    void signal_close();
    void signal_show();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool mClickBlankClear = true;
    bool mFocusOutClear = false;
    bool mFocusOnHover = false;
};

class CListView : public QListView {
    Q_OBJECT
public:
    explicit CListView(QWidget* parent = nullptr);
    void setClickBlankClear(bool on) { mClickBlankClear = on; }
    void setFocusOutClear(bool on) { mFocusOutClear = on; }
    void setMouseOutFocus(bool on) { mFocusOnHover = on; }

signals:
    void signal_unCheckedItem();
    void signal_selectedItem(QModelIndex& index);
    void signal_keyDelete();
    void signal_close();
    void signal_show();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool mClickBlankClear = true;
    bool mFocusOutClear = false;
    bool mFocusOnHover = false;
};

class CTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit CTableWidget(QWidget* parent = nullptr);
    void setClickBlankClear(bool on) { mClickBlankClear = on; }
    void setFocusOutClear(bool on) { mFocusOutClear = on; }

signals:
    void signal_unCheckedItem();
    void signal_keyDelete();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool mClickBlankClear = true;
    bool mFocusOutClear = false;
};

class CComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CComboBox(QWidget* parent = nullptr);
    void setWheelEvent(bool on) { mWheel = on; }
    void setCurrentTextNotSignols(const QString& text);
    void setCurrentIndexNotSignols(int index);

signals:
    void signal_showEvent();
    void signal_closeEvent();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    CListView* mView;
    bool mWheel = false;
};

class CFontComboBox : public CComboBox {
    Q_OBJECT
public:
    explicit CFontComboBox(QWidget* parent = nullptr);
    void addFont(const QString& family);
    void addFonts(const QStringList& families);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QListWidget* mList;
};

class CWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void signal_show();
    void signal_close();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

class CScrollAreaWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit CScrollAreaWidget(QWidget* parent = nullptr);
    void setScrollMouseVisible(bool on);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool mScrollOnHover = false;
    QWidget* mContent;
};

// A label that reports presses and hovering, and a hover of one second.
class CLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLabel(QWidget* parent = nullptr);
    CLabel(const QString& text, QWidget* parent);
    void setImg(const QPixmap& pixmap);

signals:
    void clicked();
    void signal_leaveEvent();
    void signal_enterEvent();
    void signal_timeEnter();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool mHover = false;
};

// A line edit that, in hot-key mode, captures a key combination as its text.
class CStyledLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CStyledLineEdit(QWidget* parent = nullptr);
    CStyledLineEdit(const QString& text, QWidget* parent);
    void initStyle();
    void setHotKeyEdit(bool on) { mHotKey = on; }

signals:
    void signal_HotKey(QString key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mHotKey = false;
};

class CPushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    void setCursorStyle(const QCursor& cursor) { setCursor(cursor); }

signals:
    void signal_leaveEvent();
    void signal_enterEvent();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

struct CPushButtonStatusData {
    QString styleSheet;
    QString text;
    QString iconPath;
};

// A button that steps through its states on every click, wrapping after the last.
class CPushButtonStatus : public QPushButton {
    Q_OBJECT
public:
    explicit CPushButtonStatus(QWidget* parent = nullptr);
    ~CPushButtonStatus() override;
    void addStatus(const QString& styleSheet, const QString& text);
    void addStatusIcon(const QString& iconPath, const QString& text);
    int currentStatus() const { return mIndex; }

signals:
    void signal_currentStatus(int index);

private:
    void append(CPushButtonStatusData* data);
    void apply(const CPushButtonStatusData& data);
    void step();

    int mIndex = 0;
    QList<CPushButtonStatusData*> mStatus;
};

// A stacked layout whose pages are addressed by the layout each carries.
class CStackedLayout : public QStackedLayout {
    Q_OBJECT
public:
    explicit CStackedLayout(QWidget* parent = nullptr);
    using QStackedLayout::addWidget;
    void addLayout(QLayout* layout);
    void setCurrentLayout(QLayout* layout);
    QLayout* currentLayout() const;
    void removeLayout(QLayout* layout);
    QWidget* layoutWidget(QLayout* layout) const;

private:
    std::map<QLayout*, QWidget*> mPages;
};

class CSlider : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;
    void setWheelEvent(bool on) { mWheel = on; }

signals:
    void signal_enterEvent();
    void signal_leaveEvent();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool mWheel = false;
};

class CSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit CSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool mWheel = false;
};

class CDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit CDoubleSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool mWheel = false;
};

// A stopwatch that leaves paused time out of its reading.
class CTimerTime : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    CTimerTime();
    ~CTimerTime() override;

    // Milliseconds since the epoch; the system clock when none is set.
    static void setClock(Clock clock);

    void start(int intervalMs);
    void pause();
    void resume();
    void stop();
    void setCurrentTimeS(int seconds);
    void setCurrentTimeM(int milliseconds);
    qint64 timeSecond() const { return mElapsed / 1000; }
    qint64 timeMillisecond() const { return mElapsed; }

signals:
    void signal_timeoutM(qlonglong time);
    void signal_timeoutS(qlonglong time);

protected:
    using QObject::timerEvent;

private slots:
    void timerEvent();

private:
    static qint64 Now();

    QTimer* mTimer;
    qint64 mPausedTotal = 0;
    qint64 mPauseStart = 0;
    qint64 mStart = 0;
    qint64 mElapsed = 0;
    int mInterval = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
