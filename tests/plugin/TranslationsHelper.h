// What the translation tests share: the texts the plug-in's code hands to translation (found in its sources)
// and whether a text shown in the Chinese interface reads as Chinese.
#pragma once

#include <algorithm>
#include <map>
#include <set>

#include <functional>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QTranslator>
#include <QWidget>

namespace PluginTest {

// The literal of one C++ string or of adjacent ones, unescaped (\", \\, \n, \t and UTF-8 as written).
inline QString JoinLiterals(const QString& group)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QByteArray out;
    auto it = literal.globalMatch(group);
    while (it.hasNext()) {
        const QByteArray raw = it.next().captured(1).toUtf8();
        for (int i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                out += raw[i];
                continue;
            }
            const char next = raw[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        }
    }
    return QString::fromUtf8(out);
}

// Every text of Sources/ that reaches translation in the "Language" context, with the file naming it: the
// literal argument of Tr, tr, PanelText, HistoryWord, AccountTr, QCoreApplication::translate("Language", ...),
// QT_TRANSLATE_NOOP("Language", ...) and QT_TR_NOOP, each line of TrLines({...}), and the text argument of the
// layer and count check macros. A literal reaching translation any other way (through a table or a parameter)
// is marked with QT_TR_NOOP where it is written.
inline std::map<QString, QString> TranslatedTexts(const QString& sourceFolder)
{
    const QString literals = QStringLiteral(R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const QList<QRegularExpression> calls = {
        QRegularExpression(
            QStringLiteral(R"(\b(?:Tr|tr|PanelText|HistoryWord|AccountTr)\(\s*)") + literals + QStringLiteral(R"(\))")),
        QRegularExpression(QStringLiteral(R"(translate\(\s*"Language"\s*,\s*)") + literals + QStringLiteral("[,)]")),
        QRegularExpression(
            QStringLiteral(R"(QT_TRANSLATE_NOOP\(\s*"Language"\s*,\s*)") + literals + QStringLiteral(R"(\))")),
        QRegularExpression(QStringLiteral(R"(QT_TR_NOOP\(\s*)") + literals + QStringLiteral(R"(\))")),
        QRegularExpression(QStringLiteral(R"(NQ_CHECK_(?:LAYER|LAYER_NAMED|COUNT)\(\s*\w+\s*,[^,]*,[^,]*,[^,]*,\s*)")
            + literals + QStringLiteral(R"(\))")),
    };
    const QRegularExpression lines(QStringLiteral(R"(TrLines\(\{([^}]*)\}\))"));
    const QRegularExpression piece(literals);
    std::map<QString, QString> found;
    QDirIterator files(sourceFolder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression& call : calls) {
            auto it = call.globalMatch(text);
            while (it.hasNext())
                found.emplace(JoinLiterals(it.next().captured(1)), path);
        }
        auto it = lines.globalMatch(text);
        while (it.hasNext()) {
            auto pieces = piece.globalMatch(it.next().captured(1));
            while (pieces.hasNext())
                found.emplace(JoinLiterals(pieces.next().captured(1)), path);
        }
    }
    return found;
}

// Latin words that stay as they are in the Chinese interface: names of products, plug-ins, effects and the
// host, layer and composition names the templates require, and technical abbreviations.
inline const QSet<QString>& KeptWords()
{
    static const QSet<QString> words = {"DO", "Vezuderu", "VO", "Zideroza", "JX", "UI", "Key", "SDK", "AE", "After",
        "Effects", "OIT", "PNG", "MB", "Brevik", "RU", "Rudov", "Idoda", "Look", "Up", "Image", "Quick3D", "JX_Quick3D",
        "source", "segment", "exit", "entity", "foreground", "background", "Frame", "Layer", "Content", "JX_video1_",
        "JX_video2_", "UI2", "https", "Ctrl", "GPU", "ID", "x", "y", "X", "Y", "fps", "MiB"};
    return words;
}

// Whether a text shown in the Chinese interface reads as Chinese: it has Chinese characters, or every Latin
// word in it is one that stays (or is one of the given data words: names the user gave).
inline bool ReadsAsChinese(const QString& text, const QSet<QString>& dataWords = {})
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    if (han.match(text).hasMatch())
        return true;
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9_]*"));
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const QString w = it.next().captured(0);
        QString letters = w;
        letters.remove(QRegularExpression(QStringLiteral("[0-9_]")));
        // A single letter with figures is a size or a count ("320x240").
        if (letters.size() > 1 && !KeptWords().contains(w) && !dataWords.contains(w))
            return false;
    }
    return true;
}

// Whether every part of a text between its Chinese characters and punctuation reads as Chinese: a Chinese
// sentence that goes on in English does not. What Chinese quotation marks hold is a name and is not read.
inline bool EveryPartReadsAsChinese(const QString& text, const QSet<QString>& dataWords = {})
{
    static const QRegularExpression chinese(
        QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}\\x{201C}\\x{201D}]+"));
    static const QRegularExpression quoted(QStringLiteral("\\x{201C}[^\\x{201D}]*\\x{201D}"));
    const QStringList parts = QString(text).remove(quoted).split(chinese, Qt::SkipEmptyParts);
    return std::all_of(
        parts.begin(), parts.end(), [&](const QString& part) { return ReadsAsChinese(part, dataWords); });
}

// Answers as the Chinese catalogue does and keeps every text of the "Language" context that the catalogue cannot
// answer in Chinese, whether the code named it as a literal or through a table or a parameter. Installed after
// the plug-in's translators, it is asked first.
class MissingChineseTexts : public QTranslator {
public:
    MissingChineseTexts() { mChinese.load(QStringLiteral(":/language/tr_zh.qm")); }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        const QString answer = mChinese.translate(context, source, disambiguation, n);
        if (context && source && *source && QByteArray(context) == "Language"
            && (answer.isEmpty() || !ReadsAsChinese(answer)))
            missing.insert(QString::fromUtf8(source));
        return answer;
    }
    // The texts looked up without a Chinese answer since the last clear.
    mutable QSet<QString> missing;

private:
    QTranslator mChinese;
};

// The texts the window of root shows in English while the interface is Chinese: its title, a main window's menus
// and their entries, and of its visible widgets the labels (their plain text), buttons, boxes, tabs, headers,
// group titles, placeholders and tool tips. Words of dataWords are names from the user's project, not interface.
inline QStringList UntranslatedTexts(QWidget* root, const QSet<QString>& dataWords)
{
    QWidget* window = root->window();
    QStringList faults;
    auto check = [&](QString text, const QString& where) {
        text.remove('&');
        if (Qt::mightBeRichText(text)) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        // A text that begins with a folder separator is a file's path: data.
        if (!text.trimmed().isEmpty() && !text.startsWith('/') && !EveryPartReadsAsChinese(text, dataWords))
            faults << QStringLiteral("\"%1\" (%2)").arg(text, where);
    };
    check(window->windowTitle(), QStringLiteral("window title"));
    std::function<void(QMenu*)> menu = [&](QMenu* m) {
        check(m->title(), QStringLiteral("menu"));
        for (QAction* action : m->actions()) {
            if (action->menu())
                menu(action->menu());
            else if (!action->isSeparator())
                check(action->text(), "menu entry of " + m->title());
        }
    };
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        for (QAction* action : main->menuBar()->actions()) {
            if (action->menu())
                menu(action->menu());
        }
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(label->text(), cls);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(button->text(), cls);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            check(combo->currentText(), cls);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            check(spin->text(), cls);
        else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs->tabText(i), cls);
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (header->orientation() == Qt::Horizontal && header->model()) {
                for (int i = 0; i < header->count(); ++i)
                    check(header->model()->headerData(i, Qt::Horizontal).toString(), cls);
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            check(group->title(), cls);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            check(edit->placeholderText(), "placeholder of " + cls);
        if (!w->toolTip().isEmpty())
            check(w->toolTip(), "tool tip of " + cls);
    }
    return faults;
}

} // namespace PluginTest
