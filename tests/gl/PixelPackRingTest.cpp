#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gl/GLPixelReader.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// Fills the bound framebuffer with a colour in its lower half and another in its upper half.
void paint(int width, int height, const float lower[4], const float upper[4])
{
    auto gl = nqtest::GLEnvironment::gl();
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(0, 0, width, height / 2);
    gl->glClearColor(lower[0], lower[1], lower[2], lower[3]);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glScissor(0, height / 2, width, height - height / 2);
    gl->glClearColor(upper[0], upper[1], upper[2], upper[3]);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_SCISSOR_TEST);
}

} // namespace

// A read started into one slot keeps that frame while the framebuffer is drawn over and read into the other:
// each mapped slot holds the bytes GLReadPixels gave at its start, in the same order, in RGBA or BGRA.
TEST_F(GLTest, PackRingSlotsKeepTheFrameTheirReadStartedOn)
{
    constexpr int kWidth = 37;
    constexpr int kHeight = 20;
    nqtest::TestFramebuffer target(kWidth, kHeight);
    ASSERT_TRUE(target.complete());
    target.bind();
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 0.5f};
    const float green[4] = {0, 1, 0, 1};
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
    for (bool rgba : {true, false}) {
        SCOPED_TRACE(rgba ? "RGBA" : "BGRA");
        GLPixelPackRing ring(2);
        paint(kWidth, kHeight, red, blue);
        std::vector<unsigned char> first(bytes);
        GLReadPixels(kWidth, kHeight, rgba, first.data());
        ASSERT_TRUE(ring.start(0, kWidth, kHeight, rgba));

        paint(kWidth, kHeight, green, red);
        std::vector<unsigned char> second(bytes);
        GLReadPixels(kWidth, kHeight, rgba, second.data());
        ASSERT_TRUE(ring.start(1, kWidth, kHeight, rgba));
        ASSERT_NE(first, second);

        const unsigned char* a = ring.map(0);
        const unsigned char* b = ring.map(1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(a, a + bytes), first);
        EXPECT_EQ(std::vector<unsigned char>(b, b + bytes), second);
        EXPECT_EQ(ring.map(0), a) << "mapped again: the same memory";
        EXPECT_TRUE(ring.mapped(0));

        // A mapped slot takes no new read until it is unmapped; then it reads the framebuffer as it is now.
        EXPECT_FALSE(ring.start(0, kWidth, kHeight, rgba));
        ring.unmap(0);
        EXPECT_FALSE(ring.mapped(0));
        ASSERT_TRUE(ring.start(0, kWidth, kHeight, rgba));
        const unsigned char* again = ring.map(0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(again, again + bytes), second);
        ring.release();
        EXPECT_FALSE(ring.mapped(1));
    }
}

TEST_F(GLTest, PackRingRefusesSlotsAndSizesItDoesNotHave)
{
    nqtest::TestFramebuffer target(8, 8);
    ASSERT_TRUE(target.complete());
    target.bind();
    GLPixelPackRing ring(2);
    EXPECT_EQ(ring.map(0), nullptr) << "no read started";
    EXPECT_FALSE(ring.start(-1, 8, 8, true));
    EXPECT_FALSE(ring.start(2, 8, 8, true));
    EXPECT_FALSE(ring.start(0, 0, 8, true));
    EXPECT_EQ(ring.map(5), nullptr);
    ring.unmap(5);
    ring.release();
}
