#pragma once

#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "edit/NQEditManagerInternal.h"

namespace NQEdit {

// The list rules every effect manager shares. Index 0 puts an effect first; a negative index, or one at or
// beyond the count, appends; any other index inserts it so that it ends at that position.
template <class Effect> struct NQEffectManagerList {
    using List = std::list<Effect*>;

    static void insertAt(List& list, Effect* effect, int index)
    {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            list.push_back(effect);
            return;
        }
        auto it = list.begin();
        std::advance(it, index);
        list.insert(it, effect);
    }

    // The first effect in list order with the uuid, or null.
    static Effect* find(const List& list, const std::string& uuid)
    {
        for (Effect* effect : list) {
            if (effect->uuid() == uuid) {
                return effect;
            }
        }
        return nullptr;
    }

    // Unlinks the first match and returns it; null when none matches.
    static Effect* unlink(List& list, const std::function<bool(Effect*)>& match)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (match(*it)) {
                Effect* effect = *it;
                list.erase(it);
                return effect;
            }
        }
        return nullptr;
    }

    // Deletes an unlinked effect on the drawing thread before its next draw (at once without an edit), so a
    // frame that still uses it is not disturbed.
    static void deleteLater(NQEditManagerInternal* edit, Effect* effect)
    {
        if (effect == nullptr) {
            return;
        }
        if (edit != nullptr) {
            edit->addContextSafeTask([effect]() { delete effect; });
        } else {
            delete effect;
        }
    }

    static void copyTo(const List& list, std::vector<Effect*>& out) { out.assign(list.begin(), list.end()); }
};

} // namespace NQEdit
