/*
 * Hands out process-wide identifiers from two atomic counters. GenerateID, getUniqueID and
 * getUniqueCounter draw on the same kUniqueCounter, so a call to one advances the numbers of the
 * others.
 */
#include "core/Unique.h"

#include <cstdlib>
#include <ctime>

namespace NQVideoEngine {
namespace Core {

std::atomic<uint64_t> Unique::kUniqueCounter{1};
std::atomic<uint64_t> Unique::kMsgCounter{0};

namespace {
const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetSize = 62;
} // namespace

void Unique::genRandom(char* buffer, int length)
{
    if (buffer == nullptr || length < 1) {
        return;
    }
    for (int i = 0; i < length - 1; ++i) {
        buffer[i] = kAlphabet[rand() % kAlphabetSize];
    }
    buffer[length - 1] = '\0';
}

std::string Unique::GenerateID()
{
    // The seed changes once a second, so the counter is what tells apart IDs made within the same
    // second.
    srand(static_cast<unsigned>(time(nullptr)));
    char random[16];
    genRandom(random, sizeof(random));
    const long long now = static_cast<long long>(time(nullptr));
    const uint64_t counter = kUniqueCounter.fetch_add(1);
    char buffer[96];
    snprintf(buffer, sizeof(buffer), "%s-%lld-%zu", random, now, static_cast<size_t>(counter));
    return buffer;
}

long long Unique::getUniqueID()
{
    return static_cast<long long>(kUniqueCounter.fetch_add(1));
}

std::string Unique::getUniqueCounter()
{
    // fetch_add returns the old value, so 1 is added to report the new one: a counter at 1 gives
    // "2".
    const uint64_t value = kUniqueCounter.fetch_add(1) + 1;
    return std::to_string(value);
}

long long Unique::getMsgCounter()
{
    // One compare-and-swap per step keeps the value in 1..255 under contention.
    uint64_t current = kMsgCounter.load();
    uint64_t next;
    do {
        // 0 is only the starting value, so the sequence runs 254, 255, 1. A failed exchange
        // reloads current, and next is then computed again.
        next = current >= 255 ? 1 : current + 1;
    } while (!kMsgCounter.compare_exchange_weak(current, next));
    return static_cast<long long>(next);
}

} // namespace Core
} // namespace NQVideoEngine
