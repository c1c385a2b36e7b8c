/*
 * Warps the image around each face by changing where every output pixel samples its input.
 * updateFaceData turns each face into a FaceInfo: a rotation with its inverse, 18 anchor points in
 * view pixels and 15 offsets measured from those anchors in the face's rotated frame. drawSelf
 * then runs one shader pass per face, each reading the result of the one before, with the same
 * strengths for all faces. The order of the anchors and offsets is a contract with the shader,
 * which addresses them by index.
 */
#include "effects/face/FaceReshape.h"

#include <string>

#include "effects/face/FaceLandmarks.h"
#include "effects/face/FaceWarpShader.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceReshape::kMatchName = "JX_Face_ReShape_Mediapipe";

namespace {

const EffectRegistrar<FaceReshape> registrar{FaceReshape::kMatchName};

// Works backwards: c starts as the output pixel, y down from the top-left, each non-zero strength
// moves it, and the final c is where the input is sampled. The steps are chained, so reordering
// them changes the result. localOf and screenOf carry c into the rotated frame around an anchor
// and back. Radii follow E, the distance between anchors 2 and 3, so the effect scales with the
// face: E = 100 gives an eye radius of 33. With eye strength 1 the weight is 0.88 at the centre
// and 1 from the radius outwards.
const char* const kWarpBody = R"(
varying vec2 textureCoords;
uniform sampler2D texture_j1x;
uniform vec2 viewPort;
uniform mat4 p_rotate;
uniform mat4 inv_p_rotate;
uniform vec3 landmark3d[18];
uniform vec2 landmark2d[15];
uniform float faceShaveStrength;
uniform float eyeEnlargeStrength;
uniform float chinChangeStrength;
uniform float faceSlimStrength;
uniform float mouthAdjustStrength;
uniform float noseLengthStrength;
uniform float noseWidthStrength;
uniform float foreHeadEnlargeStrength;
uniform float flip;

vec3 localOf(vec2 c, vec3 k)
{
    return (p_rotate * vec4(vec3(c, 0.0) - k, 1.0)).xyz;
}

vec2 screenOf(vec2 q, float z, vec3 k)
{
    return (inv_p_rotate * vec4(q, z, 1.0)).xy + k.xy;
}

vec2 eyeStep(vec2 c, vec3 centre, float r, float s)
{
    vec3 local = localOf(c, centre);
    float k = abs(s) * 0.12;
    float ratio = length(local.xy) / r;
    float weight = clamp(1.0 - k * (1.0 - ratio * ratio), 0.0, 1.0);
    return screenOf(scaleByWeight(local.xy, weight, s >= 0.0 ? 1.0 : 0.0), local.z, centre);
}

void main()
{
    vec3 L0 = landmark3d[0]; vec3 L1 = landmark3d[1]; vec3 L2 = landmark3d[2]; vec3 L3 = landmark3d[3];
    vec3 L4 = landmark3d[4]; vec3 L5 = landmark3d[5]; vec3 L7 = landmark3d[7];
    vec2 c = vec2(textureCoords.x, 1.0 - textureCoords.y) * viewPort;
    float E = distance(L2, L3);
    if (mouthAdjustStrength != 0.0) {
        float s = mouthAdjustStrength;
        vec3 q = localOf(c, L4);
        float k = abs(s) * 0.12;
        float weight = clamp(sdEllipse(q.xy, vec2(0.6 * length(landmark2d[5]), length(landmark2d[4]))), -2.0, 2.0);
        weight = clamp(1.0 - k * (1.0 - weight * weight), 0.0, 1.0);
        c = screenOf(scaleByWeight(q.xy, weight, s >= 0.0 ? 1.0 : 0.0), q.z, L4);
    }
    if (noseWidthStrength != 0.0) {
        vec3 q = localOf(c, L0);
        float k = noseWidthStrength * 0.2;
        vec2 V0 = landmark2d[0];
        vec2 V1 = landmark2d[1];
        float r = 0.5 * length(V0 - V1);
        vec2 p = curveWarp(q.xy, V0, V0 * (1.0 - k), r);
        p = curveWarp(p, V1, V1 * (1.0 - k), r);
        c = screenOf(p, q.z, L0);
    }
    if (noseLengthStrength != 0.0) {
        vec3 q = localOf(c, L5);
        float k = noseLengthStrength * 0.12;
        float r = 1.2 * max(max(length(landmark2d[6]), length(landmark2d[8])), length(landmark2d[7]));
        vec2 V9 = landmark2d[9];
        c = screenOf(curveWarp(q.xy, V9, V9 * (1.0 - k), r), q.z, L5);
    }
    if (faceSlimStrength != 0.0) {
        float k = faceSlimStrength * 0.05;
        vec2 L12 = landmark3d[12].xy; vec2 L13 = landmark3d[13].xy; vec2 L14 = landmark3d[14].xy;
        vec2 L15 = landmark3d[15].xy; vec2 L16 = landmark3d[16].xy; vec2 L17 = landmark3d[17].xy;
        c = curveWarp(c, L14, L14 + (L13 - L14) * k, E);
        c = curveWarp(c, L16, L16 + (L13 - L16) * k, E);
        c = curveWarp(c, L15, L15 + (L12 - L15) * 0.6 * k, 0.8 * E);
        c = curveWarp(c, L17, L17 + (L12 - L17) * 0.6 * k, 0.8 * E);
    }
    if (faceShaveStrength != 0.0) {
        vec3 q = localOf(c, L1);
        float k = faceShaveStrength * 0.12;
        vec2 V2 = landmark2d[2];
        vec2 V3 = landmark2d[3];
        vec2 p = curveWarp(q.xy, V2, V2 * (1.0 - k), E);
        p = curveWarp(p, V3, V3 * (1.0 - k), E);
        c = screenOf(p, q.z, L1);
    }
    if (chinChangeStrength != 0.0) {
        vec3 q = localOf(c, L7);
        float k = chinChangeStrength * 0.08;
        vec2 V14 = landmark2d[14];
        c = screenOf(curveWarp(q.xy, V14, V14 * (1.0 - k), 1.25 * E), q.z, L7);
    }
    if (eyeEnlargeStrength != 0.0) {
        float R = 0.33 * E;
        c = eyeStep(c, L2 + (L3 - L2) * 0.05, R, eyeEnlargeStrength);
        c = eyeStep(c, L3 + (L2 - L3) * 0.05, R, eyeEnlargeStrength);
    }
    if (foreHeadEnlargeStrength != 0.0) {
        vec2 L8 = landmark3d[8].xy; vec2 L9 = landmark3d[9].xy;
        vec2 L10 = landmark3d[10].xy; vec2 L11 = landmark3d[11].xy;
        c = foreheadLift(c, L8, L9, L10, L11, (L8 + L9) / 2.0, foreHeadEnlargeStrength, E);
    }
    vec2 uv = vec2(c.x / viewPort.x, 1.0 - c.y / viewPort.y);
    uv.y = uv.y * sign(flip) + step(flip, 0.0);
    gl_FragColor = texture2D(texture_j1x, uv);
}
)";

// Used both to register the program and to select it in drawSelf, so the two names can't drift
// apart.
std::string warpProgram()
{
    return std::string(FaceReshape::kMatchName) + "_firstShader";
}

void registerPrograms(RenderLayer* host)
{
    GLShaderProperty warp;
    warp.vertex = GLPassRunner::kPlainQuadVertex;
    // The shared functions come first because the body calls them, and GLSL needs a function
    // declared before its use.
    warp.fragment = std::string(kFaceWarpFunctions) + kWarpBody;
    warp.priority = GLShaderCachePriority2;
    GLPassRunner::RegisterProgram(host, warpProgram(), warp);
    RegisterFaceCopy(host);
}

// The x and y of m times (v, 1).
Vec3T<float> transformPoint(const Mat4T<float>& m, const Vec3T<float>& v)
{
    // The matrix is stored column by column, with the translation in entries 12 to 14.
    return Vec3T<float>(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
        m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13], m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]);
}

Vec3T<float> mean(const Vec3T<float>& a, const Vec3T<float>& b)
{
    return Vec3T<float>((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f);
}

} // namespace

// Leaves both point lists empty when the record is too short. drawSelf hands the shader 18 and 15
// entries without checking, so such a face must not reach it; updateFaceData filters the records
// first.
FaceReshape::FaceInfo::FaceInfo(const FaceLandmarkKeyFrame& source, const Vec2i& viewSize, const AffineT<float>& affine)
    : frame(source)
{
    // Must come before the anchors are built, because getLandmark reads these converted points.
    frame.landmarks = FaceLandmarksInView(source.landmarks, viewSize, affine);
    p_rotate = source.transform;
    // Only the linear part is kept. Points are measured from an anchor before they are
    // transformed, so a translation would move the anchor away from the local origin.
    p_rotate.m[12] = 0.0f;
    p_rotate.m[13] = 0.0f;
    p_rotate.m[14] = 0.0f;
    // Without an inverse the shader couldn't return from the local frame. Both matrices become the
    // identity together, so that going there and back still cancels out.
    if (!p_rotate.getInverse(inv_p_rotate)) {
        p_rotate.setIdentity();
        inv_p_rotate.setIdentity();
    }
    if (frame.landmarks.size() < kRecordFloats) {
        return;
    }
    auto P = [this](size_t i) { return getLandmark(i); };
    // The shader's landmark3d, in index order. Some anchors mix points: anchor 2 takes x from the
    // middle of 33 and 133, but y and z from the middle of 145 and 159. With x values 100 and 140
    // and y values 210 and 190 it lies at (120, 200).
    const Vec3T<float> anchors[18] = {P(1), mean(P(17), P(152)),
        Vec3T<float>((P(33).x + P(133).x) / 2.0f, (P(145).y + P(159).y) / 2.0f, (P(145).z + P(159).z) / 2.0f),
        Vec3T<float>((P(263).x + P(362).x) / 2.0f, (P(374).y + P(386).y) / 2.0f, (P(374).z + P(386).z) / 2.0f),
        Vec3T<float>((P(61).x + P(291).x) / 2.0f, (P(0).y + P(17).y) / 2.0f, (P(0).z + P(17).z) / 2.0f), P(195), P(6),
        P(4), P(105), P(334), P(127), P(356), P(4), P(6), P(93), P(136), P(323), P(365)};
    for (const Vec3T<float>& a : anchors) {
        landmark3d.insert(landmark3d.end(), {a.x, a.y, a.z});
    }
    // Pairs of landmark and anchor index, giving landmark2d in order. The anchor must be the one
    // the shader passes to localOf where it uses the entry: entries 0 and 1 are measured from
    // anchor 0, and the nose width step works around L0.
    const int offsets[15][2] = {{64, 0}, {294, 0}, {176, 1}, {400, 1}, {0, 4}, {291, 4}, {64, 5}, {294, 5}, {2, 5},
        {4, 5}, {93, 6}, {323, 6}, {136, 7}, {365, 7}, {152, 7}};
    for (const auto& o : offsets) {
        const Vec2T<float> v = toLocal2D(P(static_cast<size_t>(o[0])), anchors[o[1]]);
        landmark2d.insert(landmark2d.end(), {v.x, v.y});
    }
}

Vec2T<float> FaceReshape::FaceInfo::toLocal2D(const Vec3T<float>& p, const Vec3T<float>& c) const
{
    // Subtracts the anchor first, then rotates, as localOf does in the shader; z takes part in the
    // rotation and is dropped afterwards.
    const Vec3T<float> local = transformPoint(p_rotate, Vec3T<float>(p.x - c.x, p.y - c.y, p.z - c.z));
    return Vec2T<float>(local.x, local.y);
}

Vec3T<float> FaceReshape::FaceInfo::getLandmark(size_t i) const
{
    return FacePoint(frame.landmarks, i);
}

FaceReshape::FaceReshape(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    registerPrograms(host);
}

// Copies the strengths but not the faces, so the copy only passes the image through until its own
// updateFaceData.
FaceReshape::FaceReshape(const FaceReshape& other)
    : RenderEffect(other)
    , FaceReshapeStrengths(other)
{
}

FaceReshape::~FaceReshape() = default;

// Replaces the earlier faces; records that are too short are left out entirely. The view size
// should describe the same pixel space as the working size, because the shader compares these
// points with coordinates scaled by the latter.
void FaceReshape::updateFaceData(
    const std::vector<FaceLandmarkKeyFrame>& frames, const Vec2i& viewSize, const AffineT<float>& affine)
{
    mFaces.clear();
    for (const FaceLandmarkKeyFrame& frame : frames) {
        if (frame.landmarks.size() > kSkippedFloats && frame.landmarks.size() >= kRecordFloats) {
            mFaces.emplace_back(frame, viewSize, affine);
        }
    }
}

FaceReshape::Uniforms FaceReshape::uniforms() const
{
    // The values are matched to the struct's fields by position. An eye strength of 0 is sent as
    // 0.01, so the shader's eye step still runs, with a centre weight of 1 - 0.01 * 0.12 = 0.9988.
    return {mFaceShave, mEyeEnlarge == 0.0f ? 0.01f : mEyeEnlarge, mChinChange, mFaceSlim, mMouthAdjust, mNoseLength,
        mNoseWidth, mForeHead};
}

bool FaceReshape::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    if (!input || host == nullptr) {
        return false;
    }
    if (mFaces.empty()) {
        return mRunner.draw(host, FaceCopyPass(input));
    }
    const Vec2i size = workingSize();
    const Uniforms u = uniforms();
    std::shared_ptr<GLTexture> read = input;
    // With three faces, the first pass goes from the input to one texture, the second from there
    // to another, and the third to the current destination.
    for (size_t i = 0; i < mFaces.size(); ++i) {
        const FaceInfo& face = mFaces[i];
        GLPass pass;
        pass.program = warpProgram();
        pass.inputs = {GLPassInput("texture_j1x", read)};
        // Only the passes before the last get a texture of their own, since a pass can't write to
        // the texture it samples; the last one leaves output unset.
        if (i + 1 < mFaces.size()) {
            pass.output = GLPassRunner::Texture(host, size.x, size.y);
        }
        // Holds the face and the strengths by reference, so it must not be kept beyond this draw
        // or a change of the face list.
        pass.uniforms = [&face, &u, size](GLShader& shader) {
            shader.setUniform2f("viewPort", static_cast<float>(size.x), static_cast<float>(size.y));
            shader.setUniformMatrix4f("p_rotate", face.p_rotate);
            shader.setUniformMatrix4f("inv_p_rotate", face.inv_p_rotate);
            // The counts are array elements, not floats, and match the array sizes declared in the
            // shader: 54 and 30 floats are read.
            shader.setUniform3fv("landmark3d", face.landmark3d.data(), 18);
            shader.setUniform2fv("landmark2d", face.landmark2d.data(), 15);
            shader.setUniform1f("faceShaveStrength", u.faceShaveStrength);
            shader.setUniform1f("eyeEnlargeStrength", u.eyeEnlargeStrength);
            shader.setUniform1f("chinChangeStrength", u.chinChangeStrength);
            shader.setUniform1f("faceSlimStrength", u.faceSlimStrength);
            shader.setUniform1f("mouthAdjustStrength", u.mouthAdjustStrength);
            shader.setUniform1f("noseLengthStrength", u.noseLengthStrength);
            shader.setUniform1f("noseWidthStrength", u.noseWidthStrength);
            shader.setUniform1f("foreHeadEnlargeStrength", u.foreHeadEnlargeStrength);
        };
        // A failure before the last face leaves the destination without an image from this effect.
        if (!mRunner.draw(host, pass)) {
            return false;
        }
        // The next face warps the image that already contains this one's changes.
        if (pass.output) {
            read = pass.output;
        }
    }
    return true;
}

void FaceReshape::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
