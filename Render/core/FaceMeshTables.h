#pragma once

#include <cstddef>
#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Topology and texture map of the 468-point face mesh (written by tools/face_mesh_tables.py).
constexpr size_t kFaceMeshPointCount = 468;
constexpr size_t kFaceLandmarkMeshIndexCount = 2694;
constexpr size_t kFaceLandmarkTessellationIndexCount = 5112;
constexpr size_t kFaceStandardUVCount = 956;

// 898 triangles, three point indices each.
extern const uint32_t kFaceLandmarkMeshIndex[kFaceLandmarkMeshIndexCount];
// 2556 edges, two point indices each, in the published order.
extern const uint32_t kFaceLandmarkTessellationIndex[kFaceLandmarkTessellationIndexCount];
// 478 (u, v) pairs, v up: the 468 mesh points, then 10 iris points (centre and four contour points per eye).
extern const float kFaceStandardUV[kFaceStandardUVCount];

} // namespace Core
} // namespace NQVideoEngine
