#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the shape echo, as loaded (percentages as fractions).
struct ShapeEchoValues {
    float shapeType = 0.0f;
    float size1 = 300.0f;
    float size2 = 50.0f;
    // Layer pixels, y down.
    Vec2T<float> center;
    float rotation = 0.0f;
    float fillType = 2.0f;
    float transparentBackground = 0.0f;
    float edgeType = 1.0f;
    float shadowSize = 100.0f;
    ColorT<float> shadowColor{0, 0, 0, 0};
    float shadowOpacity = 0.4f;
    float strokeSize = 10.0f;
    ColorT<float> strokeColor{0, 0, 0, 0};
    float strokeOpacity = 1.0f;
    float instances = 5.0f;
    float size1Offset = 0.0f;
    float size2Offset = 0.0f;
    float posXOffset = 0.0f;
    float posYOffset = 0.0f;
    float scaleXOffset = 0.1f;
    float scaleYOffset = 0.1f;
    float rotationOffset = 0.0f;
    float opacityOffset = 0.0f;
};

// Shows the layer's image through a signed-distance shape repeated as a stack of instances, each scaled, turned,
// moved and faded step by step, with a soft shadow or a stroke along its edge.
class ShapeEcho : public StreamedShaderEffect<ShapeEcho, ShapeEchoValues> {
public:
    static const char* const kMatchName;
    // The size of the shader's transform table.
    static constexpr int kMaxInstances = 20;

    enum ShapeType {
        Circle = 1,
        Ring,
        DiagonalCross,
        Triangle,
        Rectangle,
        Hexagon,
        Octagon,
        OffsetCross,
        CutDiamond,
    };

    // (a, b, c, d, e, f) mapping (x, y) to (a x + b y + c, d x + e y + f).
    using Affine = std::array<float, 6>;

    explicit ShapeEcho(RenderLayer* host);
    ShapeEcho(const ShapeEcho& other);
    ~ShapeEcho() override;

    // The shape a loaded type draws: the type truncated, or the circle for one without a shape.
    static ShapeType shapeFor(float type);
    // The instances drawn for a loaded count: truncated and clamped to 0..kMaxInstances.
    static int instanceCount(float instances);
    // Per instance, the map from output pixels back into the image: the inverse of moving by -i times offset,
    // turning by i times rotationOffset (degrees) and scaling by (1 - i scale.x, 1 - i scale.y) about centre;
    // the identity where that is singular. All values in output pixels.
    static std::vector<Affine> instanceTransforms(int count, const Vec2T<float>& centre, const Vec2T<float>& offset,
        const Vec2T<float>& scale, float rotationOffset);
    // The distance function of a shape type; empty for a type outside 1..9.
    static std::string shapeFunc(int type);
    static std::string fragmentSource(int type);

protected:
    std::string drawKey() const override;
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<ShapeEcho, ShapeEchoValues>;
    static const StreamTable<ShapeEcho, ShapeEchoValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
