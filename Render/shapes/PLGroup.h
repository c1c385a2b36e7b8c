#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AffineT.h"
#include "properties/NamedStreamCollector.h"

namespace NQVideoEngine {
namespace Core {

class IndexedGroupStream;
class PLPath;
class RenderLayer;
class TimeUnit;

// A group of vector shapes ("ADBE Vector Group") with its contents group. The shape items and their drawing
// belong to the vector shape subsystem, which is not part of this build: a group holds no items and draws
// nothing.
class PLGroup : public NamedStreamCollector {
public:
    static const char* const kMatchName;
    static const char* const kContentsMatchName;

    // What a draw collects: the accumulated opacity and transform, and every path drawn with its transform.
    struct ShapeCollectData {
        float opacity = 100;
        AffineT<double> transform;
        std::string key;
        std::vector<std::shared_ptr<PLPath>> paths;
        std::vector<AffineT<double>> transforms;

        ShapeCollectData() = default;
        ShapeCollectData(const ShapeCollectData&) = delete;
        ShapeCollectData& operator=(const ShapeCollectData&) = delete;
        // Takes over the paths, leaving other empty.
        ShapeCollectData& operator=(ShapeCollectData&& other) noexcept;
    };

    explicit PLGroup(RenderLayer* layer);
    // A group whose contents group carries another match name (the root group of a shape layer).
    PLGroup(RenderLayer* layer, const std::string& contentsMatchName);
    PLGroup(const PLGroup& other);
    PLGroup& operator=(const PLGroup&) = delete;
    ~PLGroup() override;

    void setParent(RenderLayer* layer) { mLayer = layer; }
    RenderLayer* parent() const { return mLayer; }
    const std::shared_ptr<IndexedGroupStream>& contentsGroup() const { return mContents; }

    void prepareForTime(const TimeUnit& time);
    // Draws the tree into the current destination and appends what it drew; false when nothing was drawn.
    bool draw(const TimeUnit& time, ShapeCollectData& collect);
    void unprepare();

private:
    RenderLayer* mLayer;
    std::shared_ptr<IndexedGroupStream> mContents;
};

} // namespace Core
} // namespace NQVideoEngine
