/*
 * Builds a strip of outer and inner vertices along a closed polygon's outline. The setters store
 * the width and borrowed pointers to the input; build() then reads that input, offsets each vertex
 * along its miter both ways, and interleaves the pairs into one float array. The input vectors
 * must therefore still exist when build() runs, and later changes to them show only after another
 * build().
 */
#include "gl/PolygonEdgeBuilder.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr float kMinEdgeWidth = 2e-6f;
constexpr float kMinMiterDenominator = 1e-6f;
// One outer and one inner vertex, each with 2 position and 4 texture floats.
constexpr size_t kFloatsPerVertex = 12;

// Unit vector; a zero vector gives (1, 0).
Vec2T<float> unit(const Vec2T<float>& v)
{
    const float length = v.length();
    // Repeated neighbouring vertices give a zero difference; the fixed direction avoids dividing
    // by zero.
    return length == 0 ? Vec2T<float>(1, 0) : Vec2T<float>(v.x / length, v.y / length);
}

void append(std::vector<float>& out, const Vec2T<float>& p, const Vec4T<float>& tc)
{
    out.insert(out.end(), {p.x, p.y, tc.x, tc.y, tc.z, tc.w});
}

} // namespace

void PolygonEdgeBuilder::setEdgeWidth(float width)
{
    mEdgeWidth = width * 1.01f;
}

void PolygonEdgeBuilder::setVertexBuffer(std::vector<Vec2T<float>>* vertices)
{
    mVertices = vertices;
}

void PolygonEdgeBuilder::setTextureCoordsBuffer3(std::vector<Vec3T<float>>* textureCoords)
{
    mTextureCoords = textureCoords;
    mInnerTextureCoords.clear();
    mOuterTextureCoords.clear();
}

size_t PolygonEdgeBuilder::textureCoordSize() const
{
    return mTextureCoords ? mTextureCoords->size() : 0;
}

// Empties the outputs only; the input pointers and width stay, so build() can start with it.
void PolygonEdgeBuilder::clear()
{
    mInnerVertices.clear();
    mOuterVertices.clear();
    mInnerTextureCoords.clear();
    mOuterTextureCoords.clear();
    mResult.clear();
}

void PolygonEdgeBuilder::build()
{
    clear();
    // Written as a negated comparison so that a NaN width is rejected too.
    if (!(mEdgeWidth > kMinEdgeWidth) || mVertices == nullptr || mTextureCoords == nullptr || mTextureCoords->empty()
        || mVertices->size() < 3 || mVertices->size() != mTextureCoords->size()) {
        return;
    }
    const std::vector<Vec2T<float>>& vertices = *mVertices;
    const size_t n = vertices.size();
    mInnerVertices.reserve(n);
    mOuterVertices.reserve(n);
    mInnerTextureCoords.reserve(n);
    mOuterTextureCoords.reserve(n);
    mResult.reserve(kFloatsPerVertex * (n + 1));

    const float halfWidth = mEdgeWidth / 2;
    // With half width 0.1, corner (0, 0) between (0, 1) and (1, 0) has a = (0, -1), b = (1, 0) and
    // t = (0.707, 0.707). The denominator is 0.707 and m 0.141, giving inner (0.1, 0.1) and outer
    // (-0.1, -0.1). Inner lies left of the direction of travel with y up.
    for (size_t i = 0; i < n; ++i) {
        const Vec2T<float>& cur = vertices[i];
        const Vec2T<float>& prev = vertices[i == 0 ? n - 1 : i - 1];
        const Vec2T<float>& next = vertices[i + 1 == n ? 0 : i + 1];
        const Vec2T<float> a = unit(cur - prev);
        const Vec2T<float> b = unit(next - cur);
        const Vec2T<float> s = a + b;
        // Unit normal of the bisector of the two edge directions; (1, 0) where the outline turns back.
        const Vec2T<float> t = s.isZero() ? Vec2T<float>(1, 0) : unit(Vec2T<float>(-s.y, s.x));
        // Miter length keeping both edges at half the width; a plain offset where it is unbounded.
        const float denominator = t.x * -b.y + t.y * b.x;
        const float m = std::fabs(denominator) < kMinMiterDenominator ? halfWidth : halfWidth / denominator;
        mInnerVertices.push_back(cur + t * m);
        mOuterVertices.push_back(cur - t * m);
        const Vec3T<float>& tc = (*mTextureCoords)[i];
        mInnerTextureCoords.emplace_back(tc.x, tc.y, tc.z, 1.0f);
        mOuterTextureCoords.emplace_back(tc.x, tc.y, tc.z, 0.0f);
    }
    for (size_t k = 0; k <= n; ++k) {
        // The extra step repeats vertex 0 to close the strip: a square gives 5 pairs, 60 floats.
        const size_t i = k == n ? 0 : k;
        append(mResult, mOuterVertices[i], mOuterTextureCoords[i]);
        append(mResult, mInnerVertices[i], mInnerTextureCoords[i]);
    }
}

} // namespace Core
} // namespace NQVideoEngine
