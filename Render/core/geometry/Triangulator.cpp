/*
 * Fills a polygon with triangles by feeding its contours to the GLU tessellator and collecting the
 * output through callbacks. The input points are copied to the result first, and each travels
 * through GLU as its index, so the triangles refer to that list directly. Points that GLU creates
 * at crossings are appended behind them. Callbacks share one TessState and report failure through
 * its flag, which triangulate checks at the end.
 */
#include "core/geometry/Triangulator.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>

namespace NQVideoEngine {
namespace Core {

namespace {

// What the tessellator callbacks fill. Vertex data pointers carry index + 1, so that index 0 is not null.
struct TessState {
    Triangulator::Result* result = nullptr;
    // A deque leaves its elements in place as it grows, so coordinate pointers already given to
    // GLU stay valid until the polygon is finished.
    std::deque<std::array<GLdouble, 3>> coords;
    bool failed = false;
};

void* indexData(size_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1));
}

uint32_t dataIndex(void* data)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data) - 1);
}

void GLAPIENTRY onBegin(GLenum type, void* state)
{
    // The edge-flag callback makes the tessellator emit separate triangles only.
    if (type != GL_TRIANGLES) {
        static_cast<TessState*>(state)->failed = true;
    }
}

void GLAPIENTRY onVertex(void* vertex, void* state)
{
    static_cast<TessState*>(state)->result->indices.push_back(dataIndex(vertex));
}

// The flags themselves are not used; the callback is registered for its effect on the output.
void GLAPIENTRY onEdgeFlag(GLboolean, void*) { }

void GLAPIENTRY onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* state)
{
    auto* s = static_cast<TessState*>(state);
    // The size before appending is the new point's index: after 8 input points the first crossing
    // becomes vertex 8, passed on as 9.
    const size_t index = s->result->vertices.size();
    s->result->vertices.emplace_back(coords[0], coords[1]);
    *out = indexData(index);
}

void GLAPIENTRY onError(GLenum, void* state)
{
    static_cast<TessState*>(state)->failed = true;
}

template <class F> _GLUfuncptr callback(F f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

} // namespace

Triangulator::Result Triangulator::triangulate(const std::vector<std::vector<Vec2T<double>>>& contours)
{
    Result result;
    size_t total = 0;
    for (const auto& contour : contours) {
        total += contour.size();
    }
    result.vertices.reserve(total);
    for (const auto& contour : contours) {
        result.vertices.insert(result.vertices.end(), contour.begin(), contour.end());
    }
    // The vertices are still returned, only without triangles.
    if (total < 3) {
        return result;
    }

    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr) {
        return result;
    }
    TessState state;
    state.result = &result;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, callback(&onBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, callback(&onVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, callback(&onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, callback(&onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, callback(&onError));
    // Holes are left out whichever way their contours turn.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // Fixes the plane to x-y, so GLU does not have to derive a normal from the points.
    gluTessNormal(tess, 0, 0, 1);

    gluTessBeginPolygon(tess, &state);
    size_t index = 0;
    for (const auto& contour : contours) {
        gluTessBeginContour(tess);
        for (const Vec2T<double>& p : contour) {
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                state.coords.push_back({p.x, p.y, 0.0});
                gluTessVertex(tess, state.coords.back().data(), indexData(index));
            }
            // Counts skipped points too, which keeps the indices in step with the copied vertices.
            ++index;
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // Triangles gathered before an error are incomplete, so all are dropped.
    if (state.failed || result.indices.size() % 3 != 0) {
        result.indices.clear();
    }
    return result;
}

} // namespace Core
} // namespace NQVideoEngine
