#pragma once

#include <memory>
#include <string>

#include "core/RectT.h"
#include "properties/NamedStreamCollector.h"
#include "shapes/PLPathData.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class PLFlatten;
class TimeUnit;

// An animatable outline: a direction and a path value per time, and the flattened outline of the last time
// prepared.
class PLPath : public NamedStreamCollector {
public:
    static const char* const kMatchName;
    static const char* const kDirectionMatchName;
    static const char* const kShapeMatchName;

    PLPath();
    // Copies of the streams, the closed flag and the current value.
    PLPath(const PLPath& other);
    PLPath& operator=(const PLPath& other);
    ~PLPath() override;

    // Loads direction and path for the time and flattens again when the path changed or the scale moved by
    // more than a factor of 4 since the last flattening (tolerance 1 / scale); a new outline marks the path
    // changed.
    virtual void prepareForTime(const TimeUnit& time, float scale);

    // The box of the flattened outline in the path's own space.
    RectT<double> boundingBox() const;
    // A closed path through the four corners of r.
    static std::shared_ptr<PLPath> rect(const RectT<double>& r);

    bool closed() const { return mClosed; }
    int direction() const { return mDirection; }
    const PLPathData& currentPathData() const { return mPathData; }
    const std::shared_ptr<KeyframeStream>& directionStream() const { return mDirectionStream; }
    const std::shared_ptr<KeyframeStream>& shapeStream() const { return mShapeStream; }
    const PLFlatten& flatten() const { return *mFlatten; }

protected:
    // A path whose group and shape stream carry other names (masks).
    PLPath(const std::string& matchName, const std::string& name, const std::string& shapeMatchName,
        const std::string& shapeName);
    // Replaces a stream of the group by a deep copy of source.
    std::shared_ptr<KeyframeStream> replaceByCopy(
        const std::shared_ptr<KeyframeStream>& current, const std::shared_ptr<KeyframeStream>& source);

private:
    void copyPathPart(const PLPath& other);

    std::shared_ptr<KeyframeStream> mDirectionStream;
    std::shared_ptr<KeyframeStream> mShapeStream;
    std::unique_ptr<PLFlatten> mFlatten;
    bool mClosed = false;
    int mDirection = 1;
    PLPathData mPathData;
    float mFlattenScale = 0;
};

} // namespace Core
} // namespace NQVideoEngine
