// The replaceable assets of one export, by key, and the registrations of the layer models' sources. Groups,
// ordering, validation and the bin's JSON come with the asset bin's own work.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "HostAPI.h"
#include "Model/AssetModel.h"
#include "template/TemplateAssetTimeRange.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin {
public:
    AssetsBin() = default;
    virtual ~AssetsBin() { clear(); }
    AssetsBin(const AssetsBin&) = delete;
    AssetsBin& operator=(const AssetsBin&) = delete;

    // "a%1" and "ak%1", numbered from one process-wide counter.
    static QString GetUniqueAssetName();
    static QString GetUniqueAssetKey();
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

    // Registrations: the asset of the source (an existing one of the same item, or of the same text layer,
    // is reused), with the layer model added to its users; nullptr when the item is not of the kind.
    AssetModel* addAVFileAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer, float fps);
    AssetModel* addImageSequenceAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer, float fps);
    AssetModel* addSolidColorAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer);
    AssetModel* addPreCompAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer);
    AssetModel* addTextAsset(
        DOM* dom, AEGP_LayerH layer, int layerId, BaseLayerModel* layerModel, const QString& displayName);

    // Writes into the open object of writer how much of the asset's source the layers of the current
    // document's compositions show: "range" (per layer: its host id and the smallest and largest source
    // time), "range_mct" (per time-range record of the asset) and "duration_o" (the asset's own duration in
    // frames of the main composition) with export option bit 8; always "duration", the largest source time
    // used, in frames. A layer the host no longer has, or without time-remap samples, is left out.
    void exportAssetDurationData(JsonWriter& writer, AssetModel* asset);
    void exportAssetDurationData(DOM* dom, JsonWriter& writer, AssetModel* asset);
    // The engine's time ranges of the replaceable assets, written as "range_mct".
    void setTimeRanges(std::vector<Core::TemplateAssetTimeRange> ranges) { mTimeRanges = std::move(ranges); }
    const std::vector<Core::TemplateAssetTimeRange>& timeRanges() const { return mTimeRanges; }

    // Deletes every asset and restarts the process-wide numbering.
    void clear();

    // The host the registrations read; by default the plug-in's own basic suite and id.
    void setHost(SPBasicSuite* suite, int pluginId)
    {
        mSuite = suite;
        mPluginId = pluginId;
    }
    SPBasicSuite* suite() const;
    int pluginId() const;

private:
    AssetModel* registered(AssetModel* asset, BaseLayerModel* layer);

    SPBasicSuite* mSuite = nullptr;
    int mPluginId = 0;

    // The source times in seconds at which the layer model's host layer shows its source.
    std::vector<double> sampleSourceTimes(BaseLayerModel* layer, AssetModel* asset);

    std::map<QString, std::unique_ptr<AssetModel>> mAssets;
    std::vector<Core::TemplateAssetTimeRange> mTimeRanges;
    static std::atomic<int> kAssetCountor;
};

} // namespace Fennick
} // namespace NQVideoEngine
