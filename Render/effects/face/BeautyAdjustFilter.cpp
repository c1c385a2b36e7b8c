/*
 * Smooths skin by pulling pixels towards a local mean wherever local contrast is low.
 * updateFaceData() stores the landmarks of each face, prepareForFrame() decodes the built-in mask
 * image, and drawSelf() draws that image over each face mesh into a mask texture. Five screen
 * passes follow, sharing two textures: a mean in two directions, a contrast value kept in alpha,
 * two blurs of that alpha and the final blend. An optional skin mask serves where the face mask
 * has no weight. unprepare() drops the GL state, and the next prepareForFrame() builds the mask
 * image again.
 */
#include "effects/face/BeautyAdjustFilter.h"

#include <string>

#include "core/Base64.h"
#include "core/FaceMeshTables.h"
#include "core/ResourceString.h"
#include "effects/face/FaceLandmarks.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const BeautyAdjustFilter::kMatchName = "JX_Beauty_Adjust_Filter";

namespace {

// The constructor registers programs under these names and drawSelf() asks for them by the same
// names, so a suffix has to change in both places.
std::string name(const char* suffix)
{
    return std::string(BeautyAdjustFilter::kMatchName) + suffix;
}

// Moves positions from pixels with y downwards to coordinates centred on the view with y upwards,
// which MaskProjection() then scales to clip space. In a 200 x 100 view, (200, 0) becomes (100,
// 50) and ends at the corner (1, 1). A maskFlip of 1 keeps the texture's y; -1 gives -y + 1, which
// mirrors it. The other shaders use the same expression for their flips.
const char* const kMaskVertex = "attribute vec3 position;\n"
                                "attribute vec2 attStandardUV;\n"
                                "uniform mat4 projection;\n"
                                "uniform vec2 viewPort;\n"
                                "uniform float maskFlip;\n"
                                "varying vec2 maskCoords;\n"
                                "void main()\n"
                                "{\n"
                                "    vec2 v = vec2(position.x - viewPort.x * 0.5, viewPort.y * 0.5 - position.y);\n"
                                "    gl_Position = projection * vec4(v, position.z, 1.0);\n"
                                "    maskCoords = vec2(attStandardUV.x, attStandardUV.y * sign(maskFlip) + "
                                "step(maskFlip, 0.0));\n"
                                "}\n";

// The final pass reads green as the smoothing weight and red as a reduction of it, so the colour
// channels have to arrive unchanged.
const char* const kMaskFragment = "varying vec2 maskCoords;\n"
                                  "uniform sampler2D maskTexture;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    gl_FragColor = vec4(texture2D(maskTexture, maskCoords).rgb, 1.0);\n"
                                  "}\n";

// Averages nine samples along one direction, the centre and four on each side; 0.1111 stands for
// 1/9. The caller picks the direction by leaving one offset at 0. Two such passes at right angles
// equal a 9 x 9 average at 18 samples a pixel instead of 81.
const char* const kBoxRGB = "varying vec2 textureCoords;\n"
                            "uniform sampler2D texture_j1x;\n"
                            "uniform float offsetX;\n"
                            "uniform float offsetY;\n"
                            "void main()\n"
                            "{\n"
                            "    vec2 o = vec2(offsetX, offsetY);\n"
                            "    vec3 sum = texture2D(texture_j1x, textureCoords).rgb;\n"
                            "    for (int k = 1; k <= 4; ++k) {\n"
                            "        sum += texture2D(texture_j1x, textureCoords + float(k) * o).rgb;\n"
                            "        sum += texture2D(texture_j1x, textureCoords - float(k) * o).rgb;\n"
                            "    }\n"
                            "    gl_FragColor = vec4(0.1111 * sum, 1.0);\n"
                            "}\n";

// Blurs alpha alone. The variance pass leaves the finished mean in rgb and the contrast in alpha,
// so rgb has to pass through untouched.
const char* const kBoxA = "varying vec2 textureCoords;\n"
                          "uniform sampler2D texture_j1x;\n"
                          "uniform float offsetX;\n"
                          "uniform float offsetY;\n"
                          "void main()\n"
                          "{\n"
                          "    vec2 o = vec2(offsetX, offsetY);\n"
                          "    vec4 centre = texture2D(texture_j1x, textureCoords);\n"
                          "    float sum = centre.a;\n"
                          "    for (int k = 1; k <= 4; ++k) {\n"
                          "        sum += texture2D(texture_j1x, textureCoords + float(k) * o).a;\n"
                          "        sum += texture2D(texture_j1x, textureCoords - float(k) * o).a;\n"
                          "    }\n"
                          "    gl_FragColor = vec4(centre.rgb, 0.1111 * sum);\n"
                          "}\n";

// Run with flip 1: textureCoords are the plain quad coordinates.
const char* const kVariance = "varying vec2 textureCoords;\n"
                              "uniform sampler2D inputTexture;\n"
                              "uniform sampler2D blurImageTex;\n"
                              "uniform float inputFlip;\n"
                              "uniform float offsetX;\n"
                              "uniform float offsetY;\n"
                              "void main()\n"
                              "{\n"
                              "    vec2 t = textureCoords;\n"
                              "    vec2 o = vec2(offsetX, offsetY);\n"
                              "    vec3 sum = texture2D(blurImageTex, t).rgb;\n"
                              "    for (int k = 1; k <= 4; ++k) {\n"
                              "        sum += texture2D(blurImageTex, t + float(k) * o).rgb;\n"
                              "        sum += texture2D(blurImageTex, t - float(k) * o).rgb;\n"
                              "    }\n"
                              "    vec3 mean = 0.1111 * sum;\n"
                              "    vec3 c = texture2D(inputTexture, vec2(t.x, t.y * sign(inputFlip) + "
                              "step(inputFlip, 0.0))).rgb;\n"
                              "    vec3 d = (c - mean) * 7.07;\n"
                              "    d = min(d * d, vec3(1.0));\n"
                              "    gl_FragColor = vec4(mean, (d.r + d.g + d.b) * 0.3333);\n"
                              "}\n";

// Without either mask the whole picture gets smoothIntensity. Otherwise the face mask decides
// where its green exceeds 0.1, and the skin mask is asked only elsewhere. The weight enters both s
// and w, so a skin value of 0.5 leaves a quarter of the effect. The contrast term equals 0.1 /
// (pre.a + 0.1): 1 on flat areas, 0.5 at a contrast of 0.1 and about 0.09 at 1, which preserves
// edges. The term p spares dark pixels: it is 0 up to a red of 0.2 and reaches 1 at 0.45.
const char* const kSmooth = "varying vec2 textureCoords;\n"
                            "uniform sampler2D inputTexture;\n"
                            "uniform sampler2D blurImageTex;\n"
                            "uniform sampler2D beautyMaskTexture;\n"
                            "uniform sampler2D skinMask;\n"
                            "uniform float skinMaskFlip;\n"
                            "uniform float inputFlip;\n"
                            "uniform float smoothIntensity;\n"
                            "uniform int useBeautyMask;\n"
                            "uniform int useSkinMask;\n"
                            "void main()\n"
                            "{\n"
                            "    vec2 t = textureCoords;\n"
                            "    vec4 c = texture2D(inputTexture, vec2(t.x, t.y * sign(inputFlip) + "
                            "step(inputFlip, 0.0)));\n"
                            "    vec4 pre = texture2D(blurImageTex, t);\n"
                            "    vec4 face = texture2D(beautyMaskTexture, t);\n"
                            "    float skin = texture2D(skinMask, vec2(t.x, t.y * sign(skinMaskFlip) + "
                            "step(skinMaskFlip, 0.0))).r;\n"
                            "    float w = 0.0;\n"
                            "    float s = 0.0;\n"
                            "    if (useBeautyMask == 0 && useSkinMask == 0) {\n"
                            "        w = 1.0;\n"
                            "        s = smoothIntensity;\n"
                            "    } else if (face.g > 0.1) {\n"
                            "        w = face.g;\n"
                            "        s = face.g * smoothIntensity * (1.0 - face.r);\n"
                            "    } else if (skin > 0.1) {\n"
                            "        w = skin;\n"
                            "        s = skin * smoothIntensity;\n"
                            "    }\n"
                            "    vec3 rgb = c.rgb;\n"
                            "    if (s > 0.01) {\n"
                            "        float p = clamp((min(c.r, pre.r - 0.1) - 0.2) * 4.0, 0.0, 1.0);\n"
                            "        float k = (1.0 - pre.a / (pre.a + 0.1)) * p * s;\n"
                            "        rgb = mix(c.rgb, pre.rgb, k * w);\n"
                            "    }\n"
                            "    gl_FragColor = vec4(rgb, c.a);\n"
                            "}\n";

// A null texture counts as not flipped.
float flipOf(const std::shared_ptr<GLTexture>& texture)
{
    return texture && texture->flipped ? -1.0f : 1.0f;
}

} // namespace

BeautyAdjustFilter::BeautyAdjustFilter(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    GLShaderProperty mask;
    mask.vertex = kMaskVertex;
    mask.fragment = kMaskFragment;
    mask.priority = GLShaderCachePriority2;
    // These locations have to agree with mMesh.attributes below, where position is location 0 and
    // the mask coordinate is location 1.
    mask.attributes = {{"position", 0}, {"attStandardUV", 1}};
    GLPassRunner::RegisterProgram(host, name("_Makeup"), mask);
    GLPassRunner::RegisterProgram(host, name("_BoxBlurRGB"), kBoxRGB);
    GLPassRunner::RegisterProgram(host, name("_BoxBlurA"), kBoxA);
    GLPassRunner::RegisterProgram(host, name("_Variance"), kVariance);
    GLPassRunner::RegisterProgram(host, name("_Smooth"), kSmooth);
    mMesh.mode = GL_TRIANGLES;
    // A vertex is x, y, z, u, v: three floats from offset 0 and two from offset 3. The loop in
    // drawSelf() writes exactly this layout.
    mMesh.floatsPerVertex = 5;
    mMesh.attributes = {{0, 3, 0}, {1, 2, 3}};
}

// The mesh is copied for its layout; its vertices are refilled for each face while drawing.
// mFaceMask starts out empty, so the copy loads an image of its own and the two destructors don't
// delete the same texture.
BeautyAdjustFilter::BeautyAdjustFilter(const BeautyAdjustFilter& other)
    : RenderEffect(other)
    , mIntensity(other.mIntensity)
    , mMesh(other.mMesh)
{
    mMesh.vertices.clear();
}

BeautyAdjustFilter::~BeautyAdjustFilter()
{
    DeleteTexture(mFaceMask);
}

void BeautyAdjustFilter::updateFaceData(
    const std::vector<FaceLandmarkKeyFrame>& faces, const Vec2i& viewSize, const AffineT<float>& transform)
{
    mFaces.clear();
    for (const FaceLandmarkKeyFrame& face : faces) {
        // Landmarks are x, y, z triples, so 468 points need 1404 floats. drawSelf() indexes them
        // without a check of its own and reads up to element 467 * 3 + 2 = 1403, so this test is
        // what keeps it in range.
        if (face.landmarks.size() >= kFaceMeshPointCount * 3) {
            mFaces.push_back(FaceLandmarksInView(face.landmarks, viewSize, transform));
        }
    }
}

// An intensity of 60 becomes 0.6. The step is the distance between blur samples, 6 units scaled to
// the render resolution, or plain 6 without a host. useBeautyMask only says that faces are
// present; drawSelf() goes by whether a mask was really drawn.
BeautyAdjustFilter::Uniforms BeautyAdjustFilter::uniforms() const
{
    const RenderLayer* host = parent();
    return {static_cast<float>(mIntensity) / 100.0f, mFaces.empty() ? 0 : 1, mSkinMask ? 1 : 0,
        host ? host->convertByResolutionRatio(6.0f) : 6.0f};
}

// Maps centred pixels to clip space: for a width of 200, x = 100 gives 1. Depth is scaled by
// 0.0005, so z values between -2000 and 2000 stay inside the clip range. Neither size may be 0;
// drawSelf() rejects such sizes before it calls this.
Mat4T<float> BeautyAdjustFilter::MaskProjection(const Vec2i& size)
{
    Mat4T<float> m;
    for (float& v : m.m) {
        v = 0.0f;
    }
    m.m[0] = 2.0f / static_cast<float>(size.x);
    m.m[5] = 2.0f / static_cast<float>(size.y);
    m.m[10] = 0.0005f;
    m.m[15] = 1.0f;
    return m;
}

void BeautyAdjustFilter::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
    // An id of 0 means that no image is loaded. The work is thus done once, again after
    // unprepare(), and is tried anew on the next frame if decoding fails.
    if (mFaceMask.id == 0) {
        const std::string& text = ResourceString::FACE_MASK;
        // Base64 turns four characters into at most three bytes, so a buffer as long as the text
        // is large enough.
        std::string bytes(text.size(), '\0');
        const int size = base64_decode(text.data(), static_cast<int>(text.size()), &bytes[0]);
        if (size > 0) {
            UpdateImageTexture(
                reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<unsigned long>(size), mFaceMask);
        }
    }
}

bool BeautyAdjustFilter::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    // An intensity of 0 would leave the picture as it is, so the passes are skipped and false
    // reports that nothing was drawn.
    if (!input || mIntensity == 0 || host == nullptr || !host->glGlobalSettings()) {
        return false;
    }
    const Vec2i size = workingSize();
    if (size.x <= 0 || size.y <= 0) {
        return false;
    }
    // Textures are created in render pixels, while landmarks, viewport and projection stay in the
    // units of size. The mask still fits, because clip space depends only on the position relative
    // to the size.
    const Vec2i c = host->convertByResolutionRatio(size);
    const Uniforms u = uniforms();
    // mPassSize starts as (0, 0), which the check above never lets through, so the first draw
    // always computes the projection.
    if (size != mPassSize) {
        mProjection = MaskProjection(size);
        mPassSize = size;
    }
    const GLTexture& fallback = host->glGlobalSettings()->emptyTexture();

    std::shared_ptr<GLTexture> mask;
    // If the mask image couldn't be loaded, mask stays null and the final pass works as if there
    // were no faces.
    if (!mFaces.empty() && mFaceMask.id != 0) {
        mask = GLPassRunner::Texture(host, c.x, c.y);
        // With the owner's depth buffer, overlapping faces and triangles keep the nearest.
        std::shared_ptr<GLRenderDestination> destination
            = mDepthBuffer != 0 ? host->glGlobalSettings()->frameBufferManager()->currentDestination() : nullptr;
        if (destination) {
            // Every way out of the face loop has to restore the destination, including the early
            // return on a failed draw; otherwise the depth attachment would remain for later
            // drawing.
            destination->save();
            destination->setAttachment(GLRenderDestination::DepthAttachment, static_cast<int>(mDepthBuffer), false);
            destination->setDepthBufferEnable(true);
        }
        // A local copy lets the lambda below hold the matrix by value instead of depending on this
        // object.
        const Mat4T<float> projection = mProjection;
        for (size_t f = 0; f < mFaces.size(); ++f) {
            const std::vector<float>& face = mFaces[f];
            // All faces share mMesh and overwrite it in turn, so each one is drawn at once instead
            // of being collected in a list like the passes further down.
            mMesh.vertices.resize(kFaceLandmarkMeshIndexCount * 5);
            for (size_t i = 0; i < kFaceLandmarkMeshIndexCount; ++i) {
                // The index list is expanded into one full vertex per index, so the draw needs no
                // index buffer. Point 10, for example, takes floats 30 to 32 of the face and 20
                // and 21 of the standard coordinates.
                const size_t p = kFaceLandmarkMeshIndex[i];
                float* v = &mMesh.vertices[i * 5];
                v[0] = face[p * 3];
                v[1] = face[p * 3 + 1];
                v[2] = face[p * 3 + 2];
                v[3] = kFaceStandardUV[p * 2];
                v[4] = kFaceStandardUV[p * 2 + 1];
            }
            GLPass pass;
            pass.program = name("_Makeup");
            pass.output = mask;
            // Only the first face clears the mask; the later ones add to it.
            pass.clear = f == 0;
            pass.geometry = &mMesh;
            pass.depth = destination != nullptr;
            pass.inputs = {GLPassInput("maskTexture", mFaceMask, 0)};
            pass.values = {GLPassValue::Float("viewPort", static_cast<float>(size.x), static_cast<float>(size.y)),
                GLPassValue::Float("maskFlip", mFaceMask.flipped ? -1.0f : 1.0f)};
            pass.uniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("projection", projection); };
            if (!mRunner.draw(host, pass)) {
                if (destination) {
                    destination->restore();
                }
                return false;
            }
        }
        if (destination) {
            destination->restore();
        }
    }

    // The two textures take turns as source and target, since a pass can't read the texture it is
    // writing.
    std::shared_ptr<GLTexture> t1 = GLPassRunner::Texture(host, c.x, c.y);
    std::shared_ptr<GLTexture> t2 = GLPassRunner::Texture(host, c.x, c.y);
    // Offsets are in texture coordinates. With a step of 6 and a width of 1200, dx is 0.005 and
    // the outermost of the four samples lies 24 pixels away.
    const float dx = u.step / static_cast<float>(c.x);
    const float dy = u.step / static_cast<float>(c.y);
    auto box = [&](const char* program, const std::shared_ptr<GLTexture>& from, const std::shared_ptr<GLTexture>& to,
                   float ox, float oy) {
        GLPass pass;
        pass.program = name(program);
        pass.inputs = {GLPassInput("texture_j1x", from)};
        pass.output = to;
        pass.values = {GLPassValue::Float("offsetX", ox), GLPassValue::Float("offsetY", oy)};
        return pass;
    };
    // Finishes the mean in the vertical direction and stores the contrast in alpha. Each channel's
    // difference from the mean is multiplied by 7.07 and squared, so 0.1 gives about 0.5 and
    // anything above roughly 0.14 is capped at 1; alpha is the average of the three channels.
    GLPass variance;
    variance.program = name("_Variance");
    variance.inputs = {GLPassInput("inputTexture", input, 0), GLPassInput("blurImageTex", t1, 1)};
    variance.output = t2;
    variance.flipFromInput = false;
    // The shader reads t1 and its neighbours at the plain quad coordinates, so the quad follows
    // t1, and the input is corrected separately through inputFlip.
    variance.flip = flipOf(t1);
    variance.values = {GLPassValue::Float("inputFlip", flipOf(input)), GLPassValue::Float("offsetX", 0.0f),
        GLPassValue::Float("offsetY", dy)};

    GLPass smooth;
    smooth.program = name("_Smooth");
    smooth.flipFromInput = false;
    smooth.flip = 1.0f;
    // The shader samples both masks before it looks at the flags, so a missing mask still needs a
    // texture on its unit.
    smooth.inputs = {GLPassInput("inputTexture", input, 0), GLPassInput("blurImageTex", t2, 1),
        mask ? GLPassInput("beautyMaskTexture", mask, 2) : GLPassInput("beautyMaskTexture", fallback, 2),
        mSkinMask ? GLPassInput("skinMask", mSkinMask, 3) : GLPassInput("skinMask", fallback, 3)};
    smooth.values = {GLPassValue::Float("skinMaskFlip", mSkinMask && mSkinMask->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("inputFlip", flipOf(input)), GLPassValue::Float("smoothIntensity", u.smoothIntensity),
        GLPassValue::Int("useBeautyMask", mask ? 1 : 0), GLPassValue::Int("useSkinMask", u.useSkinMask)};

    // The order matters, as each pass reads what the one before it wrote: horizontal mean to t1,
    // full mean and contrast to t2, contrast blurred across to t1 and down to t2, which the
    // smoothing pass then reads beside the untouched input.
    return mRunner.run(host,
        {box("_BoxBlurRGB", input, t1, dx, 0.0f), variance, box("_BoxBlurA", t2, t1, dx, 0.0f),
            box("_BoxBlurA", t1, t2, 0.0f, dy), smooth});
}

void BeautyAdjustFilter::unprepare()
{
    mRunner.release();
    DeleteTexture(mFaceMask);
    // Resetting the handle brings the id back to 0, so that prepareForFrame() loads the image
    // again and the destructor doesn't delete the old texture a second time.
    mFaceMask = GLTexture();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
