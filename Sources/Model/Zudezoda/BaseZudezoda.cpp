/*
 * Writes the sections of a template's JSON from the document, its compositions and its assets, and
 * has the asset files collected. Most export methods add their own keys to an object that the
 * caller has already opened in the shared writer, so the caller decides the order of the sections.
 * Assets are sorted and their editor links rebuilt just before they are written. A registry maps
 * template types to factories that make the exporter for given extra data, and the sources of the
 * UUID and the system version can be replaced.
 */
#include "Model/Zudezoda/BaseZudezoda.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QSysInfo>
#include <QUuid>

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/StreamCoreVersionManager.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

std::map<int, BaseZudezoda::Factory>& Factories()
{
    // A function-local static is built on first use, so a factory can be registered from a static
    // initializer of another source file whatever the order of initialization.
    static std::map<int, BaseZudezoda::Factory> factories;
    return factories;
}

std::function<QString()>& UUIDSource()
{
    static std::function<QString()> source;
    return source;
}

std::function<QString()>& OSVersionSource()
{
    static std::function<QString()> source;
    return source;
}

} // namespace

void BaseZudezoda::exportGlobalSettings(DOM* dom, JsonWriter& writer)
{
    writer.Key("settings");
    writer.StartObject();
    writer.Key("attr");
    writer.Int(dom ? dom->renderOptions() : 0);
    writer.EndObject();
}

void BaseZudezoda::exportBasicInfos(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool)
{
    CompModel* main = dom->mainComp();
    // A description in the template data wins; otherwise the main composition's display name is
    // used. With neither, the text is empty.
    const QString description = mData->mainCompDescription().isEmpty() && main ? main->displayName()
                                                                                 : mData->mainCompDescription();
    writer.Key("description");
    writer.String(description.toUtf8().constData());
    writer.Key("config_v");
    writer.Int(dom->type() == kDOMTypeJX2 ? 3 : 2);
    writer.Key("version");
    writer.String(Core::NQVersion().c_str());
    writer.Key("uuid");
    writer.String(CreateStandardUUID().toUtf8().constData());
    writer.Key("size");
    writer.StartArray();
    // Without a main composition the size is [0, 0], and the duration and frame rate are 0, so the
    // keys are still present.
    writer.Int(main ? main->width() : 0);
    writer.Int(main ? main->height() : 0);
    writer.EndArray();
    writer.Key("duration");
    writer.Int(main ? main->durationInFrames() : 0);
    writer.Key("fps");
    WriteFrameRate(writer, main ? main->frameRate() : 0.0);
    writer.Key("type");
    int type = mData->templateType();
    // The 0x200 bit is added to the template type for this one type regardless of its assets, and
    // for the others as soon as one asset has text animation. The bin is needed only for that
    // search and may be null.
    if (type == kTemplateEditSDK) {
        type |= 0x200;
    } else if (bin) {
        for (AssetModel* asset : bin->assets(true)) {
            if (asset->hasTextAnimation()) {
                type |= 0x200;
                break;
            }
        }
    }
    writer.Int(type);
    writer.Key("tags");
    writer.StartArray();
    writer.EndArray();
}

void BaseZudezoda::exportVariousVersion(AssetsBin*, DOM* dom, JsonWriter& writer)
{
    // A named local, so that the reference below stays valid to the end of the method when the
    // document has no host facts.
    const DOM::HostFacts none;
    const DOM::HostFacts& facts = dom->hostFacts() ? *dom->hostFacts() : none;
    writer.Key("minimal_core_version");
    writer.String(
        StreamCoreVersionManager::MaximumCoreVersion(dom->type() == kDOMTypeJX1, facts.versionMatchNames).c_str());
    writer.Key("zudezoda_version");
    writer.String(QString("%1.%2.%3.%4").arg(3).arg(6).arg(4).arg("release").toUtf8().constData());
    writer.Key("ae_version");
    writer.String(facts.hostVersion.toUtf8().constData());
    writer.Key("os_version");
    WriteJsonString(writer, OSVersionSource() ? OSVersionSource()() : QSysInfo::prettyProductName());
}

void BaseZudezoda::exportAssetInfos(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles)
{
    bin->getReplaceableAssetTimeRange(dom);
    // A separate vector of pointers: sorting it leaves the order inside the bin alone.
    std::vector<AssetModel*> sorted = bin->assets(true);
    SortAssets(sorted);
    // Runs after the sort because the linked indices are gathered in list order, which makes them
    // ascend for editable assets, and before toJson so that the assets are written with fresh
    // links.
    collectEditorLinkData(sorted);
    writer.Key("assets");
    writer.StartArray();
    for (AssetModel* asset : sorted) {
        asset->toJson(dom, writer, preview, collectFiles);
    }
    writer.EndArray();
}

bool BaseZudezoda::collectAssetFiles(AssetsBin* bin, bool preview, DOMType type)
{
    const DOM* options = bin->document();
    // Editable assets are left out only when three things hold: this is no preview, the type is
    // JX2 and bit 16 of the document's export options is set. A bin without a document skips
    // nothing.
    const bool skipEditable = !preview && type == kDOMTypeJX2 && options && (options->exportOptions() & 16);
    bool copied = true;
    mCopyError.clear();
    for (AssetModel* asset : bin->assets(true)) {
        if (skipEditable && asset->isAssetEditable()) {
            continue;
        }
        QString reason;
        if (!asset->collectAssetFile(&reason)) {
            // A failure does not stop the loop, so the remaining files are still collected. Only
            // the reason of the first failure is kept; the result is false if any asset failed.
            if (copied) {
                mCopyError = reason;
            }
            copied = false;
        }
    }
    return copied;
}

QString BaseZudezoda::refusal(AssetsBin*, DOM*) const
{
    // An empty string stands for no refusal.
    return QString();
}

void BaseZudezoda::exportAnimationInfos(DOM* dom, JsonWriter& writer, bool)
{
    // Writes a bare array without a key, unlike the sections around it, so the caller must have
    // written the key or be at a place where a value is due.
    writer.StartArray();
    for (CompModel* comp : dom->comps()) {
        comp->animationToJson(writer);
    }
    writer.EndArray();
}

void BaseZudezoda::exportMainCompName(DOM* dom, JsonWriter& writer)
{
    writer.Key("main");
    writer.String(dom->mainComp() ? dom->mainComp()->getUniqueName().toUtf8().constData() : "");
}

void BaseZudezoda::exportCompInfos(DOM* dom, JsonWriter& writer, bool preview)
{
    writer.Key("comps");
    writer.StartArray();
    for (CompModel* comp : dom->comps()) {
        comp->toJson(writer, preview);
    }
    writer.EndArray();
}

void BaseZudezoda::exportUIGroupInfo(AssetsBin* bin, JsonWriter& writer, bool)
{
    writer.Key("ui_group");
    writer.StartArray();
    for (const AssetsBin::Group& group : bin->assetGroups()) {
        writer.StartObject();
        writer.Key("size");
        writer.StartArray();
        writer.Int(group.second.size.width());
        writer.Int(group.second.size.height());
        writer.EndArray();
        // The "extra" key is left out when there is no data, so a reader must treat it as
        // optional.
        if (!group.second.extraData.isEmpty()) {
            writer.Key("extra");
            writer.String(group.second.extraData.toUtf8().constData());
        }
        writer.Key("v");
        writer.Bool(group.second.hidden);
        writer.EndObject();
    }
    writer.EndArray();
}

QString BaseZudezoda::CreateStandardUUID()
{
    // A source that is set supplies the whole string as it is; the braces are stripped only from
    // Qt's own form.
    if (UUIDSource()) {
        return UUIDSource()();
    }
    return QUuid::createUuid().toString().remove('{').remove('}');
}

void BaseZudezoda::SetUUIDSource(std::function<QString()> source)
{
    UUIDSource() = std::move(source);
}

void BaseZudezoda::SetOSVersionSource(std::function<QString()> source)
{
    OSVersionSource() = std::move(source);
}

void BaseZudezoda::WriteFrameRate(JsonWriter& writer, double rate)
{
    const double rounded = std::round(rate); // half away from zero
    // A rate within a millionth of a whole number is written as an integer: 30.0000001 gives 30,
    // while 29.97 stays a decimal.
    if (std::fabs(rate - rounded) < 1e-6) {
        writer.Int64(static_cast<int64_t>(rounded));
        return;
    }
    // At three decimals 24000/1001 would shrink to 23.976, so the limit is raised to RapidJSON's
    // default for this one number. The writer is then left at three decimals for whatever follows.
    writer.SetMaxDecimalPlaces(324);
    writer.Double(rate);
    writer.SetMaxDecimalPlaces(3);
}

bool BaseZudezoda::AssetComesFirst(const AssetModel* a, const AssetModel* b)
{
    const bool aEditable = a->isAssetEditable();
    const bool bEditable = b->isAssetEditable();
    // Editable assets come before the others. Among themselves they ascend by group and then by
    // inner index, while the rest descend by index. So editable (group 1, inner 0), (1, 2), (2, 0)
    // are followed by plain assets 7, 4. The comparisons are strict, as std::sort requires: an
    // asset never comes before itself.
    if (!aEditable && !bEditable) {
        return a->getIndex() > b->getIndex();
    }
    if (aEditable && bEditable) {
        if (a->getGroup() == b->getGroup()) {
            return a->getInnerGroupIndex() < b->getInnerGroupIndex();
        }
        return static_cast<int>(a->getGroup()) < static_cast<int>(b->getGroup());
    }
    return aEditable;
}

void BaseZudezoda::collectEditorLinkData(const std::vector<AssetModel*>& assets)
{
    std::map<unsigned, QVector<int>> groups;
    std::vector<AssetEditorDataModel*> linked;
    for (AssetModel* asset : assets) {
        AssetEditorDataModel* data = asset->getEditorData();
        if (!data || !data->link) {
            continue;
        }
        // Old links are cleared first, so an asset whose group has shrunk to one linked member
        // ends with an empty list.
        data->linkedIndices.clear();
        linked.push_back(data);
        groups[asset->getGroup()].push_back(asset->getInnerGroupIndex());
    }
    for (AssetEditorDataModel* data : linked) {
        const QVector<int>& indices = groups[data->getAssetModel()->getGroup()];
        // A link needs a partner. Linked assets with inner indices 0 and 2 in one group both
        // receive [0, 2], their own index included; a single linked asset receives nothing.
        if (indices.size() > 1) {
            data->linkedIndices = indices;
        }
    }
}

void BaseZudezoda::SortAssets(std::vector<AssetModel*>& assets)
{
    std::sort(assets.begin(), assets.end(), AssetComesFirst);
}

BaseZudezoda* BaseZudezoda::Zudezoda(ZudezodaExtraData* data)
{
    if (!data) {
        return nullptr;
    }
    auto it = Factories().find(data->templateType());
    // A type without a registered factory gives null, just as null data does, so callers must
    // check the result.
    return it != Factories().end() ? it->second(data) : nullptr;
}

bool BaseZudezoda::Register(TemplateType type, Factory factory)
{
    // An empty factory removes the entry instead of storing a function that would throw when
    // called; a second factory for the same type replaces the first.
    if (factory) {
        Factories()[type] = std::move(factory);
    } else {
        Factories().erase(type);
    }
    // The constant result lets a registration serve as the initializer of a static variable.
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
