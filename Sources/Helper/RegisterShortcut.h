// Entry of the plug-in's menu-command shortcut into the host's shortcut files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace NQVideoEngine {
namespace Fennick {

class RegisterShortcut {
public:
    // Does nothing: the plug-in enters no shortcut on its own.
    static void registerJXZudezodaShortcut();
    // The "*.txt" files of every "<home>/Library/Preferences/Adobe/After Effects/<version>/aeks" folder.
    static QStringList getAEShortTxtFile();
    // Enters the shortcut into one existing shortcut file; false when the file is left unchanged.
    static bool writerAEShort(QString file);
    static bool IsFileExist(QString path);
    static bool IsFolderExist(QString path);
    // UTF-8, or GBK when the text is not valid UTF-8.
    static QString GetCorrectUnicode(const QByteArray& line);
};

} // namespace Fennick
} // namespace NQVideoEngine
