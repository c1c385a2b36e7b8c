#pragma once

#include <qopengl.h>

#include <vector>

#include "core/CacheableObject.h"
#include "core/Range.h"
#include "gl/GLBase.h"

namespace NQVideoEngine {
namespace Core {

// One vertex of the shape rasteriser: position (x, y, z = 0) and coverage coordinates (u, v, w = 1).
struct ShapeBufferVertex {
    float x;
    float y;
    float z;
    float u;
    float v;
    float w;

    static void SetVertex(ShapeBufferVertex* vertex, float x, float y, float u, float v);
};

// The vertices of one drawable shape, mirrored in one GL array buffer. Users own Range records that the
// buffer lays out one after the other in registration order and keeps up to date when an earlier range is
// removed. Any change marks the buffer dirty; the next bind uploads the whole list.
class ShapeVertexBuffer : public CacheableObject, public GLBase {
public:
    static constexpr GLuint kNoBuffer = static_cast<GLuint>(-1);

    ShapeVertexBuffer();
    ~ShapeVertexBuffer() override;
    ShapeVertexBuffer(const ShapeVertexBuffer&) = delete;
    ShapeVertexBuffer& operator=(const ShapeVertexBuffer&) = delete;

    // Places range at the end of the list (new vertices zeroed) and registers it.
    void allocShaderVertices(Range* range);
    // Unregisters range and erases its vertices; later ranges move down. Unknown ranges are ignored.
    void removeShaderVertices(Range* range);
    // Copies count floats from source into the list from the vertex at index; throws std::out_of_range
    // unless index is a vertex of the list and the whole copy lies inside it.
    void fillShaderVertices(int index, ShapeBufferVertex* source, int count);
    // A writable vertex (marks dirty), or null after a log line when index is outside the list.
    ShapeBufferVertex* getShaderVertex(int index);
    // Creates the GL buffer when needed, binds it as the array buffer and uploads the list when dirty.
    void bindShaderVertexBuffer();
    // Empties the vertex and range lists; the ranges themselves are left as they are.
    void flush();
    // Size of the list in floats.
    int getShaderVertexBufferOffset() const { return static_cast<int>(mVertices.size()) * 6; }

    std::vector<ShapeBufferVertex>& vertices() { return mVertices; }
    const std::vector<Range*>& ranges() const { return mRanges; }
    GLuint bufferId() const { return mBufferId; }
    // How many times the list has been uploaded to GL.
    int uploadCount() const { return mUploadCount; }

protected:
    void cache() override;

private:
    std::vector<ShapeBufferVertex> mVertices;
    std::vector<Range*> mRanges;
    GLuint mBufferId;
    int mUploadCount;
};

} // namespace Core
} // namespace NQVideoEngine
