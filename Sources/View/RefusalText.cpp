#include "View/RefusalText.h"

#include <vector>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "Model/DocumentModel.h"
#include "View/HostNameText.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The phrases of the refusals and failed writes, as the plug-in's model and the engine write them, %n standing for
// a name, a figure or a phrase of its own. The first phrase that reads the whole text is taken: one that opens with
// a placeholder comes after those whose texts it reads too.
const char* const kPhrases[] = {
    QT_TR_NOOP("the composition \"%1\" cannot be exported: %2"),
    QT_TR_NOOP("the solid \"%1\" cannot be exported: %2"),
    QT_TR_NOOP("the composition of %1 x %2 pixels shown by the layer \"%3\" cannot be exported: %4"),
    QT_TR_NOOP("the composition \"%1\" contains itself (%2): it cannot be exported"),
    // The model's refusals of a text, a footage file, a data block, an asset's duration and a dynamic template.
    QT_TR_NOOP("the text \"%1\" cannot be exported: %2"),
    QT_TR_NOOP("its picture of %1 x %2 pixels is %3 than the engine's largest side of %4 pixels"),
    QT_TR_NOOP("wider"),
    QT_TR_NOOP("taller"),
    QT_TR_NOOP("the picture of text"),
    QT_TR_NOOP("its picture was not written: %1"),
    QT_TR_NOOP("the footage \"%1\" cannot be exported: the source %2 is %3, not a file"),
    QT_TR_NOOP("the source %1 is %2, not a file"),
    QT_TR_NOOP("a folder"),
    QT_TR_NOOP("a character device"),
    QT_TR_NOOP("a block device"),
    QT_TR_NOOP("a pipe"),
    QT_TR_NOOP("a socket"),
    QT_TR_NOOP("no regular file"),
    QT_TR_NOOP("the data block of %1 holds a number that is not finite (stream %2)"),
    QT_TR_NOOP("the asset \"%1\" cannot be exported: %2 %3 frames at %4 fps, more than the %5 a duration holds"),
    QT_TR_NOOP("its source lasts"),
    QT_TR_NOOP("its layers show its source up to"),
    QT_TR_NOOP("the composition \"%1\" cannot be exported as a dynamic template: no segment composition is placed in "
               "it (a composition whose name starts with \"segment\", shown by a layer of it)"),
    QT_TR_NOOP("the exported %1 could not be checked: the export ran out of memory"),
    // The model's and the file bin's writes and copies, the system's or Qt's reason kept as it is.
    QT_TR_NOOP("the main document could not be written (no folder)"),
    QT_TR_NOOP("the main document %1"),
    QT_TR_NOOP("the data file %1"),
    QT_TR_NOOP("the decoration %1 was not written"),
    QT_TR_NOOP("an asset file was not copied: %1"),
    QT_TR_NOOP("not every asset file was copied"),
    QT_TR_NOOP("the music file could not be written"),
    QT_TR_NOOP("the source file %1 does not exist"),
    QT_TR_NOOP("the source file %1 cannot be read (%2)"),
    QT_TR_NOOP("the source file %1 was not copied to %2 (%3)"),
    QT_TR_NOOP("the source file %1 was not copied"),
    QT_TR_NOOP("the picture %1 of %2 x %3 pixels could not be encoded (%4)"),
    QT_TR_NOOP("its frame rate %1 is not above 0"),
    QT_TR_NOOP("its duration %1/%2 is not a host time of 0 or more"),
    QT_TR_NOOP("it lasts no whole frame at %1 fps"),
    QT_TR_NOOP("its duration of %1 s is longer than a host time at the scale %2 can hold"),
    QT_TR_NOOP("its size %1 x %2 is outside 1 to %3 pixels a side"),
    QT_TR_NOOP("compositions nested more than %1 deep (\"%2\" within it)"),
    // The engine's (CompositionGraph, ConfigUtils and GLTextureManager).
    QT_TR_NOOP("compositions nested %1 deep, more than %2"),
    QT_TR_NOOP("compositions shown more than %1 times over"),
    QT_TR_NOOP("%1 of %2 frames at %3 fps is beyond the ceiling of %4 frames and %5 s"),
    QT_TR_NOOP("length of composition %1"),
    QT_TR_NOOP("%1 '%2' of %3 x %4 pixels needs %5 MiB of texture, above the budget of %6 MiB"),
    QT_TR_NOOP("composition"),
    QT_TR_NOOP("solid"),
    // The export folder's and the scratch folder's (ExportScratch), the system's reason kept as it is.
    QT_TR_NOOP("the export folder %1 does not exist"),
    QT_TR_NOOP("the export folder %1 is not a folder"),
    QT_TR_NOOP("the export folder %1 is not writable (%2)"),
    QT_TR_NOOP("the export folder %1 cannot be opened (%2)"),
    QT_TR_NOOP("another export is writing into %1: export again once it has ended"),
    QT_TR_NOOP("an earlier export into %1 was stopped while it moved its files, and its record of them in %2 is "
               "damaged: the folders are left as they are"),
    QT_TR_NOOP("an earlier export into %1 was stopped while it moved its files, and they could not all be moved back "
               "(%2): what is left of them is in %3"),
    QT_TR_NOOP("the record of the moves could not be written in %1 (%2)"),
    QT_TR_NOOP("the project's file %1 lies where the export writes %2: move it out of the export folder, or export "
               "into another folder"),
    QT_TR_NOOP("the source file %1 changed while it was copied to %2 (%3 bytes were read of %4): export again once "
               "it is no longer written"),
    QT_TR_NOOP("%1/%2 is a mount point (another file system, or another mount of one): an export moves its files into "
               "the export folder and cannot move them across a mount; export into a folder without a mount point "
               "where the export writes"),
    // A failed move's reason with what was added to it.
    QT_TR_NOOP("%1; what the export folder held could not all be moved back: the rest is in %2"),
    QT_TR_NOOP("%1: a mount point lies where the export writes"),
    QT_TR_NOOP("no scratch folder could be made beside or inside %1 (%2)"),
    QT_TR_NOOP("no room for the previous contents of %1 in the scratch folder"),
    QT_TR_NOOP("%1 could not be moved into %2 (%3)"),
    QT_TR_NOOP("%1 could not be replaced (%2)"),
    QT_TR_NOOP("the export was stopped"),
    QT_TR_NOOP("the process is being stopped"),
    QT_TR_NOOP("the template was not written"),
    // The file bin's own, which the phrases above wrap.
    QT_TR_NOOP("%1 could not be created (%2)"),
    QT_TR_NOOP("%1 could not be written (%2)"),
};

struct Phrase {
    const char* source;
    QRegularExpression pattern; // the whole text, each %n captured
    std::vector<int> order; // the number of each capture, in the order they appear
};

const std::vector<Phrase>& Phrases()
{
    static const std::vector<Phrase> phrases = [] {
        static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        std::vector<Phrase> out;
        for (const char* source : kPhrases) {
            const QString text = QString::fromUtf8(source);
            QString pattern = QStringLiteral("^");
            std::vector<int> order;
            int from = 0;
            auto it = placeholder.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from));
                pattern += QStringLiteral("(.+)");
                order.push_back(match.captured(1).toInt());
                from = match.capturedEnd();
            }
            pattern += QRegularExpression::escape(text.mid(from)) + QStringLiteral("$");
            out.push_back({source, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), order});
        }
        return out;
    }();
    return phrases;
}

// The text translated when a phrase reads it whole; null otherwise.
QString Translated(const QString& text, bool* read)
{
    for (const Phrase& phrase : Phrases()) {
        const QRegularExpressionMatch match = phrase.pattern.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        QStringList arguments;
        for (size_t i = 0; i < phrase.order.size(); ++i) {
            arguments << QString();
        }
        for (size_t i = 0; i < phrase.order.size(); ++i) {
            const QString part = match.captured(static_cast<int>(i) + 1);
            bool phraseOfItsOwn = false;
            const QString shown = Translated(part, &phraseOfItsOwn);
            // A name of the host's project changes the order of nothing around it.
            arguments[phrase.order[i] - 1] = phraseOfItsOwn ? shown : ShownHostName(part);
        }
        QString out = QCoreApplication::translate("Language", phrase.source);
        // Filled in one pass, so that a name holding "%2" stays as it is.
        static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        QString filled;
        int from = 0;
        auto it = placeholder.globalMatch(out);
        while (it.hasNext()) {
            const QRegularExpressionMatch at = it.next();
            const int number = at.captured(1).toInt();
            filled += out.mid(from, at.capturedStart() - from);
            filled += number >= 1 && number <= arguments.size() ? arguments[number - 1] : at.captured(0);
            from = at.capturedEnd();
        }
        *read = true;
        return filled + out.mid(from);
    }
    *read = false;
    return text;
}

} // namespace

QString TranslatedRefusal(const QString& reason)
{
    bool read = false;
    return Translated(reason, &read);
}

QString ExportFailureText(const char* failure)
{
    const QString text = QCoreApplication::translate("Language", failure);
    bool refusal = false;
    QString reason = Translated(DocumentModel::Current()->exportError(), &refusal);
    if (!refusal) {
        return text;
    }
    reason[0] = reason[0].toUpper();
    return text + "\n\n" + reason;
}

} // namespace Fennick
} // namespace NQVideoEngine
