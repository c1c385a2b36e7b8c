// The keyframe suites of the in-memory host.
#include "SuiteSupport.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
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
namespace Suites {

// ---- Keyframe suite ----
A_long KeyCount(const StreamNode& node)
{
    return node.hasKeyCount ? node.keyCount : static_cast<A_long>(node.keys.size());
}

A_Err GetStreamNumKFs(AEGP_StreamRefH stream, A_long* count)
{
    return Call("AEGP_GetStreamNumKFs", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        *count = KeyCount(*ref->node);
        return A_Err_NONE;
    });
}

const Keyframe* Key(const StreamRef* ref, AEGP_KeyframeIndex index)
{
    if (!ref || index < 0 || index >= static_cast<AEGP_KeyframeIndex>(ref->node->keys.size())) {
        return nullptr;
    }
    return &ref->node->keys[static_cast<size_t>(index)];
}

A_Err GetKeyframeTime(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_LTimeMode mode, A_Time* time)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << index << ", " << mode;
    return Call("AEGP_GetKeyframeTime", args.str(), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        const Keyframe* key = Key(ref, index);
        if (!key || !time) {
            return Bad();
        }
        *time = LayerTimeValue(
            *ref->layer, mode == AEGP_LTimeMode_CompTime ? ref->layer->compTime(key->time) : key->time);
        return A_Err_NONE;
    });
}

A_Err GetNewKeyframeValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_StreamValue2* value)
{
    return Call("AEGP_GetNewKeyframeValue", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key || !value) {
            return Bad();
        }
        value->streamH = stream;
        FillNodeValue(*Host().streamRef(stream)->node, key, key->time, true, true, value);
        ++Host().mLiveStreamValues;
        return A_Err_NONE;
    });
}

A_Err DeleteKeyframe(AEGP_StreamRefH stream, AEGP_KeyframeIndex index)
{
    return Call("AEGP_DeleteKeyframe", StreamText(stream) + ", " + std::to_string(index), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!Key(ref, index)) {
            return Bad();
        }
        ref->node->keys.erase(ref->node->keys.begin() + index);
        if (ref->node->hasKeyCount) {
            ref->node->keyCount = std::max(0, ref->node->keyCount - 1);
        }
        return A_Err_NONE;
    });
}

const AEGP_KeyframeSuite3 kKeyframeSuite3 = {GetStreamNumKFs, GetKeyframeTime, GetNewKeyframeValue, DeleteKeyframe};

A_Err GetKeyframeFlags(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeFlags* flags)
{
    return Call("AEGP_GetKeyframeFlags", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key) {
            return Bad();
        }
        *flags = key->flags;
        return A_Err_NONE;
    });
}

A_Err GetStreamValueDimensionality(AEGP_StreamRefH stream, A_short* dimensions)
{
    return StreamCall("AEGP_GetStreamValueDimensionality", stream, [&](StreamRef& ref) {
        const int type = ref.node->type;
        *dimensions = type == 1 || type == 2 ? 3 : type == 3 || type == 4 ? 2 : type == 6 ? 4 : 1;
        return A_Err_NONE;
    });
}

A_Err GetStreamTemporalDimensionality(AEGP_StreamRefH stream, A_short* dimensions)
{
    return StreamCall("AEGP_GetStreamTemporalDimensionality", stream, [&](StreamRef& ref) {
        const int type = ref.node->type;
        *dimensions = type == 2 ? 3 : type == 4 ? 2 : 1;
        return A_Err_NONE;
    });
}

AEGP_KeyframeInterpolationType InterpolationCode(const QString& name)
{
    return name == "hold" ? AEGP_KeyInterp_HOLD : name == "bezier" ? AEGP_KeyInterp_BEZIER : AEGP_KeyInterp_LINEAR;
}

A_Err GetKeyframeInterpolation(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeInterpolationType* in,
    AEGP_KeyframeInterpolationType* out)
{
    return Call("AEGP_GetKeyframeInterpolation", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key) {
            return Bad();
        }
        if (in) {
            *in = InterpolationCode(key->inInterpolation);
        }
        if (out) {
            *out = InterpolationCode(key->outInterpolation);
        }
        return A_Err_NONE;
    });
}

A_Err GetKeyframeTemporalEase(
    AEGP_StreamRefH stream, AEGP_KeyframeIndex index, A_long dimension, AEGP_KeyframeEase* in, AEGP_KeyframeEase* out)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << index << ", " << dimension;
    return Call("AEGP_GetKeyframeTemporalEase", args.str(), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key || dimension < 0) {
            return Bad();
        }
        // A key without eases has speed 0 and influence 33.3 % on both sides.
        const auto pick = [&](const std::vector<std::pair<double, double>>& eases, AEGP_KeyframeEase* ease) {
            if (!ease) {
                return;
            }
            const size_t d = static_cast<size_t>(dimension);
            ease->speedF = d < eases.size() ? eases[d].first : 0.0;
            ease->influenceF = d < eases.size() ? eases[d].second : 100.0 / 3.0;
        };
        pick(key->inEase, in);
        pick(key->outEase, out);
        return A_Err_NONE;
    });
}

A_Err GetNewKeyframeSpatialTangents(
    AEGP_PluginID, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_StreamValue2* in, AEGP_StreamValue2* out)
{
    return Call("AEGP_GetNewKeyframeSpatialTangents", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key || !in || !out) {
            return Bad();
        }
        in->streamH = out->streamH = stream;
        FillValue(key->inTangent, in);
        FillValue(key->outTangent, out);
        Host().mLiveStreamValues += 2;
        return A_Err_NONE;
    });
}

A_Err SetKeyframeFlag(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeFlag flag, A_Boolean value)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << index << ", " << flag << ", " << int(value);
    return Call("AEGP_SetKeyframeFlag", args.str(), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!Key(ref, index)) {
            return Bad();
        }
        int& flags = ref->node->keys[static_cast<size_t>(index)].flags;
        flags = value ? (flags | flag) : (flags & ~flag);
        return A_Err_NONE;
    });
}

A_Err InsertKeyframe(AEGP_StreamRefH stream, AEGP_LTimeMode mode, const A_Time* time, AEGP_KeyframeIndex* index)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << mode << ", " << TimeText(time);
    return Call("AEGP_InsertKeyframe", args.str(), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref || !time || time->scale == 0 || ref->node->grouping != "leaf" || !ref->node->canVary) {
            return Bad();
        }
        double seconds = FakeHost::Seconds(*time);
        if (mode == AEGP_LTimeMode_CompTime) {
            seconds = ref->layer->layerTime(seconds);
        }
        StreamNode& node = *ref->node;
        Keyframe key;
        key.time = seconds;
        key.value = node.valueAt(seconds, true);
        if (node.type == AEGP_StreamType_MARKER) {
            key.outInterpolation = key.inInterpolation = "hold";
        } else if (node.type == AEGP_StreamType_TEXT_DOCUMENT) {
            const Keyframe* shown = node.keyAt(seconds);
            key.text = shown ? shown->text : node.text;
            key.document = shown ? shown->document : QJsonObject();
        }
        auto at = std::find_if(node.keys.begin(), node.keys.end(), [&](const Keyframe& k) { return k.time > seconds; });
        at = node.keys.insert(at, key);
        if (index) {
            *index = static_cast<AEGP_KeyframeIndex>(at - node.keys.begin());
        }
        return A_Err_NONE;
    });
}

A_Err SetKeyframeValue(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, const AEGP_StreamValue2* value)
{
    return Call("AEGP_SetKeyframeValue", StreamText(stream) + ", " + std::to_string(index), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref || !value || index < 0 || index >= static_cast<AEGP_KeyframeIndex>(ref->node->keys.size())) {
            return Bad();
        }
        Keyframe& key = ref->node->keys[static_cast<size_t>(index)];
        if (ref->node->type == AEGP_StreamType_MARKER) {
            if (!value->val.markerP) {
                return Bad();
            }
            key.marker = *reinterpret_cast<const MarkerData*>(value->val.markerP);
        } else if (ref->node->type == AEGP_StreamType_MASK || ref->node->type == AEGP_StreamType_ARB
            || ref->node->type == AEGP_StreamType_NO_DATA) {
            return Bad(); // not needed by the plug-in
        } else {
            for (size_t i = 0; i < key.value.size() && i < 4; ++i) {
                key.value[i] = value->val.four_d[i];
            }
        }
        return A_Err_NONE;
    });
}

const AEGP_KeyframeSuite4 kKeyframeSuite4 = {GetStreamNumKFs, GetKeyframeTime, GetNewKeyframeValue, GetKeyframeFlags,
    GetStreamValueDimensionality, GetStreamTemporalDimensionality, GetKeyframeInterpolation, GetKeyframeTemporalEase,
    GetNewKeyframeSpatialTangents, SetKeyframeFlag, InsertKeyframe, SetKeyframeValue};

} // namespace Suites
} // namespace HostStandIn
