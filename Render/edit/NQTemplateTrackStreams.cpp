// Template track queries over the loaded template: layers by UI key and by path, streams and keyframes by
// stream path, editable properties, replaceable streams, hit tests and property JSON.
#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/ColorT.h"
#include "core/JsonParse.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQTemplateConfigUtils.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/NQUtilTools.h"
#include "media/AVSource.h"
#include "properties/BaseStream.h"
#include "properties/IndexedGroupStream.h"
#include "properties/JsonMembers.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "runtime/CatchEditable.h"
#include "runtime/CatchLayerMatrix.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "template/ConfigUtils.h"
#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"
#include "template/TemplateStreamPathData.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Match names of the layer's transform group and of three streams inside it. A stream path is
// asked for with the group first and the stream second.
const char* const kTransformGroup = "ADBE Transform Group";
// The order here is the order in which paths are returned to callers.
const char* const kTransformNames[] = {"ADBE Scale", "ADBE Position", "ADBE Rotate Z"};

// Fills the part shared by groups and single properties, so both converters call it before adding
// their own fields.
void convertMember(NQJXEditableMember& target, const TemplateEditableMember& source)
{
    target.id = source.id;
    target.name = source.name;
    target.isGroup = source.isGroup;
    target.index = source.index;
    target.group = source.groupId;
}

// Declared ahead because convertGroup and convertAny call each other to walk nested groups.
std::shared_ptr<NQJXEditableMember> convertAny(const std::shared_ptr<TemplateEditableMember>& member);

std::shared_ptr<NQJXEditableProp> convertProp(const TemplateEditableProp& prop)
{
    auto out = std::make_shared<NQJXEditableProp>();
    convertMember(*out, prop);
    out->path = prop.path;
    // Default, maximum and minimum take the same conversion, so a property that holds a layer or
    // mask id ends up with an empty variant and not with a number.
    out->value = PropertyValueConvertToNQJXVariant(prop.defaultValue);
    out->maxValue = PropertyValueConvertToNQJXVariant(prop.maxValue);
    out->minValue = PropertyValueConvertToNQJXVariant(prop.minValue);
    out->ddc = prop.menus;
    out->pf = prop.is2D;
    out->type = prop.controlType;
    return out;
}

// Converts a group and, through convertAny, everything nested in it. Members that cannot be
// converted are left out, so the result may hold fewer members than the source; use a member's own
// index field and not its place in the list.
std::shared_ptr<NQJXEditableGroup> convertGroup(const TemplateEditableGroup& group)
{
    auto out = std::make_shared<NQJXEditableGroup>();
    convertMember(*out, group);
    out->d[0] = group.startTime;
    out->d[1] = group.endTime;
    for (const auto& member : group.editables) {
        if (auto converted = convertAny(member)) {
            out->members.push_back(converted);
        }
    }
    return out;
}

std::shared_ptr<NQJXEditableMember> convertAny(const std::shared_ptr<TemplateEditableMember>& member)
{
    if (!member) {
        return nullptr;
    }
    // The flag picks the branch and the cast confirms it. A member flagged as a group that is not
    // one gives null, and is not tried as a property.
    if (member->isGroup) {
        if (auto* group = dynamic_cast<TemplateEditableGroup*>(member.get())) {
            return convertGroup(*group);
        }
        return nullptr;
    }
    if (auto* prop = dynamic_cast<TemplateEditableProp*>(member.get())) {
        return convertProp(*prop);
    }
    return nullptr;
}

} // namespace

// ---- value conversion ----

namespace {

// The value converted to the stream's kind; empty (logged) when it is of another kind or size.
PropertyValue fittingValue(const KeyframeStream& stream, const NQJXVariant& value)
{
    // The target type comes from the stream and not from the variant. Callers recognise failure by
    // kNone and must check it before they write.
    PropertyValue converted = NQJXVariantConvertToPropertyValue(stream.valueType(), value);
    if (converted.type() == PropertyValue::kNone) {
        JXLogError("the value does not fit a stream of value type %d", stream.valueType());
    }
    return converted;
}

} // namespace

// Matches kinds strictly, with no padding or cutting: a two-part vector offered to a 3D stream
// gives kNone, as does a number offered to a colour. The spatial types share a branch with the
// plain ones and differ in the flag passed to the constructor.
PropertyValue NQJXVariantConvertToPropertyValue(int valueType, const NQJXVariant& variant)
{
    switch (valueType) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        if (variant.isVec3()) {
            const NQJXVec3 v = variant.getVec3();
            return PropertyValue(Vec3T<float>(v.x, v.y, v.z), valueType == PropertyValue::kSpatial3D);
        }
        break;
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        if (variant.isVec2()) {
            const NQJXVec2 v = variant.getVec2();
            return PropertyValue(Vec2T<float>(v.x, v.y), valueType == PropertyValue::kSpatial2D);
        }
        break;
    case PropertyValue::kOneD:
        if (variant.isNumber()) {
            return PropertyValue(variant.getDouble(), PropertyValue::kOneD);
        }
        break;
    case PropertyValue::kColor:
        if (variant.isColor()) {
            const NQJXColor c = variant.getColor();
            return PropertyValue(ColorT<float>(c.r, c.g, c.b, c.a));
        }
        break;
    case PropertyValue::kText:
        if (variant.isString()) {
            return PropertyValue(variant.getString());
        }
        break;
    default:
        break;
    }
    return PropertyValue();
}

// A null pointer passes the id check and is left to the general conversion.
NQJXVariant PropertyValueConvertToNQJXVariant(const std::shared_ptr<PropertyValue>& value)
{
    // As the general conversion, but layer and mask ids are no editable values here.
    if (value && (value->type() == PropertyValue::kLayerId || value->type() == PropertyValue::kMaskId)) {
        return NQJXVariant();
    }
    return NQUtilTools::PropertyValueToVariant(value);
}

// Builds a value from a plain number list. Given {1, 2, 3, 4}, a 2D stream takes (1, 2), a 3D
// stream (1, 2, 3) and a colour all four; {1} fits a one-dimensional stream but gives kNone for
// 2D.
PropertyValue ToPropertyValue(int valueType, const std::vector<float>& values)
{
    switch (valueType) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        if (values.size() >= 3) {
            return PropertyValue(Vec3T<float>(values[0], values[1], values[2]), valueType == PropertyValue::kSpatial3D);
        }
        break;
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        if (values.size() >= 2) {
            return PropertyValue(Vec2T<float>(values[0], values[1]), valueType == PropertyValue::kSpatial2D);
        }
        break;
    case PropertyValue::kOneD:
        if (!values.empty()) {
            return PropertyValue(static_cast<double>(values[0]), PropertyValue::kOneD);
        }
        break;
    case PropertyValue::kColor:
        if (values.size() >= 4) {
            return PropertyValue(ColorT<float>(values[0], values[1], values[2], values[3]));
        }
        break;
    case PropertyValue::kText:
        JXLogInfo("property stream type is string");
        break;
    default:
        break;
    }
    return PropertyValue();
}

// ---- paths ----

std::string NQTemplateTrackImpl::templatePrefix()
{
    // Without a config the prefix is empty, so a composition id is then looked up as written.
    Config* config = getConfig();
    return config != nullptr ? config->prefix() : std::string();
}

// Parses the path, finds the composition by its prefixed name, then the layer by id, and lets
// CatchEditable find the stream in it. Null covers each way this can fail: nothing loaded, an
// unreadable path, an unknown composition or no such stream.
std::shared_ptr<KeyframeStream> NQTemplateTrackImpl::searchKeyframeStreamForPath(const std::string& pathText)
{
    RenderData* data = getRenderData();
    if (data == nullptr || data->mainComp == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<TemplateStreamPathData> path = TemplateStreamPathData::CreateStreamPathData(pathText);
    RenderManager* render = manager();
    if (!path || render == nullptr) {
        return nullptr;
    }
    // With the prefix "p_" and the composition id "c1" the name looked up is "p_c1". The prefix is
    // what ties the path to this track's instance of the template.
    const std::string name = templatePrefix() + path->compId;
    // The render manager is itself a composition and may be the one meant, so its own name is
    // compared before its table is searched.
    RenderComp* comp = render->name() == name ? render : render->comp(name);
    return comp != nullptr ? CatchEditable::keyframeStreamOfLayer(comp->layer(path->layerId), *path) : nullptr;
}

std::string NQTemplateTrackImpl::getStreamPath(RenderLayer* layer, const std::list<std::string>& names)
{
    RenderData* data = getRenderData();
    if (data == nullptr || data->mainComp == nullptr || layer == nullptr) {
        return std::string();
    }
    return data->mainComp->getStreamPath(templatePrefix(), layer, names);
}

// A key may match several layers; the first one the search delivers is used. An empty key is
// refused before the search, so it cannot match layers that have no key.
RenderLayer* NQTemplateTrackImpl::firstLayerWithUIKey(const std::string& uiKey)
{
    RenderData* data = getRenderData();
    if (uiKey.empty() || data == nullptr || data->mainComp == nullptr) {
        return nullptr;
    }
    std::vector<RenderLayer*> found;
    data->mainComp->digLayersByUIKey(uiKey, found);
    return found.empty() ? nullptr : found.front();
}

// ---- layers by UI key ----

double NQTemplateTrackImpl::getLayerDurationByUIKey(const std::string& uiKey)
{
    RenderLayer* layer = firstLayerWithUIKey(uiKey);
    // Zero stands for a missing layer as well as for a layer without length, so callers cannot
    // tell the two apart.
    return layer != nullptr ? layer->layerDuration().seconds() : 0.0;
}

std::vector<double> NQTemplateTrackImpl::getLayerProtectTimeByUIKey(const std::string& uiKey)
{
    // The result has two entries in all cases, the extent at the in point and then the one at the
    // out point. Both stay 0 if the layer is missing or carries no time extension data.
    std::vector<double> result{0.0, 0.0};
    RenderLayer* layer = firstLayerWithUIKey(uiKey);
    if (layer != nullptr && layer->timeExtendData()) {
        result[0] = layer->timeExtendData()->inExtent;
        result[1] = layer->timeExtendData()->outExtent;
    }
    return result;
}

std::vector<std::string> NQTemplateTrackImpl::getStreamsOfLayerWithUIKey(const std::string& uiKey)
{
    std::vector<std::string> paths;
    RenderLayer* layer = firstLayerWithUIKey(uiKey);
    if (layer == nullptr) {
        return paths;
    }
    // Streams the layer lacks are skipped, so the result holds zero to three paths and a position
    // in it does not identify the stream.
    for (const char* name : kTransformNames) {
        std::string path = getStreamPath(layer, {kTransformGroup, name});
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

// ---- layers by path ----

bool NQTemplateTrackImpl::getLayerEditableStream(const std::string& path, std::vector<std::string>& streams)
{
    NQConfigUtilsImpl* utils = configUtilsImpl();
    RenderManager* render = manager();
    if (utils == nullptr || render == nullptr) {
        return false;
    }
    CatchEditable* catcher = render->catchEditable();
    // A null catcher gives a null layer, so the layer test in the next line also covers the use of
    // catcher after it.
    RenderAVLayer* layer = catcher != nullptr ? catcher->getLayerWithKey(utils->getPrefix(), path) : nullptr;
    return layer != nullptr && catcher->getLayerEditableStream(layer, streams);
}

void NQTemplateTrackImpl::setLayerEnabled(const std::string& path, bool enabled)
{
    // Called before any lookup, so a change is announced even if no layer is found afterwards. The
    // editing methods below follow the same order, while the reading ones do not call it.
    NQEditChanged();
    NQConfigUtilsImpl* utils = configUtilsImpl();
    RenderManager* render = manager();
    if (utils == nullptr || render == nullptr) {
        return;
    }
    CatchEditable* catcher = render->catchEditable();
    RenderAVLayer* layer = catcher != nullptr ? catcher->getLayerWithKey(utils->getPrefix(), path) : nullptr;
    if (layer != nullptr) {
        catcher->setLayerEnabled(layer, enabled);
    }
}

// ---- streams and keyframes ----

bool NQTemplateTrackImpl::setDefaultValueForKeyframeData(const std::string& path, const NQJXVariant& value)
{
    NQEditChanged();
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        return false;
    }
    // Conversion comes before the write, so a value of the wrong kind leaves the old default in
    // place.
    const PropertyValue converted = fittingValue(*stream, value);
    if (converted.type() == PropertyValue::kNone) {
        return false;
    }
    stream->setDefaultValue(converted);
    return true;
}

bool NQTemplateTrackImpl::addKeyframeData(
    const std::string& path, long long ms, const NQJXVariant& value, NQJXProgressInterpolatorType interpolator)
{
    NQEditChanged();
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        return false;
    }
    const PropertyValue converted = fittingValue(*stream, value);
    if (converted.type() == PropertyValue::kNone) {
        return false;
    }
    // The cast carries the number over unchanged, so both interpolator enums have to keep equal
    // values for equal kinds. getStreamDataWithPath relies on the same match in the other
    // direction.
    stream->addKeyframe(ms, converted, static_cast<ProgressInterpolatorType>(interpolator));
    return true;
}

bool NQTemplateTrackImpl::addKeyframeData(
    const std::string& path, long long ms, const NQJXVariant& value, NQJXVec2 inTangent, NQJXVec2 outTangent)
{
    NQEditChanged();
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        return false;
    }
    const PropertyValue converted = fittingValue(*stream, value);
    if (converted.type() == PropertyValue::kNone) {
        return false;
    }
    // This overload names no interpolator; the two tangents take its place in the stream's call.
    stream->addKeyframe(
        ms, converted, Vec2T<float>(inTangent.x, inTangent.y), Vec2T<float>(outTangent.x, outTangent.y));
    return true;
}

bool NQTemplateTrackImpl::setKeyframeData(const std::string& path, long long ms, const NQJXVariant& value)
{
    NQEditChanged();
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        return false;
    }
    const PropertyValue converted = fittingValue(*stream, value);
    // The stream is asked only if the value fits. Its own answer is passed on, so false can also
    // come from a fitting value that the stream did not set at that time.
    return converted.type() != PropertyValue::kNone && stream->setKeyframeValue(ms, converted);
}

bool NQTemplateTrackImpl::setKeyframesDifference(const std::string& path, const NQJXVariant& value)
{
    NQEditChanged();
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        return false;
    }
    // The difference must have the stream's own kind: a 2D stream needs a two-part vector here
    // too, not a single number.
    const PropertyValue converted = fittingValue(*stream, value);
    if (converted.type() == PropertyValue::kNone) {
        return false;
    }
    stream->setKeyframesDifference(converted);
    return true;
}

float NQTemplateTrackImpl::keyframeInterpolateRatio(
    const std::string& path, long long ms, NQJXVariant& from, NQJXVariant& to)
{
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        // Without a stream, from and to keep what the caller put in them. Zero can also be a real
        // ratio, so it does not prove that the path was wrong.
        return 0.0f;
    }
    std::shared_ptr<PropertyValue> a;
    std::shared_ptr<PropertyValue> b;
    // The stream hands back the two values around ms together with the ratio, and both are
    // converted even if a pointer is still null.
    const float ratio = stream->interpolatorRatio(ms, a, b);
    from = PropertyValueConvertToNQJXVariant(a);
    to = PropertyValueConvertToNQJXVariant(b);
    return ratio;
}

void NQTemplateTrackImpl::removeKeyframeData(const std::string& path, long long ms)
{
    NQEditChanged();
    // An unknown path is ignored without a result, unlike in the setters, which report it by
    // returning false.
    if (auto stream = searchKeyframeStreamForPath(path)) {
        stream->removeKeyframe(ms);
    }
}

void NQTemplateTrackImpl::clearKeyFrames(const std::string& path)
{
    NQEditChanged();
    if (auto stream = searchKeyframeStreamForPath(path)) {
        stream->clearKeyframes();
    }
}

// Builds a separate copy of the default value and the keyframes for the caller. Changing the
// returned object does not alter the stream; edits have to go through the path methods above.
std::shared_ptr<NQJXStreamData> NQTemplateTrackImpl::getStreamDataWithPath(const std::string& path)
{
    auto stream = searchKeyframeStreamForPath(path);
    if (!stream) {
        return nullptr;
    }
    auto data = std::make_shared<NQJXStreamData>();
    data->defaultValue = PropertyValueConvertToNQJXVariant(stream->defaultValue());
    for (const auto& entry : stream->keyframes()) {
        auto key = std::make_shared<NQJXKeyFrameData>();
        key->interpolator = static_cast<NQJXProgressInterpolatorType>(entry.second->interpolatorType());
        key->value = PropertyValueConvertToNQJXVariant(entry.second->value());
        // Tangents are zero unless the interpolator type is 32, the one case in which they are
        // read from the key. Callers should look at the type before giving a zero tangent any
        // meaning.
        key->inTangent = NQJXVec2{0, 0};
        key->outTangent = NQJXVec2{0, 0};
        if (static_cast<int>(entry.second->interpolatorType()) == 32) {
            const Vec2T<float> in = entry.second->easeCureInTangent();
            const Vec2T<float> out = entry.second->easeCureOutTangent();
            key->inTangent = NQJXVec2{in.x, in.y};
            key->outTangent = NQJXVec2{out.x, out.y};
        }
        // Keys keep the stream's own time as their map key, so a key found here can be addressed
        // with that number in setKeyframeData or removeKeyframeData.
        data->keyframes[entry.first] = key;
    }
    return data;
}

// ---- editable properties and replaceable streams ----

std::vector<std::shared_ptr<NQJXEditableMember>> NQTemplateTrackImpl::getEditablePropertys()
{
    std::vector<std::shared_ptr<NQJXEditableMember>> result;
    NQConfigUtilsImpl* utils = configUtilsImpl();
    if (utils == nullptr) {
        return result;
    }
    // Top-level members are converted one by one and nested ones follow by recursion. One that
    // does not convert is dropped without stopping the rest.
    for (const auto& member : utils->reader()->getEditablePropertys()) {
        if (auto converted = convertAny(member)) {
            result.push_back(converted);
        }
    }
    return result;
}

// Turns the config's replaceable assets into loaded sources by looking each key up in the render
// manager. Assets without a source are skipped, so out may be shorter than the asset list.
void NQTemplateTrackImpl::getReplaceableSources(std::vector<AVSource*>& out)
{
    NQJXConfigUtils* utils = getConfigUtils();
    RenderManager* render = manager();
    if (utils == nullptr || render == nullptr) {
        return;
    }
    for (const NQJXTemplateAsset& asset : utils->getReplaceableAsset()) {
        if (AVSource* source = render->source(asset.key)) {
            out.push_back(source);
        }
    }
}

// Makes one record per replaceable source, with the transform stream paths of the layers that draw
// it.
std::vector<NQJXReplaceableStream> NQTemplateTrackImpl::getReplaceStreams()
{
    std::vector<NQJXReplaceableStream> result;
    std::vector<AVSource*> sources;
    getReplaceableSources(sources);
    for (AVSource* source : sources) {
        NQJXReplaceableStream record;
        record.path = source->mainFile();
        record.config = source->getConfigJson();
        // Several layers can share a source and their paths go into one list: two layers with all
        // three streams give six paths, the first layer's three in front.
        for (RenderAVLayer* layer : source->passesUseThisSource()) {
            for (const char* name : kTransformNames) {
                std::string path = getStreamPath(layer, {kTransformGroup, name});
                if (!path.empty()) {
                    record.streamPaths.push_back(std::move(path));
                }
            }
        }
        // A source that yields no path, for example because no layer uses it, is left out of the
        // result.
        if (!record.streamPaths.empty()) {
            result.push_back(std::move(record));
        }
    }
    return result;
}

// ---- hit tests ----

void NQTemplateTrackImpl::getCurrentAVLayerPropertyFromTrack(std::vector<CatchLayerProperty>& out)
{
    RenderManager* render = manager();
    // The current render is read directly here, not through getRenderData, so the answer is about
    // the instance in use for drawing.
    if (mCurrentRender == nullptr || mCurrentRender->mainComp == nullptr || render == nullptr
        || render->catchEditable() == nullptr) {
        return;
    }
    render->catchEditable()->getCurrentAVLayerProperty(mCurrentRender->mainComp, out);
}

// Works in two stages for each chain of parents through which this track is found. The point is
// tested against the track's own bounding box first, and only a hit there leads on to the layers
// of the template.
void NQTemplateTrackImpl::hitPointAVLayerFromTrack(float x, float y, std::vector<CatchLayerProperty>& out)
{
    RenderManager* render = manager();
    if (mCurrentRender == nullptr || mCurrentRender->mainComp == nullptr || render == nullptr
        || render->catchEditable() == nullptr) {
        return;
    }
    std::vector<std::vector<RenderAVLayer*>> chains;
    render->catchEditable()->findLayerTree(this, chains, true);
    // Read once before the loop, so all chains are tested at the same time.
    const TimeUnit t = render->currentLocalTime();
    for (std::vector<RenderAVLayer*>& chain : chains) {
        std::vector<Vec2T<float>> corners;
        float depth = 0;
        if (!isPointInLayerTightBoundingBox(chain, corners, t, Vec2T<float>(x, y), depth, false)) {
            continue;
        }
        // These four vectors run in parallel: entry i of each describes the same hit. They start
        // with the track itself as entry 0, and hitPoint has to extend all of them together or the
        // loop below would pair a layer with another one's polygon or parents.
        std::vector<RenderAVLayer*> hits{this};
        std::vector<std::vector<Vec2T<float>>> polygons{corners};
        std::vector<float> depths{depth};
        std::vector<std::vector<RenderAVLayer*>> hitChains{chain};
        // Layers inside the template have the track as an extra parent, so it is appended to a
        // copy. The chain itself must stay as it is, because it is the parent chain of the track's
        // own hit.
        std::vector<RenderAVLayer*> extended = chain;
        extended.push_back(this);
        mCurrentRender->mainComp->hitPoint(extended, x, y, hits, polygons, depths, hitChains);
        for (size_t i = 0; i < hits.size(); ++i) {
            // The test also applies to entry 0, so a track that is an adjustment layer does not
            // report itself, though layers inside it still can.
            if (hits[i]->isAdjustmentLayer()) {
                continue;
            }
            out.emplace_back(hits[i], polygons[i], depths[i], CatchLayerProperty::CatchLayerParentPath(hitChains[i]));
        }
    }
}

// Walks the parent keys from left to right and then looks up the target with the prefix valid at
// that point. For "a||b" the parts are "a" at 0 and "b" at 3; the next start is 6, past the length
// of 4, which ends the loop.
RenderAVLayer* NQTemplateTrackImpl::parseLayerPath(
    const std::string& layerPath, const std::string& parentPath, std::vector<RenderAVLayer*>& chain)
{
    RenderManager* render = manager();
    CatchEditable* catcher = render != nullptr ? render->catchEditable() : nullptr;
    if (catcher == nullptr) {
        return nullptr;
    }
    std::string prefix;
    size_t from = 0;
    // The bound includes the length itself, so an empty path or a trailing separator gives one
    // empty part, which is skipped. A start beyond the length would make substr throw.
    while (from <= parentPath.size()) {
        size_t to = parentPath.find("||", from);
        if (to == std::string::npos) {
            to = parentPath.size();
        }
        const std::string part = parentPath.substr(from, to - from);
        if (!part.empty()) {
            // A key that finds no layer is passed over and the walk goes on, so the chain can be
            // shorter than the path.
            if (RenderAVLayer* found = catcher->getLayerWithKey(prefix, part)) {
                // Keys after this track belong to the template and need its prefix; keys before
                // it, and the track's own, are looked up without one. If the track is not in the
                // path, the target is looked up without a prefix as well.
                if (found == this) {
                    if (NQConfigUtilsImpl* utils = configUtilsImpl()) {
                        prefix = utils->getPrefix();
                    }
                }
                chain.push_back(found);
            }
        }
        from = to + 2;
    }
    return catcher->getLayerWithKey(prefix, layerPath);
}

bool NQTemplateTrackImpl::getLayerMatrices(
    const std::string& layerPath, const std::string& parentPath, std::vector<CatchLayerMatrix>& out, RectT<float>& rect)
{
    std::vector<RenderAVLayer*> chain;
    RenderAVLayer* layer = parseLayerPath(layerPath, parentPath, chain);
    if (layer == nullptr) {
        return false;
    }
    // Neither pointer is checked again, because parseLayerPath returns a layer only when both the
    // manager and its catcher exist.
    return manager()->catchEditable()->getLayerMatrices(layer, chain, out, rect);
}

bool NQTemplateTrackImpl::getTextLayerFinalBox(const std::string& layerPath, const std::string& parentPath,
    std::vector<CatchTextBox>& out, bool& isHorizontal, bool& trimEnd, float& fontSize)
{
    std::vector<RenderAVLayer*> chain;
    // The cast turns both a missing layer and a layer that is not text into null, so one test
    // handles the two cases.
    auto* text = dynamic_cast<RenderTextLayer*>(parseLayerPath(layerPath, parentPath, chain));
    if (text == nullptr) {
        return false;
    }
    // The box is worked out from the text layer's provider, with the parent chain supplied
    // separately.
    manager()->catchEditable()->getTextLayerFinalBox(text->provider(), chain, out, isHorizontal, trimEnd, fontSize);
    return true;
}

// ---- property JSON ----

void NQTemplateTrackImpl::setPropertyJson(const std::string& json)
{
    // Comes before the checks, so empty or unreadable JSON counts as a change too.
    NQEditChanged();
    if (json.empty()) {
        JXLogWarn("property json is empty");
        return;
    }
    // The precision limits the log to the first 256 bytes, as the text can be of any length.
    JXLogInfo("property json: %.*s", static_cast<int>(std::min<size_t>(json.size(), 256)), json.c_str());
    size_t skip = 0;
    // Steps over a UTF-8 byte order mark, which is not part of the JSON text. The casts are needed
    // because char may be signed, and 0xEF would then compare as a negative number.
    if (json.size() >= 3 && static_cast<unsigned char>(json[0]) == 0xEF && static_cast<unsigned char>(json[1]) == 0xBB
        && static_cast<unsigned char>(json[2]) == 0xBF) {
        skip = 3;
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, json.c_str() + skip, json.size() - skip, "template track property json")) {
        JXLogError("property json parse error...");
        return;
    }
    // The root has to be a non-empty array of entries; anything else ends the call without a
    // change.
    if (!document.IsArray() || document.Empty()) {
        return;
    }
    // Entries are handled independently: a bad one is logged and skipped, and defaults set by
    // earlier entries stay set.
    for (const rapidjson::Value& element : document.GetArray()) {
        const auto pathMember = element.IsObject() ? element.FindMember("path") : element.MemberEnd();
        if (!element.IsObject() || pathMember == element.MemberEnd() || !pathMember->value.IsString()) {
            JXLogWarn("parse property path doesn't exist, continue next path");
            continue;
        }
        // The length is passed along so that a zero character inside the string does not cut the
        // path short.
        const std::string path(pathMember->value.GetString(), pathMember->value.GetStringLength());
        JXLogDebug("property path: %s", path.c_str());
        std::vector<float> values;
        if (const rapidjson::Value* list = JsonMembers(element, "template track property").array("defaultValue")) {
            for (const rapidjson::Value& v : list->GetArray()) {
                // A refused element is dropped and not replaced by zero, so later numbers move up.
                // If one of three is refused, two are left, and a 3D stream then rejects the
                // entry.
                if (jsonTake(v, JsonKind::Number, "template track property \"defaultValue\"", nullptr)) {
                    values.push_back(static_cast<float>(v.GetDouble()));
                }
            }
            JXLogDebug("property value size: %d", static_cast<int>(values.size()));
            for (float v : values) {
                JXLogDebug("property value: %f", static_cast<double>(v));
            }
        }
        // Paths are resolved with the template's prefix, as every other stream-path operation of the track.
        auto stream = searchKeyframeStreamForPath(path);
        if (!stream) {
            JXLogError("property stream is nullptr");
            continue;
        }
        // The stream decides how many numbers are needed. A missing "defaultValue" leaves the list
        // empty, which fits no type, so the stream keeps its default.
        const PropertyValue converted = ToPropertyValue(stream->valueType(), values);
        if (converted.type() == PropertyValue::kNone) {
            JXLogError("property value of %s does not fit its stream (%d numbers), the default is kept", path.c_str(),
                static_cast<int>(values.size()));
            continue;
        }
        stream->setDefaultValue(converted);
    }
}

} // namespace NQEdit
