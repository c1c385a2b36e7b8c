/*
 * Bends the input picture around up to three faces in a single full-screen pass. Faces arrive
 * through addFace as flat point lists and wait in mFaces with their eye data until drawSelf turns
 * them into uniforms; the strengths come from the inherited setters. The constructor registers the
 * program under the name drawSelf later asks for. Without faces the pass is a plain copy, and
 * unprepare drops the faces, so they must be added again before the next warp.
 */
#include "effects/face/FaceReshapeEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/face/FaceWarpShader.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceReshapeEffect::kMatchName = "JX_Face_ReShape";

namespace {

const EffectRegistrar<FaceReshapeEffect> registrar{FaceReshapeEffect::kMatchName};

const char* const kWarpBody = R"(
varying vec2 textureCoords;
uniform sampler2D texture_j1x;
uniform vec2 viewPort;
uniform int numFaces;
uniform vec2 landmarks1[68];
uniform vec2 landmarks2[68];
uniform vec2 landmarks3[68];
uniform float eyeDistance1;
uniform float eyeDistance2;
uniform float eyeDistance3;
uniform vec2 leftEyeCenter1;
uniform vec2 leftEyeCenter2;
uniform vec2 leftEyeCenter3;
uniform vec2 rightEyeCenter1;
uniform vec2 rightEyeCenter2;
uniform vec2 rightEyeCenter3;
uniform float faceShaveStrength;
uniform float eyeEnlargeStrength;
uniform float chinChangeStrength;
uniform float faceSlimStrength;
uniform float mouthAdjustStrength;
uniform float noseLengthStrength;
uniform float noseWidthStrength;
uniform float foreHeadEnlargeStrength;

vec2 enlarge(vec2 c, vec2 centre, float R, float s)
{
    float k = abs(s) * 0.12;
    float ratio = R > 0.0 ? distance(c, centre) / R : 0.0;
    float weight = clamp(1.0 - k * (1.0 - ratio * ratio), 0.0, 1.0);
    return centre + scaleByWeight(c - centre, weight, s >= 0.0 ? 1.0 : 0.0);
}

float fixAngle(float a)
{
    return a < 0.0 ? a + 2.0 * 3.1415927 : a;
}

float angleOf(vec2 p, vec2 q)
{
    return -atan(q.y - p.y, q.x - p.x);
}

// Every step runs in order; a step whose strength is 0 leaves c as it is (and reads none of its points, so a
// degenerate face cannot turn c into NaN).
vec2 warpFace(vec2 c, vec2 P[68], vec2 A, vec2 B, float E, bool FIRST)
{
    if (mouthAdjustStrength != 0.0) {
        float s = mouthAdjustStrength;
        vec2 C = vec2(((P[48] + P[54]) / 2.0).x, ((P[51] + P[57]) / 2.0).y);
        float k = abs(s) * 0.12;
        float weight = clamp(sdEllipse(c - C, vec2(0.6 * distance(C, P[54]), distance(C, P[51]))), -2.0, 2.0);
        weight = clamp(1.0 - k * (1.0 - weight * weight), 0.0, 1.0);
        c = C + scaleByWeight(c - C, weight, s >= 0.0 ? 1.0 : 0.0);
    }
    if (noseWidthStrength != 0.0) {
        float k = noseWidthStrength * 0.12;
        float r = 0.8 * distance(P[31], P[35]);
        vec2 N = (P[30] + P[33]) / 2.0;
        c = curveWarp(c, P[31], P[31] + (N - P[31]) * k, r);
        c = curveWarp(c, P[35], P[35] + (N - P[35]) * k, r);
    }
    if (noseLengthStrength != 0.0) {
        float k = noseLengthStrength * 0.2;
        float r = 1.2 * max(distance(P[29], P[31]), distance(P[29], P[33]));
        c = curveWarp(c, P[30], P[30] + (P[29] - P[30]) * k, r);
    }
    if (faceSlimStrength != 0.0) {
        float k = faceSlimStrength * 0.05;
        c = curveWarp(c, P[2], P[2] + (P[28] - P[2]) * k, E);
        c = curveWarp(c, P[14], P[14] + (P[28] - P[14]) * k, E);
        c = curveWarp(c, P[5], P[5] + (P[30] - P[5]) * 0.6 * k, 0.8 * E);
        c = curveWarp(c, P[11], P[11] + (P[30] - P[11]) * 0.6 * k, 0.8 * E);
    }
    if (faceShaveStrength != 0.0) {
        float k = faceShaveStrength * 0.12;
        vec2 H = (P[8] + P[57]) / 2.0;
        c = curveWarp(c, P[6], P[6] + (H - P[6]) * k, E);
        c = curveWarp(c, P[10], P[10] + (H - P[10]) * k, E);
    }
    if (chinChangeStrength != 0.0) {
        float k = chinChangeStrength * 0.08;
        c = curveWarp(c, P[8], P[8] + (P[30] - P[8]) * k, 1.25 * E);
    }
    if (eyeEnlargeStrength != 0.0) {
        c = enlarge(c, A + (B - A) * 0.05, 0.33 * E, eyeEnlargeStrength);
        c = enlarge(c, B + (A - B) * 0.05, 0.33 * E, eyeEnlargeStrength);
    }
    if (foreHeadEnlargeStrength != 0.0) {
        vec2 M = (P[19] + P[24]) / 2.0;
        if (FIRST) {
            c = foreheadLift(c, P[19], P[24], P[0], P[16], M, foreHeadEnlargeStrength, E);
        } else {
            vec2 O = rotateRound((P[19] - M) * 0.3 + M, -1.5707963, M);
            float R = 0.6 * distance(P[0], P[16]);
            float leftAngle = fixAngle(angleOf(M, P[19]));
            float rightAngle = angleOf(M, P[24]);
            float pointAngle = angleOf(O, c);
            float fixedAngle = fixAngle(pointAngle);
            float middleAngle = fixAngle(angleOf(M, O));
            float leftStrength = 1.0 - smoothstep(leftAngle - 0.7, leftAngle, fixedAngle);
            float rightStrength = smoothstep(rightAngle, rightAngle + 0.7, pointAngle);
            float pixel = leftStrength;
            if (fixedAngle < middleAngle || (pointAngle >= -1.5707963 && pointAngle < 1.5707963)) {
                pixel = rightStrength;
            }
            c = enlarge(c, O, R, foreHeadEnlargeStrength * pixel);
        }
    }
    return c;
}

void main()
{
    float w = viewPort.x;
    float h = viewPort.y;
    vec2 c = vec2(textureCoords.x * w, h - textureCoords.y * h);
    if (numFaces >= 1) c = warpFace(c, landmarks1, leftEyeCenter1, rightEyeCenter1, eyeDistance1, true);
    if (numFaces >= 2) c = warpFace(c, landmarks2, leftEyeCenter2, rightEyeCenter2, eyeDistance2, false);
    if (numFaces >= 3) c = warpFace(c, landmarks3, leftEyeCenter3, rightEyeCenter3, eyeDistance3, false);
    gl_FragColor = texture2D(texture_j1x, vec2(c.x, h - c.y) / vec2(w, h));
}
)";

std::string warpProgram()
{
    return std::string(FaceReshapeEffect::kMatchName) + "_shader";
}

} // namespace

void FaceReshapeEffect::FaceInfo::updateLandmark(const float* values, unsigned long count)
{
    if (count == 0 || values == nullptr) {
        valid = false;
        return;
    }
    valid = true;
    points.assign(values, values + count);
    // Reset first, because a face updated again with another count would otherwise keep the eyes
    // of its former points.
    leftEyeCenter = Vec2T<float>();
    rightEyeCenter = Vec2T<float>();
    eyeDistance = 0.0f;
    if (count == kPointFloats) {
        // An eye centre is the midpoint of two points: with 36 at (100, 200) and 39 at (140, 204)
        // the left one is (120, 202). The distance between both centres scales the radii of
        // several shader steps, so the warp grows with the face.
        const Vec2T<float> p36 = getLandmark(36), p39 = getLandmark(39), p42 = getLandmark(42), p45 = getLandmark(45);
        leftEyeCenter = Vec2T<float>((p36.x + p39.x) / 2.0f, (p36.y + p39.y) / 2.0f);
        rightEyeCenter = Vec2T<float>((p42.x + p45.x) / 2.0f, (p42.y + p45.y) / 2.0f);
        eyeDistance = std::hypot(rightEyeCenter.x - leftEyeCenter.x, rightEyeCenter.y - leftEyeCenter.y);
    }
}

Vec2T<float> FaceReshapeEffect::FaceInfo::getLandmark(size_t i) const
{
    // Testing the y index covers both reads: with 136 floats, point 67 ends at index 135 and is
    // returned, while 68 would need 137 and gives the origin.
    if (i * 2 + 1 >= points.size()) {
        return Vec2T<float>();
    }
    return Vec2T<float>(points[i * 2], points[i * 2 + 1]);
}

std::vector<float> FaceReshapeEffect::FaceInfo::shaderPoints() const
{
    // The uniform upload reads 68 pairs from this buffer, so its size is fixed: 100 floats are
    // followed by 36 zeros, and of 140 floats the last 4 are dropped.
    std::vector<float> out(kPointFloats, 0.0f);
    std::copy(points.begin(), points.begin() + static_cast<long>(std::min(points.size(), out.size())), out.begin());
    return out;
}

FaceReshapeEffect::FaceReshapeEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    // kFaceWarpFunctions goes in front because the body calls scaleByWeight, curveWarp and others
    // that it does not define, and GLSL needs a function declared before its use.
    GLShaderProperty warp = GLPassRunner::QuadProgram(std::string(kFaceWarpFunctions) + kWarpBody);
    GLPassRunner::RegisterProgram(host, warpProgram(), warp);
    RegisterFaceCopy(host);
}

// Faces are held by unique_ptr and are not carried over, so the new effect passes its input
// through until addFace is called on it.
FaceReshapeEffect::FaceReshapeEffect(const FaceReshapeEffect& other)
    : RenderEffect(other)
    , FaceReshapeStrengths(other)
{
}

FaceReshapeEffect::~FaceReshapeEffect() = default;

// Appends, so new positions for the same faces need clearFaces first. A list of another length
// than 136 is still stored.
void FaceReshapeEffect::addFace(const float* points, unsigned long count)
{
    if (count == 0 || points == nullptr) {
        return;
    }
    auto face = std::make_unique<FaceInfo>();
    face->updateLandmark(points, count);
    mFaces.push_back(std::move(face));
}

FaceReshapeEffect::Uniforms FaceReshapeEffect::uniforms() const
{
    // The values follow the field order of Uniforms. Keep both in step, as two swapped floats
    // would still compile. Five faces give numFaces 3.
    return {mFaceShave, mEyeEnlarge, mChinChange, mFaceSlim, mMouthAdjust, mNoseLength, mNoseWidth, mForeHead,
        static_cast<int>(std::min(mFaces.size(), kMaxFaces))};
}

bool FaceReshapeEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    if (!input || host == nullptr) {
        return false;
    }
    GLPass pass;
    pass.inputs = {GLPassInput("texture_j1x", input)};
    if (mFaces.empty()) {
        pass.program = kFaceCopyProgram;
        return mRunner.draw(host, pass);
    }
    pass.program = warpProgram();
    const Vec2i size = workingSize();
    const Uniforms u = uniforms();
    // viewPort turns texture coordinates into pixels of the working size, so the landmarks must be
    // given in that same pixel space.
    pass.values = {GLPassValue::Float("viewPort", static_cast<float>(size.x), static_cast<float>(size.y)),
        GLPassValue::Int("numFaces", u.numFaces), GLPassValue::Float("faceShaveStrength", u.faceShaveStrength),
        GLPassValue::Float("eyeEnlargeStrength", u.eyeEnlargeStrength),
        GLPassValue::Float("chinChangeStrength", u.chinChangeStrength),
        GLPassValue::Float("faceSlimStrength", u.faceSlimStrength),
        GLPassValue::Float("mouthAdjustStrength", u.mouthAdjustStrength),
        GLPassValue::Float("noseLengthStrength", u.noseLengthStrength),
        GLPassValue::Float("noseWidthStrength", u.noseWidthStrength),
        GLPassValue::Float("foreHeadEnlargeStrength", u.foreHeadEnlargeStrength)};
    // Uniform names count from 1: face 0 fills eyeDistance1 and its centres. Slots above numFaces
    // stay unset, and the shader tests numFaces before it uses them.
    for (int i = 0; i < u.numFaces; ++i) {
        const FaceInfo& face = *mFaces[static_cast<size_t>(i)];
        const std::string n = std::to_string(i + 1);
        pass.values.push_back(GLPassValue::Float("eyeDistance" + n, face.eyeDistance));
        pass.values.push_back(GLPassValue::Float("leftEyeCenter" + n, face.leftEyeCenter.x, face.leftEyeCenter.y));
        pass.values.push_back(GLPassValue::Float("rightEyeCenter" + n, face.rightEyeCenter.x, face.rightEyeCenter.y));
    }
    // Must stay alive until draw returns, since the callback below holds it by reference and
    // passes pointers into it.
    std::vector<std::vector<float>> points;
    for (int i = 0; i < u.numFaces; ++i) {
        points.push_back(mFaces[static_cast<size_t>(i)]->shaderPoints());
    }
    pass.uniforms = [&points](GLShader& shader) {
        for (size_t i = 0; i < points.size(); ++i) {
            shader.setUniform2fv("landmarks" + std::to_string(i + 1), points[i].data(), 68);
        }
    };
    return mRunner.draw(host, pass);
}

void FaceReshapeEffect::unprepare()
{
    // The strengths are kept, so the effect needs new faces but no new settings to warp again.
    mRunner.release();
    mFaces.clear();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
