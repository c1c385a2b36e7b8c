/*
 * Keeps the vertices of many ranges in one contiguous list and mirrors that list into a single GL
 * buffer. Ranges are appended at the end and closed up on removal, so locations can change while a
 * range is registered. Changes only mark the list dirty; binding the buffer is the point where it
 * is brought up to date.
 */
#include "gl/shape/ShapeVertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/corelog.h"
#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

// The float counts in fillShaderVertices and the attribute offsets rely on there being no padding.
static_assert(sizeof(ShapeBufferVertex) == 6 * sizeof(float), "six packed floats a vertex");

void ShapeBufferVertex::SetVertex(ShapeBufferVertex* vertex, float x, float y, float u, float v)
{
    vertex->x = x;
    vertex->y = y;
    vertex->z = 0.0f;
    vertex->u = u;
    vertex->v = v;
    vertex->w = 1.0f;
}

ShapeVertexBuffer::ShapeVertexBuffer()
    : mBufferId(kNoBuffer)
    , mUploadCount(0)
{
}

ShapeVertexBuffer::~ShapeVertexBuffer()
{
    if (mBufferId != kNoBuffer) {
        OpenGLSuite* gl = Driver::GL();
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glDeleteBuffers(1, &mBufferId);
    }
}

// The pointer itself is kept, so the range must stay alive, with its length unchanged, until it is
// removed or the buffer is flushed.
void ShapeVertexBuffer::allocShaderVertices(Range* range)
{
    if (range == nullptr) {
        return;
    }
    if (range->length < 0) {
        JXLogError("shape vertex range of negative length %d", range->length);
        range->length = 0;
    }
    range->location = static_cast<int>(mVertices.size());
    mVertices.resize(static_cast<size_t>(range->location) + static_cast<size_t>(range->length), ShapeBufferVertex{});
    mRanges.push_back(range);
    markDirty();
}

// Ranges stand in the same order as their vertices, so those after the removed one move down by
// its length. With lengths 4, 6 and 5, removing the second moves the third from 10 to 4. An
// unregistered range is ignored.
void ShapeVertexBuffer::removeShaderVertices(Range* range)
{
    auto it = std::find(mRanges.begin(), mRanges.end(), range);
    if (it == mRanges.end()) {
        return;
    }
    for (auto later = it + 1; later != mRanges.end(); ++later) {
        (*later)->location -= range->length;
    }
    mRanges.erase(it);
    if (range->length != 0) {
        const auto first = mVertices.begin() + range->location;
        mVertices.erase(first, first + range->length);
    }
    markDirty();
}

// The index counts vertices but count is in floats. In a list of 4 vertices, index 3 accepts up to
// 6 floats, and a seventh throws.
void ShapeVertexBuffer::fillShaderVertices(int index, ShapeBufferVertex* source, int count)
{
    const long long floats = static_cast<long long>(mVertices.size()) * 6;
    if (index < 0 || count < 0 || index >= static_cast<int>(mVertices.size())
        || static_cast<long long>(index) * 6 + count > floats) {
        throw std::out_of_range("mShaderVerts out of range");
    }
    if (count > 0) {
        std::memcpy(&mVertices[static_cast<size_t>(index)], source, static_cast<size_t>(count) * sizeof(float));
    }
    markDirty();
}

ShapeBufferVertex* ShapeVertexBuffer::getShaderVertex(int index)
{
    // The caller may write through the returned pointer, so the list counts as changed at once.
    // The pointer is lost when the list grows.
    markDirty();
    if (index < 0 || index >= static_cast<int>(mVertices.size())) {
        JXLogInfo("mShaderVerts out of range");
        return nullptr;
    }
    return &mVertices[static_cast<size_t>(index)];
}

// Uploads the whole list into whichever array buffer is bound, so the bind must come first.
void ShapeVertexBuffer::cache()
{
    Driver::GL()->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(ShapeBufferVertex)),
        mVertices.data(), GL_DYNAMIC_DRAW);
    ++mUploadCount;
}

void ShapeVertexBuffer::bindShaderVertexBuffer()
{
    OpenGLSuite* gl = Driver::GL();
    if (mBufferId == kNoBuffer) {
        gl->glGenBuffers(1, &mBufferId);
        // A new GL buffer has no contents, so the list must be sent even if it has not changed.
        markDirty();
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, mBufferId);
    updateCache();
}

void ShapeVertexBuffer::flush()
{
    mVertices.clear();
    mRanges.clear();
    markDirty();
}

} // namespace Core
} // namespace NQVideoEngine
