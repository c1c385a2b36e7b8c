#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

class Config;
class RenderAVLayer;
class RenderContext;

// The main composition of a filter template: its clock wraps any time into its own duration.
class FilterMainComp : public RenderComp {
public:
    FilterMainComp(RenderComp* parent, const std::string& name);
    bool setCurrentCompTime(const TimeUnit& t) override;
};

enum FilterTranslateDirection {
    FilterTranslateHorizontal = 0,
    FilterTranslateVertical = 1,
};

// Filter templates laid over a player's frame, each as a layer covering the frame in the filter group of the
// player's main composition. Removals are queued and carried out at the start of the next frame. No lock:
// called on the render thread between frames, or under the player's draw lock.
class FilterManager {
public:
    explicit FilterManager(RenderContext* context);
    ~FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    // Adds the filter (or re-places one already added, moving it to the bottom of the group) moved by (x, y)
    // pixels from the centre; its id (the main composition name), or empty for anything but a filter
    // template. The Config stays the caller's and must outlive the filter.
    std::string addFilter(Config* config, float x, float y);
    // Loads the template into the player without placing it; its main composition, or null.
    RenderComp* loadFilterTemplate(Config* config);
    void removeFilter(const std::string& id);
    void removeAll();
    // Carries out the queued removals, or (all) removes every filter.
    void clearRemovedFilter(bool all);

    void setFilterEnable(const std::string& id, bool enable);
    void setFilterAlpha(const std::string& id, float alpha);
    // 0 for an unknown id.
    float getFilterAlpha(const std::string& id) const;
    // Centre moved by (x, y) pixels.
    void translateFilter(const std::string& id, float x, float y);
    // Centre moved by a fraction of the frame (0 centred, 1 a whole frame right or down).
    void translateFilter(const std::string& id, FilterTranslateDirection direction, float offset);
    // True when an enabled filter's centre lies within half a frame around the frame.
    bool hasVisibleFilter() const;

    // The filter's layer, or null.
    RenderAVLayer* filterLayer(const std::string& id) const;

private:
    void applyLayout(RenderAVLayer* layer, Config* config, double x, double y) const;
    void removeEntries(const std::string& id);

    std::map<std::string, std::pair<RenderAVLayer*, Config*>> mFilters;
    std::map<std::string, std::vector<RenderComp*>> mFilterComps;
    std::map<std::string, std::vector<std::string>> mFilterSources;
    std::deque<std::string> mPendingRemovals;
    RenderContext* mContext;
};

} // namespace Core
} // namespace NQVideoEngine
