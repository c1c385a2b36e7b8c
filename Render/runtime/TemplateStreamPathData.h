#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// The address of one stream of one layer: "<comp>:<layer>" followed by "$$<index>:<match name>" for each
// level of the stream tree below the layer (3:12$$0:ADBE Transform Group$$1:ADBE Position).
class TemplateStreamPathData {
public:
    using Step = std::pair<int, std::string>;

    // The pieces of a path, or null when it has no "<comp>:<layer>" head or a step lacks its index.
    static std::shared_ptr<TemplateStreamPathData> CreateStreamPathData(const std::string& path);

    // The composition part read as a decimal number (-1 when it is not one).
    long long getCompIdNumber() const;
    std::string generateStreamPath() const;

    std::string compId;
    std::string layerKey;
    std::vector<Step> steps;
};

} // namespace Core
} // namespace NQVideoEngine
