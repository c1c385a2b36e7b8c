#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Sticker settings of a template's main file, and the playback state the sticker players keep in it.
struct StickerData {
    bool absolute = true;
    int32_t anchor = 0;
    float positionX = 0;
    float positionY = 0;
    int32_t startTime = 0; // frames
    int32_t endTime = 0;
    int32_t loopNum = 0;
    int32_t remainLoopNum = 0;
    bool loop = false;
    int32_t interval = 0;
    int32_t frameCounter = -1;
    int32_t loopType = 1;

    // Players' state.
    int64_t startFrame = 0;
    bool paused = false;
    bool stateFlag = false;
    int32_t counter = 0;
    int32_t stateValue = 0;
    int64_t lastFrame = -1;
    int32_t lastLoopIndex = 0;
};

} // namespace Core
} // namespace NQVideoEngine
