/*
 * Exercises a pool that hands out GL textures through shared pointers, takes them back when the
 * last owner lets go, and deletes them by age, by force or to stay within a byte budget. A request
 * goes first to the free textures of the same size and format; update() marks a frame, ageing the
 * free ones and letting a refusal be logged again. Depth and stencil buffers made with a pool draw
 * on the same budget. The memory counter is separate static state that follows GL allocations
 * while it is enabled. The checks use glIsTexture to tell a texture that is merely free from one
 * that is deleted.
 */
#include "gl/GLTextureManager.h"

#include "gl/DepthStencilBuffer.h"
#include "gl/Driver.h"
#include "gl/GLMemoryCounter.h"
#include "gl/StencilBuffer.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// Needs a current GL context. GL answers true only for a name that has been bound at least once
// and not yet deleted, so a free pooled texture still counts as a texture here.
bool isTexture(GLuint id)
{
    return Driver::GL()->glIsTexture(id) == GL_TRUE;
}

} // namespace

TEST_F(GLTest, PoolReusesTexturesByExactSizeAndFormat)
{
    GLTextureManager pool;
    std::shared_ptr<GLTexture> first = pool.generateTexture(256, 128, ColorFormatRGBA);
    std::shared_ptr<GLTexture> second = pool.generateTexture(256, 128, ColorFormatRGBA);
    ASSERT_NE(first->id, 0u);
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->pool(), &pool);
    EXPECT_EQ(first->width, 256);
    EXPECT_EQ(first->height, 128);
    EXPECT_EQ(pool.inUseCount(), 2u);

    // The name is copied because first is null after the reset. The flip flag and mipmaps are then
    // changed on purpose, so that the later reuse can show both are put back to their defaults.
    const GLuint firstId = first->id;
    first->flipped = true;
    first->enableMipmap(true, false, false);
    first.reset();
    EXPECT_EQ(pool.freeCount(), 1u);
    EXPECT_EQ(pool.inUseCount(), 1u);

    // Another size or format does not take it.
    std::shared_ptr<GLTexture> other = pool.generateTexture(256, 129, ColorFormatRGBA);
    // One row more (129) or one channel format less is enough to miss the free 256 x 128 RGBA
    // texture; a near match is not accepted.
    std::shared_ptr<GLTexture> r8 = pool.generateTexture(256, 128, ColorFormatR8);
    EXPECT_NE(other->id, firstId);
    EXPECT_NE(r8->id, firstId);
    EXPECT_EQ(r8->format, ColorFormatR8);

    std::shared_ptr<GLTexture> again = pool.generateTexture(256, 128, ColorFormatRGBA);
    EXPECT_EQ(again->id, firstId);
    EXPECT_FALSE(again->flipped);
    EXPECT_EQ(again->mipmap, 0);
    EXPECT_EQ(pool.freeCount(), 0u);
}

TEST_F(GLTest, FreeTexturesExpireAfterTheirNumberOfUpdates)
{
    // survives is the number of updates a free texture lives through. A plain one is still there
    // after 16 and gone at the 17th; one with mipmaps is gone at the 5th.
    const struct {
        bool mipmap;
        int survives;
    } cases[] = {{false, 16}, {true, 4}};
    for (const auto& c : cases) {
        GLTextureManager pool;
        std::shared_ptr<GLTexture> texture = pool.generateTexture(64, 64, ColorFormatRGBA);
        const GLuint id = texture->id;
        if (c.mipmap) {
            texture->enableMipmap(true, false, false);
        }
        texture.reset();
        for (int i = 1; i <= c.survives; ++i) {
            pool.update(false);
            ASSERT_TRUE(isTexture(id)) << "mipmap " << c.mipmap << " update " << i;
        }
        pool.update(false);
        EXPECT_FALSE(isTexture(id)) << "mipmap " << c.mipmap;
        EXPECT_EQ(pool.freeCount(), 0u);
    }
}

TEST_F(GLTest, ExpiryDeletesTheOldestFreeTextureOfAKey)
{
    GLTextureManager pool;
    std::shared_ptr<GLTexture> old = pool.generateTexture(32, 32, ColorFormatRGBA);
    std::shared_ptr<GLTexture> young = pool.generateTexture(32, 32, ColorFormatRGBA);
    const GLuint oldId = old->id, youngId = young->id;
    old.reset();
    // The old texture sees 8 updates alone and 9 more beside the young one. That makes 17, one
    // past the 16 it survives, while the young one has aged by only 9.
    for (int i = 0; i < 8; ++i) {
        pool.update(false);
    }
    young.reset();
    for (int i = 0; i < 9; ++i) {
        pool.update(false);
    }
    // The key's first countdown expired: the front (oldest) texture went.
    EXPECT_FALSE(isTexture(oldId));
    EXPECT_TRUE(isTexture(youngId));
    EXPECT_EQ(pool.freeCount(), 1u);
    EXPECT_EQ(pool.generateTexture(32, 32, ColorFormatRGBA)->id, youngId);
}

TEST_F(GLTest, ForcedUpdateDeletesEveryFreeTextureAndNoneInUse)
{
    GLTextureManager pool;
    std::shared_ptr<GLTexture> held = pool.generateTexture(16, 16, ColorFormatRGBA);
    GLuint freed[3];
    for (int i = 0; i < 3; ++i) {
        // Each t is dropped at the end of its pass, which frees it. The widths 16, 17 and 18
        // prevent one pass from reusing the texture of the last, and held is in use, so the 16 x
        // 16 request cannot get it either.
        std::shared_ptr<GLTexture> t = pool.generateTexture(16 + i, 16, ColorFormatRGBA);
        freed[i] = t->id;
    }
    EXPECT_EQ(pool.freeCount(), 3u);
    pool.update(true);
    EXPECT_EQ(pool.freeCount(), 0u);
    for (GLuint id : freed) {
        EXPECT_FALSE(isTexture(id));
    }
    EXPECT_TRUE(isTexture(held->id));
}

// A BGRA request is stored under the RGBA key, so the freed texture must serve a later RGBA
// request of the same size.
TEST_F(GLTest, ImageFormatRequestsGiveRGBATexturesOfTheRGBAKey)
{
    GLTextureManager pool;
    std::shared_ptr<GLTexture> texture = pool.generateTexture(20, 10, ColorFormatBGRA);
    EXPECT_EQ(texture->format, ColorFormatRGBA);
    const GLuint id = texture->id;
    texture.reset();
    EXPECT_EQ(pool.inUseCount(), 0u);
    EXPECT_EQ(pool.generateTexture(20, 10, ColorFormatRGBA)->id, id);
}

TEST_F(GLTest, CopiesOfAPooledRecordReturnItsTextureOnce)
{
    GLTextureManager pool;
    {
        std::shared_ptr<GLTexture> texture = pool.generateTexture(8, 8, ColorFormatRGBA);
        GLTexture copy = *texture;
        EXPECT_EQ(copy.id, texture->id);
        EXPECT_EQ(copy.pool(), nullptr) << "copies never carry the pool link";
        // Five records name the texture by now: the pooled one, copy and three in the vector. Only
        // the pooled one has the link, so leaving the block adds one free entry, not five; a
        // double return would let two owners get the same name.
        std::vector<GLTexture> more(3, copy);
    }
    EXPECT_EQ(pool.freeCount(), 1u);
    std::shared_ptr<GLTexture> a = pool.generateTexture(8, 8, ColorFormatRGBA);
    std::shared_ptr<GLTexture> b = pool.generateTexture(8, 8, ColorFormatRGBA);
    EXPECT_NE(a->id, b->id) << "two owners never share one texture";

    // Moving takes the link along; assigning over a linked record gives its texture back first.
    GLTexture moved = std::move(*a);
    EXPECT_EQ(moved.pool(), &pool);
    EXPECT_EQ(a->pool(), nullptr);
    const GLuint movedId = moved.id;
    // The texture goes back to the pool at this assignment. The record a still exists but lost its
    // link in the move, so its later destruction returns nothing a second time.
    moved = GLTexture();
    EXPECT_EQ(pool.freeCount(), 1u);
    EXPECT_EQ(pool.generateTexture(8, 8, ColorFormatRGBA)->id, movedId);
}

TEST_F(GLTest, PoolNeverDeletesTexturesItDidNotHandOut)
{
    GLuint callerName = 0;
    gl()->glGenTextures(1, &callerName);
    // glGenTextures only reserves the name. Without this bind, glIsTexture would be false at the
    // end whatever the pool did.
    gl()->glBindTexture(GL_TEXTURE_2D, callerName);
    gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    {
        // The block ends before the check, so the forced update and the destruction of the pool
        // have both had their chance to delete the caller's texture.
        GLTextureManager pool;
        auto caller = std::make_shared<GLTexture>(callerName, 4, 4, false, ColorFormatRGBA);
        std::shared_ptr<GLTexture> pooled = pool.generateTexture(4, 4, ColorFormatRGBA);
        caller.reset();
        pool.update(true);
    }
    EXPECT_TRUE(isTexture(callerName));
    gl()->glDeleteTextures(1, &callerName);
}

TEST_F(GLTest, PoolDestructionDeletesItsTexturesAndOutlivingRecordsStaySafe)
{
    auto pool = std::make_unique<GLTextureManager>();
    std::shared_ptr<GLTexture> held = pool->generateTexture(12, 12, ColorFormatRGBA);
    // held is still in use, so this request gets a second texture. Its temporary owner dies at the
    // end of the statement, leaving one texture in use and one free when the pool is destroyed.
    GLuint freeId = pool->generateTexture(12, 12, ColorFormatRGBA)->id;
    const GLuint heldId = held->id;
    pool.reset();
    EXPECT_FALSE(isTexture(heldId));
    EXPECT_FALSE(isTexture(freeId));
    held.reset(); // its pool is gone: nothing to return to
}

TEST_F(GLTest, TextureResizedWhileInUseLeavesNoStaleRecord)
{
    GLTextureManager pool;
    std::shared_ptr<GLTexture> texture = pool.generateTexture(6, 6, ColorFormatRGBA);
    const GLuint id = texture->id;
    // The record now says 9 x 6 although it was handed out as 6 x 6. Its return must still clear
    // the in-use entry, and the texture must still be found by the forced update.
    texture->width = 9;
    texture.reset();
    EXPECT_EQ(pool.inUseCount(), 0u);
    pool.update(true);
    EXPECT_FALSE(isTexture(id));
}

TEST_F(GLTest, PoolKeepsItsTexturesWithinTheBudget)
{
    GLTextureManager pool;
    EXPECT_EQ(pool.budget(), GLTextureManager::kDefaultBudget);
    pool.setBudget(0);
    EXPECT_EQ(pool.budget(), GLTextureManager::kDefaultBudget) << "no budget of 0";
    pool.setBudget(1 << 20);
    std::vector<std::shared_ptr<GLTexture>> held;
    // Each texture takes 256 * 256 * 4 = 262144 bytes, so four fill the budget of 1048576 exactly;
    // reaching the budget is allowed, passing it is not.
    for (int i = 0; i < 4; ++i) {
        held.push_back(pool.generateTexture(256, 256, ColorFormatRGBA));
        EXPECT_EQ(held.back()->width, 256) << i;
    }
    EXPECT_EQ(pool.bytesInUse(), 1 << 20);

    // A fifth does not fit: it comes at 1 x 1, logged once until the next frame.
    std::shared_ptr<GLTexture> over;
    std::string log = nqtest::captureLog([&] {
        over = pool.generateTexture(256, 256, ColorFormatRGBA);
        // Counted as refused but not logged, as this frame already has its line. The 1 x 1 result
        // is dropped at once and becomes free, ready for the next refusal to reuse, which is why
        // only two of them exist further down.
        pool.generateTexture(300, 300, ColorFormatRGBA);
    });
    ASSERT_NE(over->id, 0u);
    EXPECT_EQ(over->width, 1);
    EXPECT_EQ(over->height, 1);
    EXPECT_EQ(pool.refusedCount(), 2u);
    EXPECT_NE(log.find("texture of 256 x 256 pixels refused: 1 MiB in use and the budget of 1 MiB"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("300 x 300"), std::string::npos) << log;
    pool.update(false);
    log = nqtest::captureLog([&] { pool.generateTexture(512, 512, ColorFormatRGBA); });
    EXPECT_NE(log.find("refused"), std::string::npos) << "logged again the next frame: " << log;

    // Free textures are deleted to make room for another size.
    const GLuint freed = held[0]->id;
    held.clear();
    over.reset();
    EXPECT_EQ(pool.bytesInUse(), 0);
    EXPECT_EQ(pool.bytesFree(), (1 << 20) + 8) << "four 256 x 256 and two 1 x 1";
    // 512 * 512 * 4 is the whole budget, so nothing free may remain beside it.
    std::shared_ptr<GLTexture> big = pool.generateTexture(512, 512, ColorFormatRGBA);
    EXPECT_EQ(big->width, 512);
    EXPECT_FALSE(isTexture(freed));
    EXPECT_LE(pool.bytesInUse() + pool.bytesFree(), 1 << 20);
    // The extra 8 bytes are the two 1 x 1 RGBA textures, which are handed out even when the budget
    // is spent.
    EXPECT_LE(pool.peakBytes(), (1 << 20) + 8);
    EXPECT_EQ(GLTextureManager::bytesOf(3, 2, ColorFormatR8), 6);
    EXPECT_EQ(GLTextureManager::bytesOf(-3, 2, ColorFormatRGBA), 0);
}

TEST_F(GLTest, MemoryCounterFollowsTexturesRenderbuffersAndMipmapsUntilDeleted)
{
    GLMemoryCounter::setEnabled(true);
    GLMemoryCounter::reset();
    GLTexture rgba = CreateTexture(64, 32, true, nullptr);
    GLTexture r8 = CreateTextureR8(16, 16);
    EXPECT_EQ(GLMemoryCounter::bytes(), 64 * 32 * 4 + 16 * 16);
    {
        DepthStencilBuffer depth;
        ASSERT_TRUE(depth.make(10, 10));
        StencilBuffer stencil(10, 10);
        // The depth-stencil buffer counts 4 bytes a pixel (400) and the stencil buffer 1 byte a
        // pixel (100).
        EXPECT_EQ(GLMemoryCounter::bytes(), 64 * 32 * 4 + 16 * 16 + 400 + 100);
        depth.release();
    }
    EXPECT_EQ(GLMemoryCounter::bytes(), 64 * 32 * 4 + 16 * 16) << "renderbuffers deleted";
    EXPECT_EQ(GLMemoryCounter::peakBytes(), 64 * 32 * 4 + 16 * 16 + 500);
    // Mipmaps add their levels: 32 x 16 down to 1 x 1.
    OpenGLSuite* gl = Driver::GL();
    gl->glBindTexture(GL_TEXTURE_2D, rgba.id);
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // The levels hold 2048 + 512 + 128 + 32 + 8 + 2 + 1 = 2731 pixels, or 10924 bytes, plus 256
    // for the R8 texture.
    EXPECT_EQ(GLMemoryCounter::bytes(), (64 * 32 + 32 * 16 + 16 * 8 + 8 * 4 + 4 * 2 + 2 * 1 + 1) * 4 + 16 * 16);
    DeleteTexture(rgba);
    EXPECT_EQ(GLMemoryCounter::bytes(), 16 * 16);
    GLMemoryCounter::resetPeak();
    EXPECT_EQ(GLMemoryCounter::peakBytes(), 16 * 16);
    GLMemoryCounter::reset();
    // Deleting a texture the counter has forgotten must not take the total below 0.
    DeleteTexture(r8);
    EXPECT_EQ(GLMemoryCounter::bytes(), 0) << "what was given before the reset is not known";
    GLMemoryCounter::setEnabled(false);
    GLTexture unseen = CreateTexture(8, 8, true, nullptr);
    EXPECT_EQ(GLMemoryCounter::bytes(), 0) << "off";
    DeleteTexture(unseen);
}

TEST_F(GLTest, BuffersHeldOutsideThePoolCountInItsBudget)
{
    auto pool = std::make_shared<GLTextureManager>();
    pool->setBudget(1 << 20);
    DepthStencilBuffer depth;
    ASSERT_TRUE(depth.make(256, 256, pool));
    // The buffer holds a quarter of the budget, which leaves room for exactly three textures of
    // the same size.
    EXPECT_EQ(pool->bytesHeld(), 256 * 256 * 4);
    EXPECT_EQ(pool->bytesAvailable(), (1 << 20) - 256 * 256 * 4);
    std::vector<std::shared_ptr<GLTexture>> textures;
    for (int i = 0; i < 3; ++i) {
        textures.push_back(pool->generateTexture(256, 256, ColorFormatRGBA));
        EXPECT_EQ(textures.back()->width, 256);
    }
    // The budget is spent: the next texture and the next buffer are refused.
    std::string log = nqtest::captureLog([&] { textures.push_back(pool->generateTexture(256, 256, ColorFormatRGBA)); });
    EXPECT_EQ(textures.back()->width, 1);
    EXPECT_NE(log.find("texture of 256 x 256 pixels refused: 1 MiB in use"), std::string::npos) << log;
    // Starts a new frame, so the refusal of the next buffer is logged again.
    pool->update(false);
    DepthStencilBuffer second;
    std::unique_ptr<StencilBuffer> stencil;
    log = nqtest::captureLog([&] {
        EXPECT_FALSE(second.make(64, 64, pool));
        stencil = std::make_unique<StencilBuffer>(64, 64, pool);
    });
    EXPECT_FALSE(second.made());
    // A refused stencil buffer is still constructed; a renderbuffer of -1 is how a caller can
    // tell.
    EXPECT_EQ(stencil->renderbuffer(), -1);
    EXPECT_NE(log.find("depth-stencil buffer of 64 x 64 pixels refused"), std::string::npos) << log;
    // The searched text is also the tail of the depth-stencil line. Starting 10 characters in
    // skips past the start of the word stencil there, so only a separate line could match.
    EXPECT_EQ(log.find("stencil buffer of 64 x 64 pixels refused", log.find("depth-stencil") + 10), std::string::npos)
        << "one line a frame: " << log;
    // Given back, the buffer's bytes make room: free textures are deleted for the next one held.
    depth.release();
    textures.clear();
    EXPECT_EQ(pool->bytesHeld(), 0);
    // This needs 524288 bytes while 786436 sit free, so at least 262148 bytes of free textures
    // have to be deleted first.
    stencil = std::make_unique<StencilBuffer>(1024, 512, pool);
    EXPECT_NE(stencil->renderbuffer(), -1);
    EXPECT_EQ(pool->bytesHeld(), 1024 * 512);
    EXPECT_LE(pool->bytesInUse() + pool->bytesFree() + pool->bytesHeld(), 1 << 20);
    stencil.reset();
    EXPECT_EQ(pool->bytesHeld(), 0);
    EXPECT_LE(pool->peakBytes(), (1 << 20) + 4) << "the budget and the 1 x 1 stand-in";
}

TEST(TextureBudgetTest, OneTextureLargerThanTheBudgetIsNamedInTheLog)
{
    // 8192 * 8192 * 4 is exactly 256 MiB, and a size equal to the budget fits.
    EXPECT_TRUE(GLTextureManager::fitsBudget(8192, 8192, 256ll << 20, "composition", "c"));
    std::string log;
    log = nqtest::captureLog(
        [&] { EXPECT_FALSE(GLTextureManager::fitsBudget(100000, 100000, 512ll << 20, "composition", "huge")); });
    // 100000 * 100000 * 4 bytes is about 38146.97 MiB, shown as 38147.
    EXPECT_NE(log.find("composition 'huge' of 100000 x 100000 pixels needs 38147 MiB of texture, above the budget "
                       "of 512 MiB"),
        std::string::npos)
        << log;
    // The pixel count would be 2 to the power 80, beyond 64 bits. The size must be refused rather
    // than wrap round to a small number that fits.
    EXPECT_FALSE(GLTextureManager::fitsBudget(1ll << 40, 1ll << 40, 512ll << 20, "solid", "s"));
}
