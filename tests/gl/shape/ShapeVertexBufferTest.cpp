/*
 * Checks the vertex list that shapes share: how ranges are packed, how copies are bounded and when
 * the data goes to GL. Registering a range appends its vertices and writes the position into the
 * caller's Range, and removing one shifts the ranges behind it. The first two tests work on the
 * list alone, without the GL fixture; the last binds the buffer and reads its contents back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "gl/shape/ShapeVertexBuffer.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

TEST(ShapeVertexBufferTest, RangesStayPackedInRegistrationOrder)
{
    ShapeVertexBuffer buffer;
    Range a(0, 10);
    Range b(0, 20);
    Range empty(0, 0);
    // The length is the request and the location is the result: b asks with (0, 20) and receives
    // (10, 20).
    buffer.allocShaderVertices(&a);
    buffer.allocShaderVertices(&empty);
    buffer.allocShaderVertices(&b);
    EXPECT_EQ(a, Range(0, 10));
    EXPECT_EQ(empty, Range(10, 0));
    EXPECT_EQ(b, Range(10, 20));
    // The offset counts floats, six per vertex, so 30 vertices give 180.
    EXPECT_EQ(buffer.getShaderVertexBufferOffset(), 30 * 6);

    // Vertex 12 is the third of b, which starts at 10. Once the ten vertices of a are gone, it is
    // found at index 2.
    buffer.getShaderVertex(12)->x = 7.0f;
    buffer.removeShaderVertices(&a);
    EXPECT_EQ(b, Range(0, 20)) << "later ranges move down";
    EXPECT_EQ(a, Range(0, 10)) << "the removed range keeps its values";
    EXPECT_EQ(buffer.vertices().size(), 20u);
    EXPECT_EQ(buffer.vertices()[2].x, 7.0f) << "the vertices moved with their range";

    buffer.removeShaderVertices(&empty);
    EXPECT_EQ(buffer.vertices().size(), 20u) << "an empty range only leaves the list";
    EXPECT_EQ(buffer.ranges().size(), 1u);
    // The range still reads (0, 10), which now matches live vertices of b, so removal has to go by
    // registration and not by these values.
    buffer.removeShaderVertices(&a);
    EXPECT_EQ(b, Range(0, 20)) << "removing an unregistered range changes nothing";

    buffer.allocShaderVertices(&a);
    EXPECT_EQ(a, Range(20, 10)) << "a re-registered range goes to the end";
    EXPECT_EQ(buffer.vertices()[25].u, 0.0f) << "new vertices are zeroed";
}

TEST(ShapeVertexBufferTest, FillingIsBoundedByTheWholeCopy)
{
    ShapeVertexBuffer buffer;
    Range range(0, 4);
    buffer.allocShaderVertices(&range);
    // Eight vertices hold 48 floats, enough for the largest count below.
    std::vector<ShapeBufferVertex> source(8);
    ShapeBufferVertex::SetVertex(&source[0], 1, 2, 3, 4);
    const struct {
        // The index counts vertices and the count is in floats: {3, 6} ends at 3 * 6 + 6 = 24,
        // exactly the list's end, and {3, 7} at 25.
        int index;
        int count;
        bool fits;
    } cases[] = {
        {0, 24, true}, // every float of the list
        {3, 6, true}, // the last vertex
        {3, 7, false}, // one float past the end
        {0, 25, false},
        {1, 48, false}, // a start inside, a copy far past the end
        {4, 0, false}, // a start past the last vertex
        {-1, 6, false},
        {0, -6, false},
    };
    for (const auto& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(buffer.fillShaderVertices(c.index, source.data(), c.count)) << c.index << "+" << c.count;
        } else {
            EXPECT_THROW(buffer.fillShaderVertices(c.index, source.data(), c.count), std::out_of_range)
                << c.index << "+" << c.count;
        }
    }
    // Vertex 3 still holds source[0] from the {3, 6} case. A partial copy by the rejected {0, 25}
    // would have replaced it with source[3].
    const ShapeBufferVertex& v = buffer.vertices()[3];
    EXPECT_EQ(std::vector<float>({v.x, v.y, v.z, v.u, v.v, v.w}), std::vector<float>({1, 2, 0, 3, 4, 1}));
    EXPECT_EQ(buffer.vertices().size(), 4u);

    for (int index : {4, -1}) {
        // Unlike the copy, a bad index here gives null and a log entry instead of an exception.
        const std::string log = nqtest::captureLog([&] { EXPECT_EQ(buffer.getShaderVertex(index), nullptr); });
        EXPECT_NE(log.find("mShaderVerts out of range"), std::string::npos) << index;
    }
}

TEST_F(GLTest, ShapeVertexBufferUploadsOnlyWhenChanged)
{
    GLuint name = 0;
    {
        ShapeVertexBuffer buffer;
        Range range(0, 3);
        buffer.allocShaderVertices(&range);
        ShapeBufferVertex::SetVertex(buffer.getShaderVertex(2), 5, 6, 0.5f, 1);
        EXPECT_EQ(buffer.bufferId(), ShapeVertexBuffer::kNoBuffer);

        buffer.bindShaderVertexBuffer();
        name = buffer.bufferId();
        ASSERT_NE(name, ShapeVertexBuffer::kNoBuffer);
        EXPECT_EQ(buffer.uploadCount(), 1);
        // The read-back relies on the bind call leaving the buffer bound to GL_ARRAY_BUFFER.
        const void* mapped = gl()->glMapBufferRange(GL_ARRAY_BUFFER, 0, sizeof(float) * 18, GL_MAP_READ_BIT);
        ASSERT_NE(mapped, nullptr);
        const float* stored = static_cast<const float*>(mapped);
        // Vertex 2 starts at float 2 * 6 = 12; z is set to 0 and w to 1.
        EXPECT_EQ(std::vector<float>(stored + 12, stored + 18), std::vector<float>({5, 6, 0, 0.5f, 1, 1}));
        gl()->glUnmapBuffer(GL_ARRAY_BUFFER);

        buffer.bindShaderVertexBuffer();
        EXPECT_EQ(buffer.uploadCount(), 1) << "an unchanged list is not uploaded again";
        EXPECT_EQ(buffer.bufferId(), name);

        // Emptying the list is a change too, so the next bind uploads a store of size 0.
        buffer.removeShaderVertices(&range);
        buffer.bindShaderVertexBuffer();
        EXPECT_EQ(buffer.uploadCount(), 2);
        GLint size = -1;
        gl()->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, 0);
    }
    // The inner scope has destroyed the buffer while the fixture's GL context still exists.
    EXPECT_FALSE(gl()->glIsBuffer(name)) << "the buffer goes with its owner";
}
