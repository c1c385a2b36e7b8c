/*
 * Gathers host stream match names into one list without duplicates and reduces that list to a
 * version string. Construction already walks the main composition's layers, so the list is filled
 * before other calls; addMatchNamesInGroup can add more by path, and getStreamsMaximumCoreVersion
 * then reads the result. Both ways in end in the recursive store, which records a stream and
 * descends through its groups. The DOM is held as a plain pointer and read again on each path
 * lookup, so it must outlive those calls.
 */
#include "Model/StreamCoreVersionManager.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Fennick.h"
#include "Helper/OwnedStream.h"
#include "Helper/SuiteScoper.h"
#include "Model/BaseModel.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/TemplateValidCheck.h"
#include "template/VersionManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

std::string MatchName(const AEGP_DynamicStreamSuite5* dynamic, AEGP_StreamRefH stream)
{
    // The zeroed buffer yields an empty name if the host writes nothing, and the forced last byte
    // keeps the conversion to a string within the array.
    char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE] = {};
    dynamic->AEGP_GetMatchName(stream, name);
    name[sizeof(name) - 1] = '\0';
    return name;
}

} // namespace

StreamCoreVersionManager::StreamCoreVersionManager(DOM* dom, int depth)
    : StreamCoreVersionManager(dom, depth, Fennick::Pica(), Fennick::PluginId())
{
}

StreamCoreVersionManager::StreamCoreVersionManager(DOM* dom, int depth, SPBasicSuite* suite, int pluginId)
    : mDOM(dom)
    , mSuite(suite)
    , mPluginId(pluginId)
{
    // A negative depth is clamped to 0 because -1 is kUnbounded: without the clamp, a caller
    // passing -1 would get the whole tree instead of the root alone.
    scanLayers(std::max(0, depth));
}

StreamCoreVersionManager::StreamCoreVersionManager(DOM* dom)
    : mDOM(dom)
    , mSuite(Fennick::Pica())
    , mPluginId(Fennick::PluginId())
{
    scanLayers(kUnbounded);
}

StreamCoreVersionManager::~StreamCoreVersionManager() = default;

// Without a DOM or main composition the list is empty, so nothing is recorded and the version
// stays at the format's floor. Layers for which no host handle is found are skipped.
std::vector<AEGP_LayerH> StreamCoreVersionManager::layers() const
{
    std::vector<AEGP_LayerH> out;
    if (!mDOM || !mDOM->mainComp()) {
        return out;
    }
    std::map<DOM::LayerKey, BaseLayerModel*> models;
    mDOM->getCompAllLayers(mDOM->mainComp(), models);
    for (const auto& entry : models) {
        AEGP_LayerH layer = nullptr;
        if (entry.second && DOM::GetHostLayer(mSuite, entry.second, &layer) && layer) {
            out.push_back(layer);
        }
    }
    return out;
}

void StreamCoreVersionManager::scanLayers(int depth)
{
    SPBasicSuite* suite = mSuite;
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    for (AEGP_LayerH layer : layers()) {
        // Declared after the stream suite, so it is destroyed first, while the suite it was given
        // is still held.
        OwnedStream root(streams.get());
        {
            SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
            dynamic->AEGP_GetNewStreamRefForLayer(mPluginId, layer, root.out());
        }
        store(root.get(), depth, mMatchNames);
    }
}

void StreamCoreVersionManager::storeMatchName(AEGP_StreamRefH stream, int depth, std::vector<std::string>& names)
{
    store(stream, std::max(0, depth), names);
}

void StreamCoreVersionManager::storeMatchName(AEGP_StreamRefH stream, std::vector<std::string>& names)
{
    store(stream, kUnbounded, names);
}

// Depth counts the levels still to descend. With depth 1, a group records its own name and calls
// its members with 0; they record theirs and stop. kUnbounded is passed on unchanged, so it does
// not count down.
void StreamCoreVersionManager::store(AEGP_StreamRefH stream, int depth, std::vector<std::string>& names)
{
    if (!stream) {
        return;
    }
    SPBasicSuite* suite = mSuite;
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    AEGP_StreamGroupingType grouping = 0;
    dynamic->AEGP_GetStreamGroupingType(stream, &grouping);
    const std::string name = MatchName(dynamic.get(), stream);
    // Names keep the order in which they were first met; a repeated name is dropped, but its
    // members are still visited, since they may differ from those of the earlier stream.
    if (!isMatchNameInVector(names, name)) {
        names.push_back(name);
    }
    // Grouping 1 is a named group and 2 an indexed group; leaves have no members to enumerate. The
    // name is stored before this test, so depth 0 still records the stream itself.
    if (depth == 0 || (grouping != 1 && grouping != 2)) {
        return;
    }
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(stream, &count);
    const int next = depth == kUnbounded ? kUnbounded : depth - 1;
    for (A_long i = 0; i < count; ++i) {
        OwnedStream member(streams.get());
        dynamic->AEGP_GetNewStreamRefByIndex(mPluginId, stream, i, member.out());
        store(member.get(), next, names);
    }
}

bool StreamCoreVersionManager::addMatchNamesInGroup(std::string path, int depth)
{
    return addPath(path, std::max(0, depth));
}

bool StreamCoreVersionManager::addMatchNamesInGroup(std::string path)
{
    return addPath(path, kUnbounded);
}

// Walks the path from each layer's root, one member per step. For "ADBE Transform Group$$ADBE
// Position" it goes from the root to the transform group, then to the position, and stores from
// there; the groups passed on the way are not recorded by this call. A layer lacking a step is
// skipped, and the others are still searched.
bool StreamCoreVersionManager::addPath(const std::string& path, int depth)
{
    SPBasicSuite* suite = mSuite;
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    const std::vector<std::string> steps = SplitStringBySingleSymbol(path, "$$");
    bool found = false;
    for (AEGP_LayerH layer : layers()) {
        AEGP_StreamRefH root = nullptr;
        {
            SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
            dynamic->AEGP_GetNewStreamRefForLayer(mPluginId, layer, &root);
        }
        // Keeps each reference on the path owned until this layer is finished, because current is
        // only a borrowed handle into this list and store still uses it after the walk.
        std::vector<std::unique_ptr<OwnedStream>> held;
        held.push_back(std::make_unique<OwnedStream>(streams.get(), root));
        AEGP_StreamRefH current = root;
        bool whole = current != nullptr;
        for (const std::string& step : steps) {
            AEGP_StreamRefH member = nullptr;
            if (!whole || !getTargetSubStreamInGroup(mPluginId, current, step, &member) || !member) {
                whole = false;
                break;
            }
            held.push_back(std::make_unique<OwnedStream>(streams.get(), member));
            current = member;
        }
        if (whole) {
            store(current, depth, mMatchNames);
            found = true;
        }
    }
    return found;
}

bool StreamCoreVersionManager::getTargetSubStreamInGroup(
    int pluginId, AEGP_StreamRefH group, std::string matchName, AEGP_StreamRefH* member)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(mSuite, kAEGPDynamicStreamSuite, 5);
    AEGP_StreamGroupingType grouping = 0;
    dynamic->AEGP_GetStreamGroupingType(group, &grouping);
    // Lookup by match name applies to named groups only, so an indexed group ends the path here.
    // When the name is absent, false is returned and the member is left unwritten.
    if (grouping != 1 || !hasTargetStream(group, matchName)) {
        return false;
    }
    dynamic->AEGP_GetNewStreamRefByMatchname(pluginId, group, matchName.c_str(), member);
    return true;
}

// Compares direct members only, by exact match name; deeper levels are reached by calling it again
// with the next group.
bool StreamCoreVersionManager::hasTargetStream(AEGP_StreamRefH group, std::string matchName)
{
    SPBasicSuite* suite = mSuite;
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(group, &count);
    for (A_long i = 0; i < count; ++i) {
        OwnedStream member(streams.get());
        dynamic->AEGP_GetNewStreamRefByIndex(mPluginId, group, i, member.out());
        if (member && MatchName(dynamic.get(), member.get()) == matchName) {
            return true;
        }
    }
    return false;
}

bool StreamCoreVersionManager::isMatchNameInVector(std::vector<std::string> names, std::string name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> StreamCoreVersionManager::SplitStringBySingleSymbol(
    const std::string& text, const std::string& separator)
{
    return TemplateValidCheck::SplitStringBySingleSymbol(text, separator);
}

std::string StreamCoreVersionManager::getCoreVersion(std::string matchName)
{
    return EffectVersions::Of(matchName);
}

std::string StreamCoreVersionManager::getStreamsMaximumCoreVersion(DOM* dom)
{
    // Only the type of the given document is used here; the names come from the earlier scan. A
    // null document counts as the newer format.
    return MaximumCoreVersion(dom && dom->type() == kDOMTypeJX1, mMatchNames);
}

std::string StreamCoreVersionManager::MaximumCoreVersion(bool olderFormat, const std::vector<std::string>& matchNames)
{
    std::string result = olderFormat ? "2.0.0" : "3.0.0";
    for (const std::string& name : matchNames) {
        const std::string version = getCoreVersion(name);
        // Replaces the result only on -1, so an equal version changes nothing. For the newer
        // format, a name that yields "2.0.0" leaves the floor at "3.0.0".
        if (Core::VersionManager::compareVersion(result, version, true) == -1) {
            result = version;
        }
    }
    return result;
}

} // namespace Fennick
} // namespace NQVideoEngine
