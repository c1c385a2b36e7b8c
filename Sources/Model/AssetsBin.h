// The replaceable assets of one export, by key, the registrations of the layer models' sources, the
// designer's editor groups of the editable assets, their ordering and validation, and the export's music.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QMap>
#include <QSize>
#include <QString>

#include "HostAPI.h"
#include "Model/AssetModel.h"
#include "template/TemplateAssetTimeRange.h"

namespace NQVideoEngine {
namespace Fennick {

class FileBin;
class IdleQueue;

// Group numbers are 1-based (0: in no group); positions inside a group are 0-based. An asset at position i
// of group g has getGroup() g and getInnerGroupIndex() i, is editable, and is in no other group.
class AssetsBin {
public:
    // The settings of one editor group.
    struct GroupStruct {
        QSize size;
        QString extraData;
        bool hidden = false;
    };
    using Group = std::pair<std::vector<AssetModel*>, GroupStruct>;

    AssetsBin() = default;
    virtual ~AssetsBin() { clear(); }
    AssetsBin(const AssetsBin&) = delete;
    AssetsBin& operator=(const AssetsBin&) = delete;

    // "a%1" and "ak%1", numbered from one process-wide counter.
    static QString GetUniqueAssetName();
    static QString GetUniqueAssetKey();
    // With reuse, the UI name already given to a non-empty name; else a new "ui%1", remembered for the name.
    static QString GetUniqueUIAssetName(const QString& name, bool reuse);
    // A host colour's name, a hash sign and six lower-case hex digits (channels clamped to 0..1).
    static QString SolidColorName(const AEGP_ColorVal& colour);

    // The asset with that key, or nullptr.
    AssetModel* getAsset(const QString& key) const
    {
        auto it = mAssets.find(key);
        return it == mAssets.end() ? nullptr : it->second.get();
    }
    // The first asset in key order made from the item, or nullptr.
    AssetModel* getAssetFromItem(AEGP_ItemH item) const;
    // The first asset in key order shown by a layer model of that host layer id, or nullptr.
    AssetModel* getAssetFromLayer(int layerId) const;
    // Takes the asset, replacing one of the same key; its index is the number of assets before it.
    AssetModel* insertAsset(AssetModel* asset)
    {
        asset->setIndex(mAssets.size());
        mAssets[asset->getKey()].reset(asset);
        return asset;
    }
    int numAssets() const { return static_cast<int>(mAssets.size()); }
    // Appends, in key order, every asset of that UI key; an empty key appends nothing.
    void getAssetWithUIKey(const QString& uiKey, std::vector<AssetModel*>& out) const;
    // All assets in key order, or by descending index when sorted.
    std::vector<AssetModel*> assets(bool sorted) const;

    std::vector<Group>& assetGroups() { return mGroups; }
    int getNumOfGroups() const { return static_cast<int>(mGroups.size()); }
    int getNewGroupIndex() const { return getNumOfGroups() + 1; }
    // Out-of-range numbers give nullptr, 0, QSize(0, 0), an empty string or false; setters ignore them.
    std::vector<AssetModel*>* getGroupAssetsForIndex(int group);
    std::vector<AssetModel*>* getGroupAssetsForAsset(AssetModel* asset);
    int getNumOfAsstesInGroup(int group) const;
    AssetModel* getAssetFromGroup(int group, int index) const;
    void setGroupSize(int group, const QSize& size);
    void setGroupExtraData(int group, const QString& text);
    void setGroupHiden(int group, const bool& hidden);
    QSize getGroupSize(int group) const;
    QString getGroupExtraData(int group) const;
    bool getGroupHiden(int group) const;

    // 0 takes the asset out of the numbering (not editable); a number past the last group appends a new
    // group (the main composition's size, or the asset's with export option bit 1); negative does nothing.
    void setAssetGroup(AssetModel* asset, int group);
    // Out of its group and into group (or a new last one); a negative number does nothing.
    void moveAssetToGroup(AssetModel* asset, int group);
    // Likewise at position index of the group; a negative index or one past the end puts it last.
    void moveAssetToGroup(AssetModel* asset, int group, int index);
    // Group 0 at once: every asset out of its group and not editable. Otherwise, from the idle queue, every
    // asset made editable and moved into group (a new last group when out of range) at index, in list order,
    // or reversed with reverse; a negative index appends. done is called after the moves. The task finds the
    // assets by key when it runs: assets removed or cleared by then are skipped, and nothing runs when the
    // bin is gone.
    void moveAssetsToGroup(const std::vector<AssetModel*>& list, int group, int index, bool reverse,
        const std::function<void()>& done);
    // Moves group from to the position to; the inner indices are kept.
    void moveGroupToIndex(int from, int to);
    // An asset made editable becomes the only member of a new last group; one made not editable leaves its group.
    void setAssetToEditable(AssetModel* asset, bool editable);
    // Takes the asset out of its group (a group left empty is removed and the later ones renumbered); with
    // destroy also out of the bin, closing the gap in the indices. False for an asset not in the bin.
    bool removeAsset(AssetModel* asset, bool destroy);

    // Indices by descending smallest in point.
    void reorderAllAssetsByInpoint();
    // Indices so that assets(true) lists the editable assets by group and position, then the others in
    // reverse key order.
    void reorderAllAssetsByGroupID();
    // Reports the first asset in key order whose file the engine cannot read, and gives false.
    bool validateAssets(const std::function<void(AssetValidateResult, AssetModel*)>& report) const;

    void setAudioFile(const QString& path) { mAudioFile = path; }
    const QString& audioFile() const { return mAudioFile; }

    // Registrations: the asset of the source (an existing one of the same item, or of the same host text layer, by
    // its composition and layer id, is reused), with the layer model added to its users; nullptr when the item is
    // not of the kind.
    AssetModel* addAVFileAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer, float fps);
    AssetModel* addImageSequenceAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer, float fps);
    AssetModel* addSolidColorAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer);
    AssetModel* addPreCompAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer);
    AssetModel* addTextAsset(
        DOM* dom, AEGP_LayerH layer, int layerId, BaseLayerModel* layerModel, const QString& displayName);

    // Samples, for every layer of dom's compositions that shows an asset of the bin, the source times at which
    // its host layer shows it, and keeps them in dom (DOM::setSourceTimes); layers already sampled are passed
    // over. DOM::reload calls it, so that the writers read no host.
    void captureSourceTimes(DOM* dom);
    // Writes into the open object of writer how much of the asset's source the layers of dom's compositions
    // show, from the source times dom captured: "range" (per layer: its host id and the smallest and largest
    // source time), "range_mct" (per time-range record of the asset) and "duration_o" (the asset's own
    // duration in frames of the main composition) with export option bit 8; always "duration", the largest
    // source time used, in frames. A layer without captured samples is left out; without dom only "duration"
    // is written, 0.
    void exportAssetDurationData(DOM* dom, JsonWriter& writer, AssetModel* asset);
    // The asset's "duration" and "duration_o" of dom, in frames of the main composition, before they are written
    // as ints (0 without a main composition).
    struct DurationFrames {
        double used;
        double own;
    };
    DurationFrames durationFrames(const DOM& dom, const AssetModel& asset) const;
    // Why the asset's durations cannot be written (an int cannot hold one of them); empty when they can.
    QString refusedDuration(const DOM& dom, const AssetModel& asset) const;
    // Replaces the time ranges by those of dom's editable assets, in the order of assets(true): the spans of
    // the main composition's time in which the layers of dom's compositions show each (Core::SourceTimeRanges).
    // Nothing changes without a main composition.
    void getReplaceableAssetTimeRange(DOM* dom);
    // The engine's time ranges of the replaceable assets, written as "range_mct".
    void setTimeRanges(std::vector<Core::TemplateAssetTimeRange> ranges) { mTimeRanges = std::move(ranges); }
    const std::vector<Core::TemplateAssetTimeRange>& timeRanges() const { return mTimeRanges; }

    // Deletes every asset and group, forgets the music and the time ranges, and restarts the process-wide
    // numbering.
    void clear();

    // The host the registrations read; by default the plug-in's own basic suite and id.
    void setHost(SPBasicSuite* suite, int pluginId)
    {
        mSuite = suite;
        mPluginId = pluginId;
    }
    SPBasicSuite* suite() const;
    int pluginId() const;
    // The document whose main composition sizes new groups and whose options apply; by default the
    // document model's. The queue of moveAssetsToGroup; by default the plug-in's.
    void setDocument(DOM* dom) { mDocument = dom; }
    DOM* document() const;
    // Where the export copies the assets' files and writes their pictures (not owned).
    void setFileBin(FileBin* files) { mFileBin = files; }
    FileBin* fileBin() const { return mFileBin; }
    void setIdleQueue(class IdleQueue* queue) { mIdleQueue = queue; }
    // The bin's own queue, else the plug-in's.
    class IdleQueue* idleQueue() const;

private:
    AssetModel* registered(AssetModel* asset, BaseLayerModel* layer);

    // Renumbers every asset of every group: group numbers, and inner indices of group (all when 0).
    void renumberGroups();
    void renumberInner(int group);

    SPBasicSuite* mSuite = nullptr;
    int mPluginId = 0;
    DOM* mDocument = nullptr;
    FileBin* mFileBin = nullptr;
    class IdleQueue* mIdleQueue = nullptr;
    QString mAudioFile;
    std::vector<Group> mGroups;
    // Counts the clears; deferred tasks hold it weakly, to know whether the bin and its assets still exist.
    std::shared_ptr<unsigned> mGeneration = std::make_shared<unsigned>(0);

    // Calls visit with every layer of dom's compositions that shows the asset and has captured source times, and
    // the smallest and largest of them.
    void visitSourceExtents(const DOM& dom, const AssetModel& asset,
        const std::function<void(const BaseLayerModel&, double, double)>& visit) const;

    // The source times in seconds at which the host layer of the layer model shows its source.
    std::vector<double> sampleSourceTimes(AEGP_LayerH layer, BaseLayerModel* layerModel, AssetModel* asset);

    std::map<QString, std::unique_ptr<AssetModel>> mAssets;
    std::vector<Core::TemplateAssetTimeRange> mTimeRanges;
    // The key of each host text layer's asset, by the host id of its composition and its layer id.
    std::map<std::pair<int, int>, QString> mTextAssets;
    static std::atomic<int> kAssetCountor;
    static std::atomic<int> kUIAssetCountor;
    static QMap<QString, QString> kUIAssetNames;
};

} // namespace Fennick
} // namespace NQVideoEngine
