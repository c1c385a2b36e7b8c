// What the engine's loader refuses of a captured document, so that the plug-in refuses it before writing anything.
#pragma once

#include <QString>

#include "template/CompositionGraph.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin;
class CompModel;
class DOM;

// Why the engine would refuse a template of this main composition; empty when it would open it: a frame rate
// that is not a positive number, no whole frame, a duration whose sampled times a host time cannot hold, or a
// side outside 1 to the engine's largest.
QString RefusedMainComposition(const CompModel& main);

// Why the engine refuses a texture of that size (a composition or a solid named name) for the default texture
// budget, in its words, with the sides capped as it caps them; empty when it fits.
QString RefusedTexture(int width, int height, const char* what, const QString& name);

// Why the engine refuses a composition this long for its duration ceiling ("the composition ... cannot be
// exported: ..."), its frames counted at its own rate, else at rate; empty when it does not.
QString RefusedLength(const CompModel& comp, double rate);

// Which composition of the document shows which (a layer whose asset is a composition asset of bin), walked from
// the main composition: how deep they nest and how many times over they are shown.
Core::CompositionGraph::Walk CompositionWalk(const DOM& dom, const AssetsBin* bin);

// Why the engine would refuse the document, in the engine's words after what it names; empty when it would open
// it. Checked: the main composition, the nesting depth and appearances of the compositions, the length of
// each composition against the duration ceiling, the texture of each composition and solid against the default
// texture budget (sides capped as the engine caps them), and the durations each editable asset writes
// (AssetsBin::refusedDuration).
QString RefusedDocument(const DOM& dom, const AssetsBin* bin);

} // namespace Fennick
} // namespace NQVideoEngine
