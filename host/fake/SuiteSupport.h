// What the in-memory host's suite functions share: the live host, the call log with failure injection, the
// look-ups of the handles they take, and the suite tables, defined one group of suites a file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include "FakeHost.h"

namespace HostStandIn {
namespace Suites {

// The live host (FakeHost::current()).
FakeHost& Host();

std::string Quote(const char* text);

inline A_Err Bad()
{
    return static_cast<A_Err>(A_Err_PARAMETER);
}

// Runs a suite function: applies an injected failure first, then logs it with the arguments describe() gives.
template <typename Describe, typename Work> A_Err LoggedCall(const char* function, Describe&& describe, Work&& work)
{
    A_Err err = A_Err_NONE;
    if (!Host().shouldFail(function, &err)) {
        err = work();
    }
    Host().log(function, describe, err);
    return err;
}

template <typename Work> A_Err Call(const char* function, const std::string& arguments, Work&& work)
{
    return LoggedCall(
        function, [&]() -> const std::string& { return arguments; }, std::forward<Work>(work));
}

// A function that gives back what the host handed out (a suite, a reference, a value, memory), which a plug-in
// calls as it cleans up: from destructors, and when memory has run out. Nothing is allocated before its work
// (which allocates nothing), its arguments are described only for the log, and nothing is thrown.
template <typename Describe, typename Work>
A_Err ReleaseCall(const char* function, Describe&& describe, Work&& work) noexcept
{
    return LoggedCall(function, std::forward<Describe>(describe), std::forward<Work>(work));
}

template <typename Work> A_Err ReleaseCall(const char* function, Work&& work) noexcept
{
    return ReleaseCall(
        function, [] { return std::string(); }, std::forward<Work>(work));
}

// The stream's match name when the host made the handle (its layer may be gone since), else null.
std::string StreamText(AEGP_StreamRefH stream);
// A match name as StreamText gives it (null for a null name).
std::string MatchNameText(const QString& name);
// A time of the layer (in either time mode) as the host gives it: at its composition's time scale.
A_Time LayerTimeValue(const Layer& layer, double seconds);
std::string TimeText(const A_Time* time);
void FillValue(const std::vector<double>& value, AEGP_StreamValue2* out);
// Mask paths and markers are handed out as pointers to the model's records.
void FillNodeValue(const StreamNode& node, const Keyframe* key, double seconds, bool preExpression, bool keyValue,
    AEGP_StreamValue2* out);

// Runs a suite function on the record a handle refers to (logged by it); a handle that refers to none fails it.
// The handle's name is made only for the log: a call whose work allocates nothing (a restore from a destructor)
// throws nothing.
template <typename Work>
A_Err StreamCall(const char* function, AEGP_StreamRefH stream, const std::string& arguments, Work&& work)
{
    return LoggedCall(
        function, [&] { return StreamText(stream) + arguments; },
        [&] {
            StreamRef* ref = Host().streamRef(stream);
            return ref ? work(*ref) : Bad();
        });
}

template <typename Work> A_Err StreamCall(const char* function, AEGP_StreamRefH stream, Work&& work)
{
    return StreamCall(function, stream, std::string(), std::forward<Work>(work));
}

template <typename Work> A_Err LayerCall(const char* function, AEGP_LayerH handle, Work&& work)
{
    Layer* layer = Host().layer(handle);
    return Call(function, layer ? std::to_string(layer->id) : "null", [&] { return layer ? work(*layer) : Bad(); });
}

template <typename Work> A_Err ItemCall(const char* function, AEGP_ItemH handle, Work&& work)
{
    Item* item = Host().item(handle);
    return Call(function, item ? std::to_string(item->id) : "null", [&] { return item ? work(*item) : Bad(); });
}

// Shared between the groups of suites.
StreamNode* FindLayerStream(Layer& layer, AEGP_LayerStream which, StreamNode** parent);
A_long KeyCount(const StreamNode& node);
QTransform LayerPlacement(Layer& layer, double t);
QPainterPath TextPath(Layer& layer, double seconds, QRectF* estimate = nullptr);
QRectF TextBounds(Layer& layer, double seconds);
int NextLayerId();
A_Err DuplicateLayer(AEGP_LayerH handle, AEGP_LayerH* duplicate);
std::vector<std::string>& InstalledEffects();

// The suite tables.
extern const AEGP_CommandSuite1 kCommandSuite1;
extern const AEGP_RegisterSuite6 kRegisterSuite6;
extern const AEGP_UtilitySuite11 kUtilitySuite11;
extern const AEGP_UtilitySuite13 kUtilitySuite13;
extern const AEGP_MemorySuite1 kMemorySuite1;
extern const AEGP_WorkspacePanelSuite1 kWorkspacePanelSuite1;
extern const PF_AppSuite4 kAppSuite4;
extern const AEGP_StreamSuite9 kStreamSuite9;
extern const AEGP_DynamicStreamSuite5 kDynamicStreamSuite5;
extern const AEGP_KeyframeSuite3 kKeyframeSuite3;
extern const AEGP_KeyframeSuite4 kKeyframeSuite4;
extern const AEGP_LayerSuite13 kLayerSuite13;
extern const AEGP_LightSuite2 kLightSuite2;
extern const AEGP_CompSuite18 kCompSuite18;
extern const AEGP_CollectionSuite2 kCollectionSuite2;
extern const AEGP_ProjSuite9 kProjSuite9;
extern const AEGP_FootageSuite11 kFootageSuite11;
extern const AEGP_ItemSuite13 kItemSuite13;
extern const AEGP_EffectSuite4 kEffectSuite4;
extern const AEGP_LayerMaskSuite7 kLayerMaskSuite7;
extern const AEGP_MaskOutlineSuite5 kMaskOutlineSuite5;
extern const AEGP_MarkerSuite2 kMarkerSuite2;
extern const AEGP_TextDocumentSuite1 kTextDocumentSuite1;
extern const AEGP_TextLayerSuite1 kTextLayerSuite1;
extern const PF_PathDataSuite1 kPathDataSuite1;
extern const PF_HandleSuite2 kHandleSuite2;
extern const AEGP_RenderOptionsSuite3 kRenderOptionsSuite3;
extern const AEGP_RenderSuite3 kRenderSuite3;
extern const AEGP_WorldSuite3 kWorldSuite3;
extern const AEGP_IterateSuite1 kIterateSuite1;

} // namespace Suites
} // namespace HostStandIn
