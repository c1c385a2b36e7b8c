// What the layout tests look for: text cut by its widget or by the ancestors that leave only part of it in
// view, header sections narrower than their title or past the view's edge, placeholders wider than their
// field, lists and tables too narrow for their content (they scroll sideways), and controls that cover a
// neighbour.
#pragma once

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

namespace PluginTest {

// The part of the widget's width that its ancestors leave in view; -1 when it is wholly scrolled out of view
// vertically (not cut, only scrolled away).
inline int VisibleWidth(QWidget* w, QWidget* window)
{
    QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        rect &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    rect &= window->rect();
    if (rect.height() <= 0)
        return -1;
    return rect.width();
}

// The width a text-bearing widget needs to show its text whole; 0 for other widgets.
inline int NeededWidth(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text)
            || !label->pixmap(Qt::ReturnByValue).isNull())
            return 0;
        // A label with a buddy shows its mnemonic underlined, without the ampersand.
        const QString shown
            = label->buddy() ? QString(text).replace(QRegularExpression(QStringLiteral("&(.)")), "\\1") : text;
        int widest = 0;
        for (const QString& line : shown.split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        return widest + 2 * label->margin() + 2 * label->frameWidth();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().isEmpty() || qobject_cast<QTabBar*>(w->parentWidget()) ? 0 : button->sizeHint().width();
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return w->minimumSizeHint().width();
    if (auto* tabs = qobject_cast<QTabBar*>(w))
        return tabs->sizeHint().width();
    return 0;
}

inline QString TextOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// What is cut on the page: a text wider than its widget or than the part of it left in view, header sections
// narrower than their text or past the view's right edge, and boxes that overlap a sibling. One line per fault.
inline QStringList CutContent(QWidget* root)
{
    QWidget* window = root->window();
    QStringList faults;
    auto where = [root](QWidget* w) {
        QStringList path;
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (p == root)
                break;
            QString name = QString::fromLatin1(p->metaObject()->className()).remove("NQVideoEngine::Fennick::");
            if (!name.startsWith('Q') || p == w)
                path.prepend(name);
        }
        return path.join('/');
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0 || w->window() != window)
            continue;
        const int needed = NeededWidth(w);
        const int visible = VisibleWidth(w, window);
        if (needed > 0 && visible >= 0 && needed > std::min(w->width(), visible) + 1) {
            faults << QStringLiteral("\"%1\" needs %2 px, has %3 of which %4 in view (%5)")
                          .arg(TextOf(w))
                          .arg(needed)
                          .arg(w->width())
                          .arg(visible)
                          .arg(where(w));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The text area of the field: its contents less the frame and the text margins.
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const QRect area = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
            const int wanted = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 4;
            if (edit->text().isEmpty() && !edit->placeholderText().isEmpty() && wanted > area.width())
                faults << QStringLiteral("placeholder \"%1\" needs %2 px, has %3 (%4)")
                              .arg(edit->placeholderText())
                              .arg(wanted)
                              .arg(area.width())
                              .arg(where(w));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (view->horizontalScrollBar()->isVisibleTo(window) && view->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("%1 is too narrow for its content: it scrolls sideways by %2 px (%3)")
                              .arg(QString::fromLatin1(w->metaObject()->className()))
                              .arg(view->horizontalScrollBar()->maximum())
                              .arg(where(w));
        }
        if (auto* header = qobject_cast<QHeaderView*>(w)) {
            auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
            QAbstractItemModel* model = header->model();
            if (header->orientation() != Qt::Horizontal || !view || !model)
                continue;
            for (int i = 0; i < header->count(); ++i) {
                const QString text = model->headerData(i, Qt::Horizontal).toString();
                if (header->isSectionHidden(i) || text.isEmpty())
                    continue;
                const int least = header->fontMetrics().horizontalAdvance(text) + 8;
                const int right = header->sectionViewportPosition(i) + header->sectionSize(i);
                if (header->sectionSize(i) < least || right > header->width() + 1)
                    faults << QStringLiteral("header \"%1\" needs %2 px, has %3 ending at %4 of %5 (%6)")
                                  .arg(text)
                                  .arg(least)
                                  .arg(header->sectionSize(i))
                                  .arg(right)
                                  .arg(header->width())
                                  .arg(where(w));
            }
        }
        // Input boxes and buttons laid out side by side must not cover each other or a label.
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) {
            for (QObject* child : w->parentWidget()->children()) {
                auto* other = qobject_cast<QWidget*>(child);
                if (!other || other == w || !other->isVisibleTo(window) || other->isWindow())
                    continue;
                const bool control = qobject_cast<QAbstractButton*>(other) || qobject_cast<QAbstractSpinBox*>(other)
                    || qobject_cast<QComboBox*>(other);
                if ((control && other < w) || !(control || qobject_cast<QLabel*>(other)))
                    continue;
                const QRect overlap = w->geometry().intersected(other->geometry());
                if (overlap.width() > 2 && overlap.height() > 2)
                    faults << QStringLiteral("\"%1\" covers \"%2\" (%3)").arg(TextOf(w), TextOf(other), where(w));
            }
        }
    }
    return faults;
}

} // namespace PluginTest
