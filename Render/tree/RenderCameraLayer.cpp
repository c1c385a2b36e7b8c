/*
 * Provides the view and projection that 3D layers are seen through; the camera itself has no
 * content and draws nothing. The zoom, a distance in composition pixels, is the central value:
 * field of view is converted to and from it, and the projection matrix is built from it with the
 * film size and the near and far planes. It is held both as a number and as a keyframe stream, and
 * prepareForFrame brings the number and the matrix in line with the stream and the current size.
 * The setters can postpone the matrix rebuild, after which updateProjectionMatrix must be called.
 */
#include "tree/RenderCameraLayer.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/QuaternionT.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Half the horizontal angle in radians. Its tangent is about 0.36, so a composition 1920 wide gets
// a zoom of 960 / 0.36, roughly 2666.
const float kHalfDefaultFov = 0.3455751759021197f;
const int kCameraFlags = RenderLayer::kFlagVisible | RenderLayer::kFlag3D | RenderLayer::kFlagOrientToPointOfInterest;

float compWidthOf(RenderComp* comp)
{
    return comp != nullptr ? static_cast<float>(comp->compWidth(false)) : 1920.0f;
}

} // namespace

RenderCameraLayer::RenderCameraLayer(RenderComp* comp)
    : RenderLayer(comp, kKindCamera)
{
    build(comp, compWidthOf(comp) * 0.5f / std::tan(kHalfDefaultFov));
}

RenderCameraLayer::RenderCameraLayer(RenderComp* comp, float focalLength, float filmSize)
    : RenderLayer(comp, kKindCamera)
{
    // Turns a lens into a zoom in pixels; both lengths must use the same unit. A focal length of
    // 50 on a film size of 36 at width 1920 gives about 2667.
    build(comp, compWidthOf(comp) * focalLength / filmSize);
}

RenderCameraLayer::RenderCameraLayer(const RenderCameraLayer& other)
    : RenderLayer(other)
    , mNearPlane(other.mNearPlane)
    , mFarPlane(other.mFarPlane)
    , mCameraAspect(other.mCameraAspect)
    , mFilmWidth(other.mFilmWidth)
    , mFilmHeight(other.mFilmHeight)
    , mOptionsGroup(std::make_shared<NamedGroupStream>(*other.mOptionsGroup))
    , mZoomLength(other.mZoomLength)
{
    // The copy has its own options group and zoom stream, so changing its zoom does not alter the
    // other camera.
    rootStream()->addStream(mOptionsGroup);
    mZoomStream = mOptionsGroup->addKeyframeStreamByCopy(other.mZoomStream);
    updateProjectionMatrix();
}

RenderCameraLayer::~RenderCameraLayer() = default;

void RenderCameraLayer::build(RenderComp* comp, float zoom)
{
    addLayerFlags(kCameraFlags);
    mZoomLength = zoom;
    if (comp != nullptr) {
        mFilmWidth = comp->compWidth(false);
        mFilmHeight = comp->compHeight(false);
        mCameraAspect = static_cast<float>(mFilmWidth) / static_cast<float>(mFilmHeight);
    }
    mOptionsGroup = std::make_shared<NamedGroupStream>(LayerStreamNames::CAMERA_OPTIONS, "Camera Options");
    rootStream()->addStream(mOptionsGroup);
    mZoomStream = mOptionsGroup->addKeyframeStream(LayerStreamNames::ZOOM, "Zoom", PropertyValue::kOneD);
    // The stream starts with the same value as mZoomLength, so the first prepareForFrame finds no
    // difference unless the stream has been changed.
    mZoomStream->setDefaultValue(PropertyValue(static_cast<double>(zoom)));
    updateProjectionMatrix();
}

bool RenderCameraLayer::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

bool RenderCameraLayer::draw(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

bool RenderCameraLayer::hasContent() const
{
    return false;
}

float RenderCameraLayer::getFov() const
{
    return ComputeFovFromZoom(mZoomLength, mFilmWidth);
}

// Dividing by 360 instead of 180 halves the angle while converting it to radians. At 90 degrees
// and width 1920 the tangent is 1 and the zoom is 960.
float RenderCameraLayer::ComputeZoomFromFov(float degrees, int width)
{
    return static_cast<float>(width) * 0.5f / std::tan(degrees * static_cast<float>(M_PI) / 360.0f);
}

float RenderCameraLayer::ComputeFovFromZoom(float zoom, int width)
{
    return 2.0f * std::atan(static_cast<float>(width) * 0.5f / zoom) * 57.29578f;
}

void RenderCameraLayer::setZoomLength(float zoom, bool update)
{
    if (std::fabs(zoom - mZoomLength) <= 1e-6f) {
        return;
    }
    mZoomLength = zoom;
    // Keyframes have to go, or the next prepareForFrame would read the animated value and
    // overwrite the zoom set here.
    mZoomStream->clearKeyframes();
    mZoomStream->setDefaultValue(PropertyValue(static_cast<double>(zoom)));
    if (update) {
        updateProjectionMatrix();
    }
}

void RenderCameraLayer::setFov(float degrees, bool update)
{
    setZoomLength(ComputeZoomFromFov(degrees, mFilmWidth), update);
}

// The zoom stays as it is, so the field of view changes with the width: at zoom 960, going from
// 1920 to 960 wide narrows it from 90 to about 53 degrees.
void RenderCameraLayer::setFilmSize(int width, int height, bool update)
{
    mFilmWidth = width;
    mFilmHeight = height;
    mCameraAspect = static_cast<float>(width) / static_cast<float>(height);
    if (update) {
        updateProjectionMatrix();
    }
}

void RenderCameraLayer::setAspect(float aspect, bool update)
{
    if (aspect == mCameraAspect) {
        return;
    }
    mCameraAspect = aspect;
    if (update) {
        updateProjectionMatrix();
    }
}

void RenderCameraLayer::setNearFar(float nearPlane, float farPlane, bool update)
{
    if (nearPlane == mNearPlane && farPlane == mFarPlane) {
        return;
    }
    mNearPlane = nearPlane;
    mFarPlane = farPlane;
    if (update) {
        updateProjectionMatrix();
    }
}

void RenderCameraLayer::updateProjectionMatrix()
{
    const float n = mNearPlane;
    const float f = mFarPlane;
    // Similar triangles: the film width exactly fills the view at the zoom distance, and this
    // scales it back to the near plane.
    const float right = n * static_cast<float>(mFilmWidth) / (2 * mZoomLength);
    const float top = n * static_cast<float>(mFilmHeight) / (2 * mZoomLength);
    const float left = -right;
    const float bottom = -top;
    float* m = mProjectionMatrix.m;
    for (int i = 0; i < 16; ++i) {
        m[i] = 0;
    }
    // An OpenGL frustum stored column by column. The near plane cancels out here, leaving 2 * zoom
    // / width, so changing it does not alter the picture's scale. The -1 in m[11] puts the
    // distance in front of the camera into w, and depth runs from -1 at the near plane to 1 at the
    // far one. Near and far must differ.
    m[0] = 2 * n / (right - left);
    m[5] = 2 * n / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
}

void RenderCameraLayer::prepareForFrame(const TimeUnit& t)
{
    const int w = width(false);
    const int h = height(false);
    // The film follows the layer's current size, so resizing reaches the projection at the next
    // frame.
    if (w != mFilmWidth || h != mFilmHeight) {
        setFilmSize(w, h, true);
    }
    // The stream is keyed in milliseconds of the layer's local time. The matrix is rebuilt only
    // when the zoom has really moved.
    const float zoom
        = static_cast<float>(mZoomStream->progress(JxSeconds2Milli(parentTimeToLocalTime(t).seconds()))->number());
    if (std::fabs(zoom - mZoomLength) > 1e-6f) {
        mZoomLength = zoom;
        updateProjectionMatrix();
    }
}

Mat4T<float> RenderCameraLayer::getWorldTransform3d(const TimeUnit&)
{
    Vec3T<float> translation;
    QuaternionT<float> rotation;
    Vec3T<float> scale;
    getAETransform(true).decompose(translation, rotation, scale);
    Mat4T<float> r;
    r.setWithQuaternion(rotation);
    // Rebuilt from its parts so that the z axis can be mirrored without touching position or
    // rotation.
    Mat4T<float> c = Mat4T<float>::translation(translation.x, translation.y, translation.z) * r
        * Mat4T<float>::scaling(scale.x, scale.y, -scale.z);

    if (RenderLayer* parent = chainParent(true)) {
        // A 3D parent passes on just its 2D transform when this layer is not 3D itself.
        c = (parent->is3D() && !is3D() ? parent->getCurrentWorldAETransform2d(false)
                                       : parent->getCurrentWorldAETransform(false))
            * c;
    }
    RenderComp* comp = parentComp();
    const float w = comp != nullptr ? static_cast<float>(comp->compWidth(false)) : 0.0f;
    const float h = comp != nullptr ? static_cast<float>(comp->compHeight(false)) : 0.0f;
    const Mat4T<float> frame = TransformManager::CenteredFrame(w, h);
    // Expresses the transform relative to the composition's centred frame: into that frame,
    // transform, and back.
    c = frame * c * frame.inverse();
    for (int row = 0; row < 3; ++row) {
        c.at(row, 1) = -c.at(row, 1);
    }
    for (int row = 0; row < 4; ++row) {
        // Moves the origin by half the composition along the transform's own axes. Column 1 must
        // already be negated here: the scaling on return turns it back, so what remains of the two
        // flips is the sign of the h / 2 shift. Without a composition w and h are 0 and nothing
        // moves.
        c.at(row, 3) += -w / 2 * c.at(row, 0) - h / 2 * c.at(row, 1);
    }
    return c * Mat4T<float>::scaling(1, -1, 1);
}

} // namespace Core
} // namespace NQVideoEngine
