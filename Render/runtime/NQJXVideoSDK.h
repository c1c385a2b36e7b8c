#pragma once

#include <string>

// Public entry points of the engine for host applications.
class NQJXVideoSDK {
public:
    // Stores where the face-detection and face-landmark models live, in that order, in the render settings.
    static void SetFaceLandmarkModelPath(const std::string& detectModelPath, const std::string& landmarkModelPath);
};
