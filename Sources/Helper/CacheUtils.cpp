#include "Helper/CacheUtils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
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
// without allocating), and whether the process is being stopped (no scratch folder is made or committed from
// then on), under their lock. The lock is recursive: a process ended while one of its holders runs removes the
// folder from the same thread.
struct ScratchState {
    std::recursive_mutex lock;
    QString current;
    QByteArray currentNative;
    bool stopping = false;
};

ScratchState& Scratch()
{
    static ScratchState state;
    return state;
}

// A new folder of this user only, named from the pattern (its last six characters are replaced); empty when
// it cannot be made.
QString MakeFolder(const QString& pattern)
{
    QByteArray name = QFile::encodeName(pattern);
    return ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
}

// An entry of that name is there, be it a link (followed or not), a file or a folder.
bool Present(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A folder itself, not a link to one.
bool IsRealFolder(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Moves the entry itself (a link stays a link); false, with errno, when it cannot.
bool MoveEntry(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// An entry can be moved from one folder into the other: both lie on one mount (a rename never crosses one, even
// between two mounts of one file system).
bool OnOneMount(const QString& a, const QString& b)
{
    const QByteArray first = QFile::encodeName(a);
    const QByteArray second = QFile::encodeName(b);
    struct statx x, y;
    if (::statx(AT_FDCWD, first.constData(), 0, STATX_MNT_ID, &x) == 0
        && ::statx(AT_FDCWD, second.constData(), 0, STATX_MNT_ID, &y) == 0
        && (x.stx_mask & y.stx_mask & STATX_MNT_ID)) {
        return x.stx_mnt_id == y.stx_mnt_id;
    }
    struct stat sa, sb;
    return ::stat(first.constData(), &sa) == 0 && ::stat(second.constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

// Removes a folder with everything in it, links not followed, with the system's calls alone.
void RemoveTree(const char* path) noexcept
{
    ::nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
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
}

ExportScratch::~ExportScratch()
{
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    remove();
}

void ExportScratch::remove() noexcept
{
    if (mPath.isEmpty()) {
        return;
    }
    if (Scratch().current == mPath) {
        RemoveTree(Scratch().currentNative.constData());
        Scratch().current.clear();
        Scratch().currentNative.clear();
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
    return Scratch().current;
}

void ExportScratch::RemoveCurrent()
{
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    Scratch().stopping = true;
    if (Scratch().current.isEmpty()) {
        return;
    }
    // Renamed first, so that an export still writing by its path can make nothing in it again; without
    // allocating, as a process that ran out of memory is stopped too.
    const QByteArray& native = Scratch().currentNative;
    char away[PATH_MAX + 16];
    const int length = std::snprintf(away, sizeof(away), "%s.stopped", native.constData());
    const bool moved
        = length > 0 && static_cast<size_t>(length) < sizeof(away) && ::rename(native.constData(), away) == 0;
    RemoveTree(moved ? away : native.constData());
    Scratch().current.clear();
    Scratch().currentNative.clear();
}

bool ExportScratch::commit()
{
    // RemoveCurrent waits until the export folder is whole again, and once it has run nothing is committed.
    std::lock_guard<std::recursive_mutex> lock(Scratch().lock);
    if (!isValid() || Scratch().stopping) {
        mError = "the export was stopped";
        return false;
    }
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QString previous = ".previous";
    if (!QDir(mPath).mkdir(previous)) {
        mError = QString("no room for the previous contents of %1 in the scratch folder").arg(mTarget);
        return false;
    }
    // Every move made, in order, so that a failure moves each back.
    std::vector<std::pair<QString, QString>> moves;
    const auto move = [&](const QString& from, const QString& to) {
        if (!MoveEntry(from, to)) {
            return false;
        }
        moves.emplace_back(from, to);
        return true;
    };
    const auto outOfTheWay = [&](const QString& name) {
        if (!Present(mTarget + "/" + name) || move(mTarget + "/" + name, mPath + "/" + previous + "/" + name)) {
            return true;
        }
        mError = QString("%1/%2 could not be replaced (%3)").arg(mTarget, name, SystemReason(errno));
        return false;
    };
    // The entries of the scratch's folder at path (relative, empty at the top) in place of the export folder's.
    std::function<bool(const QString&)> place = [&](const QString& path) {
        for (const QString& entry : QDir(path.isEmpty() ? mPath : mPath + "/" + path).entryList(every)) {
            if (path.isEmpty() && entry == previous) {
                continue;
            }
            const QString name = path.isEmpty() ? entry : path + "/" + entry;
            if (IsRealFolder(mPath + "/" + name) && IsRealFolder(mTarget + "/" + name)) {
                // A folder the export folder already holds keeps what the export does not write into it.
                if (!QDir(mPath + "/" + previous).mkpath(name)) {
                    mError = QString("no room for the previous contents of %1/%2 in the scratch folder")
                                 .arg(mTarget, name);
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
            if (!move(mPath + "/" + name, mTarget + "/" + name)) {
                mError = QString("%1 could not be moved into %2 (%3)").arg(name, mTarget, SystemReason(errno));
                return false;
            }
        }
        return true;
    };
    bool placed = true;
    for (const QString& old : QDir(mTarget).entryList({"music.*"}, every)) {
        if (!Present(mPath + "/" + old)) {
            placed = placed && outOfTheWay(old);
        }
    }
    placed = placed && place(QString());
    if (!placed) {
        for (auto done = moves.rbegin(); done != moves.rend(); ++done) {
            MoveEntry(done->second, done->first);
        }
        return false;
    }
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
    }
    ::close(in);
    if (whole && ::fchmod(out, info.st_mode & 0777) != 0) {
        whole = false;
        error = errno;
    }
    if (::close(out) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) {
        ::unlink(to.constData());
        return Fail(
            why, QString("the source file %1 was not copied to %2 (%3)").arg(source, target, SystemReason(error)));
    }
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
