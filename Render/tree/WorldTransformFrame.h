#pragma once

#include "core/Mat4T.h"

namespace NQVideoEngine {
namespace Core {

class RenderLayer;

// While a frame is drawn, each layer's transform through its parent chain is worked out once and kept, so that a
// long chain costs a step per layer rather than a walk per layer. What is kept is dropped whenever anything a
// world transform reads changes (touch) and when the outermost scope ends. Per thread.
namespace WorldTransformFrame {

// Keeps world transforms from its start to the end of the outermost scope.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// The number of the outermost scope open on this thread (each one takes the next number), 0 outside any: what
// drawing works out once a frame may be kept under it.
unsigned long long frame();

// A transform, a parent link, a composition's owner or time changed: what is kept is out of date.
void touch();
// Drops what is kept for a layer that goes away.
void forget(const RenderLayer* layer);
// The layer's world transform (flat: every matrix of the chain in its 2-D form, as getCurrentWorldAETransform2d;
// else as getCurrentWorldAETransform) from what the scope keeps; false outside a scope or when the chain loops.
bool world(RenderLayer& layer, bool withAnchor, bool flat, Mat4T<float>& out);

} // namespace WorldTransformFrame

} // namespace Core
} // namespace NQVideoEngine
