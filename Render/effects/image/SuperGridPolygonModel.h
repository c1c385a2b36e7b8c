#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/image/SuperGridLayout.h"

namespace NQVideoEngine {
namespace Core {

class PLShape;

// One cell of a grid layout: its outline as point identifiers and the inset outlines built from them.
class SuperGridPolygonModel {
public:
    SuperGridPolygonModel(const rapidjson::Value& json, SuperGridLayoutModel* model);

    void toJson(GridJsonWriter& writer) const;
    // Rebuilds the outlines from the current point positions, shrunk by inset (0 grows them by one pixel).
    void insetPolygon(float inset);
    Vec4T<float> getBounds() const;
    Vec2T<float> getWeightCenter() const;
    bool isPointInside(const Vec2T<float>& p) const;
    // Places an image of imageSize centred on the bounds, scaled by the fit type (1 to 6).
    AffineT<float> getFitTransform(const Vec2T<float>& imageSize, int fitType) const;
    void updatePolygonPoint(std::vector<Vec2T<float>> points);
    // One path per outline; corners rounded when 0 < roundCorner <= 1.
    void getPolygonPathCommands(const std::shared_ptr<PLShape>& shape, float roundCorner) const;

    const std::string& id() const { return mId; }
    const std::vector<std::string>& pointIds() const { return mPointIds; }
    const std::vector<std::vector<Vec2T<float>>>& outlines() const { return mOutlines; }

private:
    SuperGridLayoutModel* mModel = nullptr;
    std::string mId;
    std::vector<std::string> mPointIds;
    std::vector<std::vector<Vec2T<float>>> mOutlines;
};

} // namespace Core
} // namespace NQVideoEngine
