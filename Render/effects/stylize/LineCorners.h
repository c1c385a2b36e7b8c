#pragma once

#include <memory>
#include <string>

#include "core/Vec2T.h"
#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// The start point and diagonals a line-transition shader measures from, for an angle and a w x h rectangle:
// corner is the diagonal through the start point, corner2 the other one, each as (x1, y1, x2, y2).
struct LineCorners {
    Vec2T<float> startPoint;
    float corner[4] = {0, 0, 0, 0};
    float corner2[4] = {0, 0, 0, 0};
};

// Which corner each quadrant of the reduced angle starts from.
enum class LineCornerStarts {
    // (0, h), (w, h), (w, 0), (0, 0) for 0..90, 90..180, 180..270, 270..360 degrees.
    Wipe,
    // (0, h), (0, 0), (w, 0), (w, h).
    HostWipe,
    // (0, 0), (w, 0), (w, h), (0, h): the mosaic and pattern transitions.
    Transition,
};

// angle (degrees) reduced into [0, 360): fmod with the dividend's sign, plus 360 when negative, and 0 when that
// sum rounds to 360. NaN stays NaN.
float reducedLineAngle(float angle);

// Fills out for angle (degrees, reduced into [0, 360)); false, leaving out alone, for a NaN angle. For the wipe
// tables even quadrants take the cross diagonal (w, 0, 0, h) as corner and odd ones the main diagonal
// (0, 0, w, h); the transition table the other way round.
bool lineCornersFor(float angle, float w, float h, LineCornerStarts starts, LineCorners& out);

// Uploads the start point, the corner and (when corner2Name is not empty) the second corner to shader, which
// must be in use; nothing for a null shader or a NaN angle.
void uploadLineCorners(GLShader* shader, float angle, const Vec2T<float>& size, LineCornerStarts starts,
    const std::string& startPointName, const std::string& cornerName, const std::string& corner2Name = std::string());

// The transition table at an integer size (the mosaic's transition).
void CalculateLineTransitionCorner(
    GLShader* shader, float angle, const Vec2i& size, const std::string& startPointName, const std::string& cornerName);
// The same for the pattern's transition; the angle is reduced like the others, so any angle uploads.
void CalculatePatternLineTransitionCorner(
    GLShader* shader, float angle, const Vec2i& size, const std::string& startPointName, const std::string& cornerName);
// The wipe table at an integer size (the blinds).
void CalculateCorner(std::shared_ptr<GLShader> shader, float angle, const Vec2i& size,
    const std::string& startPointName, const std::string& cornerName);

} // namespace Core
} // namespace NQVideoEngine
