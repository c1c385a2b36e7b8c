#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// The process-wide table of functions a host installs to reach its live face tracker. Eight pointer-sized
// slots, null until the host fills them; the engine reads slots 6 and 7 only, on the render thread.
class MediaFlowFunc {
public:
    // Slot 6: the number of faces the tracker sees for the handle.
    using FaceCountFunc = int32_t (*)(void* handle);
    // Slot 7: the landmarks of one face, as a malloc'ed float array and its element count, plus a malloc'ed
    // block of the host's own; the engine frees both.
    using FaceLandmarkFunc = void (*)(void* handle, int32_t index, float** points, int32_t* count, void** extra);

    // Made and zeroed on first use; never destroyed.
    static MediaFlowFunc* instance();

    MediaFlowFunc(const MediaFlowFunc&) = delete;
    MediaFlowFunc& operator=(const MediaFlowFunc&) = delete;

    void* reserved[6]; // slots 0 to 5: the host's
    FaceCountFunc faceCount;
    FaceLandmarkFunc faceLandmark;

private:
    MediaFlowFunc();
};

} // namespace Core
} // namespace NQVideoEngine
