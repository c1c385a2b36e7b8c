#include "Model/AssetsBin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QColor>

#include "CommonUtils.h"
#include "Fennick.h"
#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/LayerModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

std::atomic<int> AssetsBin::kAssetCountor{0};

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

int AssetsBin::pluginId() const
{
    return mSuite ? mPluginId : Fennick::PluginId();
}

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

AssetModel* AssetsBin::registered(AssetModel* asset, BaseLayerModel* layer)
{
    if (asset && layer) {
        asset->pushRelatedLayer(layer);
    }
    return asset;
}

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
    AEGP_ColorVal colour = {1, 0, 0, 0};
    {
        SuiteScoper<AEGP_FootageSuite11> footage(suite(), kAEGPFootageSuite, 11);
        AEGP_FootageH main = nullptr;
        AEGP_FootageSignature signature = AEGP_FootageSignature_NONE;
        footage->AEGP_GetMainFootageFromItem(item, &main);
        if (main) {
            footage->AEGP_GetFootageSignature(main, &signature);
        }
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
    if (AssetModel* existing = getAssetFromLayer(layerId)) {
        return registered(existing, layerModel);
    }
    return registered(
        insertAsset(AssetModel::TextAsset(this, dom, layer, layerId, displayName, QString())), layerModel);
}

std::vector<double> AssetsBin::sampleSourceTimes(BaseLayerModel* layerModel, AssetModel* asset)
{
    SPBasicSuite* pica = suite();
    const int plugin = pluginId();
    std::vector<double> samples;
    SuiteScoper<AEGP_LayerSuite13> layers(pica, kAEGPLayerSuite, 13);
    AEGP_LayerH layer = nullptr;
    if (!DOM::GetLayerFromID(pica, &layer, layerModel->aeID(), -1) || !layer) {
        JXLogWarn("layer %d of asset %s is no longer in the project; its duration is left out", layerModel->aeID(),
            asset->getKey().toUtf8().constData());
        return samples;
    }
    const double ratio = layerModel->streatchRatio();
    AEGP_ObjectType type = AEGP_ObjectType_NONE;
    layers->AEGP_GetLayerObjectType(layer, &type);
    if (type == AEGP_ObjectType_TEXT) {
        return {0.0, layerModel->duration() / ratio};
    }
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(pica, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(pica, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite4> keys(pica, kAEGPKeyframeSuite, 4);
    const double start = ratio > 0 ? layerModel->inPoint() : layerModel->outPoint();
    const double end = ratio > 0 ? layerModel->outPoint() : layerModel->inPoint();
    AEGP_StreamRefH root = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(plugin, layer, &root);
    if (!root) {
        return samples;
    }
    AEGP_StreamRefH remap = nullptr;
    dynamic->AEGP_GetNewStreamRefByMatchname(plugin, root, "ADBE Time Remapping", &remap);
    if (remap) {
        A_Time inPoint = {0, 1}, duration = {0, 1}, compDuration = {0, 1};
        double inSeconds = 0, lengthSeconds = 0, compSeconds = 0, frameSeconds = 0;
        CommonUtils::GenerationLayerTime(pica, plugin, layer, inPoint, duration, compDuration, inSeconds,
            lengthSeconds, compSeconds, frameSeconds);
        const A_u_long scale = compDuration.scale ? compDuration.scale : 1;
        // The value after expressions at a composition time.
        auto valueAt = [&](A_long value) {
            const A_Time time = {value, scale};
            AEGP_StreamValue2 result = {};
            if (streams->AEGP_GetNewStreamValue(plugin, remap, AEGP_LTimeMode_CompTime, &time, false, &result)
                == A_Err_NONE) {
                samples.push_back(result.val.one_d);
                streams->AEGP_DisposeStreamValue(&result);
            }
        };
        A_Boolean canVary = false, expression = false;
        streams->AEGP_CanVaryOverTime(remap, &canVary);
        streams->AEGP_GetExpressionState(plugin, remap, &expression);
        if (canVary && expression) {
            const long long frames
                = frameSeconds > 0 ? static_cast<long long>(std::ceil((inSeconds + lengthSeconds) / frameSeconds - 0.001)) : -1;
            for (long long f = 0; f <= frames; ++f) {
                const A_long value = static_cast<A_long>(std::trunc(f * frameSeconds * scale));
                const double t = static_cast<double>(value) / scale;
                if (start <= t && t <= end) {
                    valueAt(value);
                }
            }
        } else {
            A_long count = 0;
            keys->AEGP_GetStreamNumKFs(remap, &count);
            if (count > 0) {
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
                if (asset->isAnimAsset()) {
                    samples.push_back(std::fabs((layerModel->inPoint() - layerModel->startTime()) / ratio));
                    samples.push_back(std::fabs((layerModel->outPoint() - layerModel->startTime()) / ratio));
                } else {
                    samples.push_back(0.0);
                    samples.push_back(layerModel->duration() / ratio);
                }
            }
        }
        streams->AEGP_DisposeStream(remap);
    }
    streams->AEGP_DisposeStream(root);
    return samples;
}

void AssetsBin::exportAssetDurationData(JsonWriter& writer, AssetModel* asset)
{
    exportAssetDurationData(DocumentModel::DOM(), writer, asset);
}

void AssetsBin::exportAssetDurationData(DOM* dom, JsonWriter& writer, AssetModel* asset)
{
    const bool detailed = (dom->exportOptions() & 8) != 0;
    if (detailed) {
        writer.Key("range");
        writer.StartArray();
    }
    double maximum = 0;
    for (CompModel* comp : dom->comps()) {
        for (BaseLayerModel* layer : comp->layers()) {
            if (layer->asset() != asset->getKey()) {
                continue;
            }
            const std::vector<double> samples = sampleSourceTimes(layer, asset);
            if (samples.empty()) {
                continue;
            }
            const auto extent = std::minmax_element(samples.begin(), samples.end());
            if (detailed) {
                writer.StartObject();
                writer.Key("id");
                writer.Int(layer->aeID());
                writer.Key("time");
                writer.StartArray();
                writer.Double(*extent.first);
                writer.Double(*extent.second);
                writer.EndArray();
                writer.EndObject();
            }
            maximum = std::max(maximum, *extent.second);
        }
    }
    if (detailed) {
        writer.EndArray();
    }
    const double rate = dom->mainComp() ? dom->mainComp()->frameRate() : 0.0;
    const int own = dom->mainComp() ? static_cast<int>(std::ceil(asset->sourceDuration() * rate - 0.001)) : 0;
    const int used = dom->mainComp() ? static_cast<int>(std::ceil(maximum * rate - 0.001)) : 0;
    if (detailed) {
        const std::string key = asset->getKey().toStdString();
        for (const Core::TemplateAssetTimeRange& record : mTimeRanges) {
            if (record.asset.key != key) {
                continue;
            }
            writer.Key("range_mct");
            writer.StartArray();
            for (const auto& range : record.ranges) {
                writer.StartObject();
                writer.Key("id");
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

void AssetsBin::clear()
{
    kAssetCountor = 0;
    mAssets.clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
