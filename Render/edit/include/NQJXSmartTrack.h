#pragma once

#include <map>
#include <string>

#include "NQJXRenderTrack.h"
#include "NQJXTypes.h"
#include "NQJXVariant.h"

namespace NQEdit {

// A visual track whose picture is a composition generated from named attributes (and subtitles). Attribute
// changes take effect at the next frame; any number of them costs one rebuild.
class NQJXSmartTrack : public virtual NQJXRenderTrack {
public:
    virtual NQJXSmartTrackType smartTrackType() = 0;
    // Every attribute back to its default.
    virtual void resetAttributes() = 0;
    // False, changing nothing, when the builder has no attribute of the name.
    virtual bool setAttribute(const std::string& name, const NQJXVariant& value) = 0;
    virtual bool setAttributeFloat(const std::string& name, float value) = 0;
    // "#" and 3, 4, 6 or 8 hexadecimal digits (RGB, ARGB, RRGGBB, AARRGGBB); other text is opaque white.
    virtual bool setAttributeColor(const std::string& name, const std::string& color) = 0;
    virtual bool setAttributeString(const std::string& name, const std::string& value) = 0;
    // False, with value untouched, when the name is unknown.
    virtual bool attribute(const std::string& name, NQJXVariant& value) = 0;
    virtual const std::map<std::string, NQJXVariant>& getAttributes() = 0;
    ~NQJXSmartTrack() override = default;
};

} // namespace NQEdit
