// The keyframe suites of the in-memory host.
#include "SuiteSupport.h"

#include <algorithm>
#include <cstring>

namespace HostStandIn {
namespace Suites {

// ---- Keyframe suite ----
A_long KeyCount(const StreamNode& node)
{
    // A stated keyCount wins over the list, so the two can differ: with keyCount 5 and no keys
    // this gives 5, while KeyCall refuses index 0, since it checks against the keys themselves.
    return node.hasKeyCount ? node.keyCount : static_cast<A_long>(node.keys.size());
}

A_Err GetStreamNumKFs(AEGP_StreamRefH stream, A_long* count)
{
    return StreamCall("AEGP_GetStreamNumKFs", stream, [&](StreamRef& ref) {
        *count = KeyCount(*ref.node);
        return A_Err_NONE;
    });
}

// Runs a suite function on the keyframe of an index of a stream, logged with the stream, the index and the arguments
// after them; a handle or an index that refers to none fails it.
template <typename Work>
A_Err KeyCall(
    const char* function, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, const std::string& arguments, Work&& work)
{
    // The index leads the logged text, so callers pass their own arguments with a leading comma:
    // index 2 and ", 1" are logged as ", 2, 1".
    return StreamCall(function, stream, ", " + std::to_string(index) + arguments, [&](StreamRef& ref) {
        // Valid indexes run from 0 to size - 1, so an empty list refuses every index. The size is
        // cast to the signed index type to keep a negative index negative in the comparison.
        if (index < 0 || index >= static_cast<AEGP_KeyframeIndex>(ref.node->keys.size())) {
            return Bad();
        }
        // The key is passed by reference into the vector: work can change it in place, but must
        // not touch it after inserting or erasing keys.
        return work(ref, ref.node->keys[static_cast<size_t>(index)]);
    });
}

A_Err GetKeyframeTime(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_LTimeMode mode, A_Time* time)
{
    return KeyCall(
        "AEGP_GetKeyframeTime", stream, index, ", " + std::to_string(mode), [&](StreamRef& ref, Keyframe& key) {
            // Key times are kept in layer time. Layer mode returns them as they are, and only comp
            // mode converts them through the layer.
            if (!time) {
                return Bad();
            }
            *time = LayerTimeValue(
                *ref.layer, mode == AEGP_LTimeMode_CompTime ? ref.layer->compTime(key.time) : key.time);
            return A_Err_NONE;
        });
}

A_Err GetNewKeyframeValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_StreamValue2* value)
{
    return KeyCall("AEGP_GetNewKeyframeValue", stream, index, "", [&](StreamRef& ref, Keyframe& key) {
        if (!value) {
            return Bad();
        }
        value->streamH = stream;
        FillNodeValue(*ref.node, &key, key.time, true, true, value);
        // Counted only once the value is filled, so a refused index or a null value leaves the
        // number of live values unchanged.
        ++Host().mLiveStreamValues;
        return A_Err_NONE;
    });
}

A_Err DeleteKeyframe(AEGP_StreamRefH stream, AEGP_KeyframeIndex index)
{
    return KeyCall("AEGP_DeleteKeyframe", stream, index, "", [&](StreamRef& ref, Keyframe&) {
        // Later keys move down by one: after index 1 of 4 goes, the old key 2 answers to index 1.
        // A caller deleting several keys by index should go from the highest down. The key
        // parameter is unnamed because its reference no longer means the same key after this.
        ref.node->keys.erase(ref.node->keys.begin() + index);
        // A stated count does not follow the list by itself, so it is lowered here too, and stops
        // at 0.
        if (ref.node->hasKeyCount) {
            ref.node->keyCount = std::max(0, ref.node->keyCount - 1);
        }
        return A_Err_NONE;
    });
}

// Functions are matched to the suite's members by position, so the order here must follow the
// struct's declaration.
const AEGP_KeyframeSuite3 kKeyframeSuite3 = {GetStreamNumKFs, GetKeyframeTime, GetNewKeyframeValue, DeleteKeyframe};

A_Err GetKeyframeFlags(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeFlags* flags)
{
    return KeyCall("AEGP_GetKeyframeFlags", stream, index, "", [&](StreamRef&, Keyframe& key) {
        *flags = key.flags;
        return A_Err_NONE;
    });
}

A_Err GetStreamValueDimensionality(AEGP_StreamRefH stream, A_short* dimensions)
{
    return StreamCall("AEGP_GetStreamValueDimensionality", stream, [&](StreamRef& ref) {
        // The first match decides, and types not listed, 0 and 5 among them, count as one
        // component.
        const int type = ref.node->type;
        *dimensions = type == 1 || type == 2 ? 3 : type == 3 || type == 4 ? 2 : type == 6 ? 4 : 1;
        return A_Err_NONE;
    });
}

A_Err GetStreamTemporalDimensionality(AEGP_StreamRefH stream, A_short* dimensions)
{
    return StreamCall("AEGP_GetStreamTemporalDimensionality", stream, [&](StreamRef& ref) {
        // Types 1, 3 and 6 differ from the value dimensionality: they have 3, 2 and 4 components
        // but one temporal dimension.
        const int type = ref.node->type;
        *dimensions = type == 2 ? 3 : type == 4 ? 2 : 1;
        return A_Err_NONE;
    });
}

AEGP_KeyframeInterpolationType InterpolationCode(const QString& name)
{
    // The comparison is case-sensitive, and a name that is neither "hold" nor "bezier", an empty
    // one included, means linear.
    return name == "hold" ? AEGP_KeyInterp_HOLD : name == "bezier" ? AEGP_KeyInterp_BEZIER : AEGP_KeyInterp_LINEAR;
}

A_Err GetKeyframeInterpolation(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeInterpolationType* in,
    AEGP_KeyframeInterpolationType* out)
{
    return KeyCall("AEGP_GetKeyframeInterpolation", stream, index, "", [&](StreamRef&, Keyframe& key) {
        // Either side may be null when the caller wants just the other.
        if (in) {
            *in = InterpolationCode(key.inInterpolation);
        }
        if (out) {
            *out = InterpolationCode(key.outInterpolation);
        }
        return A_Err_NONE;
    });
}

A_Err GetKeyframeTemporalEase(
    AEGP_StreamRefH stream, AEGP_KeyframeIndex index, A_long dimension, AEGP_KeyframeEase* in, AEGP_KeyframeEase* out)
{
    return KeyCall("AEGP_GetKeyframeTemporalEase", stream, index, ", " + std::to_string(dimension),
        [&](StreamRef&, Keyframe& key) {
            // Tested before the cast to size_t, where -1 would turn into a huge index and quietly
            // get the defaults instead of failing.
            if (dimension < 0) {
                return Bad();
            }
            // A key without eases has speed 0 and influence 33.3 % on both sides.
            const auto pick = [&](const std::vector<std::pair<double, double>>& eases, AEGP_KeyframeEase* ease) {
                if (!ease) {
                    return;
                }
                const size_t d = static_cast<size_t>(dimension);
                // A dimension past the end of the list gets the defaults and still succeeds. With
                // one ease of speed 20 and influence 50, dimension 0 gives 20 and 50, dimension 1
                // gives 0 and 33.3.
                ease->speedF = d < eases.size() ? eases[d].first : 0.0;
                ease->influenceF = d < eases.size() ? eases[d].second : 100.0 / 3.0;
            };
            pick(key.inEase, in);
            pick(key.outEase, out);
            return A_Err_NONE;
        });
}

A_Err GetNewKeyframeSpatialTangents(
    AEGP_PluginID, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_StreamValue2* in, AEGP_StreamValue2* out)
{
    return KeyCall("AEGP_GetNewKeyframeSpatialTangents", stream, index, "", [&](StreamRef&, Keyframe& key) {
        // Unlike the interpolation call, both outputs are required, because two values are always
        // filled and counted as live below.
        if (!in || !out) {
            return Bad();
        }
        in->streamH = out->streamH = stream;
        FillValue(key.inTangent, in);
        FillValue(key.outTangent, out);
        Host().mLiveStreamValues += 2;
        return A_Err_NONE;
    });
}

A_Err SetKeyframeFlag(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeFlag flag, A_Boolean value)
{
    const std::string arguments = ", " + std::to_string(flag) + ", " + std::to_string(int(value));
    return KeyCall("AEGP_SetKeyframeFlag", stream, index, arguments, [&](StreamRef&, Keyframe& key) {
        // Other bits are kept: from flags 5, setting 2 gives 7 and clearing 4 gives 1.
        key.flags = value ? (key.flags | flag) : (key.flags & ~flag);
        return A_Err_NONE;
    });
}

A_Err InsertKeyframe(AEGP_StreamRefH stream, AEGP_LTimeMode mode, const A_Time* time, AEGP_KeyframeIndex* index)
{
    // This text is built before the body tests time, so TimeText is also handed a null pointer.
    const std::string arguments = ", " + std::to_string(mode) + ", " + TimeText(time);
    return StreamCall("AEGP_InsertKeyframe", stream, arguments, [&](StreamRef& ref) {
        // A_Time is a fraction, so a scale of 0 names no time. Groups and streams that cannot vary
        // take no keys.
        if (!time || time->scale == 0 || ref.node->grouping != "leaf" || !ref.node->canVary) {
            return Bad();
        }
        double seconds = FakeHost::Seconds(*time);
        if (mode == AEGP_LTimeMode_CompTime) {
            seconds = ref.layer->layerTime(seconds);
        }
        StreamNode& node = *ref.node;
        Keyframe key;
        key.time = seconds;
        // Sampled before the key joins the list, so that the new key has no part in its own value.
        key.value = node.valueAt(seconds, true);
        if (node.type == AEGP_StreamType_MARKER) {
            key.outInterpolation = key.inInterpolation = "hold";
        } else if (node.type == AEGP_StreamType_TEXT_DOCUMENT) {
            // The text is copied into the new key now, since the insertion below can move the keys
            // and leave this pointer dangling. Without a key to copy from, the node's own text is
            // used with an empty document.
            const Keyframe* shown = node.keyAt(seconds);
            key.text = shown ? shown->text : node.text;
            key.document = shown ? shown->document : QJsonObject();
        }
        // Inserting before the first later key keeps a sorted list sorted. A key at an equal time
        // goes after the existing one: with keys at 0, 1 and 2, a new key at 1 gets index 2.
        auto at = std::find_if(node.keys.begin(), node.keys.end(), [&](const Keyframe& k) { return k.time > seconds; });
        // The iterator must be replaced by the returned one, because the insertion invalidates the
        // old one.
        at = node.keys.insert(at, key);
        if (index) {
            *index = static_cast<AEGP_KeyframeIndex>(at - node.keys.begin());
        }
        return A_Err_NONE;
    });
}

A_Err SetKeyframeValue(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, const AEGP_StreamValue2* value)
{
    return KeyCall("AEGP_SetKeyframeValue", stream, index, "", [&](StreamRef& ref, Keyframe& key) {
        if (!value) {
            return Bad();
        }
        // A marker's content is assigned from the caller's marker rather than the pointer being
        // kept.
        if (ref.node->type == AEGP_StreamType_MARKER) {
            if (!value->val.markerP) {
                return Bad();
            }
            key.marker = *reinterpret_cast<const MarkerData*>(value->val.markerP);
        } else if (ref.node->type == AEGP_StreamType_MASK || ref.node->type == AEGP_StreamType_ARB
            || ref.node->type == AEGP_StreamType_NO_DATA) {
            return Bad(); // not needed by the plug-in
        } else {
            // The key keeps its number of components: one with two takes four_d[0] and four_d[1]
            // and ignores the rest, and one with none stays as it is while the call succeeds.
            for (size_t i = 0; i < key.value.size() && i < 4; ++i) {
                key.value[i] = value->val.four_d[i];
            }
        }
        return A_Err_NONE;
    });
}

// Order matters here as well: the two dimensionality functions share a signature, so swapping them
// would still compile.
const AEGP_KeyframeSuite4 kKeyframeSuite4 = {GetStreamNumKFs, GetKeyframeTime, GetNewKeyframeValue, GetKeyframeFlags,
    GetStreamValueDimensionality, GetStreamTemporalDimensionality, GetKeyframeInterpolation, GetKeyframeTemporalEase,
    GetNewKeyframeSpatialTangents, SetKeyframeFlag, InsertKeyframe, SetKeyframeValue};

} // namespace Suites
} // namespace HostStandIn
