#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "core/FaceMeshTables.h"
#include "media/FaceLandmarkKeyFrame.h"

namespace facetest {

// A frontal face made from the face mesh's texture map: point i sits at the model's (u, 1 - v), scaled by
// size around the centre (cx, cy), all in fractions of the view; z 0. points is 468 or 478 (the iris points
// come from the same table).
inline NQVideoEngine::Core::FaceLandmarkKeyFrame meshFace(float cx, float cy, float size, size_t points = 478)
{
    NQVideoEngine::Core::FaceLandmarkKeyFrame frame;
    for (size_t i = 0; i < points; ++i) {
        const float u = NQVideoEngine::Core::kFaceStandardUV[i * 2];
        const float v = NQVideoEngine::Core::kFaceStandardUV[i * 2 + 1];
        frame.landmarks.push_back(cx + (u - 0.5f) * size);
        frame.landmarks.push_back(cy + (0.5f - v) * size);
        frame.landmarks.push_back(0.0f);
    }
    return frame;
}

// The x, y pairs of a frame's points in view pixels of a w x h view.
inline std::vector<float> pixelPairs(const NQVideoEngine::Core::FaceLandmarkKeyFrame& frame, int w, int h)
{
    std::vector<float> out;
    for (size_t i = 0; i + 2 < frame.landmarks.size(); i += 3) {
        out.push_back(frame.landmarks[i] * static_cast<float>(w));
        out.push_back(frame.landmarks[i + 1] * static_cast<float>(h));
    }
    return out;
}

// The folder of the public face-mesh data, or empty when it is not on this machine.
inline std::string faceMeshDataFolder()
{
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("NQ_FACE_MESH_DATA")) {
        candidates.push_back(env);
    }
    candidates.push_back(std::string(NQ_SOURCE_DIR) + "/../shared/data/face-mesh");
    candidates.push_back(std::string(NQ_SOURCE_DIR) + "/../../shared/data/face-mesh");
    for (const std::string& folder : candidates) {
        if (FILE* f = std::fopen((folder + "/canonical_face_model.obj").c_str(), "r")) {
            std::fclose(f);
            return folder;
        }
    }
    return std::string();
}

} // namespace facetest
