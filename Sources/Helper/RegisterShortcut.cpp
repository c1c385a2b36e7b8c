#include "Helper/RegisterShortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const QString kCommandName = QStringLiteral("DO Vezuderu");
// The key as a whole binding, so that other keys ending in it ("(Opt+Cmd+K)") stay bound.
const QString kKeyBinding = QStringLiteral("(Cmd+K)");
const QString kSectionHeader = QStringLiteral("[\"NIMCmd\"]");

QString EntryText()
{
    return QStringLiteral("\n\t\"") + kCommandName + QStringLiteral("\" = \"(Cmd+K)\"\n");
}

} // namespace

void RegisterShortcut::registerJXZudezodaShortcut() { }

QStringList RegisterShortcut::getAEShortTxtFile()
{
    QStringList files;
    const QString root = QDir::homePath() + "/Library/Preferences/Adobe/After Effects";
    if (!IsFolderExist(root)) {
        return files;
    }
    const QDir rootDir(root);
    for (const QString& version : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir keys(rootDir.filePath(version) + "/aeks");
        if (!keys.exists()) {
            continue;
        }
        for (const QFileInfo& info : keys.entryInfoList(QDir::Files, QDir::Name)) {
            if (info.suffix() == "txt") {
                files << info.absoluteFilePath();
            }
        }
    }
    return files;
}

bool RegisterShortcut::writerAEShort(QString file)
{
    if (!IsFileExist(file)) {
        return false;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        JXLogError("shortcut file %s cannot be read", file.toUtf8().constData());
        return false;
    }
    QString content;
    bool headerSeen = false;
    while (!input.atEnd()) {
        const QString line = GetCorrectUnicode(input.readLine());
        if (line.contains(kKeyBinding)) {
            continue;
        }
        if (headerSeen && line.contains(kCommandName)) {
            continue;
        }
        content += line;
        if (line.contains(kSectionHeader)) {
            headerSeen = true;
            content += EntryText();
        }
    }
    input.close();
    if (!headerSeen) {
        content += QStringLiteral("\n") + kSectionHeader + EntryText();
    }

    // The old file stays in place until the new content is completely written.
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        JXLogError("shortcut file %s cannot be written", file.toUtf8().constData());
        return false;
    }
    const QByteArray bytes = content.toUtf8();
    if (output.write(bytes) != bytes.size() || !output.flush()) {
        output.cancelWriting();
    }
    if (!output.commit()) {
        JXLogError("shortcut file %s was not replaced: %s", file.toUtf8().constData(),
            output.errorString().toUtf8().constData());
        return false;
    }
    return true;
}

bool RegisterShortcut::IsFileExist(QString path)
{
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool RegisterShortcut::IsFolderExist(QString path)
{
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

QString RegisterShortcut::GetCorrectUnicode(const QByteArray& line)
{
    QTextCodec::ConverterState state;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QString text = utf8->toUnicode(line.constData(), line.size(), &state);
    if (state.invalidChars > 0) {
        if (QTextCodec* gbk = QTextCodec::codecForName("GBK")) {
            return gbk->toUnicode(line);
        }
    }
    return text;
}

} // namespace Fennick
} // namespace NQVideoEngine
