#pragma once

#include "gl/shape/ShapeCache.h"

namespace NQVideoEngine {
namespace Core {

// Stroke geometry: per contour one triangle strip along the outline with the owner's joins and, on open
// contours, its caps; u runs across the stroke (0 left edge, 0.5 centre, 1 right edge).
class ShapeStrokeCache : public ShapeCache {
public:
    // Upper bound of the divisions of a round cap or join.
    static constexpr int kMaxDivisions = 1024;

    explicit ShapeStrokeCache(DrawableShape* owner);

    bool cacheShape(bool force) override;

    // Divisions of an arc of radius r within tolerance tol: at least 2, at most kMaxDivisions.
    static int hvCurveDivsS(float r, float arc, float tol);

    int buttCapStartS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa);
    int buttCapEndS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa);
    int squareCapStartS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa);
    int squareCapEndS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa);
    int roundCapStartS(int index, PathFlattenPoint* p, float dx, float dy, float w, int ncap, float aa);
    int roundCapEndS(int index, PathFlattenPoint* p, float dx, float dy, float w, int ncap, float aa);
    int roundJoinS(int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float lw, float rw, float lu, float ru,
        int ncap, float fringe);

private:
    int writeContours(float w, int ncap, float aa);
    int writeStrokeJoin(int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float w, int ncap, float aa);
    int writeCap(int index, bool start, PathFlattenPoint* p, float dx, float dy, float w, int ncap, float aa);
};

} // namespace Core
} // namespace NQVideoEngine
