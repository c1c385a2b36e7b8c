/*
 * Compares, serialises and blends path values whose vertices carry tangents relative to their
 * point. toJson and fromJson share one layout, so a change to either needs the same change in the
 * other. Lerp does not blend the segment kinds but derives them anew from the blended tangents.
 */
#include "shapes/PLPathData.h"

namespace NQVideoEngine {
namespace Core {

bool PLPathData::operator==(const PLPathData& other) const
{
    return closed == other.closed && points == other.points;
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
        // fromJson picks the numbers by these positions, so their order is part of the format.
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
    // An absent or wrongly typed member leaves its field as it was.
    if (!json.IsObject()) {
        return;
    }
    if (const rapidjson::Value* close = PropertyJson::member(json, "close"); close && close->IsBool()) {
        closed = close->GetBool();
    }
    if (const rapidjson::Value* list = PropertyJson::member(json, "points"); list && list->IsArray()) {
        points.clear();
        for (const rapidjson::Value& entry : list->GetArray()) {
            double v[6];
            if (PropertyJson::readNumbers(entry, 6, v)) {
                // The point sits in the middle: [1, 2, 10, 20, 3, 4] gives point (10, 20), in
                // tangent (1, 2) and out tangent (3, 4).
                points.push_back({{v[2], v[3]}, {v[0], v[1]}, {v[4], v[5]}});
            }
        }
    }
    if (const rapidjson::Value* list = PropertyJson::member(json, "commands"); list && list->IsArray()) {
        commands.clear();
        for (const rapidjson::Value& entry : list->GetArray()) {
            if (entry.IsInt() && entry.GetInt() >= 0 && entry.GetInt() <= 255) {
                commands.push_back(static_cast<uint8_t>(entry.GetInt()));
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
        // t is not clamped: 10 and 20 give 12.5 at t = 0.25 and 25 at t = 1.5.
        return Vec2T<double>(p.x * (1.0 - dt) + q.x * dt, p.y * (1.0 - dt) + q.y * dt);
    };
    out.points.reserve(a.points.size());
    out.commands.reserve(a.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        const PLPathPointData& p = a.points[i];
        const PLPathPointData& q = b.points[i];
        PLPathPointData m{mix(p.point, q.point), mix(p.inTangent, q.inTangent), mix(p.outTangent, q.outTangent)};
        // The segment ending at this vertex is cubic when its own in tangent or the previous
        // vertex's out tangent is nonzero. The index test keeps back() off the empty list at the
        // first vertex.
        const bool curved = !m.inTangent.isZero() || (i > 0 && !out.points.back().outTangent.isZero());
        out.commands.push_back(curved ? kCommandCubic : kCommandLine);
        out.points.push_back(m);
    }
    out.closed = a.closed;
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
