/*
 * Qt widgets with small additions: extra signals, switches for wheel, hover and focus behaviour,
 * and a few helpers. Most classes override an event handler, emit their own signal there and,
 * where the Qt behaviour is still wanted, call the base class. The list, view and table classes
 * share their selection and key handling through templates. CTimerTime stands apart: it measures
 * running time without pauses, on a clock that can be replaced for the whole process.
 */
#include "View/CustomizeWidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Only marked for translation here; the lookups below use this exact text as the key in the
// context "Language".
const char kNewlineHelp[] = QT_TR_NOOP("Enter Key to Confirm,Ctrl+Enter Keys for New Line");

// Line breaks after the first character, as the counter leaves them out.
int CountLineBreaks(const QString& text)
{
    int count = 0;
    int from = 0;
    while (count < text.size()) {
        const int hit = text.indexOf(QLatin1Char('\n'), from, Qt::CaseSensitive);
        if (hit <= 0) {
            break;
        }
        ++count;
        from = hit + 1;
    }
    return count;
}

CTimerTime::Clock& ClockSeam()
{
    // Created on first use and shared by all CTimerTime objects. While it is empty, Now() reads
    // the system time.
    static CTimerTime::Clock clock;
    return clock;
}

} // namespace

// ---- CInputTextEdit ----

CInputTextEdit::CInputTextEdit(QWidget* parent)
    : QTextEdit(parent)
    , mNumLabel(new QLabel(QStringLiteral("0/15"), this))
    , mHelpLabel(new QLabel(QCoreApplication::translate("Language", kNewlineHelp), this))
    , mVLayout(new QVBoxLayout())
    , mHLayout(new QHBoxLayout())
{
    setStyleSheet(QStringLiteral("QToolTip{background-color:rgb(38,38,38)}"));
    mNumLabel->setFixedHeight(24);
    mNumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mNumLabel->setStyleSheet(QStringLiteral("color:white"));
    mNumLabel->hide();
    mHelpLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The layout lies on top of the text area, and the stretch added first pushes the row with
    // both labels to the bottom.
    setLayout(mVLayout);
    mVLayout->setMargin(0);
    mVLayout->addStretch();
    mHLayout->setMargin(5);
    mVLayout->addLayout(mHLayout);
    mHLayout->addStretch();
    mHLayout->addWidget(mHelpLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    mHLayout->addWidget(mNumLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QTextEdit::textChanged, this, &CInputTextEdit::updateCounter);
    setEnterNewline(false);
}

void CInputTextEdit::updateCounter()
{
    const QString text = toPlainText();
    // Line breaks do not count towards the limit: "a\nb\nc" has 5 characters and 2 breaks, so it
    // shows 3. Going over the limit only turns the label red; the text is not cut.
    const int shown = text.size() - CountLineBreaks(text);
    mNumLabel->setStyleSheet(shown > mMaxNum ? QStringLiteral("color:red") : QStringLiteral("color:white"));
    mNumLabel->setText(QStringLiteral("%1/%2").arg(shown).arg(mMaxNum));
}

void CInputTextEdit::setEnterNewline(bool on)
{
    mEnterNewline = on;
    // With Enter making new lines the hint about confirming would not hold, so the tooltip is
    // emptied.
    mNumLabel->setToolTip(on ? QString() : QCoreApplication::translate("Language", kNewlineHelp));
}

void CInputTextEdit::deleteLayout()
{
    // The row layout is a child of this one and goes with it, which is why both pointers are
    // cleared. The labels belong to the text edit and live on, no longer placed by a layout.
    delete mVLayout;
    mVLayout = nullptr;
    mHLayout = nullptr;
}

void CInputTextEdit::setNumLabelVisable(bool visible)
{
    mNumLabel->setVisible(visible);
}

void CInputTextEdit::setMaxNum(int max)
{
    mMaxNum = max;
    mNumLabel->setText(QStringLiteral("%1/%2").arg(toPlainText().size()).arg(mMaxNum));
}

void CInputTextEdit::setIsFocusOutFished(bool on)
{
    mFocusOutFinish = on;
}

void CInputTextEdit::setHelpLabelVisible(bool visible)
{
    mHelpLabel->setVisible(visible);
}

void CInputTextEdit::setCursorPosEnd()
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(toPlainText().size());
    setTextCursor(cursor);
}

void CInputTextEdit::setHelpText(const QString& text)
{
    mHelpLabel->setText(text);
}

void CInputTextEdit::setHelpTextColor(const QColor& color)
{
    mHelpLabel->setStyleSheet(QStringLiteral("color:%1").arg(color.name()));
}

void CInputTextEdit::setTextNoSignal(const QString& text)
{
    {
        // Signals are blocked for the text change alone; the scope ends before the cursor is
        // moved.
        const QSignalBlocker blocker(this);
        setPlainText(text);
    }
    setCursorPosEnd();
}

// Enter confirms and Ctrl+Enter breaks the line, unless newline mode is on. The base class runs
// first, so for a plain Enter its line break is already in the text and has to be taken out again.
void CInputTextEdit::keyPressEvent(QKeyEvent* event)
{
    QTextEdit::keyPressEvent(event);
    if (mEnterNewline || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)) {
        return;
    }
    QString text = toPlainText();
    QTextCursor cursor = textCursor();
    int position = cursor.position();
    if (event->modifiers() & Qt::ControlModifier) {
        // The text is set as a whole, which puts the cursor back at the start and clears the undo
        // history; the cursor is therefore placed after the new break by hand.
        text.insert(position, QLatin1Char('\n'));
        setPlainText(text);
        cursor = textCursor();
        cursor.setPosition(position + 1);
        setTextCursor(cursor);
        return;
    }
    // Enter after the "a" of "ab" leaves "a\nb" with the cursor at 2. The break at index 1 is
    // removed, and the cursor returns to 1, where it was before the key.
    if (!text.isEmpty() && position > 0 && text.at(position - 1) == QLatin1Char('\n')) {
        text.remove(position - 1, 1);
        setPlainText(text);
    }
    cursor = textCursor();
    cursor.setPosition(qMax(0, qMin(position - 1, toPlainText().size())));
    setTextCursor(cursor);
    // Emitted last, so receivers read the text without the break.
    emit signal_editFinish();
}

void CInputTextEdit::focusOutEvent(QFocusEvent*)
{
    if (mFocusOutFinish) {
        emit signal_editFinish();
    }
}

// ---- lists and table ----

namespace {

// Templates serve the three item views because their signals are declared in each class separately
// and are found by name. The custom menu policy makes Qt emit customContextMenuRequested instead
// of opening a menu.
template <typename View> void SetUpItemView(View* view)
{
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setDragEnabled(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

// A release on blank space with clear-on-blank-click clears the selection; true when it did.
template <typename View> bool ClearOnBlank(View* view, bool on, const QModelIndex& index)
{
    if (index.isValid() || !on) {
        return false;
    }
    view->clearSelection();
    emit view->signal_unCheckedItem();
    return true;
}

template <typename View> void ReportDelete(View* view, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit view->signal_keyDelete();
    }
}

template <typename View> void ClearOnMouseFocusOut(View* view, bool on, QFocusEvent* event)
{
    // Only a mouse click elsewhere clears the selection; focus lost by Tab or by switching windows
    // leaves it.
    if (on && event->reason() == Qt::MouseFocusReason) {
        view->clearSelection();
        emit view->signal_unCheckedItem();
    }
}

} // namespace

CListWidget::CListWidget(QWidget* parent)
    : QListWidget(parent)
{
    setMovement(QListView::Static);
    SetUpItemView(this);
}

void CListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // With clearing off, a left release on blank space still emits, and the item is then null, so
    // receivers must check it. The signal goes out before the base class handles the release.
    if (!ClearOnBlank(this, mClickBlankClear, indexAt(event->pos())) && event->button() == Qt::LeftButton) {
        emit signal_selectedItem(itemAt(event->pos()));
    }
    QListView::mouseReleaseEvent(event);
}

void CListWidget::keyPressEvent(QKeyEvent* event)
{
    QListWidget::keyPressEvent(event);
    ReportDelete(this, event);
}

void CListWidget::showEvent(QShowEvent*)
{
    emit signal_show();
}

void CListWidget::closeEvent(QCloseEvent*)
{
    emit signal_close();
}

void CListWidget::enterEvent(QEvent*)
{
    if (mFocusOnHover) {
        // Hovering gives the list the keyboard without a click. The reason given is not the mouse
        // one, so a view losing focus this way keeps its selection in ClearOnMouseFocusOut.
        setFocus(Qt::OtherFocusReason);
    }
}

void CListWidget::focusOutEvent(QFocusEvent* event)
{
    ClearOnMouseFocusOut(this, mFocusOutClear, event);
}

CListView::CListView(QWidget* parent)
    : QListView(parent)
{
    setMovement(QListView::Static);
    SetUpItemView(this);
}

void CListView::mouseReleaseEvent(QMouseEvent* event)
{
    QModelIndex index = indexAt(event->pos());
    if (!ClearOnBlank(this, mClickBlankClear, index) && event->button() == Qt::LeftButton) {
        // With clearing off the index can be invalid here, the counterpart of the null item in
        // CListWidget.
        emit signal_selectedItem(index);
    }
    QListView::mouseReleaseEvent(event);
}

void CListView::keyPressEvent(QKeyEvent* event)
{
    QListView::keyPressEvent(event);
    ReportDelete(this, event);
}

void CListView::showEvent(QShowEvent*)
{
    emit signal_show();
}

void CListView::closeEvent(QCloseEvent*)
{
    emit signal_close();
}

void CListView::hideEvent(QHideEvent*)
{
    // A combo box hides its popup rather than closing the view inside it, so this is how CComboBox
    // learns that the list has gone. Closing a visible view can emit twice, once for the close and
    // once for the hide.
    emit signal_close();
}

void CListView::enterEvent(QEvent*)
{
    if (mFocusOnHover) {
        setFocus(Qt::OtherFocusReason);
    }
}

void CListView::focusOutEvent(QFocusEvent* event)
{
    ClearOnMouseFocusOut(this, mFocusOutClear, event);
}

CTableWidget::CTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    SetUpItemView(this);
}

void CTableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The result is not needed, as a release on a cell has no signal of its own here.
    ClearOnBlank(this, mClickBlankClear, indexAt(event->pos()));
    QAbstractItemView::mouseReleaseEvent(event);
}

void CTableWidget::keyPressEvent(QKeyEvent* event)
{
    QTableWidget::keyPressEvent(event);
    ReportDelete(this, event);
}

void CTableWidget::focusOutEvent(QFocusEvent* event)
{
    ClearOnMouseFocusOut(this, mFocusOutClear, event);
}

// ---- combo boxes ----

CComboBox::CComboBox(QWidget* parent)
    : QComboBox(parent)
    , mView(new CListView(this))
{
    mView->setItemAlignment(Qt::AlignCenter);
    setView(mView);
    mView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This style setting makes the popup a plain list with a scroll bar; without it some styles
    // ignore the limit of visible items set next.
    setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    setMaxVisibleItems(5);
    connect(mView, &CListView::signal_show, this, &CComboBox::signal_showEvent);
    connect(mView, &CListView::signal_close, this, &CComboBox::signal_closeEvent);
}

void CComboBox::setCurrentTextNotSignols(const QString& text)
{
    const QSignalBlocker blocker(this);
    // On a box that is not editable this selects the entry with that text, and an unknown text
    // leaves the choice as it was.
    setCurrentText(text);
}

void CComboBox::setCurrentIndexNotSignols(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void CComboBox::wheelEvent(QWheelEvent* event)
{
    // With the switch off the turn is dropped, so scrolling over the box cannot change the choice.
    if (mWheel) {
        QComboBox::wheelEvent(event);
    }
}

CFontComboBox::CFontComboBox(QWidget* parent)
    : CComboBox(parent)
    , mList(new QListWidget(this))
{
    // The model must come first: setView hands the combo's model to a view that has a different
    // one, and a QListWidget works only on its own.
    setModel(mList->model());
    setView(mList);
    mList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    setMaxVisibleItems(5);
}

void CFontComboBox::addFont(const QString& family)
{
    auto* item = new QListWidgetItem(family);
    QFont font;
    font.setFamily(family);
    // Shows each family name in its own typeface. Names are not compared, so a family added twice
    // is listed twice.
    item->setData(Qt::FontRole, font);
    item->setData(Qt::DecorationRole, QIcon(QStringLiteral(":icons/T.png")));
    mList->addItem(item);
}

void CFontComboBox::addFonts(const QStringList& families)
{
    for (const QString& family : families) {
        addFont(family);
    }
}

void CFontComboBox::wheelEvent(QWheelEvent* event)
{
    CComboBox::wheelEvent(event);
}

// ---- plain widgets ----

void CWidget::showEvent(QShowEvent*)
{
    emit signal_show();
}

void CWidget::closeEvent(QCloseEvent*)
{
    emit signal_close();
}

CScrollAreaWidget::CScrollAreaWidget(QWidget* parent)
    : QScrollArea(parent)
    , mContent(new QWidget(this))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidget(mContent);
    setWidgetResizable(true);
    // The area stretches the content to its width, while the fixed vertical policy holds the
    // height at what the layout asks for.
    mContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new QVBoxLayout(mContent);
}

void CScrollAreaWidget::setScrollMouseVisible(bool on)
{
    mScrollOnHover = on;
    // In hover mode the bar starts hidden, and the enter and leave events then switch it;
    // otherwise it stays on.
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void CScrollAreaWidget::enterEvent(QEvent*)
{
    if (mScrollOnHover) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

void CScrollAreaWidget::leaveEvent(QEvent*)
{
    if (mScrollOnHover) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
}

CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void CLabel::setImg(const QPixmap& pixmap)
{
    setPixmap(pixmap);
    setScaledContents(true);
}

void CLabel::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

void CLabel::enterEvent(QEvent*)
{
    mHover = true;
    emit signal_enterEvent();
    // Looks again after a second and emits only if mHover is set at that moment. With this as
    // context the check is dropped when the label is destroyed first.
    QTimer::singleShot(1000, this, [this] {
        if (mHover) {
            emit signal_timeEnter();
        }
    });
}

void CLabel::leaveEvent(QEvent*)
{
    mHover = false;
    emit signal_leaveEvent();
}

CStyledLineEdit::CStyledLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    initStyle();
}

CStyledLineEdit::CStyledLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    initStyle();
}

void CStyledLineEdit::initStyle()
{
    setStyleSheet(QStringLiteral("QLineEdit {border:0.5px solid #353535;border-radius:5px;font-size:14px}"));
}

// In hot key mode the field records a key combination instead of taking typed text.
void CStyledLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (!mHotKey) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    // A key without a modifier, or a modifier by itself, makes no combination: the present text is
    // reported again and stays.
    if (modifiers == Qt::NoModifier || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta
        || key == Qt::Key_Alt) {
        emit signal_HotKey(text());
        return;
    }
    // Ctrl with K gives "Ctrl+K". The portable form does not depend on the platform or language,
    // so it can be stored and parsed back.
    const QString combination = QKeySequence(static_cast<int>(modifiers) + key).toString(QKeySequence::PortableText);
    // Sent before the field changes, so a receiver that calls text() still sees the old
    // combination; the new one is in the argument.
    emit signal_HotKey(combination);
    setText(combination);
}

void CPushButton::enterEvent(QEvent*)
{
    emit signal_enterEvent();
}

void CPushButton::leaveEvent(QEvent*)
{
    emit signal_leaveEvent();
}

// ---- CPushButtonStatus ----

CPushButtonStatus::CPushButtonStatus(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &CPushButtonStatus::step);
}

CPushButtonStatus::~CPushButtonStatus()
{
    // The button owns the entries that addStatus and addStatusIcon create.
    qDeleteAll(mStatus);
}

void CPushButtonStatus::addStatus(const QString& styleSheet, const QString& text)
{
    append(new CPushButtonStatusData{styleSheet, text, QString()});
}

void CPushButtonStatus::addStatusIcon(const QString& iconPath, const QString& text)
{
    append(new CPushButtonStatusData{QString(), text, iconPath});
}

void CPushButtonStatus::append(CPushButtonStatusData* data)
{
    const bool first = mStatus.isEmpty();
    mStatus.append(data);
    // The first entry shows at once, without a signal; later ones wait for a click.
    if (first) {
        apply(*data);
    }
}

// Empty fields are skipped, so a property the new status does not name keeps its look from the one
// before.
void CPushButtonStatus::apply(const CPushButtonStatusData& data)
{
    if (!data.styleSheet.isEmpty()) {
        setStyleSheet(data.styleSheet);
    }
    if (!data.text.isEmpty()) {
        setText(data.text);
    }
    if (!data.iconPath.isEmpty()) {
        setIcon(QIcon(data.iconPath));
    }
}

void CPushButtonStatus::step()
{
    if (mStatus.isEmpty()) {
        return;
    }
    // Wraps round: with three entries, index 2 is followed by 0. With a single entry each click
    // applies it again and reports 0.
    mIndex = (mIndex + 1) % mStatus.size();
    apply(*mStatus.at(mIndex));
    emit signal_currentStatus(mIndex);
}

// ---- CStackedLayout ----

CStackedLayout::CStackedLayout(QWidget* parent)
    : QStackedLayout(parent)
{
    setMargin(0);
    setSpacing(0);
}

void CStackedLayout::addLayout(QLayout* layout)
{
    // A stacked layout shows widgets, not layouts, so each layout gets a page widget, and the map
    // leads from the layout to its page.
    auto* page = new QWidget();
    page->setLayout(layout);
    mPages.emplace(layout, page);
    addWidget(page);
}

void CStackedLayout::setCurrentLayout(QLayout* layout)
{
    const auto found = mPages.find(layout);
    if (found != mPages.end()) {
        setCurrentWidget(found->second);
    }
}

QLayout* CStackedLayout::currentLayout() const
{
    QWidget* current = currentWidget();
    // The map is keyed by layout, so the way back from the current page is a search. An empty
    // stack yields null.
    for (const auto& entry : mPages) {
        if (entry.second == current) {
            return entry.first;
        }
    }
    return nullptr;
}

void CStackedLayout::removeLayout(QLayout* layout)
{
    const auto found = mPages.find(layout);
    if (found == mPages.end()) {
        return;
    }
    // Takes the page out of the stack without deleting it or its layout; layoutWidget then no
    // longer finds it.
    removeWidget(found->second);
    mPages.erase(found);
}

QWidget* CStackedLayout::layoutWidget(QLayout* layout) const
{
    const auto found = mPages.find(layout);
    return found == mPages.end() ? nullptr : found->second;
}

// ---- wheel-refusing value controls ----

void CSlider::wheelEvent(QWheelEvent* event)
{
    if (mWheel) {
        QSlider::wheelEvent(event);
    }
}

void CSlider::enterEvent(QEvent* event)
{
    QSlider::enterEvent(event);
    emit signal_enterEvent();
}

void CSlider::leaveEvent(QEvent* event)
{
    QSlider::leaveEvent(event);
    emit signal_leaveEvent();
}

CSpinBox::CSpinBox(QWidget*)
    : QSpinBox(nullptr)
{
}

void CSpinBox::wheelEvent(QWheelEvent* event)
{
    if (mWheel) {
        QSpinBox::wheelEvent(event);
    }
}

CDoubleSpinBox::CDoubleSpinBox(QWidget*)
    : QDoubleSpinBox(nullptr)
{
}

void CDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    if (mWheel) {
        QDoubleSpinBox::wheelEvent(event);
    }
}

// ---- CTimerTime ----

CTimerTime::CTimerTime()
    : mTimer(new QTimer())
{
    // The cast picks the overload without arguments, because QObject has a timerEvent of its own
    // that takes an event.
    connect(mTimer, &QTimer::timeout, this, static_cast<void (CTimerTime::*)()>(&CTimerTime::timerEvent));
}

CTimerTime::~CTimerTime()
{
    delete mTimer;
}

void CTimerTime::setClock(Clock clock)
{
    // Affects every CTimerTime in the process; an empty clock brings back the system time.
    ClockSeam() = std::move(clock);
}

qint64 CTimerTime::Now()
{
    const Clock& clock = ClockSeam();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

void CTimerTime::start(int intervalMs)
{
    mInterval = intervalMs;
    mTimer->start(intervalMs);
    mStart = Now();
    mPausedTotal = 0;
}

void CTimerTime::timerEvent()
{
    // Elapsed time is the clock minus the start and all pauses. Started at 10000, paused at 12000
    // and resumed at 15000, a tick at 16000 gives 16000 - (10000 + 3000) = 3000 ms.
    mElapsed = Now() - (mStart + mPausedTotal);
    // Whole seconds, rounded down: 2999 ms reports 2.
    emit signal_timeoutS(mElapsed / 1000);
    emit signal_timeoutM(mElapsed);
}

void CTimerTime::pause()
{
    mPauseStart = Now();
    mTimer->stop();
}

void CTimerTime::resume()
{
    // Zero means no pause is open, so a resume without one only restarts the timer and adds
    // nothing.
    if (mPauseStart != 0) {
        mPausedTotal += Now() - mPauseStart;
    }
    mPauseStart = 0;
    mTimer->start(mInterval);
}

void CTimerTime::stop()
{
    mTimer->stop();
    mPausedTotal = 0;
    mPauseStart = 0;
    mStart = 0;
    mElapsed = 0;
    // Resume would now start the timer with interval 0, so a new run needs start().
    mInterval = 0;
}

void CTimerTime::setCurrentTimeS(int seconds)
{
    // The product wraps as 32-bit arithmetic does.
    const auto ms = static_cast<int32_t>(static_cast<int64_t>(seconds) * 1000);
    // Moves the start back so that the next tick continues from the given time. At clock 20000
    // with 3000 ms paused, 5 seconds puts the start at 12000, and a tick at 20100 yields 5100. No
    // signal goes out before that tick.
    mStart = Now() - (mPausedTotal + ms);
    mElapsed = ms;
}

void CTimerTime::setCurrentTimeM(int milliseconds)
{
    mStart = Now() - (mPausedTotal + milliseconds);
    mElapsed = milliseconds;
}

} // namespace Fennick
} // namespace NQVideoEngine
