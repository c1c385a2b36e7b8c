#pragma once

#include <map>
#include <string>

#include "NQJXBaseEffect.h"
#include "NQJXTypes.h"
#include "NQJXVariant.h"

namespace NQEdit {

// A built-in effect with named, typed attributes.
class NQJXGenericEffect : public virtual NQJXBaseEffect {
public:
    ~NQJXGenericEffect() override = default;

    virtual NQJXGenericEffectType genericEffectType() = 0;
    // Every attribute back to its default, each applied again.
    virtual void resetAttributes() = 0;
    // False, storing nothing, for a name the kind does not have; else stores the value and reports whether the
    // kind could apply it.
    virtual bool setAttribute(const std::string& name, const NQJXVariant& value) = 0;
    virtual bool setAttributeFloat(const std::string& name, float value) = 0;
    virtual bool setAttributeString(const std::string& name, const std::string& value) = 0;
    // "#" with 3, 4, 6 or 8 hexadecimal digits, alpha first; other text is opaque white.
    virtual bool setAttributeColor(const std::string& name, const std::string& color) = 0;
    virtual bool setAttributeMat4(const std::string& name, const NQJXMat4& value) = 0;
    // False, with out untouched, for an absent name.
    virtual bool attribute(const std::string& name, NQJXVariant& out) = 0;
    virtual const std::map<std::string, NQJXVariant>& getAttributes() = 0;
};

} // namespace NQEdit
