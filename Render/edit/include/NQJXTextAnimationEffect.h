#pragma once

#include "NQJXBaseEffect.h"
#include "NQJXErrorCode.h"
#include "NQJXResource.h"

namespace NQEdit {

// A per-character animation of a text track's characters from a text animation package.
class NQJXTextAnimationEffect : public virtual NQJXBaseEffect {
public:
    ~NQJXTextAnimationEffect() override = default;

    // False, with -201 (invalid) or -202 (not a text animation) in error, and nothing changed, when refused.
    virtual bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setResource(const NQJXResource& resource) = 0;
    // Empty without a package.
    virtual NQJXResource resource() = 0;
};

} // namespace NQEdit
