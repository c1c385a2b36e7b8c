/*
 * Carries edit values between an editable asset's edit data and the settings record of the
 * editor-data store. Both directions find the data through one lookup and pick out image or text
 * members by the data's dynamic type. Reading fills a record; restoring first refreshes a text
 * from its host layer, then lays the saved values over it, so the order of steps there decides
 * which value wins.
 */
#include "Model/AssetEditDataHook.h"

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Null for a null asset and for one that is not editable, so the callers need a single null test.
AssetEditorDataModel* EditData(AssetModel* asset)
{
    return asset && asset->isAssetEditable() ? asset->getEditorData() : nullptr;
}

} // namespace

bool AssetEditDataHook::settings(AssetModel* asset, AssetEditorSettings* out)
{
    AssetEditorDataModel* data = EditData(asset);
    if (!data || !out)
        return false;
    // Filled locally and copied at the end: when false is returned, out has not been touched.
    // Members of the other asset kind stay unset, and apply skips what is unset.
    AssetEditorSettings s;
    s.linkedAsset = data->link;
    s.clickableAreaFollow = data->editRectFollowsTransform;
    s.alphaEnabled = data->transform.alphaEnabled;
    s.editRect = data->editBox;
    s.anchor = data->transform.anchor;
    s.position = data->transform.position;
    s.scale = data->transform.scale;
    s.rotation = data->transform.rotation;
    s.alpha = data->transform.alpha;
    if (auto* image = dynamic_cast<AssetEditorImageDataModel*>(data)) {
        s.compatibility = image->imageCompat;
        s.audioEnabled = image->audioEnabled;
    } else if (auto* text = dynamic_cast<AssetEditorTextDataModel*>(data)) {
        if (TextLayerData* style = text->textData()) {
            s.maxCharacters = style->maxCharacters;
            s.adaptive = style->adapt;
        }
        s.fixedInputArea = text->fixedInputArea();
    }
    *out = s;
    return true;
}

DecorationImageModel* AssetEditDataHook::decoration(AssetModel* asset, bool foreground)
{
    AssetEditorDataModel* data = EditData(asset);
    return data ? data->decoration(foreground) : nullptr;
}

void AssetEditDataHook::apply(
    SPBasicSuite* suite, int pluginId, AssetModel* asset, AEGP_LayerH layer, const AssetEditorSettings& settings)
{
    AssetEditorDataModel* data = EditData(asset);
    if (!data)
        return;
    auto* text = dynamic_cast<AssetEditorTextDataModel*>(data);
    auto* image = dynamic_cast<AssetEditorImageDataModel*>(data);
    // Must come before the saved values: loading rewrites the text style, transform and fixed
    // input area, and would overwrite anything restored earlier.
    if (text && layer) {
        text->loadTransform(suite, pluginId, layer, false);
        text->loadTextStyle(suite, pluginId, layer);
    }
    if (image) {
        if (settings.compatibility)
            image->imageCompat = *settings.compatibility;
        if (settings.audioEnabled)
            image->audioEnabled = *settings.audioEnabled;
    }
    if (text && text->textData()) {
        if (settings.maxCharacters)
            text->textData()->maxCharacters = static_cast<uint16_t>(*settings.maxCharacters);
        if (settings.adaptive)
            text->textData()->adapt = *settings.adaptive;
    }
    if (settings.linkedAsset)
        data->link = *settings.linkedAsset;
    if (settings.clickableAreaFollow)
        data->editRectFollowsTransform = *settings.clickableAreaFollow;
    if (settings.alphaEnabled)
        data->transform.alphaEnabled = *settings.alphaEnabled;
    if (settings.anchor)
        data->transform.anchor = *settings.anchor;
    if (settings.position)
        data->transform.position = *settings.position;
    if (settings.scale)
        data->transform.scale = *settings.scale;
    if (settings.rotation)
        data->transform.rotation = *settings.rotation;
    if (settings.alpha)
        data->transform.alpha = *settings.alpha;
    // An image without a stored transform starts from its host layer.
    if (image && layer && !settings.hasTransform())
        image->loadTransform(suite, pluginId, layer, false);
    // Computed from the transform, so it runs after the transform is restored. A saved rectangle
    // then replaces the result; in the opposite order it would be lost.
    data->resetEditRectWithTransform();
    if (settings.editRect)
        data->editBox = *settings.editRect;
    if (text && settings.fixedInputArea)
        text->setFixedInputArea(*settings.fixedInputArea);
}

} // namespace Fennick
} // namespace NQVideoEngine
