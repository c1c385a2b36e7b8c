#pragma once

#include "NQJXBaseEffect.h"
#include "NQJXErrorCode.h"
#include "NQJXResource.h"

namespace NQEdit {

// A video effect package's template that processes the track's own picture; a track's video effects are
// chained in list order.
class NQJXVideoEffect : public virtual NQJXBaseEffect {
public:
    ~NQJXVideoEffect() override = default;

    // False, with -201 (invalid) or -202 (not a video effect) in error, and nothing changed, when refused.
    virtual bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setResource(const NQJXResource& resource) = 0;
    // Empty without a package.
    virtual NQJXResource resource() = 0;
};

} // namespace NQEdit
