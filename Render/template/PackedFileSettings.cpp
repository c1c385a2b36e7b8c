#include "template/PackedFileSettings.h"

#include <atomic>

namespace {

std::atomic<uint8_t> gShiftMultiplier{PackedFileSettings::kDefaultShiftMultiplier};

} // namespace

uint8_t PackedFileSettings::shiftMultiplier()
{
    return gShiftMultiplier.load(std::memory_order_relaxed);
}

void PackedFileSettings::setShiftMultiplier(uint8_t multiplier)
{
    gShiftMultiplier.store(multiplier, std::memory_order_relaxed);
}

uint8_t PackedFileSettings::shift(uint8_t shiftByte)
{
    return static_cast<uint8_t>(shiftByte * shiftMultiplier());
}
