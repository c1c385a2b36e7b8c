// The designer's edit data kept inside the host project: one JSON document in the comment of marker 0 of the
// data-holder null layer of the main composition, written on save and read back on load, with the older forms
// that kept it in markers of the content layers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QJsonObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class AssetsBin;
class BaseLayerModel;
class CompModel;
class DOM;
class DecorationImageModel;
class FileBin;

// The settings of an asset's editor object as "JX_GROUP_EDITOR" stores them, without the two decorations; a
// field is set when it is stored. Rectangles are left, top, right, bottom as in QRect, stored as [x, y, width,
// height]; pairs as [x, y].
struct AssetEditorSettings {
    std::optional<int> compatibility; // "ASSET_TYPE" (images)
    std::optional<bool> audioEnabled; // "AUDIO_ENABLE" (images)
    std::optional<int> maxCharacters; // "MAX" (text)
    std::optional<bool> adaptive; // "ADAPTIVE" (text)
    std::optional<QRect> fixedInputArea; // "FIXEDINPUTAREA" (text)
    std::optional<bool> linkedAsset; // "LINKED_ASSET"
    std::optional<bool> clickableAreaFollow; // "CLICKABLE_AREA_FOLLOW"
    std::optional<bool> alphaEnabled; // "ENABLE_ALPHA"
    std::optional<QRect> editRect; // "EDITRECT"
    std::optional<QPointF> anchor; // "ANCHOR"
    std::optional<QPointF> position; // "POS"
    std::optional<QPointF> scale; // "SCALE"
    std::optional<double> rotation; // "ROTATION"
    std::optional<double> alpha; // "ALPHA"

    // One of "ANCHOR", "POS", "SCALE" and "ROTATION" is set.
    bool hasTransform() const { return anchor || position || scale || rotation; }
    // Adds the set fields to object.
    void toJson(QJsonObject* object) const;
    // A key of the wrong kind (or a rectangle or pair of the wrong length) leaves its field unset.
    static AssetEditorSettings FromJson(const QJsonObject& object);
};

// The editor objects of editable assets: the store reads and restores
// their settings and decorations through the installed hook. Without one, editable assets are stored and
// restored with their editor type, group, position, UI key and extra data only.
class AssetEditorHook {
public:
    virtual ~AssetEditorHook() = default;
    // The settings of the asset's editor object; false when the asset has none.
    virtual bool settings(AssetModel* asset, AssetEditorSettings* out) = 0;
    // The editor object's foreground or background decoration; null without an editor object.
    virtual DecorationImageModel* decoration(AssetModel* asset, bool foreground) = 0;
    // Gives the editor object of an asset just made editable the stored settings. layer is the first host
    // layer of the asset, null when it has none or export option bit 0x1 is set: a text editor loads its
    // transform and text style from it before the settings, an image editor its transform when the settings
    // hold none; then the edit rectangle is recomputed from the transform before the stored one replaces it.
    virtual void apply(SPBasicSuite* suite, int pluginId, AssetModel* asset, AEGP_LayerH layer,
        const AssetEditorSettings& settings)
        = 0;
};

// One stored asset: found by host id (and, for editable types, by asset type) when applied.
class AssetEditorMarkerData {
public:
    int aeID = 0;
    int editableType = 0; // 0 UI key and extra data only, 1 image editor, 2 or 3 text editor
    int group = 0; // 1-based, 0 none
    int groupIndex = 0;
    QString uiKey;
    QString extraData;
    QJsonObject editor; // "JX_GROUP_EDITOR"

    // Finds the asset in assets and restores it; nothing when no asset fits.
    void apply(SPBasicSuite* suite, int pluginId, std::vector<AssetModel*>& assets);
};

class LayerEditorMarkerData {
public:
    int aeID = 0;
    int compID = -1; // the host id of the layer's composition; -1: every composition (data saved without one)
    QString uiKey;
    QString extraData;

    // The layer model of that host id in its composition (in every one for compID -1) gets the UI key and extra
    // data.
    void apply(SPBasicSuite* suite, int pluginId, std::vector<CompModel*>& comps);
};

class GroupEditorMarkerData {
public:
    int group = 0; // 1-based
    QSize size; // invalid unless stored
    QString extraData;
    bool hidden = false;
};

// Every member runs on the host's main thread; a suite that cannot be acquired throws the host's error.
class EditorDataLoader {
public:
    static const std::string kEditorDataHolderLayerName;
    static const QString kEditorDataHolderLayerNameQStr;

    // Installs the editor objects' hook (not owned; null removes it). The assets' own edit data serve until
    // another is installed.
    static void SetAssetEditorHook(AssetEditorHook* hook);
    static AssetEditorHook* assetEditorHook();

    // Clears the older forms, writes the document into marker 0 of the data-holder layer (creating the layer
    // when missing) and saves the project, also when no holder could be made. files is where decorations are
    // copied (null: the document model's).
    static void SaveEditData(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, FileBin* files = nullptr);
    // Empties every marker comment of the data-holder layer and every older-form marker; markers stay, the
    // project is not saved.
    static void ClearLayerMarkers(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId);
    // The data-holder layer of comp by source name, else by layer name (the last match wins); null when none.
    static AEGP_LayerH GetDataHolderLayer(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp);
    // A new null layer on top of comp, as long as it, locked, shy, a guide, video off; null on failure.
    static AEGP_LayerH CreateDataHolderLayer(
        AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp);
    // Copies the asset editor's decoration image files into the decoration folder as
    // "Deco_<project>_<main composition id>_<asset key>_Fore.<suffix>" (and "_Back.") and points the decorations
    // at the copies. Nothing is copied for a project that is not saved.
    static void CollectDecorationFiles(AssetModel* asset, DOM* dom, SPBasicSuite* suite, FileBin* files);

    // Restores everything from the data-holder layer's document, or without a holder from the older markers.
    static void LoadEditData(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId);
    // Reads the document into records, and restores its music file and editable-properties text at once. True
    // when an asset or layer entry, an accepted music file or the editable-properties text was taken; false,
    // with a logged error and no records, for text that is not a JSON object.
    static bool LoadNewStyleLayerMarkers(AssetsBin* bin, DOM* dom, const QString& text,
        std::vector<AssetEditorMarkerData*>& assets, std::vector<LayerEditorMarkerData*>& layers,
        std::vector<GroupEditorMarkerData*>& groups);
    // One older JSON marker of layer: an asset record, or a layer record; true when it made one.
    static bool LoadOldStyleLayerMarkers(AssetsBin* bin, DOM* dom, BaseLayerModel* layer, const QString& comment,
        std::vector<AssetEditorMarkerData*>& assets, std::vector<LayerEditorMarkerData*>& layers);
    // One older marker word ("JX_EDITABLE_IMAGE", "JX_EDITABLE_TEXT") or older asset JSON marker; true when it
    // made an asset record.
    static bool LoadMarkersFromJXCleaner(AssetsBin* bin, DOM* dom, BaseLayerModel* layer, const QString& comment,
        std::vector<AssetEditorMarkerData*>& assets, std::vector<LayerEditorMarkerData*>& layers);
};

} // namespace Fennick
} // namespace NQVideoEngine
