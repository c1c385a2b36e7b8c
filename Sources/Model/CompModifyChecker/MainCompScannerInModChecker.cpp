/*
 * Reduces the host's project to a tree of plain ids, match names and flags, writes that tree as
 * JSON, reads it back and compares two trees. Nodes keep no host handles, so a tree stays usable
 * after the scan that built it. A root built from a composition starts with that composition and
 * its item only; setPreCompLayers then collects the nested ones, and setAssets must come after it
 * because it walks the compositions gathered so far. The JSON keys equal the member names, and the
 * reading constructors depend on that. contains works in one direction, while operator== demands a
 * match both ways.
 */
#include "Model/CompModifyChecker/MainCompScannerInModChecker.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>
#include <QString>

#include "Fennick.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/EditorDataLoader.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// JSON readers: a key counts only with a value of its type; anything else leaves the default.
void ReadInt(const rapidjson::Value& json, const char* key, int* out)
{
    // FindMember needs a JSON object: ReadList passes on objects only, but the root value has to
    // be one before it gets here. A missing key is an ordinary case and ends as MemberEnd.
    const auto it = json.FindMember(key);
    // IsInt holds for whole numbers that fit 32 bits, so 7 is read while 7.5, "7" or 3000000000
    // leave *out as it was.
    if (it != json.MemberEnd() && it->value.IsInt()) {
        *out = it->value.GetInt();
    }
}

void ReadString(const rapidjson::Value& json, const char* key, std::string* out)
{
    const auto it = json.FindMember(key);
    if (it != json.MemberEnd() && it->value.IsString()) {
        // Assigning with the length keeps a string whole even if it contains a zero character.
        out->assign(it->value.GetString(), it->value.GetStringLength());
    }
}

// Rebuilds a list of nodes through their JSON constructors, which call this again for their own
// lists, so one call restores a whole subtree. Elements that are no objects are dropped, and the
// result can be shorter than the array.
template <typename Node>
void ReadList(const rapidjson::Value& json, const char* key, std::vector<std::unique_ptr<Node>>* out)
{
    const auto it = json.FindMember(key);
    if (it == json.MemberEnd() || !it->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& element : it->value.GetArray()) {
        if (element.IsObject()) {
            out->push_back(std::make_unique<Node>(element));
        }
    }
}

// Counterpart of ReadList: toJson of a node calls this for its children, so the tree is written
// depth first. An empty list still produces its key with an empty array.
template <typename Node>
void WriteList(SnapshotWriter& writer, const char* key, const std::vector<std::unique_ptr<Node>>& list)
{
    writer.Key(key);
    writer.StartArray();
    for (const auto& node : list) {
        node->toJson(writer);
    }
    writer.EndArray();
}

// Every element of wanted is contained by at least one element of have (one may serve several).
template <typename Node>
bool EachContained(const std::vector<std::unique_ptr<Node>>& have, const std::vector<std::unique_ptr<Node>>& wanted)
{
    // An empty wanted list is contained in anything. The search tries each pair until one fits and
    // recurses through contains, so list order plays no part; callers compare the list sizes
    // beforehand.
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::unique_ptr<Node>& b) {
        return std::any_of(have.begin(), have.end(), [&](const std::unique_ptr<Node>& a) { return a->contains(*b); });
    });
}

// Pairwise equality of two lists after sorting copies of their pointers by key.
template <typename Node, typename Key>
bool EqualSorted(const std::vector<std::unique_ptr<Node>>& a, const std::vector<std::unique_ptr<Node>>& b, Key key)
{
    // Equal sizes are what allows the loop below to index both sides with one counter.
    if (a.size() != b.size()) {
        return false;
    }
    // The lists are const and own their nodes, so plain pointers are sorted instead and the
    // snapshots keep their order.
    std::vector<const Node*> left, right;
    for (const auto& node : a) {
        left.push_back(node.get());
    }
    for (const auto& node : b) {
        right.push_back(node.get());
    }
    auto less = [&](const Node* x, const Node* y) { return key(*x) < key(*y); };
    // Stable sorting keeps nodes with equal keys in list order. Two siblings named "A" with
    // different children therefore match only if both snapshots hold them in the same order.
    std::stable_sort(left.begin(), left.end(), less);
    std::stable_sort(right.begin(), right.end(), less);
    for (size_t i = 0; i < left.size(); ++i) {
        if (!(*left[i] == *right[i])) {
            return false;
        }
    }
    return true;
}

// Collects one integer member of each node, chosen by a member pointer, in list order and with
// duplicates kept.
template <typename Node, typename Field>
std::vector<int> Ids(const std::vector<std::unique_ptr<Node>>& list, Field field)
{
    std::vector<int> ids;
    for (const auto& node : list) {
        ids.push_back((*node).*field);
    }
    return ids;
}

void DisposeStream(SPBasicSuite* suite, AEGP_StreamRefH stream)
{
    if (stream) {
        SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
        streams->AEGP_DisposeStream(stream);
    }
}

// The project's items in host order (empty without a project).
std::vector<AEGP_ItemH> ProjectItems(SPBasicSuite* suite, int pluginId)
{
    // With no project open the handle stays null, GetItemsInProj returns early and the list stays
    // empty.
    SuiteScoper<AEGP_ProjSuite9> projects(suite, kAEGPProjSuite, 9);
    AEGP_ProjectH project = nullptr;
    projects->AEGP_GetProjectByIndex(0, &project);
    std::vector<AEGP_ItemH> items;
    DOM::GetItemsInProj(suite, pluginId, project, &items);
    return items;
}

// Walks the project's items on each call, so the cost grows with the project; setPreCompLayers and
// setAssets check their list of known ids first to spare the walk.
AEGP_ItemH FindItem(SPBasicSuite* suite, int pluginId, int id)
{
    SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
    for (AEGP_ItemH item : ProjectItems(suite, pluginId)) {
        A_long itemId = 0;
        items->AEGP_GetItemID(item, &itemId);
        if (itemId == id) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

// ---- property ----

PropScannerInModChecker::PropScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream)
{
    // The stream is only borrowed: whoever obtained it disposes it after construction.
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    AEGP_StreamGroupingType group = 0;
    dynamic->AEGP_GetStreamGroupingType(stream, &group);
    mGroupType = static_cast<int>(group);
    char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE] = {};
    dynamic->AEGP_GetMatchName(stream, name);
    name[sizeof(name) - 1] = '\0';
    mMatchName = name;
    AEGP_DynStreamFlags flags = 0;
    dynamic->AEGP_GetDynamicStreamFlags(stream, &flags);
    mFlags = static_cast<int>(flags);
    // Only grouping types 1 and 2 are descended into. For any other type mSubProps stays empty and
    // the node is a leaf.
    if (mGroupType == 1 || mGroupType == 2) {
        scanSubProps(suite, pluginId, stream);
    }
}

// Appends a node for each child stream. The node's constructor calls back here for groups, so the
// whole tree below the stream is read depth first.
void PropScannerInModChecker::scanSubProps(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(stream, &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_StreamRefH child = nullptr;
        dynamic->AEGP_GetNewStreamRefByIndex(pluginId, stream, i, &child);
        if (!child) {
            continue;
        }
        // The child reference belongs to this loop and must be given back on both paths; without
        // the catch, an exception from deeper in the tree would leak one reference per level.
        try {
            mSubProps.push_back(std::make_unique<PropScannerInModChecker>(suite, pluginId, child));
        } catch (...) {
            DisposeStream(suite, child);
            throw;
        }
        DisposeStream(suite, child);
    }
}

PropScannerInModChecker::PropScannerInModChecker(const rapidjson::Value& json)
{
    ReadInt(json, "mGroupType", &mGroupType);
    ReadString(json, "mMatchName", &mMatchName);
    ReadInt(json, "mFlags", &mFlags);
    ReadList(json, "mSubProps", &mSubProps);
}

// Asks whether this later node still holds what other recorded. A property may have become visible
// but not hidden: recorded mFlags 0 and now 2 fails, recorded 2 and now 0 passes. The remaining
// flag bits are not compared.
bool PropScannerInModChecker::contains(const PropScannerInModChecker& other) const
{
    return mGroupType == other.mGroupType && mMatchName == other.mMatchName
        && mSubProps.size() >= other.mSubProps.size() && (!hidden() || other.hidden())
        && EachContained(mSubProps, other.mSubProps);
}

void PropScannerInModChecker::toJson(SnapshotWriter& writer) const
{
    writer.StartObject();
    writer.Key("mGroupType");
    writer.Int(mGroupType);
    writer.Key("mMatchName");
    writer.String(mMatchName.c_str(), static_cast<rapidjson::SizeType>(mMatchName.size()));
    // All flag bits are written, although the comparisons look at the hidden bit alone.
    writer.Key("mFlags");
    writer.Int(mFlags);
    WriteList(writer, "mSubProps", mSubProps);
    writer.EndObject();
}

bool operator==(const PropScannerInModChecker& a, const PropScannerInModChecker& b)
{
    // Unlike in contains, the hidden state has to agree in both directions and the child counts
    // must be equal. Children are paired by match name, so siblings with different names may
    // change places.
    return a.mGroupType == b.mGroupType && a.mMatchName == b.mMatchName && a.hidden() == b.hidden()
        && EqualSorted(a.mSubProps, b.mSubProps, [](const PropScannerInModChecker& p) { return p.mMatchName; });
}

// ---- effect ----

EffectScannerInModChecker::EffectScannerInModChecker(SPBasicSuite* suite, int, AEGP_EffectRefH effect)
{
    // The installed key stands for the kind of effect, not for one instance: two blurs of the same
    // kind on a layer give equal nodes.
    SuiteScoper<AEGP_EffectSuite4> effects(suite, kAEGPEffectSuite, 4);
    AEGP_InstalledEffectKey key = 0;
    effects->AEGP_GetInstalledKeyFromLayerEffect(effect, &key);
    mEffectKey = static_cast<int>(key);
}

EffectScannerInModChecker::EffectScannerInModChecker(const rapidjson::Value& json)
{
    ReadInt(json, "mEffectKey", &mEffectKey);
}

void EffectScannerInModChecker::toJson(SnapshotWriter& writer) const
{
    writer.StartObject();
    writer.Key("mEffectKey");
    writer.Int(mEffectKey);
    writer.EndObject();
}

bool operator==(const EffectScannerInModChecker& a, const EffectScannerInModChecker& b)
{
    return a.mEffectKey == b.mEffectKey;
}

// ---- layer ----

LayerScannerInModChecker::LayerScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    {
        // The block ends the use of these suites before the effects and the stream tree are read.
        SuiteScoper<AEGP_LayerSuite11> layers(suite, kAEGPLayerSuite, 11);
        SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
        A_long id = 0;
        layers->AEGP_GetLayerID(layer, &id);
        mLayerId = static_cast<int>(id);
        AEGP_ItemH source = nullptr;
        layers->AEGP_GetLayerSourceItem(layer, &source);
        // A layer without a source item, such as a text layer, keeps mSourceId 0.
        if (source) {
            A_long sourceId = 0;
            items->AEGP_GetItemID(source, &sourceId);
            mSourceId = static_cast<int>(sourceId);
        }
    }
    {
        SuiteScoper<AEGP_EffectSuite4> effects(suite, kAEGPEffectSuite, 4);
        A_long count = 0;
        effects->AEGP_GetLayerNumEffects(layer, &count);
        for (A_long i = 0; i < count; ++i) {
            AEGP_EffectRefH effect = nullptr;
            effects->AEGP_GetLayerEffectByIndex(pluginId, layer, i, &effect);
            if (!effect) {
                continue;
            }
            // The effect reference is owned here and is disposed whether or not the node could be
            // built. The node holds only the key, so nothing refers to it afterwards.
            try {
                mEffects.push_back(std::make_unique<EffectScannerInModChecker>(suite, pluginId, effect));
            } catch (...) {
                effects->AEGP_DisposeEffect(effect);
                throw;
            }
            effects->AEGP_DisposeEffect(effect);
        }
    }
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    AEGP_StreamRefH root = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(pluginId, layer, &root);
    // Without a root stream the layer keeps its ids and effects and has an empty mProps.
    if (!root) {
        return;
    }
    try {
        // A temporary node serves only to run scanSubProps on the layer's root. Its children are
        // moved out, so the root itself appears nowhere in the snapshot and mProps starts with the
        // top-level groups.
        PropScannerInModChecker children;
        children.scanSubProps(suite, pluginId, root);
        mProps = std::move(children.mSubProps);
    } catch (...) {
        DisposeStream(suite, root);
        throw;
    }
    DisposeStream(suite, root);
}

LayerScannerInModChecker::LayerScannerInModChecker(const rapidjson::Value& json)
{
    ReadInt(json, "mLayerId", &mLayerId);
    ReadInt(json, "mSourceId", &mSourceId);
    ReadList(json, "mEffects", &mEffects);
    ReadList(json, "mProps", &mProps);
}

bool LayerScannerInModChecker::contains(const LayerScannerInModChecker& other) const
{
    // A layer whose source was exchanged counts as changed even if its own id is the same. The
    // size tests reject removed effects or groups before the costly tree comparison.
    if (mLayerId != other.mLayerId || mSourceId != other.mSourceId || mEffects.size() < other.mEffects.size()
        || mProps.size() < other.mProps.size()) {
        return false;
    }
    // Effects are looked up by key alone, so moving one within the layer or adding others still
    // counts as contained.
    const std::vector<int> keys = Ids(mEffects, &EffectScannerInModChecker::mEffectKey);
    for (const auto& effect : other.mEffects) {
        if (!MainCompScannerInModChecker::IsIDRepeat(effect->mEffectKey, keys)) {
            return false;
        }
    }
    return EachContained(mProps, other.mProps);
}

void LayerScannerInModChecker::toJson(SnapshotWriter& writer) const
{
    writer.StartObject();
    writer.Key("mLayerId");
    writer.Int(mLayerId);
    writer.Key("mSourceId");
    writer.Int(mSourceId);
    WriteList(writer, "mEffects", mEffects);
    WriteList(writer, "mProps", mProps);
    writer.EndObject();
}

bool operator==(const LayerScannerInModChecker& a, const LayerScannerInModChecker& b)
{
    if (a.mLayerId != b.mLayerId || a.mSourceId != b.mSourceId || a.mEffects.size() != b.mEffects.size()
        || a.mProps.size() != b.mProps.size()) {
        return false;
    }
    // Sorted keys make the order of effects irrelevant but not their number: 5, 3, 5 equals 3, 5,
    // 5 and differs from 3, 3, 5.
    std::vector<int> left = Ids(a.mEffects, &EffectScannerInModChecker::mEffectKey);
    std::vector<int> right = Ids(b.mEffects, &EffectScannerInModChecker::mEffectKey);
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    if (left != right) {
        return false;
    }
    // Top-level groups are compared by position, not sorted as their children are. The size test
    // above keeps the index in range for both lists.
    for (size_t i = 0; i < a.mProps.size(); ++i) {
        if (!(*a.mProps[i] == *b.mProps[i])) {
            return false;
        }
    }
    return true;
}

// ---- asset ----

AssetScannerInModChecker::AssetScannerInModChecker(SPBasicSuite* suite, int, AEGP_ItemH item)
{
    // An asset is identified by its item id alone; renaming the item or changing its content
    // leaves the node equal.
    SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
    A_long id = 0;
    items->AEGP_GetItemID(item, &id);
    mItemId = static_cast<int>(id);
}

AssetScannerInModChecker::AssetScannerInModChecker(const rapidjson::Value& json)
{
    ReadInt(json, "mItemId", &mItemId);
}

void AssetScannerInModChecker::toJson(SnapshotWriter& writer) const
{
    writer.StartObject();
    writer.Key("mItemId");
    writer.Int(mItemId);
    writer.EndObject();
}

bool operator==(const AssetScannerInModChecker& a, const AssetScannerInModChecker& b)
{
    return a.mItemId == b.mItemId;
}

// ---- composition ----

CompScannerInModChecker::CompScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_CompH comp)
{
    // Handles are gathered first and scanned after the block, so the suites held here are released
    // before each layer scan acquires its own.
    std::vector<AEGP_LayerH> kept;
    {
        SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
        SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        AEGP_ItemH item = nullptr;
        comps->AEGP_GetItemFromComp(comp, &item);
        A_long id = 0;
        // If the host names no item for the composition, the id stays 0.
        if (item) {
            items->AEGP_GetItemID(item, &id);
        }
        mCompId = static_cast<int>(id);
        A_long count = 0;
        layers->AEGP_GetCompNumLayers(comp, &count);
        for (A_long i = 0; i < count; ++i) {
            AEGP_LayerH layer = nullptr;
            layers->AEGP_GetCompLayerByIndex(comp, i, &layer);
            if (!layer) {
                continue;
            }
            // Layers are left out by name, so adding or removing the holder layer does not make
            // two snapshots differ.
            if (LayerModel::GetLayerName(suite, pluginId, layer) == EditorDataLoader::kEditorDataHolderLayerNameQStr) {
                continue;
            }
            kept.push_back(layer);
        }
    }
    for (AEGP_LayerH layer : kept) {
        mLayers.push_back(std::make_unique<LayerScannerInModChecker>(suite, pluginId, layer));
    }
}

CompScannerInModChecker::CompScannerInModChecker(const rapidjson::Value& json)
{
    ReadInt(json, "mCompId", &mCompId);
    ReadList(json, "mLayers", &mLayers);
}

bool CompScannerInModChecker::contains(const CompScannerInModChecker& other) const
{
    // Matching ids come first, so EachContained descends into the layers only for the composition
    // that can fit.
    return mCompId == other.mCompId && mLayers.size() >= other.mLayers.size() && EachContained(mLayers, other.mLayers);
}

void CompScannerInModChecker::toJson(SnapshotWriter& writer) const
{
    writer.StartObject();
    writer.Key("mCompId");
    writer.Int(mCompId);
    WriteList(writer, "mLayers", mLayers);
    writer.EndObject();
}

bool operator==(const CompScannerInModChecker& a, const CompScannerInModChecker& b)
{
    // Layers are paired by id, so changing their stacking order leaves two compositions equal.
    return a.mCompId == b.mCompId
        && EqualSorted(a.mLayers, b.mLayers, [](const LayerScannerInModChecker& l) { return l.mLayerId; });
}

// ---- root ----

MainCompScannerInModChecker::MainCompScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_CompH comp)
{
    // The project path is read through Fennick::Pica() when there is one, with the passed suite as
    // fallback; the composition below is scanned with the passed suite.
    SPBasicSuite* pica = Fennick::Pica() ? Fennick::Pica() : suite;
    {
        SuiteScoper<AEGP_ProjSuite9> projects(pica, kAEGPProjSuite, 9);
        AEGP_ProjectH project = nullptr;
        projects->AEGP_GetProjectByIndex(0, &project);
        if (project) {
            AEGP_MemHandle handle = nullptr;
            projects->AEGP_GetProjectPath(project, &handle);
            const QString path = LayerModel::ReadUtf16Handle(pica, handle);
            // A project that was not saved yet, or whose file is gone, leaves mProjectRootFile at
            // its default.
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                mProjectRootFile = path.toLocal8Bit().toStdString();
            }
        }
    }
    if (!comp) {
        return;
    }
    mComps.push_back(std::make_unique<CompScannerInModChecker>(suite, pluginId, comp));
    SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
    AEGP_ItemH item = nullptr;
    comps->AEGP_GetItemFromComp(comp, &item);
    if (item) {
        // The main composition's own item is recorded here because setAssets adds only items that
        // layers use as a source.
        mAssets.push_back(std::make_unique<AssetScannerInModChecker>(suite, pluginId, item));
    }
}

MainCompScannerInModChecker::MainCompScannerInModChecker(const rapidjson::Value& json)
{
    ReadString(json, "mProjectRootFile", &mProjectRootFile);
    ReadList(json, "mComps", &mComps);
    ReadList(json, "mAssets", &mAssets);
}

// A linear search; the list is taken by value and thus copied on each call.
bool MainCompScannerInModChecker::IsIDRepeat(int id, std::vector<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void MainCompScannerInModChecker::setPreCompLayers(SPBasicSuite* suite, int pluginId)
{
    // Starting from the ids already present lets a repeated call add nothing twice, and keeps
    // compositions that refer back to each other from looping.
    std::vector<int> seen = Ids(mComps, &CompScannerInModChecker::mCompId);
    // mComps grows while this loop runs, and the size is read anew each round, so added
    // compositions are visited too. With main 1 using 2, 2 and 3, and 2 using 3, the list becomes
    // 1, 2, 3: the second 2 and the later 3 are found in seen.
    for (size_t i = 0; i < mComps.size(); ++i) {
        // Copied first: appending to mComps may move the element.
        std::vector<int> sources;
        for (const auto& layer : mComps[i]->mLayers) {
            sources.push_back(layer->mSourceId);
        }
        for (int id : sources) {
            if (IsIDRepeat(id, seen)) {
                continue;
            }
            AEGP_ItemH item = FindItem(suite, pluginId, id);
            if (!item) {
                continue;
            }
            SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
            AEGP_ItemType type = 0;
            items->AEGP_GetItemType(item, &type);
            // Footage and other items end here. Their ids are not put into seen, so footage used
            // by several layers is looked up each time.
            if (type != AEGP_ItemType_COMP) {
                continue;
            }
            SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
            AEGP_CompH comp = nullptr;
            comps->AEGP_GetCompFromItem(item, &comp);
            if (comp) {
                mComps.push_back(std::make_unique<CompScannerInModChecker>(suite, pluginId, comp));
                seen.push_back(id);
            }
        }
    }
}

// Needs the full list from setPreCompLayers: run earlier, it would miss the sources used only
// inside nested compositions. The id of the main composition is in seen from the constructor.
void MainCompScannerInModChecker::setAssets(SPBasicSuite* suite, int pluginId)
{
    std::vector<int> seen = Ids(mAssets, &AssetScannerInModChecker::mItemId);
    for (const auto& comp : mComps) {
        for (const auto& layer : comp->mLayers) {
            const int id = layer->mSourceId;
            if (IsIDRepeat(id, seen)) {
                continue;
            }
            AEGP_ItemH item = FindItem(suite, pluginId, id);
            if (item) {
                mAssets.push_back(std::make_unique<AssetScannerInModChecker>(suite, pluginId, item));
                seen.push_back(id);
            }
        }
    }
}

bool MainCompScannerInModChecker::contains(const MainCompScannerInModChecker& other) const
{
    // Counts and asset ids are cheap to check and come before the recursive comparison of
    // compositions.
    if (mComps.size() < other.mComps.size() || mAssets.size() < other.mAssets.size()) {
        return false;
    }
    const std::vector<int> items = Ids(mAssets, &AssetScannerInModChecker::mItemId);
    for (const auto& asset : other.mAssets) {
        if (!IsIDRepeat(asset->mItemId, items)) {
            return false;
        }
    }
    return EachContained(mComps, other.mComps);
}

void MainCompScannerInModChecker::toJson(SnapshotWriter& writer) const
{
    writer.StartObject();
    writer.Key("mProjectRootFile");
    writer.String(mProjectRootFile.c_str(), static_cast<rapidjson::SizeType>(mProjectRootFile.size()));
    WriteList(writer, "mComps", mComps);
    WriteList(writer, "mAssets", mAssets);
    writer.EndObject();
}

bool operator==(const MainCompScannerInModChecker& a, const MainCompScannerInModChecker& b)
{
    // Stricter than contains: the project file counts here, and an added layer, composition or
    // asset makes the snapshots unequal.
    if (a.mProjectRootFile != b.mProjectRootFile || a.mAssets.size() != b.mAssets.size()) {
        return false;
    }
    if (!EqualSorted(a.mComps, b.mComps, [](const CompScannerInModChecker& c) { return c.mCompId; })) {
        return false;
    }
    // Assets are compared as sorted ids, so the order in which the walk met them does not matter.
    std::vector<int> left = Ids(a.mAssets, &AssetScannerInModChecker::mItemId);
    std::vector<int> right = Ids(b.mAssets, &AssetScannerInModChecker::mItemId);
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    return left == right;
}

} // namespace Fennick
} // namespace NQVideoEngine
