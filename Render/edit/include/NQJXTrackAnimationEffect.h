#pragma once

#include "NQJXBaseEffect.h"
#include "NQJXErrorCode.h"
#include "NQJXResource.h"

namespace NQEdit {

// Moves, scales, turns and fades a whole visual track with the transform keyframes of a track animation
// package (resource type 13).
class NQJXTrackAnimationEffect : public virtual NQJXBaseEffect {
public:
    ~NQJXTrackAnimationEffect() override = default;

    // False, with -201 (invalid) or -202 (not a track animation) in error, and nothing changed, when refused.
    virtual bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setResource(const NQJXResource& resource) = 0;
    // Empty without a package.
    virtual NQJXResource resource() = 0;
};

} // namespace NQEdit
