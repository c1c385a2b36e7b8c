/*
 * Draws an outline along the edge of a layer's alpha as one full pass over a quad. prepareForFrame
 * loads the style's values from its keyframe streams through the stream table, and drawSelf hands
 * them to a fragment shader chosen by blend mode. The shader reads the layer, the picture built up
 * so far and, if there is one, the backdrop, and writes into a destination cleared first. Pixels
 * off the outline are copied from the picture so far, so the pass yields a whole picture and not
 * just the stroke.
 */
#include "tree/StrokeLayerStyle.h"

#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerStyleSupport.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyleManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Compares each pixel's alpha with the least and greatest alpha found on a circle of radius WIDTH
// around it. Outside strokes want a pixel that is not opaque with something visible on the circle,
// inside strokes a visible pixel with something not opaque there. A centred stroke needs both
// kinds and halves the radius: size 10 tests at 5 pixels, which gives 5 on either side of the
// edge. Any other position, such as the initial 0, leaves the picture unchanged.
std::string fragmentSource(BlendMode mode)
{
    // An outside stroke fills up what the pixel lacks: at alpha 0.25 with a colour alpha of 1 it
    // adds 0.75 of the colour and the result is opaque. The early return on zero alpha also keeps
    // F above zero for the divisions after it. With an opaque stroke, an opaque backdrop gives the
    // blend function's result and an empty one the plain stroke colour. The term in flip turns y
    // into 1 - y when flip is -1.
    return "varying vec2 textureCoords;\n"
           "uniform sampler2D layerResultTexture;\n"
           "uniform sampler2D layerPreviousTexture;\n"
           "uniform sampler2D previousTexture;\n"
           "uniform vec4 color;\n"
           "uniform float hasPrevious;\n"
           "uniform float WIDTH;\n"
           "uniform vec2 iResolution;\n"
           "uniform int strokePosition;\n"
           "uniform lowp float flip;\n"
        + BlendModes::GetBlendDefineStr(mode)
        + "void main()\n"
          "{\n"
          "    float alpha = texture2D(layerResultTexture, textureCoords).a;\n"
          "    vec4 colorOut = texture2D(previousTexture, textureCoords);\n"
          "    float width = WIDTH;\n"
          "    if (strokePosition == 3) {\n"
          "        width = width * 0.5;\n"
          "    }\n"
          "    float minAlpha = alpha;\n"
          "    float maxAlpha = alpha;\n"
          "    float f = 6.2831852 / 32.0;\n"
          "    for (int k = 0; k < 32; k++) {\n"
          "        float a = float(k) * f;\n"
          "        vec2 p = (textureCoords * iResolution + vec2(width * cos(a), width * sin(a))) / iResolution;\n"
          "        float s = texture2D(layerResultTexture, clamp(p, 0.0, 1.0)).a;\n"
          "        minAlpha = min(minAlpha, s);\n"
          "        maxAlpha = max(maxAlpha, s);\n"
          "    }\n"
          "    vec4 sourceColor = vec4(0.0);\n"
          "    if (strokePosition == 3) {\n"
          "        if (maxAlpha > 0.0 && minAlpha < 0.99) {\n"
          "            sourceColor = color;\n"
          "        }\n"
          "    } else if (strokePosition == 1) {\n"
          "        if (alpha < 0.99 && maxAlpha > 0.0) {\n"
          "            sourceColor = vec4(colorOut.rgb + (1.0 - alpha) * color.rgb, alpha + (1.0 - alpha) * color.a);\n"
          "        }\n"
          "    } else if (strokePosition == 2) {\n"
          "        if (alpha > 0.0 && minAlpha < 0.99) {\n"
          "            sourceColor = color * alpha;\n"
          "        }\n"
          "    }\n"
          "    if (sourceColor.a == 0.0) {\n"
          "        gl_FragColor = colorOut;\n"
          "        return;\n"
          "    }\n"
          "    if (hasPrevious > 0.0) {\n"
          "        vec2 below = vec2(textureCoords.x, textureCoords.y * sign(flip) + step(flip, 0.0));\n"
          "        vec4 P = JX_DivideAlpha_4(texture2D(layerPreviousTexture, below));\n"
          "        vec4 S = JX_DivideAlpha_4(sourceColor);\n"
          "        float pa = P.a;\n"
          "        float F = S.a + (1.0 - S.a) * pa;\n"
          "        vec3 rgb = (1.0 - S.a / F) * P.rgb + (S.a / F) * ((1.0 - pa) * S.rgb + pa * "
        + BlendModes::GetBlendName(mode)
        + "(P.rgb, S.rgb));\n"
          "        gl_FragColor = vec4(rgb * S.a, S.a);\n"
          "    } else {\n"
          "        gl_FragColor = sourceColor;\n"
          "    }\n"
          "}\n";
}

const LayerStyleRegistrar<StrokeLayerStyle> registrar;

} // namespace

const StreamTable<StrokeLayerStyle>& StrokeLayerStyle::streamTable()
{
    using Style = StrokeLayerStyle;
    using Row = StreamTable<Style>::Row;
    // Built once, on the first call, and shared by all strokes. The row order is also the order of
    // mStreams, so create, copy, load and animated have to work from this same table. The members'
    // own initial values hold only until the first load.
    static const StreamTable<Style> table(&Style::mStreams,
        {
            Row("frameFX/mode2", "Blend Mode", PropertyValue::kOneD, 0).loads(&Style::mBlendMode),
            Row("frameFX/color", "Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 0, 0, 1)))
                .loads(&Style::mColor),
            Row("frameFX/size", "Size", PropertyValue::kOneD, 3).loads(&Style::mSize),
            Row("frameFX/opacity", "Opacity", PropertyValue::kOneD, 100).loads(&Style::mOpacity, true),
            Row("frameFX/style", "Position", PropertyValue::kOneD, 1).loads(&Style::mStrokePosition),
        });
    return table;
}

StrokeLayerStyle::StrokeLayerStyle(RenderAVLayer* layer)
    : RenderLayerStyle(layer, kEnableKey, kTypeStroke)
{
    streamTable().create(*this);
}

StrokeLayerStyle::StrokeLayerStyle(const StrokeLayerStyle& other)
    : RenderLayerStyle(other)
{
    streamTable().copy(*this, other);
    // Here the program goes to the shader manager, so the null result is ignored.
    buildShader(BlendNormal, true);
}

StrokeLayerStyle::~StrokeLayerStyle() = default;

void StrokeLayerStyle::prepareForFrame(const TimeUnit& time)
{
    RenderLayerStyle::prepareForFrame(time);
    streamTable().load(*this, LayerStyleSupport::streamTime(time));
}

bool StrokeLayerStyle::hasAnimation()
{
    return streamTable().animated(*this);
}

std::shared_ptr<GLShader> StrokeLayerStyle::buildShader(BlendMode mode, bool registerWithManager)
{
    return buildProgram(mode, LayerStyleSupport::vertexSource(false), fragmentSource(mode), registerWithManager);
}

bool StrokeLayerStyle::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    const std::shared_ptr<GLTexture>& layer = layerTexture();
    // Tested before any uniform is set; a false return means that nothing was drawn.
    if (!layer || !texture || mParent == nullptr || !clearCurrentDestination()) {
        return false;
    }
    const BlendMode mode = mBlendMode;
    // The builder must pass false, since with true the program would go to the manager and null
    // would come back.
    std::shared_ptr<GLShader> shader = programFor(mode, [this, mode] { return buildShader(mode, false); });
    if (!shader || !shader->useProgram()) {
        return false;
    }
    shader->setUniformTexture("layerResultTexture", GL_TEXTURE_2D, static_cast<int>(layer->id), 0);
    const std::shared_ptr<GLTexture>& backdrop = backdropTexture();
    // The shader samples the backdrop only when this is above zero, so texture unit 1 can stay
    // unset without one.
    shader->setUniform1f("hasPrevious", backdrop ? 1.0f : 0.0f);
    if (backdrop) {
        shader->setUniform1f("flip", PassDrawing::flipValue(*backdrop));
        shader->setUniformTexture("layerPreviousTexture", GL_TEXTURE_2D, static_cast<int>(backdrop->id), 1);
    }
    shader->setUniformTexture("previousTexture", GL_TEXTURE_2D, static_cast<int>(texture->id), 2);
    const Vec2i resolution = LayerStyleSupport::compSize(mParent, true);
    shader->setUniform2f("iResolution", static_cast<float>(resolution.x), static_cast<float>(resolution.y));
    // Opacity scales all four channels, which keeps an opaque colour premultiplied: red at 0.5
    // becomes (0.5, 0, 0, 0.5).
    shader->setUniform4f(
        "color", ColorT<float>(mColor.r * mOpacity, mColor.g * mOpacity, mColor.b * mOpacity, mColor.a * mOpacity));
    // The shader adds this to coordinates multiplied by iResolution, so both must be in the same
    // pixels.
    shader->setUniform1f("WIDTH", mParent->convertByResolutionRatio(mSize));
    shader->setUniform1i("strokePosition", mStrokePosition);
    const bool drew = drawQuad(*shader);
    shader->unuseProgram();
    return drew;
}

} // namespace Core
} // namespace NQVideoEngine
