#pragma once

#include "core/Vec2T.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Core {

// One input point of a spatial keyframe path; dimensions tells whether it came from a 2-D or a 3-D value.
struct Point3D {
    float x = 0;
    float y = 0;
    float z = 0;
    int dimensions = 3;

    Point3D() = default;
    Point3D(float x_, float y_, float z_, int dims)
        : x(x_)
        , y(y_)
        , z(z_)
        , dimensions(dims)
    {
    }
    explicit Point3D(const Vec2T<float>& v)
        : x(v.x)
        , y(v.y)
        , z(0)
        , dimensions(2)
    {
    }
    explicit Point3D(const Vec3T<float>& v)
        : x(v.x)
        , y(v.y)
        , z(v.z)
        , dimensions(3)
    {
    }
};

} // namespace Core
} // namespace NQVideoEngine
