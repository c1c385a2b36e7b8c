// The modal file dialogs of the plug-in's widgets, behind one replaceable seam so tests can answer them.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

namespace NQVideoEngine {
namespace Fennick {

class FileDialogs {
public:
    // A folder chosen by the user; empty when cancelled.
    using FolderPicker = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
    // Existing files chosen by the user; empty when cancelled.
    using FilesPicker = std::function<QStringList(QWidget* parent, const QString& title, const QString& filter)>;

    static QString PickFolder(QWidget* parent, const QString& caption, const QString& start);
    static QStringList PickFiles(QWidget* parent, const QString& title, const QString& filter);

    // Replace the dialogs; an empty function puts the real dialog back.
    static void SetFolderPicker(FolderPicker picker);
    static void SetFilesPicker(FilesPicker picker);
};

} // namespace Fennick
} // namespace NQVideoEngine
