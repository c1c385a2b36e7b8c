/*
 * Shows the folder and file pickers, each behind a process-wide override that is asked first: an
 * installed function gets the same arguments and its result goes back unchanged. With none set, a
 * modal Qt dialog runs and the call returns once the user closes it.
 */
#include "View/FileDialogs.h"

#include <QFileDialog>

namespace NQVideoEngine {
namespace Fennick {

namespace {

// A function-local static is built on first use, so a picker can be set even during static
// initialisation.
FileDialogs::FolderPicker& FolderOverride()
{
    static FileDialogs::FolderPicker picker;
    return picker;
}

FileDialogs::FilesPicker& FilesOverride()
{
    static FileDialogs::FilesPicker picker;
    return picker;
}

} // namespace

QString FileDialogs::PickFolder(QWidget* parent, const QString& caption, const QString& start)
{
    if (FolderOverride())
        return FolderOverride()(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

QStringList FileDialogs::PickFiles(QWidget* parent, const QString& title, const QString& filter)
{
    if (FilesOverride())
        return FilesOverride()(parent, title, filter);
    QFileDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setNameFilter(filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void FileDialogs::SetFolderPicker(FolderPicker picker)
{
    FolderOverride() = std::move(picker);
}

void FileDialogs::SetFilesPicker(FilesPicker picker)
{
    FilesOverride() = std::move(picker);
}

} // namespace Fennick
} // namespace NQVideoEngine
