#include "effects/stylize/VenetianBlindsEffect.h"

#include <cmath>

#include "effects/stylize/LineCorners.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const VenetianBlindsEffect::kMatchName = "ADBE Venetian Blinds";

namespace {

const EffectRegistrar<VenetianBlindsEffect> registrar{VenetianBlindsEffect::kMatchName};

constexpr float kEpsilon = 1e-6f;

} // namespace

const std::string& VenetianBlindsEffect::fragmentSource()
{
    static const std::string source = "varying vec2 textureCoords;\n"
                                      "uniform sampler2D texture_j1x;\n"
                                      "uniform float completion;\n"
                                      "uniform float angle;\n"
                                      "uniform float width;\n"
                                      "uniform float feather;\n"
                                      "uniform vec2 startPoint;\n"
                                      "uniform vec4 corner;\n"
                                      "float pointToLineLength(vec2 p, vec2 p0, vec2 direction)\n"
                                      "{\n"
                                      "    vec2 v = p - p0;\n"
                                      "    return length(v - dot(v, direction) * direction);\n"
                                      "}\n"
                                      "void main()\n"
                                      "{\n"
                                      "    float t = radians(angle);\n"
                                      "    vec2 on = vec2(sin(t), cos(t));\n"
                                      "    float middle = (pointToLineLength(corner.xy, vec2(0.0), on) + "
                                      "pointToLineLength(corner.zw, vec2(0.0), on))\n"
                                      "        * 0.5;\n"
                                      "    float d = pointToLineLength(gl_FragCoord.xy, startPoint, on);\n"
                                      "    float local = mod(abs(d - middle), width);\n"
                                      "    float keep = d >= middle ? (local >= completion * width ? 1.0 : 0.0)\n"
                                      "                           : (local < (1.0 - completion) * width ? 1.0 : 0.0);\n"
                                      "    gl_FragColor = texture2D(texture_j1x, textureCoords) * keep;\n"
                                      "}\n";
    return source;
}

const StreamTable<VenetianBlindsEffect, VenetianBlindsValues>& VenetianBlindsEffect::streamTable()
{
    using E = VenetianBlindsEffect;
    using V = VenetianBlindsValues;
    using Row = StreamTable<E, V>::Row;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("ADBE Venetian Blinds-0001", "Transition Completion", PropertyValue::kOneD, 0)
                .loads(&V::completion, true),
            Row("ADBE Venetian Blinds-0002", "Direction", PropertyValue::kOneD, 0).loads(&V::direction),
            Row("ADBE Venetian Blinds-0003", "Width", PropertyValue::kOneD, 0).loads(&V::width),
            Row("ADBE Venetian Blinds-0004", "Feather", PropertyValue::kOneD, 0).loads(&V::feather),
        });
    return table;
}

VenetianBlindsEffect::VenetianBlindsEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "texture_j1x")
{
    streamTable().create(*this);
    registerShader("", fragmentSource());
}

VenetianBlindsEffect::VenetianBlindsEffect(const VenetianBlindsEffect& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

VenetianBlindsEffect::~VenetianBlindsEffect() = default;

bool VenetianBlindsEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || !mParent || std::fabs(mValues.completion) <= kEpsilon) {
        return false;
    }
    if (std::fabs(mValues.completion - 1.0f) <= kEpsilon) {
        std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent->frameBufferManager();
        if (!frameBuffers) {
            return false;
        }
        frameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        return true;
    }
    // A blind of no width (or a NaN one) would divide by zero in the shader: there is nothing to cut.
    if (!(mParent->convertByResolutionRatio(mValues.width) > 0.0f)) {
        return false;
    }
    return ShaderEffect::drawSelf(input, time);
}

void VenetianBlindsEffect::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    uploadLineCorners(&shader, mValues.direction,
        Vec2T<float>(static_cast<float>(viewPort.x), static_cast<float>(viewPort.y)), LineCornerStarts::Wipe,
        "startPoint", "corner");
    shader.setUniform1f("completion", mValues.completion);
    shader.setUniform1f("angle", mValues.direction);
    shader.setUniform1f("width", mParent->convertByResolutionRatio(mValues.width));
    shader.setUniform1f("feather", mParent->convertByResolutionRatio(mValues.feather));
}

} // namespace Core
} // namespace NQVideoEngine
