#pragma once

#include <cstdlib>
#include <vector>

#include "edit/include/NQJXAudioManager.h"

namespace edittest {

// Pulls at least seconds of the mix at rate from where the manager stands, in blocks of 1,024; the left channel.
inline std::vector<float> pullLeft(NQEdit::NQJXAudioManager* audio, double seconds, double rate)
{
    std::vector<float> left;
    while (static_cast<double>(left.size()) < seconds * rate) {
        std::vector<float*> planes = audio->getNextBlock(1024);
        if (planes.empty()) {
            break;
        }
        left.insert(left.end(), planes[0], planes[0] + 1024);
        for (float* plane : planes) {
            std::free(plane);
        }
    }
    return left;
}

} // namespace edittest
