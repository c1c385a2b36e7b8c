// The text document, text layer, path data and handle suites of the in-memory host.
#include "SuiteSupport.h"

#include <cmath>

#include <QPainterPath>

namespace HostStandIn {
namespace Suites {

// ---- Text Document suite ----
A_Err GetNewText(AEGP_PluginID, AEGP_TextDocumentH document, AEGP_MemHandle* unicodePH)
{
    return Call("AEGP_GetNewText", "", [&] {
        *unicodePH = nullptr;
        // The output is nulled before this check, so a refused document leaves a null handle, not
        // a stale one. An injected failure skips the whole lambda and leaves the output untouched.
        if (!document) {
            return Bad();
        }
        // The handle is a pointer to the model's QString. The size counts UTF-16 units plus the
        // terminator: "abc" gives 4 units, 8 bytes.
        const std::u16string text = reinterpret_cast<const QString*>(document)->toStdU16String();
        *unicodePH = Host().newMemHandle("text", text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

const AEGP_TextDocumentSuite1 kTextDocumentSuite1 = {GetNewText};

// ---- Text Layer suite and PF Path Data suite ----
// A record of the outlines in force at a layer time; a path is a pointer to the model's outline.
struct TextOutlines {
    // Points into the layer's own frames or into owned below. Either way the vector pointed into
    // must not grow or be rebuilt while the record is in use.
    std::vector<const Outline*> paths;
    std::vector<Outline> owned; // outlines made for a layer whose fixture gives none
};

// The closed outlines of a path, each vertex with its tangents as offsets (cubic segments; lines have none).
std::vector<Outline> Outlines(const QPainterPath& path)
{
    std::vector<Outline> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out.emplace_back();
            out.back().vertices.push_back({e.x, e.y, 0, 0, 0, 0});
        } else if (e.isLineTo() && !out.empty()) {
            out.back().vertices.push_back({e.x, e.y, 0, 0, 0, 0});
        } else if (e.isCurveTo() && !out.empty() && i + 2 < path.elementCount()) {
            // A cubic takes three path elements: first control point, second control point, end
            // point. From (0,0) with controls (1,2) and (3,2) to (4,0), the previous vertex gets
            // out-tangent (1,2) and the new one in-tangent (-1,2).
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            auto& previous = out.back().vertices.back();
            previous[4] = e.x - previous[0];
            previous[5] = e.y - previous[1];
            out.back().vertices.push_back({end.x, end.y, c2.x - end.x, c2.y - end.y, 0, 0});
            // Together with the loop's own increment this steps past the two elements already
            // read.
            i += 2;
        }
    }
    // A closing vertex on the first one gives its in-tangent to the first.
    for (Outline& outline : out) {
        auto& v = outline.vertices;
        // The size check keeps a lone move-to, which would otherwise match itself and be removed.
        if (v.size() > 1 && std::abs(v.back()[0] - v.front()[0]) < 1e-9
            && std::abs(v.back()[1] - v.front()[1]) < 1e-9) {
            // Only the closing vertex knows the tangent arriving at the start. Its out-tangent is
            // still zero, so dropping it loses nothing and avoids a zero-length last segment.
            v.front()[2] = v.back()[2];
            v.front()[3] = v.back()[3];
            v.pop_back();
        }
    }
    return out;
}

A_Err GetNewTextOutlines(AEGP_LayerH handle, const A_Time* time, AEGP_TextOutlinesH* outlines)
{
    return LayerCall("AEGP_GetNewTextOutlines", handle, [&](Layer& layer) {
        auto* record = new TextOutlines();
        const double seconds = FakeHost::Seconds(*time);
        const TextOutlineFrame* shown = nullptr;
        // The last match in list order wins, so the frames must be in ascending time. With frames
        // at 0, 1 and 2, a time of 1.5 shows the one at 1. The tolerance lets a time that rounding
        // puts just below a frame still reach it.
        for (const TextOutlineFrame& frame : layer.textOutlines) {
            if (frame.time <= seconds + 1e-9) {
                shown = &frame;
            }
        }
        // A layer whose frames all start later than the time matches neither branch: the call
        // succeeds with an empty record and a count of 0.
        if (shown) {
            for (const Outline& path : shown->paths) {
                record->paths.push_back(&path);
            }
        } else if (layer.textOutlines.empty() && layer.objectType == "text") {
            // The layer's characters, placed in the composition.
            const double layerTime = seconds;
            record->owned = Outlines(LayerPlacement(layer, layerTime).map(TextPath(layer, layerTime)));
            // Pointers are taken only once owned is complete, since growing it could move its
            // elements.
            for (const Outline& path : record->owned) {
                record->paths.push_back(&path);
            }
        }
        // Counts records handed out; DisposeTextOutlines takes each one off again.
        ++Host().mLiveTextOutlines;
        *outlines = reinterpret_cast<AEGP_TextOutlinesH>(record);
        return A_Err_NONE;
    });
}

A_Err DisposeTextOutlines(AEGP_TextOutlinesH outlines)
{
    return ReleaseCall("AEGP_DisposeTextOutlines", [&] {
        if (!outlines) {
            return Bad();
        }
        // Frees the owned outlines too, so paths fetched from such a record end here, while paths
        // into the layer's frames do not depend on it. After an injected failure the record stays
        // alive and counted.
        delete reinterpret_cast<TextOutlines*>(outlines);
        --Host().mLiveTextOutlines;
        return A_Err_NONE;
    });
}

A_Err GetNumTextOutlines(AEGP_TextOutlinesH outlines, A_long* count)
{
    return Call("AEGP_GetNumTextOutlines", "", [&] {
        if (!outlines) {
            return Bad();
        }
        *count = static_cast<A_long>(reinterpret_cast<TextOutlines*>(outlines)->paths.size());
        return A_Err_NONE;
    });
}

A_Err GetIndexedTextOutline(AEGP_TextOutlinesH outlines, A_long index, PF_PathOutlinePtr* path)
{
    return Call("AEGP_GetIndexedTextOutline", std::to_string(index), [&] {
        const auto* record = reinterpret_cast<TextOutlines*>(outlines);
        // The null test comes first because the range test reads the record. Valid indices run
        // from 0 to the count less one.
        if (!record || index < 0 || index >= static_cast<A_long>(record->paths.size())) {
            return Bad();
        }
        *path = reinterpret_cast<PF_PathOutlinePtr>(const_cast<Outline*>(record->paths[static_cast<size_t>(index)]));
        return A_Err_NONE;
    });
}

// Filled by position, so the order must follow the struct's members in HostAPI.h.
const AEGP_TextLayerSuite1 kTextLayerSuite1
    = {GetNewTextOutlines, DisposeTextOutlines, GetNumTextOutlines, GetIndexedTextOutline};

A_Err PathIsOpen(void*, PF_PathOutlinePtr path, A_Boolean* open)
{
    return Call("PF_PathIsOpen", "", [&] {
        if (!path) {
            return Bad();
        }
        *open = !reinterpret_cast<const Outline*>(path)->closed;
        return A_Err_NONE;
    });
}

// One segment per vertex.
A_Err PathNumSegments(void*, PF_PathOutlinePtr path, A_long* count)
{
    return Call("PF_PathNumSegments", "", [&] {
        if (!path) {
            return Bad();
        }
        *count = static_cast<A_long>(reinterpret_cast<const Outline*>(path)->vertices.size());
        return A_Err_NONE;
    });
}

// The fixture's tangents are offsets from the vertex; the suite gives them as points.
A_Err PathVertexInfo(void*, PF_PathOutlinePtr path, A_long which, PF_PathVertex* vertex)
{
    return Call("PF_PathVertexInfo", std::to_string(which), [&] {
        const auto* outline = reinterpret_cast<const Outline*>(path);
        if (!outline || which < 0 || which >= static_cast<A_long>(outline->vertices.size())) {
            return Bad();
        }
        // Vertex (10,20) with offsets (-2,0) in and (3,1) out comes back with tangent points
        // (8,20) and (13,21). A zero offset gives the vertex itself, as on a straight segment.
        const std::array<double, 6>& v = outline->vertices[static_cast<size_t>(which)];
        *vertex = {v[0], v[1], v[0] + v[2], v[1] + v[3], v[0] + v[4], v[1] + v[5]};
        return A_Err_NONE;
    });
}

const PF_PathDataSuite1 kPathDataSuite1 = {PathIsOpen, PathNumSegments, PathVertexInfo};

// ---- PF Handle suite ----
void* HostLockHandle(PF_Handle handle)
{
    // The signature has no error code, so null is the caller's only sign of failure; the error
    // itself goes to the log.
    void* data = nullptr;
    Call("host_lock_handle", "", [&] {
        if (!handle) {
            return Bad();
        }
        data = *handle;
        // One total for all handles, not a count per handle.
        ++Host().mLockedHandles;
        return A_Err_NONE;
    });
    return data;
}

void HostUnlockHandle(PF_Handle handle)
{
    ReleaseCall("host_unlock_handle", [&] {
        // Refusing at zero keeps an unlock without a matching lock from taking the total below
        // zero.
        if (!handle || Host().mLockedHandles == 0) {
            return Bad();
        }
        --Host().mLockedHandles;
        return A_Err_NONE;
    });
}

A_HandleSize HostGetHandleSize(PF_Handle handle)
{
    // Stays 0 when an injected failure skips the look-up.
    size_t size = 0;
    Call("host_get_handle_size", "", [&] { return Host().arbHandleSize(handle, &size) ? A_Err_NONE : Bad(); });
    return static_cast<A_HandleSize>(size);
}

const PF_HandleSuite2 kHandleSuite2 = {HostLockHandle, HostUnlockHandle, HostGetHandleSize};

} // namespace Suites
} // namespace HostStandIn
