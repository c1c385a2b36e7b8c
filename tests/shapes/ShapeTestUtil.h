/*
 * Shortens the repeated steps of the path tests: making times at 30 frames per second, passing
 * path data through JSON, and building evaluated polylines. Tests take the flattened result from a
 * path with outlines() and compare it point by point with expectPoints().
 */
#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "properties/PLPathData.h"
#include "shapes/PLPath.h"
#include "shapes/PLPathCache.h"

namespace shapetest {

using namespace NQVideoEngine::Core;
using P = Vec2T<double>;

inline TimeUnit at(double seconds)
{
    return TimeUnit(seconds, 30.0);
}

inline std::string toJson(const PLPathData& data)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    data.toJson(writer);
    return buffer.GetString();
}

// The JSON is applied on top of data, a by-value copy, so a test can start from non-default path
// data without changing its own object. The text must be well-formed JSON.
inline PLPathData fromJson(const std::string& text, PLPathData data = PLPathData())
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    data.fromJson(doc);
    return data;
}

// An open or closed polygon path, evaluated and flattened at scale 1.
inline std::shared_ptr<PLPath> polyline(const std::vector<P>& points, bool closed)
{
    auto path = std::make_shared<PLPath>();
    // Needs at least one point, since the first is read unconditionally.
    path->moveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        path->lineTo(points[i]);
    }
    if (closed) {
        path->closePath();
    }
    // Evaluates right away, so a caller can read or overwrite the path's caches without a further
    // step.
    path->prepareForTime(at(0), 1.0f);
    return path;
}

inline std::vector<P> pointsOf(const PLPathCache& cache)
{
    return cache.points;
}

// Every outline of a path as (closed, points).
inline std::vector<std::pair<bool, std::vector<P>>> outlines(const PLPath& path)
{
    // Holds copies of the points, so a result kept by a test does not change when the path is
    // evaluated or trimmed again.
    std::vector<std::pair<bool, std::vector<P>>> out;
    for (const auto& c : path.pathCaches()) {
        out.emplace_back(c->closed, c->points);
    }
    return out;
}

inline void expectPoints(const std::vector<P>& actual, const std::vector<P>& expected, double eps = 1e-4)
{
    // A size mismatch leaves only this helper, not the calling test, but it keeps the loop from
    // indexing past the end of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, eps) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, eps) << "point " << i;
    }
}

} // namespace shapetest
