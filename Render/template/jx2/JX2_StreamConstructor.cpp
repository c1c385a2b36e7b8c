/*
 * Walks a JSON stream tree alongside the layer's own streams, matching nodes by match name and
 * writing flags, values and keyframes into the streams it finds. Named groups, indexed groups and
 * leaves have separate handlers. Where the file adds something, an effect, mask, shape item or
 * layer style is created first and its root stream is then filled by the same named-group walk.
 * The context pointer carries the enclosing PLGroup down to nested shape items and is null at the
 * layer level. Unusable nodes are passed over, so a bad child does not stop its siblings.
 */
#include "template/jx2/JX2_StreamConstructor.h"

#include "core/Vec2i.h"
#include "core/corelog.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "shapes/PLBrush.h"
#include "shapes/PLEffector.h"
#include "shapes/PLEllipse.h"
#include "shapes/PLGroup.h"
#include "shapes/PLPath.h"
#include "shapes/PLPolyStar.h"
#include "shapes/PLRect.h"
#include "template/jx2/JX2_AnimationConstructor.h"
#include "template/jx2/JX2_ValueLoader.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/RenderShapeLayer.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr const char* kEffectParade = "ADBE Effect Parade";
constexpr const char* kMarker = "ADBE Marker";
constexpr const char* kMaskParade = "ADBE Mask Parade";
constexpr const char* kMaskAtom = "ADBE Mask Atom";
constexpr const char* kRootVectorsGroup = "ADBE Root Vectors Group";
constexpr const char* kVectorsGroup = "ADBE Vectors Group";
constexpr const char* kSeparatedPosition = "ADBE Position_";

std::string stringOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

const rapidjson::Value* memberOfType(const rapidjson::Value& node, const char* key, rapidjson::Type type)
{
    // The type is compared exactly, and rapidjson has separate types for true and false, so this
    // helper does not suit booleans; those keys are read with IsBool instead.
    const rapidjson::Value* v = PropertyJson::member(node, key);
    return v != nullptr && v->GetType() == type ? v : nullptr;
}

const rapidjson::Value* stringMember(const rapidjson::Value& node, const char* key)
{
    return memberOfType(node, key, rapidjson::kStringType);
}

const rapidjson::Value* intMember(const rapidjson::Value& node, const char* key)
{
    const rapidjson::Value* v = PropertyJson::member(node, key);
    return v != nullptr && v->IsInt() ? v : nullptr;
}

const rapidjson::Value* arrayMember(const rapidjson::Value& node, const char* key)
{
    return memberOfType(node, key, rapidjson::kArrayType);
}

} // namespace

void JX2_StreamConstructor::SetStreamFlags(const std::shared_ptr<BaseStream>& stream, const rapidjson::Value& node)
{
    if (!stream) {
        return;
    }
    // A missing or non-integer "f" leaves the stream's current flags alone.
    if (const rapidjson::Value* f = intMember(node, "f")) {
        stream->setFlags(static_cast<unsigned>(f->GetInt()));
    }
}

void JX2_StreamConstructor::ConstructStream(RenderLayer* layer, const rapidjson::Value& node)
{
    const rapidjson::Value* m = node.IsObject() ? stringMember(node, "m") : nullptr;
    if (layer == nullptr || m == nullptr) {
        JXLogError("Could not find stream's match name");
        return;
    }
    const std::shared_ptr<NamedGroupStream>& root = layer->rootStream();
    const std::string name = stringOf(*m);
    // A different root name is logged but not refused: the children are matched by their own
    // names, so the tree can still be filled.
    if (name != root->matchName()) {
        JXLogWarn("match name '%s' does not match '%s'", root->matchName().c_str(), name.c_str());
    }
    ConstructNamedStream(layer, root, node, nullptr);
}

void JX2_StreamConstructor::ConstructNamedStream(
    RenderLayer* layer, const std::shared_ptr<NamedGroupStream>& group, const rapidjson::Value& node, void* context)
{
    if (!group || !node.IsObject()) {
        return;
    }
    SetStreamFlags(group, node);
    const rapidjson::Value* children = arrayMember(node, "gs");
    if (children == nullptr || children->Empty()) {
        return;
    }
    for (const rapidjson::Value& child : children->GetArray()) {
        const rapidjson::Value* m = child.IsObject() ? stringMember(child, "m") : nullptr;
        const rapidjson::Value* g = child.IsObject() ? intMember(child, "g") : nullptr;
        if (m == nullptr || g == nullptr) {
            continue;
        }
        const std::string matchName = stringOf(*m);
        // The lookup goes by match name, so children may come in a different order from the
        // group's. A child the group lacks is either used up by ConstructMissingChild or comes
        // back as a new stream to be filled below.
        std::shared_ptr<BaseStream> stream = group->stream(matchName);
        if (!stream && ConstructMissingChild(layer, group, matchName, child, context, stream)) {
            continue;
        }
        // The file's "g" must agree with the real stream's grouping type, or the node would go to
        // a handler that expects another layout. A stream that is still null, as for an unknown
        // name, stops here too.
        if (!stream || stream->groupingType() != g->GetInt()) {
            continue;
        }
        switch (stream->groupingType()) {
        case BaseStream::kGroupingIndexed:
            ConstructIndexedStream(layer, std::dynamic_pointer_cast<IndexedGroupStream>(stream), child, context);
            break;
        case BaseStream::kGroupingNamed:
            ConstructNamedStream(layer, std::dynamic_pointer_cast<NamedGroupStream>(stream), child, context);
            break;
        case BaseStream::kGroupingLeaf:
            ConstructKeyframeStream(layer, stream, matchName, child);
            break;
        default:
            break;
        }
    }
}

bool JX2_StreamConstructor::ConstructMissingChild(RenderLayer* layer, const std::shared_ptr<NamedGroupStream>& group,
    const std::string& matchName, const rapidjson::Value& child, void* context, std::shared_ptr<BaseStream>& created)
{
    (void)context;
    // A style the group lacks is created on demand. The shared pointer takes ownership, the layer
    // receives the style, and its root stream goes back through created, so the caller fills it
    // like an existing stream. A style that cannot be made returns true, which makes the caller
    // skip the node.
    if (group->matchName() == RenderAVLayer::kLayerStylesMatchName) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        RenderLayerStyle* style = av != nullptr ? RenderLayerStyleManager::createLayerStyle(matchName, av) : nullptr;
        if (style == nullptr) {
            return true;
        }
        std::shared_ptr<RenderLayerStyle> shared(style);
        av->addLayerStyle(shared);
        created = style->rootStream();
        return false;
    }
    // A marker has no stream to fill: ConstructMarker reads the node directly, and true tells the
    // caller to move on.
    if (matchName == kMarker) {
        ConstructMarker(layer, child);
        return true;
    }
    return false;
}

void JX2_StreamConstructor::ConstructKeyframeStream(RenderLayer* layer, const std::shared_ptr<BaseStream>& stream,
    const std::string& matchName, const rapidjson::Value& node)
{
    auto leaf = std::dynamic_pointer_cast<KeyframeStream>(stream);
    if (!leaf) {
        return;
    }
    SetStreamFlags(leaf, node);
    // The integer "t" is needed to decode the value, so without it neither "k" nor "v" is read.
    // Keyframes take precedence over a constant, and a constant that fails to load leaves the
    // stream's default as it was.
    if (const rapidjson::Value* t = intMember(node, "t")) {
        if (const rapidjson::Value* k = arrayMember(node, "k")) {
            JX2_AnimationConstructor::AddKeyframes(leaf, t->GetInt(), *k, matchName, false);
        } else if (const rapidjson::Value* v = PropertyJson::member(node, "v")) {
            if (std::shared_ptr<PropertyValue> value = JX2_ValueLoader::LoadStreamValue(t->GetInt(), *v, matchName)) {
                leaf->setDefaultValue(*value);
            }
        }
    }
    // The prefix is 14 characters long, so "ADBE Position_0" matches and plain "ADBE Position"
    // does not. Such a node switches the transform to separate dimensions even if it brought no
    // usable value.
    if (layer != nullptr && leaf->matchName().compare(0, 14, kSeparatedPosition) == 0 && layer->transformManager()) {
        layer->transformManager()->setSeparateDimensions(true);
    }
}

void JX2_StreamConstructor::ConstructIndexedStream(
    RenderLayer* layer, const std::shared_ptr<IndexedGroupStream>& group, const rapidjson::Value& node, void* context)
{
    if (!group || !node.IsObject()) {
        return;
    }
    SetStreamFlags(group, node);
    const rapidjson::Value* children = arrayMember(node, "gs");
    if (children == nullptr) {
        return;
    }
    const std::string& groupName = group->matchName();
    for (const rapidjson::Value& child : children->GetArray()) {
        const rapidjson::Value* m = child.IsObject() ? stringMember(child, "m") : nullptr;
        const rapidjson::Value* g = child.IsObject() ? intMember(child, "g") : nullptr;
        const rapidjson::Value* i = child.IsObject() ? intMember(child, "i") : nullptr;
        if (m == nullptr || g == nullptr || i == nullptr || arrayMember(child, "gs") == nullptr) {
            continue;
        }
        const std::string matchName = stringOf(*m);
        // The name of this group, not of the child, decides which builder runs. Indexed groups
        // with other names get their flags, but their children are ignored.
        if (groupName == kEffectParade) {
            if (g->GetInt() == BaseStream::kGroupingNamed) {
                ConstructEffect(layer, matchName, i->GetInt(), child);
            }
        } else if (groupName == kMaskParade) {
            ConstructMask(layer, matchName, child);
        } else if (groupName == kRootVectorsGroup || groupName == kVectorsGroup) {
            ConstructShapeItem(layer, matchName, i->GetInt(), child, context);
        }
    }
}

void JX2_StreamConstructor::ConstructEffect(
    RenderLayer* layer, const std::string& matchName, int index, const rapidjson::Value& node)
{
    if (layer == nullptr) {
        return;
    }
    RenderEffect* effect = RenderEffectManager::createEffect(matchName, layer);
    if (effect == nullptr) {
        JXLogWarn("Unsupported effect: '%s'", matchName.c_str());
        return;
    }
    // The effect joins the layer before its streams are filled. A negative index is taken as 0,
    // because the cast to size_t would turn -1 into a huge position.
    layer->insertEffectAt(effect, index < 0 ? 0 : static_cast<size_t>(index));
    ConstructNamedStream(layer, effect->rootStream(), node, nullptr);
    SetStreamFlags(effect->rootStream(), node);
    const rapidjson::Value* s = arrayMember(node, "s");
    if (s != nullptr && s->Size() >= 2) {
        double w = 0;
        double h = 0;
        PropertyJson::readNumber((*s)[0], w);
        PropertyJson::readNumber((*s)[1], h);
        effect->setOriginalDataRatio(Vec2i(PropertyJson::toInt32(w), PropertyJson::toInt32(h)));
    }
    // Takes a boolean or an integer, where nonzero means true. A missing key or another type
    // leaves the effect's own setting in place.
    const rapidjson::Value* follow = PropertyJson::member(node, "follow_adjustment_host");
    if (follow != nullptr && follow->IsBool()) {
        effect->setFollowAdjustmentHost(follow->GetBool());
    } else if (follow != nullptr && follow->IsInt()) {
        effect->setFollowAdjustmentHost(follow->GetInt() != 0);
    }
}

void JX2_StreamConstructor::ConstructMask(
    RenderLayer* layer, const std::string& matchName, const rapidjson::Value& node)
{
    auto* av = dynamic_cast<RenderAVLayer*>(layer);
    if (av == nullptr || !av->maskGroup() || matchName != kMaskAtom) {
        return;
    }
    auto mask = std::make_shared<MaskPath>();
    // Mode, inversion and ID are plain keys of the node, not streams, and a missing one leaves the
    // MaskPath default. They are set before addMask, so the group receives a mask that already has
    // its ID.
    if (const rapidjson::Value* mode = intMember(node, "mm")) {
        mask->setMaskMode(mode->GetInt());
    }
    const rapidjson::Value* inverse = PropertyJson::member(node, "mi");
    if (inverse != nullptr && inverse->IsBool()) {
        mask->setInverse(inverse->GetBool());
    }
    if (const rapidjson::Value* id = intMember(node, "mid")) {
        mask->setMaskId(id->GetInt());
    }
    av->maskGroup()->addMask(mask);
    ConstructNamedStream(layer, mask->rootStream(), node, nullptr);
}

void JX2_StreamConstructor::ConstructShapeItem(
    RenderLayer* layer, const std::string& matchName, int index, const rapidjson::Value& node, void* context)
{
    auto* shapeLayer = dynamic_cast<RenderShapeLayer*>(layer);
    if (shapeLayer == nullptr) {
        return;
    }
    // The void pointer must come from a PLGroup pointer, as in the recursive call below, since
    // static_cast cannot check it. A null context means the item sits at the top level and belongs
    // to the shape layer's root group.
    PLGroup* parent = context != nullptr ? static_cast<PLGroup*>(context) : shapeLayer->rootGroup().get();
    if (parent == nullptr) {
        return;
    }
    if (matchName == PLGroup::kMatchName) {
        auto group = std::make_shared<PLGroup>(layer);
        // The group is passed as the context of its own subtree, so items found inside attach to
        // it and not to its parent. It is filled first and joins the parent at index afterwards.
        ConstructNamedStream(layer, group->rootStream(), node, group.get());
        parent->addGroup(group, index);
        return;
    }
    std::shared_ptr<PLPath> path;
    // The constructor arguments below are starting values: streams in the node overwrite them, and
    // those the file leaves out keep them.
    if (matchName == PLPath::kMatchName) {
        path = std::make_shared<PLPath>();
    } else if (matchName == PLRect::kMatchName) {
        path = std::make_shared<PLRect>(Vec2T<float>(100, 100), Vec2T<float>(0, 0), 0.0f);
    } else if (matchName == PLEllipse::kMatchName) {
        path = std::make_shared<PLEllipse>(Vec2T<float>(0, 0), Vec2T<float>(0, 0));
    } else if (matchName == PLPolyStar::kMatchName) {
        path = std::make_shared<PLPolyStar>(PLPolyStar::PLPolyStarTypeStar, 5.0f, Vec2T<float>(0, 0), 50.0f, 100.0f);
    }
    if (path) {
        ConstructNamedStream(layer, path->rootStream(), node, nullptr);
        parent->addPath(path, index);
        return;
    }
    if (std::shared_ptr<PLEffector> effector = PLEffector::Create(matchName)) {
        ConstructNamedStream(layer, effector->rootStream(), node, nullptr);
        parent->addEffector(effector, index);
        return;
    }
    std::shared_ptr<PLBrush> brush;
    if (matchName == PLSolidStrokeBrush::kMatchName) {
        brush = std::make_shared<PLSolidStrokeBrush>(1, 1, 1);
    } else if (matchName == PLSolidFillBrush::kMatchName) {
        brush = std::make_shared<PLSolidFillBrush>(0, 0, 0);
    } else if (matchName == PLGradientStrokeBrush::kMatchName) {
        brush = std::make_shared<PLGradientStrokeBrush>();
    } else if (matchName == PLGradientFillBrush::kMatchName) {
        brush = std::make_shared<PLGradientFillBrush>();
    }
    // A name that no branch recognised leaves brush null, and the item is dropped without a
    // message.
    if (brush) {
        ConstructNamedStream(layer, brush->rootStream(), node, nullptr);
        parent->addBrush(brush, index);
    }
}

void JX2_StreamConstructor::ConstructMarker(RenderLayer* layer, const rapidjson::Value& node)
{
    std::string comment;
    double t = 0;
    double a = 0;
    double b = 0;
    if (layer == nullptr || !JX2_AnimationConstructor::ReadMarker(node, comment, t)
        || !JX2_AnimationConstructor::LocalInOut(layer, a, b)) {
        return;
    }
    const bool in = comment == "$$jx_in_stretch$$";
    const bool out = comment == "$$jx_out_stretch$$";
    const int type = JX2_AnimationConstructor::MarkerType(comment);
    // Markers with other comments stop here, before a record is made, so an ordinary marker does
    // not give the layer a time-extension record.
    if (!in && !out && type < 0) {
        return;
    }
    // Separate marker nodes of one layer add up to one record.
    auto data = layer->timeExtendData() ? std::make_shared<LayerTimeExtendData>(*layer->timeExtendData())
                                        : std::make_shared<LayerTimeExtendData>();
    // The comparisons are strict, so a marker on either end sets no extent. With a = 0 and b = 10,
    // an in marker at 2 gives inExtent 2, and an out marker at 7 gives outExtent 3.
    if (in && a < t && t < b) {
        data->inExtent = t - a;
    } else if (out && a < t && t < b) {
        data->outExtent = b - t;
    } else if (type >= 0) {
        data->type = type;
    }
    // The layer gets the updated copy in place of its old record, which is how an in extent from
    // one marker survives when the next one sets the out extent.
    layer->setTimeExtendData(data);
}

} // namespace Core
} // namespace NQVideoEngine
