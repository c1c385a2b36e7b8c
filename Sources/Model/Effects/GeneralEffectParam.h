// One sampled value of a definition-driven effect parameter, and its conversion from a host value.
#pragma once

#include <cstdint>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

// Four float slots, zero when created; for layer and mask ids (stream types 9 and 10) the first slot holds a
// signed 32-bit integer instead.
struct ParameterValue {
    union {
        float f[4];
        int32_t id;
    };
    ParameterValue()
        : f{0, 0, 0, 0}
    {
    }
};
static_assert(sizeof(ParameterValue) == 16, "four 32-bit slots");

class GeneralEffectParam1 {
public:
    // Fills out from a host value by the host's stream type: 1 and 2 as x, y, z; 3 and 4 as x, y; 5 as one
    // value; 6 as red, green, blue, alpha from the host's alpha-first colour; 9 and 10 as the id. Any other
    // type leaves out unchanged.
    static void ValueFromStreamValue(ParameterValue& out, const AEGP_StreamValue2& in, int streamType);
};

} // namespace Fennick
} // namespace NQVideoEngine
