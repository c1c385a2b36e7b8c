/*
 * Feeds outlines and texture coordinates to PolygonEdgeBuilder and checks the band it builds
 * around the polygon edge. The tests set a width and two buffers, call build(), then read the
 * offset outlines, their texture coordinates and one interleaved float array. The builder is given
 * the address of the caller's vectors, so these are declared before it and outlive its use. Two
 * facts carry most of the expected numbers: an offset is half the stored width, and the array
 * holds 12 floats per vertex with the first vertex repeated at the end.
 */
#include "tree/PolygonEdgeBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NQVideoEngine::Core;

namespace {

using V2 = Vec2T<float>;
using V3 = Vec3T<float>;

// ASSERT_EQ leaves only this helper when the sizes differ, which protects the indexing below; the
// calling test records the failure and carries on.
void expectPoints(const std::vector<V2>& actual, const std::vector<V2>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f) << what << " " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f) << what << " " << i;
    }
}

// True only when all five outputs are empty, so a build that leaves even one old output behind is
// noticed.
bool allEmpty(const PolygonEdgeBuilder& b)
{
    return b.result().empty() && b.innerVertices().empty() && b.outerVertices().empty()
        && b.innerTextureCoords().empty() && b.outerTextureCoords().empty();
}

} // namespace

TEST(PolygonEdgeBuilderTest, UnitSquare)
{
    std::vector<V2> vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<V3> coords = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    PolygonEdgeBuilder builder;
    // setEdgeWidth multiplies by 1.01: 0.2 is stored as 0.202, and half of that, 0.101, is the
    // shift to each side of the edge. Corner (0, 0) thus gives (0.101, 0.101) and (-0.101,
    // -0.101).
    builder.setEdgeWidth(0.2f);
    builder.setVertexBuffer(&vertices);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();

    expectPoints(
        builder.innerVertices(), {{0.101f, 0.101f}, {0.899f, 0.101f}, {0.899f, 0.899f}, {0.101f, 0.899f}}, "inner");
    expectPoints(
        builder.outerVertices(), {{-0.101f, -0.101f}, {1.101f, -0.101f}, {1.101f, 1.101f}, {-0.101f, 1.101f}}, "outer");

    const std::vector<float>& r = builder.result();
    // Four vertices plus the repeated first one make 5 records of 12 floats, which is 60.
    ASSERT_EQ(r.size(), 60u);
    // The record from 4 * 12 = 48 onwards must equal the first one exactly, which closes the band
    // without a gap.
    EXPECT_EQ(std::vector<float>(r.begin() + 48, r.end()), std::vector<float>(r.begin(), r.begin() + 12));
    // Vertex 2: outer x, y, s, t, q, 0, inner x, y, s, t, q, 1.
    const float* v2 = r.data() + 24;
    const float expected[12] = {1.101f, 1.101f, 1, 1, 1, 0, 0.899f, 0.899f, 1, 1, 1, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(v2[i], expected[i], 1e-5f) << i;
    }
    ASSERT_EQ(builder.innerTextureCoords().size(), 4u);
    // The fourth component tells the sides apart, 1 for inner and 0 for outer, the same values
    // that stand sixth and last in each 12-float record. The other components come from the input
    // unchanged.
    EXPECT_EQ(builder.innerTextureCoords()[1].w, 1.0f);
    EXPECT_EQ(builder.outerTextureCoords()[1].w, 0.0f);
    EXPECT_EQ(builder.outerTextureCoords()[1].x, 1.0f);
}

TEST(PolygonEdgeBuilderTest, ConstructorWidthIsStoredAsIsAndSetWidthsScaled)
{
    std::vector<V2> vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<V3> coords(4, V3(0, 0, 1));
    PolygonEdgeBuilder builder;
    builder.setVertexBuffer(&vertices);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();
    expectPoints({builder.innerVertices()[0]}, {{0.5f, 0.5f}}, "width 1.0");
    builder.setEdgeWidth(1.0f);
    // The buffers stay set between builds, so a changed width needs only another build().
    builder.build();
    expectPoints({builder.innerVertices()[0]}, {{0.505f, 0.505f}}, "width 1.01");
}

TEST(PolygonEdgeBuilderTest, TriangleKeepsBothEdgesAtHalfWidth)
{
    // Clockwise in y-up: "inner" then lies outside, the names stay fixed.
    std::vector<V2> vertices = {{0, 0}, {0, 3}, {4, 0}};
    std::vector<V3> coords(3, V3(0.5f, 0.5f, 1));
    PolygonEdgeBuilder builder;
    // Dividing by 1.01 cancels the setter's factor, so the stored width is 1 and each offset is
    // 0.5.
    builder.setEdgeWidth(1.0f / 1.01f);
    builder.setVertexBuffer(&vertices);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();
    // Three vertices and the repeated first one: 4 * 12 = 48.
    ASSERT_EQ(builder.result().size(), 48u);

    // Every offset vertex lies at distance 0.5 from both edge lines through its polygon vertex.
    auto distanceToLine = [](V2 p, V2 a, V2 b) {
        // The cross product is the area spanned by the edge and the vector to p; divided by the
        // edge length it leaves the perpendicular distance.
        const V2 d = b - a;
        return std::fabs(d.cross(p - a)) / d.length();
    };
    for (size_t i = 0; i < 3; ++i) {
        // Adding 2 instead of subtracting 1 keeps the index from going below zero: i = 0 gives 2.
        const V2 prev = vertices[(i + 2) % 3];
        const V2 cur = vertices[i];
        const V2 next = vertices[(i + 1) % 3];
        for (const V2& p : {builder.innerVertices()[i], builder.outerVertices()[i]}) {
            EXPECT_NEAR(distanceToLine(p, prev, cur), 0.5f, 1e-4f) << i;
            EXPECT_NEAR(distanceToLine(p, cur, next), 0.5f, 1e-4f) << i;
        }
    }
    // The vertex at the origin: inner is outside the triangle (clockwise), outer inside.
    EXPECT_LT(builder.innerVertices()[0].x, 0.0f);
    // The edges at the origin run along the two axes, so the points 0.5 from both are (-0.5, -0.5)
    // for inner and (0.5, 0.5) for outer.
    EXPECT_GT(builder.outerVertices()[0].x, 0.0f);
    EXPECT_GT(builder.outerVertices()[0].y, 0.0f);
}

TEST(PolygonEdgeBuilderTest, NothingIsBuiltFromUnusableInput)
{
    std::vector<V2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<V2> two = {{0, 0}, {1, 0}};
    std::vector<V3> four(4, V3(0, 0, 1));
    std::vector<V3> three(3, V3(0, 0, 1));
    std::vector<V3> none;
    // A row of unusable input; a null pointer stands for a buffer that is not set.
    struct Case {
        const char* what;
        float width;
        std::vector<V2>* vertices;
        std::vector<V3>* coords;
    };
    // Zero is not the only width refused: the second row is stored as about 2e-6, a half width of
    // 1e-6, and must still build nothing.
    const Case cases[] = {
        {"zero width", 0.0f, &square, &four},
        {"width 2e-6 / 1.01", 2e-6f / 1.01f, &square, &four},
        {"negative width", -1.0f, &square, &four},
        {"fewer than three vertices", 1.0f, &two, &four},
        {"no vertex buffer", 1.0f, nullptr, &four},
        {"no texture buffer", 1.0f, &square, nullptr},
        {"empty texture buffer", 1.0f, &square, &none},
        {"different lengths", 1.0f, &square, &three},
    };
    for (const Case& c : cases) {
        // A new builder for each row keeps the width and buffers of one case out of the next.
        PolygonEdgeBuilder builder;
        // A good build first, so that the failed build must empty what it had.
        builder.setVertexBuffer(&square);
        builder.setTextureCoordsBuffer3(&four);
        builder.build();
        ASSERT_FALSE(builder.result().empty());

        builder.setEdgeWidth(c.width);
        builder.setVertexBuffer(c.vertices);
        builder.setTextureCoordsBuffer3(c.coords);
        builder.build();
        EXPECT_TRUE(allEmpty(builder)) << c.what;
    }
}

TEST(PolygonEdgeBuilderTest, RepeatedVerticesAndTextureBufferReset)
{
    // The first edge has no length, so it has no direction; normalising it carelessly would divide
    // by zero and spread NaN into the output.
    std::vector<V2> vertices = {{0, 0}, {0, 0}, {1, 0}, {1, 1}};
    std::vector<V3> coords(4, V3(0, 0, 1));
    PolygonEdgeBuilder builder;
    builder.setVertexBuffer(&vertices);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();
    // Repeated points are kept, not merged, so output indices still match input indices.
    EXPECT_EQ(builder.innerVertices().size(), 4u);
    EXPECT_EQ(builder.result().size(), 60u);
    for (float v : builder.result()) {
        EXPECT_TRUE(std::isfinite(v));
    }

    // Setting the texture buffer empties only the texture-coordinate outputs.
    builder.setTextureCoordsBuffer3(&coords);
    EXPECT_TRUE(builder.innerTextureCoords().empty());
    EXPECT_TRUE(builder.outerTextureCoords().empty());
    EXPECT_EQ(builder.innerVertices().size(), 4u);
    EXPECT_EQ(builder.result().size(), 60u);
    EXPECT_EQ(builder.textureCoordSize(), 4u);
}

TEST(PolygonEdgeBuilderTest, ReversedOutlineStaysFinite)
{
    // The outline turns back on itself at (2, 0) with a horizontal next edge: the miter is unbounded there.
    std::vector<V2> vertices = {{0, 0}, {2, 0}, {1, 0}, {1, 1}};
    std::vector<V3> coords(4, V3(0, 0, 1));
    PolygonEdgeBuilder builder;
    builder.setEdgeWidth(0.5f);
    builder.setVertexBuffer(&vertices);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();
    ASSERT_EQ(builder.result().size(), 60u);
    for (float v : builder.result()) {
        EXPECT_TRUE(std::isfinite(v));
        // Being finite is not enough, since a long spike would pass that check. With inputs up to
        // 2 and a width near 0.5, a limit of 10 shows that the corner offset is bounded.
        EXPECT_LT(std::fabs(v), 10.0f);
    }
}
