#include "tree/ColorOverlayLayerStyle.h"

#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerStyleSupport.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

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

} // namespace

ColorOverlayLayerStyle::ColorOverlayLayerStyle(RenderAVLayer* layer)
    : RenderLayerStyle(layer, kEnableKey, kTypeColorOverlay)
{
    const std::shared_ptr<NamedGroupStream>& group = rootStream();
    mModeStream = group->addKeyframeStream("solidFill/mode2", "Blend Mode", PropertyValue::kOneD);
    mModeStream->setDefaultValue(PropertyValue(0.0));
    mColorStream = group->addKeyframeStream("solidFill/color", "Color", PropertyValue::kColor);
    mColorStream->setDefaultValue(PropertyValue(ColorT<float>(1, 0, 0, 1)));
    mOpacityStream = group->addKeyframeStream("solidFill/opacity", "Opacity", PropertyValue::kOneD);
    mOpacityStream->setDefaultValue(PropertyValue(100.0));
    buildShader(BlendMultiply, true);
}

ColorOverlayLayerStyle::ColorOverlayLayerStyle(const ColorOverlayLayerStyle& other)
    : RenderLayerStyle(other)
    , mModeStream(rootStream()->addKeyframeStreamByCopy(other.mModeStream))
    , mColorStream(rootStream()->addKeyframeStreamByCopy(other.mColorStream))
    , mOpacityStream(rootStream()->addKeyframeStreamByCopy(other.mOpacityStream))
{
}

ColorOverlayLayerStyle::~ColorOverlayLayerStyle() = default;

void ColorOverlayLayerStyle::prepareForFrame(const TimeUnit& time)
{
    RenderLayerStyle::prepareForFrame(time);
    const long long ms = LayerStyleSupport::streamTime(time);
    LayerStyleSupport::sampleCommon(mModeStream, mColorStream, mOpacityStream, ms, mBlendMode, mColor, mOpacity);
}

bool ColorOverlayLayerStyle::hasAnimation()
{
    return LayerStyleSupport::anyAnimated({&mModeStream, &mColorStream, &mOpacityStream});
}

std::shared_ptr<GLShader> ColorOverlayLayerStyle::buildShader(BlendMode mode, bool registerWithManager)
{
    return buildProgram(mode, LayerStyleSupport::vertexSource(true), fragmentSource(mode), registerWithManager);
}

bool ColorOverlayLayerStyle::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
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
    shader->setUniform4f("color", ColorT<float>(mColor.r, mColor.g, mColor.b, mOpacity));
    drawQuad(*shader);
    shader->unuseProgram();
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
