#pragma once

#include <map>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Calls the function registered under key with args; null when none is registered or it is empty.
template <class Func, class... Args>
auto callRegistered(const std::map<std::string, Func>& table, const std::string& key, Args... args)
    -> decltype(table.begin()->second(args...))
{
    auto it = table.find(key);
    if (it == table.end() || !it->second) {
        return nullptr;
    }
    return it->second(args...);
}

} // namespace Core
} // namespace NQVideoEngine
