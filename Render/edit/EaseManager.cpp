/*
 * Translates between keyframe interpolator numbers, ease families with a direction, and preset
 * names. Family lookups go from Ease through one of the three direction functions to a table row,
 * and name lookups search a map built from the preset name list. Lookups that yield an
 * interpolator fall back to linear, so callers get a usable curve for bad input.
 */
#include "edit/EaseManager.h"

#include <map>

namespace NQVideoEngine {
namespace Tindra {

namespace {

using T = ProgressInterpolatorType;

const char* const kPresetNames[] = {"hold", "linear", "quadratic ease in", "quadratic ease out", "quadratic ease inout",
    "cubic in", "cubic out", "cubic inout", "quartic in", "quartic out", "quartic inout", "quintic in", "quintic out",
    "quintic inout", "sine in", "sine out", "sine inout", "circual in", "circual out", "circual inout",
    "exponential in", "exponential out", "exponential inout", "elastic in", "elastic out", "elastic inout",
    "back ease in", "back ease out", "back ease inout", "bounce in", "bounce out", "bounce inout", "bezier"};
constexpr int kNamedTypes = 32; // rows 0-31 can be looked up by name

ProgressInterpolatorType entry(const std::vector<ProgressInterpolatorType>& table, int mode)
{
    // The sign is tested first because a negative mode cast to size_t would become a huge index.
    // With 11 rows, mode 10 gives the last row and mode 11 gives linear.
    if (mode < 0 || static_cast<size_t>(mode) >= table.size()) {
        return Core::kInterpolatorLinear;
    }
    return table[static_cast<size_t>(mode)];
}

} // namespace

// The position is the EaseMode and the value is a row of kPresetNames: EaseModeCubic is 3, which
// holds T(5), "cubic in". Rows 26-28, the back eases, have no mode, so bounce in at position 10
// jumps to 29. A new mode needs an entry at the same position in all three tables.
const std::vector<ProgressInterpolatorType> EaseManager::kInEaseModes
    = {T(0), T(1), T(2), T(5), T(8), T(11), T(14), T(17), T(20), T(23), T(29)};
const std::vector<ProgressInterpolatorType> EaseManager::kOutEaseModes
    = {T(0), T(1), T(3), T(6), T(9), T(12), T(15), T(18), T(21), T(24), T(30)};
const std::vector<ProgressInterpolatorType> EaseManager::kInOutEaseModes
    = {T(0), T(1), T(4), T(7), T(10), T(13), T(16), T(19), T(22), T(25), T(31)};

ProgressInterpolatorType EaseManager::Ease(EaseMode mode, EaseType type)
{
    switch (static_cast<unsigned>(type)) {
    case EaseTypeOut:
        return OutEase(mode);
    case EaseTypeInOut:
        return InOutEase(mode);
    case EaseTypeIn:
        return InEase(mode);
    default:
        return Core::kInterpolatorLinear;
    }
}

ProgressInterpolatorType EaseManager::InEase(EaseMode mode)
{
    return entry(kInEaseModes, mode);
}

ProgressInterpolatorType EaseManager::OutEase(EaseMode mode)
{
    return entry(kOutEaseModes, mode);
}

ProgressInterpolatorType EaseManager::InOutEase(EaseMode mode)
{
    return entry(kInOutEaseModes, mode);
}

std::string EaseManager::PresetEaseName(ProgressInterpolatorType type)
{
    const int index = static_cast<int>(type);
    // The upper bound is inclusive because kPresetNames has 33 rows: index 32 yields "bezier",
    // although the name lookup stops at 31.
    if (index < 0 || index > kNamedTypes) {
        return "unknown";
    }
    return kPresetNames[index];
}

ProgressInterpolatorType EaseManager::PresetEaseByName(const std::string& name)
{
    // Function-local so that the first concurrent calls initialise it safely.
    static const std::map<std::string, ProgressInterpolatorType> kPresetEaseNameMap = [] {
        std::map<std::string, ProgressInterpolatorType> map;
        for (int i = 0; i < kNamedTypes; ++i) {
            map.emplace(kPresetNames[i], static_cast<ProgressInterpolatorType>(i));
        }
        return map;
    }();
    // The keys are lower case, so "Cubic IN" becomes "cubic in" and finds 5. Spaces must match
    // exactly.
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto it = kPresetEaseNameMap.find(lower);
    return it != kPresetEaseNameMap.end() ? it->second : Core::kInterpolatorLinear;
}

} // namespace Tindra
} // namespace NQVideoEngine
