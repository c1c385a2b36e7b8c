/*
 * Turns a JSON table of grid layouts into models of points, vectors and cells, and answers where
 * each point lies in pixels. The manager parses the table once and builds a model for a given
 * index and size; the model owns its points, vectors and cells. Points refer to vectors and
 * vectors to points by id, resolved whenever a position is asked for, so moving one point carries
 * along those that depend on it. Each point exists as a source and a working copy, and setters
 * change both. They leave the cells alone, whose insets run again in updateEdgeInset and reset.
 */
#include "effects/image/SuperGridLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/corelog.h"
#include "effects/image/SuperGridPolygonModel.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kEdgeNames[] = {"LEFT_TOP", "RIGHT_TOP", "RIGHT_BOTTOM", "LEFT_BOTTOM"};

// Accepts a JSON number or a string that starts with one: "0.5" and "0.5x" both give 0.5. For
// other values it returns false and leaves out untouched, so a caller that ignores the result has
// to preset out.
bool readNumber(const rapidjson::Value& v, float& out)
{
    if (v.IsNumber()) {
        out = static_cast<float>(v.GetDouble());
        return true;
    }
    if (v.IsString()) {
        char* end = nullptr;
        const double d = std::strtod(v.GetString(), &end);
        if (end != v.GetString()) {
            out = static_cast<float>(d);
            return true;
        }
    }
    return false;
}

// A missing key or a value that is not a string gives an empty string. The object check comes
// first because FindMember may only be called on an object.
std::string readString(const rapidjson::Value& obj, const char* key)
{
    if (!obj.IsObject())
        return {};
    const auto it = obj.FindMember(key);
    return it != obj.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

template <class Map>
typename Map::mapped_type findIn(const Map& map, const std::string& id)
{
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

std::string at(const std::vector<std::string>& ids, int i)
{
    return i < 0 || i >= static_cast<int>(ids.size()) ? std::string() : ids[static_cast<size_t>(i)];
}

int positionOf(const std::vector<std::string>& ids, const std::string& id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

} // namespace

// ---- SuperGridGeometryTool

bool SuperGridGeometryTool::isEdgePoint(const std::string& id)
{
    return std::find(std::begin(kEdgeNames), std::end(kEdgeNames), id) != std::end(kEdgeNames);
}

bool SuperGridGeometryTool::isPointOnVector(const rapidjson::Value& json)
{
    return json.IsObject() && json.HasMember("vector") && json.HasMember("scalar");
}

bool SuperGridGeometryTool::isCrossVector(const rapidjson::Value& json)
{
    return json.IsObject() && json.HasMember("crossVector");
}

// Coordinates are fractions of the layout size with y downwards. An id that is not one of the
// first three gets the left bottom corner, so callers check isEdgePoint first.
Vec2T<float> SuperGridGeometryTool::transformEdgePointToPointModelWithId(const std::string& id)
{
    if (id == "LEFT_TOP")
        return {0.0f, 0.0f};
    if (id == "RIGHT_TOP")
        return {1.0f, 0.0f};
    if (id == "RIGHT_BOTTOM")
        return {1.0f, 1.0f};
    return {0.0f, 1.0f};
}

float SuperGridGeometryTool::clamp(float v, float lo, float hi)
{
    return v < lo ? lo : std::min(v, hi);
}

// v is an offset from a, not a point: the caller subtracts a beforehand. The result is the dot
// product with b - a over its squared length, so 0 is at a, 1 at b, and values outside 0..1 lie
// beyond the ends. For a = (0, 50), b = (200, 50) and v = (150, 40) it is 150 * 200 / 40000 =
// 0.75.
float SuperGridGeometryTool::projectPercent(const Vec2T<float>& v, const Vec2T<float>& a, const Vec2T<float>& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // A vector of zero length has no direction; returning 0 avoids a division by zero and makes
    // project answer a.
    if (dx == 0.0f && dy == 0.0f)
        return 0.0f;
    return (v.x * dx + v.y * dy) / (dx * dx + dy * dy);
}

Vec2T<float> SuperGridGeometryTool::project(const Vec2T<float>& v, const Vec2T<float>& a, const Vec2T<float>& b)
{
    const float t = projectPercent(v, a, b);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

float SuperGridGeometryTool::distanceBetween(const Vec2T<float>& a, const Vec2T<float>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Signed angle in radians from a to b, taken from their cross and dot products, so neither needs
// unit length. From (1, 0) to (0, 1) it is +pi/2, which is clockwise on screen when y points down.
float SuperGridGeometryTool::angleBetween(const Vec2T<float>& a, const Vec2T<float>& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

Vec2T<float> SuperGridGeometryTool::scalePoint(const Vec2T<float>& p, float s)
{
    return {p.x * s, p.y * s};
}

Vec2T<float> SuperGridGeometryTool::getRectCenter(const Vec4T<float>& r)
{
    return {static_cast<float>(r.x + 0.5 * r.z), static_cast<float>(r.y + 0.5 * r.w)};
}

Vec4T<float> SuperGridGeometryTool::createRectFromCorner(const Vec2T<float>& p1, const Vec2T<float>& p2,
                                                         const Vec2T<float>& p3, const Vec2T<float>& p4)
{
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (const Vec2T<float>* p : {&p1, &p2, &p3, &p4}) {
        minX = std::min(minX, p->x);
        minY = std::min(minY, p->y);
        maxX = std::max(maxX, p->x);
        maxY = std::max(maxY, p->y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Scales by s, then rotates by degrees, with the translation chosen so that c lands on p. For c =
// (10, 20), p = (100, 50), s = (2, 2) and no rotation, tx = 100 - 20 = 80 and ty = 50 - 40 = 10,
// so c maps to (20 + 80, 40 + 10) = p.
AffineT<float> SuperGridGeometryTool::createTransformWithCenter(const Vec2T<float>& c, const Vec2T<float>& p,
                                                                const Vec2T<float>& s, float degrees)
{
    const float r = degrees * 0.017453292f;
    AffineT<float> m;
    m.a = std::cos(r) * s.x;
    m.b = -std::sin(r) * s.y;
    m.c = std::sin(r) * s.x;
    m.d = std::cos(r) * s.y;
    m.tx = p.x - (c.x * m.a + c.y * m.b);
    m.ty = p.y - (c.x * m.c + c.y * m.d);
    return m;
}

void SuperGridGeometryTool::extractScale(Vec2T<float>& scale, float& radians, const AffineT<float>* m)
{
    radians = std::atan2(m->c, m->a);
    scale = {std::sqrt(m->a * m->a + m->b * m->b), std::sqrt(m->c * m->c + m->d * m->d)};
}

// ---- PointModel

PointModel::PointModel(const rapidjson::Value& json, const Vec2T<float>& size, SuperGridLayoutModel* model,
                       int index)
    : mIndex(index), mModel(model)
{
    if (!json.IsObject())
        return;
    const auto movable = json.FindMember("movable");
    if (movable != json.MemberEnd() && movable->value.IsBool())
        mMovable = movable->value.GetBool();
    const auto idx = json.FindMember("index");
    if (idx != json.MemberEnd() && idx->value.IsInt())
        mIndex = idx->value.GetInt();
    const auto id = json.FindMember("id");
    if (id == json.MemberEnd() || !id->value.IsString())
        return;
    mId = id->value.GetString();
    const auto x = json.FindMember("x");
    const auto y = json.FindMember("y");
    // The first matching form decides the type: explicit x and y, then a corner name, then a
    // scalar on a vector, then a crossing. A corner with its own x and y thus keeps those. Values
    // are fractions of size: x = 0.25 in a layout 200 wide becomes 50.
    if (x != json.MemberEnd() && y != json.MemberEnd()) {
        float fx = 0.0f, fy = 0.0f;
        readNumber(x->value, fx);
        readNumber(y->value, fy);
        mPosition = mDefaultPosition = {fx * size.x, fy * size.y};
        mType = kAbsolute;
    } else if (SuperGridGeometryTool::isEdgePoint(mId)) {
        const Vec2T<float> n = SuperGridGeometryTool::transformEdgePointToPointModelWithId(mId);
        mPosition = mDefaultPosition = {n.x * size.x, n.y * size.y};
        mType = kAbsolute;
    } else if (SuperGridGeometryTool::isPointOnVector(json)) {
        mType = kOnVector;
        if (json["scalar"].IsNumber())
            mScalar = static_cast<float>(json["scalar"].GetDouble());
        mDefaultScalar = mScalar;
        // Only the id is kept, because the vectors are loaded after the points; getPosition looks
        // the vector up each time.
        mVectorId = readString(json, "vector");
    } else if (SuperGridGeometryTool::isCrossVector(json)) {
        mType = kCrossing;
        // The place of a crossing follows from its two vectors, so this overrides a movable flag
        // read above.
        mMovable = false;
        mCrossingVectorId = readString(json, "vector");
        mCrossVectorId = readString(json, "crossVector");
    }
}

PointModel::PointModel(const std::string& id, const Vec2T<float>& normalised, const Vec2T<float>& size,
                       SuperGridLayoutModel* model, int index)
    : mIndex(index), mType(kAbsolute), mModel(model), mPosition(normalised.x * size.x, normalised.y * size.y),
      mDefaultPosition(mPosition), mId(id)
{
}

// Absolute points return their stored pixels; the others are computed anew from their vectors,
// which ask for the positions of their end points and so call back into this method. A failure
// returns (0, 0), which is also a valid corner, so callers must look at resolved to tell them
// apart.
Vec2T<float> PointModel::getPosition(bool* resolved) const
{
    bool ignored = false;
    bool* ok = resolved ? resolved : &ignored;
    // Points that depend on themselves through their vectors would recurse without end.
    static thread_local int depth = 0;
    // Absolute points are exempt since they end the recursion. The check comes before the guard is
    // created, so this early return leaves the counter unchanged.
    if (mType != kAbsolute && depth >= kMaxDependencyDepth) {
        JXLogError("grid layout: point %s depends on itself", mId.c_str());
        *ok = false;
        return {0.0f, 0.0f};
    }
    // The destructor lowers the counter on each return path below; an unbalanced counter would
    // make later, valid lookups on this thread fail.
    struct DepthGuard {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
    } guard;
    switch (mType) {
    case kAbsolute:
        *ok = true;
        return mPosition;
    case kOnVector: {
        const VectorModel* v = mModel ? mModel->getVectorById(mVectorId) : nullptr;
        if (!v) {
            *ok = false;
            return {0.0f, 0.0f};
        }
        return v->getScalarPosition(mScalar, ok);
    }
    case kCrossing: {
        const VectorModel* v = mModel ? mModel->getVectorById(mCrossVectorId) : nullptr;
        const VectorModel* other = mModel ? mModel->getVectorById(mCrossingVectorId) : nullptr;
        if (!v || !other) {
            *ok = false;
            return {0.0f, 0.0f};
        }
        return v->getCrossPosition(other, ok);
    }
    default:
        return {0.0f, 0.0f};
    }
}

// Absolute points are kept inside the layout. A point on a vector can only slide: the target is
// projected onto the vector and stored as a scalar within 0..1. On a vector from (0, 50) to (200,
// 50) the target (150, 90) gives 0.75, so the point ends at (150, 50). Crossings ignore the call.
void PointModel::setPosition(const Vec2T<float>& p)
{
    if (mType == kAbsolute) {
        const Vec2T<float> size = mModel ? mModel->getSize() : Vec2T<float>();
        mPosition = {SuperGridGeometryTool::clamp(p.x, 0.0f, size.x), SuperGridGeometryTool::clamp(p.y, 0.0f, size.y)};
    } else if (mType == kOnVector) {
        Vec2T<float> s, e;
        bool ok = false;
        getScalarVectorStartAndEnd(s, e, &ok);
        if (!ok)
            return;
        const Vec2T<float> rel(p.x - s.x, p.y - s.y);
        mScalar = SuperGridGeometryTool::clamp(SuperGridGeometryTool::projectPercent(rel, s, e), 0.0f, 1.0f);
    }
}

void PointModel::movePositionBy(const Vec2T<float>& d)
{
    if (mType == kAbsolute) {
        setPosition({mPosition.x + d.x, mPosition.y + d.y});
    } else if (mType == kOnVector) {
        bool ok = false;
        const Vec2T<float> current = getPosition(&ok);
        if (ok)
            setPosition({current.x + d.x, current.y + d.y});
    }
}

// Stores the scalar without the limit that setPosition applies; a value outside 0..1 puts the
// point on the extension of the vector.
void PointModel::setVectorPointScalar(float scalar)
{
    if (mType == kOnVector)
        mScalar = scalar;
}

void PointModel::reset()
{
    mPosition = mDefaultPosition;
}

void PointModel::getScalarVectorStartAndEnd(Vec2T<float>& start, Vec2T<float>& end, bool* resolved) const
{
    const VectorModel* v = mType == kOnVector && mModel ? mModel->getVectorById(mVectorId) : nullptr;
    if (!v) {
        if (resolved)
            *resolved = false;
        return;
    }
    v->getStartAndEndPosition(start, end, resolved);
}

// The result is in degrees, with y downwards: a vector that points straight down gives 90. An
// unresolved vector, or one whose ends coincide, gives 0.
float PointModel::getScalarVectorAngle() const
{
    Vec2T<float> s, e;
    bool ok = false;
    getScalarVectorStartAndEnd(s, e, &ok);
    if (!ok || (s.x == e.x && s.y == e.y))
        return 0.0f;
    return std::atan2(e.y - s.y, e.x - s.x) * 57.29578f;
}

void PointModel::toJson(GridJsonWriter& w) const
{
    w.StartObject();
    w.Key("index");
    w.Int(mIndex);
    w.Key("movable");
    w.Bool(mMovable);
    w.Key("id");
    w.String(mId.c_str());
    // Coordinates are divided by the layout size, which undoes the scaling in the constructor;
    // without a model they are written as they are.
    const Vec2T<float> size = mModel ? mModel->getSize() : Vec2T<float>(1.0f, 1.0f);
    if (mType == kCrossing) {
        w.Key("crossVector");
        w.String(mCrossVectorId.c_str());
        w.Key("vector");
        w.String(mCrossingVectorId.c_str());
    } else if (mType == kOnVector) {
        w.Key("vector");
        w.String(mVectorId.c_str());
        w.Key("scalar");
        w.Double(mScalar);
    } else if (mType == kAbsolute) {
        w.Key("x");
        w.Double(size.x != 0.0f ? mPosition.x / size.x : 0.0);
        w.Key("y");
        w.Double(size.y != 0.0f ? mPosition.y / size.y : 0.0);
    }
    w.EndObject();
}

// ---- VectorModel

VectorModel::VectorModel(const rapidjson::Value& json, SuperGridLayoutModel* model, int index)
    : mIndex(index), mModel(model)
{
    if (json.IsObject()) {
        const auto idx = json.FindMember("index");
        if (idx != json.MemberEnd() && idx->value.IsInt())
            mIndex = idx->value.GetInt();
    }
    mId = readString(json, "id");
    mStartId = readString(json, "start");
    mEndId = readString(json, "end");
}

void VectorModel::toJson(GridJsonWriter& w) const
{
    w.StartObject();
    w.Key("index");
    w.Int(mIndex);
    w.Key("id");
    w.String(mId.c_str());
    w.Key("start");
    w.String(mStartId.c_str());
    w.Key("end");
    w.String(mEndId.c_str());
    w.EndObject();
}

// The ends are looked up among the working points, so vectors follow changes to those. If the
// start cannot be resolved, end is not written; use the two values only when resolved is true.
void VectorModel::getStartAndEndPosition(Vec2T<float>& start, Vec2T<float>& end, bool* resolved) const
{
    bool ignored = false;
    bool* ok = resolved ? resolved : &ignored;
    const PointModel* s = mModel ? mModel->getPointById(mStartId) : nullptr;
    const PointModel* e = mModel ? mModel->getPointById(mEndId) : nullptr;
    if (!s || !e) {
        *ok = false;
        return;
    }
    start = s->getPosition(ok);
    if (*ok)
        end = e->getPosition(ok);
}

Vec2T<float> VectorModel::getScalarPosition(float t, bool* resolved) const
{
    Vec2T<float> s, e;
    bool ok = false;
    getStartAndEndPosition(s, e, &ok);
    if (resolved)
        *resolved = ok;
    if (!ok)
        return {0.0f, 0.0f};
    return {s.x + t * (e.x - s.x), s.y + t * (e.y - s.y)};
}

// Intersects the endless lines through both vectors by determinants, so the crossing may lie
// outside either segment. Lines (0, 50)-(100, 50) and (30, 0)-(30, 80) give d = 8000, a = -5000
// and b = 2400, hence x = 240000 / 8000 = 30 and y = 400000 / 8000 = 50. other must not be null;
// getPosition checks that.
Vec2T<float> VectorModel::getCrossPosition(const VectorModel* other, bool* resolved) const
{
    bool ignored = false;
    bool* ok = resolved ? resolved : &ignored;
    Vec2T<float> p1, p2, p3, p4;
    getStartAndEndPosition(p1, p2, ok);
    if (!*ok)
        return {0.0f, 0.0f};
    other->getStartAndEndPosition(p3, p4, ok);
    if (!*ok)
        return {0.0f, 0.0f};
    const float d = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    // d is zero for parallel lines and for a vector whose ends coincide; there is no single
    // crossing then.
    if (d == 0.0f) {
        *ok = false;
        return {0.0f, 0.0f};
    }
    const float a = p1.x * p2.y - p1.y * p2.x;
    const float b = p3.x * p4.y - p3.y * p4.x;
    *ok = true;
    return {(a * (p3.x - p4.x) - (p1.x - p2.x) * b) / d, (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / d};
}

// ---- SuperGridLayoutModel

SuperGridLayoutModel::SuperGridLayoutModel(const rapidjson::Value& json, const Vec2T<float>& size, int index)
    : mSize(size), mIndex(index)
{
    loadFromJson(json, size);
}

SuperGridLayoutModel::~SuperGridLayoutModel()
{
    clear();
}

void SuperGridLayoutModel::clear()
{
    for (auto& p : mPoints)
        delete p.second;
    for (auto& p : mSourcePoints)
        delete p.second;
    for (auto& v : mVectors)
        delete v.second;
    for (SuperGridPolygonModel* c : mCells)
        delete c;
    mPoints.clear();
    mSourcePoints.clear();
    mVectors.clear();
    mCells.clear();
}

void SuperGridLayoutModel::loadFromJson(const rapidjson::Value& json, const Vec2T<float>& size)
{
    if (!json.IsObject()) {
        JXLogError("grid layout: the layout is not a JSON object");
        return;
    }
    mId = readString(json, "id");
    const auto idx = json.FindMember("index");
    if (idx != json.MemberEnd() && idx->value.IsInt())
        mIndex = idx->value.GetInt();
    const auto points = json.FindMember("points");
    if (points != json.MemberEnd() && points->value.IsArray()) {
        int i = 0;
        for (const auto& element : points->value.GetArray()) {
            auto* point = new PointModel(element, size, this, i++);
            addSourcePoint(point, point->id());
        }
    }
    const auto vectors = json.FindMember("vectors");
    if (vectors != json.MemberEnd() && vectors->value.IsArray()) {
        int i = 0;
        for (const auto& element : vectors->value.GetArray()) {
            auto* vector = new VectorModel(element, this, i++);
            // On a duplicate id the first vector wins; the map did not take the new one, so it is
            // deleted here.
            if (!mVectors.emplace(vector->id(), vector).second)
                delete vector;
        }
    }
    const auto frames = json.FindMember("frames");
    if (frames != json.MemberEnd() && frames->value.IsArray()) {
        for (const auto& element : frames->value.GetArray()) {
            auto* cell = new SuperGridPolygonModel(element, this);
            // A frame may name a corner that the points array does not list. Such a corner is
            // created here from its name, so in a 200 x 100 layout RIGHT_BOTTOM becomes (200,
            // 100). The points must already be loaded, or a corner with its own coordinates would
            // lose them.
            for (const std::string& id : cell->pointIds()) {
                if (!SuperGridGeometryTool::isEdgePoint(id) || mSourcePoints.count(id))
                    continue;
                const int n = static_cast<int>(mSourcePoints.size());
                addSourcePoint(new PointModel(id, SuperGridGeometryTool::transformEdgePointToPointModelWithId(id),
                                              size, this, n - 1),
                               id);
            }
            mCells.push_back(cell);
        }
        for (SuperGridPolygonModel* cell : mCells)
            cell->insetPolygon(mInset);
    }
    const std::string active = readString(json, "activePoint");
    if (!active.empty() && mSourcePoints.count(active))
        mActivePoint = active;
    updatePointIDs();
}

// Takes ownership of point. If the id is already present, the earlier point stays and the new one
// is deleted, so callers must not use the pointer afterwards.
void SuperGridLayoutModel::addSourcePoint(PointModel* point, const std::string& id)
{
    if (!point)
        return;
    if (!mSourcePoints.emplace(id, point).second) {
        delete point;
        return;
    }
    if (!mPoints.count(id))
        mPoints.emplace(id, new PointModel(*point));
}

// Builds the orders by which points are addressed by number: one list for absolute points, one for
// points on vectors, crossings in neither. The points and sliders arrays of the settings follow
// these orders, so another sort would hand values to other points. It has to run after the last
// point is added.
void SuperGridLayoutModel::updatePointIDs()
{
    mCornerPointIds.clear();
    mVectorPointIds.clear();
    for (const auto& p : mSourcePoints) {
        if (p.second->getPointType() == PointModel::kAbsolute)
            mCornerPointIds.push_back(p.first);
        else if (p.second->getPointType() == PointModel::kOnVector)
            mVectorPointIds.push_back(p.first);
    }
    for (std::vector<std::string>* ids : {&mCornerPointIds, &mVectorPointIds}) {
        std::stable_sort(ids->begin(), ids->end(), [this](const std::string& a, const std::string& b) {
            return mSourcePoints.at(a)->index() < mSourcePoints.at(b)->index();
        });
        // Closes gaps in the numbering of each list, so absolute points with indices 0, 3 and 5
        // become 0, 1 and 2. The source points are renumbered; working copies keep the index they
        // were copied with.
        for (size_t i = 0; i < ids->size(); ++i)
            mSourcePoints.at((*ids)[i])->setIndex(static_cast<int>(i));
    }
}

std::string SuperGridLayoutModel::getCornerPointID(int i) const { return at(mCornerPointIds, i); }
std::string SuperGridLayoutModel::getVectorPointID(int i) const { return at(mVectorPointIds, i); }
std::string SuperGridLayoutModel::getMoveButtonID(int i) const { return at(mMoveButtonIds, i); }
int SuperGridLayoutModel::getCornerPointIndex(const std::string& id) const { return positionOf(mCornerPointIds, id); }
int SuperGridLayoutModel::getVectorPointIndex(const std::string& id) const { return positionOf(mVectorPointIds, id); }
int SuperGridLayoutModel::getMoveButtonIndex(const std::string& id) const { return positionOf(mMoveButtonIds, id); }

PointModel* SuperGridLayoutModel::getPointById(const std::string& id) const { return findIn(mPoints, id); }
PointModel* SuperGridLayoutModel::getSourcePointById(const std::string& id) const { return findIn(mSourcePoints, id); }
VectorModel* SuperGridLayoutModel::getVectorById(const std::string& id) const { return findIn(mVectors, id); }

void SuperGridLayoutModel::getPoints(std::vector<PointModel*>& out) const
{
    for (const auto& p : mPoints)
        out.push_back(p.second);
}

void SuperGridLayoutModel::getMovablePoints(std::vector<PointModel*>& out) const
{
    for (const auto& p : mPoints)
        if (p.second->isMoveable())
            out.push_back(p.second);
}

// Changes both copies to keep them in step: vectors see the working one, while toJson writes the
// source. An unknown id is ignored.
void SuperGridLayoutModel::setPoint(const std::string& id, const Vec2T<float>& position)
{
    PointModel* source = getSourcePointById(id);
    PointModel* working = getPointById(id);
    if (!source || !working)
        return;
    source->setPosition(position);
    working->setPosition(position);
}

void SuperGridLayoutModel::movePoint(const std::string& id, const Vec2T<float>& delta)
{
    PointModel* source = getSourcePointById(id);
    PointModel* working = getPointById(id);
    if (!source || !working)
        return;
    source->movePositionBy(delta);
    working->movePositionBy(delta);
}

void SuperGridLayoutModel::setPointScalar(const std::string& id, float scalar)
{
    PointModel* source = getSourcePointById(id);
    PointModel* working = getPointById(id);
    if (!source || !working)
        return;
    source->setVectorPointScalar(scalar);
    working->setVectorPointScalar(scalar);
}

void SuperGridLayoutModel::updateEdgeInset(float inset)
{
    mInset = inset;
    for (SuperGridPolygonModel* cell : mCells)
        cell->insetPolygon(inset);
}

void SuperGridLayoutModel::reset()
{
    for (auto& p : mSourcePoints)
        p.second->reset();
    for (auto& p : mPoints)
        p.second->reset();
    for (SuperGridPolygonModel* cell : mCells)
        cell->insetPolygon(mInset);
    resetActive();
}

void SuperGridLayoutModel::resetActive()
{
    mActivePoint.clear();
    mActiveMoveButton.clear();
}

void SuperGridLayoutModel::toJson(GridJsonWriter& w) const
{
    w.StartObject();
    if (!mActiveMoveButton.empty()) {
        w.Key("activeMoveButton");
        w.String(mActiveMoveButton.c_str());
    }
    if (!mActivePoint.empty()) {
        w.Key("activePoint");
        w.String(mActivePoint.c_str());
    }
    w.Key("index");
    w.Int(mIndex);
    w.Key("id");
    w.String(mId.c_str());
    w.Key("points");
    w.StartArray();
    // The source points carry the indices from updatePointIDs, which restore the corner and vector
    // order when the JSON is loaded again.
    for (const auto& p : mSourcePoints)
        p.second->toJson(w);
    w.EndArray();
    w.Key("vectors");
    w.StartArray();
    for (const auto& v : mVectors)
        v.second->toJson(w);
    w.EndArray();
    w.Key("frames");
    w.StartArray();
    for (const SuperGridPolygonModel* c : mCells)
        c->toJson(w);
    w.EndArray();
    w.EndObject();
}

// ---- SuperGridLayoutManager

const Vec2T<float> SuperGridLayoutManager::kGridDisplaySize(60.0f, 60.0f);

// Created on first use, which C++ makes thread-safe for a local static, and never deleted here, so
// the pointer stays usable during shutdown.
SuperGridLayoutManager* SuperGridLayoutManager::shared()
{
    static SuperGridLayoutManager* const instance = new SuperGridLayoutManager(GetGridLayoutDefineContent());
    return instance;
}

SuperGridLayoutManager::SuperGridLayoutManager(const std::string& table)
{
    mDocument.Parse(table.c_str(), table.size());
    if (mDocument.HasParseError() || !mDocument.IsArray()) {
        JXLogError("grid layouts: the layout table is not a JSON array");
        return;
    }
    int k = 0;
    for (const auto& element : mDocument.GetArray()) {
        if (!element.IsObject())
            continue;
        // Only ids with a dash are listed. k also counts the objects without one, so a listed
        // entry keeps its place among the objects of the table.
        const std::string id = readString(element, "id");
        if (id.find('-') != std::string::npos)
            mLayouts.push_back({id, k});
        ++k;
    }
}

// Counts the frames straight from the JSON without building a model. An index outside the list and
// a layout without a frames array both give 0.
int SuperGridLayoutManager::numPolygonById(int index) const
{
    if (index < 0 || index >= static_cast<int>(getGridListSize()))
        return 0;
    const rapidjson::Value& layout = mDocument[static_cast<rapidjson::SizeType>(index)];
    if (!layout.IsObject())
        return 0;
    const auto frames = layout.FindMember("frames");
    return frames != layout.MemberEnd() && frames->value.IsArray() ? static_cast<int>(frames->value.Size()) : 0;
}

// The caller owns the returned model, and an index outside the list gives null. Point positions
// are scaled to size while loading.
SuperGridLayoutModel* SuperGridLayoutManager::createGridLayout(int index, const Vec2T<float>& size) const
{
    if (index < 0 || index >= static_cast<int>(getGridListSize()))
        return nullptr;
    return new SuperGridLayoutModel(mDocument[static_cast<rapidjson::SizeType>(index)], size, index);
}

} // namespace Core
} // namespace NQVideoEngine
