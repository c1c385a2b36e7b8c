/*
 * Checks the grid layouts as pure geometry, without drawing. A layout comes either from the shared
 * manager's table or from JSON text, is made for a size in pixels, and is then edited through its
 * points. Vector points and crossing points are computed from other points, so tests move the free
 * points and read the dependent ones back, along with a flag that tells whether the position could
 * be resolved. Cells take their outlines from the points at an edge inset, and bounds, fit
 * transforms and rounded paths are read from those outlines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/image/SuperGridLayout.h"
#include "effects/image/SuperGridPolygonModel.h"
#include "properties/PLPathData.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"

namespace NQVideoEngine {
namespace Core {
namespace {

using V = Vec2T<float>;

// Looks the id up in the table and builds the model from the entry's index. The caller owns the
// result. An unknown id records a failure and gives null, so callers assert the pointer before
// they use it.
std::unique_ptr<SuperGridLayoutModel> layout(const std::string& id, V size)
{
    const SuperGridLayoutManager* manager = SuperGridLayoutManager::shared();
    for (const auto& entry : manager->layouts())
        if (entry.id == id)
            return std::unique_ptr<SuperGridLayoutModel>(manager->createGridLayout(entry.index, size));
    ADD_FAILURE() << "no layout " << id;
    return nullptr;
}

V pos(const SuperGridLayoutModel& m, const std::string& id, bool* resolved = nullptr)
{
    const PointModel* p = m.getPointById(id);
    EXPECT_NE(p, nullptr) << id;
    // A missing point has already been recorded as a failure, so a zero position is returned
    // instead of reading through null, and the rest of the test still runs.
    return p ? p->getPosition(resolved) : V();
}

std::vector<std::string> cornerOrder(const SuperGridLayoutModel& m)
{
    std::vector<std::string> ids;
    for (int i = 0; i < m.numCornerPoints(); ++i)
        ids.push_back(m.getCornerPointID(i));
    return ids;
}

// The argument is evaluated once into q, so a call such as pos() with a resolved flag runs a
// single time although both coordinates are compared. The do-while makes the macro one statement.
#define EXPECT_POINT(p, ex, ey)         \
    do {                                \
        const V q = (p);                \
        EXPECT_NEAR(q.x, (ex), 1e-3);   \
        EXPECT_NEAR(q.y, (ey), 1e-3);   \
    } while (0)

// A model of one layout object given as JSON text, loaded for the size.
struct JsonLayout {
    rapidjson::Document doc;
    std::unique_ptr<SuperGridLayoutModel> model;
    JsonLayout(const char* text, V size)
    {
        // The document is declared before the model, so it exists and is parsed when the model is
        // made from it, and it is destroyed after the model.
        doc.Parse(text);
        model = std::make_unique<SuperGridLayoutModel>(doc, size, 0);
    }
};

// Shoelace formula over the cell's corners; the absolute value makes the winding direction
// irrelevant. For (0, 0), (100, 0), (100, 100), (0, 100) the terms are 0, 5000, 5000 and 0, which
// gives 10000. The flag is only ever cleared here, so the caller must start it at true and can
// share it between cells.
double polygonArea(const SuperGridLayoutModel& m, const SuperGridPolygonModel& cell, bool* allResolved)
{
    double a = 0.0;
    const auto& ids = cell.pointIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        bool r1 = false, r2 = false;
        const V p = m.getPointById(ids[i])->getPosition(&r1);
        // The modulo joins the last corner to the first, which closes the polygon.
        const V q = m.getPointById(ids[(i + 1) % ids.size()])->getPosition(&r2);
        *allResolved = *allResolved && r1 && r2;
        a += 0.5 * (static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y);
    }
    return std::fabs(a);
}

TEST(SuperGridLayoutTest, EveryBuiltInLayoutParsesWithItsCellCountAndBoundsAndTilesTheArea)
{
    const SuperGridLayoutManager* manager = SuperGridLayoutManager::shared();
    ASSERT_EQ(manager->getGridListSize(), 104u);
    // Number of layouts for 1 to 9 cells. The counts add up to 104, the size of the list, so the
    // loops below reach every entry.
    const int variants[] = {2, 10, 14, 16, 14, 10, 13, 13, 12};
    int position = 0;
    for (int n = 1; n <= 9; ++n) {
        // The position is not reset for a new cell count: "1-1" and "1-2" take 0 and 1, "2-1" is
        // at 2 and "3-1" at 2 + 10 = 12.
        for (int v = 1; v <= variants[n - 1]; ++v, ++position) {
            const std::string id = std::to_string(n) + "-" + std::to_string(v);
            SCOPED_TRACE(id);
            ASSERT_EQ(manager->layouts()[static_cast<size_t>(position)].id, id);
            EXPECT_EQ(manager->layouts()[static_cast<size_t>(position)].index, position);
            EXPECT_EQ(manager->numPolygonById(position), n);
            std::unique_ptr<SuperGridLayoutModel> m(manager->createGridLayout(position, V(300, 200)));
            ASSERT_TRUE(m);
            EXPECT_EQ(m->id(), id);
            EXPECT_EQ(m->numPolygons(), n);
            std::vector<PointModel*> points;
            m->getPoints(points);
            EXPECT_LE(points.size(), 24u);
            EXPECT_LE(m->numCornerPoints(), 16);
            EXPECT_LE(m->numVectorPoints(), 9);
            int vectors = 0;
            // The lookup gives null for an id the layout does not have, so each vector that exists
            // adds one.
            for (int k = 1; k <= 9; ++k)
                vectors += m->getVectorById("V" + std::to_string(k)) != nullptr;
            EXPECT_LE(vectors, 8);
            // The cells cover the layout area once and every corner resolves.
            double area = 0.0;
            bool resolved = true;
            for (const SuperGridPolygonModel* cell : m->cells()) {
                EXPECT_GE(cell->pointIds().size(), 3u);
                EXPECT_LE(cell->pointIds().size(), 8u);
                EXPECT_EQ(cell->outlines().size(), 1u) << cell->id();
                area += polygonArea(*m, *cell, &resolved);
            }
            EXPECT_TRUE(resolved);
            // "1-2" is one triangle over half the area.
            EXPECT_NEAR(area, id == "1-2" ? 300.0 * 100.0 : 300.0 * 200.0, 1.0);
        }
    }
    std::unique_ptr<SuperGridLayoutModel> triangle(manager->createGridLayout(1, V(100, 100)));
    ASSERT_EQ(triangle->numPolygons(), 1);
    EXPECT_EQ(triangle->cells()[0]->pointIds().size(), 3u) << "\"1-2\" is one triangle";
}

TEST(SuperGridLayoutTest, ManagerAnswersByTablePosition)
{
    const SuperGridLayoutManager* manager = SuperGridLayoutManager::shared();
    std::unique_ptr<SuperGridLayoutModel> first(manager->createGridLayout(0, V(100, 100)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), "1-1");
    EXPECT_EQ(cornerOrder(*first), (std::vector<std::string>{"LEFT_TOP", "RIGHT_TOP", "RIGHT_BOTTOM", "LEFT_BOTTOM"}));
    EXPECT_EQ(first->numPolygons(), 1);
    // The last valid position is 103. One past it and -1 must both give null here and a cell count
    // of 0 below, without reading outside the table.
    EXPECT_EQ(manager->createGridLayout(104, V(100, 100)), nullptr);
    EXPECT_EQ(manager->createGridLayout(-1, V(100, 100)), nullptr);
    EXPECT_EQ(manager->numPolygonById(103), 9);
    EXPECT_EQ(manager->numPolygonById(104), 0);
    EXPECT_EQ(manager->numPolygonById(-1), 0);

    // The text ends inside the array, so parsing fails and the manager is left with an empty list,
    // not a partly filled one.
    const SuperGridLayoutManager broken("[{\"id\": \"1-1\"");
    EXPECT_EQ(broken.getGridListSize(), 0u);
    EXPECT_EQ(broken.createGridLayout(0, V(10, 10)), nullptr);
    // The number 3 is skipped without being counted. The object "x" takes index 0 but has no '-'
    // in its id, so it is not listed. "2-1" therefore stands first in the list with index 1: an
    // entry's place in the list and its index can differ.
    const SuperGridLayoutManager mixed("[3, {\"id\": \"x\"}, {\"id\": \"2-1\", \"frames\": [{}, {}]}]");
    ASSERT_EQ(mixed.getGridListSize(), 1u) << "only objects with an id holding '-' are listed";
    EXPECT_EQ(mixed.layouts()[0].index, 1) << "only objects are counted";
}

TEST(SuperGridLayoutTest, TwoCellLayoutMovesAndClampsItsPoints)
{
    auto m = layout("2-1", V(200, 100));
    ASSERT_TRUE(m);
    EXPECT_EQ(cornerOrder(*m),
              (std::vector<std::string>{"P5", "LEFT_TOP", "P6", "LEFT_BOTTOM", "RIGHT_TOP", "RIGHT_BOTTOM"}));
    EXPECT_POINT(pos(*m, "P5"), 100, 0);
    EXPECT_EQ(m->getCornerPointIndex("P6"), 2);
    EXPECT_EQ(m->getCornerPointIndex("P9"), -1);
    EXPECT_EQ(m->getCornerPointID(6), "");
    EXPECT_EQ(m->getCornerPointID(-1), "");

    // Each coordinate is clamped to the 200 x 100 area by itself: 500 becomes 200 and -20 becomes
    // 0.
    m->setPoint("P5", V(500, -20));
    EXPECT_POINT(pos(*m, "P5"), 200, 0);
    // An edit must reach the source point as well as the working point, so both are read after
    // every change.
    EXPECT_POINT(m->getSourcePointById("P5")->getPosition(nullptr), 200, 0);
    // movePoint adds an offset to the present position: 200 - 300 = -100, which is clamped to 0.
    m->movePoint("P5", V(-300, 0));
    EXPECT_POINT(pos(*m, "P5"), 0, 0);
    EXPECT_POINT(m->getSourcePointById("P5")->getPosition(nullptr), 0, 0);
    // Setting an unknown id does nothing; the lookup after it shows that no point was created.
    m->setPoint("NOPE", V(1, 1));
    EXPECT_EQ(m->getPointById("NOPE"), nullptr);
}

TEST(SuperGridLayoutTest, VectorPointSlidesOnItsLinkedPoints)
{
    auto m = layout("3-1", V(200, 100));
    ASSERT_TRUE(m);
    EXPECT_EQ(cornerOrder(*m), (std::vector<std::string>{"P5", "P6", "LEFT_TOP", "P8", "RIGHT_TOP", "LEFT_BOTTOM",
                                                          "RIGHT_BOTTOM"}));
    ASSERT_EQ(m->numVectorPoints(), 1);
    EXPECT_EQ(m->getVectorPointID(0), "P7");
    // P7 has no free position of its own. It lies at a scalar between P5 (0, 50) and P6 (200, 50),
    // here halfway.
    EXPECT_POINT(pos(*m, "P7"), 100, 50);

    // setPoint on P7 keeps it on P5-P6: the projection, clamped to the segment.
    const struct {
        V target;
        float scalar;
    } cases[] = {{{50, 90}, 0.25f}, {{150, 0}, 0.75f}, {{-40, 50}, 0.0f}, {{400, 50}, 1.0f}};
    // The segment is 200 long and level, so the scalar is x / 200 whatever y is: 50 gives 0.25 and
    // 150 gives 0.75, while -40 and 400 fall outside and stop at the ends.
    for (const auto& c : cases) {
        m->setPoint("P7", c.target);
        EXPECT_NEAR(m->getPointById("P7")->getScalar(), c.scalar, 1e-6) << c.target.x;
        EXPECT_NEAR(m->getSourcePointById("P7")->getScalar(), c.scalar, 1e-6);
        EXPECT_POINT(pos(*m, "P7"), 200 * c.scalar, 50);
    }
    m->setPointScalar("P7", 0.5f);
    // Moving an end point carries P7 along at its scalar: halfway between (0, 50) and (200, 100)
    // is (100, 75).
    m->setPoint("P6", V(200, 100));
    EXPECT_POINT(pos(*m, "P7"), 100, 75);
    m->movePoint("P7", V(50, 0));
    // The target is (150, 75), which is (150, 25) from P5. Its dot product with the segment (200,
    // 50) is 31250 and the squared length is 42500, so the scalar is about 0.735.
    EXPECT_NEAR(m->getPointById("P7")->getScalar(), 31250.0 / 42500.0, 1e-5) << "the moved position projected";
    // The angle is that of the whole segment in degrees, about 14.04, and does not depend on where
    // P7 lies on it.
    EXPECT_NEAR(m->getPointById("P7")->getScalarVectorAngle(), std::atan2(50.0, 200.0) * 57.29578, 1e-3);

    // reset restores positions and keeps the scalar.
    m->setPointScalar("P7", 0.2f);
    m->reset();
    EXPECT_POINT(pos(*m, "P6"), 200, 50);
    EXPECT_NEAR(m->getPointById("P7")->getScalar(), 0.2f, 1e-6);
    // P6 is back at (200, 50), so the kept scalar of 0.2 puts P7 at x = 40.
    EXPECT_POINT(pos(*m, "P7"), 40, 50);
}

TEST(SuperGridLayoutTest, CrossingPointFollowsItsVectorsAndParallelLinesDoNotResolve)
{
    auto m = layout("6-10", V(200, 100));
    ASSERT_TRUE(m);
    EXPECT_EQ(cornerOrder(*m), (std::vector<std::string>{"P5", "P6", "P7", "P8", "P9", "P10", "LEFT_TOP", "RIGHT_TOP",
                                                          "LEFT_BOTTOM", "RIGHT_BOTTOM"}));
    EXPECT_EQ(m->getVectorPointID(0), "P11");
    EXPECT_EQ(m->getVectorPointID(1), "P13");
    bool resolved = false;
    EXPECT_POINT(pos(*m, "P12", &resolved), 130, 50);
    EXPECT_TRUE(resolved);
    EXPECT_TRUE(m->getPointById("P5")->isMoveable()) << "\"movable\": \"NO\" is not a boolean";
    EXPECT_FALSE(m->getPointById("P12")->isMoveable());
    EXPECT_EQ(m->getPointById("P12")->getPointType(), PointModel::kCrossing);

    m->setPoint("P5", V(100, 0));
    m->setPoint("P10", V(100, 100));
    m->setPoint("P7", V(0, 20));
    m->setPoint("P8", V(200, 60));
    // V1 is now the upright line x = 100. V2 rises from y = 20 to y = 60 over the width, so the
    // two meet at (100, 40).
    EXPECT_POINT(pos(*m, "P12", &resolved), 100, 40);
    m->setPoint("P12", V(5, 5));
    EXPECT_POINT(pos(*m, "P12"), 100, 40); // a crossing point cannot be placed

    // V1 (P5 -> P10) made parallel to V2 (P7 -> P8).
    m->setPoint("P5", V(0, 0));
    m->setPoint("P10", V(200, 40));
    // Set to true first, so that the false expected below can only come from the call. Both lines
    // now run along (200, 40) and have no crossing, and the position falls back to (0, 0).
    resolved = true;
    EXPECT_POINT(pos(*m, "P12", &resolved), 0, 0);
    EXPECT_FALSE(resolved);
}

TEST(SuperGridLayoutTest, JsonRoundTripKeepsEditedPositions)
{
    auto m = layout("3-1", V(200, 100));
    ASSERT_TRUE(m);
    m->setPoint("P5", V(0, 30));
    m->setPointScalar("P7", 0.25f);
    NQVideoEngine::Core::JsonTextBuffer buffer;
    GridJsonWriter writer(buffer);
    m->toJson(writer);
    rapidjson::Document doc;
    doc.Parse(buffer.GetString());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_FALSE(doc.HasMember("activePoint"));
    EXPECT_FALSE(doc.HasMember("activeMoveButton"));
    EXPECT_STREQ(doc["id"].GetString(), "3-1");
    bool sawP5 = false;
    for (const auto& p : doc["points"].GetArray()) {
        if (std::string(p["id"].GetString()) == "P5") {
            sawP5 = true;
            // Positions are written as fractions of the layout size, not in pixels: 30 / 100 =
            // 0.3. This is what lets the same object load at another size.
            EXPECT_NEAR(p["y"].GetDouble(), 0.3, 1e-6);
            EXPECT_TRUE(p["movable"].IsBool());
        }
    }
    EXPECT_TRUE(sawP5);

    // The written object loads into the same layout at another size.
    SuperGridLayoutModel again(doc, V(400, 200), 0);
    EXPECT_EQ(cornerOrder(again), cornerOrder(*m));
    EXPECT_POINT(pos(again, "P5"), 0, 60);
    // P5 is at (0, 0.3 * 200) = (0, 60) and P6 at (400, 100). A quarter of the way along is (100,
    // 70), so the scalar was kept too.
    EXPECT_POINT(pos(again, "P7"), 100, 70);
    ASSERT_EQ(again.numPolygons(), 3);
    EXPECT_EQ(again.cells()[1]->pointIds(), m->cells()[1]->pointIds());

    JsonLayout active(R"({"id": "x-1", "activePoint": "P5", "points": [{"id": "P5", "x": "0.5", "y": 0}],
        "frames": [{"id": "F1", "polygon": ["LEFT_TOP", "P5", "LEFT_BOTTOM"]}]})",
                      V(10, 10));
    EXPECT_TRUE(active.model->isActive());
    EXPECT_POINT(pos(*active.model, "P5"), 5, 0); // a decimal string is a coordinate
    active.model->resetActive();
    EXPECT_FALSE(active.model->isActive());
}

TEST(SuperGridLayoutTest, PointsThatDependOnThemselvesDoNotResolve)
{
    // P5 lies on V1, and V1 starts at P5. Asking for the position must end with an unresolved (0,
    // 0) and not follow the loop for ever.
    JsonLayout cyclic(R"({"id": "x-1", "points": [{"id": "P5", "vector": "V1", "scalar": 0.5},
        {"id": "P6", "x": 1, "y": 1}], "vectors": [{"id": "V1", "start": "P5", "end": "P6"}],
        "frames": [{"id": "F1", "polygon": ["LEFT_TOP", "P5", "P6"]}]})",
                      V(10, 10));
    bool resolved = true;
    EXPECT_POINT(pos(*cyclic.model, "P5", &resolved), 0, 0);
    EXPECT_FALSE(resolved);
}

// A cell over the square (0, 0) - (side, side).
const char* const kSquare =
    R"({"id": "1-1", "frames": [{"id": "F1", "polygon": ["LEFT_TOP", "RIGHT_TOP", "RIGHT_BOTTOM", "LEFT_BOTTOM"]}]})";

TEST(SuperGridPolygonTest, InsetShrinksGrowsOrRemovesTheCell)
{
    const struct {
        float inset;
        float x0, y0, x1, y1;
    } cases[] = {{0, -1, -1, 101, 101}, {10, 10, 10, 90, 90}, {-5, -5, -5, 105, 105}};
    JsonLayout square(kSquare, V(100, 100));
    const SuperGridPolygonModel& cell = *square.model->cells()[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inset);
        // A nonzero inset moves each edge by that amount, inwards when positive, but 0 does not
        // mean the exact outline: it grows the cell by one pixel on each side. The cell reference
        // taken above stays in use across the updates.
        square.model->updateEdgeInset(c.inset);
        ASSERT_EQ(cell.outlines().size(), 1u);
        EXPECT_EQ(cell.outlines()[0].size(), 4u) << "mitred corners";
        // Bounds hold x, y, width and height, so the far edges are x + z and y + w.
        const Vec4T<float> b = cell.getBounds();
        EXPECT_NEAR(b.x, c.x0, 1e-3);
        EXPECT_NEAR(b.y, c.y0, 1e-3);
        EXPECT_NEAR(b.x + b.z, c.x1, 1e-3);
        EXPECT_NEAR(b.y + b.w, c.y1, 1e-3);
        EXPECT_TRUE(cell.isPointInside(V(50, 50)));
        EXPECT_FALSE(cell.isPointInside(V(50, c.y1 + 1)));
        const V centre = cell.getWeightCenter();
        EXPECT_NEAR(centre.x, 50, 1e-2);
        EXPECT_NEAR(centre.y, 50, 1e-2);
    }
    // Insetting a side of 100 by 60 from both ends leaves nothing. The cell then has no outlines,
    // a negative bounds width and a NaN centre, which a user of these values has to expect.
    square.model->updateEdgeInset(60);
    EXPECT_TRUE(cell.outlines().empty());
    EXPECT_LT(cell.getBounds().z, 0);
    EXPECT_FALSE(cell.isPointInside(V(50, 50)));
    EXPECT_TRUE(std::isnan(cell.getWeightCenter().x));

    // Moved points reach the outline at the next inset.
    square.model->setPoint("RIGHT_BOTTOM", V(50, 50));
    square.model->setPoint("RIGHT_TOP", V(50, 0));
    square.model->setPoint("LEFT_BOTTOM", V(0, 50));
    // setPoint alone does not rebuild outlines. After this call the 50 x 50 square inset by 10 is
    // 50 - 20 = 30 wide.
    square.model->updateEdgeInset(10);
    EXPECT_NEAR(cell.getBounds().z, 30, 1e-3);
}

TEST(SuperGridPolygonTest, FitTypesScaleAndCentreTheImageOnTheBounds)
{
    JsonLayout square(kSquare, V(100, 100));
    square.model->updateEdgeInset(10); // bounds 10..90: 80 x 80
    const SuperGridPolygonModel& cell = *square.model->cells()[0];
    const V image(160, 80);
    const struct {
        int fit;
        float sx, sy;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 0.5f, 1}, {4, 0.5f, 0.5f}, {5, 1, 1}, {6, 0.5f, 0.5f}, {7, 0, 0},
                 {0, 0, 0}};
    // The bounds to image ratios are 80 / 160 = 0.5 across and 80 / 80 = 1 down. Fit 3 uses each
    // on its own axis, and 4 and 6 use the smaller for both. Fits 1, 2 and 5 expect 1, the larger
    // ratio and also the image's own size. For 0 and 7 the scale is 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fit);
        const AffineT<float> m = cell.getFitTransform(image, c.fit);
        EXPECT_NEAR(m.a, c.sx, 1e-6);
        EXPECT_NEAR(m.d, c.sy, 1e-6);
        EXPECT_EQ(m.b, 0.0f);
        EXPECT_EQ(m.c, 0.0f);
        // An image wider than the bounds hangs over equally on both sides: at scale 1 the offset
        // is 10 + (80 - 160) / 2 = -30. At scale 0 it is 50, the centre of the bounds.
        EXPECT_NEAR(m.tx, 10 + (80 - 160 * c.sx) / 2, 1e-4) << "centred horizontally";
        EXPECT_NEAR(m.ty, 10 + (80 - 80 * c.sy) / 2, 1e-4) << "centred vertically";
    }
}

// Anchors and cubic segments of the first path of a shape.
struct Segments {
    std::vector<V> anchors;
    std::vector<V> arcMidpoints;
    int lineCount = 0;
    std::vector<double> lineLengths;
};

// Treats the path as closed: segment i runs from point i to the next one, with the last returning
// to the first, and its kind is commands[i]. A segment without a command counts as a line.
Segments segmentsOf(const PLShape& shape)
{
    Segments s;
    const PLPathData& d = shape.paths().at(0)->currentPathData();
    const size_t n = d.points.size();
    for (const auto& p : d.points)
        s.anchors.emplace_back(static_cast<float>(p.point.x), static_cast<float>(p.point.y));
    for (size_t i = 0; i < n; ++i) {
        const auto& a = d.points[i];
        const auto& b = d.points[(i + 1) % n];
        const bool cubic = i < d.commands.size() && d.commands[i] == PLPathData::kCommandCubic;
        if (cubic) {
            // Tangents are stored as offsets from their anchors, so the anchor is added to get the
            // control points.
            const Vec2T<double> c1(a.point.x + a.outTangent.x, a.point.y + a.outTangent.y);
            const Vec2T<double> c2(b.point.x + b.inTangent.x, b.point.y + b.inTangent.y);
            // The cubic at its middle, t = 1/2, has weights 1, 3, 3 and 1 over 8. This point shows
            // whether the curve bulges like a circle, which the anchors alone cannot.
            s.arcMidpoints.emplace_back(static_cast<float>((a.point.x + 3 * c1.x + 3 * c2.x + b.point.x) / 8),
                                        static_cast<float>((a.point.y + 3 * c1.y + 3 * c2.y + b.point.y) / 8));
        } else {
            const double len = std::hypot(b.point.x - a.point.x, b.point.y - a.point.y);
            // Zero-length segments, such as the closing one of a path whose last point repeats the
            // first, are not counted as edges.
            if (len > 1e-3) {
                ++s.lineCount;
                s.lineLengths.push_back(len);
            }
        }
    }
    return s;
}

TEST(SuperGridPolygonTest, RoundCornersConsumeTheirShareOfTheShorterEdge)
{
    // Inset 0 grows 98 x 98 to the square (-1, -1) - (99, 99) of side 100, centred on (49, 49).
    JsonLayout square(kSquare, V(98, 98));
    const SuperGridPolygonModel& cell = *square.model->cells()[0];

    auto full = std::make_shared<PLShape>(nullptr);
    cell.getPolygonPathCommands(full, 1.0f);
    ASSERT_EQ(full->pathCount(), 1u);
    const Segments circle = segmentsOf(*full);
    EXPECT_EQ(circle.lineCount, 0) << "a corner factor of 1 leaves no straight edge";
    ASSERT_GE(circle.arcMidpoints.size(), 4u);
    for (const V& p : circle.anchors)
        EXPECT_NEAR(std::hypot(p.x - 49, p.y - 49), 50, 0.05);
    for (const V& p : circle.arcMidpoints)
        EXPECT_NEAR(std::hypot(p.x - 49, p.y - 49), 50, 0.1) << "arcs of radius 50";

    auto half = std::make_shared<PLShape>(nullptr);
    // Each corner takes its factor times half the edge: 0.5 * 50 = 25 from both ends of a
    // 100-pixel edge leaves 50. With the factor of 1 above it takes 50 from both ends and leaves
    // none.
    cell.getPolygonPathCommands(half, 0.5f);
    const Segments rounded = segmentsOf(*half);
    ASSERT_EQ(rounded.lineCount, 4);
    for (double len : rounded.lineLengths)
        EXPECT_NEAR(len, 50, 1e-3) << "each edge keeps its middle 50 pixels";

    // A factor of 1.5 lies outside the range and is expected to give sharp corners, just as 0
    // does, not to be clamped to 1.
    for (float sharp : {0.0f, 1.5f}) {
        auto shape = std::make_shared<PLShape>(nullptr);
        cell.getPolygonPathCommands(shape, sharp);
        const Segments s = segmentsOf(*shape);
        EXPECT_EQ(s.anchors.size(), 4u) << sharp;
        EXPECT_TRUE(s.arcMidpoints.empty()) << sharp;
    }

    auto triangle = layout("1-2", V(100, 100));
    ASSERT_TRUE(triangle);
    auto shape = std::make_shared<PLShape>(nullptr);
    triangle->cells()[0]->getPolygonPathCommands(shape, 0.3f);
    const PLPathData& d = shape->paths().at(0)->currentPathData();
    // One corner may be drawn with several cubics in a row, so only the first cubic of each run is
    // counted.
    int runs = 0;
    for (size_t i = 0; i < d.commands.size(); ++i)
        runs += d.commands[i] == PLPathData::kCommandCubic &&
                (i == 0 || d.commands[i - 1] != PLPathData::kCommandCubic);
    EXPECT_EQ(runs, 3) << "three arcs";
}

} // namespace
} // namespace Core
} // namespace NQVideoEngine
