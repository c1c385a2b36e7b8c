#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// The address of one stream of one layer: "<comp>:<layer>" followed by "$$<index>:<match name>" for each
// level of the stream tree below the layer (12:5$$0:ADBE Transform Group$$0:ADBE Opacity). Without steps the
// text is a layer key. The composition id never carries the template's instance prefix.
class TemplateStreamPathData {
public:
    struct Step {
        int32_t index = 0; // the child's position in an indexed group; 0 for a named group
        std::string name; // the child's match name

        bool operator==(const Step& other) const { return index == other.index && name == other.name; }
    };

    // The pieces of a path, or null when it has no "<comp>:<layer>" head. "$" and "$$" both separate steps,
    // an instance prefix before "&" and a suffix after "-" of the layer part are dropped.
    static std::shared_ptr<TemplateStreamPathData> CreateStreamPathData(const std::string& path);

    // The composition id read as a decimal number by strtol rules (0 when it has no digits).
    long getCompIdNumber() const;
    std::string generateStreamPath() const;

    std::string layerId;
    std::string compId;
    std::vector<Step> streams;
};

} // namespace Core
} // namespace NQVideoEngine
