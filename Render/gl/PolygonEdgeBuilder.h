#pragma once

#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "core/Vec4T.h"

#include <vector>

namespace NQVideoEngine {
namespace Core {

// Turns a closed polygon into a triangle strip straddling its outline for anti-aliased edges: per vertex an
// outer vertex (coverage 0) and an inner vertex (coverage 1), half the edge width either side. The strip is
// drawn with texture components 0..2 as projective coordinates and the colour multiplied by component 3.
class PolygonEdgeBuilder {
public:
    PolygonEdgeBuilder() = default;

    // Stores width * 1.01.
    void setEdgeWidth(float width);
    // The polygon's vertices in order (borrowed).
    void setVertexBuffer(std::vector<Vec2T<float>>* vertices);
    // One (s, t, q) per vertex (borrowed); empties the texture-coordinate outputs.
    void setTextureCoordsBuffer3(std::vector<Vec3T<float>>* textureCoords);
    size_t textureCoordSize() const;

    void clear();
    // Rebuilds every output; they stay empty unless the width exceeds 2e-6, both buffers are set, hold the
    // same number of entries and there are at least 3 vertices.
    void build();

    // Per vertex then vertex 0 again, 12 floats: outer x, y, s, t, q, 0, inner x, y, s, t, q, 1.
    const std::vector<float>& result() const { return mResult; }
    const std::vector<Vec2T<float>>& innerVertices() const { return mInnerVertices; }
    const std::vector<Vec2T<float>>& outerVertices() const { return mOuterVertices; }
    const std::vector<Vec4T<float>>& innerTextureCoords() const { return mInnerTextureCoords; }
    const std::vector<Vec4T<float>>& outerTextureCoords() const { return mOuterTextureCoords; }

private:
    std::vector<Vec2T<float>>* mVertices = nullptr;
    std::vector<Vec3T<float>>* mTextureCoords = nullptr;
    std::vector<Vec2T<float>> mInnerVertices;
    std::vector<Vec2T<float>> mOuterVertices;
    std::vector<Vec4T<float>> mInnerTextureCoords;
    std::vector<Vec4T<float>> mOuterTextureCoords;
    std::vector<float> mResult;
    float mEdgeWidth = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
