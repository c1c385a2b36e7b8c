#pragma once

#include <qopengl.h>

#include <memory>

#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Rotation of a decoded frame: 0 none, 1 90 degrees, 2 180 degrees, 3 270 degrees.
using RotationType = int;

// Turns a decoded frame upright into the current destination and, for HDR sources, undoes the HLG or PQ
// transfer, tone-maps with Hable's curve and converts BT.2020 primaries to BT.709. The pass size is the output
// size: the frame size with width and height swapped for 90 and 270 degrees.
class RotateRenderPass : public RenderPass {
public:
    static const char* const kMatchName;
    static const char* const kFragmentShader;

    // The source's transfer (colorTrc: 0 standard, 1 HLG, 2 PQ) and primaries (colorPrimaries: 1 BT.2020).
    RotateRenderPass(
        RenderLayer* layer, int width, int height, RotationType rotation, int colorTrc, int colorPrimaries);
    // The rotation from an angle in degrees, without colour conversion.
    RotateRenderPass(RenderLayer* layer, int width, int height, int angle);
    ~RotateRenderPass() override;

    RotationType rotationType() const { return mRotation; }
    void setRotationType(RotationType rotation);

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;

private:
    void registerShader();

    RotationType mRotation;
    bool mQuadChanged = true;
    GLuint mVertexBuffer = 0;
    std::shared_ptr<GLShader> mShader;
    int mColorTrc = 0;
    int mColorPrimaries = 0;
};

} // namespace Core
} // namespace NQVideoEngine
