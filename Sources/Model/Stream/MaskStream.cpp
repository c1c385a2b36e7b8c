/*
 * Captures masks and markers from the host, and makes the keyframes of an animated mask path agree
 * in vertex count. A mask group reads its mode, inversion and id through the mask suite and writes
 * them ahead of its children. A mask path property first loads its keyframes, then finds the
 * largest outline among them and subdivides the smaller ones up to that size, so that vertices can
 * be paired by position from key to key. The subdivision works in memory on the loaded outlines,
 * so it has to follow the load and come before writing.
 */
#include "Model/Stream/MaskStream.h"

#include <algorithm>

#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Extra vertices given to each segment per pass; the last step repeats for differences beyond the table.
const int kSteps[] = {1, 2, 4, 7, 14, 28, 56, 112, 224, 448};
const int kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

} // namespace

// Replaces earlier vertices, so the object can be loaded again. The tangents are kept as the host
// gives them, as offsets from their vertex, which addVertices relies on.
void MaskOutlineData::load(SPBasicSuite* suite, int, AEGP_MaskOutlineValH outline)
{
    SuiteScoper<AEGP_MaskOutlineSuite5> outlines(suite, kAEGPMaskOutlineSuite, 5);
    A_Boolean isOpen = true;
    outlines->AEGP_IsMaskOutlineOpen(outline, &isOpen);
    open = isOpen != 0;
    A_long segments = 0;
    outlines->AEGP_GetMaskOutlineNumSegments(outline, &segments);
    // An open path has one more vertex than it has segments, while in a closed one the last
    // segment returns to the first vertex: three segments give four vertices when open and three
    // when closed.
    const A_long count = open ? segments + 1 : segments;
    vertices.clear();
    for (A_long i = 0; i < count; ++i) {
        AEGP_MaskVertex v = {0, 0, 0, 0, 0, 0};
        outlines->AEGP_GetMaskOutlineVertexInfo(outline, i, &v);
        vertices.push_back({v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y});
    }
}

void MaskOutlineData::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("c");
    writer.Bool(!open);
    // Writes one coordinate pair per vertex into a flat array, so two vertices give four numbers.
    // The three arrays run in parallel, and entry n of each belongs to the same vertex.
    const auto pairs = [&](const char* key, double VertexData::*x, double VertexData::*y) {
        writer.Key(key);
        writer.StartArray();
        for (const VertexData& v : vertices) {
            writer.Double(v.*x);
            writer.Double(v.*y);
        }
        writer.EndArray();
    };
    pairs("v", &VertexData::x, &VertexData::y);
    pairs("i", &VertexData::inX, &VertexData::inY);
    pairs("o", &VertexData::outX, &VertexData::outY);
    writer.EndObject();
}

void MarkerValue::load(SPBasicSuite* suite, int pluginId, AEGP_MarkerValP marker, double markerTime)
{
    SuiteScoper<AEGP_MarkerSuite2> markers(suite, kAEGPMarkerSuite, 2);
    AEGP_MemHandle text = nullptr;
    markers->AEGP_GetMarkerString(pluginId, marker, AEGP_MarkerString_COMMENT, &text);
    if (text) {
        SuiteScoper<AEGP_MemorySuite1> memory(suite, kAEGPMemorySuite, 1);
        void* data = nullptr;
        memory->AEGP_LockMemHandle(text, &data);
        // The text is read up to its terminating zero and copied into the QString, which must
        // happen before the handle is unlocked and freed.
        comment = data ? QString::fromUtf16(static_cast<const char16_t*>(data)) : QString();
        memory->AEGP_UnlockMemHandle(text);
        memory->AEGP_FreeMemHandle(text);
    }
    A_Time length = {0, 1};
    markers->AEGP_GetMarkerDuration(marker, &length);
    // Host times are fractions: a value of 48 at scale 24 gives 2.0 seconds. A scale of zero gives
    // 0.0 instead of a division by zero.
    duration = length.scale ? static_cast<double>(length.value) / length.scale : 0.0;
    time = markerTime;
}

void MarkerValue::toJson(JsonWriter& writer) const
{
    // Held in a local so that the bytes outlive the String call; the length passed on is that of
    // the UTF-8 form, not the number of QString characters.
    const QByteArray text = comment.toUtf8();
    writer.StartObject();
    writer.Key("c");
    writer.String(text.constData(), static_cast<rapidjson::SizeType>(text.size()));
    writer.Key("d");
    writer.Double(duration);
    writer.Key("t");
    writer.Double(time);
    writer.EndObject();
}

void MaskStream::loadStream(SPBasicSuite* suite, int pluginId, double stretch)
{
    // The base loads the children first; the mask's own attributes are not streams and have to be
    // fetched by the mask's index in the layer.
    NamedGroupStream::loadStream(suite, pluginId, stretch);
    SuiteScoper<AEGP_LayerMaskSuite7> masks(suite, kAEGPLayerMaskSuite, 7);
    AEGP_MaskRefH mask = nullptr;
    masks->AEGP_GetLayerMaskByIndex(mLayer, mIndex, &mask);
    // Without a mask reference the three fields keep their previous values, and there is nothing
    // to dispose of.
    if (!mask) {
        return;
    }
    AEGP_MaskMode mode = 0;
    masks->AEGP_GetMaskMode(mask, &mode);
    mMode = mode;
    A_Boolean inverted = false;
    masks->AEGP_GetMaskInvert(mask, &inverted);
    mInverted = inverted != 0;
    AEGP_MaskIDVal id = 0;
    masks->AEGP_GetMaskID(mask, &id);
    mMaskId = id;
    // The reference obtained above has to be given back, so any new exit after the null check must
    // dispose of it too.
    masks->AEGP_DisposeMask(mask);
}

// Expects the writer to be inside an open object, as it writes keys without starting one.
void MaskStream::contentToJson(JsonWriter& writer, bool keyframesInline)
{
    writer.Key("mid");
    writer.Int(mMaskId);
    writer.Key("mm");
    writer.Int(mMode);
    writer.Key("mi");
    writer.Bool(mInverted);
    NamedGroupStream::contentToJson(writer, keyframesInline);
}

void MaskPropertyStream::loadStream(SPBasicSuite* suite, int pluginId, double stretch)
{
    PropertyStream::loadStream(suite, pluginId, stretch);
    checkVertexCount();
}

void MaskPropertyStream::checkVertexCount()
{
    const std::vector<KeyframeData*>& keys = keyframes();
    // Takes the smaller of the two counts, so a key that is counted but not stored is never
    // indexed.
    const int count = std::min(numKeys(), static_cast<int>(keys.size()));
    if (keys.empty() || numKeys() < 1) {
        return;
    }
    // Only a value of type 11 has its payload read as an outline, as the cast itself checks
    // nothing. Other keys yield null and are skipped in both passes.
    const auto outlineOf = [](KeyframeData* key) {
        return key->value && key->value->type == 11 ? static_cast<MaskOutlineData*>(key->value->payload.p) : nullptr;
    };
    int target = 0;
    for (int i = 0; i < count; ++i) {
        if (MaskOutlineData* outline = outlineOf(keys[static_cast<size_t>(i)])) {
            target = std::max(target, static_cast<int>(outline->vertices.size()));
        }
    }
    for (int i = 0; i < count; ++i) {
        if (MaskOutlineData* outline = outlineOf(keys[static_cast<size_t>(i)])) {
            addVertices(outline, target);
        }
    }
}

// Splits a cubic Bezier at parameter t by repeated interpolation (de Casteljau). Entries 0 to 3 of
// out are the control points of the first part and 4 to 7 those of the rest, with the split point
// in both 3 and 4.
void MaskPropertyStream::GetCurvesAtPerc(
    double out[8][2], const double p0[2], const double p1[2], const double p2[2], const double p3[2], double t)
{
    // Both handles lie on their end points, so the segment is a line. Its pieces get zero-length
    // handles too, which keeps them recognisable as straight when split again. The split point
    // still follows the cubic: t = 1/2 is the middle, but t = 1/3 lands 7/27 of the way along.
    const bool straight = p1[0] == p0[0] && p1[1] == p0[1] && p2[0] == p3[0] && p2[1] == p3[1];
    for (int a = 0; a < 2; ++a) {
        const double l1 = p0[a] + (p1[a] - p0[a]) * t;
        const double m12 = p1[a] + (p2[a] - p1[a]) * t;
        const double r2 = p2[a] + (p3[a] - p2[a]) * t;
        const double l2 = l1 + (m12 - l1) * t;
        const double r1 = m12 + (r2 - m12) * t;
        const double m = l2 + (r1 - l2) * t;
        if (straight) {
            const double points[8] = {p0[a], p0[a], m, m, m, m, p3[a], p3[a]};
            for (int k = 0; k < 8; ++k) {
                out[k][a] = points[k];
            }
        } else {
            const double points[8] = {p0[a], l1, l2, m, m, r1, r2, p3[a]};
            for (int k = 0; k < 8; ++k) {
                out[k][a] = points[k];
            }
        }
    }
}

// Raises the outline to exactly target vertices by splitting segments, which keeps the drawn
// shape. An outline that is already large enough is left alone.
void MaskPropertyStream::addVertices(MaskOutlineData* outline, int target)
{
    const std::vector<VertexData>& in = outline->vertices;
    const int n = static_cast<int>(in.size());
    if (target <= n) {
        return;
    }
    const int segments = outline->open ? n - 1 : n;
    if (segments <= 0) {
        // Nothing to subdivide: the missing vertices are put at the origin, after the existing ones.
        outline->vertices.resize(static_cast<size_t>(target));
        return;
    }
    // Holds the number of extra vertices for the segment starting at each vertex. In an open path
    // the last vertex starts no segment, so its entry stays 0.
    std::vector<int> extra(static_cast<size_t>(n), 0);
    int remaining = target - n;
    // Hands out vertices in rounds of growing size, earlier segments first. A closed outline of 4
    // raised to 10 needs 6: the first round gives 1 to each segment, the second gives the
    // remaining 2 to the first, making 3, 1, 1, 1. Remaining may drop below zero within a round,
    // but nothing more is given then.
    for (int pass = 0; remaining > 0; ++pass) {
        const int step = kSteps[std::min(pass, kStepCount - 1)];
        for (int j = 0; j < segments; ++j) {
            if (remaining > 0) {
                extra[static_cast<size_t>(j)] += std::min(step, remaining);
            }
            remaining -= step;
        }
    }

    std::vector<VertexData> out(static_cast<size_t>(target));
    size_t k = 0;
    // An in handle belongs to the vertex at the far end of a segment, so it is written one step
    // ahead. Past the end it wraps to vertex 0, which closes the outline.
    const auto setNextIn = [&](size_t next, double x, double y) {
        VertexData& v = out[next < out.size() ? next : 0];
        v.inX = x;
        v.inY = y;
    };
    for (int i = 0; i < n; ++i) {
        const VertexData& v = in[static_cast<size_t>(i)];
        const int e = extra[static_cast<size_t>(i)];
        const bool last = i == n - 1;
        if (e == 0) {
            out[k].x = v.x;
            out[k].y = v.y;
            out[k].outX = v.outX;
            out[k].outY = v.outY;
            if (!last) {
                setNextIn(k + 1, in[static_cast<size_t>(i + 1)].inX, in[static_cast<size_t>(i + 1)].inY);
            } else {
                // Reached by the end of an open path or by an unsplit closing segment; either way
                // the first vertex keeps its original in handle.
                setNextIn(0, in[0].inX, in[0].inY);
            }
            ++k;
            continue;
        }
        const VertexData& next = in[last ? 0 : static_cast<size_t>(i + 1)];
        // Turns the relative handles into absolute control points, as the splitting needs; they
        // are made relative again when stored.
        double curve[4][2]
            = {{v.x, v.y}, {v.x + v.outX, v.y + v.outY}, {next.x + next.inX, next.y + next.inY}, {next.x, next.y}};
        for (int s = 0; s < e; ++s) {
            double pieces[8][2];
            // Cuts equal parameter steps off what is left of the curve: with two extra vertices t
            // is 1/3, then 1/2 of the rest, giving three pieces.
            GetCurvesAtPerc(pieces, curve[0], curve[1], curve[2], curve[3], 1.0 / (e + 1 - s));
            VertexData& o = out[k + static_cast<size_t>(s)];
            o.x = pieces[0][0];
            o.y = pieces[0][1];
            o.outX = pieces[1][0] - pieces[0][0];
            o.outY = pieces[1][1] - pieces[0][1];
            setNextIn(k + static_cast<size_t>(s) + 1, pieces[2][0] - pieces[3][0], pieces[2][1] - pieces[3][1]);
            // Continues with the second part, so the next cut applies to the remainder and not to
            // the whole segment.
            for (int c = 0; c < 4; ++c) {
                curve[c][0] = pieces[4 + c][0];
                curve[c][1] = pieces[4 + c][1];
            }
        }
        // The remainder after the last cut is the final piece of the segment and ends at the
        // original next vertex.
        VertexData& o = out[k + static_cast<size_t>(e)];
        o.x = curve[0][0];
        o.y = curve[0][1];
        o.outX = curve[1][0] - curve[0][0];
        o.outY = curve[1][1] - curve[0][1];
        setNextIn(k + static_cast<size_t>(e) + 1, curve[2][0] - curve[3][0], curve[2][1] - curve[3][1]);
        k += static_cast<size_t>(e) + 1;
    }
    // The input is a reference to this same vector, so the result is built apart and moved in only
    // once all reading is done.
    outline->vertices = std::move(out);
}

// Registers the mask group with the factory under its match name, so that it is built as a
// MaskStream and its mode, inversion and id are captured.
class MaskStreamHelper {
public:
    MaskStreamHelper() { BaseStream::RegNamedStream("ADBE Mask Atom", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new MaskStream(suite, pluginId, parent, stream, index, layer);
    }
};
static MaskStreamHelper sMaskStreamHelper;

} // namespace Fennick
} // namespace NQVideoEngine
