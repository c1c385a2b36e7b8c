/*
 * Wipes a texture by drawing one quad whose fragments are kept or faded by their distance from a
 * line. Setters store the rectangle and the matrix with its inverse; each draw loads them into the
 * shader together with the prepared stream values. The vertex shader places the rectangle with the
 * matrix, and the fragment shader goes back through the inverse to measure in the rectangle's own
 * coordinates. A changed rectangle marks the geometry, and the next successful setup refills the
 * vertices. The program pointer is held just while a draw sets its uniforms.
 */
#include "effects/stylize/AdobeLinearWipe.h"

#include <algorithm>
#include <cmath>

#include "core/ColorT.h"
#include "core/corelog.h"
#include "effects/stylize/LineCorners.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeLinearWipe::kMatchName = "ADBE Linear Wipe";

namespace {

const EffectRegistrar<AdobeLinearWipe> registrar{AdobeLinearWipe::kMatchName};

// An absolute tolerance. Neighbouring floats from 16 upwards are about 1.9e-6 or more apart, so at
// such coordinates every change counts.
constexpr float kRectEpsilon = 1e-6f;

} // namespace

// Turns a rectangle corner into drawing pixels, then divides by the drawing size, so uv has its
// origin at the top left. Clip space points up, hence the reversed y: pixel (0, 0) lands at (-1,
// 1) and the opposite corner of the drawing at (1, -1).
std::string AdobeLinearWipe::vertexSource()
{
    return "attribute vec2 position;\n"
           "uniform mat4 mat;\n"
           "uniform vec4 viewport;\n"
           "varying vec2 uv;\n"
           "void main()\n"
           "{\n"
           "    vec4 pos = mat * vec4(position, 0.0, 1.0);\n"
           "    uv = pos.xy / viewport.zw;\n"
           "    gl_Position = vec4(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 0.0, 1.0);\n"
           "}\n";
}

// Distances are perpendicular to the line direction "on"; at 90 degrees that is (0, -1), so the
// distance is horizontal. The front runs over extent plus emergence, so that at completion 1 the
// whole soft band has passed the far corner. With extent 100, emergence 20 and completion 0.5 the
// front is 60: a distance under 40 is hidden, 50 is half kept and 60 or more is whole. Colour is
// scaled along with alpha, and the test for alpha 0 avoids a division by zero.
std::string AdobeLinearWipe::fragmentSource()
{
    return "varying vec2 uv;\n"
           "uniform sampler2D currTexture;\n"
           "uniform float completion;\n"
           "uniform float wipeAngle;\n"
           "uniform float emergence;\n"
           "uniform vec2 startPoint;\n"
           "uniform vec4 corner;\n"
           "uniform mat4 invertMat;\n"
           "uniform vec4 viewport;\n"
           "uniform float flip;\n"
           "float pointToLineLength(vec2 p, vec2 p0, vec2 direction)\n"
           "{\n"
           "    vec2 v = p - p0;\n"
           "    return length(v - dot(v, direction) * direction);\n"
           "}\n"
           "void main()\n"
           "{\n"
           "    float t = radians(270.0 - wipeAngle);\n"
           "    vec2 on = vec2(sin(t), cos(t));\n"
           "    float extent = pointToLineLength(corner.xy, vec2(0.0), on)\n"
           "        + pointToLineLength(corner.zw, vec2(0.0), on);\n"
           "    vec2 p = (invertMat * vec4(uv * viewport.zw, 0.0, 1.0)).xy - viewport.xy;\n"
           "    float dist = pointToLineLength(p, startPoint, on);\n"
           "    float front = (extent + emergence) * completion;\n"
           "    float keep = emergence == 0.0 ? (dist >= front ? 1.0 : 0.0)\n"
           "                                  : smoothstep(front - emergence, front, dist);\n"
           "    vec4 colour = texture2D(currTexture, vec2(uv.x, uv.y * sign(-flip) + step(-flip, 0.0)));\n"
           "    if (colour.a == 0.0) {\n"
           "        gl_FragColor = colour;\n"
           "    } else {\n"
           "        float alpha = colour.a * keep;\n"
           "        gl_FragColor = vec4(colour.rgb * alpha / colour.a, alpha);\n"
           "    }\n"
           "}\n";
}

const StreamTable<AdobeLinearWipe, AdobeLinearWipe::Settings>& AdobeLinearWipe::streamTable()
{
    using E = AdobeLinearWipe;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("ADBE Linear Wipe-0001", "Percent", PropertyValue::kOneD, 0).loads(&S::percent, true),
            Row("ADBE Linear Wipe-0002", "Angle", PropertyValue::kOneD, 90).loads(&S::angle),
            Row("ADBE Linear Wipe-0003", "Emergence", PropertyValue::kOneD, 0).loads(&S::emergence),
        });
    return table;
}

AdobeLinearWipe::AdobeLinearWipe(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "currTexture", EffectCoords::InputUv)
{
    streamTable().create(*this);
    if (host != nullptr) {
        registerShader("", vertexSource(), fragmentSource());
    }
}

AdobeLinearWipe::AdobeLinearWipe(const AdobeLinearWipe& other)
    : StreamedShaderEffect(other)
    , mRect(other.mRect)
{
    // Going through setMat rebuilds the inverse along with the matrix, so the two stay a pair.
    setMat(other.mMat);
    streamTable().copy(*this, other);
}

AdobeLinearWipe::~AdobeLinearWipe() = default;

// Does not mark the geometry: the vertices are in rectangle coordinates, and both matrices are
// uploaded again at each draw.
void AdobeLinearWipe::setMat(const Mat4T<float>& m)
{
    mMat = m;
    m.getInverse(mInvertMat);
}

void AdobeLinearWipe::setRect(const RectT<float>& r)
{
    // A smaller move is not stored either, so later small steps are still compared with the old
    // rectangle and take effect once their sum passes the tolerance.
    if (std::fabs(r.x - mRect.x) > kRectEpsilon || std::fabs(r.y - mRect.y) > kRectEpsilon
        || std::fabs(r.width - mRect.width) > kRectEpsilon || std::fabs(r.height - mRect.height) > kRectEpsilon) {
        mRect = r;
        mGeometryChanged = true;
    }
}

void AdobeLinearWipe::unprepare()
{
    mGeometryChanged = true;
    // Lets the missing-shader error be logged once more after the next preparation.
    mMissingShaderLogged = false;
    StreamedShaderEffect::unprepare();
}

void AdobeLinearWipe::CalculateCorner(
    float angle, const Vec2T<float>& size, const std::string& startPointName, const std::string& cornerName)
{
    // The points must be relative to the rectangle's corner, because the fragment shader subtracts
    // viewport.xy before it measures.
    uploadLineCorners(mShader, angle, size, LineCornerStarts::HostWipe, startPointName, cornerName);
}

bool AdobeLinearWipe::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || neutral()) {
        return false;
    }
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    GLShader* program = settings ? this->program(matchName()) : nullptr;
    if (program == nullptr || !program->buildShader()) {
        if (!mMissingShaderLogged) {
            JXLogError(
                "%s: no usable shader registered on the drawing layer; the layer is not wiped", matchName().c_str());
            mMissingShaderLogged = true;
        }
        return false;
    }
    // The drawing size is not converted by the resolution ratio: the rectangle and the matrix are in it.
    const Vec2i size = outputSize(false);
    if (size.x <= 0 || size.y <= 0 || !mParent->frameBufferManager()) {
        return false;
    }
    // The flag need not be set here: an empty rectangle comes from construction or from a setRect
    // that has already marked the change.
    if (mRect.width <= 0 || mRect.height <= 0) {
        mRect = RectT<float>(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
    }
    if (mGeometryChanged) {
        mQuad.vertices = {mRect.x + mRect.width, mRect.y, mRect.x + mRect.width, mRect.y + mRect.height, mRect.x,
            mRect.y + mRect.height, mRect.x, mRect.y};
        mQuad.floatsPerVertex = 2;
        mQuad.attributes = {{0, 2, 0}};
        mGeometryChanged = false;
    }
    // A negative or NaN band would invert the smoothstep; it is drawn as a hard edge.
    const float emergence = std::max(0.0f, mParent->convertByResolutionRatio(mValues.emergence * mEmergenceScale));
    GLPass pass;
    pass.shader = program;
    pass.geometry = &mQuad;
    pass.inputs = {GLPassInput("currTexture", *input, 0)};
    // viewport mixes two things: the origin of the rectangle in xy and the size of the drawing,
    // not of the rectangle, in zw.
    pass.values
        = {GLPassValue::Float("viewport", mRect.x, mRect.y, static_cast<float>(size.x), static_cast<float>(size.y)),
            GLPassValue::Float("completion", mValues.percent), GLPassValue::Float("wipeAngle", mValues.angle),
            GLPassValue::Float("emergence", emergence)};
    pass.uniforms = [this](GLShader& shader) {
        mShader = &shader;
        CalculateCorner(mValues.angle, mRect.size(), "startPoint", "corner");
        shader.setUniformMatrix4f("mat", mMat);
        shader.setUniformMatrix4f("invertMat", mInvertMat);
    };
    const bool drew = mRunner.draw(settings.get(), pass);
    // Cleared so that a CalculateCorner call after the draw cannot reach this program.
    mShader = nullptr;
    return drew;
}

} // namespace Core
} // namespace NQVideoEngine
