#pragma once

namespace NQVideoEngine {
namespace Core {

// Uploads a table of size RGB float entries (dimension 1: a size x 1 texture; 3: a size^3 volume) as a linearly
// filtered RGB32F texture clamped to its edges. Returns its id, or 0 when size is above the context's limit for
// that dimension, which is stored in limit when given.
unsigned int GLUploadRGBTable(int dimension, int size, const float* data, int* limit);

} // namespace Core
} // namespace NQVideoEngine
