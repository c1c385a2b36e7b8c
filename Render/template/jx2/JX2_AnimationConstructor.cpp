/*
 * Applies animation records to layers that already exist. Each record names a stream by a path and
 * carries keyframes; ParseAnimation resolves the path to composition, layer and stream, then hands
 * the keyframes to AddKeyframes. Marker records for a layer that has no marker stream take another
 * route: ParseTimeExtendData reads them as instructions on how the layer's time may be extended.
 * Records that cannot be resolved are skipped one by one, so the compositions and their layers
 * must be built before this runs.
 */
#include "template/jx2/JX2_AnimationConstructor.h"

#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "runtime/RenderManager.h"
#include "template/TemplateStreamPathData.h"
#include "template/jx2/JX2_ValueLoader.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

#include <cmath>
#include <utility>

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr const char* kMarkerMatchName = "ADBE Marker";
// Interpolation codes of the keyframe records.
constexpr int kCodeBezier = 2;
constexpr int kCodeHold = 3;

// The index must be below the array's size, which the callers check beforehand, since rapidjson
// merely asserts it.
float floatAt(const rapidjson::Value& array, rapidjson::SizeType i)
{
    double v = 0;
    PropertyJson::readNumber(array[i], v);
    return static_cast<float>(v);
}

// The stream a path leads to from the layer's stream tree: the first keyframe stream of the walk, else null.
// A named group without the step's stream ends the walk; markerMissing tells whether that step was a marker.
std::shared_ptr<KeyframeStream> walkPath(
    const RenderLayer* layer, const TemplateStreamPathData& path, std::string& stepName, bool& markerMissing)
{
    markerMissing = false;
    std::shared_ptr<BaseStream> current = layer->rootStream();
    // Each step goes one level down: a named group is searched by the step's name, an indexed
    // group by its index. The first keyframe stream ends the walk and any steps after it are
    // ignored. A path that stops at a group yields null.
    for (const TemplateStreamPathData::Step& step : path.streams) {
        std::shared_ptr<BaseStream> next;
        if (auto named = std::dynamic_pointer_cast<NamedGroupStream>(current)) {
            next = named->stream(step.name);
            if (!next) {
                // This is how a marker record is told from a broken path: both give null, but the
                // flag sends the former to ParseTimeExtendData. If the layer does have a marker
                // stream, the walk goes on through it as usual.
                markerMissing = step.name == kMarkerMatchName;
                return nullptr;
            }
        } else if (auto indexed = std::dynamic_pointer_cast<IndexedGroupStream>(current)) {
            // The cast below would turn a negative index into a huge unsigned one.
            if (step.index < 0) {
                return nullptr;
            }
            next = indexed->stream(static_cast<unsigned>(step.index));
        }
        if (!next) {
            return nullptr;
        }
        if (auto leaf = std::dynamic_pointer_cast<KeyframeStream>(next)) {
            stepName = step.name;
            return leaf;
        }
        current = next;
    }
    return nullptr;
}

} // namespace

// Uses the manager both as root composition and as the source of the others. A null manager is
// harmless, because the overload returns on a null root before it calls the lookup.
void JX2_AnimationConstructor::ParseAnimation(RenderManager* manager, const rapidjson::Value& records,
    const std::map<long long, std::string>& compNamesById, bool holdKeyframes)
{
    ParseAnimation(
        manager, [manager](const std::string& name) { return manager->comp(name); }, records, compNamesById,
        holdKeyframes);
}

void JX2_AnimationConstructor::ParseAnimation(RenderComp* root, const CompLookup& lookup,
    const rapidjson::Value& records, const std::map<long long, std::string>& compNamesById, bool holdKeyframes)
{
    if (root == nullptr || !records.IsArray() || records.Empty()) {
        return;
    }
    for (const rapidjson::Value& record : records.GetArray()) {
        const rapidjson::Value* p = PropertyJson::member(record, "p");
        const rapidjson::Value* k = PropertyJson::member(record, "k");
        if (p == nullptr || !p->IsString() || k == nullptr || !k->IsArray()) {
            continue;
        }
        const std::shared_ptr<TemplateStreamPathData> path
            = TemplateStreamPathData::CreateStreamPathData(std::string(p->GetString(), p->GetStringLength()));
        if (!path) {
            continue;
        }
        // Paths carry a numeric composition id while compositions are found by name, so the map
        // translates between them. An id missing from the map drops the record.
        const auto name = compNamesById.find(path->getCompIdNumber());
        if (name == compNamesById.end()) {
            continue;
        }
        // The root is matched by name before the lookup is asked, so the lookup need not know it.
        // With an empty lookup, records of other compositions are skipped.
        RenderComp* comp = name->second == root->name() ? root : (lookup ? lookup(name->second) : nullptr);
        if (comp == nullptr) {
            continue;
        }
        RenderLayer* layer = comp->layer(path->layerId);
        if (layer == nullptr) {
            continue;
        }
        std::string stepName;
        bool marker = false;
        const std::shared_ptr<KeyframeStream> stream = walkPath(layer, *path, stepName, marker);
        if (marker) {
            ParseTimeExtendData(layer, *k);
            continue;
        }
        if (!stream) {
            continue;
        }
        // The record's own integer "t" decides how its values are read; without it the stream's
        // type does.
        const rapidjson::Value* t = PropertyJson::member(record, "t");
        const int valueType = t != nullptr && t->IsInt() ? t->GetInt() : stream->valueType();
        AddKeyframes(stream, valueType, *k, stepName, holdKeyframes);
    }
}

// Gives the layer's visible range on its local clock by undoing start time and stretch. With start
// 1 s, in point 3 s, duration 4 s and stretch 2, in is (3 - 1) / 2 = 1 and out is 1 + 4 / 2 = 3. A
// stretch near zero is refused before the division, leaving both outputs untouched. A negative
// stretch gives out below in.
bool JX2_AnimationConstructor::LocalInOut(const RenderLayer* layer, double& in, double& out)
{
    const double stretch = layer->stretch();
    if (!std::isfinite(stretch) || std::fabs(stretch) < 1e-9) {
        return false;
    }
    in = (layer->layerInPoint().seconds() - layer->layerStartTime().seconds()) / stretch;
    out = in + layer->layerDuration().seconds() / stretch;
    return std::isfinite(in) && std::isfinite(out);
}

// The comment and time sit in the nested object "v". Both outputs are written only on success, so
// a failed read leaves them as they were.
bool JX2_AnimationConstructor::ReadMarker(const rapidjson::Value& record, std::string& comment, double& time)
{
    const rapidjson::Value* v = PropertyJson::member(record, "v");
    if (v == nullptr || !v->IsObject()) {
        return false;
    }
    const rapidjson::Value* c = PropertyJson::member(*v, "c");
    const rapidjson::Value* t = PropertyJson::member(*v, "t");
    if (c == nullptr || !c->IsString() || t == nullptr || !t->IsNumber()) {
        return false;
    }
    comment.assign(c->GetString(), c->GetStringLength());
    time = t->GetDouble();
    return true;
}

// Maps a marker comment to its extension type by exact match. The result -1 means that the comment
// names no type; the in, out and separation marks are handled by ParseTimeExtendData itself.
int JX2_AnimationConstructor::MarkerType(const std::string& comment)
{
    if (comment == "$$jx_stretch$$") {
        return LayerTimeExtendData::Stretch;
    }
    if (comment == "$$jx_timeloop$$") {
        return LayerTimeExtendData::TimeLoop;
    }
    if (comment == "$$jx_oneshot$$") {
        return LayerTimeExtendData::OneShot;
    }
    if (comment == "$$jx_custom$$") {
        return LayerTimeExtendData::Custom;
    }
    return -1;
}

// Gathers the marks from the records first, in whatever order they come, then checks them against
// the layer's range. When a mark occurs twice the later one wins.
void JX2_AnimationConstructor::ParseTimeExtendData(RenderLayer* layer, const rapidjson::Value& markers)
{
    if (layer == nullptr || !markers.IsArray() || markers.Empty()) {
        return;
    }
    // Zero stands for "no mark" in both variables for the rest of the method.
    double in = 0;
    double out = 0;
    int type = LayerTimeExtendData::Stretch;
    int separation = 0;
    bool recognised = false;
    for (const rapidjson::Value& record : markers.GetArray()) {
        std::string comment;
        double t = 0;
        if (!ReadMarker(record, comment, t)) {
            continue;
        }
        if (comment == "$$jx_in_stretch$$") {
            in = t;
        } else if (comment == "$$jx_out_stretch$$") {
            out = t;
        } else if (comment == "$$jx_separation$$") {
            separation = 1;
        } else {
            const int named = MarkerType(comment);
            // Foreign comments do not count as recognised, so a layer with ordinary markers alone
            // gets no extension data.
            if (named < 0) {
                continue;
            }
            type = named;
        }
        recognised = true;
    }
    double a = 0;
    double b = 0;
    if (!recognised || !LocalInOut(layer, a, b)) {
        return;
    }
    auto data = std::make_shared<LayerTimeExtendData>();
    data->separation = separation;
    data->type = type;
    if (!(a < in && in < b)) {
        in = 0;
    }
    // A mark must lie strictly inside the local range; one on the edge or beyond counts as not
    // set. The data is still attached then, with the type and separation found.
    if (!(a < out && out < b)) {
        out = 0;
    }
    // Marks given in reverse are put in order. The test for 0 keeps an absent out mark from being
    // swapped with a valid in mark.
    if (out != 0 && out < in) {
        std::swap(in, out);
    }
    // Extents are distances from the two ends, not times. With a local range of 0 to 10 and marks
    // at 2 and 7, inExtent is 2 and outExtent is 10 - 7 = 3.
    if (in != 0) {
        data->inExtent = in - a;
    }
    if (out != 0) {
        data->outExtent = b - out;
    }
    layer->setTimeExtendData(data);
}

void JX2_AnimationConstructor::AddKeyframes(const std::shared_ptr<KeyframeStream>& stream, int valueType,
    const rapidjson::Value& keyframes, const std::string& matchName, bool holdKeyframes)
{
    if (!stream || !keyframes.IsArray()) {
        return;
    }
    for (const rapidjson::Value& record : keyframes.GetArray()) {
        const rapidjson::Value* t = PropertyJson::member(record, "t");
        const rapidjson::Value* i = PropertyJson::member(record, "i");
        const rapidjson::Value* v = PropertyJson::member(record, "v");
        // The code "i" is required even when holdKeyframes makes its value irrelevant; a record
        // without it is dropped.
        if (t == nullptr || !t->IsNumber() || i == nullptr || !i->IsInt() || v == nullptr) {
            continue;
        }
        // Record times are in seconds and stream times in whole milliseconds, so 1.5 becomes 1500.
        // The same number later addresses the keyframe when its tangents are set.
        const long long ms = PropertyJson::toInt64(t->GetDouble() * 1000.0);
        std::shared_ptr<PropertyValue> value = JX2_ValueLoader::LoadStreamValue(valueType, *v, matchName);
        if (!value && (valueType == PropertyValue::k3D || valueType == PropertyValue::kSpatial3D)) {
            // A two-dimensional layer's values of a three-dimensional stream (its scale, position, anchor) come
            // as pairs, as its static value does.
            value = JX2_ValueLoader::LoadStreamValue(
                valueType == PropertyValue::k3D ? PropertyValue::k2D : PropertyValue::kSpatial2D, *v, matchName);
        }
        if (!value) {
            continue;
        }
        // Holding overrides the record's own interpolation and skips its spatial tangents too.
        if (holdKeyframes) {
            stream->addKeyframe(ms, *value, kInterpolatorHold);
            continue;
        }
        const int code = i->GetInt();
        const rapidjson::Value* e = PropertyJson::member(record, "e");
        // A Bezier record needs at least four curve numbers, passed on as two pairs; with fewer it
        // falls through to the linear case.
        if (code == kCodeHold) {
            stream->addKeyframe(ms, *value, kInterpolatorHold);
        } else if (code == kCodeBezier && e != nullptr && e->IsArray() && e->Size() >= 4) {
            stream->addKeyframe(
                ms, *value, Vec2T<float>(floatAt(*e, 0), floatAt(*e, 1)), Vec2T<float>(floatAt(*e, 2), floatAt(*e, 3)));
        } else {
            // Linear for every other code, 4 included: the curve the host gives that code is not defined here.
            stream->addKeyframe(ms, *value, kInterpolatorLinear);
        }
        // Tangents are attached by time, so the keyframe must have been added first. Four numbers
        // are two 2D tangents with z set to 0, six or more are two 3D ones, and other lengths are
        // ignored.
        const rapidjson::Value* s = PropertyJson::member(record, "s");
        if (s != nullptr && s->IsArray()) {
            if (s->Size() == 4) {
                stream->setKeyframeSpatialTangent(ms, Vec3T<float>(floatAt(*s, 0), floatAt(*s, 1), 0),
                    Vec3T<float>(floatAt(*s, 2), floatAt(*s, 3), 0));
            } else if (s->Size() >= 6) {
                stream->setKeyframeSpatialTangent(ms, Vec3T<float>(floatAt(*s, 0), floatAt(*s, 1), floatAt(*s, 2)),
                    Vec3T<float>(floatAt(*s, 3), floatAt(*s, 4), floatAt(*s, 5)));
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
