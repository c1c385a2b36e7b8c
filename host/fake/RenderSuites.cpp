// The render options, render, world and iterate suites of the in-memory host.
#include "SuiteSupport.h"

#include <cstring>
#include <sstream>

namespace HostStandIn {
namespace Suites {

// ---- Render Options suite ----
template <typename Work>
A_Err OptionsCall(const char* function, AEGP_RenderOptionsH handle, const std::string& arguments, Work&& work)
{
    // The handle is resolved before Call, but a null result is refused inside it, so that a failed
    // lookup is still reported under the function's name. The work gets a reference and needs no
    // null check of its own.
    FakeHost::RenderOptions* options = Host().renderOptions(handle);
    return Call(function, arguments, [&] { return options ? work(*options) : Bad(); });
}

A_Err NewRenderOptionsFromItem(AEGP_PluginID, AEGP_ItemH handle, AEGP_RenderOptionsH* options)
{
    return ItemCall("AEGP_NewFromItem", handle, [&](Item& item) {
        // A folder has no picture to render; compositions, footage and solids are all accepted.
        if (!options || item.type == "folder") {
            return Bad();
        }
        *options = Host().newRenderOptions(&item);
        return A_Err_NONE;
    });
}

A_Err SetRenderTime(AEGP_RenderOptionsH handle, A_Time time)
{
    // The time is written as the caller gave it, unreduced: 150 at scale 30 reads "150/30".
    std::ostringstream args;
    args << time.value << "/" << time.scale;
    return OptionsCall("AEGP_SetTime", handle, args.str(), [&](FakeHost::RenderOptions& options) {
        // The setters only store their value. Nothing is rendered until RenderAndCheckoutFrame
        // hands the options to checkoutFrame, so they can come in any order before it, and the
        // last value set counts.
        options.time = time;
        return A_Err_NONE;
    });
}

A_Err SetRenderWorldType(AEGP_RenderOptionsH handle, AEGP_WorldType type)
{
    return OptionsCall("AEGP_SetWorldType", handle, std::to_string(type), [&](FakeHost::RenderOptions& options) {
        // Any world type is accepted here; one other than AEGP_WorldType_8 makes the render call
        // fail later.
        options.worldType = type;
        return A_Err_NONE;
    });
}

A_Err SetRenderDownsampleFactor(AEGP_RenderOptionsH handle, A_short x, A_short y)
{
    return OptionsCall("AEGP_SetDownsampleFactor", handle, std::to_string(x) + ", " + std::to_string(y),
        [&](FakeHost::RenderOptions& options) {
            options.downsampleX = x;
            options.downsampleY = y;
            return A_Err_NONE;
        });
}

A_Err SetRenderGuideLayers(AEGP_RenderOptionsH handle, A_Boolean render)
{
    return OptionsCall(
        "AEGP_SetRenderGuideLayers", handle, render ? "true" : "false", [&](FakeHost::RenderOptions& options) {
            // Any nonzero boolean counts as true.
            options.guideLayers = render != 0;
            return A_Err_NONE;
        });
}

A_Err DisposeRenderOptions(AEGP_RenderOptionsH handle)
{
    return ReleaseCall("AEGP_Dispose", [&] { return Host().disposeRenderOptions(handle) ? A_Err_NONE : Bad(); });
}

const AEGP_RenderOptionsSuite3 kRenderOptionsSuite3 = {NewRenderOptionsFromItem, SetRenderTime, SetRenderWorldType,
    SetRenderDownsampleFactor, SetRenderGuideLayers, DisposeRenderOptions};

// ---- Render suite ----
A_Err RenderAndCheckoutFrame(
    AEGP_RenderOptionsH handle, AEGP_RenderSuiteCheckForCancel, AEGP_CancelRefcon, AEGP_FrameReceiptH* receipt)
{
    return OptionsCall("AEGP_RenderAndCheckoutFrame", handle, "", [&](FakeHost::RenderOptions& options) {
        // Frames exist only with 8-bit pixels, which GetWorldBaseAddr8 relies on when it casts
        // them to PF_Pixel8. The two cancel parameters are unnamed and not used, so a render
        // cannot be interrupted through them.
        if (!receipt || options.worldType != AEGP_WorldType_8) {
            return Bad();
        }
        *receipt = Host().checkoutFrame(options);
        // A null receipt is how checkoutFrame reports that it has no frame, and it becomes a
        // generic error. A receipt that was given has to go back through AEGP_CheckinFrame.
        return *receipt ? A_Err_NONE : static_cast<A_Err>(A_Err_GENERIC);
    });
}

A_Err CheckinFrame(AEGP_FrameReceiptH receipt)
{
    return ReleaseCall("AEGP_CheckinFrame", [&] { return Host().checkinFrame(receipt) ? A_Err_NONE : Bad(); });
}

A_Err GetReceiptWorld(AEGP_FrameReceiptH receipt, AEGP_WorldH* world)
{
    return Call("AEGP_GetReceiptWorld", "", [&] {
        // The world is not a separate object: its handle is the address of the receipt's frame,
        // and frameOfWorld resolves it again for the world suite. It therefore has no disposal of
        // its own.
        if (!Host().frame(receipt) || !world) {
            return Bad();
        }
        *world = reinterpret_cast<AEGP_WorldH>(Host().frame(receipt));
        return A_Err_NONE;
    });
}

const AEGP_RenderSuite3 kRenderSuite3 = {RenderAndCheckoutFrame, CheckinFrame, GetReceiptWorld};

// ---- World suite ----
A_Err GetWorldSize(AEGP_WorldH world, A_long* width, A_long* height)
{
    return Call("AEGP_GetSize", "", [&] {
        const FakeHost::Frame* frame = Host().frameOfWorld(world);
        if (!frame) {
            return Bad();
        }
        *width = frame->width;
        *height = frame->height;
        return A_Err_NONE;
    });
}

A_Err GetWorldRowBytes(AEGP_WorldH world, A_u_long* rowBytes)
{
    return Call("AEGP_GetRowBytes", "", [&] {
        // The row length is the frame's own value, separate from its width, so rows should be
        // stepped by it rather than by a length computed from the width.
        const FakeHost::Frame* frame = Host().frameOfWorld(world);
        if (!frame) {
            return Bad();
        }
        *rowBytes = frame->rowBytes;
        return A_Err_NONE;
    });
}

A_Err GetWorldBaseAddr8(AEGP_WorldH world, PF_Pixel8** base)
{
    return Call("AEGP_GetBaseAddr8", "", [&] {
        // The pointer leads straight into the frame's pixel buffer without a copy, so writing
        // through it changes the frame, and it is good only while that buffer lives. A frame
        // without pixels gives null with success.
        FakeHost::Frame* frame = Host().frameOfWorld(world);
        if (!frame) {
            return Bad();
        }
        *base = frame->pixels.empty() ? nullptr : reinterpret_cast<PF_Pixel8*>(frame->pixels.data());
        return A_Err_NONE;
    });
}

const AEGP_WorldSuite3 kWorldSuite3 = {GetWorldSize, GetWorldRowBytes, GetWorldBaseAddr8};

// ---- Iterate suite: the iterations run in order on the calling thread; the first error stops them ----
A_Err IterateGeneric(A_long iterations, void* refcon, AEGP_IterateFunc function)
{
    return Call("AEGP_IterateGeneric", std::to_string(iterations), [&] {
        // Zero iterations are allowed and succeed without calling the function.
        if (!function || iterations < 0) {
            return Bad();
        }
        for (A_long i = 0; i < iterations; ++i) {
            // The thread index is 0 throughout, as everything runs on one thread. If the second of
            // four iterations fails, the function has run for 0 and 1, its error is returned
            // unchanged, and 2 and 3 do not run.
            if (const A_Err err = function(refcon, 0, i, iterations)) {
                return err;
            }
        }
        return A_Err_NONE;
    });
}

const AEGP_IterateSuite1 kIterateSuite1 = {IterateGeneric};

} // namespace Suites
} // namespace HostStandIn
