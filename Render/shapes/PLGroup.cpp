#include "shapes/PLGroup.h"

#include "properties/IndexedGroupStream.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLGroup::kMatchName = "ADBE Vector Group";
const char* const PLGroup::kContentsMatchName = "ADBE Vectors Group";

PLGroup::ShapeCollectData& PLGroup::ShapeCollectData::operator=(ShapeCollectData&& other) noexcept
{
    opacity = other.opacity;
    transform = other.transform;
    key = std::move(other.key);
    paths = std::move(other.paths);
    transforms = std::move(other.transforms);
    other.paths.clear();
    other.transforms.clear();
    return *this;
}

PLGroup::PLGroup(RenderLayer* layer)
    : PLGroup(layer, kContentsMatchName)
{
}

PLGroup::PLGroup(RenderLayer* layer, const std::string& contentsMatchName)
    : NamedStreamCollector(kMatchName, "Group")
    , mLayer(layer)
    , mContents(std::make_shared<IndexedGroupStream>(contentsMatchName, "Contents"))
{
    rootStream()->addStream(mContents);
}

PLGroup::PLGroup(const PLGroup& other)
    : NamedStreamCollector(other)
    , mLayer(other.mLayer)
    , mContents(std::make_shared<IndexedGroupStream>(*other.mContents))
{
    rootStream()->addStream(mContents);
}

PLGroup::~PLGroup() = default;

void PLGroup::prepareForTime(const TimeUnit&) { }

bool PLGroup::draw(const TimeUnit&, ShapeCollectData&)
{
    return false;
}

void PLGroup::unprepare() { }

} // namespace Core
} // namespace NQVideoEngine
