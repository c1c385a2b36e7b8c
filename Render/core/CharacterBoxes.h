#pragma once

#include <vector>

#include "core/RectT.h"

namespace NQVideoEngine {
namespace Core {

// Implemented by text layers: one axis-aligned box per drawn character of the current layout, in layer pixels.
class CharacterBoxes {
public:
    virtual ~CharacterBoxes() = default;
    virtual std::vector<RectT<float>> characterBoxes() const = 0;
};

} // namespace Core
} // namespace NQVideoEngine
