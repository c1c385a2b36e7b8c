/*
 * Recolours a layer by its luma: the fragment shader blends from a shadow through a midtone to a
 * highlight colour, then mixes the result with the original. The stream table ties each property
 * to one member, and setUniforms() passes those members to the shader. Both constructors go
 * through the same table, so a new property needs a row there, a member and a uniform.
 */
#include "effects/color/TritoneEffect.h"

#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const TritoneEffect::kMatchName = "ADBE Tritone";

namespace {

// kMatchName is a constant pointer to a literal, so it is already set when this object's
// constructor runs during static initialisation.
const EffectRegistrar<TritoneEffect> registrar{TritoneEffect::kMatchName};

const std::string& fragment()
{
    // Built on first use and kept, so the pointer from fragmentSource() stays valid. Luma 0.25
    // gives an even mix of black and middleColor, 0.75 one of middleColor and white, and the two
    // halves meet at 0.5. A factor of 1 leaves the input colour, 0 the pure tint. The tint works
    // on colour divided by alpha, hence the multiplication by texel.a at the end.
    static const std::string source = SinglePassDrawing::straightColorFragment(
        std::string(SinglePassDrawing::kLuminanceWeighting)
            + "uniform vec4 white;\n"
              "uniform vec4 middleColor;\n"
              "uniform vec4 black;\n"
              "uniform float factor;\n",
        "    float l = dot(c, luminanceWeighting);\n"
        "    vec3 tint = l < 0.5 ? mix(black.rgb, middleColor.rgb, l / 0.5)\n"
        "                        : mix(middleColor.rgb, white.rgb, (l - 0.5) / 0.5);\n"
        "    gl_FragColor = vec4(mix(tint, c, factor) * texel.a, texel.a);\n",
        "JX_DivideAlpha_4(texel).rgb");
    return source;
}

} // namespace

const char* TritoneEffect::fragmentSource()
{
    return fragment().c_str();
}

const StreamTable<TritoneEffect>& TritoneEffect::streamTable()
{
    using Row = StreamTable<TritoneEffect>::Row;
    using E = TritoneEffect;
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("ADBE Tritone-0001", "Highlights", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .loads(&E::mWhite),
            Row("ADBE Tritone-0002", "Midtones", PropertyValue::kColor,
                PropertyValue(ColorT<float>(0.5f, 0.5f, 0.5f, 1)))
                .loads(&E::mMiddle),
            Row("ADBE Tritone-0003", "Shadows", PropertyValue::kColor, PropertyValue(ColorT<float>(0, 0, 0, 1)))
                .loads(&E::mBlack),
            Row("ADBE Tritone-0004", "Blend With Original", PropertyValue::kOneD, 0).loads(&E::mFactor, true),
        });
    return table;
}

TritoneEffect::TritoneEffect(RenderLayer* host)
    : StreamedSinglePassEffect(host, kMatchName, fragment())
{
    streamTable().create(*this);
}

TritoneEffect::TritoneEffect(const TritoneEffect& other)
    : StreamedSinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

TritoneEffect::~TritoneEffect() = default;

void TritoneEffect::setUniforms(GLShader& shader) const
{
    shader.setUniform4f("white", mWhite);
    shader.setUniform4f("middleColor", mMiddle);
    shader.setUniform4f("black", mBlack);
    shader.setUniform1f("factor", mFactor);
}

} // namespace Core
} // namespace NQVideoEngine
