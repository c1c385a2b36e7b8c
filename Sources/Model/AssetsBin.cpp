#include "Model/AssetsBin.h"

#include <QColor>

#include "Fennick.h"
#include "Helper/SuiteScoper.h"
#include "Model/LayerModel.h"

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
    auto unit = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    const QString name
        = QColor::fromRgbF(unit(colour.redF), unit(colour.greenF), unit(colour.blueF), unit(colour.alphaF))
              .name(QColor::HexRgb);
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

void AssetsBin::clear()
{
    kAssetCountor = 0;
    mAssets.clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
