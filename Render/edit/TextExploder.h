#pragma once

#include <cstdint>
#include <vector>

namespace NQVideoEngine {
namespace Core {
class RenderComp;
class RenderTextLayer;
} // namespace Core

namespace Tindra {

// Splits a text layer into one text layer per laid-out character, each placed where its character stood,
// and disables the source layer.
class TextExploder {
public:
    // 0 splits into character layers; any other value makes none.
    int32_t mode = 0;

    // False, changing nothing, unless layer is a layer of comp. Lays the text out for time (seconds), appends
    // the pieces to out and disables the source layer.
    bool explode(
        Core::RenderTextLayer* layer, Core::RenderComp* comp, double time, std::vector<Core::RenderTextLayer*>& out);
    bool validate(Core::RenderTextLayer* layer, Core::RenderComp* comp, double time);
    void explodeWords(
        Core::RenderTextLayer* layer, Core::RenderComp* comp, double time, std::vector<Core::RenderTextLayer*>& out);
    // Does nothing.
    void explodeLine(
        Core::RenderTextLayer* layer, Core::RenderComp* comp, double time, std::vector<Core::RenderTextLayer*>& out);
};

} // namespace Tindra
} // namespace NQVideoEngine
