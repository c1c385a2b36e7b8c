/*
 * Mirrors the host's stream tree of a layer as a tree of nodes and writes that tree as JSON.
 * CreateStream picks the node class for a host reference, and the groups' loadStream calls it for
 * each child and recurses, so a tree must be loaded before it is written. A node owns its host
 * reference and a group also owns its children. Once an effect's children are loaded, nested
 * parameter groups are flattened and parameters renamed, which changes the paths and names seen
 * later. The writing passes skip children marked as left out.
 */
#include "Model/Stream/BaseStream.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "core/corelog.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Stream/ArbPropertyHandler.h"
#include "Model/Stream/MaskStream.h"
#include "Model/Stream/PropertyStream.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char kEffectParade[] = "ADBE Effect Parade";

// The buffer starts zeroed, so the result is an empty string if the host writes no name.
std::string MatchNameOf(SPBasicSuite* suite, AEGP_StreamRefH stream)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
    dynamic->AEGP_GetMatchName(stream, name);
    return name;
}

// Used for references that no node has taken over, and by the destructor for those a node owns.
void DisposeStream(SPBasicSuite* suite, AEGP_StreamRefH stream)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    streams->AEGP_DisposeStream(stream);
}

// Whether the node is an effect of a layer's effect parade.
bool IsEffect(const BaseStream* node)
{
    return node->parent() && std::strcmp(node->parent()->matchName(), kEffectParade) == 0;
}

} // namespace

// Takes ownership of stream, which the destructor gives back. Flags, names and depth are read once
// here, so later changes in the host are not seen by this node.
BaseStream::BaseStream(SPBasicSuite* suite, int pluginId, int kind, GroupStream* parent, AEGP_StreamRefH stream,
    int index, AEGP_LayerH layer)
    : mIndex(index)
    , mKind(kind)
    , mLayer(layer)
    , mStream(stream)
    , mParent(parent)
    , mSuite(suite)
{
    std::memset(mMatchName, 0, sizeof(mMatchName));
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    AEGP_DynStreamFlags flags = 0;
    dynamic->AEGP_GetDynamicStreamFlags(stream, &flags);
    mFlags = flags;
    mName = StreamHelper::GetStreamDisplayName(suite, pluginId, stream);
    char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
    dynamic->AEGP_GetMatchName(stream, name);
    // One byte less than the array is copied, so the zero left by the memset ends the name even
    // when it fills the array.
    std::memcpy(mMatchName, name, sizeof(mMatchName) - 1);
    A_long depth = 0;
    dynamic->AEGP_GetStreamDepth(stream, &depth);
    mDepth = depth;
    // The node's own step in the full path, such as "2:ADBE Effect Parade" for index 2. The root
    // group and renamed effect parameters replace it later.
    mPath = std::to_string(index) + ":" + mMatchName;

    // Only an effect records a size: that of the layer's source item or, for a layer without one,
    // that of the composition holding it.
    if (parentIsEffectParade()) {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
        AEGP_ItemH item = nullptr;
        layers->AEGP_GetLayerSourceItem(layer, &item);
        if (!item) {
            AEGP_CompH comp = nullptr;
            layers->AEGP_GetLayerParentComp(layer, &comp);
            if (comp) {
                SuiteScoper<AEGP_CompSuite21> comps(suite, kAEGPCompSuite, 21);
                comps->AEGP_GetItemFromComp(comp, &item);
            }
        }
        if (item) {
            A_long width = -1;
            A_long height = -1;
            items->AEGP_GetItemDimensions(item, &width, &height);
            mWidth = width;
            mHeight = height;
        }
    }
}

// For a group this runs after the derived destructor has deleted the children, so the children's
// references are released before the group's own.
BaseStream::~BaseStream()
{
    if (mStream) {
        // A destructor lets nothing out: without the suite the reference cannot be given back.
        try {
            DisposeStream(mSuite, mStream);
        } catch (int err) {
            JXLogError("stream %s was not released: the host refused the stream suite (error %d)", mPath.c_str(), err);
        }
    }
}

// Built on first use, so RegNamedStream can be called from a static initializer in another source
// file, whatever the initialization order.
std::map<std::string, BaseStream::CreateNamedGroupFunc>& BaseStream::NamedStreamConstructors()
{
    static std::map<std::string, CreateNamedGroupFunc> constructors;
    return constructors;
}

void BaseStream::RegNamedStream(std::string matchName, CreateNamedGroupFunc func)
{
    NamedStreamConstructors()[matchName] = func;
}

// Never gives null: a name without a registered class gets the default group, so CreateStream can
// call the result directly.
BaseStream::CreateNamedGroupFunc BaseStream::NamedGroup(const std::string& matchName)
{
    const auto& constructors = NamedStreamConstructors();
    const auto it = constructors.find(matchName);
    return it == constructors.end() ? &NamedGroupStream::CreatDefaultNamedGroupStream : it->second;
}

// Makes the node for one host reference. A returned node owns the reference; on null it still
// belongs to the caller, who must dispose of it. The children are not loaded here, which is the
// task of the caller's next step, loadStream.
BaseStream* BaseStream::CreateStream(
    SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
{
    // If the host reports no grouping, this value leads to the default case and a null result.
    AEGP_StreamGroupingType grouping = AEGP_StreamGroupingType_NONE;
    {
        SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
        dynamic->AEGP_GetStreamGroupingType(stream, &grouping);
    }
    switch (grouping) {
    case AEGP_StreamGroupingType_INDEXED_GROUP:
        return new IndexedGroupStream(suite, pluginId, parent, stream, index, layer);
    case AEGP_StreamGroupingType_NAMED_GROUP:
        // The match name selects the class, so a registered group type can override what is loaded
        // or how it is written.
        return NamedGroup(MatchNameOf(suite, stream))(suite, pluginId, parent, stream, index, layer);
    case AEGP_StreamGroupingType_LEAF: {
        AEGP_StreamType type = AEGP_StreamType_NO_DATA;
        {
            SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
            streams->AEGP_GetStreamType(stream, &type);
        }
        if (PropertyStream::IsValueNeedHandler(type)) {
            // Captured only through an arbitrary-data handler.
            if (!ArbPropertyHandlerFactory::Support(MatchNameOf(suite, stream))) {
                return nullptr;
            }
            return new PropertyStream(suite, pluginId, parent, stream, index, layer);
        }
        if (type == AEGP_StreamType_MASK) {
            return new MaskPropertyStream(suite, pluginId, parent, stream, index, layer);
        }
        return new PropertyStream(suite, pluginId, parent, stream, index, layer);
    }
    // A reference that is neither a group nor a leaf gets no node.
    default:
        return nullptr;
    }
}

bool BaseStream::parentIsEffectParade() const
{
    return mParent && std::strcmp(mParent->matchName(), kEffectParade) == 0;
}

// Joins the steps from the root down with "$$", for example "12:3-1$$4:ADBE Effect Parade". It is
// put together on each call, so it follows later changes to mPath or mParent made by renaming and
// lifting.
std::string BaseStream::streamFullPath() const
{
    return mParent ? mParent->streamFullPath() + "$$" + mPath : mPath;
}

// With inherit set, climbs to the nearest ancestor that has a mode of its own, and falls back to
// layer time when even the root inherits. Without it the node's own setting is returned, which may
// be StreamTimeModeInherit.
StreamTimeMode BaseStream::exportTimeMode(bool inherit) const
{
    const BaseStream* node = this;
    while (inherit && node->mExportTimeMode == StreamTimeModeInherit) {
        node = node->mParent;
        if (!node) {
            return StreamTimeModeLayer;
        }
    }
    return node->mExportTimeMode;
}

// Writes the fields shared by all nodes and leaves the rest to contentToJson, which runs inside
// the still open object and so must add key and value pairs.
void BaseStream::toJson(JsonWriter& writer, bool keyframesInline)
{
    writer.StartObject();
    const QByteArray name = mName.toUtf8();
    writer.Key("n");
    writer.String(name.constData(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Key("m");
    writer.String(writtenMatchName());
    writer.Key("i");
    writer.Int(mIndex);
    writer.Key("d");
    writer.Int(mDepth);
    writer.Key("f");
    writer.Int(mFlags);
    writer.Key("g");
    writer.Int(mKind);
    // The size goes out only for effects, and only when both sides are known and positive.
    if (parentIsEffectParade() && mWidth > 0 && mHeight > 0) {
        writer.Key("s");
        writer.StartArray();
        writer.Int(mWidth);
        writer.Int(mHeight);
        writer.EndArray();
    }
    contentToJson(writer, keyframesInline);
    writer.EndObject();
}

// ---- groups ----
GroupStream::GroupStream(SPBasicSuite* suite, int pluginId, int kind, GroupStream* parent, AEGP_StreamRefH stream,
    int index, AEGP_LayerH layer)
    : BaseStream(suite, pluginId, kind, parent, stream, index, layer)
{
    // The rest is for the root group of a layer, the only one without a parent.
    if (parent) {
        return;
    }
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    A_long id = -1;
    layers->AEGP_GetLayerID(layer, &id);
    mLayerId = id;
    AEGP_CompH comp = nullptr;
    layers->AEGP_GetLayerParentComp(layer, &comp);
    A_long layerIndex = -1;
    layers->AEGP_GetLayerIndex(layer, &layerIndex);
    mLayerIndex = layerIndex;
    SuiteScoper<AEGP_CompSuite21> comps(suite, kAEGPCompSuite, 21);
    AEGP_ItemH item = nullptr;
    comps->AEGP_GetItemFromComp(comp, &item);
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    A_long itemId = -1;
    items->AEGP_GetItemID(item, &itemId);
    mCompItemId = itemId;
    // Replaces the path set by the base constructor with composition item id, layer id and layer
    // index: item 12, layer id 3 and layer index 1 give "12:3-1". Every full path in the tree
    // starts with it.
    mPath = std::to_string(mCompItemId) + ":" + std::to_string(mLayerId) + "-" + std::to_string(mLayerIndex);
}

// Each node must be in exactly one group's child list, or it would be deleted twice.
GroupStream::~GroupStream()
{
    for (BaseStream* child : mChildren) {
        delete child;
    }
}

// Loads the children without any filter. A child keeps its host index i, so skipped streams leave
// gaps: if stream 1 of 0 to 2 gets no node, the two children have indexes 0 and 2.
void GroupStream::loadStream(SPBasicSuite* suite, int pluginId, double stretch)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(mStream, &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_StreamRefH ref = nullptr;
        dynamic->AEGP_GetNewStreamRefByIndex(pluginId, mStream, i, &ref);
        if (!ref) {
            continue;
        }
        BaseStream* child = CreateStream(suite, pluginId, this, ref, i, mLayer);
        if (!child) {
            // CreateStream took no ownership, so the reference is released here.
            DisposeStream(suite, ref);
            continue;
        }
        // Added before its own load, so if that load throws, the child already belongs to this
        // group and is freed with it.
        mChildren.push_back(child);
        child->loadStream(suite, pluginId, stretch);
    }
}

// A parameter that is left out does not count, so its keyframes alone do not make the group
// animated.
bool GroupStream::hasAnimation() const
{
    for (const BaseStream* child : mChildren) {
        if (!child->mLeftOut && child->hasAnimation()) {
            return true;
        }
    }
    return false;
}

void GroupStream::contentToJson(JsonWriter& writer, bool keyframesInline)
{
    writer.Key("gs");
    writer.StartArray();
    for (BaseStream* child : mChildren) {
        // The cast gives null for a leaf, so numProperties is asked of groups only, and a group
        // without properties is omitted.
        const auto* group = dynamic_cast<const GroupStream*>(child);
        if (!child->mLeftOut && (child->type() == KindProperty || (group && group->numProperties() > 0))) {
            child->toJson(writer, keyframesInline);
        }
    }
    writer.EndArray();
}

// Opens no array or object of its own, so what the descendants write lands directly in whatever
// the caller has open, however deep they sit.
void GroupStream::animationToJson(JsonWriter& writer)
{
    for (BaseStream* child : mChildren) {
        if (!child->mLeftOut && child->hasAnimation()) {
            child->animationToJson(writer);
        }
    }
}

// Gives an effect's parameters the names listed by ParameterStreamsOf, a map from host index to
// written name. An effect without such a table keeps the host's names. mMatchName is not changed,
// so getStream still finds a child by its host name.
void GroupStream::nameEffectParameters()
{
    const std::map<int, std::string>* streams = ParameterStreamsOf(mMatchName);
    if (!streams) {
        return;
    }
    // The listed names are collected so that a child already bearing one of them, without being
    // the parameter listed for it, can be recognised below.
    std::set<std::string> engineNames;
    for (const auto& entry : *streams) {
        engineNames.insert(entry.second);
    }
    // A host names a parameter "<effect>-<host index in four digits>".
    const std::string prefix = std::string(mMatchName) + "-";
    for (BaseStream* child : mChildren) {
        const std::string name = child->mMatchName;
        // For effect "E", the child "E-0003" gives the digits "0003" and so host index 3; a name
        // without the prefix gives an empty string.
        const std::string digits = name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : "";
        // Requiring exactly four digits also protects std::stoi, which throws on text without a
        // number. The unsigned char parameter is needed because isdigit is undefined for negative
        // values.
        const bool hostNamed = digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
        const auto listed = hostNamed ? streams->find(std::stoi(digits)) : streams->end();
        if (listed != streams->end()) {
            child->mWrittenName = listed->second;
            // The path is rebuilt with the written name, so streamFullPath and the JSON agree.
            child->mPath = std::to_string(child->mIndex) + ":" + listed->second;
        } else if (engineNames.count(name)) {
            // Written as it is, this child could appear under the same name as the parameter the
            // table maps to it.
            child->mLeftOut = true;
        }
    }
}

// Dissolves the named groups below an effect and keeps the order of their leaves: a, G(b, H(c)), d
// becomes a, b, c, d. Indexed groups are moved as a whole with their children. A lifted node keeps
// the index, depth and path step it was created with.
void GroupStream::liftNestedParameters()
{
    std::vector<BaseStream*> flat;
    std::function<void(BaseStream*)> lift = [&](BaseStream* node) {
        auto* group = node->type() == KindNamedGroup ? static_cast<GroupStream*>(node) : nullptr;
        if (!group) {
            // Set before the old group is deleted, so the node is not left with a pointer to a
            // destroyed parent.
            node->mParent = this;
            flat.push_back(node);
            return;
        }
        for (BaseStream* child : group->mChildren) {
            lift(child);
        }
        // The children now belong to flat; without emptying the list, the group's destructor would
        // delete them.
        group->mChildren.clear();
        delete group;
    };
    for (BaseStream* child : mChildren) {
        lift(child);
    }
    // Swapped only after the loop, which is still iterating over mChildren while flat is filled.
    mChildren.swap(flat);
}

// Compares the stored host index, not the position in mChildren, since skipped streams make the
// two differ.
BaseStream* GroupStream::getStream(int index) const
{
    for (BaseStream* child : mChildren) {
        if (child->index() == index) {
            return child;
        }
    }
    return nullptr;
}

// The first child with the name wins; a null name matches nothing.
BaseStream* GroupStream::getStream(const char* matchName) const
{
    for (BaseStream* child : mChildren) {
        if (matchName && std::strcmp(child->matchName(), matchName) == 0) {
            return child;
        }
    }
    return nullptr;
}

IndexedGroupStream::IndexedGroupStream(
    SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    : GroupStream(suite, pluginId, KindIndexedGroup, parent, stream, index, layer)
{
}

NamedGroupStream::NamedGroupStream(
    SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    : GroupStream(suite, pluginId, KindNamedGroup, parent, stream, index, layer)
{
}

NamedGroupStream* NamedGroupStream::CreatDefaultNamedGroupStream(
    SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
{
    return new NamedGroupStream(suite, pluginId, parent, stream, index, layer);
}

// The search starts at the group itself and climbs. Nested groups load before the effect lifts
// their children, so the effect is still among their ancestors at that time.
bool NamedGroupStream::exportHidden() const
{
    // An effect, or a group of parameters a host nests in one.
    for (const BaseStream* node = this; node; node = node->parent()) {
        if (IsEffect(node)) {
            return true;
        }
    }
    return false;
}

// Lets a derived group admit single hidden children by match name; the default admits none.
bool NamedGroupStream::forceExportHiddenStream(const std::string&) const
{
    return false;
}

// Adding no names means the group takes every child; a derived group adds names to restrict it.
void NamedGroupStream::supportedNames(std::vector<std::string>&) const { }

// Works like GroupStream::loadStream, but filters by visibility and name before a node is made.
// Each rejected reference must be disposed of here, since no node owns it.
void NamedGroupStream::loadStream(SPBasicSuite* suite, int pluginId, double stretch)
{
    std::vector<std::string> names;
    supportedNames(names);
    // The list restricts the group even once every name in it has admitted its child.
    const bool restricted = !names.empty();
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(mStream, &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_StreamRefH ref = nullptr;
        dynamic->AEGP_GetNewStreamRefByIndex(pluginId, mStream, i, &ref);
        if (!ref) {
            continue;
        }
        AEGP_DynStreamFlags flags = 0;
        dynamic->AEGP_GetDynamicStreamFlags(ref, &flags);
        const std::string match = MatchNameOf(suite, ref);
        // Tested before the name list, so a hidden child that is rejected does not use up the name
        // a visible one may need.
        if ((flags & AEGP_DynStreamFlag_HIDDEN) && !exportHidden() && !forceExportHiddenStream(match)) {
            DisposeStream(suite, ref);
            continue;
        }
        if (restricted) {
            auto it = std::find(names.begin(), names.end(), match);
            if (it == names.end()) {
                DisposeStream(suite, ref);
                continue;
            }
            // Each listed name admits one child. With names A and B, the first A is taken and a
            // second A is disposed of, unless the list holds A twice.
            names.erase(it);
        }
        BaseStream* child = CreateStream(suite, pluginId, this, ref, i, mLayer);
        if (!child) {
            DisposeStream(suite, ref);
            continue;
        }
        mChildren.push_back(child);
        child->loadStream(suite, pluginId, stretch);
    }
    if (parentIsEffectParade()) {
        // Lifting comes first so that parameters from nested groups are direct children when names
        // are assigned. Both steps need all children loaded, and they run only for the effect
        // itself, not for the groups nested in it.
        liftNestedParameters();
        nameEffectParameters();
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
