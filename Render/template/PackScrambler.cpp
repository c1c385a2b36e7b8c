#include "template/PackScrambler.h"

namespace {

unsigned char shifted(unsigned char byte, uint8_t s, bool add)
{
    return static_cast<unsigned char>(add ? byte + s : byte - s);
}

} // namespace

void PackScrambler::descriptor(unsigned char* bytes, size_t size, uint8_t s, int period, int flag, bool reading)
{
    for (size_t i = 0; i < size; ++i) {
        const bool readAdds = flag == 0 || static_cast<long long>(i) % period == 0;
        bytes[i] = shifted(bytes[i], s, readAdds == reading);
    }
}

void PackScrambler::payload(unsigned char* bytes, size_t size, uint8_t s, int period, int flag, bool reading)
{
    for (size_t i = 0; i < size; ++i) {
        const bool readSubtracts = flag == 1 && static_cast<long long>(i) % period == 0;
        bytes[i] = shifted(bytes[i], s, readSubtracts != reading);
    }
}
