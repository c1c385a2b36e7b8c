/*
 * Loads a composition of the host into a document and writes that document out, for a preview or
 * as a template folder. reload() captures the composition twice, in the newer format and in the
 * older, with one assets bin for both; exportDocumentToFolder() then looks for reasons to refuse
 * the export, and writeDocuments() calls exportDOM() for each format asked for. init() has to
 * install a template kind before an export can succeed. Export failures go through failed(), which
 * keeps the first reason, and clear() brings the model back to an empty document between loads.
 */
#include "Model/DocumentModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>

#include <map>
#include <memory>
#include <new>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "Helper/CacheUtils.h"
#include "Helper/CaptureRefusal.h"
#include "Helper/PathGuard.h"
#include "Model/AssetEvents.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/CompModifyChecker/CompModifyChecker.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/GlobalSettingModel.h"
#include "Model/LayerModel.h"
#include "Model/TemplateLimits.h"
#include "Model/TemplateValidCheck.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "Model/ZudezodaExtraData.h"
#include "core/JsonParse.h"
#include "core/JsonText.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// As long as this is empty, ReportRejectedDocument() shows a message box, whose exec() blocks
// until the user closes it.
DocumentModel::RejectedDocumentHandler& RejectedHandler()
{
    static DocumentModel::RejectedDocumentHandler handler;
    return handler;
}

void ReportRejectedDocument()
{
    if (RejectedHandler()) {
        RejectedHandler()();
        return;
    }
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Language", "Fail to load"),
        QCoreApplication::translate(
            "Language", "There may be errors in the exported data, please contact the technician."),
        QMessageBox::Ok);
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

// What the engine's JSON reader makes of a written document named name.
struct JsonCheck {
    // Stays true when memory ran out, as nothing was proved wrong; the caller must therefore test
    // problem as well.
    bool parses = true;
    // Why the document fails the export; empty when it parses.
    QString problem;
};

// Reads a document through without keeping any of it, counting its nesting: one deeper than the engine reads is
// refused.
struct NestingCount : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NestingCount> {
    // Returning false from a handler call stops the reader, so the bracket that goes one level too
    // deep makes Parse() fail. Arrays and objects count alike: an object inside an array is two
    // levels.
    int depth = 0;
    bool StartObject() { return ++depth <= Core::JsonParse::kMaxDepth; }
    bool EndObject(rapidjson::SizeType) { return --depth >= 0; }
    bool StartArray() { return ++depth <= Core::JsonParse::kMaxDepth; }
    bool EndArray(rapidjson::SizeType) { return --depth >= 0; }
};

JsonCheck CheckJson(const QByteArray& text, const QString& name)
{
    JsonCheck check;
    try {
        // The reader's only storage, its stack, comes from an allocator that throws when it gets no room.
        Core::ThrowingAllocator allocator;
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Core::ThrowingAllocator> reader(&allocator);
        rapidjson::MemoryStream bytes(text.constData(), static_cast<size_t>(text.size()));
        NestingCount handler;
        // The iterative parser keeps its state on the reader's own stack instead of recursing, so
        // deep nesting cannot exhaust the thread's stack before the count refuses it.
        if (!reader.Parse<rapidjson::kParseIterativeFlag>(bytes, handler)) {
            check.parses = false;
            check.problem = QString("the exported %1 does not parse as JSON").arg(name);
        }
    } catch (const std::bad_alloc&) {
        // The document may be whole, but the export cannot vouch for it.
        check.problem = QString("the exported %1 could not be checked: the export ran out of memory").arg(name);
    }
    return check;
}

// progress scaled to offset + scale x p; empty when progress is.
DocumentModel::Progress Scaled(const DocumentModel::Progress& progress, double offset, double scale)
{
    // Null has to stay null, since exportDOM() tests for it to put in a do-nothing function.
    if (!progress) {
        return nullptr;
    }
    // With offset 0.5 and scale 0.5, a step of 0.4 is passed on as 0.7.
    return [progress, offset, scale](float p) { progress(static_cast<float>(offset + scale * p)); };
}

// The music named by the project goes into the template only as a file the engine plays as a template's music
// (mp3, aac or wav) inside the project's folder; empty stands for no music.
bool IsProjectMusic(const QString& path)
{
    return path.isEmpty()
        || (DocumentModel::IsMusicFile(path) && PathGuard::IsFileInsideFolders(path, {DocumentFolders::projectFolder()}));
}

// Shared by IsMusicFile() and MusicFileFilter(), so the filter and the check cannot drift apart.
// Lower case, as the check compares lower-cased suffixes.
const char* const kMusicSuffixes[] = {"mp3", "aac", "wav"};

} // namespace

// The word class is needed because the static methods DOM(), FileBin() and AssetsBin() hide the
// types of the same names inside this class.
DocumentModel::DocumentModel()
    : mDOM(new class DOM(kDOMTypeJX2))
    , mFileBin(new class FileBin())
    , mAssetsBin(new class AssetsBin())
{
    mAssetsBin->setFileBin(mFileBin);
    wireDataFiles(mDOM);
}

DocumentModel::~DocumentModel()
{
    // clear() works on the DOM and both bins, so it has to run before they are deleted.
    clear();
    delete mData;
    delete mFileBin;
    delete mAssetsBin;
    delete mDOM;
}

class DOM* DocumentModel::olderDOM() const
{
    return mOlder;
}

// The object is reached through a static pointer and so gets no destructor call at exit, when
// objects it uses may be gone already.
DocumentModel* DocumentModel::Current()
{
    static DocumentModel* const model = new DocumentModel();
    return model;
}

// The pointer goes stale at the next clear(), which init() and reload() call too; fetch it again
// after those.
DOM* DocumentModel::DOM()
{
    return Current()->mDOM;
}

AssetsBin* DocumentModel::AssetsBin()
{
    return Current()->mAssetsBin;
}

FileBin* DocumentModel::FileBin()
{
    return Current()->mFileBin;
}

void DocumentModel::SetRejectedDocumentHandler(RejectedDocumentHandler handler)
{
    RejectedHandler() = std::move(handler);
}

// Needed for each new DOM, which otherwise gets no writer from here for its data files. The lambda
// holds the file bin's pointer and not this, so the bin has to be alive whenever the DOM writes.
void DocumentModel::wireDataFiles(class DOM* dom)
{
    class FileBin* files = mFileBin;
    dom->setDataFileWriter([files](const QString& text, const QString& name, bool toCache) {
        return files->writeDataFile(text.toStdString(), name, toCache);
    });
}

int DocumentModel::templateType() const
{
    return mData ? mData->templateType() : kTemplateNormal;
}

// Takes ownership of data. The previous one is deleted after clear(), so it is still there for
// whoever reacts to the clearing; passing the installed pointer again keeps it.
void DocumentModel::init(ZudezodaExtraData* data)
{
    clear();
    if (data != mData) {
        delete mData;
        mData = data;
    }
}

void DocumentModel::clear()
{
    // Sent first, while the old documents still exist, so that listeners can let go of them.
    emit AssetEvents::Instance()->documentClearing();
    TemplateCheckManager::shared()->clear(0);
    delete mOlder;
    mOlder = nullptr;
    delete mDOM;
    // A fresh DOM takes the old one's place at once: other methods use mDOM without a null test.
    mDOM = new class DOM(kDOMTypeJX2);
    wireDataFiles(mDOM);
    mAssetsBin->clear();
    mFileBin->clearCache();
}

DocumentModel::ExportOptions DocumentModel::StoredExportOptions()
{
    ExportOptions options;
    // The bit of value 2 is always on: a stored 1 becomes 3, a stored 4 becomes 6.
    options.exportBits = GlobalSettingModel::IntValue("user/JXAttrSettings", 2) | 2;
    options.renderBits = GlobalSettingModel::IntValue("user/AttrSettings", 0);
    return options;
}

bool DocumentModel::reload(const Progress& progress, AEGP_CompH comp)
{
    return reload(progress, comp, StoredExportOptions());
}

// A null comp means the active composition. On false, mLoadFailure tells the reason. A failure
// before the capture leaves the empty document that clear() made.
bool DocumentModel::reload(const Progress& progress, AEGP_CompH comp, const ExportOptions& options)
{
    clear();
    CaptureRefusal::Clear();
    mLoadFailure = kLoadSucceeded;
    SPBasicSuite* suite = mAssetsBin->suite();
    const int pluginId = mAssetsBin->pluginId();
    if (!suite) {
        JXLogError("no host to load the composition from");
        mLoadFailure = kLoadNoHost;
        return false;
    }
    // Copied into the installed lookups and callable after this method has returned, so it holds
    // suite by value. The catch turns a host error into an empty folder.
    auto projectFolder = [suite]() {
        try {
            return DOM::ProjectRootFolder(suite);
        } catch (int err) {
            JXLogError("the project folder could not be read (host error %d)", err);
            return QString();
        }
    };
    if (!mFileBin->initForCurrentProject(projectFolder)) {
        JXLogError("the host project is not saved: it has no folder for the cache");
        mLoadFailure = kLoadProjectNotSaved;
        return false;
    }
    class FileBin* files = mFileBin;
    DocumentFolders::install([files] { return files->getCacheFolder(); },
        [files] { return files->getDecorationFolder(); }, projectFolder);
    if (!comp && (!DOM::GetCurrentComp(suite, &comp) || !comp)) {
        JXLogError("there is no active composition to load");
        mLoadFailure = kLoadNoActiveComposition;
        return false;
    }
    mDOM->setExportOptions(options.exportBits);
    mDOM->setRenderOptions(options.renderBits);
    if (!mDOM->reload(mAssetsBin, comp, Scaled(progress, 0.0, 0.5))) {
        // The document is refused whole (a composition that contains itself): nothing of it is kept.
        const std::string reason = mDOM->loadError();
        // Deletes the DOM that holds the error text, hence the copy above; the text then goes to
        // the new DOM.
        clear();
        mDOM->setLoadError(reason);
        mLoadFailure = kLoadRefused;
        return false;
    }
    // The older document is captured from the same host state, for an export that writes it.
    mOlder = new class DOM(kDOMTypeJX1);
    mOlder->setExportOptions(options.exportBits);
    mOlder->setRenderOptions(options.renderBits);
    mOlder->shareDataCounter(*mDOM);
    wireDataFiles(mOlder);
    // Losing the older capture does not fail the load. mOlder is then null, and just the exports
    // in format 0 and 2 report it.
    bool olderLoaded = false;
    try {
        olderLoaded = mOlder->reload(mAssetsBin, comp, Scaled(progress, 0.5, 0.5));
    } catch (int err) {
        JXLogError("the composition could not be captured in the older format (host error %d)", err);
    }
    if (!olderLoaded) {
        delete mOlder;
        mOlder = nullptr;
    }
    for (AssetModel* asset : mAssetsBin->assets(true)) {
        asset->captureTextAnimation(true);
    }
    mAssetsBin->reorderAllAssetsByInpoint();
    CompModifyChecker::ScanCompWhenUpdate(suite, pluginId);
    return true;
}

// Returns true only when every step succeeded, but not every failure stops it: a document that
// does not parse is still written and its files collected, and the result turns false.
bool DocumentModel::exportDOM(class DOM* dom, const Progress& progress, bool preview, bool collectFiles)
{
    if (!dom || !dom->mainComp()) {
        return failed("nothing to export: the document has no main composition");
    }
    if (!mData) {
        return failed("nothing to export: no template kind is installed");
    }
    const QString refused = RefusedDocument(*dom, mAssetsBin);
    if (!refused.isEmpty()) {
        return failed(refused);
    }
    std::unique_ptr<BaseZudezoda> exporter(BaseZudezoda::Zudezoda(mData));
    if (!exporter) {
        return failed(QString("template kind %1 has no exporter").arg(static_cast<int>(mData->templateType())));
    }
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.SetMaxDecimalPlaces(3);
    exporter->exportDocument(mAssetsBin, dom, writer, preview, collectFiles, progress ? progress : [](float) {});
    const QByteArray text(buffer.GetString(), static_cast<int>(buffer.GetSize()));
    const QString path = mFileBin->configPath(dom->type(), preview);
    // A document that does not parse fails the export; into a folder, the scratch folder it goes to is removed.
    const JsonCheck check = CheckJson(text, QFileInfo(path).fileName());
    if (!check.parses) {
        failed(check.problem);
        ReportRejectedDocument();
    } else if (!check.problem.isEmpty()) {
        return failed(check.problem);
    }
    QString why;
    if (path.isEmpty() || !FileBin::WriteWholeFile(path, text.constData(), text.size(), &why)) {
        return failed("the main document " + (path.isEmpty() ? QString("could not be written (no folder)") : why));
    }
    bool written = check.parses;
    // The newer format gets a separate animation.json unless the template kind asks for the
    // animation data in place.
    if (dom->type() == kDOMTypeJX2 && !mData->animationDataInplace()) {
        rapidjson::StringBuffer animationBuffer;
        JsonWriter animationWriter(animationBuffer);
        // Five decimals for animation data, against three in the main document.
        animationWriter.SetMaxDecimalPlaces(5);
        exporter->exportAnimationInfos(dom, animationWriter, preview);
        const QByteArray animation(animationBuffer.GetString(), static_cast<int>(animationBuffer.GetSize()));
        const JsonCheck animationCheck = CheckJson(animation, "animation.json");
        if (!animationCheck.parses) {
            failed(animationCheck.problem);
            ReportRejectedDocument();
            written = false;
        } else if (!animationCheck.problem.isEmpty()) {
            return failed(animationCheck.problem);
        }
        if (!mFileBin->writeDataFile(animation.toStdString(), "animation.json", preview)) {
            written = failed(mFileBin->writeError());
        }
    }
    // With both formats wanted this is true for one call only, so the asset files are collected
    // once.
    if (collectFiles) {
        if (!exporter->collectAssetFiles(mAssetsBin, preview, dom->type())) {
            written
                = failed(exporter->copyError().isEmpty() ? QString("not every asset file was copied")
                                                         : "an asset file was not copied: " + exporter->copyError());
        }
        const QString music = mAssetsBin->audioFile();
        if (!IsProjectMusic(music)) {
            failed(QString("the music file %1 is refused: only an mp3, aac or wav file inside the project's folder is "
                           "exported")
                       .arg(music));
            mFileBin->exportAudioFile(QString());
            written = false;
        } else if (!mFileBin->exportAudioFile(music)) {
            written = failed(mFileBin->writeError().isEmpty() ? QString("the music file could not be written")
                                                              : mFileBin->writeError());
        }
    }
    // Data files, pictures and copies the writers made through the file bin, each checked to its close.
    if (!mFileBin->writeError().isEmpty()) {
        written = failed(mFileBin->writeError());
    }
    return written;
}

// Format 0 writes the older document, 2 writes both, any other value the newer. A preview does not
// use folder.
bool DocumentModel::exportDocumentToFolder(
    const QString& folder, const Progress& progress, int format, bool preview)
{
    mExportError.clear();
    if (!mDOM->mainComp() || !mData) {
        return failed(QString("nothing to export: %1")
                          .arg(!mData ? "no template kind is installed" : "no composition is loaded"));
    }
    // An export into a folder holds the folder's lock from here on (another export, in any process, is refused), and
    // what an earlier export into it that ended during its commit left is undone first, whether this one is
    // refused or not. Everything is then written into a scratch folder beside the export folder, which takes it only
    // when all of it was written: a failed export leaves the folder as it was.
    std::unique_ptr<ExportScratch> scratch;
    if (!preview) {
        scratch.reset(new ExportScratch(folder));
        if (!scratch->isValid()) {
            return failed(scratch->error());
        }
    }
    // What the engine would refuse is refused before anything is written.
    const bool newer = format != 0;
    // False as well when the older capture failed; that case is reported later, by
    // writeDocuments().
    const bool older = (format == 0 || format == 2) && mOlder && mOlder->mainComp();
    const std::unique_ptr<BaseZudezoda> kind(BaseZudezoda::Zudezoda(mData));
    // A format that is not wanted is a null here and is skipped: format 0 gives {null, mOlder},
    // format 1 {mDOM, null}.
    for (class DOM* dom : {newer ? mDOM : nullptr, older ? mOlder : nullptr}) {
        QString refused = dom ? RefusedDocument(*dom, mAssetsBin) : QString();
        // A preview shows what the engine makes of the kind's document; a template folder it cannot play is not
        // written.
        if (refused.isEmpty() && dom && kind && !preview) {
            refused = kind->refusal(mAssetsBin, dom);
        }
        if (!refused.isEmpty()) {
            return failed(refused);
        }
    }
    // Covers what was recorded since the last reload(), which empties the record before it
    // captures.
    if (!CaptureRefusal::First().isEmpty()) {
        return failed(QString("the composition \"%1\" cannot be exported: %2")
                          .arg(mDOM->mainComp()->displayName(), CaptureRefusal::First()));
    }
    for (const AssetModel* asset : mAssetsBin->assets(true)) {
        const QString refused = asset->exportRefusal();
        if (!refused.isEmpty()) {
            return failed(refused);
        }
    }
    // A preview has to leave here: it has no scratch folder, and scratch is null below.
    if (preview) {
        return mFileBin->prepareForExport(mFileBin->getCacheFolder()) && writeDocuments(progress, format, preview);
    }
    const bool written = mFileBin->prepareForExport(scratch->path()) && writeDocuments(progress, format, preview);
    // Runs after success and failure alike, before the scratch folder is committed or dropped.
    mFileBin->forgetExport();
    if (!written) {
        if (mExportError.isEmpty()) {
            failed("the template was not written");
        }
        return false;
    }
    // The project's files the export copied stay where they are.
    if (!scratch->commit(mFileBin->copiedSources())) {
        return failed(scratch->error());
    }
    return true;
}

bool DocumentModel::writeDocuments(const Progress& progress, int format, bool preview)
{
    // Everything the writers read of the host was captured by reload, for both documents at one moment.
    if (format != 0 && format != 2) {
        return exportDOM(mDOM, progress, preview, true);
    }
    // The older document needs the main composition to be in the project still. In format 2 its
    // absence costs the older document and the overall result, but the newer one is written all
    // the same.
    AEGP_CompH comp = nullptr;
    if (!DOM::GetCompFromID(mAssetsBin->suite(), &comp, mDOM->mainComp()->aeID()) || !comp) {
        failed("the main composition is no longer in the project: the older document is not written");
    } else if (!mOlder || !mOlder->mainComp()) {
        failed("the composition was not captured in the older format: the older document is not written");
    } else {
        // The designer's UI keys and extra data, set since the capture.
        SynchronizeLayersUIKeyAndExtraData(mOlder, mDOM);
    }
    const bool haveOlder = comp && mOlder && mOlder->mainComp();
    if (format == 0) {
        return haveOlder && exportDOM(mOlder, Scaled(progress, 0.6, 0.4), preview, true);
    }
    // The exports of formats 0 and 2 start at 0.6 of the bar. With both documents the older covers
    // 0.6 to 0.8 and the newer 0.8 to 1, so half of the newer shows as 0.9.
    const bool olderWritten = haveOlder && exportDOM(mOlder, Scaled(progress, 0.6, 0.2), preview, true);
    const bool newerWritten = exportDOM(mDOM, Scaled(progress, 0.8, 0.2), preview, false);
    // Both results are taken before the &&, which would otherwise skip the second export after a
    // failed first.
    return olderWritten && newerWritten;
}

// Always false, so that a caller can log, record and return in one statement. Later reasons are
// logged but do not replace the first, which is often the cause of the others.
bool DocumentModel::failed(const QString& reason)
{
    JXLogError("%s", reason.toUtf8().constData());
    if (mExportError.isEmpty()) {
        mExportError = reason;
    }
    return false;
}

bool DocumentModel::exportForPreview(const Progress& progress)
{
    mFileBin->clearPreviewCache();
    // The folder can be empty because a preview goes to the cache folder; 1 selects the newer
    // format alone.
    return exportDocumentToFolder(QString(), progress, 1, true);
}

// Matches layers by key across the two documents. A target layer without a partner keeps its own
// key and data; source layers without one are ignored.
void DocumentModel::SynchronizeLayersUIKeyAndExtraData(class DOM* target, class DOM* source)
{
    if (!target || !source || !target->mainComp() || !source->mainComp()) {
        return;
    }
    std::map<DOM::LayerKey, BaseLayerModel*> targets, sources;
    target->getCompAllLayers(target->mainComp(), targets);
    source->getCompAllLayers(source->mainComp(), sources);
    for (const auto& entry : targets) {
        auto found = sources.find(entry.first);
        if (found != sources.end()) {
            entry.second->setUIKey(found->second->getUIKey());
            entry.second->setExtraData(found->second->getExtraData());
        }
    }
}

namespace {

// suffix() is what follows the last dot, so "a.b.MP4" is looked up as "mp4". The sets must hold
// lower case without dots; a name without a suffix matches none of them.
bool HasSuffixIn(const QSet<QString>& suffixes, const QString& path)
{
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

// Sound files such as m4a, mp3 and aac count here too.
bool DocumentModel::IsSupportedVideoFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"avi", "mp4", "mov", "m4v", "m4a", "mkv", "mp3", "aac"};
    return HasSuffixIn(suffixes, path);
}

bool DocumentModel::IsMusicFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return std::any_of(std::begin(kMusicSuffixes), std::end(kMusicSuffixes),
        [&](const char* music) { return suffix == QLatin1String(music); });
}

// Gives "*.mp3 *.aac *.wav".
QString DocumentModel::MusicFileFilter()
{
    QStringList patterns;
    for (const char* suffix : kMusicSuffixes) {
        patterns << QStringLiteral("*.") + QLatin1String(suffix);
    }
    return patterns.join(' ');
}

bool DocumentModel::IsSupportedImageFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"png", "jpg", "jpeg", "bmp", "jp2", "j2k", "gif"};
    return HasSuffixIn(suffixes, path);
}

bool DocumentModel::IsSupportedLayeredImageSource(const QString& path)
{
    static const QSet<QString> suffixes = {"psd", "ai"};
    return HasSuffixIn(suffixes, path);
}

// Not the opposite of IsSupportedImageFormat(): a suffix in neither set, such as webp, gets false
// from both.
bool DocumentModel::IsUnsupportedImageFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"tga", "hdr", "ppm", "pgm", "eps", "pdf", "tif", "crw", "nef", "raf", "orf",
        "mrw", "dcr", "mos", "raw", "pef", "srf", "dng", "x3f", "cr2", "erf", "rle", "dib", "flm", "tiff", "wmf", "dxf",
        "pcx", "sgi", "rla", "rpf", "cin", "dpx", "ma", "iff", "tdi", "exr", "sxr", "mxr", "pct", "rgbe", "xyze", "egb",
        "pic", "vda", "icb", "vst"};
    return HasSuffixIn(suffixes, path);
}

// wav is listed here and yet passes IsMusicFile(): a format unsupported as video can still serve
// as the template's music.
bool DocumentModel::IsUnsupportedVideoFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"avid", "dv", "img", "ei", "flv", "f4v", "wav", "wmv", "wma", "asf", "red",
        "r3d", "mxf", "mpeg", "mpe", "mpg", "m2v", "mpa", "mp2", "m2a", "mpv", "m2p", "m2t", "m2ts", "swf"};
    return HasSuffixIn(suffixes, path);
}

} // namespace Fennick
} // namespace NQVideoEngine
