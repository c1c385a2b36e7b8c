/*
 * Builds, edits, compares, blends and serialises a path held as vertices plus one command per
 * segment. The drawing calls turn absolute control points into tangents relative to their vertex,
 * and each appends a vertex together with the command for the segment leading to it. That keeps
 * the commands one fewer than the vertices, which reversePath relies on to keep segments matched.
 * Lerp builds its result through addPathPoint, so commands there follow from the blended tangents
 * and not from either input.
 */
#include "properties/PLPathData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {

const double kTwoThirds = 0.6666666666666666;

// The difference is narrowed to float before the test. A NaN on either side makes the values
// unequal, as any comparison with NaN is false.
bool nearlyEqual(double a, double b)
{
    return std::fabs(static_cast<float>(b - a)) <= 1e-6f;
}

bool nearlyEqual(const Vec2T<double>& a, const Vec2T<double>& b)
{
    return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y);
}

// A JSON number as a command byte: truncated, then wrapped into 0..255 like an integer cast to a byte.
bool commandByte(const rapidjson::Value& value, uint8_t& out)
{
    if (!value.IsNumber()) {
        return false;
    }
    const double v = value.GetDouble();
    if (!std::isfinite(v)) {
        return false;
    }
    // Wrapping comes before the cast because converting an out-of-range double to uint8_t is
    // undefined. For example 257.9 truncates to 257 and gives 1, while -1 leaves a remainder of -1
    // and becomes 255.
    double m = std::fmod(std::trunc(v), 256.0);
    if (m < 0) {
        m += 256.0;
    }
    out = static_cast<uint8_t>(m);
    return true;
}

} // namespace

// Starts over with a single vertex and no segment, so a value holds one contour. The closed flag
// is left as it was.
void PLPathData::moveTo(const Vec2T<double>& p)
{
    points.clear();
    commands.clear();
    points.push_back({p, {}, {}});
}

void PLPathData::lineTo(const Vec2T<double>& p)
{
    if (points.empty()) {
        // Commands can be present without vertices after fromJson; left in place they would shift
        // the numbering of the new segments. On an empty value, a line to (4, 0) then gives the
        // vertices (0, 0) and (4, 0) and one command.
        commands.clear();
        points.push_back({});
    }
    points.push_back({p, {}, {}});
    commands.push_back(kCommandLine);
}

void PLPathData::quadTo(const Vec2T<double>& control, const Vec2T<double>& end)
{
    if (points.empty()) {
        commands.clear();
        points.push_back({});
    }
    PLPathPointData& last = points.back();
    // Each cubic handle lies two thirds of the way from its end point to the quadratic's control
    // point. From (0, 0) with control (3, 3) and end (6, 0), the out tangent is (2, 2) and the in
    // tangent (-2, 2). The write to last must precede push_back, which may reallocate and
    // invalidate the reference.
    last.outTangent = (control - last.point) * kTwoThirds;
    points.push_back({end, (control - end) * kTwoThirds, {}});
    commands.push_back(kCommandCubic);
}

void PLPathData::cubicTo(const Vec2T<double>& control1, const Vec2T<double>& control2, const Vec2T<double>& end)
{
    if (points.empty()) {
        commands.clear();
        points.push_back({});
    }
    PLPathPointData& last = points.back();
    last.outTangent = control1 - last.point;
    points.push_back({end, control2 - end, {}});
    commands.push_back(kCommandCubic);
}

void PLPathData::addPathPoint(
    const Vec2T<double>& point, const Vec2T<double>& inTangent, const Vec2T<double>& outTangent)
{
    points.push_back({point, inTangent, outTangent});
    if (points.size() >= 2) {
        // A segment's shape depends on the out tangent of the vertex before it and the in tangent
        // of the new one. The new out tangent counts only when the next vertex arrives.
        const bool curved = !points[points.size() - 2].outTangent.isZero() || !inTangent.isZero();
        commands.push_back(curved ? kCommandCubic : kCommandLine);
    }
}

void PLPathData::clear()
{
    points.clear();
    commands.clear();
}

void PLPathData::transform(const AffineT<double>& m)
{
    for (PLPathPointData& p : points) {
        p.point = m.apply(p.point);
    }
}

void PLPathData::reversePath()
{
    std::reverse(points.begin(), points.end());
    for (PLPathPointData& p : points) {
        // Travelling backwards, the handle that led into a vertex now leads out of it. For
        // vertices A, B, C with commands {1, 0} the result is C, B, A with {0, 1}, so A to B stays
        // the cubic segment.
        std::swap(p.inTangent, p.outTangent);
    }
    std::reverse(commands.begin(), commands.end());
}

RectT<float> PLPathData::box() const
{
    if (points.empty()) {
        return RectT<float>();
    }
    // Starting from the first vertex, not from zero, keeps the origin out of the bounds. Width and
    // height are subtracted in double and narrowed afterwards.
    double minX = points[0].point.x;
    double minY = points[0].point.y;
    double maxX = minX;
    double maxY = minY;
    for (const PLPathPointData& p : points) {
        minX = std::min(minX, p.point.x);
        minY = std::min(minY, p.point.y);
        maxX = std::max(maxX, p.point.x);
        maxY = std::max(maxY, p.point.y);
    }
    return RectT<float>(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
        static_cast<float>(maxY - minY));
}

bool PLPathData::operator==(const PLPathData& other) const
{
    if (closed != other.closed || points.size() != other.points.size()) {
        return false;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const PLPathPointData& a = points[i];
        const PLPathPointData& b = other.points[i];
        if (!nearlyEqual(a.point, b.point) || !nearlyEqual(a.inTangent, b.inTangent)
            || !nearlyEqual(a.outTangent, b.outTangent)) {
            return false;
        }
    }
    return true;
}

void PLPathData::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("close");
    writer.Bool(closed);
    writer.Key("points");
    writer.StartArray();
    for (const PLPathPointData& p : points) {
        writer.StartArray();
        // This order is the one fromJson indexes by position, so both must change together.
        for (double v : {p.inTangent.x, p.inTangent.y, p.point.x, p.point.y, p.outTangent.x, p.outTangent.y}) {
            PropertyJson::writeDouble(writer, v);
        }
        writer.EndArray();
    }
    writer.EndArray();
    writer.Key("commands");
    writer.StartArray();
    for (uint8_t c : commands) {
        writer.Int(c);
    }
    writer.EndArray();
    writer.EndObject();
}

void PLPathData::fromJson(const rapidjson::Value& json)
{
    if (!json.IsObject() || json.MemberCount() == 0) {
        return;
    }
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        if (!it->name.IsString()) {
            continue;
        }
        const char* key = it->name.GetString();
        const rapidjson::Value& value = it->value;
        if (std::strcmp(key, "close") == 0) {
            if (value.IsBool()) {
                closed = value.GetBool();
            }
        } else if (std::strcmp(key, "points") == 0) {
            if (!value.IsArray()) {
                continue;
            }
            for (const rapidjson::Value& entry : value.GetArray()) {
                double v[6];
                // v is uninitialised until readNumbers succeeds, so it is read only then.
                if (PropertyJson::readNumbers(entry, 6, v)) {
                    points.push_back({{v[2], v[3]}, {v[0], v[1]}, {v[4], v[5]}});
                }
            }
        } else if (std::strcmp(key, "commands") == 0) {
            if (!value.IsArray()) {
                continue;
            }
            for (const rapidjson::Value& entry : value.GetArray()) {
                uint8_t c = 0;
                if (commandByte(entry, c)) {
                    commands.push_back(c);
                }
            }
        }
    }
}

PLPathData PLPathData::Lerp(const PLPathData& a, const PLPathData& b, float t)
{
    PLPathData out;
    if (a.points.size() != b.points.size()) {
        return out;
    }
    const double dt = t;
    auto mix = [dt](const Vec2T<double>& p, const Vec2T<double>& q) {
        // Values of t outside 0..1 extrapolate. With p.x = 0, q.x = 8 and t = 0.25 the result is
        // 2; with t = 1.5 it is 12.
        return Vec2T<double>(q.x * dt + p.x * (1.0 - dt), q.y * dt + p.y * (1.0 - dt));
    };
    out.points.reserve(a.points.size());
    out.commands.reserve(a.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        const PLPathPointData& p = a.points[i];
        const PLPathPointData& q = b.points[i];
        out.addPathPoint(mix(p.point, q.point), mix(p.inTangent, q.inTangent), mix(p.outTangent, q.outTangent));
    }
    // The flag cannot be blended, so it comes from a whatever t is.
    out.closed = a.closed;
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
