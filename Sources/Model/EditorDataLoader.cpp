#include "Model/EditorDataLoader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include "Helper/CacheUtils.h"
#include "Helper/PathGuard.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetEditDataHook.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/BaseModel.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "Model/LayerModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

const std::string EditorDataLoader::kEditorDataHolderLayerName = "JX_EDIT_DATA_HOLDER";
const QString EditorDataLoader::kEditorDataHolderLayerNameQStr = QStringLiteral("JX_EDIT_DATA_HOLDER");

namespace {

const char kEditableImageWord[] = "JX_EDITABLE_IMAGE";
const char kEditableTextWord[] = "JX_EDITABLE_TEXT";

// The assets' own edit data, unless another hook (or none) is installed.
AssetEditorHook*& InstalledHook()
{
    static AssetEditDataHook editData;
    static AssetEditorHook* hook = &editData;
    return hook;
}

QJsonValue ToJson(int value)
{
    return value;
}

QJsonValue ToJson(bool value)
{
    return value;
}

QJsonValue ToJson(double value)
{
    return value;
}

QJsonValue ToJson(const QRect& rect)
{
    return QJsonArray{rect.left(), rect.top(), rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1};
}

QJsonValue ToJson(const QPointF& point)
{
    return QJsonArray{point.x(), point.y()};
}

// Adds the key when the field is set.
template <typename T> void Put(QJsonObject* object, const char* key, const std::optional<T>& field)
{
    if (field) {
        object->insert(QLatin1String(key), ToJson(*field));
    }
}

std::optional<QRect> RectFromJson(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    if (!value.isArray() || a.size() != 4) {
        return std::nullopt;
    }
    const int x = a.at(0).toInt();
    const int y = a.at(1).toInt();
    return QRect(QPoint(x, y), QPoint(x + a.at(2).toInt() - 1, y + a.at(3).toInt() - 1));
}

std::optional<QPointF> PairFromJson(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    if (!value.isArray() || a.size() != 2) {
        return std::nullopt;
    }
    return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
}

std::optional<bool> BoolFromJson(const QJsonValue& value)
{
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<double> NumberFromJson(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<int> IntFromJson(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<int>(value.toInt()) : std::nullopt;
}

// An integer member; 0 when missing or not a number.
int IntMember(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toInt(0);
}

// Parses text as a JSON object; false for anything else.
bool ParseObject(const QString& text, QJsonObject* out, QString* error = nullptr)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        if (error) {
            *error = parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("not an object");
        }
        return false;
    }
    *out = document.object();
    return true;
}

// The host id of the asset the layer's asset key names, 0 when there is none.
int AssetIdOfLayer(AssetsBin* bin, BaseLayerModel* layer)
{
    AssetsBin* owner = layer->assetsBin() ? layer->assetsBin() : bin;
    AssetModel* asset = owner ? owner->getAsset(layer->asset()) : nullptr;
    return asset ? asset->getAEID() : 0;
}

// An asset record of the stored keys but the host id.
std::unique_ptr<AssetEditorMarkerData> AssetRecord(const QJsonObject& object)
{
    auto record = std::make_unique<AssetEditorMarkerData>();
    record->groupIndex = IntMember(object, "JX_GROUP_INDEX");
    record->group = IntMember(object, "JX_GROUP");
    record->editableType = IntMember(object, "JX_EDITABLE_TYPE");
    record->uiKey = object.value("JX_GROUP_UIKEY").toString();
    record->extraData = object.value("JX_GROUP_EXTRA_DATA").toString();
    record->editor = object.value("JX_GROUP_EDITOR").toObject();
    return record;
}

// The older asset marker: "JX_EDITABLE_TYPE", "JX_GROUP" and "JX_GROUP_INDEX" on a layer that uses the asset.
bool ReadOldAssetObject(AssetsBin* bin, BaseLayerModel* layer, const QJsonObject& object,
    std::vector<AssetEditorMarkerData*>& assets)
{
    if (!object.contains("JX_EDITABLE_TYPE") || !object.contains("JX_GROUP") || !object.contains("JX_GROUP_INDEX")) {
        return false;
    }
    std::unique_ptr<AssetEditorMarkerData> record = AssetRecord(object);
    if (record->editableType == 2 || record->editableType == 3) {
        record->aeID = layer->aeID();
    } else if (record->editableType == 1) {
        record->aeID = AssetIdOfLayer(bin, layer);
    }
    assets.push_back(record.release());
    return true;
}

// The host layer of a layer model, in its composition; null when the host has none.
AEGP_LayerH HostLayer(SPBasicSuite* suite, BaseLayerModel* layer)
{
    AEGP_LayerH handle = nullptr;
    DOM::GetHostLayer(suite, layer, &handle);
    return handle;
}

// Every marker of the host layer of every layer model of the document's compositions, with its comment; layers
// the host no longer has are skipped.
void ForEachLayerMarker(DOM* dom, SPBasicSuite* suite, int pluginId,
    const std::function<void(BaseLayerModel*, AEGP_LayerH, int, const QString&)>& visit)
{
    for (CompModel* comp : dom->comps()) {
        for (BaseLayerModel* layer : comp->layers()) {
            AEGP_LayerH handle = HostLayer(suite, layer);
            if (!handle) {
                continue;
            }
            const int count = LayerModel::GetLayerNumMarkers(suite, pluginId, handle);
            for (int i = 0; i < count; ++i) {
                visit(layer, handle, i, LayerModel::GetLayerMarkerContentByIndex(suite, pluginId, handle, i));
            }
        }
    }
}

// The first layer of the asset that the host still has.
AEGP_LayerH FirstHostLayer(SPBasicSuite* suite, AssetModel* asset)
{
    for (BaseLayerModel* layer : asset->getLayerModel()) {
        if (AEGP_LayerH handle = HostLayer(suite, layer)) {
            return handle;
        }
    }
    return nullptr;
}

// A decoration image named by a path of an older document: the file itself when it exists, else the name
// looked up in the decoration folder; used only as an image inside the project or decoration folder.
void LoadStoredDecorationPath(DecorationImageModel* decoration, const QString& text)
{
    const QString folder = DocumentFolders::decorationFolder();
    QString path;
    if (QFile::exists(text)) {
        path = text;
    } else if (!folder.isEmpty() && !text.isEmpty() && QDir(folder).exists(text)) {
        path = QDir(folder).filePath(text);
    } else {
        return;
    }
    if (!PathGuard::IsImageInsideFolders(path, {DocumentFolders::projectFolder(), folder})) {
        JXLogError("decoration image refused: %s is not an image inside the project or decoration folder",
            text.toUtf8().constData());
        return;
    }
    decoration->loadFromFile(path, {});
}

void RestoreDecoration(AssetModel* asset, const QJsonObject& editor, bool foreground)
{
    AssetEditorHook* hook = InstalledHook();
    DecorationImageModel* decoration = hook ? hook->decoration(asset, foreground) : nullptr;
    if (!decoration) {
        return;
    }
    const QLatin1String pathKey(foreground ? "DECORATION_IMAGE" : "BACKGROUND_IMAGE");
    const QLatin1String objectKey(foreground ? "DECORATION" : "BACKGROUND");
    if (editor.contains(pathKey)) {
        LoadStoredDecorationPath(decoration, editor.value(pathKey).toString());
    } else if (editor.contains(objectKey)) {
        decoration->fromJson(editor.value(objectKey).toObject());
    }
}

// The asset a record stands for: the first of its host id whose type the editable type accepts; a text
// record prefers a text asset to a file asset of the same id (the two numberings can meet).
AssetModel* FindAsset(const AssetEditorMarkerData& record, const std::vector<AssetModel*>& assets)
{
    std::vector<std::vector<int>> typeOrder;
    switch (record.editableType) {
    case 0: typeOrder = {{AssetModel::kTypeFile, AssetModel::kTypeComposition}}; break;
    case 1: typeOrder = {{AssetModel::kTypeFile, AssetModel::kTypeSolid}}; break;
    case 2:
    case 3: typeOrder = {{AssetModel::kTypeText}, {AssetModel::kTypeFile}}; break;
    default: return nullptr;
    }
    for (const std::vector<int>& types : typeOrder) {
        for (AssetModel* asset : assets) {
            if (asset->getAEID() == record.aeID
                && std::find(types.begin(), types.end(), asset->getType()) != types.end()) {
                return asset;
            }
        }
    }
    return nullptr;
}

QJsonObject AssetEntry(AssetModel* asset, DOM* dom, SPBasicSuite* suite, FileBin* files)
{
    QJsonObject entry;
    AssetEditorHook* hook = InstalledHook();
    const int editorType = asset->getEditorType();
    AssetEditorSettings settings;
    if (editorType != 0 && (!hook || hook->settings(asset, &settings))) {
        entry.insert("JX_AE_ID", asset->getAEID());
        entry.insert("JX_EDITABLE_TYPE", editorType == 1 ? 1 : 2);
        entry.insert("JX_GROUP", static_cast<int>(asset->getGroup()));
        entry.insert("JX_GROUP_INDEX", asset->getInnerGroupIndex());
        QJsonObject editor;
        settings.toJson(&editor);
        if (hook) {
            EditorDataLoader::CollectDecorationFiles(asset, dom, suite, files ? files : DocumentModel::FileBin());
            if (DecorationImageModel* fore = hook->decoration(asset, true)) {
                editor.insert("DECORATION", fore->toJson());
            }
            if (DecorationImageModel* back = hook->decoration(asset, false)) {
                editor.insert("BACKGROUND", back->toJson());
            }
        }
        entry.insert("JX_GROUP_EDITOR", editor);
    }
    if (!asset->getUIKey().isEmpty() || !asset->getExtraData().isEmpty()) {
        entry.insert("JX_AE_ID", asset->getAEID());
        entry.insert("JX_GROUP_UIKEY", asset->getUIKey());
        entry.insert("JX_GROUP_EXTRA_DATA", asset->getExtraData());
    }
    return entry;
}

QString Document(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, FileBin* files)
{
    QJsonArray assets;
    for (AssetModel* asset : bin->assets(true)) {
        const QJsonObject entry = AssetEntry(asset, dom, suite, files);
        if (!entry.isEmpty()) {
            assets.append(entry);
        }
    }
    QJsonArray layers;
    for (CompModel* comp : dom->comps()) {
        for (BaseLayerModel* layer : comp->layers()) {
            if (!layer->getUIKey().isEmpty() || !layer->getExtraData().isEmpty()) {
                layers.append(QJsonObject{{"JX_AE_ID", layer->aeID()}, {"JX_COMP_ID", comp->aeID()},
                    {"JX_COMP_UIKEY", layer->getUIKey()}, {"JX_COMP_EXTRA_DATA", layer->getExtraData()}});
            }
        }
    }
    QJsonArray groups;
    for (int g = 1; g <= bin->getNumOfGroups(); ++g) {
        const QSize size = bin->getGroupSize(g);
        groups.append(QJsonObject{{"JX_GROUP_SIZE", QJsonArray{size.width(), size.height()}},
            {"JX_GROUP_EXTRA_DATA", bin->getGroupExtraData(g)}, {"JX_GROUP_HIDDEN", bin->getGroupHiden(g)}});
    }
    const QJsonObject document{{"JX_ASSETS", assets}, {"JX_LAYERS", layers}, {"JX_GROUPS", groups},
        {"COMP_MUSIC", bin->audioFile()}, {"JX_EDITABLE_PROPS", dom->editablePropsText()}};
    return QString::fromUtf8(QJsonDocument(document).toJson());
}

} // namespace

void AssetEditorSettings::toJson(QJsonObject* object) const
{
    Put(object, "ASSET_TYPE", compatibility);
    Put(object, "AUDIO_ENABLE", audioEnabled);
    Put(object, "MAX", maxCharacters);
    Put(object, "ADAPTIVE", adaptive);
    Put(object, "FIXEDINPUTAREA", fixedInputArea);
    Put(object, "LINKED_ASSET", linkedAsset);
    Put(object, "CLICKABLE_AREA_FOLLOW", clickableAreaFollow);
    Put(object, "ENABLE_ALPHA", alphaEnabled);
    Put(object, "EDITRECT", editRect);
    Put(object, "ANCHOR", anchor);
    Put(object, "POS", position);
    Put(object, "SCALE", scale);
    Put(object, "ROTATION", rotation);
    Put(object, "ALPHA", alpha);
}

AssetEditorSettings AssetEditorSettings::FromJson(const QJsonObject& object)
{
    AssetEditorSettings s;
    s.compatibility = IntFromJson(object.value("ASSET_TYPE"));
    s.audioEnabled = BoolFromJson(object.value("AUDIO_ENABLE"));
    s.maxCharacters = IntFromJson(object.value("MAX"));
    if (s.maxCharacters) {
        *s.maxCharacters &= 0xFFFF;
    }
    s.adaptive = BoolFromJson(object.value("ADAPTIVE"));
    s.fixedInputArea = RectFromJson(object.value("FIXEDINPUTAREA"));
    s.linkedAsset = BoolFromJson(object.value("LINKED_ASSET"));
    s.clickableAreaFollow = BoolFromJson(object.value("CLICKABLE_AREA_FOLLOW"));
    s.alphaEnabled = BoolFromJson(object.value("ENABLE_ALPHA"));
    s.editRect = RectFromJson(object.value("EDITRECT"));
    s.anchor = PairFromJson(object.value("ANCHOR"));
    s.position = PairFromJson(object.value("POS"));
    s.scale = PairFromJson(object.value("SCALE"));
    s.rotation = NumberFromJson(object.value("ROTATION"));
    s.alpha = NumberFromJson(object.value("ALPHA"));
    return s;
}

void AssetEditorMarkerData::apply(SPBasicSuite* suite, int pluginId, std::vector<AssetModel*>& assets)
{
    AssetModel* asset = FindAsset(*this, assets);
    if (!asset) {
        return;
    }
    asset->setUIKey(uiKey);
    asset->setExtraData(extraData);
    if (editableType == 0) {
        return;
    }
    AssetsBin* bin = asset->assetsBin();
    if (bin) {
        bin->setAssetToEditable(asset, true);
    }
    const AssetEditorSettings settings = AssetEditorSettings::FromJson(editor);
    RestoreDecoration(asset, editor, true);
    RestoreDecoration(asset, editor, false);
    if (AssetEditorHook* hook = InstalledHook()) {
        const bool fromHost = bin && bin->document() && (bin->document()->exportOptions() & 0x1) == 0;
        hook->apply(suite, pluginId, asset, fromHost ? FirstHostLayer(suite, asset) : nullptr, settings);
    }
    if (settings.fixedInputArea && asset->getType() == AssetModel::kTypeText) {
        asset->setSize(settings.fixedInputArea->width(), settings.fixedInputArea->height());
    }
    if (bin && group != 0 && static_cast<int>(asset->getGroup()) != group) {
        bin->moveAssetToGroup(asset, group);
    }
}

void LayerEditorMarkerData::apply(SPBasicSuite*, int, std::vector<CompModel*>& comps)
{
    for (CompModel* comp : comps) {
        if (compID >= 0 && comp->aeID() != compID) {
            continue;
        }
        for (BaseLayerModel* layer : comp->layers()) {
            if (layer->aeID() == aeID) {
                layer->setUIKey(uiKey);
                layer->setExtraData(extraData);
            }
        }
    }
}

void EditorDataLoader::SetAssetEditorHook(AssetEditorHook* hook)
{
    InstalledHook() = hook;
}

AssetEditorHook* EditorDataLoader::assetEditorHook()
{
    return InstalledHook();
}

AEGP_LayerH EditorDataLoader::GetDataHolderLayer(AssetsBin*, DOM*, SPBasicSuite* suite, int pluginId, CompModel* comp)
{
    if (!comp) {
        return nullptr;
    }
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    SuiteScoper<AEGP_MemorySuite1> memory(suite, kAEGPMemorySuite, 1);
    A_long count = 0;
    layers->AEGP_GetCompNumLayers(comp->compHandle(), &count);
    AEGP_LayerH bySource = nullptr;
    AEGP_LayerH byName = nullptr;
    for (A_long i = 0; i < count; ++i) {
        AEGP_LayerH layer = nullptr;
        layers->AEGP_GetCompLayerByIndex(comp->compHandle(), i, &layer);
        if (!layer) {
            continue;
        }
        AEGP_MemHandle layerName = nullptr;
        AEGP_MemHandle sourceName = nullptr;
        layers->AEGP_GetLayerName(pluginId, layer, &layerName, &sourceName);
        const QString own = LayerModel::ReadUtf16Handle(suite, layerName);
        const QString source = LayerModel::ReadUtf16Handle(suite, sourceName);
        if (source == kEditorDataHolderLayerNameQStr) {
            bySource = layer;
        }
        if (own == kEditorDataHolderLayerNameQStr) {
            byName = layer;
        }
    }
    return bySource ? bySource : byName;
}

AEGP_LayerH EditorDataLoader::CreateDataHolderLayer(
    AssetsBin*, DOM*, SPBasicSuite* suite, int, CompModel* comp)
{
    if (!comp) {
        return nullptr;
    }
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    SuiteScoper<AEGP_CompSuite21> comps(suite, kAEGPCompSuite, 21);
    const A_Time duration = {static_cast<A_long>(comp->durationInFrames() * 100),
        static_cast<A_u_long>(comp->frameRate() * 100)};
    const std::u16string name = kEditorDataHolderLayerNameQStr.toStdU16String();
    AEGP_LayerH holder = nullptr;
    if (comps->AEGP_CreateNullInComp(
            reinterpret_cast<const A_UTF16Char*>(name.c_str()), comp->compHandle(), &duration, &holder)
            != A_Err_NONE
        || !holder) {
        JXLogError("the edit-data holder layer could not be created");
        return nullptr;
    }
    layers->AEGP_ReorderLayer(holder, 0);
    layers->AEGP_SetLayerFlag(holder, AEGP_LayerFlag_LOCKED, true);
    layers->AEGP_SetLayerFlag(holder, AEGP_LayerFlag_SHY, true);
    layers->AEGP_SetLayerFlag(holder, AEGP_LayerFlag_GUIDE_LAYER, true);
    layers->AEGP_SetLayerFlag(holder, AEGP_LayerFlag_VIDEO_ACTIVE, false);
    return holder;
}

void EditorDataLoader::CollectDecorationFiles(AssetModel* asset, DOM* dom, SPBasicSuite* suite, FileBin* files)
{
    AssetEditorHook* hook = InstalledHook();
    if (!hook || !asset || !files || !dom || !dom->mainComp()) {
        return;
    }
    const QString project = DOM::ProjectRootFile(suite);
    const QString folder = files->getDecorationFolder();
    if (project.isEmpty() || folder.isEmpty()) {
        return;
    }
    for (const bool foreground : {true, false}) {
        DecorationImageModel* decoration = hook->decoration(asset, foreground);
        if (!decoration || decoration->isEmpty() || decoration->contentType() != DecorationImageModel::kContentImage) {
            continue;
        }
        const QString source = decoration->content();
        const QString name = QStringLiteral("Deco_") + QFileInfo(project).completeBaseName() + "_"
            + QString::number(dom->mainComp()->aeID()) + "_" + asset->getKey()
            + (foreground ? QStringLiteral("_Fore.") : QStringLiteral("_Back.")) + QFileInfo(source).suffix();
        if (!files->copyDecorationFile(source, name)) {
            JXLogError("decoration image %s could not be copied into the decoration folder",
                source.toUtf8().constData());
            continue;
        }
        decoration->loadFromFile(QDir(folder).filePath(name), {});
    }
}

void EditorDataLoader::ClearLayerMarkers(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId)
{
    if (!dom) {
        return;
    }
    if (AEGP_LayerH holder = GetDataHolderLayer(bin, dom, suite, pluginId, dom->mainComp())) {
        const int count = LayerModel::GetLayerNumMarkers(suite, pluginId, holder);
        for (int i = 0; i < count; ++i) {
            LayerModel::SetLayerMarkerContentByIndex(suite, pluginId, holder, i, QString());
        }
    }
    ForEachLayerMarker(dom, suite, pluginId, [&](BaseLayerModel*, AEGP_LayerH handle, int i, const QString& comment) {
        QJsonObject object;
        ParseObject(comment, &object);
        const bool word = comment == QLatin1String(kEditableImageWord) || comment == QLatin1String(kEditableTextWord);
        const bool older = !object.isEmpty()
            && (object.contains("JX_COMP_UIKEY") || object.contains("JX_COMP_EXTRA_DATA")
                || object.contains("JX_EDITABLE_TYPE"));
        if (word || older) {
            LayerModel::SetLayerMarkerContentByIndex(suite, pluginId, handle, i, QString());
        }
    });
}

void EditorDataLoader::SaveEditData(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, FileBin* files)
{
    if (!bin || !dom) {
        JXLogError("edit data not saved: there is no document");
        return;
    }
    ClearLayerMarkers(bin, dom, suite, pluginId);
    const QString text = Document(bin, dom, suite, files);
    AEGP_LayerH holder = GetDataHolderLayer(bin, dom, suite, pluginId, dom->mainComp());
    if (!holder) {
        holder = CreateDataHolderLayer(bin, dom, suite, pluginId, dom->mainComp());
    }
    if (holder) {
        if (LayerModel::GetLayerNumMarkers(suite, pluginId, holder) > 0) {
            LayerModel::SetLayerMarkerContentByIndex(suite, pluginId, holder, 0, text);
        } else {
            LayerModel::AddNewMarkerAtLayerTime(suite, pluginId, holder, A_Time{0, 6000}, text);
        }
    }
    DOM::SaveAEProject(suite);
}

bool EditorDataLoader::LoadNewStyleLayerMarkers(AssetsBin* bin, DOM* dom, const QString& text,
    std::vector<AssetEditorMarkerData*>& assets, std::vector<LayerEditorMarkerData*>& layers,
    std::vector<GroupEditorMarkerData*>& groups)
{
    QJsonObject document;
    QString error;
    if (!ParseObject(text, &document, &error)) {
        JXLogError("the edit data of the host project is not a JSON object (%s); nothing is restored",
            error.toUtf8().constData());
        return false;
    }
    bool taken = false;
    for (const QJsonValue& value : document.value("JX_ASSETS").toArray()) {
        const QJsonObject entry = value.toObject();
        if (!entry.contains("JX_AE_ID")) {
            continue;
        }
        std::unique_ptr<AssetEditorMarkerData> record = AssetRecord(entry);
        record->aeID = IntMember(entry, "JX_AE_ID");
        assets.push_back(record.release());
        taken = true;
    }
    for (const QJsonValue& value : document.value("JX_LAYERS").toArray()) {
        const QJsonObject entry = value.toObject();
        if (!entry.contains("JX_AE_ID")) {
            continue;
        }
        auto record = std::make_unique<LayerEditorMarkerData>();
        record->aeID = IntMember(entry, "JX_AE_ID");
        // Data saved before it named the composition is every layer's of that id.
        record->compID = entry.contains("JX_COMP_ID") ? IntMember(entry, "JX_COMP_ID") : -1;
        record->uiKey = entry.value("JX_COMP_UIKEY").toString();
        record->extraData = entry.value("JX_COMP_EXTRA_DATA").toString();
        layers.push_back(record.release());
        taken = true;
    }
    const QJsonArray groupEntries = document.value("JX_GROUPS").toArray();
    for (int i = 0; i < groupEntries.size(); ++i) {
        if (!groupEntries.at(i).isObject()) {
            continue;
        }
        const QJsonObject entry = groupEntries.at(i).toObject();
        auto record = std::make_unique<GroupEditorMarkerData>();
        record->group = i + 1;
        const QJsonArray size = entry.value("JX_GROUP_SIZE").toArray();
        if (entry.value("JX_GROUP_SIZE").isArray() && size.size() == 2) {
            record->size = QSize(size.at(0).toInt(), size.at(1).toInt());
        }
        record->extraData = entry.value("JX_GROUP_EXTRA_DATA").toString();
        record->hidden = entry.value("JX_GROUP_HIDDEN").toBool(false);
        groups.push_back(record.release());
    }
    const QJsonValue music = document.value("COMP_MUSIC");
    if (music.isString() && !music.toString().isEmpty() && bin) {
        const QString path = music.toString();
        if (QFileInfo(path).isFile()) {
            if (DocumentModel::IsMusicFile(path) && PathGuard::IsFileInsideFolders(path, {DocumentFolders::projectFolder()})) {
                bin->setAudioFile(path);
                taken = true;
            } else {
                JXLogError("music file refused: %s is not an audio file inside the project folder",
                    path.toUtf8().constData());
            }
        }
    }
    const QJsonValue props = document.value("JX_EDITABLE_PROPS");
    if (props.isString() && dom) {
        dom->setEditablePropsText(props.toString());
        taken = true;
    }
    return taken;
}

bool EditorDataLoader::LoadOldStyleLayerMarkers(AssetsBin* bin, DOM*, BaseLayerModel* layer, const QString& comment,
    std::vector<AssetEditorMarkerData*>& assets, std::vector<LayerEditorMarkerData*>& layers)
{
    QJsonObject object;
    if (!layer || !ParseObject(comment, &object)) {
        return false;
    }
    if (ReadOldAssetObject(bin, layer, object, assets)) {
        return true;
    }
    if (!object.contains("JX_COMP_UIKEY") && !object.contains("JX_COMP_EXTRA_DATA")) {
        return false;
    }
    auto record = std::make_unique<LayerEditorMarkerData>();
    record->aeID = layer->aeID();
    record->compID = layer->getComp() ? layer->getComp()->aeID() : -1;
    record->uiKey = object.value("JX_COMP_UIKEY").toString();
    record->extraData = object.value("JX_COMP_EXTRA_DATA").toString();
    layers.push_back(record.release());
    return true;
}

bool EditorDataLoader::LoadMarkersFromJXCleaner(AssetsBin* bin, DOM*, BaseLayerModel* layer, const QString& comment,
    std::vector<AssetEditorMarkerData*>& assets, std::vector<LayerEditorMarkerData*>&)
{
    if (!layer) {
        return false;
    }
    const bool image = comment == QLatin1String(kEditableImageWord);
    if (image || comment == QLatin1String(kEditableTextWord)) {
        auto record = std::make_unique<AssetEditorMarkerData>();
        record->editableType = image ? 1 : 2;
        record->aeID = image ? AssetIdOfLayer(bin, layer) : layer->aeID();
        assets.push_back(record.release());
        return true;
    }
    QJsonObject object;
    return ParseObject(comment, &object) && ReadOldAssetObject(bin, layer, object, assets);
}

void EditorDataLoader::LoadEditData(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId)
{
    if (!bin || !dom) {
        JXLogError("edit data not restored: there is no document");
        return;
    }
    std::vector<AssetEditorMarkerData*> assetRecords;
    std::vector<LayerEditorMarkerData*> layerRecords;
    std::vector<GroupEditorMarkerData*> groupRecords;
    struct Owner {
        std::vector<AssetEditorMarkerData*>& a;
        std::vector<LayerEditorMarkerData*>& l;
        std::vector<GroupEditorMarkerData*>& g;
        ~Owner()
        {
            for (auto* r : a) {
                delete r;
            }
            for (auto* r : l) {
                delete r;
            }
            for (auto* r : g) {
                delete r;
            }
        }
    } owner{assetRecords, layerRecords, groupRecords};

    if (AEGP_LayerH holder = GetDataHolderLayer(bin, dom, suite, pluginId, dom->mainComp())) {
        if (LayerModel::GetLayerNumMarkers(suite, pluginId, holder) > 0) {
            const QString text = LayerModel::GetLayerMarkerContentByIndex(suite, pluginId, holder, 0);
            if (!text.isEmpty()) {
                LoadNewStyleLayerMarkers(bin, dom, text, assetRecords, layerRecords, groupRecords);
            }
        }
    } else {
        ForEachLayerMarker(dom, suite, pluginId, [&](BaseLayerModel* layer, AEGP_LayerH, int, const QString& comment) {
            if (!LoadOldStyleLayerMarkers(bin, dom, layer, comment, assetRecords, layerRecords)) {
                LoadMarkersFromJXCleaner(bin, dom, layer, comment, assetRecords, layerRecords);
            }
        });
    }

    std::vector<AssetModel*> assets = bin->assets(true);
    std::map<int, std::map<int, AssetEditorMarkerData*>> grouped;
    std::vector<AssetEditorMarkerData*> plain;
    for (AssetEditorMarkerData* record : assetRecords) {
        if (record->editableType == 0) {
            plain.push_back(record);
        } else if (record->group != 0) {
            grouped[record->group][record->groupIndex] = record;
        }
    }
    for (auto it = assetRecords.rbegin(); it != assetRecords.rend(); ++it) {
        AssetEditorMarkerData* record = *it;
        if (record->group == 0 && record->editableType != 0) {
            record->group = grouped.empty() ? 1 : grouped.rbegin()->first + 1;
            record->groupIndex = 0;
            grouped[record->group][0] = record;
        }
    }
    for (auto& group : grouped) {
        for (auto& member : group.second) {
            member.second->apply(suite, pluginId, assets);
        }
    }
    for (AssetEditorMarkerData* record : plain) {
        record->apply(suite, pluginId, assets);
    }
    std::vector<CompModel*> comps = dom->comps();
    for (LayerEditorMarkerData* record : layerRecords) {
        record->apply(suite, pluginId, comps);
    }
    for (GroupEditorMarkerData* record : groupRecords) {
        if (record->size.width() > 0 && record->size.height() > 0) {
            bin->setGroupSize(record->group, record->size);
        }
        if (!record->extraData.isEmpty()) {
            bin->setGroupExtraData(record->group, record->extraData);
        }
        bin->setGroupHiden(record->group, record->hidden);
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
