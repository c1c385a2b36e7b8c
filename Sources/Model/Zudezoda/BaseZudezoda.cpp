#include "Model/Zudezoda/BaseZudezoda.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QUuid>

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

std::map<int, BaseZudezoda::Factory>& Factories()
{
    static std::map<int, BaseZudezoda::Factory> factories;
    return factories;
}

std::function<QString()>& UUIDSource()
{
    static std::function<QString()> source;
    return source;
}

} // namespace

void BaseZudezoda::exportAnimationInfos(DOM* dom, JsonWriter& writer, bool)
{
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
    if (UUIDSource()) {
        return UUIDSource()();
    }
    return QUuid::createUuid().toString().remove('{').remove('}');
}

void BaseZudezoda::SetUUIDSource(std::function<QString()> source)
{
    UUIDSource() = std::move(source);
}

void BaseZudezoda::WriteFrameRate(JsonWriter& writer, double rate)
{
    const double rounded = std::round(rate); // half away from zero
    if (std::fabs(rate - rounded) < 1e-6) {
        writer.Int64(static_cast<int64_t>(rounded));
        return;
    }
    writer.SetMaxDecimalPlaces(324);
    writer.Double(rate);
    writer.SetMaxDecimalPlaces(3);
}

bool BaseZudezoda::AssetComesFirst(const AssetModel* a, const AssetModel* b)
{
    const bool aEditable = a->isAssetEditable();
    const bool bEditable = b->isAssetEditable();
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
    return it == Factories().end() ? nullptr : it->second(data);
}

bool BaseZudezoda::Register(TemplateType type, Factory factory)
{
    if (factory) {
        Factories()[type] = std::move(factory);
    } else {
        Factories().erase(type);
    }
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
