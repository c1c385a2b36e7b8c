/*
 * Supplies GLSL helper functions as text for inclusion in a fragment shader, and a plain copy
 * program with the pass that draws it. The helper text has no main and no uniforms, so the shader
 * that includes it provides both and passes everything as arguments. The copy works in two steps:
 * RegisterFaceCopy stores the program under a name for a host, and FaceCopyPass later refers to it
 * by that name.
 */
#include "effects/face/FaceWarpShader.h"

#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

// curveWarp shifts a coordinate fully at o and linearly less out to radius r: with r = 0.2, a
// point 0.05 away gets 0.75 of the shift. Used as a sampling position, the result moves the image
// near o towards d, hence the minus sign. foreheadLift chains four such warps, each on the
// previous result, and needs L8 and L9 to differ from M, as normalize has no direction for a zero
// vector. sdEllipse treats near-circles apart because the general branch divides by l.
// scaleByWeight with weight 0.8 multiplies by 0.8 when growing and by 1.25 otherwise.
const char* const kFaceWarpFunctions = R"(
vec2 curveWarp(vec2 t, vec2 o, vec2 d, float r)
{
    if (r <= 0.0) {
        return t;
    }
    return t - (d - o) * clamp(1.0 - length(t - o) / r, 0.0, 1.0);
}

vec2 rotateRound(vec2 p, float a, vec2 m)
{
    vec2 d = p - m;
    float c = cos(-a);
    float s = sin(-a);
    return vec2(d.x * c - d.y * s, d.x * s + d.y * c) + m;
}

// The forehead lift about the brows' middle M of L8 and L9: the temples L10 and L11 pulled towards M, and the two
// points above the brows towards the top of the forehead, by strength * 0.05 within radius E.
vec2 foreheadLift(vec2 c, vec2 L8, vec2 L9, vec2 L10, vec2 L11, vec2 M, float strength, float E)
{
    vec2 T = rotateRound(M + 0.8 * length(L8 - M) * normalize(L8 - M), -1.5707963, M);
    vec2 U = L8 - 0.8 * length(M - L8) * normalize(M - L8);
    vec2 TL = rotateRound(U + 0.6 * (M - U), 1.5707963, U);
    vec2 W = L9 - 0.8 * length(M - L9) * normalize(M - L9);
    vec2 TR = rotateRound(W + 0.6 * (M - W), -1.5707963, W);
    float k = strength * 0.05;
    c = curveWarp(c, L10, L10 + (M - L10) * k, E);
    c = curveWarp(c, L11, L11 + (M - L11) * k, E);
    c = curveWarp(c, TL, TL + (T - TL) * k, E);
    return curveWarp(c, TR, TR + (T - TR) * k, E);
}

// Distance of p to the ellipse of half axes ab over the distance of its nearest point to the centre; positive
// inside.
float sdEllipse(vec2 p, vec2 ab)
{
    p = abs(p);
    ab = max(ab, vec2(1e-4));
    if (p.x > p.y) {
        p = p.yx;
        ab = ab.yx;
    }
    vec2 r;
    float l = ab.y * ab.y - ab.x * ab.x;
    if (abs(l) < 1e-4) {
        float len = length(p);
        r = len > 0.0 ? p / len * ab.x : vec2(0.0, ab.x);
    } else {
        float m = ab.x * p.x / l;
        float m2 = m * m;
        float n = ab.y * p.y / l;
        float n2 = n * n;
        float c = (m2 + n2 - 1.0) / 3.0;
        float c3 = c * c * c;
        float q = c3 + m2 * n2 * 2.0;
        float d = c3 + m2 * n2;
        float g = m + m * n2;
        float co;
        if (d < 0.0) {
            float h = acos(clamp(q / c3, -1.0, 1.0)) / 3.0;
            float s = cos(h);
            float t = sin(h) * sqrt(3.0);
            float rx = sqrt(max(-c * (s + t + 2.0) + m2, 0.0));
            float ry = sqrt(max(-c * (s - t + 2.0) + m2, 0.0));
            co = (ry + sign(l) * rx + abs(g) / max(rx * ry, 1e-12) - m) / 2.0;
        } else {
            float h = 2.0 * m * n * sqrt(d);
            float s = sign(q + h) * pow(abs(q + h), 1.0 / 3.0);
            float u = sign(q - h) * pow(abs(q - h), 1.0 / 3.0);
            float rx = -s - u - c * 4.0 + 2.0 * m2;
            float ry = (s - u) * sqrt(3.0);
            float rm = sqrt(rx * rx + ry * ry);
            co = (ry / sqrt(max(rm - rx, 1e-12)) + 2.0 * g / max(rm, 1e-12) - m) / 2.0;
        }
        co = clamp(co, 0.0, 1.0);
        r = ab * vec2(co, sqrt(1.0 - co * co));
    }
    float lr = max(length(r), 1e-6);
    return length(r - p) / lr * sign(r.y - p.y);
}

// Scales q about the origin by the weight, or divides by it when shrinking.
vec2 scaleByWeight(vec2 q, float weight, float grow)
{
    return grow > 0.5 ? q * weight : q / max(weight, 1e-3);
}
)";

const char* const kFaceCopyProgram = "JX_Face_Copy";

// Has to run for a host before a pass from FaceCopyPass is drawn on it, since that pass carries a
// program name and no shader.
void RegisterFaceCopy(RenderLayer* host)
{
    GLPassRunner::RegisterProgram(host, kFaceCopyProgram,
        "varying vec2 textureCoords;\n"
        "uniform sampler2D texture_j1x;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture2D(texture_j1x, textureCoords);\n"
        "}\n");
}

GLPass FaceCopyPass(const std::shared_ptr<GLTexture>& input)
{
    GLPass copy;
    copy.program = kFaceCopyProgram;
    // The name must match the sampler declared in the registered text.
    copy.inputs = {GLPassInput("texture_j1x", input)};
    return copy;
}

} // namespace Core
} // namespace NQVideoEngine
