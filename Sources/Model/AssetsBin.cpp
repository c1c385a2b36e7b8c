/*
 * Keeps the assets that captured compositions draw on, sorts the editable ones into numbered
 * groups, and writes their durations for the export. The add methods query the host, reuse the
 * entry already made for the same item or text layer, and otherwise insert a new one and link the
 * layer to it. mAssets holds assets by key, while mGroups holds bare pointers to them and each
 * asset carries its own group and inner number, so these must change together. Durations depend on
 * order: captureSourceTimes first stores samples in the DOM, and getReplaceableAssetTimeRange
 * fills mTimeRanges, before exportAssetDurationData reads both.
 */
#include "Model/AssetsBin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include <QColor>

#include "CommonUtils.h"
#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "Model/LayerModel.h"
#include "Model/TextLayerData.h"
#include "Model/ZudezodaExtraData.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

// Names and keys draw on this one counter, so the first name can be a0 and the first key then ak1.
// It is static, so the numbering runs across bins until clear() restarts it.
std::atomic<int> AssetsBin::kAssetCountor{0};
std::atomic<int> AssetsBin::kUIAssetCountor{0};
QMap<QString, QString> AssetsBin::kUIAssetNames;

namespace {

QString ItemName(SPBasicSuite* suite, int pluginId, AEGP_ItemH item)
{
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    AEGP_MemHandle handle = nullptr;
    items->AEGP_GetItemName(pluginId, item, &handle);
    return LayerModel::ReadUtf16Handle(suite, handle);
}

void SetItemSize(SPBasicSuite* suite, AEGP_ItemH item, AssetModel* asset)
{
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    A_long width = 0, height = 0;
    items->AEGP_GetItemDimensions(item, &width, &height);
    asset->setSize(static_cast<int>(width), static_cast<int>(height));
}

// The host gives time as a fraction of seconds: a value of 150 with scale 30 is 5.0. A zero scale
// gives 0.0 instead of a division by zero.
double ItemDuration(SPBasicSuite* suite, AEGP_ItemH item)
{
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    A_Time duration = {0, 1};
    items->AEGP_GetItemDuration(item, &duration);
    return duration.scale ? static_cast<double>(duration.value) / duration.scale : 0.0;
}

} // namespace

QString AssetsBin::GetUniqueAssetName()
{
    return QString("a%1").arg(kAssetCountor++);
}

QString AssetsBin::GetUniqueAssetKey()
{
    return QString("ak%1").arg(kAssetCountor++);
}

// With reuse set, a name seen before gets its earlier ui name back. Without it a fresh one is made
// and replaces the stored entry: "logo" gives ui0, a second call without reuse gives ui1, and
// later calls with reuse give ui1. An empty name is not stored, so it gets a new ui name each
// time.
QString AssetsBin::GetUniqueUIAssetName(const QString& name, bool reuse)
{
    if (reuse && !name.isEmpty() && kUIAssetNames.contains(name)) {
        return kUIAssetNames.value(name);
    }
    const QString uiName = QString("ui%1").arg(kUIAssetCountor++);
    if (!name.isEmpty()) {
        kUIAssetNames.insert(name, uiName);
    }
    return uiName;
}

// Channels are clamped to 0..1 first because host colours are floats that may lie outside it; red
// 1.2 with no green or blue gives #ff0000. Alpha does not reach the result, as HexRgb writes only
// the three colour channels.
QString AssetsBin::SolidColorName(const AEGP_ColorVal& colour)
{
    auto unit = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    return QColor::fromRgbF(unit(colour.redF), unit(colour.greenF), unit(colour.blueF), unit(colour.alphaF))
        .name(QColor::HexRgb);
}

SPBasicSuite* AssetsBin::suite() const
{
    return mSuite ? mSuite : Fennick::Pica();
}

// This tests mSuite, not mPluginId, so that the suite pointer and the plugin id come from the same
// source: both from this bin or both from the plugin-wide fallback.
int AssetsBin::pluginId() const
{
    return mSuite ? mPluginId : Fennick::PluginId();
}

// The class keyword is needed because the function Fennick::IdleQueue hides the class of the same
// name.
class IdleQueue* AssetsBin::idleQueue() const
{
    return mIdleQueue ? mIdleQueue : Fennick::IdleQueue();
}

// A linear scan that compares host item handles. The add methods for footage, solids and
// compositions call it first, which is what keeps one item from getting two assets.
AssetModel* AssetsBin::getAssetFromItem(AEGP_ItemH item) const
{
    for (const auto& entry : mAssets) {
        if (entry.second->getItem() == item) {
            return entry.second.get();
        }
    }
    return nullptr;
}

AssetModel* AssetsBin::getAssetFromLayer(int layerId) const
{
    for (const auto& entry : mAssets) {
        for (BaseLayerModel* layer : entry.second->getLayerModel()) {
            if (layer->aeID() == layerId) {
                return entry.second.get();
            }
        }
    }
    return nullptr;
}

// The common end of the add methods: links the layer when there is one and hands the asset
// through, so an asset can also be added without a layer.
AssetModel* AssetsBin::registered(AssetModel* asset, BaseLayerModel* layer)
{
    if (asset && layer) {
        asset->pushRelatedLayer(layer);
    }
    return asset;
}

// Takes only items with exactly one source file and returns null for others; an item with two or
// more files is for addImageSequenceAsset. An item already in the bin is returned before its files
// are read, so its fps, name and size stay as first recorded.
AssetModel* AssetsBin::addAVFileAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer, float fps)
{
    if (AssetModel* existing = getAssetFromItem(item)) {
        return registered(existing, layer);
    }
    const QVector<QString> files = LayerModel::GetItemSourceFiles(suite(), item);
    if (files.size() != 1) {
        return nullptr;
    }
    AssetModel* asset = insertAsset(
        AssetModel::AVfileAsset(this, dom, item, itemId, files[0], ItemName(suite(), pluginId(), item), fps));
    SetItemSize(suite(), item, asset);
    AEGP_ItemFlags flags = 0;
    {
        SuiteScoper<AEGP_ItemSuite13> items(suite(), kAEGPItemSuite, 13);
        items->AEGP_GetItemFlags(item, &flags);
    }
    // The source duration is set only for items the host flags as having video; for others, such
    // as plain sound, it stays as the factory left it.
    if (flags & AEGP_ItemFlag_HAS_VIDEO) {
        asset->setSourceDuration(ItemDuration(suite(), item));
    }
    return registered(asset, layer);
}

AssetModel* AssetsBin::addImageSequenceAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer, float fps)
{
    if (AssetModel* existing = getAssetFromItem(item)) {
        return registered(existing, layer);
    }
    const QVector<QString> files = LayerModel::GetItemSourceFiles(suite(), item);
    // A single file is no sequence, so the two footage methods never accept the same item.
    if (files.size() < 2) {
        return nullptr;
    }
    AssetModel* asset = insertAsset(
        AssetModel::ImageSequenceAsset(this, dom, item, itemId, files, ItemName(suite(), pluginId(), item), fps));
    SetItemSize(suite(), item, asset);
    asset->setSourceDuration(ItemDuration(suite(), item));
    return registered(asset, layer);
}

AssetModel* AssetsBin::addSolidColorAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer)
{
    if (AssetModel* existing = getAssetFromItem(item)) {
        return registered(existing, layer);
    }
    // The struct's first member is alpha, so this starts as opaque black.
    AEGP_ColorVal colour = {1, 0, 0, 0};
    {
        SuiteScoper<AEGP_FootageSuite11> footage(suite(), kAEGPFootageSuite, 11);
        AEGP_FootageH main = nullptr;
        AEGP_FootageSignature signature = AEGP_FootageSignature_NONE;
        footage->AEGP_GetMainFootageFromItem(item, &main);
        if (main) {
            footage->AEGP_GetFootageSignature(main, &signature);
        }
        // The signature has to be checked before the colour is read, since the host can give a
        // solid colour only for footage that is a solid. Items without main footage are turned
        // down here too.
        if (!main || signature != AEGP_FootageSignature_SOLID) {
            return nullptr;
        }
        footage->AEGP_GetSolidFootageColor(item, false, &colour);
    }
    const QString name = SolidColorName(colour);
    AssetModel* asset
        = insertAsset(AssetModel::SolidColorAsset(this, dom, item, itemId, name, ItemName(suite(), pluginId(), item)));
    SetItemSize(suite(), item, asset);
    return registered(asset, layer);
}

// Only composition items that yield a composition handle are accepted. The item id is passed to
// the factory as decimal text, so id 42 becomes "42".
AssetModel* AssetsBin::addPreCompAsset(DOM* dom, AEGP_ItemH item, int itemId, BaseLayerModel* layer)
{
    if (AssetModel* existing = getAssetFromItem(item)) {
        return registered(existing, layer);
    }
    {
        SuiteScoper<AEGP_ItemSuite13> items(suite(), kAEGPItemSuite, 13);
        AEGP_ItemType type = AEGP_ItemType_NONE;
        items->AEGP_GetItemType(item, &type);
        if (type != AEGP_ItemType_COMP) {
            return nullptr;
        }
        SuiteScoper<AEGP_CompSuite21> comps(suite(), kAEGPCompSuite, 21);
        AEGP_CompH comp = nullptr;
        comps->AEGP_GetCompFromItem(item, &comp);
        if (!comp) {
            return nullptr;
        }
    }
    AssetModel* asset = insertAsset(AssetModel::PrecompAsset(
        this, dom, item, itemId, QString::number(itemId), ItemName(suite(), pluginId(), item)));
    SetItemSize(suite(), item, asset);
    return registered(asset, layer);
}

AssetModel* AssetsBin::addTextAsset(
    DOM* dom, AEGP_LayerH layer, int layerId, BaseLayerModel* layerModel, const QString& displayName)
{
    // Layer ids are unique only within a composition: the asset is the host layer's, by composition and id.
    A_long compId = 0;
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite(), kAEGPLayerSuite, 13);
        AEGP_CompH comp = nullptr;
        layers->AEGP_GetLayerParentComp(layer, &comp);
        AEGP_ItemH item = nullptr;
        if (comp) {
            SuiteScoper<AEGP_CompSuite21> comps(suite(), kAEGPCompSuite, 21);
            comps->AEGP_GetItemFromComp(comp, &item);
        }
        if (item) {
            SuiteScoper<AEGP_ItemSuite13> items(suite(), kAEGPItemSuite, 13);
            items->AEGP_GetItemID(item, &compId);
        }
    }
    const auto hostLayer = std::make_pair(static_cast<int>(compId), layerId);
    const auto known = mTextAssets.find(hostLayer);
    // The map stores the asset's key, not a pointer, so an entry whose asset has since left the
    // bin finds nothing in getAsset and a new asset is made. Layer 3 of composition 12 is filed
    // under {12, 3}, apart from layer 3 of any other composition.
    if (AssetModel* existing = known != mTextAssets.end() ? getAsset(known->second) : nullptr) {
        return registered(existing, layerModel);
    }
    AssetModel* asset
        = insertAsset(AssetModel::TextAsset(this, dom, layer, layerId, displayName, DocumentFolders::cacheFolder()));
    mTextAssets[hostLayer] = asset->getKey();
    // A text layer has no footage item to ask for dimensions, so the size comes from the text
    // bounds the asset holds.
    const QRect bounds = asset->getTextData()->bounds;
    asset->setSize(bounds.width(), bounds.height());
    return registered(asset, layerModel);
}

// Samples every layer that shows an asset of this bin and files the result in the DOM by
// composition, layer and asset key. Combinations that already have samples are skipped, so a
// repeated call adds only what is new and leaves earlier samples alone.
void AssetsBin::captureSourceTimes(DOM* dom)
{
    if (!dom) {
        return;
    }
    SuiteScoper<AEGP_LayerSuite13> layers(suite(), kAEGPLayerSuite, 13);
    for (CompModel* comp : dom->comps()) {
        for (BaseLayerModel* model : comp->layers()) {
            AssetModel* asset = model ? getAsset(model->asset()) : nullptr;
            if (!asset || dom->sourceTimes(comp->aeID(), model->aeID(), asset->getKey())) {
                continue;
            }
            AEGP_LayerH layer = nullptr;
            if (comp->compHandle()) {
                // The host layer is looked up afresh by id on each pass, not kept from an earlier
                // one. A layer that is not found gets no samples, so it plays no part in the
                // duration of its asset.
                layers->AEGP_GetLayerFromLayerID(comp->compHandle(), model->aeID(), &layer);
            }
            if (!layer) {
                JXLogWarn("layer %d of asset %s is not in its composition; its duration is left out", model->aeID(),
                    asset->getKey().toUtf8().constData());
                continue;
            }
            dom->setSourceTimes(comp->aeID(), model->aeID(), asset->getKey(), sampleSourceTimes(layer, model, asset));
        }
    }
}

// Returns source times in seconds that the layer reaches. Readers take only the smallest and
// largest, so the order of the samples does not matter, but missing an extreme would shorten the
// range. An empty result makes visitSourceExtents pass over the layer.
std::vector<double> AssetsBin::sampleSourceTimes(AEGP_LayerH layer, BaseLayerModel* layerModel, AssetModel* asset)
{
    SPBasicSuite* pica = suite();
    const int plugin = pluginId();
    std::vector<double> samples;
    SuiteScoper<AEGP_LayerSuite13> layers(pica, kAEGPLayerSuite, 13);
    // Dividing by the stretch ratio turns composition time into source time: 10 seconds of layer
    // at ratio 2 use 5 seconds of source. The ratio may be negative, which the code below allows
    // for.
    const double ratio = layerModel->streatchRatio();
    AEGP_ObjectType type = AEGP_ObjectType_NONE;
    layers->AEGP_GetLayerObjectType(layer, &type);
    if (type == AEGP_ObjectType_TEXT) {
        return {0.0, layerModel->duration() / ratio};
    }
    // Without the host's remap the layer plays its source from its in to its out point.
    const auto unremapped = [&] {
        // For these assets the position within the source counts, so times are measured from the
        // layer's start. With start 2, in 3, out 7 and ratio 2 the samples are 0.5 and 2.5. The
        // absolute value keeps them positive under a negative ratio.
        if (asset->isAnimAsset()) {
            return std::vector<double>{std::fabs((layerModel->inPoint() - layerModel->startTime()) / ratio),
                std::fabs((layerModel->outPoint() - layerModel->startTime()) / ratio)};
        }
        // Other assets are counted from zero, so only the visible length matters and not where the
        // layer was trimmed.
        return std::vector<double>{0.0, layerModel->duration() / ratio};
    };
    if (!LayerModel::IsTimeRemapped(pica, plugin, layer)) {
        return unremapped();
    }
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(pica, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(pica, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite4> keys(pica, kAEGPKeyframeSuite, 4);
    // Under a negative ratio the in and out points trade places, so that start is the earlier
    // bound in the range tests below.
    const double start = ratio > 0 ? layerModel->inPoint() : layerModel->outPoint();
    const double end = ratio > 0 ? layerModel->outPoint() : layerModel->inPoint();
    AEGP_StreamRefH root = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(plugin, layer, &root);
    if (!root) {
        return samples;
    }
    AEGP_StreamRefH remap = nullptr;
    // The match name is the host's fixed identifier and does not change with the display language.
    // Both stream references belong to this method and are disposed before it returns.
    dynamic->AEGP_GetNewStreamRefByMatchname(plugin, root, "ADBE Time Remapping", &remap);
    if (remap) {
        A_Time inPoint = {0, 1}, duration = {0, 1}, compDuration = {0, 1};
        double inSeconds = 0, lengthSeconds = 0, compSeconds = 0, frameSeconds = 0;
        CommonUtils::GenerationLayerTime(pica, plugin, layer, inPoint, duration, compDuration, inSeconds,
            lengthSeconds, compSeconds, frameSeconds);
        // The composition's time scale is the unit for the times built below; with scale 30 the
        // value 45 stands for 1.5 seconds.
        const A_u_long scale = compDuration.scale ? compDuration.scale : 1;
        // The value after expressions at a composition time.
        auto valueAt = [&](A_long value) {
            const A_Time time = {value, scale};
            AEGP_StreamValue2 result = {};
            // A sample is added only when the host reports success, and the value must then be
            // given back with AEGP_DisposeStreamValue.
            if (streams->AEGP_GetNewStreamValue(plugin, remap, AEGP_LTimeMode_CompTime, &time, false, &result)
                == A_Err_NONE) {
                samples.push_back(result.val.one_d);
                streams->AEGP_DisposeStreamValue(&result);
            }
        };
        A_Boolean canVary = false, expression = false;
        streams->AEGP_CanVaryOverTime(remap, &canVary);
        streams->AEGP_GetExpressionState(plugin, remap, &expression);
        A_long count = 0;
        keys->AEGP_GetStreamNumKFs(remap, &count);
        // An expression can move the value on any frame, whatever the keyframes say, so every
        // frame within the layer's span is evaluated.
        if (canVary && expression) {
            // The 0.001 keeps rounding noise from adding a frame: 3 seconds at 0.04 per frame may
            // come out as 75.0000001 and must stay 75. A frame length of zero gives -1, so the
            // loop does not run.
            const long long frames
                = frameSeconds > 0 ? static_cast<long long>(std::ceil((inSeconds + lengthSeconds) / frameSeconds - 0.001)) : -1;
            for (long long f = 0; f <= frames; ++f) {
                const A_long value = static_cast<A_long>(std::trunc(f * frameSeconds * scale));
                const double t = static_cast<double>(value) / scale;
                if (start <= t && t <= end) {
                    valueAt(value);
                }
            }
        } else if (count > 0) {
            // Keys inside the span give their own values. A key outside it means the value at that
            // edge may lie between keys, so the edge is sampled as well: keys at 0, 4 and 10 with
            // a span of 2 to 8 give the value of the key at 4 and the values at times 2 and 8.
            bool before = false, after = false;
            for (A_long index = 0; index < count; ++index) {
                A_Time time = {0, 1};
                keys->AEGP_GetKeyframeTime(remap, index, AEGP_LTimeMode_CompTime, &time);
                const double t = time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
                if (t < start) {
                    before = true;
                } else if (t > end) {
                    after = true;
                } else {
                    AEGP_StreamValue2 result = {};
                    if (keys->AEGP_GetNewKeyframeValue(plugin, remap, index, &result) == A_Err_NONE) {
                        samples.push_back(result.val.one_d);
                        streams->AEGP_DisposeStreamValue(&result);
                    }
                }
            }
            if (before) {
                valueAt(static_cast<A_long>(std::trunc(start * scale)));
            }
            if (after) {
                valueAt(static_cast<A_long>(std::trunc(end * scale)));
            }
        } else if (count == 0) {
            // Switched on without keys: the remap holds its one value (a freeze).
            valueAt(static_cast<A_long>(std::trunc(start * scale)));
        }
        streams->AEGP_DisposeStream(remap);
    } else {
        samples = unremapped();
    }
    streams->AEGP_DisposeStream(root);
    return samples;
}

// Calls visit once for each layer that shows the asset and has samples, with the smallest and
// largest source time: samples 4.0, 1.5 and 3.0 arrive as 1.5 and 4.0. It asks the host nothing
// and relies on what captureSourceTimes stored.
void AssetsBin::visitSourceExtents(const DOM& dom, const AssetModel& asset,
    const std::function<void(const BaseLayerModel&, double, double)>& visit) const
{
    for (CompModel* comp : dom.comps()) {
        for (BaseLayerModel* layer : comp->layers()) {
            if (layer->asset() != asset.getKey()) {
                continue;
            }
            const std::vector<double>* samples = dom.sourceTimes(comp->aeID(), layer->aeID(), asset.getKey());
            if (!samples || samples->empty()) {
                continue;
            }
            const auto extent = std::minmax_element(samples->begin(), samples->end());
            visit(*layer, *extent.first, *extent.second);
        }
    }
}

// Gives two lengths in frames of the main composition: used is the furthest source time that a
// layer reaches, own the length of the source itself. Both stay doubles so that refusedDuration
// can test them before they are narrowed to int. Without a main composition there is no frame rate
// and both are 0.
AssetsBin::DurationFrames AssetsBin::durationFrames(const DOM& dom, const AssetModel& asset) const
{
    double maximum = 0;
    visitSourceExtents(
        dom, asset, [&](const BaseLayerModel&, double, double last) { maximum = std::max(maximum, last); });
    const double rate = dom.mainComp() ? dom.mainComp()->frameRate() : 0.0;
    if (!dom.mainComp()) {
        return DurationFrames{0, 0};
    }
    // Part frames round up, but an excess of up to 0.001 frame is dropped: 2 seconds at 29.97 are
    // 59.94 and become 60, while 150.0003 stays 150.
    return DurationFrames{std::ceil(maximum * rate - 0.001), std::ceil(asset.sourceDuration() * rate - 0.001)};
}

// An empty string means the durations fit. Otherwise the message names the used length if that is
// too large, and the source's own length only when the used one fits.
QString AssetsBin::refusedDuration(const DOM& dom, const AssetModel& asset) const
{
    const DurationFrames frames = durationFrames(dom, asset);
    const int largest = std::numeric_limits<int>::max();
    // The test is written as "fits" so that infinity and NaN, which fail the comparison, are
    // refused too.
    const bool usedFits = std::fabs(frames.used) <= largest;
    if (usedFits && std::fabs(frames.own) <= largest) {
        return QString();
    }
    return QString("the asset \"%1\" cannot be exported: %2 %3 frames at %4 fps, more than the %5 a duration holds")
        .arg(asset.getDisplayName(), usedFits ? "its source lasts" : "its layers show its source up to")
        .arg(usedFits ? frames.own : frames.used, 0, 'f', 0)
        .arg(dom.mainComp() ? dom.mainComp()->frameRate() : 0.0)
        .arg(largest);
}

// Writes keys into an object that the caller has already opened. Bit 8 of the export options adds
// range, range_mct and duration_o; duration is written in either case and holds the used length,
// not the source's own.
void AssetsBin::exportAssetDurationData(DOM* dom, JsonWriter& writer, AssetModel* asset)
{
    if (!dom) {
        writer.Key("duration");
        writer.Int(0);
        return;
    }
    const bool detailed = (dom->exportOptions() & 8) != 0;
    if (detailed) {
        writer.Key("range");
        writer.StartArray();
        visitSourceExtents(*dom, *asset, [&](const BaseLayerModel& layer, double first, double last) {
            writer.StartObject();
            writer.Key("id");
            writer.Int(layer.aeID());
            writer.Key("time");
            writer.StartArray();
            writer.Double(first);
            writer.Double(last);
            writer.EndArray();
            writer.EndObject();
        });
        writer.EndArray();
    }
    // A document whose durations an int cannot hold is refused before it is written (refusedDuration).
    const DurationFrames frames = durationFrames(*dom, *asset);
    const int own = static_cast<int>(frames.own);
    const int used = static_cast<int>(frames.used);
    if (detailed) {
        const std::string key = asset->getKey().toStdString();
        // Records exist only for assets that were editable when getReplaceableAssetTimeRange last
        // ran, so other assets get no range_mct key. A record without ranges still writes an empty
        // array.
        for (const Core::TemplateAssetTimeRange& record : mTimeRanges) {
            if (record.asset.key != key) {
                continue;
            }
            writer.Key("range_mct");
            writer.StartArray();
            for (const auto& range : record.ranges) {
                writer.StartObject();
                writer.Key("id");
                // The id was turned into text with std::to_string when the graph was built, so it
                // reads back as the same number.
                writer.Int(std::atoi(range.layerId.c_str()));
                writer.Key("time");
                writer.StartArray();
                writer.Double(range.start);
                writer.Double(range.end);
                writer.EndArray();
                writer.EndObject();
            }
            writer.EndArray();
        }
        writer.Key("duration_o");
        writer.Int(own);
    }
    writer.Key("duration");
    writer.Int(used);
}

// Rebuilds mTimeRanges from nothing, with one record for each editable asset. Without a document
// or main composition it returns early and the previous records remain.
void AssetsBin::getReplaceableAssetTimeRange(DOM* dom)
{
    if (!dom || !dom->mainComp()) {
        return;
    }
    // The compositions of the capture as the engine's walk reads them, each layer that shows a composition
    // pointed at the composition the document files under the asset's name.
    std::map<const CompModel*, Core::TimeRangeComp> graph;
    // All nodes are made before any layer is linked, because a layer may show a composition that
    // comes later in the list. The nested pointers taken below stay valid since std::map does not
    // move its elements on insertion.
    for (CompModel* comp : dom->comps()) {
        graph[comp].name = comp->getUniqueName().toStdString();
    }
    for (auto& entry : graph) {
        // In the documents' order: the bottom layer first.
        const std::vector<BaseLayerModel*>& layers = entry.first->layers();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            BaseLayerModel* model = *it;
            if (!model) {
                continue;
            }
            Core::TimeRangeComp::Layer layer;
            layer.source = model->asset().toStdString();
            layer.layerId = std::to_string(model->aeID());
            layer.startTime = model->startTime();
            layer.inPoint = model->inPoint();
            layer.duration = model->duration();
            layer.stretch = model->streatchRatio();
            const AssetModel* asset = getAsset(model->asset());
            // Only composition assets are followed further. For all other layers, or when the
            // composition is not part of the graph, nested is left as it was constructed.
            const CompModel* nested
                = asset && asset->getType() == AssetModel::kTypeComposition ? dom->comp(asset->getName()) : nullptr;
            const auto found = nested ? graph.find(nested) : graph.end();
            if (found != graph.end()) {
                layer.nested = &found->second;
            }
            entry.second.layers.push_back(std::move(layer));
        }
    }
    const auto spans = Core::SourceTimeRanges(graph[dom->mainComp()], dom->durationInSeconds());
    mTimeRanges.clear();
    // Records follow the sorted order, highest index first. An asset for which the walk found no
    // span keeps its record with empty ranges.
    for (const AssetModel* asset : assets(true)) {
        if (!asset->isAssetEditable()) {
            continue;
        }
        Core::TemplateAssetTimeRange record;
        record.asset.key = asset->getKey().toStdString();
        const auto found = spans.find(record.asset.key);
        if (found != spans.end()) {
            record.ranges = found->second;
        }
        mTimeRanges.push_back(std::move(record));
    }
}

DOM* AssetsBin::document() const
{
    return mDocument ? mDocument : DocumentModel::DOM();
}

// Appends to out without clearing it, as several assets may share one ui key. An empty key matches
// nothing; otherwise it would gather the assets that have no ui key.
void AssetsBin::getAssetWithUIKey(const QString& uiKey, std::vector<AssetModel*>& out) const
{
    if (uiKey.isEmpty()) {
        return;
    }
    for (const auto& entry : mAssets) {
        if (entry.second->getUIKey() == uiKey) {
            out.push_back(entry.second.get());
        }
    }
}

// Sorted means highest index first, with equal indices kept in the container's order. The reorder
// methods below assign their numbers with this descending order in mind.
std::vector<AssetModel*> AssetsBin::assets(bool sorted) const
{
    std::vector<AssetModel*> all;
    all.reserve(mAssets.size());
    for (const auto& entry : mAssets) {
        all.push_back(entry.second.get());
    }
    if (sorted) {
        std::stable_sort(all.begin(), all.end(),
            [](const AssetModel* a, const AssetModel* b) { return a->getIndex() > b->getIndex(); });
    }
    return all;
}

// Group numbers start at 1, so group n sits at position n - 1, and 0 or a number past the end
// gives null. The pointer leads into mGroups and must not be kept across calls that add, remove or
// move groups.
std::vector<AssetModel*>* AssetsBin::getGroupAssetsForIndex(int group)
{
    if (group < 1 || group > getNumOfGroups()) {
        return nullptr;
    }
    return &mGroups[group - 1].first;
}

std::vector<AssetModel*>* AssetsBin::getGroupAssetsForAsset(AssetModel* asset)
{
    return asset ? getGroupAssetsForIndex(static_cast<int>(asset->getGroup())) : nullptr;
}

int AssetsBin::getNumOfAsstesInGroup(int group) const
{
    if (group < 1 || group > getNumOfGroups()) {
        return 0;
    }
    return static_cast<int>(mGroups[group - 1].first.size());
}

AssetModel* AssetsBin::getAssetFromGroup(int group, int index) const
{
    // An unknown group counts as having 0 members, so this one test covers a bad group as well as
    // a bad index.
    if (index < 0 || index >= getNumOfAsstesInGroup(group)) {
        return nullptr;
    }
    return mGroups[group - 1].first[index];
}

// Like the other group setters, this ignores numbers outside 1 to the group count; the getters
// answer such numbers with an empty or false value.
void AssetsBin::setGroupSize(int group, const QSize& size)
{
    if (group >= 1 && group <= getNumOfGroups()) {
        mGroups[group - 1].second.size = size;
    }
}

void AssetsBin::setGroupExtraData(int group, const QString& text)
{
    if (group >= 1 && group <= getNumOfGroups()) {
        mGroups[group - 1].second.extraData = text;
    }
}

void AssetsBin::setGroupHiden(int group, const bool& hidden)
{
    if (group >= 1 && group <= getNumOfGroups()) {
        mGroups[group - 1].second.hidden = hidden;
    }
}

QSize AssetsBin::getGroupSize(int group) const
{
    return group >= 1 && group <= getNumOfGroups() ? mGroups[group - 1].second.size : QSize(0, 0);
}

QString AssetsBin::getGroupExtraData(int group) const
{
    return group >= 1 && group <= getNumOfGroups() ? mGroups[group - 1].second.extraData : QString();
}

bool AssetsBin::getGroupHiden(int group) const
{
    return group >= 1 && group <= getNumOfGroups() && mGroups[group - 1].second.hidden;
}

// Must follow any change to the order or number of groups. Each member stores its group number,
// and a stale one would lead getGroupAssetsForAsset to another group's list.
void AssetsBin::renumberGroups()
{
    for (size_t g = 0; g < mGroups.size(); ++g) {
        for (AssetModel* member : mGroups[g].first) {
            member->setGroup(static_cast<unsigned>(g + 1));
        }
    }
}

// The inner counterpart: members store their position from 0, which goes stale once the list has
// been changed anywhere but at its end.
void AssetsBin::renumberInner(int group)
{
    if (std::vector<AssetModel*>* members = getGroupAssetsForIndex(group)) {
        for (size_t i = 0; i < members->size(); ++i) {
            (*members)[i]->setInnderGroupIndex(static_cast<int>(i));
        }
    }
}

// Takes the asset out of its group and, with destroy set, out of the bin as well. Without destroy
// the asset keeps its old group number until setAssetGroup gives it a new one. Returns false for
// an asset that is not this bin's own, even if its key is known here.
bool AssetsBin::removeAsset(AssetModel* asset, bool destroy)
{
    if (!asset) {
        return false;
    }
    auto found = mAssets.find(asset->getKey());
    if (found == mAssets.end() || found->second.get() != asset) {
        return false;
    }
    const int group = static_cast<int>(asset->getGroup());
    if (std::vector<AssetModel*>* members = getGroupAssetsForIndex(group)) {
        auto at = std::find(members->begin(), members->end(), asset);
        if (at != members->end()) {
            if (members->size() == 1) {
                // A group does not outlive its last member. Removing the only member of group 2
                // out of 4 makes groups 3 and 4 into 2 and 3, so group numbers held by a caller
                // may shift.
                mGroups.erase(mGroups.begin() + (group - 1));
                renumberGroups();
            } else {
                members->erase(at);
                renumberInner(group);
            }
        }
    }
    if (destroy) {
        // Closes the gap in the numbering: without index 3, assets 4 and 5 become 3 and 4. This
        // has to come before the erase, after which the caller should no longer use the pointer.
        const unsigned long long index = asset->getIndex();
        for (const auto& entry : mAssets) {
            if (entry.second->getIndex() > index) {
                entry.second->setIndex(entry.second->getIndex() - 1);
            }
        }
        mAssets.erase(found);
    }
    return true;
}

// Appends to the group without leaving the former one, so an asset that is already grouped must go
// through removeAsset first, as moveAssetToGroup does. Group 0 only resets the asset's number.
void AssetsBin::setAssetGroup(AssetModel* asset, int group)
{
    if (!asset || group < 0) {
        return;
    }
    if (group == 0) {
        asset->setGroup(0);
        return;
    }
    // Any number past the end makes exactly one new group: with 3 groups, a request for 9 gives
    // group 4.
    if (group > getNumOfGroups()) {
        GroupStruct settings;
        settings.size = QSize(0, 0);
        DOM* dom = document();
        if (dom && dom->mainComp()) {
            settings.size = QSize(dom->mainComp()->width(), dom->mainComp()->height());
        }
        // With bit 1 of the export options a new group takes the size of its first asset in place
        // of the main composition's.
        if (dom && (dom->exportOptions() & 1)) {
            settings.size = QSize(asset->width(), asset->height());
        }
        mGroups.emplace_back(std::vector<AssetModel*>(), settings);
        group = getNumOfGroups();
    }
    std::vector<AssetModel*>& members = mGroups[group - 1].first;
    asset->setGroup(static_cast<unsigned>(group));
    members.push_back(asset);
    asset->setInnderGroupIndex(static_cast<int>(members.size()) - 1);
}

void AssetsBin::moveAssetToGroup(AssetModel* asset, int group)
{
    if (!asset || group < 0) {
        return;
    }
    const int current = static_cast<int>(asset->getGroup());
    // If the asset is alone in a lower group, its removal drops that group and the target moves
    // down by one. Moving the only member of group 1 to group 3 must therefore ask for group 2
    // afterwards.
    const int shift = getNumOfAsstesInGroup(current) == 1 && current < group ? 1 : 0;
    if (removeAsset(asset, false)) {
        setAssetGroup(asset, group - shift);
    }
}

void AssetsBin::moveAssetToGroup(AssetModel* asset, int group, int index)
{
    if (!asset || group < 0) {
        return;
    }
    std::vector<AssetModel*>* members = getGroupAssetsForIndex(group);
    const int current = asset->getInnerGroupIndex();
    // The stored inner position is trusted only if the list really has this asset there; otherwise
    // the general path below is taken.
    if (members && static_cast<int>(asset->getGroup()) == group && current >= 0
        && current < static_cast<int>(members->size()) && (*members)[current] == asset) {
        if (index == current) {
            return;
        }
        const int count = static_cast<int>(members->size());
        const int last = count >= 2 ? count : 1;
        members->erase(members->begin() + current);
        // The index refers to the list before the asset is taken out, so a move towards the end
        // loses one. In A B C D, moving A to index 3 gives target 2 and the order B C A D. A
        // target out of range, such as from index -1, puts the asset last.
        int target = current < index ? index - 1 : index;
        if (target < 0 || target >= last) {
            target = last - 1;
        }
        members->insert(members->begin() + std::max(target, 0), asset);
        renumberInner(group);
        return;
    }
    moveAssetToGroup(asset, group);
    // The list is fetched again because the move may have removed, added or renumbered groups. The
    // asset now stands last, and an index that is negative or past the end leaves it there.
    members = getGroupAssetsForAsset(asset);
    if (members && index >= 0 && index < static_cast<int>(members->size()) - 1 && members->back() == asset) {
        members->pop_back();
        members->insert(members->begin() + index, asset);
        renumberInner(static_cast<int>(asset->getGroup()));
    }
}

// Group 0 makes the assets non-editable at once. Any other target is handled later on the idle
// queue, so callers that need the result must wait for done. A negative or too large number stands
// for a new group at the end, fixed when the call is made.
void AssetsBin::moveAssetsToGroup(const std::vector<AssetModel*>& list, int group, int index, bool reverse,
    const std::function<void()>& done)
{
    if (group == 0) {
        for (AssetModel* asset : list) {
            if (!asset) {
                continue;
            }
            if (asset->isAssetEditable()) {
                removeAsset(asset, false);
            }
            asset->setToEditable(false, true);
        }
        if (done) {
            done();
        }
        return;
    }
    if (group < 0 || group > getNumOfGroups()) {
        group = getNumOfGroups() + 1;
    }
    // Keys are kept instead of pointers, since an asset may be deleted before the task runs.
    std::vector<QString> keys;
    for (AssetModel* asset : list) {
        if (asset) {
            keys.push_back(asset->getKey());
        }
    }
    if (reverse) {
        std::reverse(keys.begin(), keys.end());
    }
    // Two checks guard the delayed task. The weak pointer expires with the bin, in which case done
    // is not called either. The generation number changes in clear(), after which the counter
    // restarts and a key such as ak0 could belong to a different asset.
    std::weak_ptr<unsigned> life = mGeneration;
    const unsigned generation = *mGeneration;
    auto task = [this, life, generation, group, index, reverse, keys, done]() {
        const std::shared_ptr<unsigned> alive = life.lock();
        if (!alive) {
            JXLogError("the asset bin is gone: %d assets are not moved", static_cast<int>(keys.size()));
            return;
        }
        int at = index;
        // In reverse mode a negative index means the end of the group, measured when the task runs
        // and not when it was queued.
        if (reverse && at < 0) {
            at = getNumOfAsstesInGroup(group);
        }
        int moved = 0;
        for (const QString& key : keys) {
            AssetModel* asset = *alive == generation ? getAsset(key) : nullptr;
            if (!asset) {
                JXLogWarn("asset %s left the bin before it could be moved", key.toUtf8().constData());
                continue;
            }
            asset->setToEditable(true, true);
            // Each asset goes one place after the one before it: index 2 with three assets gives
            // 2, 3 and 4. Only assets really moved are counted, so a missing one leaves no gap.
            // Outside reverse mode a negative index stays negative, which appends each in turn.
            moveAssetToGroup(asset, group, !reverse && at < 0 ? at : at + moved);
            ++moved;
        }
        if (done) {
            done();
        }
    };
    class IdleQueue* queue = idleQueue();
    // Without a queue the task runs here, so done is called before this method returns.
    if (!queue) {
        JXLogError("no idle queue: the assets are moved at once");
        task();
        return;
    }
    queue->async(task);
}

// The second number is the group's final place: with A B C D, from 1 to 3 gives B C A D. Negative
// numbers become huge when cast to unsigned and are turned down with those past the end.
void AssetsBin::moveGroupToIndex(int from, int to)
{
    const unsigned count = static_cast<unsigned>(getNumOfGroups());
    if (from == to || from == 0 || to == 0 || static_cast<unsigned>(from) > count
        || static_cast<unsigned>(to) > count) {
        return;
    }
    Group moved = mGroups[from - 1];
    mGroups.erase(mGroups.begin() + (from - 1));
    mGroups.insert(mGroups.begin() + (to - 1), moved);
    renumberGroups();
}

void AssetsBin::setAssetToEditable(AssetModel* asset, bool editable)
{
    if (!asset || (editable && asset->isAssetEditable())) {
        return;
    }
    // Leaving the group comes before the flag changes, so that no group keeps a member that is no
    // longer editable.
    if (asset->isAssetEditable()) {
        removeAsset(asset, false);
    }
    asset->setToEditable(editable, false);
    // The state is read back from the asset instead of relying on the argument. An asset that is
    // now editable starts in a new group of its own at the end.
    if (asset->isAssetEditable()) {
        moveAssetToGroup(asset, getNumOfGroups() + 1);
    }
}

// The latest in point gets index 0, so the descending order of assets(true) lists the earliest
// asset first: in points 0, 2 and 5 get indices 2, 1 and 0.
void AssetsBin::reorderAllAssetsByInpoint()
{
    std::vector<AssetModel*> all = assets(false);
    std::sort(all.begin(), all.end(),
        [](const AssetModel* a, const AssetModel* b) { return a->getMinInPoint() > b->getMinInPoint(); });
    for (size_t p = 0; p < all.size(); ++p) {
        all[p]->setIndex(p);
    }
}

// Non-editable assets take the lowest indices, then the groups follow from last to first, each
// from its last member to its first. With two non-editable assets, group 1 of A and B and group 2
// of C, the result is 0 and 1, then C 2, B 3 and A 4, so assets(true) starts with A.
void AssetsBin::reorderAllAssetsByGroupID()
{
    unsigned long long next = 0;
    // The maps hold one asset for each pair of group and inner position, so the pairs must be
    // distinct, which renumberGroups and renumberInner provide for.
    std::map<unsigned, std::map<int, AssetModel*, std::greater<int>>, std::greater<unsigned>> editable;
    for (const auto& entry : mAssets) {
        AssetModel* asset = entry.second.get();
        if (asset->isAssetEditable()) {
            editable[asset->getGroup()][asset->getInnerGroupIndex()] = asset;
        } else {
            asset->setIndex(next++);
        }
    }
    for (const auto& group : editable) {
        for (const auto& member : group.second) {
            member.second->setIndex(next++);
        }
    }
}

// Stops at the first asset whose file is not usable, so report is called at most once per run. It
// may be empty when only the answer matters.
bool AssetsBin::validateAssets(const std::function<void(AssetValidateResult, AssetModel*)>& report) const
{
    for (const auto& entry : mAssets) {
        const AssetValidateResult result = entry.second->validateAssetFile();
        if (result != kAssetFileUsable) {
            if (report) {
                report(result, entry.second.get());
            }
            return false;
        }
    }
    return true;
}

void AssetsBin::clear()
{
    // Raising the generation turns moves still waiting in the idle queue into logged skips.
    ++*mGeneration;
    kAssetCountor = 0;
    kUIAssetCountor = 0;
    kUIAssetNames.clear();
    mAudioFile.clear();
    // The groups go before the assets because they hold bare pointers to them.
    mGroups.clear();
    mAssets.clear();
    mTextAssets.clear();
    mTimeRanges.clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
