#pragma once

#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/AffineT.h"
#include "core/JsonText.h"
#include "core/Vec2T.h"
#include "core/Vec4T.h"

namespace NQVideoEngine {
namespace Core {

class SuperGridLayoutModel;
class SuperGridPolygonModel;

using GridJsonWriter = NQVideoEngine::Core::JsonTextWriter;

// The built-in table of collage layouts: a JSON array of layout objects, assembled once.
const std::string& GetGridLayoutDefineContent();

struct SuperGridGeometryTool {
    static bool isEdgePoint(const std::string& id);
    static bool isPointOnVector(const rapidjson::Value& json);
    static bool isCrossVector(const rapidjson::Value& json);
    // Normalised position of an edge name; any other text gives (0, 1).
    static Vec2T<float> transformEdgePointToPointModelWithId(const std::string& id);
    static float clamp(float v, float lo, float hi);
    // Fraction of v (relative to a) along b - a; 0 for a degenerate segment.
    static float projectPercent(const Vec2T<float>& v, const Vec2T<float>& a, const Vec2T<float>& b);
    static Vec2T<float> project(const Vec2T<float>& v, const Vec2T<float>& a, const Vec2T<float>& b);
    static float distanceBetween(const Vec2T<float>& a, const Vec2T<float>& b);
    static float angleBetween(const Vec2T<float>& a, const Vec2T<float>& b);
    static Vec2T<float> scalePoint(const Vec2T<float>& p, float s);
    static Vec2T<float> getRectCenter(const Vec4T<float>& r);
    static Vec4T<float> createRectFromCorner(const Vec2T<float>& p1, const Vec2T<float>& p2, const Vec2T<float>& p3,
                                             const Vec2T<float>& p4);
    // T(p) R(degrees) S(s) T(-c).
    static AffineT<float> createTransformWithCenter(const Vec2T<float>& c, const Vec2T<float>& p,
                                                    const Vec2T<float>& s, float degrees);
    static void extractScale(Vec2T<float>& scale, float& radians, const AffineT<float>* m);
};

class MoveablePoint {
protected:
    ~MoveablePoint() = default;
};

// A named point of a layout: absolute (type 0), sliding on a vector (type 1) or at a crossing of two (type 2).
class PointModel : public MoveablePoint {
public:
    enum Type { kAbsolute = 0, kOnVector = 1, kCrossing = 2 };
    // Deepest chain of points resolved through vectors before a layout counts as cyclic.
    static constexpr int kMaxDependencyDepth = 64;

    PointModel(const rapidjson::Value& json, const Vec2T<float>& size, SuperGridLayoutModel* model, int index);
    PointModel(const std::string& id, const Vec2T<float>& normalised, const Vec2T<float>& size,
               SuperGridLayoutModel* model, int index);
    PointModel(const PointModel& other) = default;
    virtual ~PointModel() = default;

    virtual void movePositionBy(const Vec2T<float>& delta);
    virtual void setPosition(const Vec2T<float>& position);
    virtual void toJson(GridJsonWriter& writer) const;

    Vec2T<float> getPosition(bool* resolved) const;
    int getPointType() const { return mType; }
    bool isMoveable() const { return mMovable; }
    float getScalar() const { return mScalar; }
    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    const std::string& id() const { return mId; }
    void setVectorPointScalar(float scalar);
    void reset();
    void getScalarVectorStartAndEnd(Vec2T<float>& start, Vec2T<float>& end, bool* resolved) const;
    float getScalarVectorAngle() const;

private:
    int mIndex = 0;
    bool mMovable = true;
    int mType = -1;
    SuperGridLayoutModel* mModel = nullptr;
    Vec2T<float> mPosition;
    Vec2T<float> mDefaultPosition;
    std::string mVectorId;
    float mScalar = 0.0f;
    float mDefaultScalar = 0.0f;
    std::string mCrossVectorId;
    std::string mCrossingVectorId;
    std::string mId;
};

// A named segment between two points of a layout.
class VectorModel {
public:
    VectorModel(const rapidjson::Value& json, SuperGridLayoutModel* model, int index);

    void toJson(GridJsonWriter& writer) const;
    Vec2T<float> getScalarPosition(float scalar, bool* resolved) const;
    void getStartAndEndPosition(Vec2T<float>& start, Vec2T<float>& end, bool* resolved) const;
    // Crossing of the infinite lines through this vector and other; unresolved when they are parallel.
    Vec2T<float> getCrossPosition(const VectorModel* other, bool* resolved) const;
    const std::string& id() const { return mId; }

private:
    int mIndex = 0;
    SuperGridLayoutModel* mModel = nullptr;
    std::string mId;
    std::string mStartId;
    std::string mEndId;
};

// One layout loaded for a size in pixels: its points, vectors and cells.
class SuperGridLayoutModel {
public:
    SuperGridLayoutModel(const rapidjson::Value& json, const Vec2T<float>& size, int index);
    virtual ~SuperGridLayoutModel();
    SuperGridLayoutModel(const SuperGridLayoutModel&) = delete;
    SuperGridLayoutModel& operator=(const SuperGridLayoutModel&) = delete;

    void loadFromJson(const rapidjson::Value& json, const Vec2T<float>& size);
    void toJson(GridJsonWriter& writer) const;
    void addSourcePoint(PointModel* point, const std::string& id);
    void updatePointIDs();

    int numCornerPoints() const { return static_cast<int>(mCornerPointIds.size()); }
    int numVectorPoints() const { return static_cast<int>(mVectorPointIds.size()); }
    int numMoveButtons() const { return static_cast<int>(mMoveButtonIds.size()); }
    int numPolygons() const { return static_cast<int>(mCells.size()); }
    std::string getCornerPointID(int i) const;
    std::string getVectorPointID(int i) const;
    std::string getMoveButtonID(int i) const;
    int getCornerPointIndex(const std::string& id) const;
    int getVectorPointIndex(const std::string& id) const;
    int getMoveButtonIndex(const std::string& id) const;

    PointModel* getPointById(const std::string& id) const;
    PointModel* getSourcePointById(const std::string& id) const;
    VectorModel* getVectorById(const std::string& id) const;
    void getPoints(std::vector<PointModel*>& out) const;
    void getMovablePoints(std::vector<PointModel*>& out) const;
    Vec2T<float> getSize() const { return mSize; }
    float getInset() const { return mInset; }
    int index() const { return mIndex; }
    const std::string& id() const { return mId; }

    void setPoint(const std::string& id, const Vec2T<float>& position);
    void movePoint(const std::string& id, const Vec2T<float>& delta);
    void setPointScalar(const std::string& id, float scalar);
    void updateEdgeInset(float inset);
    void reset();
    void resetActive();
    bool isActive() const { return !mActivePoint.empty() || !mActiveMoveButton.empty(); }
    const std::string& activePoint() const { return mActivePoint; }

    const std::vector<SuperGridPolygonModel*>& cells() const { return mCells; }

private:
    void clear();

    Vec2T<float> mSize;
    float mInset = 0.0f;
    int mIndex = 0;
    std::string mId;
    std::map<std::string, PointModel*> mPoints;
    std::vector<std::string> mCornerPointIds;
    std::vector<std::string> mVectorPointIds;
    std::vector<std::string> mMoveButtonIds;
    std::string mActivePoint;
    std::string mActiveMoveButton;
    std::map<std::string, VectorModel*> mVectors;
    std::map<std::string, PointModel*> mSourcePoints;
    std::vector<SuperGridPolygonModel*> mCells;
};

// Serves the layouts of a JSON table (the built-in one by default); read-only after construction.
class SuperGridLayoutManager {
public:
    struct LayoutID {
        std::string id;
        int index = 0;
    };

    static const Vec2T<float> kGridDisplaySize;

    static SuperGridLayoutManager* shared();
    // A manager over another table, for checking tables other than the built-in one.
    explicit SuperGridLayoutManager(const std::string& table);

    size_t getGridListSize() const { return mLayouts.size(); }
    const std::vector<LayoutID>& layouts() const { return mLayouts; }
    int numPolygonById(int index) const;
    // A new model of the layout at that table position (caller owns), or null.
    SuperGridLayoutModel* createGridLayout(int index, const Vec2T<float>& size) const;

private:
    rapidjson::Document mDocument;
    std::vector<LayoutID> mLayouts;
};

} // namespace Core
} // namespace NQVideoEngine
