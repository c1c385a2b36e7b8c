/*
 * Recolours a layer in one shader pass: prepareForFrame loads blend mode, colour and opacity from
 * the keyframe streams into fields, and drawSelf feeds those fields to a program made for that
 * mode. drawSelf ignores its time argument, so prepareForFrame has to run first for the frame. The
 * blend function is part of the program text, so a change of mode needs another program.
 */
#include "tree/ColorOverlayLayerStyle.h"

#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerStyleSupport.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyleManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Pixels are premultiplied: the colour is divided by alpha, mixed, then multiplied by the same
// alpha. At alpha 0 the pixel passes through, which avoids dividing by zero. With color.a 0.25, a
// straight red of 0.8 and a blend result of 0.4 give 0.75 * 0.8 + 0.25 * 0.4 = 0.7, written as
// 0.35 at alpha 0.5.
std::string fragmentSource(BlendMode mode)
{
    return "varying vec2 textureCoords;\n"
           "uniform sampler2D previousTexture;\n"
           "uniform vec4 color;\n"
        + BlendModes::GetBlendDefineStr(mode)
        + "void main()\n"
          "{\n"
          "    vec4 P = texture2D(previousTexture, textureCoords);\n"
          "    if (P.a == 0.0) {\n"
          "        gl_FragColor = P;\n"
          "        return;\n"
          "    }\n"
          "    P = JX_DivideAlpha_4(P);\n"
          "    vec3 rgb = (1.0 - color.a) * P.rgb + color.a * "
        + BlendModes::GetBlendName(mode)
        + "(P.rgb, color.rgb);\n"
          "    gl_FragColor = vec4(rgb * P.a, P.a);\n"
          "}\n";
}

const LayerStyleRegistrar<ColorOverlayLayerStyle> registrar;

} // namespace

const StreamTable<ColorOverlayLayerStyle>& ColorOverlayLayerStyle::streamTable()
{
    using Style = ColorOverlayLayerStyle;
    using Row = StreamTable<Style>::Row;
    // Built on the first call and shared by all instances. The shader weighs with 1 - opacity, so
    // mOpacity must arrive as a fraction although its stream defaults to 100.
    static const StreamTable<Style> table(&Style::mStreams,
        {
            Row("solidFill/mode2", "Blend Mode", PropertyValue::kOneD, 0).loads(&Style::mBlendMode),
            Row("solidFill/color", "Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 0, 0, 1)))
                .loads(&Style::mColor),
            Row("solidFill/opacity", "Opacity", PropertyValue::kOneD, 100).loads(&Style::mOpacity, true),
        });
    return table;
}

ColorOverlayLayerStyle::ColorOverlayLayerStyle(RenderAVLayer* layer)
    : RenderLayerStyle(layer, kEnableKey, kTypeColorOverlay)
{
    streamTable().create(*this);
    buildShader(BlendMultiply, true);
}

ColorOverlayLayerStyle::ColorOverlayLayerStyle(const ColorOverlayLayerStyle& other)
    : RenderLayerStyle(other)
{
    streamTable().copy(*this, other);
}

ColorOverlayLayerStyle::~ColorOverlayLayerStyle() = default;

void ColorOverlayLayerStyle::prepareForFrame(const TimeUnit& time)
{
    RenderLayerStyle::prepareForFrame(time);
    streamTable().load(*this, LayerStyleSupport::streamTime(time));
}

bool ColorOverlayLayerStyle::hasAnimation()
{
    return streamTable().animated(*this);
}

std::shared_ptr<GLShader> ColorOverlayLayerStyle::buildShader(BlendMode mode, bool registerWithManager)
{
    return buildProgram(mode, LayerStyleSupport::vertexSource(true), fragmentSource(mode), registerWithManager);
}

bool ColorOverlayLayerStyle::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    // The texture test comes first, so a null texture leaves the destination uncleared.
    if (!texture || !clearCurrentDestination()) {
        return true;
    }
    const BlendMode mode = mBlendMode;
    std::shared_ptr<GLShader> shader = programFor(mode, [this, mode] { return buildShader(mode, false); });
    if (!shader || !shader->useProgram()) {
        return true;
    }
    shader->setUniform1f("flip", PassDrawing::flipValue(*texture));
    shader->setUniformTexture("previousTexture", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    // The opacity takes the alpha slot and the colour's own alpha is dropped: (1, 0, 0, 0.3) at
    // opacity 0.5 is sent as (1, 0, 0, 0.5).
    shader->setUniform4f("color", ColorT<float>(mColor.r, mColor.g, mColor.b, mOpacity));
    drawQuad(*shader);
    shader->unuseProgram();
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
