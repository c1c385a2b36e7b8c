#pragma once

#include "NQJXBaseEffect.h"
#include "NQJXErrorCode.h"
#include "NQJXResource.h"

namespace NQEdit {

// A look from a filter package laid over a visual track's picture with an opacity.
class NQJXFilterEffect : public virtual NQJXBaseEffect {
public:
    ~NQJXFilterEffect() override = default;

    virtual float getAlpha() const = 0;
    // Clamped to 0 to 1; at 0 the filter is not drawn.
    virtual void setAlpha(float alpha) = 0;
    // False, with -201 (invalid) or -202 (not a filter) in error, and nothing changed, for a refused resource.
    virtual bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setResource(const NQJXResource& resource) = 0;
    // Empty without a package.
    virtual NQJXResource resource() = 0;
};

} // namespace NQEdit
