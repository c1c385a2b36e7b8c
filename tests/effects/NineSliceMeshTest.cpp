#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "effects/stylize/NineSliceMesh.h"

using namespace NQVideoEngine::Core;

namespace {

// A 100 x 80 frame image with margins top 10, bottom 10, left 20, right 20: a 60 x 60 centre slice.
const NineSliceFrame kFrame{100, 80, 10, 10, 20, 20};

struct Vertex {
    float x, y, u, v;
};

std::vector<Vertex> verticesOf(const std::vector<float>& buffer)
{
    std::vector<Vertex> out;
    for (size_t i = 0; i + 6 <= buffer.size(); i += 6) {
        EXPECT_EQ(buffer[i + 2], 1.0f);
        EXPECT_EQ(buffer[i + 5], 1.0f);
        out.push_back({buffer[i], buffer[i + 1], buffer[i + 3], buffer[i + 4]});
    }
    return out;
}

std::vector<Vertex> mesh(const RectT<float>& rect, NineSliceFill fill)
{
    std::vector<float> buffer;
    EXPECT_TRUE(buildNineSliceMesh(rect, kFrame, fill, buffer));
    return verticesOf(buffer);
}

// The frame-image coordinate a point of the rectangle should show along one axis: the near margin, the inner
// part (stretched, or repeating the centre slice from its start) and the far margin. t0..t3 are the texture
// coordinates of the four lines.
float expectedCoord(
    float p, float origin, float size, float nearMargin, float farMargin, float centre, bool tiled, const float t[4])
{
    const float p1 = origin + nearMargin;
    const float p2 = origin + size - farMargin;
    if (p < p1) {
        return t[0] + (p - origin) / nearMargin * (t[1] - t[0]);
    }
    if (p > p2) {
        return t[2] + (p - p2) / farMargin * (t[3] - t[2]);
    }
    const float along = tiled ? std::fmod(p - p1, centre) / centre : (p - p1) / (p2 - p1);
    return t[1] + along * (t[2] - t[1]);
}

// Rasterises the strip at sample points: every point of the rectangle must lie in exactly one triangle of
// non-zero area, and the texture coordinate interpolated there must be the nine-slice's. The strip joins the
// far corners (right, bottom) to the last tile's end, so after a partial tile (partialX, partialY) the far
// corners take that tile's end coordinate on that axis, which is not checked there.
::testing::AssertionResult coversAsANineSlice(
    const std::vector<Vertex>& strip, const RectT<float>& rect, bool tileX, bool tileY, bool partialX, bool partialY)
{
    const float us[4] = {0.0f, 0.2f, 0.8f, 1.0f};
    const float vs[4] = {1.0f, 0.875f, 0.125f, 0.0f};
    for (float py = rect.y + 0.2137f; py < rect.y + rect.height; py += 3.319f) {
        for (float px = rect.x + 0.3191f; px < rect.x + rect.width; px += 2.873f) {
            int covered = 0;
            float u = 0.0f;
            float v = 0.0f;
            for (size_t i = 0; i + 2 < strip.size(); ++i) {
                const Vertex& a = strip[i];
                const Vertex& b = strip[i + 1];
                const Vertex& c = strip[i + 2];
                const double area
                    = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
                if (std::fabs(area) < 1e-9) {
                    continue;
                }
                const double wa
                    = ((double(b.x) - px) * (double(c.y) - py) - (double(c.x) - px) * (double(b.y) - py)) / area;
                const double wb
                    = ((double(c.x) - px) * (double(a.y) - py) - (double(a.x) - px) * (double(c.y) - py)) / area;
                const double wc = 1.0 - wa - wb;
                if (wa >= 0 && wb >= 0 && wc >= 0) {
                    ++covered;
                    u = static_cast<float>(wa * a.u + wb * b.u + wc * c.u);
                    v = static_cast<float>(wa * a.v + wb * b.v + wc * c.v);
                }
            }
            if (covered != 1) {
                return ::testing::AssertionFailure() << "(" << px << ", " << py << ") covered " << covered << " times";
            }
            const float wantU = expectedCoord(px, rect.x, rect.width, 20, 20, 60, tileX, us);
            const float wantV = expectedCoord(py, rect.y, rect.height, 10, 10, 60, tileY, vs);
            const bool farX = px > rect.x + rect.width - 20;
            const bool farY = py > rect.y + rect.height - 10;
            const bool corner = (farX || px < rect.x + 20) && (farY || py < rect.y + 10);
            const bool checkU = !(corner && farX && partialX);
            const bool checkV = !(corner && farY && partialY);
            if ((checkU && std::fabs(u - wantU) > 1e-3f) || (checkV && std::fabs(v - wantV) > 1e-3f)) {
                return ::testing::AssertionFailure() << "(" << px << ", " << py << ") shows (" << u << ", " << v
                                                     << ") instead of (" << wantU << ", " << wantV << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct MeshCase {
    const char* name;
    RectT<float> rect;
    NineSliceFill fill;
    size_t vertices;
    bool partialX;
    bool partialY;
};

const MeshCase kCases[] = {
    {"stretch", {0, 0, 400, 300}, NineSliceFill::Stretch, 34, false, false},
    {"tile both with partial tiles", {0, 0, 370, 300}, NineSliceFill::TileBoth, 232, true, true},
    {"tile both, whole tiles", {0, 0, 160, 140}, NineSliceFill::TileBoth, 66, false, false},
    {"a sliver below 0.001 tile adds nothing", {0, 0, 160.03f, 140}, NineSliceFill::TileBoth, 66, false, false},
    {"a 0.1 sliver adds a column", {0, 0, 160.1f, 140}, NineSliceFill::TileBoth, 82, true, false},
    {"tile horizontally", {0, 0, 370, 300}, NineSliceFill::TileHorizontally, 96, true, false},
    {"tile vertically", {0, 0, 370, 300}, NineSliceFill::TileVertically, 92, false, true},
    {"offset rectangle", {10, 20, 370, 300}, NineSliceFill::TileBoth, 232, true, true},
};

TEST(NineSliceMeshTest, VertexCountsAndCoverage)
{
    for (const MeshCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vertex> strip = mesh(c.rect, c.fill);
        EXPECT_EQ(strip.size(), c.vertices);
        const bool tileX = c.fill == NineSliceFill::TileBoth || c.fill == NineSliceFill::TileHorizontally;
        const bool tileY = c.fill == NineSliceFill::TileBoth || c.fill == NineSliceFill::TileVertically;
        EXPECT_TRUE(coversAsANineSlice(strip, c.rect, tileX, tileY, c.partialX, c.partialY));
    }
}

TEST(NineSliceMeshTest, StretchedCentreAndCorner)
{
    const std::vector<Vertex> strip = mesh({0, 0, 400, 300}, NineSliceFill::Stretch);
    ASSERT_EQ(strip.size(), 34u);
    const Vertex centre[4]
        = {{20, 10, 0.2f, 0.875f}, {380, 10, 0.8f, 0.875f}, {20, 290, 0.2f, 0.125f}, {380, 290, 0.8f, 0.125f}};
    // The left column starts at vertex 25 with the top-left corner.
    const Vertex corner[4] = {{0, 0, 0, 1}, {20, 0, 0.2f, 1}, {0, 10, 0, 0.875f}, {20, 10, 0.2f, 0.875f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(strip[i].x, centre[i].x) << i;
        EXPECT_FLOAT_EQ(strip[i].y, centre[i].y) << i;
        EXPECT_FLOAT_EQ(strip[i].u, centre[i].u) << i;
        EXPECT_FLOAT_EQ(strip[i].v, centre[i].v) << i;
        EXPECT_FLOAT_EQ(strip[26 + i].x, corner[i].x) << i;
        EXPECT_FLOAT_EQ(strip[26 + i].y, corner[i].y) << i;
        EXPECT_FLOAT_EQ(strip[26 + i].u, corner[i].u) << i;
        EXPECT_FLOAT_EQ(strip[26 + i].v, corner[i].v) << i;
    }
}

// The last column of tiles is 30 units wide and shows u 0.2 to 0.5; the last row is 40 high with v 0.875 to
// 0.375; in the centre and on the four edges alike.
TEST(NineSliceMeshTest, LastPartialTilesAreCroppedWindows)
{
    const std::vector<Vertex> strip = mesh({0, 0, 370, 300}, NineSliceFill::TileBoth);
    int lastColumn = 0;
    int lastRow = 0;
    for (const Vertex& v : strip) {
        // x 350 is the inner box's right end: tiles end there at u 0.5, the right edge starts there at u 0.8.
        if (v.x == 350.0f && !(v.y < 10.0f || v.y > 290.0f) && v.u != 0.8f) {
            EXPECT_FLOAT_EQ(v.u, 0.5f) << v.y;
            ++lastColumn;
        }
        if (v.y == 290.0f && !(v.x < 20.0f || v.x > 350.0f) && v.v != 0.125f) {
            EXPECT_FLOAT_EQ(v.v, 0.375f) << v.x;
            ++lastRow;
        }
    }
    EXPECT_GT(lastColumn, 0);
    EXPECT_GT(lastRow, 0);
    // A tile of the last column starts 30 units before the end with u 0.2.
    bool startFound = false;
    for (const Vertex& v : strip) {
        startFound = startFound || (v.x == 320.0f && v.u == 0.2f);
    }
    EXPECT_TRUE(startFound);
}

TEST(NineSliceMeshTest, OffsetMovesPositionsOnly)
{
    const std::vector<Vertex> at = mesh({0, 0, 370, 300}, NineSliceFill::TileBoth);
    const std::vector<Vertex> moved = mesh({10, 20, 370, 300}, NineSliceFill::TileBoth);
    ASSERT_EQ(at.size(), moved.size());
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_NEAR(moved[i].x, at[i].x + 10, 1e-4) << i;
        EXPECT_NEAR(moved[i].y, at[i].y + 20, 1e-4) << i;
        EXPECT_EQ(moved[i].u, at[i].u) << i;
        EXPECT_EQ(moved[i].v, at[i].v) << i;
    }
}

TEST(NineSliceMeshTest, UnboundedOrDegenerateInputsAreRefusedOrStretched)
{
    std::vector<float> buffer{1, 2, 3};
    // A centre slice a thousandth of a pixel wide on a 4096-unit rectangle: millions of tiles.
    const NineSliceFrame sliver{100, 80, 10, 10, 49.9995f, 49.9995f};
    EXPECT_FALSE(buildNineSliceMesh({0, 0, 4096, 4096}, sliver, NineSliceFill::TileBoth, buffer));
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(buildNineSliceMesh({0, 0, 4096, 4096}, sliver, NineSliceFill::TileHorizontally, buffer));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(buildNineSliceMesh({0, 0, nan, 100}, kFrame, NineSliceFill::TileBoth, buffer));
    EXPECT_FALSE(
        buildNineSliceMesh({0, 0, 100, 100}, NineSliceFrame{0, 80, 10, 10, 20, 20}, NineSliceFill::Stretch, buffer));

    struct Case {
        const char* name;
        NineSliceFrame frame;
        RectT<float> rect;
        NineSliceFill fill;
    };
    const Case stretched[] = {
        {"no centre on x", {100, 80, 10, 10, 50, 60}, {0, 0, 400, 300}, NineSliceFill::TileBoth},
        {"no centre on y", {100, 80, 40, 40, 20, 20}, {0, 0, 400, 300}, NineSliceFill::TileVertically},
        {"no centre at all", {100, 80, 40, 40, 50, 50}, {0, 0, 400, 300}, NineSliceFill::TileBoth},
        {"rectangle narrower than the margins", kFrame, {0, 0, 30, 300}, NineSliceFill::TileBoth},
    };
    for (const Case& c : stretched) {
        EXPECT_TRUE(buildNineSliceMesh(c.rect, c.frame, c.fill, buffer)) << c.name;
        EXPECT_EQ(buffer.size(), 34u * 6u) << c.name;
    }
    // The vertical axis is not tiled, so its missing centre does not matter.
    EXPECT_TRUE(
        buildNineSliceMesh({0, 0, 370, 300}, {100, 80, 40, 40, 20, 20}, NineSliceFill::TileHorizontally, buffer));
    EXPECT_EQ(buffer.size(), 96u * 6u);
}

TEST(NineSliceMeshTest, VertexWriterNeverWritesPastTheBuffer)
{
    std::vector<float> buffer(12, -1.0f);
    EXPECT_TRUE(DeSet2DBufferVertex(buffer, 1, Vec2T<float>(3, 4), Vec2T<float>(0.5f, 0.25f)));
    const std::vector<float> second(buffer.begin() + 6, buffer.end());
    EXPECT_EQ(second, (std::vector<float>{3, 4, 1, 0.5f, 0.25f, 1}));
    EXPECT_FALSE(DeSet2DBufferVertex(buffer, 2, Vec2T<float>(9, 9), Vec2T<float>(9, 9)));
    EXPECT_FALSE(DeSet2DBufferVertex(buffer, -1, Vec2T<float>(9, 9), Vec2T<float>(9, 9)));
    EXPECT_EQ(buffer.size(), 12u);
    EXPECT_EQ(buffer[0], -1.0f);
}

} // namespace
