/*
 * Recolours a layer by its brightness: luma picks a point between two colours, and an amount
 * blends the result with the input. The base class loads the table's streams into mBlack, mWhite
 * and mFactor at each prepared frame, and setUniforms() passes them to the shader during the draw.
 */
#include "effects/color/TintEffect.h"

#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const TintEffect::kMatchName = "ADBE Tint";

namespace {

const EffectRegistrar<TintEffect> registrar{TintEffect::kMatchName};

const std::string& fragment()
{
    // Works on straight colour and multiplies by alpha again at the end. A grey of 0.5 with black
    // (0, 0, 0) and white (1, 0, 0) gives t = (0.5, 0, 0); a factor of 0.5 then yields (0.5, 0.25,
    // 0.25).
    static const std::string source = SinglePassDrawing::straightColorFragment(
        std::string(SinglePassDrawing::kLuminanceWeighting)
            + "uniform vec4 black;\n"
              "uniform vec4 white;\n"
              "uniform float factor;\n",
        "    vec3 t = mix(black.rgb, white.rgb, dot(c, luminanceWeighting));\n"
        "    gl_FragColor = vec4(mix(c, t, factor) * texel.a, texel.a);\n");
    return source;
}

} // namespace

const char* TintEffect::fragmentSource()
{
    return fragment().c_str();
}

const StreamTable<TintEffect>& TintEffect::streamTable()
{
    using Row = StreamTable<TintEffect>::Row;
    using E = TintEffect;
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("ADBE Tint-0001", "Map Black To", PropertyValue::kColor, PropertyValue(ColorT<float>(0, 0, 0, 1)))
                .loads(&E::mBlack),
            Row("ADBE Tint-0002", "Map White To", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .loads(&E::mWhite),
            Row("ADBE Tint-0003", "Amount to Tint", PropertyValue::kOneD, 100).loads(&E::mFactor, true),
        });
    return table;
}

TintEffect::TintEffect(RenderLayer* host)
    : StreamedSinglePassEffect(host, kMatchName, fragment())
{
    streamTable().create(*this);
}

TintEffect::TintEffect(const TintEffect& other)
    : StreamedSinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

TintEffect::~TintEffect() = default;

void TintEffect::setUniforms(GLShader& shader) const
{
    shader.setUniform4f("black", mBlack);
    shader.setUniform4f("white", mWhite);
    // factor is the weight in mix(): 0 leaves the input colour, 1 gives the full tint.
    shader.setUniform1f("factor", mFactor);
}

} // namespace Core
} // namespace NQVideoEngine
