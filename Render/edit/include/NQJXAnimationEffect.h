#pragma once

#include "NQJXBaseEffect.h"
#include "NQJXErrorCode.h"
#include "NQJXResource.h"

namespace NQEdit {

// An entry, exit or loop animation of a whole visual track from a video animation package.
class NQJXAnimationEffect : public virtual NQJXBaseEffect {
public:
    ~NQJXAnimationEffect() override = default;

    // False, with -201 (invalid) or -202 (not a video animation) in error, and nothing changed, when refused.
    virtual bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setResource(const NQJXResource& resource) = 0;
    // Empty without a package.
    virtual NQJXResource resource() = 0;
};

} // namespace NQEdit
