#pragma once

#include "core/AffineT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "properties/PropertyJson.h"

#include <cstdint>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// One vertex of a path value: the point and its tangents, the tangents relative to the point.
struct PLPathPointData {
    Vec2T<double> point;
    Vec2T<double> inTangent;
    Vec2T<double> outTangent;
};

// The value of a mask or shape-outline keyframe: vertices with Bezier handles, one command per segment
// (segment i runs from vertex i to vertex i + 1; 1 cubic, anything else straight) and a closed flag.
class PLPathData {
public:
    static constexpr uint8_t kCommandLine = 0;
    static constexpr uint8_t kCommandCubic = 1;

    std::vector<PLPathPointData> points;
    std::vector<uint8_t> commands;
    bool closed = false;

    // Building; on an empty value lineTo, quadTo and cubicTo first start the path at the origin.
    void moveTo(const Vec2T<double>& p);
    void lineTo(const Vec2T<double>& p);
    // The quadratic raised to the equivalent cubic.
    void quadTo(const Vec2T<double>& control, const Vec2T<double>& end);
    void cubicTo(const Vec2T<double>& control1, const Vec2T<double>& control2, const Vec2T<double>& end);
    // Appends a vertex; from the second vertex on also a command, cubic when the previous out tangent or this
    // in tangent is not zero.
    void addPathPoint(const Vec2T<double>& point, const Vec2T<double>& inTangent, const Vec2T<double>& outTangent);
    void closePath() { closed = true; }
    // Drops vertices and commands; the closed flag stays.
    void clear();

    // Maps the vertex positions only; the tangents stay as they are.
    void transform(const AffineT<double>& m);
    // Vertices and commands in reverse order, in and out tangents swapped.
    void reversePath();
    // Bounds of the vertex positions (handles not included).
    RectT<float> box() const;

    // Closed flags, vertex counts and every coordinate within 1e-6 (single precision); commands not compared.
    bool operator==(const PLPathData& other) const;
    bool operator!=(const PLPathData& other) const { return !(*this == other); }

    // {"close": bool, "points": [[inX, inY, x, y, outX, outY], ...], "commands": [integers]}
    void toJson(JsonWriter& writer) const;
    // Appends what that form holds to this value; members and elements of the wrong kind are skipped.
    void fromJson(const rapidjson::Value& json);

    // Vertex by vertex blend (t not clamped); empty when the vertex counts differ.
    static PLPathData Lerp(const PLPathData& a, const PLPathData& b, float t);
};

} // namespace Core
} // namespace NQVideoEngine
