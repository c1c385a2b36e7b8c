#pragma once

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Merges one positional replacement document into the accumulated one of everything applied so far.
class ReplaceJsonMerge {
public:
    // An update "index" may lie at most this many positions past the end of the accumulated array; an entry
    // with a larger or negative integer "index" is refused (logged) and not merged.
    static constexpr int32_t kMaxIndexGap = 256;

    // base with update merged in, as compact JSON. Per update entry its "type", "main_file", "attr" (member by
    // member) and "replaces" (appended) are carried over into the addressed base entry. An empty base gives
    // update and an empty update gives base; a text that does not parse or is not an array at the top is logged
    // and gives base unchanged.
    static std::string Merge(const std::string& base, const std::string& update);
};

} // namespace Core
} // namespace NQVideoEngine
