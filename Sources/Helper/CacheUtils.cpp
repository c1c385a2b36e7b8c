#include "Helper/CacheUtils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>

#include "Helper/TreeRemoval.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

QString CacheUtils::cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) {
        qWarning() << "No per-user cache location; diagnostics and image cache are off.";
        return QString();
    }
    const QString folder = base + "/JX_Zudezoda";
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(base);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning() << "Cannot create the folder" << folder;
        return QString();
    }
    struct stat info;
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        qWarning() << "The folder" << folder << "is not a folder of this user; diagnostics and image cache are off.";
        return QString();
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qWarning() << "Cannot make the folder" << folder << "private.";
        return QString();
    }
    return folder;
}

QString CacheUtils::cacheImagePath(const QString& url)
{
    const QString folder = cacheFolder();
    if (folder.isEmpty()) {
        return QString();
    }
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return folder + "/" + QString::fromLatin1(digest);
}

namespace {

// The sub-folder of parent, created when missing; null without a parent or when it cannot be made.
std::unique_ptr<QDir> SubFolder(const QDir& parent, const QString& name)
{
    if (!parent.exists(name) && !parent.mkdir(name)) {
        JXLogError("folder %s could not be created", parent.filePath(name).toUtf8().constData());
        return nullptr;
    }
    return std::unique_ptr<QDir>(new QDir(QDir(parent.filePath(name)).absolutePath()));
}

bool IsFolder(const QDir* folder)
{
    return folder && folder->exists();
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString KindOfMode(mode_t mode)
{
    if (S_ISREG(mode)) {
        return QString();
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "no regular file";
}

// Writes every byte, going on after interruptions; false with errno set when the system refuses.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool Fail(QString* why, const QString& reason)
{
    if (why) {
        *why = reason;
    }
    return false;
}

} // namespace

FileBin::FileBin() = default;

FileBin::~FileBin() = default;

bool FileBin::initForCurrentProject(
    const std::function<QString()>& projectFolder, const std::function<void()>& saveProject)
{
    mCache.reset();
    mCacheData.reset();
    mDecoration.reset();
    QString folder = projectFolder ? projectFolder() : QString();
    if (folder.isEmpty() && saveProject) {
        saveProject();
        folder = projectFolder();
    }
    if (folder.isEmpty() || !QDir(folder).exists()) {
        return false;
    }
    const QDir project(folder);
    mCache = SubFolder(project, ".jx");
    if (mCache) {
        mCacheData = SubFolder(*mCache, "datas");
    }
    mDecoration = SubFolder(project, "_deco");
    return true;
}

void FileBin::forgetExport()
{
    mExport.reset();
    mExportAssets.reset();
    mExportUI.reset();
    mExportData.reset();
}

bool FileBin::prepareForExport(const QString& folder)
{
    if (folder.isEmpty() || !QDir(folder).exists()) {
        JXLogError("export folder %s does not exist", folder.toUtf8().constData());
        forgetExport();
        return false;
    }
    mWriteError.clear();
    mCopiedSources.clear();
    mExport.reset(new QDir(QDir(folder).absolutePath()));
    mExportAssets = SubFolder(*mExport, "assets");
    mExportUI = SubFolder(*mExport, "ui");
    mExportData = SubFolder(*mExport, "datas");
    return true;
}

QString FileBin::configPath(int type, bool preview) const
{
    const QDir* folder = preview ? mCache.get() : mExport.get();
    return folder ? folder->filePath(type == 1 ? "config.json" : "jx.json") : QString();
}

QString FileBin::getCacheFolder() const
{
    return mCache ? mCache->absolutePath() : QString();
}

QString FileBin::getDecorationFolder() const
{
    return mDecoration ? mDecoration->absolutePath() : QString();
}

void FileBin::clearCache()
{
    if (IsFolder(mCache.get())) {
        QDir(*mCache).removeRecursively();
    }
}

void FileBin::clearPreviewCache()
{
    if (!IsFolder(mCache.get())) {
        return;
    }
    for (const char* name : {"assets", "ui", "datas"}) {
        if (mCache->exists(name)) {
            QDir(mCache->filePath(name)).removeRecursively();
        }
    }
}

QString FileBin::getUIAssetFile(const QString& name) const
{
    return mExportUI ? mExportUI->filePath(name) : QString();
}

void FileBin::noteWriteError(const QString& reason)
{
    JXLogError("%s", reason.toUtf8().constData());
    if (mWriteError.isEmpty()) {
        mWriteError = reason;
    }
}

bool FileBin::copyInto(const QDir* folder, const QString& source, const QString& name)
{
    if (!folder) {
        return false;
    }
    const QString canonical = QFileInfo(QString(source).replace('\\', '/')).canonicalFilePath();
    if (!canonical.isEmpty()) {
        mCopiedSources << canonical;
    }
    QString why;
    if (!CopyFileToPath(source, folder->filePath(name), true, &why)) {
        noteWriteError(why);
        return false;
    }
    return true;
}

bool FileBin::copyUIAssetFile(const QString& source, const QString& name)
{
    return copyInto(mExportUI.get(), source, name);
}

bool FileBin::copyAssetFile(const QString& source, const QString& name)
{
    return copyInto(mExportAssets.get(), source, name);
}

bool FileBin::copyAssetFiles(const QVector<QString>& files, const QString& prefix)
{
    if (!mExportAssets) {
        return false;
    }
    bool copied = true;
    for (int i = 0; i < files.size(); ++i) {
        if (!files[i].isEmpty()) {
            copied = copyInto(mExportAssets.get(), files[i],
                         QString("%1_%2.%3").arg(prefix).arg(i).arg(QFileInfo(files[i]).suffix()))
                && copied;
        }
    }
    return copied;
}

bool FileBin::copyDecorationFile(const QString& source, const QString& name)
{
    // Not a part of the export: a failure is the caller's to report.
    return mDecoration && CopyFileToPath(source, mDecoration->filePath(name), true);
}

QDir* FileBin::dataFolder(bool preview) const
{
    return preview ? mCacheData.get() : mExportData.get();
}

bool FileBin::writeDataFile(const std::string& data, const QString& name, bool preview)
{
    const QDir* folder = dataFolder(preview);
    if (!folder) {
        return false;
    }
    QString why;
    if (!WriteWholeFile(folder->filePath(name), data.data(), static_cast<qint64>(data.size()), &why)) {
        noteWriteError("the data file " + why);
        return false;
    }
    return true;
}

bool FileBin::exportAudioFile(const QString& musicPath)
{
    if (!IsFolder(mExport.get())) {
        return false;
    }
    for (const QString& old : mExport->entryList({"music.*"}, QDir::Files | QDir::Hidden)) {
        mExport->remove(old);
    }
    if (musicPath.isEmpty() || !QFileInfo(musicPath).isFile()) {
        return true;
    }
    return copyInto(mExport.get(), musicPath, "music." + QFileInfo(musicPath).suffix());
}

QString FileBin::NonFileKind(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return QString();
    }
    return KindOfMode(info.st_mode);
}

bool FileBin::WriteWholeFile(const QString& path, const char* data, qint64 size, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Fail(why, QString("%1 could not be created (%2)").arg(path, SystemReason(errno)));
    }
    bool whole = WriteAll(fd, data, static_cast<size_t>(size));
    int error = errno;
    // Some file systems report a write that did not reach the disk only when the file is closed.
    if (::close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) {
        ::unlink(native.constData());
        return Fail(why, QString("%1 could not be written (%2)").arg(path, SystemReason(error)));
    }
    return true;
}

bool FileBin::SaveImage(const QImage& image, const QString& path, QString* why)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    if (!writer.write(image)) {
        return Fail(why,
            QString("the picture %1 of %2 x %3 pixels could not be encoded (%4)")
                .arg(path)
                .arg(image.width())
                .arg(image.height())
                .arg(writer.errorString()));
    }
    buffer.close();
    return WriteWholeFile(path, bytes.constData(), bytes.size(), why);
}

namespace {

// The scratch folder of the export in progress (also in the file system's encoding, so that it can be removed
// without allocating), whether its commit is moving entries, and whether the process is being stopped (no scratch
// folder is made or committed from then on), under their lock. The lock is recursive: a process ended while one
// of its holders runs removes the folder from the same thread.
struct ScratchState {
    std::recursive_mutex lock;
    QString current;
    QByteArray currentNative;
    bool committing = false;
    bool stopping = false;
    // Removed by RemoveCurrent, which may run in a signal handler and so frees nothing: the names stay until the
    // scratch's owner lets them go.
    bool gone = false;
};

ScratchState& Scratch()
{
    static ScratchState state;
    return state;
}

std::atomic<ExportScratch::MoveHook> gMoveHook{nullptr};
std::atomic<int> gMoves{0};

// The record a commit keeps in its scratch folder of the moves it makes, written whole before the first of them;
// the scratch folder's own entries that are never moved into the export folder.
const char kJournal[] = ".journal";
const char kJournalPart[] = ".journal.part";
const char kPrevious[] = ".previous";
const QByteArray kJournalHead = "export moves 1";

// A new folder of this user only, named from the pattern (its last six characters are replaced); empty when
// it cannot be made.
QString MakeFolder(const QString& pattern)
{
    QByteArray name = QFile::encodeName(pattern);
    return ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
}

// An entry of that name is there, be it a link (followed or not), a file or a folder.
bool Present(const char* path) noexcept
{
    struct stat info;
    return ::lstat(path, &info) == 0;
}

bool Present(const QString& path)
{
    return Present(QFile::encodeName(path).constData());
}

// A folder itself, not a link to one.
bool IsRealFolder(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Moves the entry itself (a link stays a link) to where no entry is; false, with errno, when it cannot.
bool MoveEntry(const char* from, const char* to) noexcept
{
    if (const ExportScratch::MoveHook hook = gMoveHook.load()) {
        hook(gMoves++);
    }
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    // A file system that takes no flags with a move.
    if (Present(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// The mount an entry lies on (the entry itself when it is a link); 0 when it cannot be told.
uint64_t MountOf(const QString& path)
{
    struct statx info;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) == 0
        && (info.stx_mask & STATX_MNT_ID)) {
        return info.stx_mnt_id;
    }
    return 0;
}

// An entry can be moved from one folder into the other: both lie on one mount (a rename never crosses one, even
// between two mounts of one file system).
bool OnOneMount(const QString& a, const QString& b)
{
    const uint64_t x = MountOf(a), y = MountOf(b);
    if (x != 0 && y != 0) {
        return x == y;
    }
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev;
}

// Flushes a folder's entries to the disk, where the file system can.
void SyncFolder(const char* path) noexcept
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// One move of a commit: an entry of the export folder out of the way into the scratch folder's ".previous"
// (intoScratch), or an entry of the scratch folder into the export folder. Paths relative to the two folders, and
// whole in the file system's encoding, made before the first move so that moving and undoing allocate nothing.
struct Move {
    bool intoScratch = false;
    QString inTarget;
    QString inScratch;
    QByteArray target;
    QByteArray scratch;
};

Move MakeMove(bool intoScratch, const QString& target, const QString& scratch, const QString& inTarget,
    const QString& inScratch)
{
    Move move;
    move.intoScratch = intoScratch;
    move.inTarget = inTarget;
    move.inScratch = inScratch;
    move.target = QFile::encodeName(target + "/" + inTarget);
    move.scratch = QFile::encodeName(scratch + "/" + inScratch);
    return move;
}

bool Run(const Move& move) noexcept
{
    return move.intoScratch ? MoveEntry(move.target.constData(), move.scratch.constData())
                            : MoveEntry(move.scratch.constData(), move.target.constData());
}

// Whether a move was made, told from the scratch folder's side, which nothing but the commit changes: an entry
// moved out of the way is there, an entry moved into the export folder is gone.
bool Made(const Move& move) noexcept
{
    struct stat info;
    const bool there = ::lstat(move.scratch.constData(), &info) == 0;
    return move.intoScratch ? there : !there && errno == ENOENT;
}

// Undoes every move that was made, the last first; true when each was undone, else false with errno that of the
// first that was not.
bool Undo(const std::vector<Move>& moves) noexcept
{
    int error = 0;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (!Made(*move)) {
            continue;
        }
        const bool back = move->intoScratch ? MoveEntry(move->scratch.constData(), move->target.constData())
                                            : MoveEntry(move->target.constData(), move->scratch.constData());
        if (!back && error == 0) {
            error = errno;
        }
    }
    errno = error;
    return error == 0;
}

// The export folder's folders the moves change, each once.
std::vector<QByteArray> FoldersMovedIn(const QString& target, const std::vector<Move>& moves)
{
    std::vector<QByteArray> folders;
    for (const Move& move : moves) {
        const QByteArray folder = QFile::encodeName(QFileInfo(target + "/" + move.inTarget).absolutePath());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

// A relative path that stays inside its folder: no empty, "." or ".." part.
bool InsideFolder(const QString& path)
{
    if (path.isEmpty() || path.startsWith('/')) {
        return false;
    }
    for (const QString& part : path.split('/')) {
        if (part.isEmpty() || part == "." || part == "..") {
            return false;
        }
    }
    return true;
}

QByteArray JournalText(const std::vector<Move>& moves)
{
    QByteArray text = kJournalHead + '\0';
    for (const Move& move : moves) {
        text += QByteArray(move.intoScratch ? "out" : "in") + '\0' + QFile::encodeName(move.inTarget) + '\0'
            + QFile::encodeName(move.inScratch) + '\0';
    }
    return text + "end" + '\0';
}

// The moves a journal records; false when it is not one whole journal of moves inside the two folders.
bool ReadJournal(const QString& path, const QString& target, const QString& scratch, std::vector<Move>* moves)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> parts = file.readAll().split('\0');
    // The text ends with a separator, so the last part is empty.
    if (parts.size() < 3 || parts.first() != kJournalHead || parts[parts.size() - 2] != "end" || !parts.last().isEmpty()
        || (parts.size() - 3) % 3 != 0) {
        return false;
    }
    for (int at = 1; at + 3 < parts.size(); at += 3) {
        const QString inTarget = QFile::decodeName(parts[at + 1]);
        const QString inScratch = QFile::decodeName(parts[at + 2]);
        if ((parts[at] != "out" && parts[at] != "in") || !InsideFolder(inTarget) || !InsideFolder(inScratch)) {
            return false;
        }
        moves->push_back(MakeMove(parts[at] == "out", target, scratch, inTarget, inScratch));
    }
    return true;
}

// Flushes the bytes of a file, or of every file below a folder, to the disk, where the file system can: what a commit
// moves into the export folder is on the disk before the record of the moves is.
void SyncTree(const QString& path)
{
    if (IsRealFolder(path)) {
        for (const QString& entry :
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            SyncTree(path + "/" + entry);
        }
        SyncFolder(QFile::encodeName(path).constData());
        return;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the journal whole beside the moves, flushed to the disk, and moves it into place.
bool WriteJournal(const QString& scratch, const std::vector<Move>& moves, QString* why)
{
    const QByteArray part = QFile::encodeName(scratch + "/" + kJournalPart);
    const QByteArray journal = QFile::encodeName(scratch + "/" + kJournal);
    const QByteArray text = JournalText(moves);
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && WriteAll(fd, text.constData(), static_cast<size_t>(text.size())) && ::fsync(fd) == 0;
    int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && !MoveEntry(part.constData(), journal.constData())) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(part.constData());
        return Fail(why, QString("the record of the moves could not be written in %1 (%2)").arg(scratch, SystemReason(error)));
    }
    SyncFolder(QFile::encodeName(scratch).constData());
    return true;
}

// What an export into target that ended during its commit left in its scratch folder: the moves its journal
// records are undone, the folder removed. False, with the reason, when the journal is damaged or a move cannot be
// undone: the folder then stays with what it holds of the export folder.
bool Recover(const QString& target, const QString& scratch, QString* why)
{
    const QString journal = scratch + "/" + kJournal;
    if (Present(journal)) {
        std::vector<Move> moves;
        if (!ReadJournal(journal, target, scratch, &moves)) {
            return Fail(why,
                QString("an earlier export into %1 was stopped while it moved its files, and its record of them in %2 "
                        "is damaged: the folders are left as they are")
                    .arg(target, scratch));
        }
        if (!Undo(moves)) {
            return Fail(why,
                QString("an earlier export into %1 was stopped while it moved its files, and they could not all be "
                        "moved back (%2): what is left of them is in %3")
                    .arg(target, SystemReason(errno), scratch));
        }
        SyncFolder(QFile::encodeName(target).constData());
        ::unlink(QFile::encodeName(journal).constData());
        JXLogInfo("the moves of an export into %s that was stopped were undone", target.toUtf8().constData());
    }
    if (!RemoveTree(QFile::encodeName(scratch).constData())) {
        JXLogError("the scratch folder %s of an earlier export could not be removed", scratch.toUtf8().constData());
    }
    return true;
}

// The moves that put the scratch folder's entries in place of the export folder's, in order, each folder of the
// scratch that the export folder holds too merged into it, entries of other names kept, and every "music.*" the
// scratch does not write moved away. False, with the reason and nothing moved, when one would move a file in kept
// away, or cross a mount.
bool PlanMoves(const QString& target, const QString& scratch, const QStringList& kept, std::vector<Move>& moves,
    QString& error)
{
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QString previous = kPrevious;
    if (!QDir(scratch).mkdir(previous)) {
        error = QString("no room for the previous contents of %1 in the scratch folder").arg(target);
        return false;
    }
    const uint64_t scratchMount = MountOf(scratch);
    const auto onScratchMount = [&](const QString& path) {
        const uint64_t mount = MountOf(path);
        return mount == 0 || scratchMount == 0 || mount == scratchMount;
    };
    const auto mountRefusal = [&](const QString& name) {
        error = QString("%1/%2 is a mount point (another file system, or another mount of one): an export moves its "
                         "files into the export folder and cannot move them across a mount; export into a folder "
                         "without a mount point where the export writes")
                     .arg(target, name);
        return false;
    };
    // An entry of the export folder moved out of the way; it goes with the scratch folder.
    const auto outOfTheWay = [&](const QString& name) {
        const QString path = target + "/" + name;
        if (!Present(path)) {
            return true;
        }
        for (const QString& file : kept) {
            if (file == path || file.startsWith(path + "/")) {
                error = QString("the project's file %1 lies where the export writes %2: move it out of the export "
                                 "folder, or export into another folder")
                             .arg(file, path);
                return false;
            }
        }
        if (!onScratchMount(path)) {
            return mountRefusal(name);
        }
        moves.push_back(MakeMove(true, target, scratch, name, previous + "/" + name));
        return true;
    };
    // The entries of the scratch's folder at path (relative, empty at the top) in place of the export folder's.
    std::function<bool(const QString&)> place = [&](const QString& path) {
        for (const QString& entry : QDir(path.isEmpty() ? scratch : scratch + "/" + path).entryList(every)) {
            if (path.isEmpty() && (entry == previous || entry == kJournal || entry == kJournalPart)) {
                continue;
            }
            const QString name = path.isEmpty() ? entry : path + "/" + entry;
            if (IsRealFolder(scratch + "/" + name) && IsRealFolder(target + "/" + name)) {
                // A folder the export folder already holds keeps what the export does not write into it.
                if (!onScratchMount(target + "/" + name)) {
                    return mountRefusal(name);
                }
                if (!QDir(scratch + "/" + previous).mkpath(name)) {
                    error = QString("no room for the previous contents of %1/%2 in the scratch folder")
                                 .arg(target, name);
                    return false;
                }
                if (!place(name)) {
                    return false;
                }
                continue;
            }
            if (!outOfTheWay(name)) {
                return false;
            }
            moves.push_back(MakeMove(false, target, scratch, name, name));
        }
        return true;
    };
    for (const QString& old : QDir(target).entryList({"music.*"}, every)) {
        if (!Present(scratch + "/" + old) && !outOfTheWay(old)) {
            return false;
        }
    }
    return place(QString());
}

} // namespace

ExportScratch::ExportScratch(const QString& folder)
{
    const QFileInfo given(folder);
    if (folder.isEmpty() || !given.exists()) {
        mError = QString("the export folder %1 does not exist").arg(folder);
        return;
    }
    if (!given.isDir()) {
        mError = QString("the export folder %1 is not a folder").arg(folder);
        return;
    }
    mTarget = given.canonicalFilePath();
    const QByteArray native = QFile::encodeName(mTarget);
    if (::access(native.constData(), W_OK | X_OK) != 0) {
        mError = QString("the export folder %1 is not writable (%2)").arg(folder, SystemReason(errno));
        return;
    }
    // Every export into the folder, in any process, holds the folder's lock until its scratch folder is gone; a lock
    // goes with the process that held it.
    mLock = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mLock < 0) {
        mError = QString("the export folder %1 cannot be opened (%2)").arg(folder, SystemReason(errno));
        return;
    }
    if (::flock(mLock, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            mError = QString("another export is writing into %1: export again once it has ended").arg(folder);
            ::close(mLock);
            mLock = -1;
            return;
        }
        JXLogError("the export folder %s cannot be locked (%s): another export into it is not kept out",
            mTarget.toUtf8().constData(), std::strerror(errno));
    }
    if (!recoverInterrupted()) {
        return;
    }
    // Made and named under the lock, so that RemoveCurrent finds it.
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    if (Scratch().stopping) {
        mError = "the process is being stopped";
        return;
    }
    const QFileInfo target(mTarget);
    // Beside the folder only where its entries can be moved in from: not beside a mount point.
    if (OnOneMount(target.absolutePath(), mTarget)) {
        mPath = MakeFolder(target.absolutePath() + "/." + target.fileName() + ".export-XXXXXX");
    }
    if (mPath.isEmpty()) {
        mPath = MakeFolder(mTarget + "/.export-XXXXXX");
    }
    if (mPath.isEmpty()) {
        mError = QString("no scratch folder could be made beside or inside %1 (%2)").arg(folder, SystemReason(errno));
        return;
    }
    Scratch().current = mPath;
    Scratch().currentNative = QFile::encodeName(mPath);
    Scratch().gone = false;
}

ExportScratch::~ExportScratch()
{
    {
        std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
        remove();
    }
    if (mLock >= 0) {
        ::close(mLock);
    }
}

bool ExportScratch::recoverInterrupted()
{
    // Under the folder's lock, a scratch folder of the export folder is one of an export that has ended.
    const QFileInfo target(mTarget);
    QStringList left;
    // The folders of folder named prefix and six characters, maybe followed by ".stopped" (names compared as they
    // are: a folder's name may hold a wildcard's characters).
    const auto scratches = [&left](const QString& folder, const QString& prefix) {
        const QDir::Filters folders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(folder).entryList(folders)) {
            const int rest = name.size() - prefix.size();
            if (name.startsWith(prefix) && (rest == 6 || (rest == 14 && name.endsWith(".stopped")))) {
                left << folder + "/" + name;
            }
        }
    };
    scratches(target.absolutePath(), "." + target.fileName() + ".export-");
    scratches(mTarget, ".export-");
    for (const QString& scratch : left) {
        // Scratch folders are made by this user only.
        struct stat info;
        if (::lstat(QFile::encodeName(scratch).constData(), &info) != 0 || info.st_uid != ::getuid()) {
            continue;
        }
        if (!Recover(mTarget, scratch, &mError)) {
            return false;
        }
    }
    return true;
}

void ExportScratch::remove() noexcept
{
    if (mPath.isEmpty()) {
        return;
    }
    if (Scratch().current == mPath) {
        if (!Scratch().gone) {
            RemoveTree(Scratch().currentNative.constData());
        }
        Scratch().current.clear();
        Scratch().currentNative.clear();
        Scratch().gone = false;
    } else {
        try {
            RemoveTree(QFile::encodeName(mPath).constData());
        } catch (...) {
            JXLogError("the scratch folder of an export could not be removed: no memory was left");
        }
    }
    mPath.clear();
}

QString ExportScratch::Current()
{
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    return Scratch().gone ? QString() : Scratch().current;
}

bool ExportScratch::RemoveCurrent()
{
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    Scratch().stopping = true;
    if (Scratch().current.isEmpty() || Scratch().gone) {
        return true;
    }
    // Ended on the commit's own thread while it moves entries: the scratch folder holds what the export folder
    // held and the record of the moves, which the next export into the folder undoes.
    if (Scratch().committing) {
        return false;
    }
    // Renamed first, so that an export still writing by its path can make nothing in it again; without
    // allocating, as a process that ran out of memory is stopped too.
    const QByteArray& native = Scratch().currentNative;
    char away[PATH_MAX + 16];
    const int length = std::snprintf(away, sizeof(away), "%s.stopped", native.constData());
    const bool moved
        = length > 0 && static_cast<size_t>(length) < sizeof(away) && ::rename(native.constData(), away) == 0;
    const bool removed = RemoveTree(moved ? away : native.constData());
    Scratch().gone = true;
    return removed;
}

void ExportScratch::SetMoveHook(MoveHook hook)
{
    gMoves = 0;
    gMoveHook = hook;
}

bool ExportScratch::commit(const QStringList& kept)
{
    // RemoveCurrent waits until the export folder is whole again, and once it has run nothing is committed.
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    if (!isValid() || Scratch().stopping) {
        mError = "the export was stopped";
        return false;
    }
    std::vector<Move> moves;
    if (!PlanMoves(mTarget, mPath, kept, moves, mError)) {
        return false;
    }
    for (const Move& move : moves) {
        if (!move.intoScratch) {
            SyncTree(mPath + "/" + move.inScratch);
        }
    }
    if (!WriteJournal(mPath, moves, &mError)) {
        return false;
    }
    const std::vector<QByteArray> changed = FoldersMovedIn(mTarget, moves);
    const QByteArray journal = QFile::encodeName(mPath + "/" + kJournal);
    // From the first move until the last is made or undone, the scratch folder holds what the export folder held;
    // nothing in between allocates.
    Scratch().committing = true;
    size_t made = 0;
    while (made < moves.size() && Run(moves[made])) {
        ++made;
    }
    const int error = errno;
    if (made < moves.size()) {
        const Move& failed = moves[made];
        const bool undone = Undo(moves);
        Scratch().committing = false;
        const QString reason = SystemReason(error);
        mError = failed.intoScratch
            ? QString("%1/%2 could not be replaced (%3)").arg(mTarget, failed.inTarget, reason)
            : QString("%1 could not be moved into %2 (%3)").arg(failed.inTarget, mTarget, reason);
        if (error == EXDEV || error == EBUSY) {
            mError += ": a mount point lies where the export writes";
        }
        if (!undone) {
            // The next export into the folder undoes the rest from the journal.
            mError += QString("; what the export folder held could not all be moved back: the rest is in %1").arg(mPath);
            Scratch().current.clear();
            Scratch().currentNative.clear();
            Scratch().gone = false;
            mPath.clear();
            return false;
        }
        ::unlink(journal.constData());
        return false;
    }
    // The moves are on the disk before their record goes.
    for (const QByteArray& folder : changed) {
        SyncFolder(folder.constData());
    }
    ::unlink(journal.constData());
    Scratch().committing = false;
    remove();
    return true;
}

bool FileBin::CopyFileToPath(QString source, QString target, bool overwrite, QString* why)
{
    source.replace('\\', '/');
    target.replace('\\', '/');
    if (source == target) {
        return true;
    }
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const QString kind = NonFileKind(source);
    if (!kind.isEmpty()) {
        return Fail(why, QString("the source %1 is %2, not a file").arg(source, kind));
    }
    // Opened without waiting, and checked again once open: a pipe put in its place is refused, not read.
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return Fail(why, QString("the source file %1 cannot be read (%2)").arg(source, SystemReason(errno)));
    }
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        const QString now = KindOfMode(info.st_mode);
        ::close(in);
        return Fail(why, QString("the source %1 is %2, not a file").arg(source, now));
    }
    if (overwrite) {
        ::unlink(to.constData());
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return Fail(why, QString("%1 could not be created (%2)").arg(target, SystemReason(error)));
    }
    std::vector<char> buffer(1 << 16);
    bool whole = true;
    int error = 0;
    long long total = 0;
    for (;;) {
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0 || !WriteAll(out, buffer.data(), static_cast<size_t>(read))) {
            whole = read == 0;
            error = errno;
            break;
        }
        total += read;
    }
    // What was read is one state of the file only when the file is as it was when the copy began.
    struct stat after;
    const bool changed = whole
        && (::fstat(in, &after) != 0 || after.st_size != info.st_size || total != info.st_size
            || after.st_mtim.tv_sec != info.st_mtim.tv_sec || after.st_mtim.tv_nsec != info.st_mtim.tv_nsec);
    ::close(in);
    // Modes are copied where the file system keeps them (vfat and exFAT refuse those outside their mount's mask).
    if (whole && !changed) {
        ::fchmod(out, info.st_mode & 0777);
    }
    if (::close(out) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole || changed) {
        ::unlink(to.constData());
        if (changed) {
            return Fail(why,
                QString("the source file %1 changed while it was copied to %2 (%3 bytes were read of %4): export again "
                        "once it is no longer written")
                    .arg(source, target)
                    .arg(total)
                    .arg(static_cast<long long>(info.st_size)));
        }
        return Fail(
            why, QString("the source file %1 was not copied to %2 (%3)").arg(source, target, SystemReason(error)));
    }
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
