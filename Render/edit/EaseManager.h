#pragma once

#include <string>
#include <vector>

#include "properties/ProgressInterpolator.h"

namespace NQVideoEngine {
namespace Tindra {

using Core::ProgressInterpolatorType;

// Maps keyframe interpolators to ease families with a direction and to lower-case preset names.
class EaseManager {
public:
    enum EaseMode : int {
        EaseModeHold = 0,
        EaseModeLinear = 1,
        EaseModeQuadratic = 2,
        EaseModeCubic = 3,
        EaseModeQuartic = 4,
        EaseModeQuintic = 5,
        EaseModeSine = 6,
        EaseModeCircual = 7,
        EaseModeExponential = 8,
        EaseModeElastic = 9,
        EaseModeBounce = 10,
    };
    enum EaseType : int {
        EaseTypeOut = 0,
        EaseTypeInOut = 1,
        EaseTypeIn = 2,
    };

    // Indexed by EaseMode.
    static const std::vector<ProgressInterpolatorType> kInEaseModes;
    static const std::vector<ProgressInterpolatorType> kOutEaseModes;
    static const std::vector<ProgressInterpolatorType> kInOutEaseModes;

    // Linear for a type other than out, in-out or in.
    static ProgressInterpolatorType Ease(EaseMode mode, EaseType type);
    // Linear for a mode outside the tables.
    static ProgressInterpolatorType InEase(EaseMode mode);
    static ProgressInterpolatorType OutEase(EaseMode mode);
    static ProgressInterpolatorType InOutEase(EaseMode mode);

    // "unknown" for a type outside 0-32.
    static std::string PresetEaseName(ProgressInterpolatorType type);
    // ASCII-case-insensitive; Linear for an unknown name (and for "bezier").
    static ProgressInterpolatorType PresetEaseByName(const std::string& name);
};

} // namespace Tindra
} // namespace NQVideoEngine
