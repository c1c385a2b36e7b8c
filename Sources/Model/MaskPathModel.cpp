/*
 * Turns the masks of a layer into outlines per frame and writes them as JSON. MaskModel's
 * constructor has ConvertLayerMaskToCombinedPath merge the usable masks into one painter path for
 * each frame, then splits every such path into a ShapeModel holding one PathModel per subpath.
 * toJson walks that tree down to single line and curve segments. Raw pointers carry ownership at
 * each level, so every model deletes its children and whoever receives a new path has to delete
 * it.
 */
#include "Model/MaskPathModel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CommonUtils.h"
#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The offset is optional, and null means no shift. A point (10, 20) with offset (5, -5) is written
// as [15, 15].
void WritePoint(JsonWriter& writer, const QPointF& point, const QVector2D* offset)
{
    writer.StartArray();
    writer.Double(point.x() + (offset ? offset->x() : 0.0f));
    writer.Double(point.y() + (offset ? offset->y() : 0.0f));
    writer.EndArray();
}

// Compares each axis on its own with a small tolerance, so a handle that differs from its vertex
// only by rounding still counts as lying on it.
bool AtVertex(const QPointF& point, const QPointF& vertex)
{
    return std::fabs(static_cast<float>(point.x() - vertex.x())) <= 1e-6f
        && std::fabs(static_cast<float>(point.y() - vertex.y())) <= 1e-6f;
}

// A mask that takes part in the combination, with the handles that have to be given back to the
// host. outline may be null; such a mask is still disposed of but adds nothing to the area.
struct KeptMask {
    AEGP_MaskMode mode;
    AEGP_MaskRefH mask;
    AEGP_StreamRefH outline;
};

} // namespace

// ---- PathModel ----
PathModel::PathModel()
    : mPath(new QPainterPath())
{
}

PathModel::~PathModel()
{
    delete mPath;
}

void PathModel::toJson(JsonWriter& writer, QVector2D* offset, bool) const
{
    writer.StartObject();
    writer.Key("hole");
    writer.Bool(mHole);
    writer.Key("open");
    writer.Bool(mOpen);
    if (mPath) {
        writer.Key("lines");
        pathToJson(mPath, writer, offset);
    }
    writer.EndObject();
}

// Writes a line as two points and a curve as four: start, two control points, end. Each segment
// repeats its start point, so a move to (0, 0) followed by a line to (10, 0) gives
// [[[0,0],[10,0]]]. A move writes nothing itself, so several subpaths in one path would run
// together in the array; ShapeModel splits them beforehand.
void PathModel::pathToJson(const QPainterPath* path, JsonWriter& writer, const QVector2D* offset)
{
    writer.StartArray();
    QPointF current(0, 0);
    const int count = path->elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path->elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            current = e;
        } else if (e.type == QPainterPath::LineToElement) {
            writer.StartArray();
            WritePoint(writer, current, offset);
            WritePoint(writer, e, offset);
            writer.EndArray();
            // The end of this segment is the start of the next one.
            current = e;
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            const QPointF c2 = path->elementAt(i + 1);
            const QPointF end = path->elementAt(i + 2);
            writer.StartArray();
            WritePoint(writer, current, offset);
            WritePoint(writer, e, offset);
            WritePoint(writer, c2, offset);
            WritePoint(writer, end, offset);
            writer.EndArray();
            current = end;
            // Skips the two extra elements of the curve; the loop's own step moves past the first.
            i += 2;
        }
    }
    writer.EndArray();
}

// ---- ShapeModel ----
ShapeModel::ShapeModel(const QPainterPath* area)
{
    // A null area gives a shape without paths. The elements are copied, so the caller may delete
    // the area afterwards.
    const int count = area ? area->elementCount() : 0;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = area->elementAt(i);
        // Each move starts a new subpath and so a new PathModel, owned by this shape. An area with
        // an outer ring and a separate island gives two.
        if (e.type == QPainterPath::MoveToElement) {
            mPaths.push_back(new PathModel());
            mPaths.back()->path()->moveTo(e);
        } else if (mPaths.empty()) {
            continue;
        } else if (e.type == QPainterPath::LineToElement) {
            mPaths.back()->path()->lineTo(e);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            mPaths.back()->path()->cubicTo(e, area->elementAt(i + 1), area->elementAt(i + 2));
            i += 2;
        }
    }
}

ShapeModel::~ShapeModel()
{
    for (PathModel* path : mPaths) {
        delete path;
    }
}

void ShapeModel::toJson(JsonWriter& writer, QVector2D* offset) const
{
    writer.StartArray();
    for (PathModel* path : mPaths) {
        path->toJson(writer, offset, false);
    }
    writer.EndArray();
}

// ---- MaskModel ----
MaskModel::MaskModel(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, const QRect& rect, bool oldFormat)
    : mRect(rect)
    , mOldFormat(oldFormat)
{
    // A layer without masks leaves the shape list empty, and empty() then returns true.
    if (!DoesLayerHasMasks(suite, pluginId, layer)) {
        return;
    }
    std::vector<QPainterPath*> areas;
    try {
        mFirstFrame = ConvertLayerMaskToCombinedPath(suite, pluginId, rect, layer, oldFormat, &areas);
        for (QPainterPath* area : areas) {
            mShapes.push_back(new ShapeModel(area));
        }
    } catch (...) {
        for (QPainterPath* area : areas) {
            delete area;
        }
        for (ShapeModel* shape : mShapes) {
            delete shape;
        }
        throw;
    }
    // The shapes hold their own copies of the elements, so the combined paths are no longer
    // needed.
    for (QPainterPath* area : areas) {
        delete area;
    }
}

MaskModel::~MaskModel()
{
    for (ShapeModel* shape : mShapes) {
        delete shape;
    }
}

bool MaskModel::empty() const
{
    // Frames without an area still have a shape, but one without paths, so the number of shapes
    // alone would not tell. With no shapes at all the result is true as well.
    return std::none_of(mShapes.begin(), mShapes.end(), [](const ShapeModel* s) { return !s->paths().empty(); });
}

void MaskModel::toJson(JsonWriter& writer, QVector2D* offset, bool) const
{
    // The newer format gives the first frame as "index" beside the data. The old one is a bare
    // array with no place for it, which is why ConvertLayerMaskToCombinedPath fills the front of
    // the list for that format.
    if (!mOldFormat) {
        writer.StartObject();
        writer.Key("index");
        writer.Int(mFirstFrame);
        writer.Key("data");
    }
    writer.StartArray();
    for (ShapeModel* shape : mShapes) {
        shape->toJson(writer, offset);
    }
    writer.EndArray();
    if (!mOldFormat) {
        writer.EndObject();
    }
}

bool MaskModel::DoesLayerHasMasks(SPBasicSuite* suite, int, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_LayerMaskSuite7> masks(suite, kAEGPLayerMaskSuite, 7);
    A_long count = 0;
    masks->AEGP_GetLayerNumMasks(layer, &count);
    return count > 0;
}

void MaskModel::RemoveLayerMasks(SPBasicSuite* suite, int, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_LayerMaskSuite7> masks(suite, kAEGPLayerMaskSuite, 7);
    // The count is asked for again on each round and the mask at index 0 is taken, because the
    // remaining masks move down after a deletion.
    for (;;) {
        A_long count = 0;
        masks->AEGP_GetLayerNumMasks(layer, &count);
        if (count <= 0) {
            return;
        }
        AEGP_MaskRefH mask = nullptr;
        masks->AEGP_GetLayerMaskByIndex(layer, 0, &mask);
        // A mask that cannot be had or deleted ends the loop; going on would meet the same mask
        // again and never finish.
        if (!mask || masks->AEGP_DeleteMaskFromLayer(mask) != A_Err_NONE) {
            if (mask) {
                masks->AEGP_DisposeMask(mask);
            }
            return;
        }
    }
}

// Looks only at the number of keys on each mask's outline and stops at the first with two or more,
// since a single key holds one constant shape. hasMasks may be null.
bool MaskModel::MasksHaveAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool* hasMasks)
{
    SuiteScoper<AEGP_LayerMaskSuite7> masks(suite, kAEGPLayerMaskSuite, 7);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    A_long count = 0;
    masks->AEGP_GetLayerNumMasks(layer, &count);
    if (hasMasks) {
        *hasMasks = count > 0;
    }
    bool animated = false;
    for (A_long i = 0; i < count && !animated; ++i) {
        AEGP_MaskRefH mask = nullptr;
        masks->AEGP_GetLayerMaskByIndex(layer, i, &mask);
        if (!mask) {
            continue;
        }
        AEGP_StreamRefH outline = nullptr;
        streams->AEGP_GetNewMaskStream(pluginId, mask, AEGP_MaskStream_OUTLINE, &outline);
        if (outline) {
            A_long n = 0;
            keys->AEGP_GetStreamNumKFs(outline, &n);
            animated = n >= 2;
            // The stream and the mask are given back in each round, also in the one that ends the
            // loop.
            streams->AEGP_DisposeStream(outline);
        }
        masks->AEGP_DisposeMask(mask);
    }
    return animated;
}

// Builds a closed path from the outline at one composition time. The caller owns the result, which
// is null when the value cannot be read, the outline is open or it has fewer than three segments.
QPainterPath* MaskModel::CreatePathFromMask(
    SPBasicSuite* suite, int pluginId, AEGP_StreamRefH outline, const A_Time* time)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_MaskOutlineSuite5> outlines(suite, kAEGPMaskOutlineSuite, 5);
    AEGP_StreamValue2 value = {};
    if (streams->AEGP_GetNewStreamValue(pluginId, outline, AEGP_LTimeMode_CompTime, time, false, &value)
        != A_Err_NONE) {
        return nullptr;
    }
    // Declared only after the value was obtained, so it is disposed of on every later way out, the
    // early null return included.
    struct Disposer {
        const AEGP_StreamSuite9* streams;
        AEGP_StreamValue2* value;
        ~Disposer() { streams->AEGP_DisposeStreamValue(value); }
    } disposer{streams.get(), &value};
    A_Boolean open = false;
    A_long n = 0;
    outlines->AEGP_IsMaskOutlineOpen(value.val.mask, &open);
    outlines->AEGP_GetMaskOutlineNumSegments(value.val.mask, &n);
    if (open || n < 3) {
        return nullptr;
    }
    // At least three vertices are certain from here on, so vertex[0] exists.
    std::vector<QPointF> vertex(static_cast<size_t>(n)), in(vertex.size()), out(vertex.size());
    for (A_long i = 0; i < n; ++i) {
        AEGP_MaskVertex v = {};
        outlines->AEGP_GetMaskOutlineVertexInfo(value.val.mask, i, &v);
        vertex[i] = QPointF(v.x, v.y);
        // The host gives tangents relative to their vertex, while Qt wants absolute control
        // points: a vertex at x 10 with tan_in_x -3 has its control point at 7.
        in[i] = QPointF(v.x + v.tan_in_x, v.y + v.tan_in_y);
        out[i] = QPointF(v.x + v.tan_out_x, v.y + v.tan_out_y);
    }
    auto* path = new QPainterPath();
    path->setFillRule(Qt::OddEvenFill);
    path->moveTo(vertex[0]);
    for (size_t i = 0; i < vertex.size(); ++i) {
        // Wraps round so that the last vertex joins the first: with four vertices, i = 3 leads to
        // 0.
        const size_t next = (i + 1) % vertex.size();
        // A segment is straight when the handle leaving this vertex and the one entering the next
        // both lie on their vertices. One handle pulled out is enough for a curve.
        if (AtVertex(out[i], vertex[i]) && AtVertex(in[next], vertex[next])) {
            path->lineTo(vertex[next]);
        } else {
            path->cubicTo(out[i], in[next], vertex[next]);
        }
    }
    path->closeSubpath();
    return path;
}

// Appends one combined path per sampled frame to out, each owned by the caller, and returns the
// first sampled frame. It collects the usable masks, works out the frame range from their
// animation, then merges the outlines frame by frame in mask order.
int MaskModel::ConvertLayerMaskToCombinedPath(SPBasicSuite* suite, int pluginId, const QRect& rect, AEGP_LayerH layer,
    bool oldFormat, std::vector<QPainterPath*>* out)
{
    A_Time inPoint = {0, 1}, duration = {0, 1}, compDuration = {0, 1};
    double in = 0, length = 0, compSeconds = 0, fd = 0;
    CommonUtils::GenerationLayerTime(
        suite, pluginId, layer, inPoint, duration, compDuration, in, length, compSeconds, fd);

    SuiteScoper<AEGP_LayerMaskSuite7> masks(suite, kAEGPLayerMaskSuite, 7);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);

    std::vector<KeptMask> kept;
    // Gives back the kept masks and outlines on return and on an exception. It is declared after
    // the suite scopers and after kept, so it is destroyed before them and can still use both.
    struct Release {
        const AEGP_LayerMaskSuite7* masks;
        const AEGP_StreamSuite9* streams;
        std::vector<KeptMask>* kept;
        ~Release()
        {
            for (const KeptMask& m : *kept) {
                if (m.outline) {
                    streams->AEGP_DisposeStream(m.outline);
                }
                masks->AEGP_DisposeMask(m.mask);
            }
        }
    } release{masks.get(), streams.get(), &kept};

    // fd is the length of a frame in seconds. The small addition absorbs rounding: a quotient of
    // 2.9999 still counts as frame 3. A zero or negative fd gives frame 0 instead of a division by
    // it.
    const auto frameOf = [fd](double seconds) { return fd > 0 ? std::floor(seconds / fd + 0.001) : 0.0; };
    A_long count = 0;
    masks->AEGP_GetLayerNumMasks(layer, &count);
    bool animated = false;
    int first = 0, last = 0;
    for (A_long i = 0; i < count; ++i) {
        AEGP_MaskRefH mask = nullptr;
        masks->AEGP_GetLayerMaskByIndex(layer, i, &mask);
        if (!mask) {
            continue;
        }
        AEGP_MaskMode mode = PF_MaskMode_NONE;
        A_Boolean inverted = false;
        masks->AEGP_GetMaskMode(mask, &mode);
        masks->AEGP_GetMaskInvert(mask, &inverted);
        // Inverted masks and these modes take no part in the area, so they are given back at once
        // and never reach kept.
        if (inverted || mode == PF_MaskMode_NONE || mode == PF_MaskMode_LIGHTEN || mode == PF_MaskMode_DARKEN) {
            masks->AEGP_DisposeMask(mask);
            continue;
        }
        // Entered before the outline is opened, so the mask is released even if that fails.
        kept.push_back({mode, mask, nullptr});
        streams->AEGP_GetNewMaskStream(pluginId, mask, AEGP_MaskStream_OUTLINE, &kept.back().outline);
        AEGP_StreamRefH outline = kept.back().outline;
        if (!outline) {
            continue;
        }
        A_Boolean expression = false;
        streams->AEGP_GetExpressionState(pluginId, outline, &expression);
        A_long numKeys = 0;
        keys->AEGP_GetStreamNumKFs(outline, &numKeys);
        // An expression can change the outline at any time, so the whole span of the layer is
        // sampled, with one frame more at each end where the start allows it.
        if (expression) {
            animated = true;
            first = static_cast<int>(std::max(frameOf(in), 1.0)) - 1;
            last = static_cast<int>(frameOf(in + length)) + 1;
        } else if (numKeys > 0) {
            A_Time t0 = {0, 1}, t1 = {0, 1};
            keys->AEGP_GetKeyframeTime(outline, 0, AEGP_LTimeMode_CompTime, &t0);
            keys->AEGP_GetKeyframeTime(outline, numKeys - 1, AEGP_LTimeMode_CompTime, &t1);
            // A zero scale would divide by zero, so such a time counts as 0.
            const double k0 = t0.scale ? static_cast<double>(t0.value) / t0.scale : 0.0;
            const double k1 = t1.scale ? static_cast<double>(t1.value) / t1.scale : 0.0;
            // The span of the keys is cut to the layer's own span, and hi cannot fall below lo.
            // With fd 0.04 on a layer from 0 to 4 s, keys at 1 s and 2 s give frames 25 and 50,
            // widened below to first 24 and last 51.
            const double lo = std::min(compSeconds, std::max(in, std::min(k0, k1)));
            const double hi = std::max(lo, std::min(in + length, std::max(k0, k1)));
            animated = true;
            // The lower bound of 1 keeps first from going negative: frame 0 gives 1 - 1 = 0.
            first = static_cast<int>(std::max(frameOf(lo), 1.0)) - 1;
            last = static_cast<int>(std::max(frameOf(hi), -1.0)) + 1;
        }
    }
    // Without animation, one frame at the layer's start stands for all of them.
    if (!animated || last == -1 || last < first) {
        first = last = static_cast<int>(frameOf(in));
    }

    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the full size:
    // a width of 100 from left 0 has right() 99.
    const QRectF content(rect.left(), rect.top(), rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    // Number of frames before the first sampled one, needed only in the old format, where a
    // shape's place in the array has to equal its frame number.
    const size_t reserved = oldFormat && animated && first > 0 ? static_cast<size_t>(first) : 0;
    // out may already hold paths, so this call's frames begin here.
    const size_t start = out->size();
    for (int j = first; j <= last; ++j) {
        // The frame time is expressed in the composition's time scale: with scale 100 and fd 0.04,
        // frame 3 becomes 12/100.
        const A_Time time
            = {static_cast<A_long>(std::trunc(static_cast<double>(compDuration.scale) * j * fd)), compDuration.scale};
        std::unique_ptr<QPainterPath> area;
        for (const KeptMask& m : kept) {
            if (!m.outline) {
                continue;
            }
            std::unique_ptr<QPainterPath> p(CreatePathFromMask(suite, pluginId, m.outline, &time));
            if (!p) {
                continue;
            }
            // The first mask with a usable outline at this frame starts the area. A subtracting
            // one cuts its shape from the full content box, as there is nothing else to take it
            // from; with any other mode its outline is the area.
            if (!area) {
                if (m.mode == PF_MaskMode_SUBTRACT) {
                    QPainterPath box;
                    box.addRect(content);
                    area.reset(new QPainterPath(box.subtracted(*p)));
                } else {
                    area = std::move(p);
                }
                continue;
            }
            switch (m.mode) {
            case PF_MaskMode_ADD:
                *area = area->united(*p);
                break;
            case PF_MaskMode_SUBTRACT:
                *area = area->subtracted(*p);
                break;
            case PF_MaskMode_INTERSECT:
                *area = area->intersected(*p);
                break;
            // Union minus intersection, which leaves the parts covered by exactly one of the two.
            case PF_MaskMode_DIFFERENCE:
                *area = area->united(*p).subtracted(area->intersected(*p));
                break;
            // A mode not handled above leaves the area as it is.
            default:
                break;
            }
        }
        // A frame without an area keeps its place with an empty one.
        out->push_back(area ? area.release() : new QPainterPath());
    }
    // Copies of the first sampled path fill the places before it. With first = 24, 24 copies go in
    // front and frame 24 lands at index 24. They are separate objects because the caller deletes
    // every entry on its own.
    if (reserved > 0 && out->size() > start) {
        std::vector<QPainterPath*> copies;
        for (size_t k = 0; k < reserved; ++k) {
            copies.push_back(new QPainterPath(*(*out)[start]));
        }
        out->insert(out->begin() + static_cast<std::ptrdiff_t>(start), copies.begin(), copies.end());
    }
    // Stays the first sampled frame even when copies were put in front of it.
    return first;
}

} // namespace Fennick
} // namespace NQVideoEngine
