/*
 * Wipes a layer away by comparing a completion value with one channel of a gradient image, pixel
 * by pixel. drawSelf fetches the gradient through layerImage, blurs it into a separate texture if
 * asked, and then runs one shader pass over the input with the gradient as second image. It works
 * from mValues, the values of the prepared frame, whereas generateSourceTime looks up the layer id
 * for the time it is given. The blur effect is kept in mBlur and reused by later draws.
 */
#include "effects/image/AdobeCCImageWipeEffect.h"

#include "effects/blur/GaussianBlurEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeCCImageWipeEffect::kMatchName = "CC Image Wipe";

namespace {

// A static object, so its constructor runs at start-up. kMatchName is a constant pointer to a
// literal and is therefore set before that.
const EffectRegistrar<AdobeCCImageWipeEffect> registrar{AdobeCCImageWipeEffect::kMatchName};

// A grey gradient pixel has hue 0.
const char* const kFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D colorMap;\n"
      "uniform sampler2D gradientMap;\n"
      "uniform float flip;\n"
      "uniform float gflip;\n"
      "uniform int PropertyChannelType;\n"
      "uniform float Completion;\n"
      "uniform float BorderSoftness;\n"
      "uniform float InverseGridient;\n"
      "float channelOf(vec4 c)\n"
      "{\n"
      "    if (PropertyChannelType == 0) return c.r;\n"
      "    if (PropertyChannelType == 1) return c.g;\n"
      "    if (PropertyChannelType == 2) return c.b;\n"
      "    if (PropertyChannelType == 3) return c.a;\n"
      "    if (PropertyChannelType == 4) return 0.30386 * c.r + 0.52994 * c.g + 0.16621 * c.b;\n"
      "    if (PropertyChannelType == 5) return (c.r + c.g + c.b) / 3.0;\n"
      "    float mx = max(c.r, max(c.g, c.b));\n"
      "    float mn = min(c.r, min(c.g, c.b));\n"
      "    float delta = mx - mn;\n"
      "    if (PropertyChannelType == 7) return delta;\n"
      "    if (delta <= 0.0) return 0.0;\n"
      "    float h;\n"
      "    if (mx == c.r) h = (c.g - c.b) / delta / 6.0;\n"
      "    else if (mx == c.g) h = ((c.b - c.r) / delta + 2.0) / 6.0;\n"
      "    else h = ((c.r - c.g) / delta + 4.0) / 6.0;\n"
      "    if (h < 0.0) h += 1.0;\n"
      "    return h;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 colour = texture2D(colorMap, vec2(textureCoords.x, textureCoords.y * sign(flip) + step(flip, 0.0)));\n"
      "    vec4 g4 = texture2D(gradientMap, vec2(textureCoords.x, textureCoords.y * sign(gflip) + step(gflip, 0.0)));\n"
      "    float v = clamp(channelOf(g4), 0.0, 1.0);\n"
      "    v = abs(1.0 - step(InverseGridient, 0.0) - v);\n"
      "    if (BorderSoftness > 0.0) {\n"
      "        colour *= 1.0 - smoothstep(v - BorderSoftness * 0.5, min(v + BorderSoftness * 0.5, 1.0), Completion);\n"
      "    } else {\n"
      "        colour *= 1.0 - step(v, Completion);\n"
      "    }\n"
      "    gl_FragColor = colour;\n"
      "}\n";

} // namespace

// In the shader, channels 0 to 5 and 7 return directly, and other numbers end in the hue branch,
// which gives pure green 2 / 6 = 0.333.
const char* AdobeCCImageWipeEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<AdobeCCImageWipeEffect, AdobeCCImageWipeEffect::Settings>& AdobeCCImageWipeEffect::streamTable()
{
    using E = AdobeCCImageWipeEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("CC Image Wipe-0001", "Completion", PropertyValue::kOneD, {}).loads(&S::completion),
            Row("CC Image Wipe-0002", "", PropertyValue::kOneD, {}).loads(&S::softness),
            Row("CC Image Wipe-0004", "Blur", PropertyValue::kOneD, {}).loads(&S::blur),
            Row("CC Image Wipe-0005", "Layer", PropertyValue::kText, {}).loads(&S::layerId),
            Row("CC Image Wipe-0006", "Property", PropertyValue::kOneD, 4).loads(&S::channel, true),
            Row("CC Image Wipe-0007", "Inverse Gradient", PropertyValue::kOneD, {}).loads(&S::inverse),
        });
    return table;
}

AdobeCCImageWipeEffect::AdobeCCImageWipeEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "colorMap", EffectCoords::InputUv)
{
    streamTable().create(*this);
    // drawSelf asks for the program with the same "_mShader" suffix, so the two must change
    // together.
    registerShader("_mShader", GLPassRunner::kPlainQuadVertex, kFragment);
}

// mBlur is not copied: the new effect starts without one and makes its own when it first needs it.
AdobeCCImageWipeEffect::AdobeCCImageWipeEffect(const AdobeCCImageWipeEffect& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

// Defined here because the header only declares GaussianBlurEffect, and the unique_ptr needs the
// complete type to delete it.
AdobeCCImageWipeEffect::~AdobeCCImageWipeEffect() = default;

void AdobeCCImageWipeEffect::generateSourceTime(const TimeUnit& time,
                                                std::map<std::string, std::vector<double>>& sourceTimes,
                                                std::set<std::string>& visitedLayers)
{
    forwardSourceTime(valuesAt(JxSeconds2Milli(time.seconds())).layerId, time, sourceTimes, visitedLayers);
}

bool AdobeCCImageWipeEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    const Settings& v = mValues;
    // At completion 0 the shader's step(0, 0) would already remove pixels whose gradient value is
    // 0, so the draw stops here and returns false.
    if (!input || !mParent || v.completion <= 0.0f)
        return false;
    std::shared_ptr<GLTexture> gradient = layerImage(v.layerId, input, time).texture;
    if (!gradient)
        return false;
    if (v.blur > 0.0f) {
        std::shared_ptr<GLFrameBufferManager> buffers = mParent->frameBufferManager();
        std::shared_ptr<GLRenderDestination> destination = buffers ? buffers->currentDestination() : nullptr;
        std::shared_ptr<GLTexture> blurred = mParent->generateTexture(gradient->width, gradient->height);
        // Without a destination or a texture the wipe goes on with the unblurred gradient.
        if (destination && blurred) {
            if (!mBlur) {
                mBlur = std::make_unique<GaussianBlurEffect>(mParent);
                mBlur->setStandalone(true);
                mBlur->setUseOwnSize(true);
            }
            // The scale follows "Blur" on every frame, so that an animated blur changes how much it blurs.
            if (mBlur->blurScale() != v.blur * 0.5f)
                mBlur->setBlurScale(v.blur * 0.5f);
            mBlur->setSize(gradient->width, gradient->height);
            // The blur draws into the current destination, so that is pointed at the blurred
            // texture for a moment. The restore must come before drawPass and also after a failed
            // blur, or the wipe would land in the gradient's texture.
            destination->save();
            destination->setTexture(blurred);
            const bool drew = mBlur->draw(gradient, time);
            destination->restore();
            // A failed blur leaves gradient as it was, so the wipe still runs, with a sharper
            // gradient.
            if (drew)
                gradient = blurred;
        }
    }
    GLPass pass = inputPass(shaderKey("_mShader"), input);
    pass.inputs.push_back(GLPassInput("gradientMap", gradient, 1));
    // A pixel goes once Completion reaches its gradient value v. With softness 0.2 and v = 0.5 it
    // fades between 0.4 and 0.6; the upper end is capped at 1, so v = 1 fades between 0.9 and 1
    // and completion 1 clears the whole layer. InverseGridient above 0 replaces v with 1 - v.
    // gflip is taken after the blur step because it must describe the texture that is really
    // bound.
    pass.values = {
        GLPassValue::Int("PropertyChannelType", v.channel),
        GLPassValue::Float("Completion", v.completion),
        GLPassValue::Float("BorderSoftness", v.softness),
        GLPassValue::Float("InverseGridient", v.inverse ? 1.0f : 0.0f),
        GLPassValue::Float("gflip", gradient->flipped ? -1.0f : 1.0f),
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
