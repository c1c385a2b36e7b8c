/*
 * Backs a plug-in's suite calls with an in-memory project. The plug-in gets a basic suite whose
 * two functions forward to the current FakeHost, which looks the request up in one table, applies
 * injected refusals, counts the hold and logs the call. Items and layers are handed out as their
 * addresses in the model, while streams, effects, memory and frames go through registries keyed by
 * a running number. Stream and effect handles store a path that is walked again at each use, so
 * edits to the project cannot leave them dangling. The rest writes the project as a chunk file,
 * calls the registered hooks and runs scripts.
 */
#include "FakeHost.h"
#include "ScriptRunner.h"
#include "SuiteSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJSEngine>
#include <QTextStream>
#include <QJSValue>
#include <QPainterPath>
#include <QTransform>
#include <QRegularExpression>

namespace HostStandIn {

using namespace Suites;

namespace {

// The host built last. The suite functions are plain C functions without a context argument, so
// this pointer is their way to the object.
FakeHost* sCurrent = nullptr;

// ---- basic suite ----
SPErr AcquireSuiteImpl(const char* name, int32_t version, const void** suite)
{
    return Host().acquire(name, version, suite);
}

SPErr ReleaseSuiteImpl(const char* name, int32_t version)
{
    return Host().release(name, version);
}


struct SuiteEntry {
    const char* name;
    int version;
    const void* suite;
};

// The position of an entry is also its index in mAcquired. Versions that share one function table
// still have their own entries and counts: layer suite 11 and 13 both give kLayerSuite13, but a
// hold on 11 must be released as 11.
const SuiteEntry kSuites[] = {
    {kAEGPCommandSuite, 1, &kCommandSuite1},
    {kAEGPRegisterSuite, 6, &kRegisterSuite6},
    {kAEGPUtilitySuite, 11, &kUtilitySuite11},
    {kAEGPUtilitySuite, 13, &kUtilitySuite13},
    {kAEGPMemorySuite, 1, &kMemorySuite1},
    {kAEGPWorkspacePanelSuite, 1, &kWorkspacePanelSuite1},
    {kPFAppSuite, kPFAppSuiteVersion4, &kAppSuite4},
    {kAEGPStreamSuite, 9, &kStreamSuite9},
    {kAEGPDynamicStreamSuite, 5, &kDynamicStreamSuite5},
    {kAEGPProjSuite, 9, &kProjSuite9},
    {kAEGPFootageSuite, 11, &kFootageSuite11},
    {kAEGPKeyframeSuite, 3, &kKeyframeSuite3},
    {kAEGPKeyframeSuite, 4, &kKeyframeSuite4},
    {kAEGPLayerSuite, 11, &kLayerSuite13},
    {kAEGPLayerSuite, 12, &kLayerSuite13},
    {kAEGPLayerSuite, 13, &kLayerSuite13},
    {kAEGPLightSuite, 2, &kLightSuite2},
    {kAEGPCollectionSuite, 2, &kCollectionSuite2},
    {kAEGPCompSuite, 18, &kCompSuite18},
    {kAEGPCompSuite, 21, &kCompSuite18},
    {kAEGPItemSuite, 10, &kItemSuite13},
    {kAEGPItemSuite, 13, &kItemSuite13},
    {kAEGPEffectSuite, 4, &kEffectSuite4},
    {kAEGPLayerMaskSuite, 7, &kLayerMaskSuite7},
    {kAEGPMaskOutlineSuite, 5, &kMaskOutlineSuite5},
    {kAEGPMarkerSuite, 2, &kMarkerSuite2},
    {kAEGPTextDocumentSuite, 1, &kTextDocumentSuite1},
    {kAEGPTextLayerSuite, 1, &kTextLayerSuite1},
    {kPFPathDataSuite, 1, &kPathDataSuite1},
    {kPFHandleSuite, 2, &kHandleSuite2},
    {kAEGPRenderOptionsSuite, 3, &kRenderOptionsSuite3},
    {kAEGPRenderSuite, 3, &kRenderSuite3},
    {kAEGPWorldSuite, 3, &kWorldSuite3},
    {kAEGPIterateSuite, 1, &kIterateSuite1},
};

} // namespace

// A FakeHost must be alive whenever a suite function runs, since the pointer is dereferenced as it
// is.
FakeHost& Suites::Host()
{
    return *sCurrent;
}


FakeHost::FakeHost()
{
    mPica.AcquireSuite = AcquireSuiteImpl;
    mPica.ReleaseSuite = ReleaseSuiteImpl;
    // One counter per table entry, sized once here; acquire() and release() index it with the
    // result of SuiteIndex().
    mAcquired.assign(std::size(kSuites), 0);
    sCurrent = this;
}

FakeHost::~FakeHost()
{
    // A host built later has already taken over the pointer, and the end of the older one must not
    // clear it.
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

FakeHost* FakeHost::current()
{
    return sCurrent;
}

SPBasicSuite* FakeHost::pica()
{
    return &mPica;
}

A_Time FakeHost::ToTime(double seconds, A_u_long scale)
{
    // Worked out in 64 bits; a time beyond the 32-bit value is given as the nearest one there is, never wrapped.
    const double exact = std::round(seconds * static_cast<double>(scale));
    // The largest 32-bit value, 2147483647, is exact in a double, so -limit - 1 is exactly the
    // smallest one, -2147483648.
    const double limit = static_cast<double>(std::numeric_limits<A_long>::max());
    // NaN is taken out first, because clamp would pass it through and converting it to an integer
    // is undefined. At scale 100, 1.5 seconds gives 150, while 30000000 seconds would be
    // 3000000000 and becomes 2147483647.
    const std::int64_t value = std::isnan(exact) ? 0 : static_cast<std::int64_t>(std::clamp(exact, -limit - 1, limit));
    return {static_cast<A_long>(value), scale};
}

double FakeHost::Seconds(const A_Time& time)
{
    // A zero scale reads as time 0 instead of dividing by zero. The cast keeps the fraction: 150
    // at scale 100 is 1.5.
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

// The handle is the address of the Item in the project's list, so it holds only as long as the
// list does not move its elements.
AEGP_ItemH FakeHost::itemHandle(int itemId)
{
    for (Item& item : mProject.items) {
        if (item.id == itemId) {
            return reinterpret_cast<AEGP_ItemH>(&item);
        }
    }
    return nullptr;
}

AEGP_LayerH FakeHost::layerHandle(int itemId, int layerId)
{
    // An unknown item id gives a null handle, which item() matches to nothing, so it ends in the
    // null return below.
    Item* comp = item(itemHandle(itemId));
    if (comp) {
        for (Layer& layer : comp->comp.layers) {
            if (layer.id == layerId) {
                return reinterpret_cast<AEGP_LayerH>(&layer);
            }
        }
    }
    return nullptr;
}

// Compares the handle with the address of each item and never dereferences it, so a null or
// foreign handle yields null and not a bad read.
Item* FakeHost::item(AEGP_ItemH handle)
{
    for (Item& item : mProject.items) {
        if (reinterpret_cast<AEGP_ItemH>(&item) == handle) {
            return &item;
        }
    }
    return nullptr;
}

// Searches the layers of every item, as a layer handle does not say which composition it belongs
// to.
Layer* FakeHost::layer(AEGP_LayerH handle)
{
    for (Item& item : mProject.items) {
        for (Layer& layer : item.comp.layers) {
            if (reinterpret_cast<AEGP_LayerH>(&layer) == handle) {
                return &layer;
            }
        }
    }
    return nullptr;
}

Item* FakeHost::compOf(const Layer* layer)
{
    for (Item& item : mProject.items) {
        for (const Layer& candidate : item.comp.layers) {
            if (&candidate == layer) {
                return &item;
            }
        }
    }
    return nullptr;
}

namespace {

using StreamPath = std::vector<std::pair<size_t, QString>>;

// The child indices and match names from group down to node; false when node is not below group.
bool FindStreamPath(const StreamNode& group, const StreamNode* node, StreamPath* path)
{
    // Nodes are matched by address, not by name. The group itself has the empty path, which is
    // also how the recursion ends.
    if (&group == node) {
        return true;
    }
    for (size_t i = 0; i < group.children.size(); ++i) {
        // The step is added before descending and taken back below when the branch does not hold
        // the node, so a false result leaves the path as it was on entry. The second child of the
        // first child gives the indices 0, 1.
        path->emplace_back(i, group.children[i].matchName);
        if (FindStreamPath(group.children[i], node, path)) {
            return true;
        }
        path->pop_back();
    }
    return false;
}

// The node the path leads to from root, or null when a step is missing or holds another stream.
StreamNode* FollowStreamPath(StreamNode& root, const StreamPath& path)
{
    StreamNode* node = &root;
    for (const auto& step : path) {
        // The index alone is not enough: after a sibling in front is removed, index 2 holds what
        // was at 3. The stored match name exposes such a shift when the names differ.
        if (step.first >= node->children.size() || node->children[step.first].matchName != step.second) {
            return nullptr;
        }
        node = &node->children[step.first];
    }
    return node;
}

} // namespace

// Turns live pointers into ids and child indices, which survive a change of the model. The
// pointers are used only during this call.
FakeHost::StreamPlace FakeHost::placeOf(Layer* layer, StreamNode* node, StreamNode* parent, int depth)
{
    StreamPlace place;
    place.project = mProjectNumber;
    place.depth = depth;
    // Kept apart from the path, so that streamMatchName() can still answer when the stream itself
    // is gone.
    place.matchName = node ? node->matchName : QString();
    const Item* comp = compOf(layer);
    // A node outside the layer's tree gives a place that resolves to nothing.
    if (!comp || !node || !FindStreamPath(layer->streams, node, &place.node)) {
        // Composition id 0 marks a place that leads nowhere; resolve() tests for it before
        // searching.
        place.compId = 0;
        return place;
    }
    place.compId = comp->id;
    place.layerId = layer->id;
    // A parent outside the layer's tree is dropped without spoiling the place: the node still
    // resolves, with a null parent.
    place.hasParent = parent && FindStreamPath(layer->streams, parent, &place.parent);
    return place;
}

StreamRef* FakeHost::resolve(StreamPlace& place)
{
    // A place from an earlier project must fail here, because the ids and the path could fit
    // something unrelated in the new one.
    if (place.project != mProjectNumber || place.compId == 0) {
        return nullptr;
    }
    for (Item& item : mProject.items) {
        if (item.id != place.compId || item.type != "comp") {
            continue;
        }
        for (Layer& layer : item.comp.layers) {
            if (layer.id != place.layerId) {
                continue;
            }
            StreamNode* node = FollowStreamPath(layer.streams, place.node);
            if (!node) {
                return nullptr;
            }
            // The result is written into the place itself and its address returned. The next
            // resolve of the same handle overwrites it, and disposing of the handle ends it;
            // adding other handles does not move it, since std::map keeps its nodes in place.
            place.resolved = {&item, &layer, node,
                place.hasParent ? FollowStreamPath(layer.streams, place.parent) : nullptr, place.depth};
            return &place.resolved;
        }
        return nullptr;
    }
    return nullptr;
}

AEGP_StreamRefH FakeHost::newStreamRef(Layer* layer, StreamNode* node, StreamNode* parent, int depth)
{
    // The handle is a number dressed as a pointer and must not be dereferenced. One counter serves
    // all registries of this kind and starts at 1, so no such handle is null and a disposed one is
    // not given out again.
    auto handle = reinterpret_cast<AEGP_StreamRefH>(mNextHandle++);
    mStreamRefs[handle] = placeOf(layer, node, parent, depth);
    return handle;
}

StreamRef* FakeHost::streamRef(AEGP_StreamRefH handle)
{
    const auto it = mStreamRefs.find(handle);
    // Null stands both for a handle that was never made or is disposed, and for one whose stream
    // has vanished.
    return it == mStreamRefs.end() ? nullptr : resolve(it->second);
}

QString FakeHost::streamMatchName(AEGP_StreamRefH handle) const
{
    const auto it = mStreamRefs.find(handle);
    return it == mStreamRefs.end() ? QString() : it->second.matchName;
}

bool FakeHost::disposeStreamRef(AEGP_StreamRefH handle)
{
    // Looks only at the registry, so a handle whose layer is gone can still be disposed of. A
    // second disposal returns false.
    return mStreamRefs.erase(handle) == 1;
}

void FakeHost::installEffect(const std::string& matchName)
{
    auto& names = InstalledEffects();
    // Keeps the names unique, so installing an effect twice leaves its place in the list
    // unchanged.
    if (std::find(names.begin(), names.end(), matchName) == names.end()) {
        names.push_back(matchName);
    }
}

void FakeHost::clearInstalledEffects()
{
    InstalledEffects().clear();
}

AEGP_EffectRefH FakeHost::newEffectRef(Layer* layer, StreamNode* node)
{
    auto handle = reinterpret_cast<AEGP_EffectRefH>(mNextHandle++);
    // Effects use the same kind of place as streams, with no parent and depth 0, but live in their
    // own map, so a stream handle is not found as an effect.
    mEffectRefs[handle] = placeOf(layer, node, nullptr, 0);
    return handle;
}

StreamRef* FakeHost::effectRef(AEGP_EffectRefH handle)
{
    const auto it = mEffectRefs.find(handle);
    return it == mEffectRefs.end() ? nullptr : resolve(it->second);
}

bool FakeHost::disposeEffectRef(AEGP_EffectRefH handle)
{
    return mEffectRefs.erase(handle) == 1;
}

namespace {

// The project file as a host saves it: a big-endian chunk container ("RIFX", form "Proj"). A chunk is a
// four-letter id, a 32-bit size and its bytes, padded to an even length; a "LIST" chunk holds a four-letter
// list type and chunks. Each item is a "LIST" "Item" with its name ("Utf8") and, for a composition, a "LIST"
// "Layr" per layer with its name and its stream tree: per node its match name ("mtch", zero-padded to 40
// bytes), its name ("Utf8"), a group's children in a "LIST" "grup", and for a gradient's colour leaf a
// "LIST" "grad" of one "gkey" chunk per key holding the stops as the host's XML property map.
class ChunkWriter {
public:
    // The id must have at least four characters, as exactly four are copied.
    void chunk(const char* id, const QByteArray& bytes)
    {
        mOut.append(id, 4);
        // The size leaves out the padding byte: a name of three bytes is written with size 3 but
        // takes four bytes.
        size(bytes.size());
        mOut.append(bytes);
        if (bytes.size() % 2) {
            mOut.append('\0');
        }
    }
    // Starts a "LIST" of the type; endList() closes the innermost.
    void list(const char* type)
    {
        mOut.append("LIST", 4);
        // Remembers where the size field begins, which is why this comes before the placeholder is
        // written.
        mOpen.push_back(mOut.size());
        size(0);
        mOut.append(type, 4);
    }
    void endList()
    {
        // Needs an open list; each list() is paired with one endList().
        const int at = mOpen.back();
        mOpen.pop_back();
        // Counts what follows the size field, the four-letter type included. An empty list at
        // offset 0 has its size field at 4 and ends at 12, so its size is 12 - 4 - 4 = 4. Chunks
        // inside are already padded, so the list needs no padding of its own.
        const int length = mOut.size() - at - 4;
        for (int i = 0; i < 4; ++i) {
            mOut[at + i] = static_cast<char>((static_cast<quint32>(length) >> (24 - 8 * i)) & 0xff);
        }
    }
    // Every list must be closed before this call, or its size would still be the placeholder 0.
    // The four added bytes are the form, which the outer size includes.
    QByteArray file(const char* form) const
    {
        QByteArray out("RIFX", 4);
        const quint32 length = static_cast<quint32>(mOut.size() + 4);
        for (int i = 0; i < 4; ++i) {
            out.append(static_cast<char>((length >> (24 - 8 * i)) & 0xff));
        }
        return out + QByteArray(form, 4) + mOut;
    }

private:
    // Writes the most significant byte first, whatever the machine's own order: 258 becomes 0, 0,
    // 1, 2.
    void size(int length)
    {
        for (int i = 0; i < 4; ++i) {
            mOut.append(static_cast<char>((static_cast<quint32>(length) >> (24 - 8 * i)) & 0xff));
        }
    }
    QByteArray mOut;
    // Offsets of the size fields of the lists still open, innermost last.
    std::vector<int> mOpen;
};

// A gradient's stops as the host's XML property map: opacity stops (position, midpoint, opacity) then colour
// stops (position, midpoint, red, green, blue, alpha), each list followed by its size.
QByteArray GradientXml(const GradientStops& gradient)
{
    QString xml = "<?xml version='1.0'?><prop.map version='4'><prop.list><prop.pair><key>Gradient</key>"
                  "<prop.list>";
    // Appends one list of stops to xml; count is how many numbers each stop is written with,
    // whatever the model holds.
    const auto stops = [&](const char* listKey, const char* stopKey, const std::vector<std::vector<double>>& list,
                           size_t count) {
        xml += QString("<prop.pair><key>%1</key><prop.list><prop.pair><key>Stops</key><prop.list>").arg(listKey);
        for (size_t i = 0; i < list.size(); ++i) {
            xml += QString("<prop.pair><key>Stop %1</key><prop.list><prop.pair><key>%2</key><array><array.type>"
                           "<float/></array.type>")
                       .arg(i)
                       .arg(stopKey);
            for (size_t k = 0; k < count; ++k) {
                // A stop with too few numbers is filled up with 1: a colour stop of position,
                // midpoint, red, green and blue gets alpha 1. Numbers beyond count are left out.
                const double number = k < list[i].size() ? list[i][k] : 1.0;
                xml += "<float>" + QString::number(number, 'g', 12) + "</float>";
            }
            xml += "</array></prop.pair></prop.list></prop.pair>";
        }
        xml += QString("</prop.list></prop.pair><prop.pair><key>Count</key><int type='unsigned' size='32'>%1"
                       "</int></prop.pair></prop.list></prop.pair>")
                   .arg(list.size());
    };
    stops("Opacity Stops", "Stop Opacity", gradient.opacities, 3);
    stops("Colour Stops", "Stop Colour", gradient.colors, 6);
    xml += "</prop.list></prop.pair>"
           "</prop.list></prop.map>";
    return xml.toUtf8();
}

// Writes the children of the node but not the node itself, so the caller opens the surrounding
// "grup" list, here and in the recursion.
void WriteStreams(ChunkWriter& out, const StreamNode& node)
{
    for (const StreamNode& child : node.children) {
        QByteArray matchName = child.matchName.toUtf8();
        // The padding counts UTF-8 bytes, not characters. A name of 10 bytes gets 30 zeros; one
        // longer than 40 is written whole, since the max keeps the fill from going negative.
        matchName.append(QByteArray(std::max(0, 40 - matchName.size()), '\0'));
        out.chunk("mtch", matchName);
        out.chunk("Utf8", child.name.toUtf8());
        if (!child.gradients.empty()) {
            out.list("grad");
            for (const GradientStops& gradient : child.gradients) {
                out.chunk("gkey", GradientXml(gradient));
            }
            out.endList();
        }
        if (!child.children.empty()) {
            out.list("grup");
            WriteStreams(out, child);
            out.endList();
        }
    }
}

} // namespace

bool FakeHost::saveProject(const QString& path)
{
    // Only a save that succeeded is counted.
    if (!writeProjectFile(path)) {
        return false;
    }
    ++mSaves;
    return true;
}

bool FakeHost::writeProjectFile(const QString& path)
{
    QFile file(path);
    // Opening already empties an existing file, so a failure later on does not leave the old
    // contents.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    ChunkWriter out;
    for (const Item& item : mProject.items) {
        out.list("Item");
        out.chunk("Utf8", item.name.toUtf8());
        for (const Layer& layer : item.comp.layers) {
            out.list("Layr");
            out.chunk("Utf8", layer.name.toUtf8());
            // The root's list is written even when the layer has no streams, unlike the nested
            // groups, which are left out when empty.
            out.list("grup");
            WriteStreams(out, layer.streams);
            out.endList();
            out.endList();
        }
        out.endList();
    }
    // Everything is gathered in memory first, because the sizes are known only at the end; then
    // one write puts it out, and a negative result means failure.
    return file.write(out.file("Proj")) >= 0;
}

AEGP_Collection2H FakeHost::newCollection(std::vector<AEGP_LayerH> layers)
{
    auto handle = reinterpret_cast<AEGP_Collection2H>(mNextHandle++);
    // Holds the layers' handles only; the layers stay owned by the project.
    mCollections[handle] = std::move(layers);
    return handle;
}

AEGP_MarkerValP FakeHost::newMarker()
{
    // Each marker has its own allocation, so its address, which serves as the handle, stays the
    // same while the list grows or shrinks.
    mMarkers.push_back(std::make_unique<MarkerData>());
    return reinterpret_cast<AEGP_MarkerValP>(mMarkers.back().get());
}

bool FakeHost::disposeMarker(AEGP_MarkerValP marker)
{
    for (auto it = mMarkers.begin(); it != mMarkers.end(); ++it) {
        if (reinterpret_cast<AEGP_MarkerValP>(it->get()) == marker) {
            mMarkers.erase(it);
            return true;
        }
    }
    return false;
}

PF_Handle FakeHost::arbHandle(const std::vector<unsigned char>* bytes)
{
    // A PF_Handle points to a pointer to the data. That inner pointer is allocated here and aims
    // straight at the model's bytes without a copy, so the block must not be resized or destroyed
    // while the handle is in use. Each call makes a new handle, kept until the host goes.
    mArbHandles.push_back(std::make_unique<void*>(const_cast<unsigned char*>(bytes->data())));
    // The size is that of the moment the handle was made.
    mArbSizes[mArbHandles.back().get()] = bytes->size();
    return mArbHandles.back().get();
}

bool FakeHost::arbHandleSize(PF_Handle handle, size_t* size) const
{
    const auto it = mArbSizes.find(handle);
    if (it == mArbSizes.end()) {
        return false;
    }
    *size = it->second;
    return true;
}

bool FakeHost::loadProject(const QString& fixture, QString* error)
{
    // On failure the project number stays as it is, so handles made before are not cut off by it.
    if (!ReadProjectFixture(fixture, &mProject, error)) {
        return false;
    }
    // Cuts off all stream and effect handles made so far: resolve() finds a different number in
    // them and returns null. They remain in their maps until disposed.
    ++mProjectNumber;
    // Room for duplicate layers that leaves every layer handle where it is.
    for (Item& item : mProject.items) {
        // Layer handles are addresses, and a vector that outgrows its capacity moves its elements.
        // A composition of 3 layers has room for at least 11 before that happens.
        item.comp.layers.reserve(item.comp.layers.size() + 8);
    }
    return true;
}

void FakeHost::refuseSuite(const std::string& name, int version)
{
    mRefused.emplace_back(name, version);
}

void FakeHost::failCall(const std::string& function, A_Err err)
{
    // One result per function: a later call for the same name replaces the earlier one.
    mFailures[function] = err;
}

void FakeHost::refuseSuiteAfterCall(const std::string& suite, const std::string& function)
{
    // Starts unarmed; armLateRefusals() arms it when the function is logged, and acquire() then
    // refuses every version of the suite.
    mLateRefusals.push_back({suite, function, false});
}

void FakeHost::clearFailures()
{
    mLateRefusals.clear();
    mRefused.clear();
    mFailures.clear();
}

void FakeHost::log(const std::string& call, A_Err result) noexcept
{
    if (mCalls.size() < kMaxLoggedCalls) {
        try {
            // Building the line or growing the list can run out of memory. The list is then
            // unchanged, and the call goes on to be counted as dropped below.
            mCalls.push_back(call + " -> " + std::to_string(result));
            // The text before the bracket is the function's name. Without a bracket, find() gives
            // npos, which equals no name's length, so nothing is armed.
            armLateRefusals(call.c_str(), call.find('('));
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    drop(call.c_str(), call.find('('));
}

void FakeHost::drop(const char* name, size_t length) noexcept
{
    ++mDroppedCalls;
    // Refusals are armed for dropped calls as well, so that injection works the same once the log
    // is full.
    armLateRefusals(name, length);
}

void FakeHost::armLateRefusals(const char* name, size_t length) noexcept
{
    for (LateRefusal& refusal : mLateRefusals) {
        // With equal lengths the match is on the whole name, so a function whose name merely
        // begins with another does not arm it. The comparison allocates nothing, as the noexcept
        // paths need.
        if (refusal.function.size() == length && refusal.function.compare(0, length, name, length) == 0) {
            refusal.armed = true;
        }
    }
}

bool FakeHost::callsInOrder(const std::vector<std::string>& order) const
{
    size_t next = 0;
    for (const std::string& call : mCalls) {
        // Each call satisfies at most one entry, so a name listed twice needs two calls. Other
        // calls may lie between, and an empty order is always met. Calls dropped from the log are
        // not seen.
        if (next < order.size() && call.compare(0, order[next].size(), order[next]) == 0) {
            ++next;
        }
    }
    return next == order.size();
}

int FakeHost::countCalls(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : mCalls) {
        // Matches by prefix: end it with the opening bracket to leave out functions with longer
        // names. An empty prefix counts every logged call.
        if (call.compare(0, prefix.size(), prefix) == 0) {
            ++count;
        }
    }
    return count;
}

A_Err FakeHost::loadPlugin(AEGP_PluginInitFuncPrototype entry, AEGP_PluginID pluginId)
{
    mPluginId = pluginId;
    AEGP_GlobalRefcon refcon = nullptr;
    const A_Err err = entry(&mPica, 1, 0, pluginId, &refcon);
    // Logged after the entry point returns, so the suite calls it makes stand before this line in
    // the log.
    log("EntryPointFunc(" + std::to_string(pluginId) + ")", err);
    // The plug-in's refcon is kept only after a successful start; otherwise hooks would be called
    // with null.
    mGlobalRefcon = err == A_Err_NONE ? refcon : nullptr;
    return err;
}

A_Err FakeHost::runCommand(AEGP_Command command, bool alreadyHandled, A_Boolean* handled)
{
    // What a hook is told about earlier handling: the caller's word at first, then true once a
    // hook has set the flag.
    A_Boolean handledFlag = alreadyHandled;
    for (const Hooks& hook : mCommandHooks) {
        if (hook.commandId != command) {
            continue;
        }
        // Without a caller's flag the hook gets the local one to write to, so it always has a
        // valid address.
        const A_Err err = hook.command(
            mGlobalRefcon, hook.commandRefcon, command, hook.priority, handledFlag, handled ? handled : &handledFlag);
        // The first error ends the round, and hooks registered later for the same command are not
        // called.
        if (err != A_Err_NONE) {
            return err;
        }
        if (handled && *handled) {
            handledFlag = true;
        }
    }
    return A_Err_NONE;
}

A_Err FakeHost::updateMenus()
{
    for (const Hooks& hook : mUpdateMenuHooks) {
        const A_Err err = hook.updateMenu(mGlobalRefcon, hook.updateMenuRefcon, 0);
        if (err != A_Err_NONE) {
            return err;
        }
    }
    return A_Err_NONE;
}

std::vector<A_Err> FakeHost::pumpIdle(int n)
{
    std::vector<A_Err> results;
    for (int i = 0; i < n; ++i) {
        for (const Hooks& hook : mIdleHooks) {
            A_long maxSleep = -1;
            // Errors are collected and do not stop the pumping, unlike in runCommand() and
            // updateMenus(). Two rounds over three hooks give six results, round by round.
            results.push_back(hook.idle(mGlobalRefcon, hook.idleRefcon, &maxSleep));
            // Preset to -1 above, so that value shows a hook that did not set it. With several
            // hooks, the last one called decides.
            mLastMaxSleep = maxSleep;
        }
    }
    return results;
}

// The pointer leads into the vector and holds only until the list of commands changes.
MenuCommand* FakeHost::menuCommand(AEGP_Command id)
{
    for (MenuCommand& entry : mMenuCommands) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

PF_App_Color FakeHost::appColor(PF_App_ColorType type) const
{
    const auto found = mAppColors.find(type);
    // Colours set through setAppColor() come before the built-in ones.
    if (found != mAppColors.end()) {
        return found->second;
    }
    // A dark host theme: light grey static text, a mid grey highlight, dimmed grey text.
    switch (type) {
    case 2:
        return PF_App_Color{0xc5c5, 0xc5c5, 0xc5c5};
    case 5:
        return PF_App_Color{0x5e5e, 0x5e5e, 0x5e5e};
    case 1004:
        return PF_App_Color{0x8a8a, 0x8a8a, 0x8a8a};
    default:
        break;
    }
    const auto n = static_cast<A_u_short>(type);
    // The products are cut to 16 bits. Type 3 gives 771, 393 and 183; type 300 would give 77100
    // for red, which wraps to 11564.
    return PF_App_Color{static_cast<A_u_short>(n * 257u), static_cast<A_u_short>(n * 131u),
        static_cast<A_u_short>(n * 61u)};
}

void FakeHost::setPanelShown(bool tabShown, bool frontmost)
{
    mTabShown = tabShown;
    mFrontmost = frontmost;
}

int FakeHost::acquiredSuites() const
{
    int count = 0;
    for (const int held : mAcquired) {
        // Adds up holds, not distinct suites: one suite acquired twice counts as 2, and 0 means
        // that every acquire was matched by a release.
        count += held;
    }
    return count;
}

void FakeHost::setScriptHandler(std::function<bool(const std::string&, std::string*)> handler)
{
    mScriptHandler = std::move(handler);
}

bool FakeHost::runScript(const std::string& script, std::string* result, std::string* error)
{
    // An installed handler replaces the script engine completely; it receives no error string, so
    // error is left untouched.
    if (mScriptHandler) {
        return mScriptHandler(script, result);
    }
    // The project is the host's own: a layer the script runner hands back is one of its layers.
    const TextBoundsFunction bounds = [](const Layer& layer, double layerTime) {
        // The cast only suits the parameter type of TextBounds(); the layers belong to mProject,
        // which is not const.
        const QRectF box = TextBounds(const_cast<Layer&>(layer), layerTime);
        return std::vector<double>{box.left(), box.top(), box.width(), box.height()};
    };
    return RunMockScript(mProject, mHostVersion, script, result, error, bounds);
}

bool FakeHost::shouldFail(const char* function, A_Err* err) const noexcept
{
    // The map compares through std::less<>, so the lookup needs no temporary std::string and
    // cannot run out of memory in this noexcept function.
    const auto it = mFailures.find(std::string_view(function));
    if (it == mFailures.end()) {
        return false;
    }
    *err = it->second;
    return true;
}

AEGP_MemHandle FakeHost::newMemHandle(const std::string&, const void* data, size_t size)
{
    auto handle = reinterpret_cast<AEGP_MemHandle>(mNextHandle++);
    std::vector<unsigned char>& bytes = mMemory[handle];
    // Filled with zeros first, so a null data pointer gives a cleared block. Size 0 still makes a
    // live handle that must be freed.
    bytes.assign(size, 0);
    if (data && size) {
        std::memcpy(bytes.data(), data, size);
    }
    return handle;
}

std::vector<unsigned char>* FakeHost::memory(AEGP_MemHandle handle)
{
    const auto it = mMemory.find(handle);
    // The address of the vector stays good until the handle is freed, even while other blocks are
    // added.
    return it == mMemory.end() ? nullptr : &it->second;
}

bool FakeHost::freeMemHandle(AEGP_MemHandle handle)
{
    return mMemory.erase(handle) == 1;
}

namespace {

// The suite table's entry of a name and version; -1 for none.
int SuiteIndex(const char* name, int32_t version) noexcept
{
    // A null name skips the loop and gives -1. The version must match exactly; there is no falling
    // back to a neighbouring one.
    for (size_t i = 0; name && i < std::size(kSuites); ++i) {
        if (version == kSuites[i].version && std::strcmp(name, kSuites[i].name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

SPErr FakeHost::acquire(const char* name, int32_t version, const void** suite) noexcept
{
    // Stands in for a null name in the comparisons below, since a std::string cannot be compared
    // with a null pointer.
    const char* suiteName = name ? name : "";
    const auto describe = [&] { return Quote(name) + ", " + std::to_string(version); };
    *suite = nullptr;
    // Refusals are checked before the table, so they also win for suites the host has. They affect
    // new requests only; a suite already held can still be released.
    for (const LateRefusal& refusal : mLateRefusals) {
        if (refusal.armed && refusal.suite == suiteName) {
            log("AcquireSuite", describe, A_Err_MISSING_SUITE);
            return A_Err_MISSING_SUITE;
        }
    }
    for (const auto& refused : mRefused) {
        if (refused.first == suiteName && (refused.second == -1 || refused.second == version)) {
            log("AcquireSuite", describe, A_Err_MISSING_SUITE);
            return A_Err_MISSING_SUITE;
        }
    }
    const int index = SuiteIndex(name, version);
    if (index < 0) {
        log("AcquireSuite", describe, A_Err_MISSING_SUITE);
        return A_Err_MISSING_SUITE;
    }
    *suite = kSuites[index].suite;
    // Counted before logging, which is where memory is first needed; if that runs out, the suite
    // is still acquired and the count is right.
    ++mAcquired[static_cast<size_t>(index)];
    log("AcquireSuite", describe, A_Err_NONE);
    return A_Err_NONE;
}

SPErr FakeHost::release(const char* name, int32_t version) noexcept
{
    const auto describe = [&] { return Quote(name) + ", " + std::to_string(version); };
    const int index = SuiteIndex(name, version);
    // A release without a matching hold is an error, which keeps the count from going below zero.
    if (index < 0 || mAcquired[static_cast<size_t>(index)] == 0) {
        log("ReleaseSuite", describe, A_Err_PARAMETER);
        return A_Err_PARAMETER;
    }
    --mAcquired[static_cast<size_t>(index)];
    log("ReleaseSuite", describe, A_Err_NONE);
    return A_Err_NONE;
}

AEGP_RenderOptionsH FakeHost::newRenderOptions(Item* item)
{
    auto handle = reinterpret_cast<AEGP_RenderOptionsH>(mNextHandle++);
    mRenderOptions[handle].item = item;
    return handle;
}

FakeHost::RenderOptions* FakeHost::renderOptions(AEGP_RenderOptionsH handle)
{
    auto it = mRenderOptions.find(handle);
    return it == mRenderOptions.end() ? nullptr : &it->second;
}

bool FakeHost::disposeRenderOptions(AEGP_RenderOptionsH handle)
{
    return mRenderOptions.erase(handle) == 1;
}

AEGP_FrameReceiptH FakeHost::checkoutFrame(const RenderOptions& options)
{
    auto frame = std::make_unique<Frame>();
    // The frame keeps a copy, so it does not depend on the options being changed or disposed of
    // later. options.item must not be null.
    frame->options = options;
    QImage image;
    if (!options.item->renderImage.isEmpty()) {
        // In this format each pixel is one QRgb, which the cast of the scan lines below relies on.
        image = QImage(options.item->renderImage).convertToFormat(QImage::Format_ARGB32);
        // An image that cannot be read fails the checkout before anything is registered, and
        // lastRender() keeps its earlier value.
        if (image.isNull()) {
            return nullptr;
        }
    }
    frame->width = image.isNull() ? options.item->width : image.width();
    frame->height = image.isNull() ? options.item->height : image.height();
    // Each row is wider than its pixels: 100 pixels with a padding of 12 take 412 bytes. Readers
    // must step by rowBytes, not by the width.
    frame->rowBytes = static_cast<A_u_long>(frame->width * 4 + mRenderRowPadding);
    frame->pixels.assign(static_cast<size_t>(frame->rowBytes) * frame->height, 0);
    // Without an image the height is 0, so the loop is skipped and the zeros stay as transparent
    // black. The time and downsampling in the options have no effect on the pixels.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* row = frame->pixels.data() + static_cast<size_t>(y) * frame->rowBytes;
        for (int x = 0; x < image.width(); ++x) {
            // Written byte by byte, so the order alpha, red, green, blue does not depend on how
            // the machine stores a QRgb.
            row[x * 4 + 0] = static_cast<unsigned char>(qAlpha(line[x]));
            row[x * 4 + 1] = static_cast<unsigned char>(qRed(line[x]));
            row[x * 4 + 2] = static_cast<unsigned char>(qGreen(line[x]));
            row[x * 4 + 3] = static_cast<unsigned char>(qBlue(line[x]));
        }
    }
    mLastRender = options;
    auto handle = reinterpret_cast<AEGP_FrameReceiptH>(mNextHandle++);
    mFrames[handle] = std::move(frame);
    return handle;
}

FakeHost::Frame* FakeHost::frame(AEGP_FrameReceiptH receipt)
{
    auto it = mFrames.find(receipt);
    return it == mFrames.end() ? nullptr : it->second.get();
}

FakeHost::Frame* FakeHost::frameOfWorld(AEGP_WorldH world)
{
    for (auto& entry : mFrames) {
        // The world handle is the address of the Frame. It differs from the receipt, which is a
        // running number, so the map cannot be searched by key.
        if (reinterpret_cast<AEGP_WorldH>(entry.second.get()) == world) {
            return entry.second.get();
        }
    }
    return nullptr;
}

bool FakeHost::checkinFrame(AEGP_FrameReceiptH receipt)
{
    // Destroys the frame with its pixels, which also ends its world handle and any pointer into
    // the rows.
    return mFrames.erase(receipt) == 1;
}

} // namespace HostStandIn
