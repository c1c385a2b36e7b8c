/*
 * Generates the GLSL for one combination of compositing switches, as plain text put together at
 * run time. Each switch guards both a declaration and the code that uses it, so the two have to
 * change together. In the fragment text the data runs from the source sample through mask, matte
 * and opacity to the blend with the picture below, and each step multiplies the whole colour so it
 * stays premultiplied. The key and the shader type are worked out from the same fields, so a new
 * field that alters the text belongs in the key as well.
 */
#include "gl/passes/CompositeShaderVariant.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The y of the clip position is negated before it is stored, and location carries that same
// flipped position, so the screen coordinates derived from it agree with where the pixel lands.
// The w of inCoords travels along as the edge coverage that the alpha_s lines multiply in.
const char kVertexShader[] = "attribute vec2 position;\n"
                             "attribute vec4 inCoords;\n"
                             "uniform mat4 transform;\n"
                             "uniform mat4 camera;\n"
                             "uniform mat4 projection;\n"
                             "varying vec4 textureCoords;\n"
                             "varying vec4 location;\n"
                             "void main()\n"
                             "{\n"
                             "    vec4 result = projection * camera * transform * vec4(position, 0.0, 1.0);\n"
                             "    result = vec4(result.x, - result.y, result.zw);\n"
                             "    gl_Position = result;\n"
                             "    location = result;\n"
                             "    textureCoords = inCoords;\n"
                             "}\n";

// Gives 1 inside the half-open square from 0 to 1 and 0 outside: a coordinate of 0.0 counts as
// inside, 1.0 as outside.
const char kPixelStrength[]
    = "float pixelStrength(vec2 p)\n"
      "{\n"
      "    return step(0.0, p.x) * (1.0 - step(1.0, p.x)) * step(0.0, p.y) * (1.0 - step(1.0, p.y));\n"
      "}\n";

// y of a texture coordinate for a flip value: y for 1, 1 - y for -1.
std::string flipped(const std::string& coord, const std::string& flip)
{
    // For y = 0.3, a flip of 1 gives 0.3 * 1 + 0 = 0.3, and a flip of -1 gives -0.3 + 1 = 0.7.
    return "vec2(" + coord + ".x, " + coord + ".y * sign(" + flip + ") + step(" + flip + ", 0.0))";
}

const char* matteAlphaLine(int matteType)
{
    // With coverage 1, matteAlpha 1 and a matte alpha of 0.25, type 1 yields 0.25 and type 2
    // yields 0.75. Outside the matte its colour is zero, so types 1 and 3 hide the layer there
    // while 2 and 4 leave it whole.
    switch (matteType) {
    case 0:
        return "    alpha_s = textureCoords.w;\n";
    case 1:
        return "    alpha_s = textureCoords.w * matteColor.a * matteAlpha;\n";
    case 2:
        return "    alpha_s = textureCoords.w * (1.0 - matteColor.a * matteAlpha);\n";
    case 3:
        return "    alpha_s = textureCoords.w * matteLuma * matteAlpha;\n";
    case 4:
        return "    alpha_s = textureCoords.w * (1.0 - matteLuma * matteAlpha);\n";
    default:
        return "";
    }
}

} // namespace

std::string CompositeShaderVariant::key(const std::string& matchName) const
{
    // Two variants that differ in any field get different keys. A default variant ends, after the
    // mode number, in _0_0_0_0_0_0_0_1, the last digit being applyAlpha.
    auto b = [](bool v) { return v ? "_1" : "_0"; };
    return matchName + "_" + std::to_string(static_cast<int>(mode)) + "_" + std::to_string(matteType) + b(usePrevious)
        + b(oit) + b(sourceDepth) + b(mask) + b(discardTransparent) + b(adjustment) + b(applyAlpha);
}

GLShaderType CompositeShaderVariant::shaderType() const
{
    return (oit || sourceDepth) ? GLShaderTypeES2AsGLSL3 : GLShaderTypeES2;
}

std::string CompositeShaderVariant::vertexSource() const
{
    return kVertexShader;
}

std::string CompositeShaderVariant::fragmentSource() const
{
    const bool matte = matteType != 0;
    std::string s = "varying vec4 textureCoords;\n"
                    "varying vec4 location;\n"
                    "uniform vec2 viewSize;\n"
                    "uniform lowp float useScreenCoord;\n";
    if (mask) {
        s += "uniform sampler2D maskTexture;\n"
             "uniform float maskFlip;\n"
             "uniform mat3 maskUvMatrix;\n"
             "uniform lowp float maskClipBounds;\n";
    }
    if (oit) {
        s += "uniform highp sampler2D lastDepthTexture;\n"
             "layout(location=1) out float jx_depth;\n"
             "uniform float oit_index;\n";
    }
    s += "uniform sampler2D sourceTexture;\n"
         "uniform lowp float alpha;\n"
         "uniform lowp float flip_source;\n";
    if (sourceDepth) {
        s += "uniform sampler2D sourceDepthTexture;\n";
    }
    if (usePrevious) {
        s += "uniform sampler2D previousTexture;\n"
             "uniform lowp float flip_previous;\n"
             "uniform lowp float useTextureCoordsPrevious;\n";
    }
    if (matte) {
        s += "uniform sampler2D matteTexture;\n"
             "uniform vec2 viewPort;\n"
             "uniform mat4 matteTransform;\n"
             "uniform vec2 matteSize;\n"
             "uniform lowp float matteAlpha;\n"
             "uniform lowp float flip_matte;\n";
    }
    // GLSL needs a function declared before it is called, so the blend text and pixelStrength go
    // in ahead of main.
    s += BlendModes::GetBlendDefineStr(mode);
    s += kPixelStrength;

    const std::string blend = BlendModes::GetBlendName(mode);
    // Dividing by w gives -1 to 1, and halving plus 0.5 maps that to 0 to 1: a divided x of 0.5
    // becomes 0.75.
    s += "void main()\n"
         "{\n"
         "    vec2 screen = location.xy / location.w / 2.0 + 0.5;\n"
         "    vec4 previousColor = vec4(0.0);\n";
    // gl_FragDepth is written before any of the early returns below, so every path through main
    // has set it.
    if (sourceDepth) {
        s += "    float depth = texelFetch(sourceDepthTexture, ivec2(gl_FragCoord.xy), 0).r;\n"
             "    gl_FragDepth = depth;\n";
    } else {
        s += "    float depth = gl_FragCoord.z;\n";
    }
    // Only a fragment whose depth equals lastDepth exactly goes on to be coloured; a nearer one
    // records its depth and a farther one records 0. The index term separates layers at the same
    // depth: for a lastDepth of 0.50002, depth 0.5 with index 2 is coloured and index 1 is
    // recorded as nearer. This block must stay ahead of the previous-picture sample, because its
    // returns rely on previousColor still being zero.
    if (oit) {
        s += "    jx_depth = 0.0;\n"
             "    float lastDepth = texelFetch(lastDepthTexture, ivec2(gl_FragCoord.xy), 0).r;\n"
             "    float currentDepth = depth + oit_index * 0.00001;\n"
             "    if (currentDepth > lastDepth) {\n"
             "        gl_FragColor = previousColor;\n"
             "        return;\n"
             "    }\n"
             "    if (currentDepth < lastDepth) {\n"
             "        jx_depth = currentDepth;\n"
             "        gl_FragColor = previousColor;\n"
             "        return;\n"
             "    }\n";
    }
    if (usePrevious) {
        s += "    vec2 previousCoords = mix(screen, textureCoords.xy, useTextureCoordsPrevious);\n"
             "    previousColor = texture2D(previousTexture, "
            + flipped("previousCoords", "flip_previous") + ");\n";
    }
    s += "    vec2 sourceCoords = mix(textureCoords.xy, screen, useScreenCoord);\n"
         "    vec4 sourceColor = texture2D(sourceTexture, "
        + flipped("sourceCoords", "flip_source") + ");\n";
    // Declared even without a mask, since the adjustment alpha formula further down reads it.
    s += "    float mask_a = 1.0;\n";
    // With maskClipBounds at 1 the mask counts as 0 outside its own 0 to 1 square; at 0 the bounds
    // have no effect. The test uses the coordinates before the flip.
    if (mask) {
        s += "    vec2 maskUv = (maskUvMatrix * vec3(textureCoords.xy, 1.0)).xy;\n"
             "    float maskBounds = mix(1.0, step(0.0, maskUv.x) * step(maskUv.x, 1.0) * step(0.0, maskUv.y)"
             " * step(maskUv.y, 1.0), maskClipBounds);\n"
             "    mask_a = texture2D(maskTexture, "
            + flipped("maskUv", "maskFlip")
            + ").a * maskBounds;\n"
              "    sourceColor *= mask_a;\n";
    }
    // Screen position becomes viewport pixels counted from the top, then matte pixels, then a
    // fraction of the matte. With a 100 x 100 viewport, an identity transform and a 50 x 50 matte,
    // screen (0.25, 0.9) becomes (25, 10), then (0.5, 0.2), and after the y reversal (0.5, 0.8).
    if (matte) {
        s += "    vec2 matteCoords = (matteTransform * vec4(screen.x * viewPort.x, (1.0 - screen.y) * viewPort.y,"
             " 0.0, 1.0)).xy / matteSize;\n"
             "    matteCoords.y = 1.0 - matteCoords.y;\n"
             "    matteCoords = "
            + flipped("matteCoords", "flip_matte")
            + ";\n"
              "    vec4 matteColor = texture2D(matteTexture, matteCoords) * pixelStrength(matteCoords);\n"
              "    float matteLuma = 0.299 * matteColor.r + 0.587 * matteColor.g + 0.114 * matteColor.b;\n";
    }
    s += "    float alpha_s = 1.0;\n";
    s += matteAlphaLine(matteType);
    s += "    sourceColor *= alpha_s;\n";
    if (applyAlpha) {
        s += "    sourceColor *= alpha;\n";
    }
    // Tested after mask, matte and opacity, so a pixel that any of them brought to zero is dropped
    // too.
    if (discardTransparent) {
        s += "    if (sign(sourceColor.a) == 0.0){discard;}\n";
    }

    if (!usePrevious) {
        s += "    gl_FragColor = sourceColor;\n"
             "}\n";
        return s;
    }
    // Combined alpha, then the colour in premultiplied space.
    if (applyAlpha && !adjustment) {
        // Both colours are premultiplied here, while the blend function receives divided ones.
        // With source alpha 0.5 and straight value 0.8 over an opaque 0.2, and a blend that
        // returns the source, the sum is 0.5 * 0.2 + 0 + 0.5 * 0.8 = 0.5.
        s += "    float a = sourceColor.a + previousColor.a * (1.0 - sourceColor.a);\n"
             "    if (a == 0.0) {\n"
             "        gl_FragColor = vec4(0.0);\n"
             "        return;\n"
             "    }\n"
             "    vec3 rgb = (1.0 - sourceColor.a) * previousColor.rgb + (1.0 - previousColor.a) * sourceColor.rgb"
             " + sourceColor.a * previousColor.a * "
            + blend
            + "(JX_DivideAlpha_4(previousColor).rgb, JX_DivideAlpha_4(sourceColor).rgb);\n"
              "    gl_FragColor = vec4(rgb, a);\n"
              "}\n";
        return s;
    }
    // An adjustment replaces the picture below instead of lying over it, so the old alpha is
    // reduced by the layer's weight and not by the source's alpha. At full weight, source and
    // previous alphas of 0.5 give 0.5, where ordinary compositing would give 0.75.
    if (applyAlpha) {
        s += "    float a = sourceColor.a + previousColor.a * (1.0 - alpha_s * alpha * mask_a);\n";
    } else if (adjustment) {
        s += "    float a = sourceColor.a + previousColor.a * (1.0 - alpha_s);\n";
    } else {
        s += "    float a = sourceColor.a + previousColor.a * (1.0 - sourceColor.a);\n";
    }
    // The zero test protects the division s.a / a that follows.
    s += "    if (a == 0.0) {\n"
         "        gl_FragColor = vec4(0.0);\n"
         "        return;\n"
         "    }\n"
         "    vec4 s = JX_DivideAlpha_4(sourceColor);\n"
         "    vec4 p = JX_DivideAlpha_4(previousColor);\n"
         "    vec3 rgb = (1.0 - s.a / a) * p.rgb + (s.a / a) * ((1.0 - p.a) * s.rgb + p.a * "
        + blend + "(p.rgb, s.rgb));\n";
    // Without applyAlpha the result keeps the source's alpha alone: the picture below influences
    // the colour but adds nothing to the coverage.
    s += applyAlpha ? "    gl_FragColor = vec4(rgb * a, a);\n" : "    gl_FragColor = vec4(rgb * s.a, s.a);\n";
    s += "}\n";
    return s;
}

} // namespace Core
} // namespace NQVideoEngine
