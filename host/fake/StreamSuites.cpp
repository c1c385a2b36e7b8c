// The stream and dynamic stream suites of the in-memory host.
#include "SuiteSupport.h"

#include <cstring>

namespace HostStandIn {
namespace Suites {

// ---- Stream suite ----
A_Err GetNewEffectStreamByIndex(AEGP_PluginID, AEGP_EffectRefH effect, PF_ParamIndex index, AEGP_StreamRefH* stream)
{
    // The output is cleared before any check, so a refused call leaves a null handle rather than
    // an old one. The other calls here that make a stream reference do the same.
    return Call("AEGP_GetNewEffectStreamByIndex", std::to_string(index), [&] {
        *stream = nullptr;
        StreamRef* ref = Host().effectRef(effect);
        // Parameter 0 is the effect's input layer, which has no stream here; nor has the end of a group.
        StreamNode* group = nullptr;
        int depth = 0;
        // The lookup also reports the group that holds the parameter and its depth there; both go
        // into the new reference, so that later depth and sibling queries work from it.
        StreamNode* parameter = ref && index >= 1 ? ref->node->parameter(index, &group, &depth) : nullptr;
        if (!parameter) {
            return Bad();
        }
        *stream = Host().newStreamRef(ref->layer, parameter, group, 2 + depth);
        return A_Err_NONE;
    });
}

// The name has to be read before the handle is released, because the log line is built from it and
// not from the handle.
A_Err DisposeStream(AEGP_StreamRefH stream)
{
    // The name goes with the handle: held (shared, not copied) for the log.
    const QString name = Host().streamMatchName(stream);
    return ReleaseCall(
        "AEGP_DisposeStream", [&] { return MatchNameText(name); },
        [&] { return Host().disposeStreamRef(stream) ? A_Err_NONE : Bad(); });
}

// The language flag is only logged; the node has one name, which is returned either way.
A_Err GetStreamName(AEGP_PluginID, AEGP_StreamRefH stream, A_Boolean forceEnglish, AEGP_MemHandle* namePH)
{
    return Call("AEGP_GetStreamName", StreamText(stream) + ", " + std::to_string(int(forceEnglish)), [&] {
        *namePH = nullptr;
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        // The size is in bytes and counts the terminating zero: a name of 7 characters takes (7 +
        // 1) * 2 = 16 bytes.
        const std::u16string name = ref->node->name.toStdU16String();
        *namePH = Host().newMemHandle("stream name", name.c_str(), (name.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

// A group has no value, so it reports NO_DATA whatever its type field holds.
A_Err GetStreamType(AEGP_StreamRefH stream, AEGP_StreamType* type)
{
    return StreamCall("AEGP_GetStreamType", stream, [&](StreamRef& ref) {
        *type = ref.node->grouping == "leaf" ? ref.node->type : AEGP_StreamType_NO_DATA;
        return A_Err_NONE;
    });
}

// A group never varies here, even when its canVary flag is set.
A_Err CanVaryOverTime(AEGP_StreamRefH stream, A_Boolean* canVary)
{
    return StreamCall("AEGP_CanVaryOverTime", stream, [&](StreamRef& ref) {
        *canVary = ref.node->grouping == "leaf" && ref.node->canVary;
        return A_Err_NONE;
    });
}

// Samples a stream at a time given in either mode, and counts the value as live until
// DisposeStreamValue is called for it. Masks, markers and text documents come back as pointers
// into the model, so such a value is only good while the model's record stays in place.
A_Err GetNewStreamValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_LTimeMode mode, const A_Time* time,
    A_Boolean preExpression, AEGP_StreamValue2* value)
{
    const std::string arguments
        = ", " + std::to_string(mode) + ", " + TimeText(time) + ", " + std::to_string(int(preExpression));
    return StreamCall("AEGP_GetNewStreamValue", stream, arguments, [&](StreamRef& ref) {
        // A time scale of 0 is refused before the conversion to seconds, as it stands for no time
        // at all.
        if (!time || !value || time->scale == 0) {
            return Bad();
        }
        double seconds = FakeHost::Seconds(*time);
        // Keys are kept in layer time. A composition time is converted first; a layer time is used
        // as it comes.
        if (mode == AEGP_LTimeMode_CompTime) {
            seconds = ref.layer->layerTime(seconds);
        }
        // Kept in the value so that DisposeStreamValue can name the stream in its log line.
        value->streamH = stream;
        // Both the key in force and the time are passed: masks, markers and text take the key's
        // record, while numeric streams are evaluated at the time. The false marks this as a
        // sample and not a key's own value, which lets an enabled expression count unless
        // preExpression is set.
        FillNodeValue(*ref.node, ref.node->keyAt(seconds), seconds, preExpression != 0, false, value);
        ++Host().mLiveStreamValues;
        return A_Err_NONE;
    });
}

// Disposal only balances the count that GetNewStreamValue raised; the record itself is not
// changed.
A_Err DisposeStreamValue(AEGP_StreamValue2* value)
{
    return ReleaseCall(
        "AEGP_DisposeStreamValue", [&] { return value ? StreamText(value->streamH) : "null"; },
        [&] {
            // A null value, or one more disposal than there were values, is an error and keeps the
            // count from going below zero. The count is shared by all streams, so it cannot tell
            // which value was disposed of.
            if (!value || Host().mLiveStreamValues == 0) {
                return Bad();
            }
            --Host().mLiveStreamValues;
            return A_Err_NONE;
        });
}

A_Err GetExpressionState(AEGP_PluginID, AEGP_StreamRefH stream, A_Boolean* enabled)
{
    return StreamCall("AEGP_GetExpressionState", stream, [&](StreamRef& ref) {
        *enabled = ref.node->expressionEnabled;
        return A_Err_NONE;
    });
}

// The node of a layer stream: found by its match name among the root's children and grandchildren.
const char* LayerStreamMatchName(AEGP_LayerStream which)
{
    switch (which) {
    case AEGP_LayerStream_ANCHORPOINT:
        return "ADBE Anchor Point";
    case AEGP_LayerStream_POSITION:
        return "ADBE Position";
    case AEGP_LayerStream_SCALE:
        return "ADBE Scale";
    case AEGP_LayerStream_ROTATION:
        return "ADBE Rotate Z";
    case AEGP_LayerStream_OPACITY:
        return "ADBE Opacity";
    case AEGP_LayerStream_MARKER:
        return "ADBE Marker";
    case AEGP_LayerStream_TIME_REMAP:
        return "ADBE Time Remapping";
    case AEGP_LayerStream_ROTATE_X:
        return "ADBE Rotate X";
    case AEGP_LayerStream_ROTATE_Y:
        return "ADBE Rotate Y";
    case AEGP_LayerStream_ORIENTATION:
        return "ADBE Orientation";
    case AEGP_LayerStream_ZOOM:
        return "ADBE Camera Zoom";
    case AEGP_LayerStream_SOURCE_TEXT:
        return "ADBE Text Document";
    // A stream kind without a match name here is treated by FindLayerStream as one the layer does
    // not have.
    default:
        return nullptr;
    }
}

// Looks two levels deep, each child before its own children, and the first match wins. The parent
// is written only on success, so callers start it at null.
StreamNode* FindLayerStream(Layer& layer, AEGP_LayerStream which, StreamNode** parent)
{
    const char* name = LayerStreamMatchName(which);
    if (!name) {
        return nullptr;
    }
    for (StreamNode& child : layer.streams.children) {
        if (child.matchName == name) {
            *parent = &layer.streams;
            return &child;
        }
        for (StreamNode& grandChild : child.children) {
            if (grandChild.matchName == name) {
                *parent = &child;
                return &grandChild;
            }
        }
    }
    return nullptr;
}

// The depth follows from where the node was found: 1 when its parent is the layer's root, 2 when
// it sits in a group below the root.
A_Err GetNewLayerStream(AEGP_PluginID, AEGP_LayerH handle, AEGP_LayerStream which, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewLayerStream", std::to_string(which), [&] {
        *stream = nullptr;
        Layer* layer = Host().layer(handle);
        StreamNode* parent = nullptr;
        // An invalid layer and a layer without this stream end in the same error; IsStreamLegal
        // tells the two apart.
        StreamNode* node = layer ? FindLayerStream(*layer, which, &parent) : nullptr;
        if (!node) {
            return Bad();
        }
        *stream = Host().newStreamRef(layer, node, parent, parent == &layer->streams ? 1 : 2);
        return A_Err_NONE;
    });
}

// A stream is legal when the layer's tree holds its node, so the answer always agrees with what
// GetNewLayerStream can find. A missing stream is a false answer, not an error.
A_Err IsStreamLegal(AEGP_LayerH handle, AEGP_LayerStream which, A_Boolean* legal)
{
    return Call("AEGP_IsStreamLegal", std::to_string(which), [&] {
        Layer* layer = Host().layer(handle);
        if (!layer) {
            return Bad();
        }
        // Needed only because the search reports the parent; the answer does not use it.
        StreamNode* parent = nullptr;
        *legal = FindLayerStream(*layer, which, &parent) != nullptr;
        return A_Err_NONE;
    });
}

// The outline (400) of a mask: its "ADBE Mask Shape" child.
A_Err GetNewMaskStream(AEGP_PluginID, AEGP_MaskRefH mask, AEGP_MaskStream which, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewMaskStream", std::to_string(which), [&] {
        *stream = nullptr;
        // Mask handles are looked up as effect handles: the host keeps both as stream references,
        // so the cast goes back to the same kind of record.
        StreamRef* ref = Host().effectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        if (!ref || which != AEGP_MaskStream_OUTLINE) {
            return Bad();
        }
        // The outline is recorded at depth 3, one below the mask, with the mask's node as its
        // parent.
        for (StreamNode& child : ref->node->children) {
            if (child.matchName == "ADBE Mask Shape") {
                *stream = Host().newStreamRef(ref->layer, &child, ref->node, 3);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

// Stores the flag without looking for an expression. For text, the flag has an effect only when
// the node holds expression values.
A_Err SetExpressionState(AEGP_PluginID, AEGP_StreamRefH stream, A_Boolean enabled)
{
    return StreamCall("AEGP_SetExpressionState", stream, ", " + std::to_string(int(enabled)), [&](StreamRef& ref) {
        ref.node->expressionEnabled = enabled != 0;
        return A_Err_NONE;
    });
}

// The static value of a leaf of numbers; a stream with keyframes refuses it.
A_Err SetStreamValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_StreamValue2* value)
{
    // The new numbers replace the node's whole value, so a sample taken later sees them at every
    // time, unless an enabled expression overrides them.
    return StreamCall("AEGP_SetStreamValue", stream, [&](StreamRef& ref) {
        if (!value || !ref.node->keys.empty()) {
            return Bad();
        }
        // Indexed by stream type, from 0 to 6: type 3 takes two numbers, type 5 one and type 6
        // four. The entry for 0 only fills the place, as the check below refuses that type.
        static const int kDimensions[] = {0, 3, 3, 2, 2, 1, 4};
        const int type = ref.node->type;
        // Must come before the table is read, since it has no entries beyond type 6; masks, text
        // and other streams without plain numbers are refused here.
        if (type < 1 || type > 6) {
            return Bad();
        }
        // The members of the value record share their storage, so the leading numbers can be read
        // through four_d whatever the dimension. Only as many as the type has are copied, and the
        // rest of the record is ignored.
        ref.node->value.assign(value->val.four_d, value->val.four_d + kDimensions[type]);
        return A_Err_NONE;
    });
}

// The entries are matched to the suite's members by position, so their order must follow the
// struct's declaration.
const AEGP_StreamSuite9 kStreamSuite9 = {GetNewEffectStreamByIndex, DisposeStream, GetStreamName, GetStreamType,
    CanVaryOverTime, GetNewStreamValue, DisposeStreamValue, GetExpressionState, GetNewLayerStream, IsStreamLegal,
    GetNewMaskStream, SetExpressionState, SetStreamValue};

// ---- Dynamic Stream suite ----
A_Err GetNewStreamRefForLayer(AEGP_PluginID, AEGP_LayerH layerH, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewStreamRefForLayer", "", [&] {
        *stream = nullptr;
        Layer* layer = Host().layer(layerH);
        if (!layer) {
            return Bad();
        }
        *stream = Host().newStreamRef(layer, &layer->streams);
        return A_Err_NONE;
    });
}

A_Err GetStreamGroupingType(AEGP_StreamRefH stream, AEGP_StreamGroupingType* type)
{
    // Looks the handle up itself because an invalid one must still set the type to NONE as well as
    // return the error.
    return Call("AEGP_GetStreamGroupingType", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            *type = AEGP_StreamGroupingType_NONE;
            return Bad();
        }
        const QString& grouping = ref->node->grouping;
        *type = grouping == "named" ? AEGP_StreamGroupingType_NAMED_GROUP
            : grouping == "indexed" ? AEGP_StreamGroupingType_INDEXED_GROUP
                                    : AEGP_StreamGroupingType_LEAF;
        return A_Err_NONE;
    });
}

// Counts direct children only; a leaf without children gives 0 and no error.
A_Err GetNumStreamsInGroup(AEGP_StreamRefH stream, A_long* count)
{
    return StreamCall("AEGP_GetNumStreamsInGroup", stream, [&](StreamRef& ref) {
        *count = static_cast<A_long>(ref.node->children.size());
        return A_Err_NONE;
    });
}

A_Err GetDynamicStreamFlags(AEGP_StreamRefH stream, AEGP_DynStreamFlags* flags)
{
    return StreamCall("AEGP_GetDynamicStreamFlags", stream, [&](StreamRef& ref) {
        // The node keeps its flags as words, each mapped to one bit; a word not listed here adds
        // nothing, and no words at all give 0.
        const QStringList& f = ref.node->flags;
        *flags = (f.contains("active_eyeball") ? AEGP_DynStreamFlag_ACTIVE_EYEBALL : 0)
            | (f.contains("hidden") ? AEGP_DynStreamFlag_HIDDEN : 0)
            | (f.contains("disabled") ? AEGP_DynStreamFlag_DISABLED : 0)
            | (f.contains("elided") ? AEGP_DynStreamFlag_ELIDED : 0);
        return A_Err_NONE;
    });
}

A_Err GetNewStreamRefByIndex(AEGP_PluginID, AEGP_StreamRefH parent, A_long index, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewStreamRefByIndex", StreamText(parent) + ", " + std::to_string(index), [&] {
        *stream = nullptr;
        const StreamRef* ref = Host().streamRef(parent);
        // Indices start at 0, unlike the mock script's property(1): with three children, 0 to 2
        // are valid and 3 is refused.
        if (!ref || index < 0 || index >= static_cast<A_long>(ref->node->children.size())) {
            return Bad();
        }
        *stream = Host().newStreamRef(ref->layer, &ref->node->children[index], ref->node, ref->depth + 1);
        return A_Err_NONE;
    });
}

A_Err GetNewStreamRefByMatchname(AEGP_PluginID, AEGP_StreamRefH parent, const A_char* match, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewStreamRefByMatchname", StreamText(parent) + ", " + Quote(match), [&] {
        *stream = nullptr;
        const StreamRef* ref = Host().streamRef(parent);
        if (!ref || !match) {
            return Bad();
        }
        // Only direct children are searched, and of several with the same match name the first is
        // returned; the others can be reached by index.
        for (StreamNode& child : ref->node->children) {
            if (child.matchName == QString::fromUtf8(match)) {
                *stream = Host().newStreamRef(ref->layer, &child, ref->node, ref->depth + 1);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

A_Err GetMatchName(AEGP_StreamRefH stream, A_char* name)
{
    return StreamCall("AEGP_GetMatchName", stream, [&](StreamRef& ref) {
        if (!name) {
            return Bad();
        }
        // The caller's buffer holds AEGP_MAX_STREAM_MATCH_NAME_SIZE bytes, so the name is cut to
        // one less to leave room for the zero. The limit counts UTF-8 bytes, not characters.
        const QByteArray utf8 = ref.node->matchName.toUtf8().left(AEGP_MAX_STREAM_MATCH_NAME_SIZE - 1);
        std::memcpy(name, utf8.constData(), static_cast<size_t>(utf8.size()));
        name[utf8.size()] = 0;
        return A_Err_NONE;
    });
}

A_Err GetStreamDepth(AEGP_StreamRefH stream, A_long* depth)
{
    return StreamCall("AEGP_GetStreamDepth", stream, [&](StreamRef& ref) {
        *depth = ref.depth;
        return A_Err_NONE;
    });
}

A_Err IsSeparationLeader(AEGP_StreamRefH stream, A_Boolean* leader)
{
    return StreamCall("AEGP_IsSeparationLeader", stream, [&](StreamRef& ref) {
        *leader = ref.node->separationLeader;
        return A_Err_NONE;
    });
}

// Both flags are needed: a stream that is no leader reports false even if its dimensions are
// marked separated.
A_Err AreDimensionsSeparated(AEGP_StreamRefH stream, A_Boolean* separated)
{
    return StreamCall("AEGP_AreDimensionsSeparated", stream, [&](StreamRef& ref) {
        *separated = ref.node->separationLeader && ref.node->dimensionsSeparated;
        return A_Err_NONE;
    });
}

A_Err IsSeparationFollower(AEGP_StreamRefH stream, A_Boolean* follower)
{
    // A negative dimension marks a node that follows no leader; 0 is a valid dimension.
    return StreamCall("AEGP_IsSeparationFollower", stream, [&](StreamRef& ref) {
        *follower = ref.node->separationDimension >= 0;
        return A_Err_NONE;
    });
}

A_Err GetSeparationFollower(AEGP_StreamRefH stream, A_short dimension, AEGP_StreamRefH* follower)
{
    *follower = nullptr;
    return StreamCall("AEGP_GetSeparationFollower", stream, [&](StreamRef& ref) {
        // The root has no parent and so no siblings to search. A stream that leads nothing has an
        // empty list, which makes every dimension out of range.
        if (!ref.parent || dimension < 0 || dimension >= ref.node->followers.size()) {
            return Bad();
        }
        // The leader stores its followers' match names, not their nodes. They are searched for
        // among its siblings, which is why the new reference takes over the leader's parent and
        // depth.
        for (StreamNode& sibling : ref.parent->children) {
            if (sibling.matchName == ref.node->followers[dimension]) {
                *follower = Host().newStreamRef(ref.layer, &sibling, ref.parent, ref.depth);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

A_Err GetSeparationDimension(AEGP_StreamRefH stream, A_short* dimension)
{
    return StreamCall("AEGP_GetSeparationDimension", stream, [&](StreamRef& ref) {
        // Refused rather than answered with -1, so call IsSeparationFollower first when the stream
        // may not be one.
        if (ref.node->separationDimension < 0) {
            return Bad();
        }
        *dimension = static_cast<A_short>(ref.node->separationDimension);
        return A_Err_NONE;
    });
}

// Searches the tree depth first and returns the group that directly holds the node, with that
// group's own depth. Nodes are compared by address, so siblings with equal names stay distinct.
// The group the search starts from is never found, and null comes back for it.
StreamNode* FindParentNode(StreamNode& group, const StreamNode* node, int depth, int* parentDepth)
{
    for (StreamNode& child : group.children) {
        if (&child == node) {
            *parentDepth = depth;
            return &group;
        }
        if (StreamNode* found = FindParentNode(child, node, depth + 1, parentDepth)) {
            return found;
        }
    }
    return nullptr;
}

A_Err GetNewParentStreamRef(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_StreamRefH* parent)
{
    return Call("AEGP_GetNewParentStreamRef", StreamText(stream), [&] {
        *parent = nullptr;
        // The parent is searched for from the layer's root rather than taken from the reference,
        // so it is found even when the reference was made without one. For the root stream there
        // is none, and the call fails.
        StreamRef* ref = Host().streamRef(stream);
        int depth = 0;
        StreamNode* node = ref ? FindParentNode(ref->layer->streams, ref->node, 0, &depth) : nullptr;
        if (!node) {
            return Bad();
        }
        int grandDepth = 0;
        // The new reference needs a parent of its own, hence the second search. For a leaf in a
        // group under the root, the first search gives the group at depth 1 and this one gives the
        // root; for a child of the root, this one gives null, as the root has no parent.
        StreamNode* grandParent = FindParentNode(ref->layer->streams, node, 0, &grandDepth);
        *parent = Host().newStreamRef(ref->layer, node, grandParent, depth);
        return A_Err_NONE;
    });
}

A_Err SetStreamName(AEGP_StreamRefH stream, const A_UTF16Char* name)
{
    // Converted before the call because the log line shows the name. A null name is logged as an
    // empty one and then refused, while a name that is really empty is stored.
    const QString text = name ? QString::fromUtf16(reinterpret_cast<const char16_t*>(name)) : QString();
    return StreamCall("AEGP_SetStreamName", stream, ", \"" + text.toStdString() + "\"", [&](StreamRef& ref) {
        if (!name) {
            return Bad();
        }
        ref.node->name = text;
        return A_Err_NONE;
    });
}

// Matched by position too, and here the compiler does not catch every slip: IsSeparationLeader,
// AreDimensionsSeparated and IsSeparationFollower share one signature, as do GetNumStreamsInGroup
// and GetStreamDepth, so two of them swapped would still build.
const AEGP_DynamicStreamSuite5 kDynamicStreamSuite5 = {GetNewStreamRefForLayer, GetStreamGroupingType,
    GetNumStreamsInGroup, GetDynamicStreamFlags, GetNewStreamRefByIndex, GetNewStreamRefByMatchname, GetMatchName,
    GetStreamDepth, IsSeparationLeader, AreDimensionsSeparated, IsSeparationFollower, GetSeparationFollower,
    GetSeparationDimension, GetNewParentStreamRef, SetStreamName};

} // namespace Suites
} // namespace HostStandIn
