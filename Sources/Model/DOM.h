// The set of compositions of one export: the main composition, the precompositions reached from it, the
// data-file counter, and the host lookups the export model shares.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QMap>
#include <QString>

#include "HostAPI.h"
#include "Model/DOMType.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin;
class BaseLayerModel;
class CompModel;
class LayerModel;
class MainCompScannerInModChecker;
class PropertyStream;

class DOM {
public:
    explicit DOM(DOMType type);
    virtual ~DOM();
    DOM(const DOM&) = delete;
    DOM& operator=(const DOM&) = delete;

    DOMType type() const { return mType; }

    // Forgets the main composition (deleting one that reload made), deletes the precompositions, restarts the
    // data-file counter, forgets the snapshot and the editable-properties text.
    void clear();
    // Captures comp as the main composition with the host of bin: its layers, the compositions they reach,
    // the gradient colours, the list of all compositions, every layer's final in point, the older format's
    // effects and layer styles, the host facts and the source times of the layers' assets; the writers then
    // read no host. False, with
    // loadError set, when a composition contains itself (directly or through a chain): the capture stops there
    // and the caller clears the document. Throws the host's error when a suite cannot be acquired.
    bool reload(AssetsBin* bin, AEGP_CompH comp, const std::function<void(float)>& progress);
    // Why the last reload was refused; empty when it was not.
    const std::string& loadError() const { return mLoadError; }
    void setLoadError(const std::string& reason) { mLoadError = reason; }
    // A composition's layers are captured between these two calls. False, with the reason in loadError, for a
    // composition whose capture has begun and not ended (the chain is named), one nested deeper than the engine
    // opens, or one longer than its duration ceiling: its layers are not captured.
    bool beginCompCapture(const CompModel& comp);
    void endCompCapture();
    // The composition the export was started from; not deleted by clear.
    void setMainComp(CompModel* comp) { mMainComp = comp; }
    // Stores a precomposition under its unique name, replacing one of the same name (kept alive until clear,
    // since its layers may still point at it).
    void addComp(CompModel* comp);
    // False, with loadError set, for a composition of that host id and size that the engine refuses for its
    // texture: it is not captured (its picture is not rendered) and the document is refused. shownBy names the
    // layer that shows it.
    bool admitsComp(int id, int width, int height, const QString& shownBy);
    // The precomposition of that host id whose capture has ended, which every later layer showing it shares;
    // null when it has not been captured, or is being captured (a layer showing it then closes a cycle).
    CompModel* capturedComp(int id) const;
    void setToGradColorStreamMap(PropertyStream* stream, const QString& name) { mGradColorStreams[stream] = name; }
    bool hasGradColorStream(PropertyStream* stream) const { return mGradColorStreams.contains(stream); }
    // Drops the stream from the gradient table of every composition set alive; a stream calls it when it is
    // destroyed, so that no table keeps a freed stream.
    static void ForgetGradColorStream(PropertyStream* stream);
    // Takes the snapshot, replacing (and destroying) an earlier one.
    void setModefyCheckData(MainCompScannerInModChecker* snapshot);
    MainCompScannerInModChecker* getModifyCheckData() const { return mModifyCheck; }

    CompModel* mainComp() const { return mMainComp; }
    CompModel* comp(const QString& uniqueName) const { return mPrecomps.value(uniqueName, nullptr); }
    // Empty without a main composition; else the main composition, then the precompositions by unique name.
    std::vector<CompModel*> comps() const;

    // The main composition's size, rate and duration; 0 without one.
    int width() const;
    int height() const;
    float frameRate() const;
    int duration() const;
    double durationInSeconds() const;

    // The layer of each composition of the last reload whose UI key is key.
    void getLayersWithUIKey(const QString& key, std::vector<BaseLayerModel*>* out) const;
    // The longest use of the asset by a layer of the last reload, in frames of the main composition.
    int maxDurationForAsset(const QString& assetKey) const;
    // A layer reached from comp shows a supported image file whose asset display name starts with prefix.
    bool AssetIsImage(CompModel* comp, const QString& prefix, AssetsBin* bin) const;
    // A layer reached from comp shows a text asset whose text is not empty; layer receives the first such layer
    // in ascending host id.
    bool AssetIsText(CompModel* comp, BaseLayerModel*& layer, AssetsBin* bin) const;
    // Over comps(): the text layers reached from each composition, counted once per composition.
    int TextLayerNum(AssetsBin* bin) const;
    // The layer shows text and its host layer has a text animator.
    static bool TextHaveAnimation(SPBasicSuite* suite, int pluginId, BaseLayerModel* layer, AssetsBin* bin);

    // A layer by its composition's host id and its own: a host's layer ids are unique within a composition only.
    using LayerKey = std::pair<int, int>;
    // Every layer reached from comp, each composition walked once, by composition and layer id.
    void getCompAllLayers(CompModel* comp, std::map<LayerKey, BaseLayerModel*>& out) const;
    // Stores on every layer reached from comp the time it starts inside the main composition.
    void initAllLayerInPoint(CompModel* comp, AssetsBin* bin, BaseLayerModel* parent);

    // "data%1.json", numbered from 0 since construction or the last clear.
    QString getUniqueDataName();
    // Numbers data files from other's counter from now on (a clear of either restarts it), so that two
    // documents written into one folder never share a data-file name.
    void shareDataCounter(const DOM& other) { mDataCounter = other.mDataCounter; }
    // Where the separate data files of the export go: (text, file name, to the cache folder) -> written.
    using DataFileWriter = std::function<bool(const QString& text, const QString& name, bool toCache)>;
    void setDataFileWriter(DataFileWriter writer) { mDataFileWriter = std::move(writer); }
    const DataFileWriter& dataFileWriter() const { return mDataFileWriter; }
    // False, with a logged error, when no writer is set or it fails.
    bool writeDataFile(const QString& text, const QString& name, bool toCache) const;
    // The designer's editable-properties text, kept in the host project with the edit data; empty after clear.
    const QString& editablePropsText() const { return mEditablePropsText; }
    void setEditablePropsText(const QString& text) { mEditablePropsText = text; }
    // The export option bits of this export (2 advanced character animation, 4 old mask format, ...).
    int exportOptions() const { return mExportOptions; }
    void setExportOptions(int options) { mExportOptions = options; }
    // The render option bits the document's "settings" carry.
    int renderOptions() const { return mRenderOptions; }
    void setRenderOptions(int options) { mRenderOptions = options; }

    // What the writers need of the host beside the compositions: the host's version, the match names that set
    // the minimal engine version (every layer's root groups and its effects), and whether the main
    // composition's bottom layer is an adjustment layer.
    struct HostFacts {
        QString hostVersion;
        std::vector<std::string> versionMatchNames;
        bool bottomLayerAdjusts = false;
    };
    // Reads them from the host for the main composition's layers. Throws the host's error when a suite cannot
    // be acquired.
    void captureHostFacts(SPBasicSuite* suite, int pluginId);
    void setHostFacts(const HostFacts& facts)
    {
        mHostFacts = facts;
        mHasHostFacts = true;
    }
    // Reads the effects and layer styles of every older-format layer of the compositions, with their data
    // (reload does it).
    void captureEffectsAndStyles();
    // Null until captured or set: the writers then write the facts' defaults.
    const HostFacts* hostFacts() const { return mHasHostFacts ? &mHostFacts : nullptr; }

    // The source times, in seconds, at which a layer of the capture shows its asset (AssetsBin::sampleSourceTimes),
    // by the host id of the layer's composition, the host layer id (unique only within its composition) and the
    // asset key; reload captures them for every layer that shows an asset.
    void setSourceTimes(int compId, int layerId, const QString& assetKey, std::vector<double> seconds)
    {
        mSourceTimes[std::make_tuple(compId, layerId, assetKey)] = std::move(seconds);
    }
    // Null when nothing was captured for the layer and asset.
    const std::vector<double>* sourceTimes(int compId, int layerId, const QString& assetKey) const
    {
        const auto found = mSourceTimes.find(std::make_tuple(compId, layerId, assetKey));
        return found == mSourceTimes.end() ? nullptr : &found->second;
    }

    // The display name of the first layer reached from the main composition (ascending host id) that shows
    // comp in the role of a dynamic template; empty when none does.
    QString compUsedAsDynamicSupportLayer(CompModel* comp, const QString& role) const;
    // "source" and "segment" take a decimal number after them (source3); any other role is the whole name.
    static bool MatchesDynamicRole(const QString& displayName, const QString& role);

    // Re-reads the registered gradient streams after saving the project with their parent groups under
    // unique names, inside one undo group. The names are restored and, when the project was saved, it is
    // saved again, so that the file keeps the user's own names.
    void loadCorrectGradColor(SPBasicSuite* suite, int pluginId);

    // The saved project file, empty when the project has none or no file is there.
    static QString ProjectRootFile(SPBasicSuite* suite);
    static QString ProjectRootFolder(SPBasicSuite* suite);
    // Saves the project to its own file when that exists.
    static bool SaveAEProject(SPBasicSuite* suite);

    // The host application's version, as the built-in version script gives it; empty when it gives none.
    static QString AEVersion(SPBasicSuite* suite);
    static std::string GetAEVersionString(SPBasicSuite* suite);

    // Saves the project to path and opens it from there when the file then exists.
    static bool SaveAEProjectToPath(SPBasicSuite* suite, const QString& path);
    // The active item, and its composition when it is one; false with a null handle otherwise.
    static bool GetCurrentItem(SPBasicSuite* suite, AEGP_ItemH* out);
    static bool GetCurrentComp(SPBasicSuite* suite, AEGP_CompH* out);
    // Appends the layers of the composition's selection, in selection order. Always true.
    static bool GetSelectedLayers(SPBasicSuite* suite, int pluginId, AEGP_CompH comp, std::vector<AEGP_LayerH>& out);
    // The first selected layer of the active composition; null without an active composition or a selection.
    static AEGP_LayerH FirstSelectedLayer(SPBasicSuite* suite, int pluginId);
    // The project's items in the host's order; false for a null project.
    static bool GetItemsInProj(SPBasicSuite* suite, int pluginId, AEGP_ProjectH project, std::vector<AEGP_ItemH>* out);

    // The composition time of a time in the layer's own time (the given layer suite, or one acquired).
    static bool ConvertLayerTimeToCompTime(SPBasicSuite* suite, const AEGP_LayerSuite13* layerSuite,
        LayerModel* layer, A_Time layerTime, A_Time* compTime);

    // Lookups by host id in project 0; false with a null handle when nothing matches.
    static bool GetItemFromID(SPBasicSuite* suite, AEGP_ItemH* out, int itemId);
    static bool GetCompFromID(SPBasicSuite* suite, AEGP_CompH* out, int itemId);
    // compId < 0 searches every composition in the host's order.
    static bool GetLayerFromID(SPBasicSuite* suite, AEGP_LayerH* out, int layerId, int compId);
    // The host layer of a layer model, in the model's own composition (every composition when it has none).
    static bool GetHostLayer(SPBasicSuite* suite, BaseLayerModel* layer, AEGP_LayerH* out);

    static QString ItemNameFromID(int id) { return QString::number(id); }
    // Replaces every occurrence of from, never searching the inserted text again.
    static std::string& ReplaceAllDistinct(std::string& text, const std::string& from, const std::string& to);

private:
    DOMType mType;
    CompModel* mMainComp = nullptr;
    std::unique_ptr<CompModel> mOwnedMainComp;
    std::vector<CompModel*> mAllComps;
    MainCompScannerInModChecker* mModifyCheck = nullptr;
    DataFileWriter mDataFileWriter;
    int mExportOptions = 2;
    int mRenderOptions = 0;
    HostFacts mHostFacts;
    bool mHasHostFacts = false;
    std::map<std::tuple<int, int, QString>, std::vector<double>> mSourceTimes;
    QString mEditablePropsText;
    // The compositions whose layers are being captured, outermost first: id and display name.
    std::vector<std::pair<int, QString>> mCapturing;
    std::string mLoadError;
    std::shared_ptr<std::atomic<int>> mDataCounter = std::make_shared<std::atomic<int>>(0);
    QMap<QString, CompModel*> mPrecomps;
    std::vector<CompModel*> mReplacedComps;
    QMap<PropertyStream*, QString> mGradColorStreams;
};

} // namespace Fennick
} // namespace NQVideoEngine
