#pragma once

#include "template/TemplateAsset.h"

#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A replaceable asset with the spans of template time in which it is shown.
struct TemplateAssetTimeRange {
    struct TimeRange {
        double start = 0; // seconds
        double end = 0; // seconds, never before start
        std::string layerId; // the layer that shows the asset in this span
    };

    TemplateAsset asset;
    std::vector<TimeRange> ranges;
};

} // namespace Core
} // namespace NQVideoEngine
