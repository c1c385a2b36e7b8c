#pragma once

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

    bool operator==(const PLPathPointData& o) const
    {
        return point == o.point && inTangent == o.inTangent && outTangent == o.outTangent;
    }
    bool operator!=(const PLPathPointData& o) const { return !(*this == o); }
};

// The value of a mask or shape-outline keyframe.
class PLPathData {
public:
    static constexpr uint8_t kCommandLine = 0;
    static constexpr uint8_t kCommandCubic = 1;

    std::vector<PLPathPointData> points;
    // One per point: 0 line, 1 cubic.
    std::vector<uint8_t> commands;
    bool closed = false;

    // Closed flags and points compared; the command bytes are not.
    bool operator==(const PLPathData& other) const;
    bool operator!=(const PLPathData& other) const { return !(*this == other); }

    // {"close": bool, "points": [[inX, inY, x, y, outX, outY], ...], "commands": [integers]}
    void toJson(JsonWriter& writer) const;
    // Reads that form; members of the wrong type, points with fewer than six numbers and commands that are not
    // integers 0..255 are skipped.
    void fromJson(const rapidjson::Value& json);

    // Point by point blend; an empty open path when the point counts differ.
    static PLPathData Lerp(const PLPathData& a, const PLPathData& b, float t);
};

} // namespace Core
} // namespace NQVideoEngine
