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
    // document does not parse (it is written for a look) or the main document or a file was not written.
    bool exportDOM(class DOM* dom, const Progress& progress, bool preview, bool collectFiles);
    // Writes a template folder from what reload captured: format 0 the older document, 2 both, any other value
    // the newer; preview writes the newer one into the cache folder. The older one takes the designer's UI keys
    // and extra data of the newer one, and is not written when its composition is no longer in the project.
    // False, with a logged reason, when a document was not written.
    bool exportDocumentToFolder(const QString& folder, const Progress& progress, int format, bool preview);
    // Empties the preview parts of the cache and writes the newer document there.
    bool exportForPreview(const Progress& progress);
    // Why the last export was refused before writing (a document the engine would not open); empty when it was
    // not.
    const std::string& exportError() const { return mExportError; }

    // Called for a document that does not parse as JSON (it is written anyway); by default a warning box.
    using RejectedDocumentHandler = std::function<void()>;
    static void SetRejectedDocumentHandler(RejectedDocumentHandler handler);

    virtual ~DocumentModel();
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;

private:
    DocumentModel();
    // Points dom's data files at the file bin.
    void wireDataFiles(class DOM* dom);

    class DOM* mDOM;
    class DOM* mOlder = nullptr;
    class FileBin* mFileBin;
    class AssetsBin* mAssetsBin;
    ZudezodaExtraData* mData = nullptr;
    LoadFailure mLoadFailure = kLoadSucceeded;
    std::string mExportError;
};

} // namespace Fennick
} // namespace NQVideoEngine
