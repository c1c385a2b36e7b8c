#pragma once

#include <qopengl.h>

#include <cstddef>
#include <cstdint>

namespace NQVideoEngine {
namespace Core {

class GLGlobalSettings;

// The GL buffers and draw calls of an anti-aliased coverage mesh: interior triangles (vertices of two floats,
// both attributes 0 and 1, with 32-bit indices) and an optional fringe strip (vertices of four floats: position
// at attribute 0, coverage coordinates at attribute 1). The fringe is drawn with maximum blending, then the
// interior with subtractive blending. Storage grows as needed and is dropped when it is large and more than
// twice what is needed. Render thread only; the owner releases the buffers while its context is current.
class CoverageMeshBuffers {
public:
    CoverageMeshBuffers() = default;
    CoverageMeshBuffers(const CoverageMeshBuffers&) = delete;
    CoverageMeshBuffers& operator=(const CoverageMeshBuffers&) = delete;

    // Uploads the interior (changed: it differs from the last upload) and binds it to attributes 0 and 1; without
    // coverageAttribute, attribute 1 is left switched off, for programs that do not read it.
    void bindInterior(const void* vertices, int vertexCount, const uint32_t* indices, int indexCount, bool changed,
        bool coverageAttribute = true);
    // Uploads the fringe strip and binds it; without antiAlias the fringe buffer is deleted instead.
    void bindFringe(const void* vertices, int vertexCount, bool antiAlias, bool changed);
    bool hasFringe() const { return mFringeBuffer != 0; }

    // Draws vertexCount vertices of the bound fringe strip from first with maximum blending, blending switched on
    // through settings.
    void drawFringe(GLGlobalSettings& settings, int vertexCount, int first = 0);
    // Draws the bound fringe strip with the blending as it is.
    void drawStrip(int vertexCount, int first = 0);
    // Switches to subtractive blending for the interior after a fringe.
    void beginInterior();
    // Switches to maximum blending, for an interior drawn over coverage it may only raise.
    void raiseInterior(GLGlobalSettings& settings);
    // Draws count indices from first of the bound interior as triangles.
    void drawTriangles(int32_t first, int32_t count);
    // After a fringe (or raised, after raiseInterior): restores the blend equation and factors the shared blend
    // switch sets, and switches blending off.
    void endInterior(GLGlobalSettings& settings, bool raised = false);
    // Unbinds the attributes and buffers, and the texture of unit 0 when textured.
    static void unbind(bool textured);

    // Deletes the buffers; the next bind makes them again.
    void release();

    int vertexCapacity() const { return mVertexCapacity; }
    int indexCapacity() const { return mIndexCapacity; }
    int fringeCapacity() const { return mFringeCapacity; }
    GLuint vertexBuffer() const { return mVertexBuffer; }
    GLuint fringeBuffer() const { return mFringeBuffer; }
    // Buffer data transfers made so far.
    int uploadCount() const { return mUploads; }

private:
    GLuint mFringeBuffer = 0;
    GLuint mVertexBuffer = 0;
    GLuint mIndexBuffer = 0;
    int mVertexCapacity = 0;
    int mIndexCapacity = 0;
    int mFringeCapacity = 0;
    int mUploads = 0;
};

} // namespace Core
} // namespace NQVideoEngine
