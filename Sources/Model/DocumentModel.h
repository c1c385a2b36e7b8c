// The one export in progress inside the plug-in: its composition set, asset bin, folders and the installed
// kind's settings; the capture of a host composition, the export pipeline, and the file-format predicates.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin;
class DOM;
class FileBin;
class ZudezodaExtraData;

class DocumentModel {
public:
    using Progress = std::function<void(float)>;

    // The process-wide model, created on first use and never destroyed.
    static DocumentModel* Current();
    // The current model's objects; the DOM is replaced by clear().
    static class DOM* DOM();
    static class AssetsBin* AssetsBin();
    static class FileBin* FileBin();
    // The older-format document reload captured beside DOM(); null before, after clear, or when that capture
    // failed.
    class DOM* olderDOM() const;

    // The lower-cased suffix of the file name is one of avi, mp4, mov, m4v, m4a, mkv, mp3, aac.
    static bool IsSupportedVideoFormat(const QString& path);
    // Likewise: png, jpg, jpeg, bmp, jp2, j2k, gif.
    static bool IsSupportedImageFormat(const QString& path);
    // Likewise: psd, ai.
    static bool IsSupportedLayeredImageSource(const QString& path);
    // Likewise: image formats the engine does not read (tga, tif, tiff, exr, dpx, ...).
    static bool IsUnsupportedImageFormat(const QString& path);
    // Likewise: video and audio formats the engine does not read (flv, wav, wmv, mxf, mpg, ...).
    static bool IsUnsupportedVideoFormat(const QString& path);
    // A template's music file, of a kind the engine plays as music: mp3, aac or wav (any case).
    static bool IsMusicFile(const QString& path);
    // The file-dialog filter of those suffixes: "*.mp3 *.aac *.wav".
    static QString MusicFileFilter();

    // Gives every layer of target's main composition (through its precompositions) the UI key and extra data
    // of the source layer of the same host id.
    static void SynchronizeLayersUIKeyAndExtraData(class DOM* target, class DOM* source);

    ZudezodaExtraData* zudezodaData() const { return mData; }
    // The installed kind, 1 (normal) without one.
    int templateType() const;
    // Clears, then installs data (owned) in place of the earlier settings.
    void init(ZudezodaExtraData* data);
    // Forgets every template check, the composition set and the assets, and removes the project's cache.
    void clear();
    // The option bits a document is captured and written with: the designer's export options and the render
    // options of the document's "settings".
    struct ExportOptions {
        int exportBits = 2;
        int renderBits = 0;
    };
    // The options as the settings dialog keeps them; bit 2 of the export options is always on.
    static ExportOptions StoredExportOptions();

    // Captures comp (null: the host's active composition) into a cleared model, with the project's cache and
    // decoration folders prepared and installed; false, leaving the model empty, without a saved project or
    // a composition, or when a composition contains itself (the DOM's loadError names it). The host is the
    // asset bin's. Without options, the stored ones. Both documents are captured here, from one host state,
    // with everything their writers need of the host: the newer one (DOM()), the older one (olderDOM()), their
    // effects, host facts and the text animations.
    bool reload(const Progress& progress, AEGP_CompH comp);
    bool reload(const Progress& progress, AEGP_CompH comp, const ExportOptions& options);
    // What made the last reload fail; kLoadSucceeded once one succeeded (and before any).
    enum LoadFailure {
        kLoadSucceeded = 0,
        kLoadNoHost,
        kLoadProjectNotSaved,
        kLoadNoActiveComposition,
        kLoadRefused, // the DOM's loadError names why
    };
    LoadFailure loadFailure() const { return mLoadFailure; }
    // Writes dom's documents with the installed kind's exporter into the prepared folders, and with
    // collectFiles the asset and music files. False, with a logged reason, when nothing could be written, a
    // document does not parse (it is written; only a preview keeps it) or the main document or a file was not
    // written.
    bool exportDOM(class DOM* dom, const Progress& progress, bool preview, bool collectFiles);
    // Writes a template folder from what reload captured: format 0 the older document, 2 both, any other value
    // the newer; preview writes the newer one into the cache folder. The older one takes the designer's UI keys
    // and extra data of the newer one, and is not written when its composition is no longer in the project.
    // Into a folder, everything is written into a scratch folder beside it (ExportScratch) that replaces the
    // entries of its names only when all was written. False, with the reason logged and in exportError(), when
    // a document or file was not written: the folder is then as it was.
    bool exportDocumentToFolder(const QString& folder, const Progress& progress, int format, bool preview);
    // Why the last exportDocumentToFolder failed, in one line (the first failure met); empty after a success.
    const QString& exportError() const { return mExportError; }
    // Empties the preview parts of the cache and writes the newer document there.
    bool exportForPreview(const Progress& progress);

    // Called for a document that does not parse as JSON; by default a warning box.
    using RejectedDocumentHandler = std::function<void()>;
    static void SetRejectedDocumentHandler(RejectedDocumentHandler handler);

    virtual ~DocumentModel();
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;

private:
    DocumentModel();
    // Points dom's data files at the file bin.
    void wireDataFiles(class DOM* dom);
    // The documents of exportDocumentToFolder into the prepared folders.
    bool writeDocuments(const Progress& progress, int format, bool preview);
    // Logs the reason, keeps it as exportError() when it is the first, and gives false.
    bool failed(const QString& reason);

    class DOM* mDOM;
    class DOM* mOlder = nullptr;
    class FileBin* mFileBin;
    class AssetsBin* mAssetsBin;
    ZudezodaExtraData* mData = nullptr;
    LoadFailure mLoadFailure = kLoadSucceeded;
    QString mExportError;
};

} // namespace Fennick
} // namespace NQVideoEngine
