// The effect, layer mask, mask outline and marker suites of the in-memory host.
#include "SuiteSupport.h"

#include <algorithm>
#include <cstring>

namespace HostStandIn {
namespace Suites {

// ---- Effect suite ----
StreamNode* EffectParade(Layer& layer)
{
    // Effects are the children of one top-level group, found by match name. The result points into
    // the layer's own tree, so it holds only until the vectors it lies in change.
    for (StreamNode& child : layer.streams.children) {
        if (child.matchName == "ADBE Effect Parade") {
            return &child;
        }
    }
    return nullptr;
}

// A layer without the group counts as having 0 effects, which is a success and not an error.
A_Err GetLayerNumEffects(AEGP_LayerH handle, A_long* count)
{
    return LayerCall("AEGP_GetLayerNumEffects", handle, [&](Layer& layer) {
        const StreamNode* parade = EffectParade(layer);
        *count = parade ? static_cast<A_long>(parade->children.size()) : 0;
        return A_Err_NONE;
    });
}

// The index is zero-based: with three effects 0 to 2 are accepted. The output is cleared before
// anything can fail, so a refused call leaves null. A reference obtained here is given back
// through DisposeEffect.
A_Err GetLayerEffectByIndex(AEGP_PluginID, AEGP_LayerH handle, AEGP_EffectIndex index, AEGP_EffectRefH* effect)
{
    *effect = nullptr;
    return LayerCall("AEGP_GetLayerEffectByIndex", handle, [&](Layer& layer) {
        StreamNode* parade = EffectParade(layer);
        // The size is cast to the signed index type and negatives are refused here, before the
        // index is turned into a size_t below.
        if (!parade || index < 0 || index >= static_cast<AEGP_EffectIndex>(parade->children.size())) {
            return Bad();
        }
        *effect = Host().newEffectRef(&layer, &parade->children[static_cast<size_t>(index)]);
        return A_Err_NONE;
    });
}

A_Err DisposeEffect(AEGP_EffectRefH effect)
{
    return ReleaseCall("AEGP_DisposeEffect", [&] { return Host().disposeEffectRef(effect) ? A_Err_NONE : Bad(); });
}

// Installed keys number the distinct effect match names of the project in the order they are first asked for.
std::vector<std::string>& InstalledEffects()
{
    // Lives as long as the process. Names are only appended in this file, so a key once handed out
    // keeps its meaning; reordering or removing entries would break keys that callers hold.
    static std::vector<std::string> names;
    return names;
}

// This is the call that fills the list: a match name seen for the first time is appended, and
// later effects with the same match name get the same key. Keys are the position plus one, so the
// second name in the list has key 2.
A_Err GetInstalledKeyFromLayerEffect(AEGP_EffectRefH effect, AEGP_InstalledEffectKey* key)
{
    return Call("AEGP_GetInstalledKeyFromLayerEffect", "", [&] {
        const StreamRef* ref = Host().effectRef(effect);
        if (!ref || !key) {
            return Bad();
        }
        auto& names = InstalledEffects();
        const std::string name = ref->node->matchName.toStdString();
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) {
            // insert may reallocate the vector and invalidate the old iterator, so its return
            // value, which points at the new entry, replaces it before the key is computed.
            it = names.insert(names.end(), name);
        }
        *key = static_cast<AEGP_InstalledEffectKey>(it - names.begin()) + 1;
        return A_Err_NONE;
    });
}

A_Err GetEffectMatchName(AEGP_InstalledEffectKey key, A_char* name)
{
    return Call("AEGP_GetEffectMatchName", std::to_string(key), [&] {
        const auto& names = InstalledEffects();
        // Keys run from 1 to the size inclusive, hence the comparison with > here and the key - 1
        // below.
        if (!name || key < 1 || key > static_cast<AEGP_InstalledEffectKey>(names.size())) {
            return Bad();
        }
        // strncpy writes no terminator when the name fills the limit, so the last byte is set by
        // hand. The caller's buffer must hold the full AEGP_MAX_EFFECT_MATCH_NAME_SIZE bytes,
        // because shorter names are padded with zeros.
        std::strncpy(name, names[static_cast<size_t>(key - 1)].c_str(), AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1);
        name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1] = 0;
        return A_Err_NONE;
    });
}

// The flags come from the node of the applied effect, so two effects with the same installed key
// can report different ones.
A_Err GetEffectFlags(AEGP_EffectRefH effect, AEGP_EffectFlags* flags)
{
    return Call("AEGP_GetEffectFlags", "", [&] {
        const StreamRef* ref = Host().effectRef(effect);
        if (!ref || !flags) {
            return Bad();
        }
        *flags = ref->node->effectFlags;
        return A_Err_NONE;
    });
}

// The display name of an installed effect: the name of the first applied effect of that match name in the
// project, else the match name.
QString InstalledEffectName(const std::string& matchName)
{
    for (Item& item : Host().project().items) {
        for (Layer& layer : item.comp.layers) {
            const StreamNode* parade = EffectParade(layer);
            // The conditional yields a temporary vector, a copy of the children or an empty one,
            // which the range-for keeps alive for the whole loop. The name is returned by value,
            // so it outlives that copy.
            for (const StreamNode& effect : parade ? parade->children : std::vector<StreamNode>()) {
                // An effect with an empty name is passed over, and the search goes on to later
                // ones.
                if (effect.matchName.toStdString() == matchName && !effect.name.isEmpty()) {
                    return effect.name;
                }
            }
        }
    }
    return QString::fromStdString(matchName);
}

A_Err GetEffectName(AEGP_InstalledEffectKey key, A_char* name)
{
    return Call("AEGP_GetEffectName", std::to_string(key), [&] {
        const auto& names = InstalledEffects();
        if (!name || key < 1 || key > static_cast<AEGP_InstalledEffectKey>(names.size())) {
            return Bad();
        }
        // Held in a named variable so that constData() stays valid during the copy below; the size
        // limit there counts UTF-8 bytes, not characters.
        const QByteArray text = InstalledEffectName(names[static_cast<size_t>(key - 1)]).toUtf8();
        std::strncpy(name, text.constData(), AEGP_MAX_EFFECT_NAME_SIZE - 1);
        name[AEGP_MAX_EFFECT_NAME_SIZE - 1] = 0;
        return A_Err_NONE;
    });
}

// Counts the names given a key so far, so it is 0 until GetInstalledKeyFromLayerEffect has been
// called for some effect.
A_Err GetNumInstalledEffects(A_long* count)
{
    return Call("AEGP_GetNumInstalledEffects", "", [&] {
        if (!count) {
            return Bad();
        }
        *count = static_cast<A_long>(InstalledEffects().size());
        return A_Err_NONE;
    });
}

A_Err GetNextInstalledEffect(AEGP_InstalledEffectKey key, AEGP_InstalledEffectKey* next)
{
    return Call("AEGP_GetNextInstalledEffect", std::to_string(key), [&] {
        if (!next) {
            return Bad();
        }
        // With two names a walk from 0 goes 1, 2 and then AEGP_InstalledEffectKey_NONE, since 2 <
        // 2 fails. Negative keys end the walk as well.
        const auto size = static_cast<AEGP_InstalledEffectKey>(InstalledEffects().size());
        *next = key >= 0 && key < size ? key + 1 : AEGP_InstalledEffectKey_NONE;
        return A_Err_NONE;
    });
}

// Filled by position, so the order must follow the members of the suite struct; some entries share
// a signature, and the compiler would accept them swapped.
const AEGP_EffectSuite4 kEffectSuite4
    = {GetLayerNumEffects, GetLayerEffectByIndex, DisposeEffect, GetInstalledKeyFromLayerEffect, GetEffectMatchName,
        GetEffectFlags, GetEffectName, GetNumInstalledEffects, GetNextInstalledEffect};

// ---- Layer Mask suite ----
StreamNode* MaskParade(Layer& layer)
{
    // The same lookup as for effects, on the group that holds the masks; null means the layer has
    // none.
    for (StreamNode& child : layer.streams.children) {
        if (child.matchName == "ADBE Mask Parade") {
            return &child;
        }
    }
    return nullptr;
}

A_Err GetLayerNumMasks(AEGP_LayerH handle, A_long* count)
{
    return LayerCall("AEGP_GetLayerNumMasks", handle, [&](Layer& layer) {
        const StreamNode* parade = MaskParade(layer);
        *count = parade ? static_cast<A_long>(parade->children.size()) : 0;
        return A_Err_NONE;
    });
}

// A mask reference is an effect reference under another handle type: both pair a layer with a node
// of its tree. That is why the other mask functions cast the handle back before asking the host
// about it.
A_Err GetLayerMaskByIndex(AEGP_LayerH handle, A_long index, AEGP_MaskRefH* mask)
{
    *mask = nullptr;
    return LayerCall("AEGP_GetLayerMaskByIndex", handle, [&](Layer& layer) {
        StreamNode* parade = MaskParade(layer);
        if (!parade || index < 0 || index >= static_cast<A_long>(parade->children.size())) {
            return Bad();
        }
        *mask = reinterpret_cast<AEGP_MaskRefH>(
            Host().newEffectRef(&layer, &parade->children[static_cast<size_t>(index)]));
        return A_Err_NONE;
    });
}

A_Err DisposeMask(AEGP_MaskRefH mask)
{
    return ReleaseCall("AEGP_DisposeMask",
        [&] { return Host().disposeEffectRef(reinterpret_cast<AEGP_EffectRefH>(mask)) ? A_Err_NONE : Bad(); });
}

// Shared by the mask getters: resolves the handle and runs work on the mask's node, or returns the
// error without calling work when the host has no such reference.
template <typename Work> A_Err MaskCall(const char* function, AEGP_MaskRefH mask, Work&& work)
{
    return Call(function, "", [&] {
        StreamRef* ref = Host().effectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        return ref ? work(*ref->node) : Bad();
    });
}

A_Err GetMaskMode(AEGP_MaskRefH mask, AEGP_MaskMode* mode)
{
    return MaskCall("AEGP_GetMaskMode", mask, [&](StreamNode& node) {
        *mode = node.maskMode;
        return A_Err_NONE;
    });
}

A_Err GetMaskInvert(AEGP_MaskRefH mask, A_Boolean* inverted)
{
    return MaskCall("AEGP_GetMaskInvert", mask, [&](StreamNode& node) {
        *inverted = node.maskInverted;
        return A_Err_NONE;
    });
}

// The ID is stored in the node, so unlike the index it does not shift when an earlier mask is
// deleted.
A_Err GetMaskID(AEGP_MaskRefH mask, AEGP_MaskIDVal* id)
{
    return MaskCall("AEGP_GetMaskID", mask, [&](StreamNode& node) {
        *id = node.maskId;
        return A_Err_NONE;
    });
}

A_Err DeleteMaskFromLayer(AEGP_MaskRefH mask)
{
    return Call("AEGP_DeleteMaskFromLayer", "", [&] {
        StreamRef* ref = Host().effectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        // Looked up through the reference's layer while the reference is still held; an unknown
        // handle and a layer without masks end in the same error.
        StreamNode* parade = ref ? MaskParade(*ref->layer) : nullptr;
        if (!parade) {
            return Bad();
        }
        // The node's address is saved first, because ref must not be used once the reference is
        // disposed. The delete thus also consumes the caller's handle.
        const StreamNode* node = ref->node;
        Host().disposeEffectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        for (auto it = parade->children.begin(); it != parade->children.end(); ++it) {
            // Compared by address, since masks of a layer can be alike in content. The function
            // returns straight after erase, which invalidates the iterator.
            if (&*it == node) {
                parade->children.erase(it);
                return A_Err_NONE;
            }
        }
        // Reached when the node is not a direct child of the mask group, for instance with a
        // handle of an effect; the reference has been released by then.
        return Bad();
    });
}

const AEGP_LayerMaskSuite7 kLayerMaskSuite7
    = {GetLayerNumMasks, GetLayerMaskByIndex, DisposeMask, GetMaskMode, GetMaskInvert, GetMaskID, DeleteMaskFromLayer};

// ---- Mask Outline suite ----
const Outline* OutlineOf(AEGP_MaskOutlineValH outline)
{
    // The handle is simply the address of an Outline, so a null handle stays null and can be
    // tested before or after the cast.
    return reinterpret_cast<const Outline*>(outline);
}

A_Err IsMaskOutlineOpen(AEGP_MaskOutlineValH outline, A_Boolean* open)
{
    return Call("AEGP_IsMaskOutlineOpen", "", [&] {
        if (!outline) {
            return Bad();
        }
        *open = !OutlineOf(outline)->closed;
        return A_Err_NONE;
    });
}

A_Err GetMaskOutlineNumSegments(AEGP_MaskOutlineValH outline, A_long* segments)
{
    return Call("AEGP_GetMaskOutlineNumSegments", "", [&] {
        if (!outline) {
            return Bad();
        }
        const Outline* o = OutlineOf(outline);
        // Made signed before the subtraction, so an open outline without vertices gives max(-1, 0)
        // = 0 instead of wrapping around. Four vertices make 4 segments when closed, the last one
        // leading back to the start, and 3 when open.
        const A_long n = static_cast<A_long>(o->vertices.size());
        *segments = o->closed ? n : std::max<A_long>(n - 1, 0);
        return A_Err_NONE;
    });
}

A_Err GetMaskOutlineVertexInfo(AEGP_MaskOutlineValH outline, AEGP_VertexIndex index, AEGP_MaskVertex* vertex)
{
    return Call("AEGP_GetMaskOutlineVertexInfo", std::to_string(index), [&] {
        const Outline* o = OutlineOf(outline);
        // The bound is the number of vertices for closed outlines too: with four of them index 4
        // is refused, and the start point is not repeated.
        if (!o || index < 0 || index >= static_cast<AEGP_VertexIndex>(o->vertices.size())) {
            return Bad();
        }
        // The six stored numbers are passed on in order, so an Outline must keep them in the
        // member order of AEGP_MaskVertex.
        const std::array<double, 6>& v = o->vertices[static_cast<size_t>(index)];
        *vertex = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return A_Err_NONE;
    });
}

const AEGP_MaskOutlineSuite5 kMaskOutlineSuite5
    = {IsMaskOutlineOpen, GetMaskOutlineNumSegments, GetMaskOutlineVertexInfo};

// ---- Marker suite ----
A_Err GetMarkerString(AEGP_PluginID, AEGP_MarkerValP marker, AEGP_MarkerStringType, AEGP_MemHandle* text)
{
    return Call("AEGP_GetMarkerString", "", [&] {
        *text = nullptr;
        if (!marker) {
            return Bad();
        }
        // The text is handed out as UTF-16 with its terminating zero: "Ab" takes (2 + 1) * 2 = 6
        // bytes.
        const std::u16string comment = reinterpret_cast<const MarkerData*>(marker)->comment.toStdU16String();
        *text = Host().newMemHandle("marker string", comment.c_str(), (comment.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetMarkerDuration(AEGP_MarkerValP marker, A_Time* duration)
{
    return Call("AEGP_GetMarkerDuration", "", [&] {
        if (!marker) {
            return Bad();
        }
        *duration = FakeHost::ToTime(reinterpret_cast<const MarkerData*>(marker)->duration);
        return A_Err_NONE;
    });
}

// The new marker belongs to the caller until it is given back through DisposeMarker.
A_Err NewMarker(AEGP_MarkerValP* marker)
{
    return Call("AEGP_NewMarker", "", [&] {
        if (!marker) {
            return Bad();
        }
        *marker = Host().newMarker();
        return A_Err_NONE;
    });
}

A_Err DisposeMarker(AEGP_MarkerValP marker)
{
    return ReleaseCall("AEGP_DisposeMarker", [&] { return Host().disposeMarker(marker) ? A_Err_NONE : Bad(); });
}

A_Err SetMarkerString(AEGP_MarkerValP marker, AEGP_MarkerStringType type, const A_u_short* text, A_long length)
{
    return Call("AEGP_SetMarkerString", std::to_string(type) + ", " + std::to_string(length), [&] {
        // The length counts UTF-16 units. Null text is accepted with length 0 and empties the
        // comment; negative lengths are refused, as fromUtf16 would take -1 to mean
        // zero-terminated text.
        if (!marker || length < 0 || (length > 0 && !text) || type != AEGP_MarkerString_COMMENT) {
            return Bad();
        }
        // The length is passed along, so the caller's text needs no terminator.
        reinterpret_cast<MarkerData*>(marker)->comment
            = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), static_cast<int>(length));
        return A_Err_NONE;
    });
}

const AEGP_MarkerSuite2 kMarkerSuite2 = {GetMarkerString, GetMarkerDuration, NewMarker, DisposeMarker, SetMarkerString};

} // namespace Suites
} // namespace HostStandIn
