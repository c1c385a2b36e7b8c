/*
 * Keeps the process-wide records that tell whether a frame drawn earlier still shows the edit.
 * Creating or destroying an effect, or changing the number of shown textures, also advances the
 * change count, so a reader can compare that one number first. The counts are atomics, while the
 * effect list has its own mutex.
 */
#include "edit/NQEditGeneration.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "edit/include/NQJXBaseEffect.h"

namespace NQEdit {

namespace {

std::atomic<uint64_t> gGeneration{1};
std::atomic<int> gExternalTextures{0};

struct EffectTable {
    std::mutex lock;
    std::vector<NQJXBaseEffect*> effects;
};

EffectTable& effectTable()
{
    // Allocated once and not freed, so effects destroyed during static destruction still find a
    // live table and mutex.
    static EffectTable* table = new EffectTable();
    return *table;
}

} // namespace

uint64_t NQEditGeneration()
{
    return gGeneration.load();
}

void NQEditChanged()
{
    gGeneration.fetch_add(1);
}

void NQEditEffectCreated(NQJXBaseEffect* effect)
{
    EffectTable& table = effectTable();
    std::lock_guard<std::mutex> lock(table.lock);
    table.effects.push_back(effect);
    NQEditChanged();
}

void NQEditEffectDestroyed(NQJXBaseEffect* effect)
{
    EffectTable& table = effectTable();
    std::lock_guard<std::mutex> lock(table.lock);
    // The last entry fills the gap, so removal can reorder the list; the count advanced below
    // marks older snapshots as stale.
    auto it = std::find(table.effects.begin(), table.effects.end(), effect);
    if (it != table.effects.end()) {
        *it = table.effects.back();
        table.effects.pop_back();
    }
    NQEditChanged();
}

std::vector<std::pair<const NQJXBaseEffect*, bool>> NQEditEffectSwitches()
{
    EffectTable& table = effectTable();
    std::lock_guard<std::mutex> lock(table.lock);
    std::vector<std::pair<const NQJXBaseEffect*, bool>> switches;
    switches.reserve(table.effects.size());
    for (NQJXBaseEffect* effect : table.effects) {
        switches.emplace_back(effect, effect->enabled);
    }
    return switches;
}

void NQEditExternalTextureShown(int delta)
{
    gExternalTextures.fetch_add(delta);
    NQEditChanged();
}

int NQEditExternalTextures()
{
    return gExternalTextures.load();
}

} // namespace NQEdit
