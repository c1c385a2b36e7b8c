/*
 * Finds the styles on one layer and turns those with a registered converter into JSON. Global
 * helper objects enter the converters in a shared registry during static initialization. capture
 * walks the layer's style group through forEachStyle, samples each style it can convert and stores
 * the results; exportLayerStyles and findUnsupportLayerStyles then work from that stored data
 * alone. So capture has to run before them, and again after the layer changes, for their output to
 * be current.
 */
#include "Model/LayerStyles/LayerStyleManager.h"

#include <memory>

#include "Helper/StreamHelper.h"
#include "Helper/OwnedStream.h"
#include "Helper/SuiteScoper.h"
#include "Model/LayerStyles/LayerStyleModels.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kBlendOptions = "ADBE Blend Options Group";

// The cast to the base comes before the pointer becomes a void*, because createLayerStyle casts
// that void* back to LayerStyleModel*. A void* has to go back to the same type it came from, so a
// new creator function must keep this step.
template <typename Style> void* CreateStyle(LayerModel* owner, AEGP_StreamRefH style)
{
    return static_cast<LayerStyleModel*>(new Style(owner, style));
}

} // namespace

class StrokeLayerStyleHelper {
public:
    StrokeLayerStyleHelper() { LayerStyleManager::registerLayerStyle("frameFX/enabled", creatObjFunc); }
    static void* creatObjFunc(LayerModel* owner, AEGP_StreamRefH style)
    {
        return CreateStyle<StrokeLayerStyle>(owner, style);
    }
};

class DropShadowLayerStyleHelper {
public:
    DropShadowLayerStyleHelper() { LayerStyleManager::registerLayerStyle("dropShadow/enabled", creatObjFunc); }
    static void* creatObjFunc(LayerModel* owner, AEGP_StreamRefH style)
    {
        return CreateStyle<DropShadowLayerStyle>(owner, style);
    }
};

class ColorOverlayLayerStyleHelper {
public:
    ColorOverlayLayerStyleHelper() { LayerStyleManager::registerLayerStyle("solidFill/enabled", creatObjFunc); }
    static void* creatObjFunc(LayerModel* owner, AEGP_StreamRefH style)
    {
        return CreateStyle<ColorOverlayLayerStyle>(owner, style);
    }
};

// Constructing these globals is what fills the registry. A style without such an object gets no
// converter, and capture then lists it as unsupported.
StrokeLayerStyleHelper StrokeLayerStylehelper;
DropShadowLayerStyleHelper DropShadowLayerStylehelper;
ColorOverlayLayerStyleHelper ColorOverlayLayerStylehelper;

// The map is a function-local static, built on first use, so it exists even when a global in
// another source file registers a style before this file's globals are constructed.
std::map<std::string, LayerStyleManager::CreateFunc>& LayerStyleManager::constructors()
{
    static std::map<std::string, CreateFunc> registry;
    return registry;
}

std::pair<std::map<std::string, LayerStyleManager::CreateFunc>::iterator, bool> LayerStyleManager::registerLayerStyle(
    std::string matchName, CreateFunc create)
{
    auto result = constructors().emplace(std::move(matchName), create);
    // emplace leaves an existing row as it is, so the function is replaced separately. The
    // returned bool still tells whether the name was new.
    if (!result.second) {
        result.first->second = create;
    }
    return result;
}

LayerStyleModel* LayerStyleManager::createLayerStyle(
    LayerModel* owner, const std::string& matchName, AEGP_StreamRefH style)
{
    const auto& registry = constructors();
    const auto it = registry.find(matchName);
    // A row whose function is null counts as not registered.
    if (it == registry.end() || !it->second) {
        return nullptr;
    }
    return static_cast<LayerStyleModel*>(it->second(owner, style));
}

template <typename Visit> void LayerStyleManager::forEachStyle(Visit&& visit) const
{
    SuiteScoper<AEGP_LayerSuite13> layers(mSuite, kAEGPLayerSuite, 13);
    SuiteScoper<AEGP_StreamSuite9> streams(mSuite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(mSuite, kAEGPDynamicStreamSuite, 5);
    AEGP_ObjectType type = AEGP_ObjectType_NONE;
    layers->AEGP_GetLayerObjectType(mLayer, &type);
    if (type == AEGP_ObjectType_LIGHT || type == AEGP_ObjectType_CAMERA) {
        return;
    }
    AEGP_StreamRefH root = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(mPluginId, mLayer, &root);
    OwnedStream rootGuard(streams.get(), root);
    if (!root) {
        return;
    }
    AEGP_StreamRefH group = nullptr;
    dynamic->AEGP_GetNewStreamRefByMatchname(mPluginId, root, "ADBE Layer Styles", &group);
    OwnedStream groupGuard(streams.get(), group);
    if (!group) {
        return;
    }
    AEGP_StreamGroupingType grouping = AEGP_StreamGroupingType_NONE;
    dynamic->AEGP_GetStreamGroupingType(group, &grouping);
    // The children are counted and indexed only once the stream is known to be a group.
    if ((grouping != AEGP_StreamGroupingType_NAMED_GROUP && grouping != AEGP_StreamGroupingType_INDEXED_GROUP)
        || !IsShownStream(dynamic.get(), group)) {
        return;
    }
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(group, &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_StreamRefH style = nullptr;
        dynamic->AEGP_GetNewStreamRefByIndex(mPluginId, group, i, &style);
        OwnedStream styleGuard(streams.get(), style);
        if (!style || !IsShownStream(dynamic.get(), style)) {
            continue;
        }
        // Zero filled, so a name the host does not write reads as an empty string.
        char matchName[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
        dynamic->AEGP_GetMatchName(style, matchName);
        visit(style, std::string(matchName));
    }
}

LayerStyleManager::LayerStyleManager(LayerModel* owner, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
    : mOwner(owner)
    , mSuite(suite)
    , mPluginId(pluginId)
    , mLayer(layer)
{
}

// Defined here, where LayerStyleModel is a complete type; the header only forward declares it, and
// the unique_ptr in Captured needs the full type to delete it.
LayerStyleManager::~LayerStyleManager() = default;

void LayerStyleManager::capture()
{
    // Results collect in locals and replace the members only at the end, so an exception on the
    // way leaves the earlier capture whole.
    std::vector<Captured> captured;
    std::vector<QString> unsupported;
    forEachStyle([&](AEGP_StreamRefH style, const std::string& matchName) {
        std::unique_ptr<LayerStyleModel> converter(createLayerStyle(mOwner, matchName, style));
        if (!converter) {
            // The blend options sit in the same group as the styles but are not a style to report.
            if (matchName != kBlendOptions) {
                unsupported.push_back(StreamHelper::GetStreamDisplayName(mSuite, mPluginId, style));
            }
            return;
        }
        converter->readData(mSuite, mPluginId, mLayer);
        // The converter outlives this visit while the stream is only borrowed from the loop in
        // forEachStyle, so the pointer is dropped before it can dangle. It must come after
        // readData, which needs the stream.
        converter->forgetStream();
        captured.push_back(Captured{matchName, std::move(converter)});
    });
    mCaptured = std::move(captured);
    mUnsupported = std::move(unsupported);
}

void LayerStyleManager::exportLayerStyles(JsonWriter& writer, bool dataToCache) const
{
    writer.StartArray();
    for (const Captured& style : mCaptured) {
        writer.StartObject();
        writer.Key("name");
        writer.String(style.matchName.c_str(), static_cast<rapidjson::SizeType>(style.matchName.size()));
        writer.Key("data");
        style.converter->toJson(writer, dataToCache);
        writer.EndObject();
    }
    writer.EndArray();
}

std::vector<QString> LayerStyleManager::findUnsupportLayerStyles() const
{
    return mUnsupported;
}

} // namespace Fennick
} // namespace NQVideoEngine
