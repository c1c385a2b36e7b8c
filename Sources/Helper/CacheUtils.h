// Folder and file names of diagnostics and downloaded images, and the folders and file operations of an
// export.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

namespace NQVideoEngine {
namespace Fennick {

class CacheUtils {
public:
    // The plug-in's per-user folder below the user's cache location, created with mode 0700 and kept so;
    // empty (with a logged error) when it cannot be made private.
    static QString cacheFolder();
    // cacheFolder() + "/" + the MD5 of the URL's UTF-8 bytes in 32 lower-case hex digits.
    static QString cacheImagePath(const QString& url);
};

// The folders an export writes to: the template folder with its "assets", "ui" and "datas" folders, and beside
// the saved host project the cache ".jx" (with "datas") and the decoration folder "_deco". Operations on a
// folder that is not prepared do nothing and give an empty path or false.
class FileBin {
public:
    FileBin();
    virtual ~FileBin();
    FileBin(const FileBin&) = delete;
    FileBin& operator=(const FileBin&) = delete;

    // Creates the cache, cache data and decoration folders in the folder of the saved project (folders already
    // there keep their contents). When projectFolder gives no folder, saveProject (when given) may save the
    // project, and the folder is asked again; false when there is still none.
    bool initForCurrentProject(
        const std::function<QString()>& projectFolder, const std::function<void()>& saveProject = {});
    // Forgets the export folders (after an export, whose folder may be gone).
    void forgetExport();
    // Makes folder the export folder and creates "assets", "ui" and "datas" in it. A folder that does not exist
    // fails the export: false, and every export folder is forgotten, so that nothing is written into an earlier
    // export's folder.
    bool prepareForExport(const QString& folder);

    // The main document: "config.json" for type 1, else "jx.json"; in the cache when preview, else in the
    // export folder.
    QString configPath(int type, bool preview) const;
    QString getCacheFolder() const;
    QString getDecorationFolder() const;
    // Removes the cache folder with everything in it.
    void clearCache();
    // Removes the cache's "assets", "ui" and "datas" folders; files directly in the cache stay.
    void clearPreviewCache();

    QString getUIAssetFile(const QString& name) const;
    // Copies replace files of the same name.
    bool copyUIAssetFile(const QString& source, const QString& name);
    bool copyAssetFile(const QString& source, const QString& name);
    // Each non-empty files[i] as "<prefix>_<i>.<suffix>" in the assets folder, i counting empty entries too;
    // false when one was not copied.
    bool copyAssetFiles(const QVector<QString>& files, const QString& prefix);
    bool copyDecorationFile(const QString& source, const QString& name);
    // The files copied into the export (or preview) folders since prepareForExport, links resolved.
    const QStringList& copiedSources() const { return mCopiedSources; }
    // Creates or truncates name in the data folder of the cache (preview) or of the export.
    bool writeDataFile(const std::string& data, const QString& name, bool preview);
    QDir* dataFolder(bool preview) const;
    // Replaces every "music.*" of the export folder by a copy of the music file as "music.<its suffix>"; with
    // no music file only the old ones are removed. False when there is no export folder or the copy fails.
    bool exportAudioFile(const QString& musicPath);

    // The first write or copy into the export (or preview) folders that failed since prepareForExport, with the
    // system's reason; empty when none did. Writers that reach the folders by path note theirs.
    const QString& writeError() const { return mWriteError; }
    void noteWriteError(const QString& reason);

    // Backslashes count as slashes; the same path is a success without copying; with overwrite an existing
    // target is removed first. A source that is not a regular file (a folder, a device, a pipe, a socket) is
    // refused by name, and so is one that changed while it was read (its size or time of change, or the bytes
    // read); the copy takes the source's permissions where the file system lets it, and a copy that fails is
    // removed. False with the reason (the system's words) in why.
    static bool CopyFileToPath(QString source, QString target, bool overwrite, QString* why = nullptr);
    // Creates or truncates path with the bytes, every write and the close checked; a file that was not written
    // whole is removed. False with the reason in why.
    static bool WriteWholeFile(const QString& path, const char* data, qint64 size, QString* why = nullptr);
    // The picture encoded in the format of the path's suffix, written as WriteWholeFile writes.
    static bool SaveImage(const QImage& image, const QString& path, QString* why = nullptr);
    // What a path names when it is no regular file: "a folder", "a character device", "a block device", "a pipe",
    // "a socket"; empty for a regular file (links followed) and for a path that names nothing.
    static QString NonFileKind(const QString& path);

private:
    bool copyInto(const QDir* folder, const QString& source, const QString& name);

    std::unique_ptr<QDir> mExport;
    std::unique_ptr<QDir> mExportAssets;
    std::unique_ptr<QDir> mExportUI;
    std::unique_ptr<QDir> mExportData;
    std::unique_ptr<QDir> mCache;
    std::unique_ptr<QDir> mCacheData;
    std::unique_ptr<QDir> mDecoration;
    QString mWriteError;
    QStringList mCopiedSources;
};

// The folder an export into a folder writes: made beside the export folder (inside it, hidden, when its
// parent takes no folder or lies on another mount, where no entry could be moved from), moved into the export
// folder by commit only when everything was written, and removed with whatever it still holds when it goes.
// While it lives it holds a lock on the export folder that every process's export takes.
class ExportScratch {
public:
    // Fails, with the reason in error(), when folder is not an existing folder this user can write into, when
    // another export (of any process) is writing into it, or no scratch folder can be made. What an export into the
    // folder that ended before its scratch folder went left is cleared first: the moves of a commit it was making are
    // undone from the commit's record (the folder is as before that export), and its scratch folder is removed; a
    // record that cannot be undone fails with the reason and keeps the folders as they are.
    explicit ExportScratch(const QString& folder);
    ~ExportScratch();
    ExportScratch(const ExportScratch&) = delete;
    ExportScratch& operator=(const ExportScratch&) = delete;

    bool isValid() const { return !mPath.isEmpty(); }
    // The scratch folder; empty when it could not be made.
    const QString& path() const { return mPath; }
    // The export folder, links resolved.
    const QString& target() const { return mTarget; }
    const QString& error() const { return mError; }
    // Each entry of the scratch folder replaces the entry of that name in the export folder, and every
    // "music.*" there goes; a folder the export folder already holds (not a link to one) takes the entries of
    // the scratch's folder of that name in the same way, keeping its others. An entry that is a link is
    // replaced, never written through. Entries of other names stay. The moves are recorded in the scratch folder
    // before the first is made, so that an export that ends during them is undone by the next. False, with the
    // reason in error() and the export folder as it was, when a move fails, and without moving anything when one
    // would replace or remove a file in kept (a project's file, links resolved) or cross a mount point.
    bool commit(const QStringList& kept = QStringList());

    // The scratch folder of this process's export in progress; empty when none. Safe from any thread.
    static QString Current();
    // For a process being stopped, from any thread: removes the scratch folder of the export in progress (after
    // a commit under way has ended), and no scratch folder is made or committed from then on. Never allocates. True
    // when no scratch folder is left; false when one could not be removed, or when it is ended on the thread of a
    // commit that is moving entries (the folder and the record of its moves stay for the next export to undo).
    static bool RemoveCurrent();

    // For tests: called with a count from 0 before every move of an entry that a commit, or the undoing of one,
    // makes in this process from here on; null for none.
    using MoveHook = void (*)(int move);
    static void SetMoveHook(MoveHook hook);

private:
    // With the folder's lock held: clears what ended exports into it left; false with the reason in mError.
    bool recoverInterrupted();
    // With the lock held; never throws.
    void remove() noexcept;

    QString mTarget;
    QString mPath;
    QString mError;
    int mLock = -1;
};

} // namespace Fennick
} // namespace NQVideoEngine
