#pragma once

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Camera-template settings of a template's main file.
struct CameraTemplateData {
    int32_t fillMode = 2;
    int32_t loopType = 1;
    int32_t startTime = 0; // frames
    int32_t endTime = 0;
    int32_t loopNum = 0;
    bool loop = false;
    int32_t interval = 0;
    std::string cameraKey; // source key of the camera placeholder, with the reader's prefix
};

} // namespace Core
} // namespace NQVideoEngine
