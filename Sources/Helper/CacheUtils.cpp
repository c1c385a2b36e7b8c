#include "Helper/CacheUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool FileBin::CopyInto(const QDir* folder, const QString& source, const QString& name)
{
    return folder && CopyFileToPath(source, folder->filePath(name), true);
}

bool FileBin::copyUIAssetFile(const QString& source, const QString& name)
{
    return CopyInto(mExportUI.get(), source, name);
}

bool FileBin::copyAssetFile(const QString& source, const QString& name)
{
    return CopyInto(mExportAssets.get(), source, name);
}

void FileBin::copyAssetFiles(const QVector<QString>& files, const QString& prefix)
{
    if (!mExportAssets) {
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        if (!files[i].isEmpty()) {
            CopyInto(mExportAssets.get(), files[i],
                QString("%1_%2.%3").arg(prefix).arg(i).arg(QFileInfo(files[i]).suffix()));
        }
    }
}

bool FileBin::copyDecorationFile(const QString& source, const QString& name)
{
    return CopyInto(mDecoration.get(), source, name);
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
    QFile file(folder->filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size())) {
        JXLogError("data file %s could not be written", file.fileName().toUtf8().constData());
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
    return CopyInto(mExport.get(), musicPath, "music." + QFileInfo(musicPath).suffix());
}

namespace {

// The scratch folder of the export in progress, and whether the process is being stopped (no scratch folder
// is made or committed from then on), under their lock.
struct ScratchState {
    std::mutex lock;
    QString current;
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

// Moves the entry itself (a link stays a link); false, with errno, when it cannot.
bool MoveEntry(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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
        mError = QString("the export folder %1 is not writable (%2)")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Made and named under the lock, so that RemoveCurrent finds it.
    std::lock_guard<std::mutex> lock(Scratch().lock);
    if (Scratch().stopping) {
        mError = "the process is being stopped";
        return;
    }
    const QFileInfo target(mTarget);
    mPath = MakeFolder(target.absolutePath() + "/." + target.fileName() + ".export-XXXXXX");
    if (mPath.isEmpty()) {
        mPath = MakeFolder(mTarget + "/.export-XXXXXX");
    }
    if (mPath.isEmpty()) {
        mError = QString("no scratch folder could be made beside or inside %1 (%2)")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    Scratch().current = mPath;
}

ExportScratch::~ExportScratch()
{
    std::lock_guard<std::mutex> lock(Scratch().lock);
    remove();
}

void ExportScratch::remove()
{
    if (mPath.isEmpty()) {
        return;
    }
    QDir(mPath).removeRecursively();
    if (Scratch().current == mPath) {
        Scratch().current.clear();
    }
    mPath.clear();
}

QString ExportScratch::Current()
{
    std::lock_guard<std::mutex> lock(Scratch().lock);
    return Scratch().current;
}

void ExportScratch::RemoveCurrent()
{
    std::lock_guard<std::mutex> lock(Scratch().lock);
    Scratch().stopping = true;
    if (Scratch().current.isEmpty()) {
        return;
    }
    // Renamed first, so that an export still writing by its path can make nothing in it again.
    const QString away = Scratch().current + ".stopped";
    QDir(MoveEntry(Scratch().current, away) ? away : Scratch().current).removeRecursively();
    Scratch().current.clear();
}

bool ExportScratch::commit()
{
    // RemoveCurrent waits until the export folder is whole again, and once it has run nothing is committed.
    std::lock_guard<std::mutex> lock(Scratch().lock);
    if (!isValid() || Scratch().stopping) {
        mError = "the export was stopped";
        return false;
    }
    const QDir scratch(mPath);
    const QDir target(mTarget);
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList written = scratch.entryList(every);
    const QString previous = mPath + "/.previous";
    if (!scratch.mkdir(".previous")) {
        mError = QString("no room for the previous contents of %1 in the scratch folder").arg(mTarget);
        return false;
    }
    QStringList replaced = written;
    for (const QString& old : target.entryList({"music.*"}, every)) {
        if (!replaced.contains(old)) {
            replaced << old;
        }
    }
    QStringList movedOut, movedIn;
    const auto undo = [&] {
        for (const QString& name : movedIn) {
            MoveEntry(target.filePath(name), scratch.filePath(name));
        }
        for (const QString& name : movedOut) {
            MoveEntry(previous + "/" + name, target.filePath(name));
        }
    };
    for (const QString& name : replaced) {
        if (!Present(target.filePath(name))) {
            continue;
        }
        if (!MoveEntry(target.filePath(name), previous + "/" + name)) {
            mError = QString("%1 could not be replaced (%2)")
                         .arg(target.filePath(name), QString::fromLocal8Bit(std::strerror(errno)));
            undo();
            return false;
        }
        movedOut << name;
    }
    for (const QString& name : written) {
        if (!MoveEntry(scratch.filePath(name), target.filePath(name))) {
            mError = QString("%1 could not be moved into %2 (%3)")
                         .arg(name, mTarget, QString::fromLocal8Bit(std::strerror(errno)));
            undo();
            return false;
        }
        movedIn << name;
    }
    remove();
    return true;
}

bool FileBin::CopyFileToPath(QString source, QString target, bool overwrite)
{
    source.replace('\\', '/');
    target.replace('\\', '/');
    if (source == target) {
        return true;
    }
    if (!QFile::exists(source)) {
        return false;
    }
    if (overwrite && QFile::exists(target)) {
        QFile::remove(target);
    }
    return QFile::copy(source, target);
}

} // namespace Fennick
} // namespace NQVideoEngine
