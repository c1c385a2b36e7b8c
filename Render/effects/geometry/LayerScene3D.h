#pragma once

#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "gl/GLShaderProperty.h"

namespace NQVideoEngine {
namespace Core {

class RenderCameraLayer;
class RenderLayer;
class TimeUnit;

// What the box and the cylinder share: their program, the model matrix, and the camera that sees the model space
// (origin at the composition's centre, x right, y up, z towards the default camera).
class LayerScene3D {
public:
    // Vertices of 5 floats (x, y, z, u, v), "position" at 0 and "input_uv" at 1; "mvp", "videoTexture",
    // "uvScale", "uvOffset" and "flip" (1 for a texture stored flipped, else 0); the texture repeats.
    static GLShaderProperty Program();
    // T(position) R(rotation, degrees, x then y then z) S(scale).
    static Mat4T<float> ModelMatrix(
        const Vec3T<float>& position, const Vec3T<float>& degrees, const Vec3T<float>& scale);
    // A camera's world transform m in composition space (y down, z into the screen) of a w x h composition, in
    // model space.
    static Mat4T<float> CameraWorldMatrix(const Mat4T<float>& m, int w, int h);
    // The world transform in model space of the composition's active camera at parentTime (camera takes its zoom),
    // or of camera standing as the default camera (39.6 degrees across film, or the zoom given when above 0, at
    // its zoom distance in front of the centre); film is the size the camera frames.
    static Mat4T<float> CameraWorld(RenderLayer& host, RenderCameraLayer& camera, const TimeUnit& parentTime,
        const Vec2i& film, float defaultZoom = 0.0f);
    // projection x view of the composition's active camera at parentTime, or of camera standing as the default
    // camera (39.6 degrees, zoom distance in front of the centre); film is the size the camera frames.
    static Mat4T<float> ViewProjection(
        RenderLayer& host, RenderCameraLayer& camera, const TimeUnit& parentTime, const Vec2i& film);
};

} // namespace Core
} // namespace NQVideoEngine
