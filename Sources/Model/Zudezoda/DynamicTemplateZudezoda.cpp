#include "Model/Zudezoda/DynamicTemplateZudezoda.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "core/corelog.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const bool kRegistered = BaseZudezoda::Register(
    kTemplateDynamic, [](ZudezodaExtraData* data) { return new DynamicTemplateZudezoda(data); });

const char* const kEntrance = "entrance";
const char* const kExit = "exit";
const char* const kBackground = "background";
const char* const kForeground = "foreground";
const char* const kSource = "source";
const char* const kSegment = "segment";
const char* const kSingleRoles[] = {kEntrance, kExit, kBackground, kForeground};

bool MarkedByLayer(DOM* dom, CompModel* comp, const QString& role)
{
    return !dom->compUsedAsDynamicSupportLayer(comp, role).isEmpty();
}

void WriteKey(JsonWriter& writer, const QString& key)
{
    const QByteArray utf8 = key.toUtf8();
    writer.Key(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

AssetModel* LayerAsset(AssetsBin* bin, BaseLayerModel* layer)
{
    return bin && layer ? bin->getAsset(layer->asset()) : nullptr;
}

// The display name of the precomposition the layer shows; empty for any other layer.
QString PrecompDisplayName(AssetsBin* bin, BaseLayerModel* layer)
{
    const AssetModel* asset = LayerAsset(bin, layer);
    return asset && asset->getType() == AssetModel::kTypeComposition ? asset->getDisplayName() : QString();
}

// The parts of one role name: the records in order of creation, and the name they are written under.
using LayoutEntry = std::pair<std::vector<DynamicExportEditAssetFormat>, QString>;

void WriteRecords(JsonWriter& writer, const std::vector<DynamicExportEditAssetFormat>& records)
{
    writer.StartArray();
    for (const DynamicExportEditAssetFormat& record : records) {
        writer.StartObject();
        writer.Key("key");
        WriteJsonString(writer, record.key);
        writer.Key("is_source");
        writer.Bool(record.isSource);
        if (!record.uiKeys.isEmpty()) {
            writer.Key("ui_keys");
            writer.StartArray();
            for (const QString& uiKey : record.uiKeys) {
                WriteJsonString(writer, uiKey);
            }
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
}

// The data files written while one part is written, by name: their text and whether they go to the cache.
struct DataFile {
    QString text;
    bool toCache = false;
    bool changed = false;
};
using DataFiles = std::map<QString, DataFile>;

// Moves the per-frame series of the older format's layer records head frames earlier, as their layers are moved:
// series kept from frame 0 (a data file's bare array, an inline mask) lose their first head frames, series with a
// first frame ("index", "start_frame") start head frames earlier, and of what falls before frame 0 only the last
// value is kept, held from frame 0.
class SeriesShift {
public:
    SeriesShift(int head, DataFiles& files, rapidjson::Document::AllocatorType& allocator)
        : mHead(head)
        , mFiles(files)
        , mAllocator(allocator)
    {
    }

    void layer(rapidjson::Value& layer)
    {
        for (auto& member : layer.GetObject()) {
            const char* key = member.name.GetString();
            if (std::strcmp(key, "range") == 0) {
                continue;
            }
            if (std::strcmp(key, "mask") == 0 && member.value.IsArray()) {
                cutFront(member.value, mHead);
                continue;
            }
            walk(member.value);
        }
    }

private:
    static bool IsIndexed(const rapidjson::Value& value)
    {
        return value.IsObject()
            && ((value.HasMember("index") && value["index"].IsInt())
                || (value.HasMember("start_frame") && value["start_frame"].IsInt()));
    }

    // Removes up to count leading elements, never the last one.
    static int cutFront(rapidjson::Value& array, int count)
    {
        const int cut = std::max(0, std::min(count, static_cast<int>(array.Size()) - 1));
        if (cut > 0) {
            array.Erase(array.Begin(), array.Begin() + cut);
        }
        return cut;
    }

    void walk(rapidjson::Value& value)
    {
        if (value.IsString()) {
            file(QString::fromUtf8(value.GetString(), static_cast<int>(value.GetStringLength())));
        } else if (value.IsArray()) {
            if (!sparse(value)) {
                for (rapidjson::Value& element : value.GetArray()) {
                    walk(element);
                }
            }
        } else if (value.IsObject()) {
            const bool series = indexed(value);
            for (auto& member : value.GetObject()) {
                if (!series || !IsSeriesKey(member.name.GetString())) {
                    walk(member.value);
                }
            }
        }
    }

    static bool IsSeriesKey(const char* key)
    {
        return std::strcmp(key, "value") == 0 || std::strcmp(key, "value2") == 0 || std::strcmp(key, "data") == 0;
    }

    // A series with its first frame: {"index" | "start_frame", "value" | "value2" | "data": [...], "frames"}, the
    // arrays holding one value a frame from the first, or keys at frames. False when it holds no array.
    bool indexed(rapidjson::Value& object)
    {
        if (!IsIndexed(object)) {
            return false;
        }
        rapidjson::Value& first
            = object.HasMember("start_frame") && object["start_frame"].IsInt() ? object["start_frame"] : object["index"];
        std::vector<rapidjson::Value*> arrays;
        for (auto& member : object.GetObject()) {
            if (IsSeriesKey(member.name.GetString()) && member.value.IsArray() && !member.value.Empty()) {
                arrays.push_back(&member.value);
            }
        }
        // A counted series of one frame holds its single value, not an array.
        const bool counted = object.HasMember("frames") && object["frames"].IsInt();
        if (arrays.empty() || (counted && object["frames"].GetInt() <= 1)) {
            return false;
        }
        if (sparse(*arrays.front())) {
            first.SetInt((*arrays.front())[0]["index"].GetInt());
            return true;
        }
        const int start = first.GetInt() - mHead;
        int cut = 0;
        if (start < 0) {
            cut = -start;
            for (const rapidjson::Value* array : arrays) {
                cut = std::min(cut, static_cast<int>(array->Size()) - 1);
            }
            for (rapidjson::Value* array : arrays) {
                cutFront(*array, cut);
            }
        }
        // Held from frame 0 when every frame lay before it.
        first.SetInt(std::max(0, start + cut));
        if (counted) {
            rapidjson::Value& series = *arrays.front();
            object["frames"].SetInt(static_cast<int>(series.Size()));
            if (series.Size() == 1) {
                rapidjson::Value single;
                single.CopyFrom(series[0], mAllocator);
                series = single;
            }
        }
        return true;
    }

    // Keys at frames: [{"index": frame, "value": v}, ...]; keys before frame 0 give way to the last of them.
    bool sparse(rapidjson::Value& array)
    {
        if (array.Empty()) {
            return false;
        }
        for (const rapidjson::Value& element : array.GetArray()) {
            if (!element.IsObject() || !element.HasMember("index") || !element["index"].IsInt()
                || !element.HasMember("value") || element["value"].IsArray()) {
                return false;
            }
        }
        rapidjson::SizeType held = 0;
        for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
            if (array[i]["index"].GetInt() - mHead <= 0) {
                held = i;
            }
        }
        array.Erase(array.Begin(), array.Begin() + held);
        for (rapidjson::Value& element : array.GetArray()) {
            element["index"].SetInt(std::max(0, element["index"].GetInt() - mHead));
        }
        return true;
    }

    // A data file named by the record: a bare array is kept from frame 0 unless it lists indexed series.
    void file(const QString& name)
    {
        auto found = mFiles.find(name);
        if (found == mFiles.end() || found->second.changed) {
            return;
        }
        const QByteArray utf8 = found->second.text.toUtf8();
        rapidjson::Document data;
        data.Parse<rapidjson::kParseFullPrecisionFlag>(utf8.constData(), static_cast<size_t>(utf8.size()));
        if (data.HasParseError()) {
            JXLogError("data file %s does not parse: its frames are not moved", name.toUtf8().constData());
            return;
        }
        SeriesShift inner(mHead, mFiles, data.GetAllocator());
        if (data.IsArray()) {
            bool listed = !data.Empty();
            for (const rapidjson::Value& element : data.GetArray()) {
                listed = listed && IsIndexed(element);
            }
            if (listed) {
                inner.walk(data);
            } else {
                cutFront(data, mHead);
            }
        } else {
            inner.walk(data);
        }
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        data.Accept(writer);
        found->second.text = QString::fromUtf8(buffer.GetString(), static_cast<int>(buffer.GetSize()));
        found->second.changed = true;
    }

    int mHead;
    DataFiles& mFiles;
    rapidjson::Document::AllocatorType& mAllocator;
};

// Collects the data files the DOM is given in place of its writer, and hands them on when it ends.
class DataFileCapture {
public:
    explicit DataFileCapture(DOM* dom)
        : mDom(dom)
    {
        if (mDom) {
            mForward = mDom->dataFileWriter();
            mDom->setDataFileWriter([this](const QString& text, const QString& name, bool toCache) {
                mFiles[name] = DataFile{text, toCache, false};
                mOrder.push_back(name);
                return true;
            });
        }
    }
    // Never throws: a part left by an exception (out of memory) writes what it can, and the DOM has its writer again.
    ~DataFileCapture()
    {
        try {
            release();
        } catch (...) {
            JXLogError("the data files of a part were not all written: the export ran out of memory");
        }
    }
    DataFileCapture(const DataFileCapture&) = delete;
    DataFileCapture& operator=(const DataFileCapture&) = delete;

    DataFiles& files() { return mFiles; }

    // Puts the DOM's writer back and writes the collected files through it, in the order they came.
    void release()
    {
        if (!mDom) {
            return;
        }
        DOM* dom = mDom;
        mDom = nullptr;
        dom->setDataFileWriter(std::move(mForward));
        for (const QString& name : mOrder) {
            const DataFile& file = mFiles[name];
            dom->writeDataFile(file.text, name, file.toCache);
        }
    }

private:
    DOM* mDom;
    DOM::DataFileWriter mForward;
    DataFiles mFiles;
    std::vector<QString> mOrder;
};

// Writes the composition record of a part shown from head frames into it: every layer's start and in point
// ("r" in seconds, "range" in frames) moved head frames earlier, so that the engine, which plays a part from its
// first frame, starts at the frame the layer shows first. The older format's per-frame series count frames of
// the part and are moved with them.
void WritePart(JsonWriter& writer, DOM* dom, CompModel* comp, bool preview, int frames, int head)
{
    if (head <= 0) {
        comp->toJson(writer, preview, frames);
        return;
    }
    DataFileCapture capture(dom && dom->type() == kDOMTypeJX1 ? dom : nullptr);
    rapidjson::StringBuffer buffer;
    JsonWriter part(buffer);
    part.SetMaxDecimalPlaces(3);
    comp->toJson(part, preview, frames);
    rapidjson::Document record;
    record.Parse<rapidjson::kParseFullPrecisionFlag>(buffer.GetString(), buffer.GetSize());
    const double rate = comp->frameRate();
    if (record.HasParseError() || !record.IsObject() || !record.HasMember("layers") || !record["layers"].IsArray()
        || !(rate > 0)) {
        JXLogError("part %s cannot be moved by its %d trimmed frames; it is played from its start",
            comp->displayName().toUtf8().constData(), head);
        writer.RawValue(buffer.GetString(), buffer.GetSize(), rapidjson::kObjectType);
        return;
    }
    const double seconds = head / rate;
    SeriesShift series(head, capture.files(), record.GetAllocator());
    for (rapidjson::Value& layer : record["layers"].GetArray()) {
        if (!layer.IsObject()) {
            continue;
        }
        if (layer.HasMember("r") && layer["r"].IsArray() && layer["r"].Size() >= 2) {
            for (rapidjson::SizeType i = 0; i < 2; ++i) {
                rapidjson::Value& time = layer["r"][i];
                if (time.IsNumber()) {
                    time.SetDouble(std::round((time.GetDouble() - seconds) * 1000.0) / 1000.0);
                }
            }
        } else if (layer.HasMember("range") && layer["range"].IsArray() && layer["range"].Size() >= 3) {
            rapidjson::Value& range = layer["range"];
            const double layerRate
                = range.Size() > 3 && range[3].IsNumber() && range[3].GetDouble() > 0 ? range[3].GetDouble() : rate;
            const int shift = static_cast<int>(std::lround(head * layerRate / rate));
            for (rapidjson::SizeType i = 0; i < 2; ++i) {
                if (range[i].IsInt()) {
                    range[i].SetInt(range[i].GetInt() - shift);
                }
            }
            if (dom && dom->type() == kDOMTypeJX1) {
                series.layer(layer);
            }
        }
    }
    // The record's numbers were written with at most three decimals; written again as they are.
    writer.SetMaxDecimalPlaces(rapidjson::Writer<rapidjson::StringBuffer>::kDefaultMaxDecimalPlaces);
    record.Accept(writer);
    writer.SetMaxDecimalPlaces(3);
}

// Which composition plays which part: the four single roles by the whole name, the sources and segments by the
// start of it; and the segments along the main timeline. A composition is placed once, by the first layer in
// layer order that shows it at an in-point frame no earlier layer took, so that neither "segments" nor "offsets"
// repeats a composition.
struct Parts {
    std::map<QString, CompModel*> single;
    std::vector<CompModel*> sources, segments, others;
    int entranceEnd = 0; // the out point of the last entrance layer, frames
    int entranceIndex = -1; // its index in the main composition's layers
    std::map<int, std::pair<CompModel*, int>> segmentsByInPoint; // to the composition and its layer's index
    std::map<QString, int> layerIndexByName; // a precomposition's display name to its first layer's index
};

Parts ClassifyParts(DOM* dom, CompModel* main)
{
    Parts parts;
    for (CompModel* comp : dom->comps()) {
        const QString& name = comp->displayName();
        if (name == main->displayName()) {
            parts.others.push_back(comp);
            continue;
        }
        bool placed = false;
        for (const char* role : kSingleRoles) {
            if (name == role || MarkedByLayer(dom, comp, role)) {
                if (comp->usedInComp(main)) {
                    parts.single[role] = comp;
                }
                placed = true;
                break;
            }
        }
        if (placed) {
            continue;
        }
        if (name.startsWith(kSource) || MarkedByLayer(dom, comp, kSource)) {
            parts.sources.push_back(comp);
        } else if (name.startsWith(kSegment) || MarkedByLayer(dom, comp, kSegment)) {
            if (comp->usedInComp(main)) {
                parts.segments.push_back(comp);
            }
        } else {
            parts.others.push_back(comp);
        }
    }
    const std::vector<BaseLayerModel*>& layers = main->layers();
    std::set<CompModel*> placed;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        BaseLayerModel* layer = layers[i];
        const QString precomp = PrecompDisplayName(main->assetsBin(), layer);
        if (layer->displayName().contains(kEntrance) || precomp.contains(kEntrance)) {
            parts.entranceEnd = layer->getOutPointInFrames();
            parts.entranceIndex = i;
        } else if (layer->displayName().contains(kSegment) || precomp.contains(kSegment)) {
            auto segment = std::find_if(parts.segments.begin(), parts.segments.end(),
                [&](const CompModel* comp) { return comp->displayName() == precomp; });
            if (segment != parts.segments.end() && !placed.count(*segment)
                && parts.segmentsByInPoint.emplace(layer->getInPointInFrames(), std::make_pair(*segment, i)).second) {
                placed.insert(*segment);
            }
        }
        parts.layerIndexByName.emplace(precomp, i);
    }
    return parts;
}

} // namespace

QString DynamicTemplateZudezoda::refusal(AssetsBin*, DOM* dom) const
{
    CompModel* main = dom ? dom->mainComp() : nullptr;
    if (!main || !ClassifyParts(dom, main).segmentsByInPoint.empty()) {
        return QString();
    }
    // The engine plays a dynamic template only by placing its segments, one after another, around the user's files.
    return QString("the composition \"%1\" cannot be exported as a dynamic template: no segment composition is "
                   "placed in it (a composition whose name starts with \"segment\", shown by a layer of it)")
        .arg(main->displayName());
}

void DynamicTemplateZudezoda::exportDocument(
    AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles, const std::function<void(float)>&)
{
    writer.StartObject();
    exportGlobalSettings(dom, writer);
    exportBasicInfos(bin, dom, writer, preview);
    exportVariousVersion(bin, dom, writer);
    data()->toJson(bin->assets(true), dom, writer);
    writer.Key("bg");
    const CompModel* main = dom->mainComp();
    WriteJsonString(writer, (main ? main->backgroundColor() : QColor(Qt::black)).name(QColor::HexArgb).toLower());
    exportElementInfos(bin, dom, writer, preview);
    exportDynamicAssetLayout(bin, dom, writer);
    exportAssetInfos(bin, dom, writer, preview, collectFiles);
    writer.EndObject();
}

void DynamicTemplateZudezoda::exportElementInfos(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview)
{
    CompModel* main = dom->mainComp();
    if (!main) {
        JXLogError("the dynamic template has no main composition: no parts are written");
        return;
    }
    const Parts parts = ClassifyParts(dom, main);
    const std::map<QString, CompModel*>& single = parts.single;
    const std::vector<CompModel*>& sources = parts.sources;
    const std::vector<CompModel*>& others = parts.others;
    const std::map<int, std::pair<CompModel*, int>>& segmentsByInPoint = parts.segmentsByInPoint;
    const std::map<QString, int>& layerIndexByName = parts.layerIndexByName;
    const std::vector<BaseLayerModel*>& layers = main->layers();
    int previousEnd = parts.entranceEnd;
    int previousIndex = parts.entranceIndex < 0 ? 0 : parts.entranceIndex;
    const int entranceIndex = parts.entranceIndex;
    auto exit = single.find(kExit);
    const auto exitIndex = exit != single.end() ? layerIndexByName.find(exit->second->displayName())
                                                : layerIndexByName.end();

    // A part that a layer of the main composition places is written as the layer shows it: from the layer's in
    // point to its out point, at most what the composition holds after the trimmed head.
    struct Shown {
        int frames = -1; // -1: the whole composition
        int head = 0; // frames of the composition before the first one shown
    };
    auto shown = [&](const CompModel* comp, int index) {
        Shown out;
        if (index < 0 || index >= static_cast<int>(layers.size())) {
            return out;
        }
        const BaseLayerModel* layer = layers[index];
        const double scale = main->frameRate() > 0 ? comp->frameRate() / main->frameRate() : 1.0;
        const int head = std::max(0, layer->getInPointInFrames() - layer->getStartTimeInFrames());
        out.head = std::min(comp->durationInFrames(), static_cast<int>(std::lround(head * scale)));
        const double frames = (layer->getOutPointInFrames() - layer->getInPointInFrames()) * scale;
        out.frames = std::max(0, std::min(comp->durationInFrames() - out.head, static_cast<int>(std::lround(frames))));
        return out;
    };
    for (const char* role : kSingleRoles) {
        auto found = single.find(role);
        if (found == single.end()) {
            continue;
        }
        int index = -1;
        if (role == kEntrance) {
            index = entranceIndex;
        } else if (role == kExit && exitIndex != layerIndexByName.end()) {
            index = exitIndex->second;
        }
        writer.Key(role);
        const Shown part = shown(found->second, index);
        WritePart(writer, dom, found->second, preview, part.frames, part.head);
    }
    auto writeComps = [&](const char* key, const std::vector<CompModel*>& comps) {
        writer.Key(key);
        writer.StartArray();
        for (CompModel* comp : comps) {
            comp->toJson(writer, preview);
        }
        writer.EndArray();
    };
    writeComps("sources", sources);
    writeComps("others", others);
    writer.Key("segments");
    writer.StartArray();
    for (const auto& entry : segmentsByInPoint) {
        const Shown part = shown(entry.second.first, entry.second.second);
        WritePart(writer, dom, entry.second.first, preview, part.frames, part.head);
    }
    writer.EndArray();

    // Per placed part, named by its layer's asset: the frames since the end of the element before it and
    // whether its layer j lies below that element's layer.
    writer.Key("offsets");
    writer.StartObject();
    auto writeOffset = [&](const CompModel* comp, int j) {
        const AssetModel* asset = LayerAsset(bin, layers[j]);
        if (!asset) {
            JXLogError("the layer of part %s shows no asset of the export: its offset is not written",
                comp->displayName().toUtf8().constData());
            return;
        }
        WriteKey(writer, asset->getName());
        writer.StartObject();
        writer.Key("time");
        writer.Int(layers[j]->getInPointInFrames() - previousEnd);
        writer.Key("style");
        writer.Int(j > previousIndex ? 1 : 0);
        writer.EndObject();
        previousEnd = layers[j]->getOutPointInFrames();
        previousIndex = j;
    };
    for (const auto& entry : segmentsByInPoint) {
        writeOffset(entry.second.first, entry.second.second);
    }
    if (exitIndex != layerIndexByName.end()) {
        writeOffset(exit->second, exitIndex->second);
    }
    writer.EndObject();
}

void DynamicTemplateZudezoda::exportDynamicAssetLayout(AssetsBin* bin, DOM* dom, JsonWriter& writer)
{
    const char* const roles[] = {kBackground, kSegment, kForeground, kEntrance, kExit};
    std::map<QString, LayoutEntry> entries;
    for (CompModel* comp : dom->comps()) {
        const QString& name = comp->displayName();
        const char* role = nullptr;
        for (const char* candidate : roles) {
            if (name.contains(candidate) || MarkedByLayer(dom, comp, candidate)) {
                role = candidate;
                break;
            }
        }
        if (!role) {
            continue;
        }
        std::map<DOM::LayerKey, BaseLayerModel*> layers;
        dom->getCompAllLayers(comp, layers);
        for (const auto& entry : layers) {
            BaseLayerModel* layer = entry.second;
            const AssetModel* asset = LayerAsset(bin, layer);
            if (!asset) {
                continue;
            }
            DynamicExportEditAssetFormat record;
            record.compName = name;
            if (!layer->getUIKey().isEmpty()) {
                record.uiKeys.append(layer->getUIKey());
            }
            if (asset->getType() == AssetModel::kTypeComposition) {
                CompModel* shown = dom->comp(asset->getName());
                const bool source
                    = shown && (shown->displayName().startsWith(kSource) || MarkedByLayer(dom, shown, kSource));
                if (source && !shown->layers().empty()) {
                    record.isSource = true;
                    if (const AssetModel* media = LayerAsset(bin, shown->layers().front())) {
                        record.key = media->getKey();
                    }
                }
            } else {
                const CompModel* holder = layer->getComp();
                if (!(holder && holder->displayName().startsWith(kSource)) && !layer->displayName().startsWith(kSource)
                    && asset->isAssetEditable() && asset->canBeChangedToEdited()) {
                    record.key = asset->getKey();
                }
            }

            auto existing = entries.find(name);
            if (existing != entries.end()) {
                bool merged = false;
                for (DynamicExportEditAssetFormat& earlier : existing->second.first) {
                    if (earlier.key == record.key && earlier.compName == record.compName) {
                        if (!record.uiKeys.isEmpty()) {
                            earlier.uiKeys.append(record.uiKeys.front());
                        }
                        merged = true;
                        break;
                    }
                }
                if (merged) {
                    continue;
                }
            }
            if (record.key.isEmpty()) {
                continue;
            }
            if (existing != entries.end()) {
                existing->second.first.push_back(record);
            } else {
                const QString roleName = name.contains(role) ? name : dom->compUsedAsDynamicSupportLayer(comp, role);
                entries.emplace(name, LayoutEntry({record}, roleName));
            }
        }
    }

    // Parts sharing a role name outside the segments are written as one member, their records in order.
    std::vector<std::pair<QString, std::vector<DynamicExportEditAssetFormat>>> members;
    for (const auto& entry : entries) {
        const QString& roleName = entry.second.second;
        if (roleName.contains(kSegment)) {
            continue;
        }
        auto member = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == roleName; });
        if (member == members.end()) {
            members.emplace_back(roleName, entry.second.first);
        } else {
            member->second.insert(member->second.end(), entry.second.first.begin(), entry.second.first.end());
        }
    }
    writer.Key("asset_layout");
    writer.StartObject();
    for (const auto& member : members) {
        WriteKey(writer, member.first);
        WriteRecords(writer, member.second);
    }
    writer.Key("segments");
    writer.StartArray();
    for (const auto& entry : entries) {
        if (entry.second.second.contains(kSegment)) {
            writer.StartObject();
            WriteKey(writer, entry.second.second);
            WriteRecords(writer, entry.second.first);
            writer.EndObject();
        }
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
