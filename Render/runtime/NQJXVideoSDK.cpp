/*
 * Passes both model paths on to RenderSettings unchanged, the detection model first and the
 * landmark model second.
 */
#include "runtime/NQJXVideoSDK.h"

#include "runtime/RenderSettings.h"

void NQJXVideoSDK::SetFaceLandmarkModelPath(const std::string& detectModelPath, const std::string& landmarkModelPath)
{
    NQVideoEngine::Core::RenderSettings::SetFaceDetectModelPath(detectModelPath);
    NQVideoEngine::Core::RenderSettings::SetFaceLandmarkModelPath(landmarkModelPath);
}
