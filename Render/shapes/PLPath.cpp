#include "shapes/PLPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLFlatten.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLPath::kMatchName = "ADBE Vector Shape - Group";
const char* const PLPath::kDirectionMatchName = "ADBE Vector Shape Direction";
const char* const PLPath::kShapeMatchName = "ADBE Vector Shape";

PLPath::PLPath()
    : PLPath(kMatchName, "Path", kShapeMatchName, "Path")
{
}

PLPath::PLPath(const std::string& matchName, const std::string& name, const std::string& shapeMatchName,
    const std::string& shapeName)
    : NamedStreamCollector(matchName, name)
    , mFlatten(new PLFlatten())
{
    mDirectionStream = rootStream()->addKeyframeStream(kDirectionMatchName, "Shape Direction", PropertyValue::kOneD);
    mDirectionStream->setDefaultValue(PropertyValue(1.0));
    mShapeStream = rootStream()->addKeyframeStream(shapeMatchName, shapeName, PropertyValue::kPath);
    mShapeStream->setDefaultValue(PropertyValue(PLPathData()));
}

PLPath::PLPath(const PLPath& other)
    : NamedStreamCollector(other)
    , mFlatten(new PLFlatten())
{
    mDirectionStream = rootStream()->addKeyframeStreamByCopy(other.mDirectionStream);
    mShapeStream = rootStream()->addKeyframeStreamByCopy(other.mShapeStream);
    copyPathPart(other);
}

PLPath& PLPath::operator=(const PLPath& other)
{
    if (this == &other) {
        return *this;
    }
    mDirectionStream = replaceByCopy(mDirectionStream, other.mDirectionStream);
    mShapeStream = replaceByCopy(mShapeStream, other.mShapeStream);
    copyPathPart(other);
    markChanged();
    return *this;
}

PLPath::~PLPath() = default;

void PLPath::copyPathPart(const PLPath& other)
{
    *mFlatten = *other.mFlatten;
    mClosed = other.mClosed;
    mDirection = other.mDirection;
    mPathData = other.mPathData;
    mFlattenScale = other.mFlattenScale;
}

std::shared_ptr<KeyframeStream> PLPath::replaceByCopy(
    const std::shared_ptr<KeyframeStream>& current, const std::shared_ptr<KeyframeStream>& source)
{
    if (current) {
        rootStream()->removeStream(current->matchName());
    }
    return rootStream()->addKeyframeStreamByCopy(source);
}

void PLPath::prepareForTime(const TimeUnit& time, float scale)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    KeyframeStream::LoadValueForTime(mDirectionStream, ms, &mDirection, false);
    const bool pathChanged = KeyframeStream::LoadValueForTime(mShapeStream, ms, &mPathData);
    if (!(scale > 0) || !std::isfinite(scale)) {
        scale = 1.0f;
    }
    const bool rescaled = mFlattenScale <= 0 || scale > mFlattenScale * 4 || scale * 4 < mFlattenScale;
    if (!pathChanged && !rescaled) {
        return;
    }
    mClosed = mPathData.closed;
    mFlatten->flatten(mPathData, 1.0 / scale);
    mFlattenScale = scale;
    markChanged();
}

RectT<double> PLPath::boundingBox() const
{
    const std::vector<Vec2T<double>>& points = mFlatten->pathCache()->points;
    if (points.empty()) {
        return RectT<double>();
    }
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const Vec2T<double>& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return RectT<double>(minX, minY, maxX - minX, maxY - minY);
}

std::shared_ptr<PLPath> PLPath::rect(const RectT<double>& r)
{
    PLPathData data;
    const Vec2T<double> none;
    data.addPathPoint(Vec2T<double>(r.x, r.y), none, none);
    data.addPathPoint(Vec2T<double>(r.x + r.width, r.y), none, none);
    data.addPathPoint(Vec2T<double>(r.x + r.width, r.y + r.height), none, none);
    data.addPathPoint(Vec2T<double>(r.x, r.y + r.height), none, none);
    data.closePath();
    auto path = std::make_shared<PLPath>();
    path->shapeStream()->setDefaultValue(PropertyValue(data));
    return path;
}

} // namespace Core
} // namespace NQVideoEngine
