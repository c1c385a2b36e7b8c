/*
 * Applies contrast and then brightness to a layer in one GL pass. streamTable() ties each keyframe
 * stream to a float member, and setUniforms passes those members to the shader, so the streams
 * have to be loaded for the frame first. Both constructors go through the same table, so a new
 * setting needs a row there as well as a stream, a member and a uniform.
 */
#include "effects/color/ContrastEffect.h"

#include <cmath>
#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ContrastEffect::kMatchName = "JX_Contrast";

namespace {

const EffectRegistrar<ContrastEffect> registrar{ContrastEffect::kMatchName};

const std::string& fragment()
{
    // straightColorFragment supplies texel and the straight colour c. With contrast 2 and a
    // brightness uniform of 0.2, a channel of 0.6 becomes 0.7 and then 0.9. Clamping before the
    // multiplication by alpha keeps the colour from exceeding alpha.
    static const std::string source
        = SinglePassDrawing::straightColorFragment(std::string(SinglePassDrawing::kLuminanceWeighting)
                + "uniform float contrast;\n"
                  "uniform float brightness;\n",
            "    c = (c - 0.5) * contrast + 0.5;\n"
            "    c = c + brightness;\n"
            "    gl_FragColor = vec4(clamp(c, 0.0, 1.0) * texel.a, texel.a);\n");
    return source;
}

} // namespace

const char* ContrastEffect::fragmentSource()
{
    return fragment().c_str();
}

const StreamTable<ContrastEffect>& ContrastEffect::streamTable()
{
    using Row = StreamTable<ContrastEffect>::Row;
    static const StreamTable<ContrastEffect> table(&ContrastEffect::mStreams,
        {
            Row("JX_Contrast-0001", "Contrast Value", PropertyValue::kOneD, 1)
                .in(&ContrastEffect::mContrastStream)
                .loads(&ContrastEffect::mContrast),
            Row("JX_Contrast-0002", "Brightness Value", PropertyValue::kOneD, 100)
                .in(&ContrastEffect::mBrightnessStream)
                .loads(&ContrastEffect::mBrightness),
        });
    return table;
}

ContrastEffect::ContrastEffect(RenderLayer* host)
    : StreamedSinglePassEffect(host, kMatchName, fragment())
{
    streamTable().create(*this);
}

ContrastEffect::ContrastEffect(const ContrastEffect& other)
    : StreamedSinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

ContrastEffect::~ContrastEffect() = default;

void ContrastEffect::setUniforms(GLShader& shader) const
{
    shader.setUniform1f("contrast", mContrast);
    // Percent becomes a fraction, so 20 adds 0.2 to each channel; contrast above is a plain
    // factor.
    shader.setUniform1f("brightness", mBrightness / 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
