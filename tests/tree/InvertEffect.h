/*
 * Provides an effect whose result is easy to predict, for tests that draw through layers and
 * adjustment hosts. Each draw first stores the host's answer in public fields, then fills the
 * current destination with one shaded quad, and its return value says whether it drew.
 */
#pragma once

#include <memory>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"

namespace drawtest {

using namespace NQVideoEngine::Core;

// Inverts the colour of its input (premultiplied), and remembers the adjustment host it saw.
class InvertEffect : public RenderEffect {
public:
    // Premultiplied white equals the alpha, so the inverse is alpha minus colour: (0.5, 0, 0, 0.5)
    // becomes (0, 0.5, 0.5, 0.5).
    explicit InvertEffect(RenderLayer* host)
        : RenderEffect(host, "Test_Invert")
        , shader("attribute vec2 position;\n"
                 "attribute vec2 inCoords;\n"
                 "varying vec2 uv;\n"
                 "void main() { uv = inCoords; gl_Position = vec4(position, 0.0, 1.0); }\n",
              "varying vec2 uv;\n"
              "uniform sampler2D image;\n"
              "void main() { vec4 c = texture2D(image, uv); gl_FragColor = vec4(c.a - c.rgb, c.a); }\n",
              GLShaderTypeES2)
    {
        // GL applies attribute bindings when a program is linked, so they are set before the first
        // draw.
        shader.addAttributeBinding("position", 0);
        shader.addAttributeBinding("inCoords", 1);
        setFollowAdjustmentHost(true);
    }

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&) override
    {
        Vec2T<float> position, center, scaled, origin, size;
        float scale = 0;
        sawHost = adjustmentHostInfo(position, scale, center, scaled, origin, size);
        hostScale = scale;
        // The host is already recorded, so sawHost and hostScale are fresh even without an input.
        if (!input) {
            return false;
        }
        parent()->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        shader.useProgram();
        shader.setUniformTexture("image", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
        PassDrawing::drawQuad(shader, parent()->glGlobalSettings()->quadBuffer(), GL_TRIANGLE_FAN);
        shader.unuseProgram();
        return true;
    }

    GLShader shader;
    bool sawHost = false;
    float hostScale = 0;
};

} // namespace drawtest
