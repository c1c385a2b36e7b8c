#pragma once

#include <memory>
#include <string>

#include "core/Vec2T.h"
#include "effects/quick3d/Quick3DUniforms.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// A layer whose picture the materials sample as a texture map: the layer, its picture for the frame and its
// placement, handed to the scene program as "map[i]" and "mapData[i]".
class Quick3DMapLayerData {
public:
    struct Parm {
        float scaleX = 0.0f;
        float scaleY = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        RenderLayer* layer = nullptr;
        int edgeType = 0;
    };

    // Takes the frame's settings; without a layer the slot becomes empty.
    void read(const Parm& parm);
    bool empty() const { return mSize.x == 0.0f; }
    // The picture of this frame, held until submit.
    void setTexture(const std::shared_ptr<GLTexture>& texture) { mTexture = texture; }
    // The slot's sampler "map[index]" on unit and its "mapData[index]" fields.
    Quick3DUniforms uniforms(int index, int unit) const;
    // Writes them to the shader, then releases the picture.
    void submit(const std::shared_ptr<GLShader>& shader, int index, int unit);
    void unprepare();

    // The GLSL name of the settings of map choice kind (1 to 4); "mapData[0]" for any other value.
    static std::string IndexToMapLayerName(int kind);

    RenderLayer* mapLayer() const { return mMapLayer; }
    const std::shared_ptr<GLTexture>& texture() const { return mTexture; }
    const Vec2T<float>& size() const { return mSize; }
    const Vec2T<float>& scale() const { return mScale; }
    const Vec2T<float>& offset() const { return mOffset; }
    float edgeType() const { return mEdgeType; }

private:
    RenderLayer* mMapLayer = nullptr;
    std::shared_ptr<GLTexture> mTexture;
    Vec2T<float> mSize;
    Vec2T<float> mScale;
    Vec2T<float> mOffset;
    float mEdgeType = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
