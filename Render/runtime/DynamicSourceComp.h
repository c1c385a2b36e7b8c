#pragma once

#include <string>

#include "runtime/DynamicComp.h"

namespace NQVideoEngine {
namespace Core {

// How a slot fits the user's media (0 cover, 1 fit with a blurred background, 2 fit, 3/4 width, 5/6 height,
// 7 frame effect).
using DynamicSourceFillType = int;

// A slot of a dynamic template: shows one user file.
class DynamicSourceComp : public DynamicComp {
public:
    DynamicSourceComp(RenderComp* parent, const std::string& name);

    DynamicSourceFillType fillType() const { return mFillType; }
    void setFillType(DynamicSourceFillType type) { mFillType = type; }

private:
    DynamicSourceFillType mFillType = 0;
};

} // namespace Core
} // namespace NQVideoEngine
