#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace NQEdit {

class NQJXBaseEffect;

// Process-wide count of the changes made through the editing API to anything a frame may show. Every
// non-const public method that can change a frame calls NQEditChanged(); a frame drawn while the count stayed
// the same shows the edit as it still is (the read-back of drawToMemory relies on it).
uint64_t NQEditGeneration();
void NQEditChanged();

// The public `enabled` member of effects is written without a call: drawing snapshots it.
void NQEditEffectCreated(NQJXBaseEffect* effect);
void NQEditEffectDestroyed(NQJXBaseEffect* effect);
std::vector<std::pair<const NQJXBaseEffect*, bool>> NQEditEffectSwitches();

// Application textures shown by tracks change without a call.
void NQEditExternalTextureShown(int delta);
int NQEditExternalTextures();

} // namespace NQEdit
