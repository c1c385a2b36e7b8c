/*
 * Copies the input image and then draws the mesh edges of each face over it, one draw call per
 * face. updateFaceData converts the landmarks to view pixels once, and later draws reuse them. An
 * edge table names pairs of points: for thin lines the pairs are expanded into GL lines, for wider
 * ones WideLines turns them into triangles. Both routes refill the same geometry object, so its
 * vertices and mode must be set together before each draw.
 */
#include "effects/face/FaceLandmarkTessellation.h"

#include <cmath>

#include "core/FaceMeshTables.h"
#include "effects/face/FaceLandmarks.h"
#include "effects/face/FaceWarpShader.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceLandmarkTessellation::kMatchName = "JX_Face_Landmark_Tessellation";

namespace {

const EffectRegistrar<FaceLandmarkTessellation> registrar{FaceLandmarkTessellation::kMatchName};

// Positions are view pixels with y down; the shader centres them and turns y up, but passes z
// through unchanged to the projection.
const char* const kVertex = "attribute vec3 position;\n"
                            "uniform vec2 viewPort;\n"
                            "uniform vec2 offset;\n"
                            "uniform mat4 projection;\n"
                            "uniform float flip;\n"
                            "void main()\n"
                            "{\n"
                            "    vec2 v = vec2(position.x - viewPort.x * 0.5 + offset.x,\n"
                            "        viewPort.y * 0.5 - position.y + offset.y);\n"
                            "    gl_Position = projection * vec4(v, position.z, 1.0);\n"
                            "    gl_Position.y *= flip;\n"
                            "}\n";

const char* const kFragment = "void main()\n"
                              "{\n"
                              "    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n"
                              "}\n";

} // namespace

FaceLandmarkTessellation::FaceLandmarkTessellation(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    RegisterFaceCopy(host);
    GLShaderProperty property;
    property.vertex = kVertex;
    property.fragment = kFragment;
    property.priority = GLShaderCachePriority2;
    property.attributes = {{"position", 0}};
    GLPassRunner::RegisterProgram(host, kMatchName, property);
    mGeometry.mode = GL_LINES;
    mGeometry.floatsPerVertex = 3;
    // One tightly packed x, y, z per vertex. This layout serves both lines and triangles; only the
    // mode differs.
    mGeometry.attributes = {{0, 3, 0}};
}

FaceLandmarkTessellation::FaceLandmarkTessellation(const FaceLandmarkTessellation& other)
    : RenderEffect(other)
    , mFaces(other.mFaces)
    , mLineWidth(other.mLineWidth)
    , mGeometry(other.mGeometry)
{
}

FaceLandmarkTessellation::~FaceLandmarkTessellation() = default;

// Replaces the earlier faces, so an empty list of frames clears them. The size and affine are
// applied here, and a change in either needs a new call.
void FaceLandmarkTessellation::updateFaceData(
    const std::vector<FaceLandmarkKeyFrame>& frames, const Vec2i& viewSize, const AffineT<float>& affine)
{
    mFaces.clear();
    for (const FaceLandmarkKeyFrame& frame : frames) {
        mFaces.push_back(FaceLandmarksInView(frame.landmarks, viewSize, affine));
    }
}

// Reads the face without checking its length, so the caller must make sure that it holds every
// point the edge table names. The output is cleared first and must not be the face's own list.
void FaceLandmarkTessellation::WideLines(const std::vector<float>& face, float width, std::vector<float>& vertices)
{
    vertices.clear();
    // Each edge takes two indices and yields 6 vertices of 3 floats, which is 18 floats.
    vertices.reserve(kFaceLandmarkTessellationIndexCount / 2 * 18);
    const float half = width / 2.0f;
    for (size_t i = 0; i + 1 < kFaceLandmarkTessellationIndexCount; i += 2) {
        const float* a = &face[kFaceLandmarkTessellationIndex[i] * 3];
        const float* b = &face[kFaceLandmarkTessellationIndex[i + 1] * 3];
        const float dx = b[0] - a[0];
        const float dy = b[1] - a[1];
        const float length = std::sqrt(dx * dx + dy * dy);
        // Skips edges whose ends coincide, which would divide by zero below; written as a negation
        // so that a NaN length is skipped too.
        if (!(length > 0.0f)) {
            continue;
        }
        // The edge's normal, scaled to half the width. From (0, 0) to (10, 0) with width 4 it is
        // (0, 2), so the corners are (0, 2), (0, -2), (10, 2) and (10, -2).
        const float nx = -dy / length * half;
        const float ny = dx / length * half;
        const float corners[4][3] = {{a[0] + nx, a[1] + ny, a[2]}, {a[0] - nx, a[1] - ny, a[2]},
            {b[0] + nx, b[1] + ny, b[2]}, {b[0] - nx, b[1] - ny, b[2]}};
        // The two triangles share the diagonal between corners 1 and 2.
        for (int k : {0, 1, 2, 2, 1, 3}) {
            vertices.insert(vertices.end(), corners[k], corners[k] + 3);
        }
    }
}

Mat4T<float> FaceLandmarkTessellation::Projection(const Vec2i& size)
{
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    // z is in pixels and may lie on either side of 0, so the depth range is wide and symmetric to
    // keep the mesh from being clipped.
    return Mat4T<float>::ortho(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, -10000.0f, 10000.0f);
}

bool FaceLandmarkTessellation::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    // With no faces nothing is drawn, not even the copy, and the result is false.
    if (!input || host == nullptr || mFaces.empty()) {
        return false;
    }
    if (!mRunner.draw(host, FaceCopyPass(input))) {
        return false;
    }
    const Vec2i size = workingSize();
    if (size.x <= 0 || size.y <= 0) {
        return true;
    }
    if (size != mViewSize) {
        mProjection = Projection(size);
        mViewSize = size;
    }
    const Vec2T<float> offset = host->layerSizeExtendData().offset;
    // Core contexts draw GL lines one pixel wide whatever the line width: wider lines are drawn as quads.
    const float width = std::isfinite(mLineWidth) && mLineWidth > 1.0f ? mLineWidth : 1.0f;
    for (const std::vector<float>& face : mFaces) {
        // Guards the unchecked table lookups on both routes below; a short face is skipped and the
        // others are still drawn.
        if (face.size() < kFaceMeshPointCount * 3) {
            continue;
        }
        if (width > 1.0f) {
            WideLines(face, width, mGeometry.vertices);
            mGeometry.mode = GL_TRIANGLES;
        } else {
            // Thin lines take two vertices per edge straight from the table. The resize also drops
            // whatever a previous draw left beyond that length.
            mGeometry.vertices.resize(kFaceLandmarkTessellationIndexCount * 3);
            for (size_t i = 0; i < kFaceLandmarkTessellationIndexCount; ++i) {
                const size_t p = kFaceLandmarkTessellationIndex[i] * 3;
                mGeometry.vertices[i * 3] = face[p];
                mGeometry.vertices[i * 3 + 1] = face[p + 1];
                mGeometry.vertices[i * 3 + 2] = face[p + 2];
            }
            mGeometry.mode = GL_LINES;
        }
        GLPass pass;
        pass.program = kMatchName;
        // Keeps the copied image and the faces drawn so far.
        pass.clear = false;
        pass.blend = true;
        pass.geometry = &mGeometry;
        pass.flipFromInput = false;
        pass.flip = 1.0f;
        pass.values = {GLPassValue::Float("offset", offset.x, -offset.y),
            GLPassValue::Float("viewPort", static_cast<float>(size.x), static_cast<float>(size.y))};
        const Mat4T<float> projection = mProjection;
        pass.uniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("projection", projection); };
        // A failure ends the draw, but the faces before it are already in the destination.
        if (!mRunner.draw(host, pass)) {
            return false;
        }
    }
    return true;
}

void FaceLandmarkTessellation::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
