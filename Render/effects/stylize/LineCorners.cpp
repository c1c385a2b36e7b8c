/*
 * Picks, for a transition angle, the rectangle corner a sweep starts from and the diagonal through
 * it, and uploads them as shader uniforms. lineCornersFor does the arithmetic without touching the
 * shader, uploadLineCorners adds the upload, and the Calculate functions fix the corner table for
 * an integer size. Nothing is kept here between calls, so when an angle is rejected the shader
 * keeps the uniforms it had.
 */
#include "effects/stylize/LineCorners.h"

#include <cmath>

#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

namespace {

Vec2T<float> floatSize(const Vec2i& size)
{
    return Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y));
}

} // namespace

float reducedLineAngle(float angle)
{
    // -390 gives -30 here and 330 after the addition below; 450 gives 90. An infinite angle
    // becomes NaN.
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
        // A tiny negative remainder such as -1e-8 plus 360 rounds to exactly 360 in float, which
        // would fall outside the range lineCornersFor accepts.
        if (a >= 360.0f) {
            a = 0.0f;
        }
    }
    return a;
}

bool lineCornersFor(float angle, float w, float h, LineCornerStarts starts, LineCorners& out)
{
    const float a = reducedLineAngle(angle);
    // Written as a negated range test because every comparison with NaN is false, so NaN ends up
    // here too.
    if (!(a >= 0.0f && a < 360.0f)) {
        return false;
    }
    // A boundary angle belongs to the quadrant it opens: 90 is quadrant 1, not 0.
    const int quadrant = a < 90.0f ? 0 : a < 180.0f ? 1 : a < 270.0f ? 2 : 3;
    // Start corners as (x, y) fractions of (w, h).
    static const float kWipe[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const float kHostWipe[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    static const float kTransition[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float(&start)[4][2] = starts == LineCornerStarts::Wipe ? kWipe
        : starts == LineCornerStarts::HostWipe                   ? kHostWipe
                                                                 : kTransition;
    out.startPoint = Vec2T<float>(start[quadrant][0] * w, start[quadrant][1] * h);
    const float mainDiagonal[4] = {0, 0, w, h};
    const float crossDiagonal[4] = {w, 0, 0, h};
    // Keeps corner on the diagonal that contains startPoint for all three tables; a changed table
    // entry must still satisfy this. For Wipe at 135 degrees and 200 x 100, quadrant 1 starts at
    // (200, 100), so corner is (0, 0, 200, 100) and corner2 is (200, 0, 0, 100).
    const bool crossFirst = (quadrant % 2 == 0) != (starts == LineCornerStarts::Transition);
    for (int i = 0; i < 4; ++i) {
        out.corner[i] = crossFirst ? crossDiagonal[i] : mainDiagonal[i];
        out.corner2[i] = crossFirst ? mainDiagonal[i] : crossDiagonal[i];
    }
    return true;
}

void uploadLineCorners(GLShader* shader, float angle, const Vec2T<float>& size, LineCornerStarts starts,
    const std::string& startPointName, const std::string& cornerName, const std::string& corner2Name)
{
    LineCorners c;
    // The null test comes first, so c is filled only when there is a shader to receive it.
    if (shader == nullptr || !lineCornersFor(angle, size.x, size.y, starts, c)) {
        return;
    }
    shader->setUniform2f(startPointName, c.startPoint.x, c.startPoint.y);
    shader->setUniform4f(cornerName, c.corner[0], c.corner[1], c.corner[2], c.corner[3]);
    if (!corner2Name.empty()) {
        shader->setUniform4f(corner2Name, c.corner2[0], c.corner2[1], c.corner2[2], c.corner2[3]);
    }
}

void CalculateLineTransitionCorner(
    GLShader* shader, float angle, const Vec2i& size, const std::string& startPointName, const std::string& cornerName)
{
    uploadLineCorners(shader, angle, floatSize(size), LineCornerStarts::Transition, startPointName, cornerName);
}

void CalculatePatternLineTransitionCorner(
    GLShader* shader, float angle, const Vec2i& size, const std::string& startPointName, const std::string& cornerName)
{
    // Reduced as well: an unreduced angle outside [0, 360) would upload nothing and leave stale corners.
    uploadLineCorners(shader, angle, floatSize(size), LineCornerStarts::Transition, startPointName, cornerName);
}

void CalculateCorner(std::shared_ptr<GLShader> shader, float angle, const Vec2i& size,
    const std::string& startPointName, const std::string& cornerName)
{
    uploadLineCorners(shader.get(), angle, floatSize(size), LineCornerStarts::Wipe, startPointName, cornerName);
}

} // namespace Core
} // namespace NQVideoEngine
