#pragma once

#include <string>
#include <vector>

#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

// The parameter streams of the ray-marched 3-D effect, generated from per-block tables.
namespace Quick3DStreams {

// "JX_Quick3D-" followed by the number in a field of width 4 filled with '0'.
std::string id(int number);

// Every stream in creation order, without defaults: models 1 and 2, the two link layers, model layers 1 and 2,
// materials 1 and 2, map layers 1 to 4, then the render and blend settings.
const std::vector<StreamDeclaration>& declarations();

// Numbers of the streams the effect keeps references to, in list order.
const std::vector<int>& modelLayerNumbers();
const std::vector<int>& mapLayerNumbers();
constexpr int kAntiAlias = 297;
constexpr int kRenderPrecision = 298;
constexpr int kModelBlend = 129;
constexpr int kModelBlendFactor = 130;

} // namespace Quick3DStreams

} // namespace Core
} // namespace NQVideoEngine
