/*
 * Supplies the shader program and the matrices for drawing textured geometry in a y-up space
 * centred on the composition. ModelMatrix places the object, while ViewProjection gets the
 * camera's world transform from CameraWorld, inverts it and multiplies it by the projection. The
 * camera argument is working state: CameraWorld writes film size and zoom into it, and the
 * projection is read from it afterwards.
 */
#include "effects/geometry/LayerScene3D.h"

#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "core/TimeUnit.h"
#include "gl/GLPassRunner.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kVertex = R"(
attribute vec3 position;
attribute vec2 input_uv;
uniform mat4 mvp;
varying vec2 uv;
void main()
{
    uv = vec2(input_uv.x, 1.0 - input_uv.y);
    gl_Position = mvp * vec4(position, 1.0);
}
)";

// fract() does the tiling, so repetition does not depend on the texture's wrap mode: 0.75 at scale
// 2 gives 1.5 and samples at 0.5.
const char* const kFragment = R"(
varying vec2 uv;
uniform sampler2D videoTexture;
uniform vec2 uvScale;
uniform vec2 uvOffset;
uniform float flip;
void main()
{
    vec2 t = fract(uv * uvScale + uvOffset);
    gl_FragColor = texture2D(videoTexture, vec2(t.x, mix(1.0 - t.y, t.y, flip)));
}
)";

} // namespace

GLShaderProperty LayerScene3D::Program()
{
    GLShaderProperty property = GLPassRunner::QuadProgram(kFragment);
    property.vertex = kVertex;
    property.attributes = {{"position", 0}, {"input_uv", 1}};
    return property;
}

Mat4T<float> LayerScene3D::ModelMatrix(
    const Vec3T<float>& position, const Vec3T<float>& degrees, const Vec3T<float>& scale)
{
    QuaternionT<float> q;
    q.setWithEuler(
        EulerT<float>(degrees.x * 0.017453292f, degrees.y * 0.017453292f, degrees.z * 0.017453292f, RotationOrderXYZ));
    Mat4T<float> m;
    m.setWithQuaternion(q);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // Scaling whole columns gives R·S, so the object stretches along its own axes before
            // it is turned.
            m.at(row, col) *= s[col];
        }
    }
    m.at(0, 3) = position.x;
    m.at(1, 3) = position.y;
    m.at(2, 3) = position.z;
    return m;
}

Mat4T<float> LayerScene3D::CameraWorldMatrix(const Mat4T<float>& m, int w, int h)
{
    Mat4T<float> flipAxes;
    flipAxes.at(1, 1) = -1.0f;
    flipAxes.at(2, 2) = -1.0f;
    // For 1920 x 1080 this takes the composition's centre (960, 540, 0) to the origin and its
    // top-left corner to (-960, 540, 0).
    const Mat4T<float> f = Mat4T<float>::translation(-w / 2.0f, h / 2.0f, 0.0f) * flipAxes;
    Mat4T<float> out = f * m;
    // For an unrotated camera, f leaves the y axis at (0, -1, 0); negating that column makes up
    // (0, 1, 0) and keeps position and viewing axis.
    for (int row = 0; row < 3; ++row) {
        out.at(row, 1) = -out.at(row, 1);
    }
    return out;
}

Mat4T<float> LayerScene3D::CameraWorld(
    RenderLayer& host, RenderCameraLayer& camera, const TimeUnit& parentTime, const Vec2i& film, float defaultZoom)
{
    RenderComp* comp = host.parentComp();
    const int cw = comp != nullptr ? comp->compWidth(false) : host.width(false);
    const int ch = comp != nullptr ? comp->compHeight(false) : host.height(false);
    RenderCameraLayer* active = comp != nullptr ? comp->cameraLayerInternal(parentTime) : nullptr;
    Mat4T<float> world;
    if (active != nullptr) {
        // Prepared first, so that the zoom and transform read below belong to parentTime.
        active->prepareForFrame(parentTime);
        camera.setFilmSize(film.x, film.y, true);
        camera.setZoomLength(active->getZoomLength(), true);
        world = active->getWorldAETransformNoCollapse(parentTime, true);
    } else {
        camera.setFilmSize(film.x, film.y, true);
        if (defaultZoom > 0.0f) {
            camera.setZoomLength(defaultZoom, true);
        } else {
            camera.setFov(39.6f, true);
        }
        // Uses the zoom that results from the settings above. With zoom 1000 the camera stands at
        // z = -1000, which CameraWorldMatrix turns into (0, 0, 1000).
        camera.setTransform(Vec3T<float>(cw / 2.0f, ch / 2.0f, 0.0f),
            Vec3T<float>(cw / 2.0f, ch / 2.0f, -camera.getZoomLength()), Vec3T<float>(0, 0, 0), Vec3T<float>(1, 1, 1));
        world = camera.getWorldAETransformNoCollapse(parentTime, true);
    }
    return CameraWorldMatrix(world, cw, ch);
}

Mat4T<float> LayerScene3D::ViewProjection(
    RenderLayer& host, RenderCameraLayer& camera, const TimeUnit& parentTime, const Vec2i& film)
{
    Mat4T<float> view;
    // Must run before getProjectionMatrix, because it sets the film size and zoom on camera.
    CameraWorld(host, camera, parentTime, film).getInverse(view);
    return camera.getProjectionMatrix() * view;
}

} // namespace Core
} // namespace NQVideoEngine
