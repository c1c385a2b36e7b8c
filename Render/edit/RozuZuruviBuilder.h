#pragma once

#include <string>
#include <vector>

#include "edit/RozuZuruviOptions.h"

namespace NQVideoEngine {
namespace Core {
class RenderComp;
}

namespace Tindra {

// Builds a kinetic-typography animation into a composition: one 3-D text layer per line, hung on a null and
// stacked below the previous line, the stack turning by a quarter turn at random lines, each line animated in
// by a preset, and one camera easing from line to line so that each line fills a share of the view width.
class RozuZuruviBuilder {
public:
    // The options of the SRT file's items.
    explicit RozuZuruviBuilder(const std::string& srtPath);
    explicit RozuZuruviBuilder(RozuZuruviOptions options);

    // Adds the layers and keyframes of the current options to comp and records the layers; nothing without
    // subtitles. Removes nothing.
    void build(Core::RenderComp* comp);
    // Removes and deletes the recorded layers still in comp (the composition passed to build).
    void clear(Core::RenderComp* comp);

    RozuZuruviOptions options;
    // Camera null, camera, then per line its null and its text layer.
    std::vector<std::string> layerIds;
};

} // namespace Tindra
} // namespace NQVideoEngine
