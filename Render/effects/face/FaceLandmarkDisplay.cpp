/*
 * Copies the input image and then draws one square per landmark on top of it in a single blended
 * pass. Points arrive through updateLandmark as a flat list of x, y pairs and stay until replaced.
 * Each draw expands them into triangles on the CPU, and the vertex shader moves them from top-left
 * view pixels to centred, y-up coordinates. The projection is rebuilt only when the view size
 * changes.
 */
#include "effects/face/FaceLandmarkDisplay.h"

#include <algorithm>
#include <string>

#include "effects/face/FaceWarpShader.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceLandmarkDisplay::kMatchName = "JX_Face_Landmark_Display";

namespace {

const EffectRegistrar<FaceLandmarkDisplay> registrar{FaceLandmarkDisplay::kMatchName};

// Each point is a square of pointSize pixels: position is the point, corner a unit corner of the square.
const char* const kVertex = "attribute vec2 position;\n"
                            "attribute vec2 corner;\n"
                            "uniform highp vec2 viewPort;\n"
                            "uniform vec2 offset;\n"
                            "uniform mat4 projection;\n"
                            "uniform float flip;\n"
                            "uniform float pointSize;\n"
                            "void main()\n"
                            "{\n"
                            "    vec2 v = vec2(position.x - viewPort.x * 0.5 + offset.x,\n"
                            "        viewPort.y * 0.5 - position.y + offset.y) + corner * pointSize * 0.5;\n"
                            "    gl_Position = projection * vec4(v, 0.0, 1.0);\n"
                            "    gl_Position.y *= flip;\n"
                            "}\n";

const char* const kFragment = "void main()\n"
                              "{\n"
                              "    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);\n"
                              "}\n";

} // namespace

FaceLandmarkDisplay::FaceLandmarkDisplay(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    RegisterFaceCopy(host);
    GLShaderProperty property;
    property.vertex = kVertex;
    property.fragment = kFragment;
    property.priority = GLShaderCachePriority2;
    // These locations are the ones the geometry's attribute list refers to below, so the two must
    // change together.
    property.attributes = {{"position", 0}, {"corner", 1}};
    GLPassRunner::RegisterProgram(host, kMatchName, property);
    mGeometry.mode = GL_TRIANGLES;
    mGeometry.floatsPerVertex = 4;
    // Each vertex is x, y of the point followed by x, y of the corner: location 0 takes 2 floats
    // from offset 0, location 1 takes 2 from offset 2.
    mGeometry.attributes = {{0, 2, 0}, {1, 2, 2}};
}

FaceLandmarkDisplay::FaceLandmarkDisplay(const FaceLandmarkDisplay& other)
    : RenderEffect(other)
    , mPoints(other.mPoints)
    , mPointSize(other.mPointSize)
    , mGeometry(other.mGeometry)
{
}

FaceLandmarkDisplay::~FaceLandmarkDisplay() = default;

// The count is in floats, not points: 68 points need 136. A null pointer empties the list whatever
// the count.
void FaceLandmarkDisplay::updateLandmark(const float* points, unsigned long count)
{
    mPoints.assign(points, points + (points ? count : 0));
}

size_t FaceLandmarkDisplay::drawnPoints() const
{
    // An odd float at the end is ignored: 7 floats give 3 points.
    return std::min(kPointCount, mPoints.size() / 2);
}

Mat4T<float> FaceLandmarkDisplay::Projection(const Vec2i& size)
{
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    return Mat4T<float>::ortho(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, -1.0f, 100.0f);
}

bool FaceLandmarkDisplay::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    if (!input || host == nullptr) {
        return false;
    }
    // Once this copy has succeeded the layer's image is in place, so having no points or no usable
    // size below still counts as a successful draw.
    if (!mRunner.draw(host, FaceCopyPass(input))) {
        return false;
    }
    const size_t points = drawnPoints();
    if (points == 0) {
        return true;
    }
    const LayerSizeExtendData& extend = host->layerSizeExtendData();
    Vec2i size = host->convertByResolutionRatio(extend.size);
    // An empty extended size falls back to the working size.
    if (size.x <= 0 || size.y <= 0) {
        size = host->convertByResolutionRatio(workingSize());
    }
    if (size.x <= 0 || size.y <= 0) {
        return true;
    }
    // The cached size starts at 0 x 0, so the first draw with a valid size builds the projection,
    // also in a copied effect.
    if (size != mViewSize) {
        mProjection = Projection(size);
        mViewSize = size;
    }
    const Vec2T<float> offset = host->convertByResolutionRatio(extend.offset);
    // Two triangles per square. The shader multiplies a corner by half the point size, so size 5
    // reaches 2.5 pixels to each side of the point.
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    mGeometry.vertices.clear();
    for (size_t i = 0; i < points; ++i) {
        for (const auto& c : corners) {
            mGeometry.vertices.insert(mGeometry.vertices.end(), {mPoints[i * 2], mPoints[i * 2 + 1], c[0], c[1]});
        }
    }
    GLPass pass;
    pass.program = kMatchName;
    // Clearing here would wipe out the copied image.
    pass.clear = false;
    pass.blend = true;
    pass.geometry = &mGeometry;
    // The copy above already turned a flipped input upright.
    pass.flipFromInput = false;
    pass.flip = 1.0f;
    const Mat4T<float> projection = mProjection;
    // The offset is y-down but is added after the shader has turned y up, hence the minus. In a
    // view 800 high, a point at y 50 with offset 20 lands at 400 - 50 - 20 = 330 above the centre.
    pass.values = {GLPassValue::Float("pointSize", mPointSize), GLPassValue::Float("offset", offset.x, -offset.y),
        GLPassValue::Float("viewPort", static_cast<float>(size.x), static_cast<float>(size.y))};
    pass.uniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("projection", projection); };
    return mRunner.draw(host, pass);
}

void FaceLandmarkDisplay::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
