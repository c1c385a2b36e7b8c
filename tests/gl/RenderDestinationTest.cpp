/*
 * Checks how a render destination turns the attachments recorded on it into GL state, and how a
 * manager stacks such destinations. The setters change what is wanted, a following bind applies
 * it, and the tests then ask GL for the attachments, viewport, enabled tests and pixels. The query
 * helpers look at whatever framebuffer is bound at that moment, so the order of binds and checks
 * matters. The first two tests stay on the recorded state and need no bind. The last test follows
 * the work counter through a sequence of binds, clears and reads.
 */
#include "gl/GLRenderDestination.h"

#include <functional>

#include "GLTestUtil.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLTexture.h"
#include "gl/GLWorkCounter.h"
#include "gl/StencilBuffer.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

std::shared_ptr<GLTexture> makeTexture(int width, int height)
{
    return std::make_shared<GLTexture>(CreateTexture(width, height, true, nullptr));
}

// Deletes the textures of the records when the test ends.
struct TextureSet {
    // Shares each record with the destinations that use it, so the record is still there when the
    // destructor hands it to DeleteTexture.
    std::vector<std::shared_ptr<GLTexture>> textures;
    std::shared_ptr<GLTexture> add(int width, int height)
    {
        textures.push_back(makeTexture(width, height));
        return textures.back();
    }
    // Locals are destroyed in reverse order of declaration, so a destination declared after the
    // set is gone before its textures are deleted.
    ~TextureSet()
    {
        for (const auto& t : textures) {
            DeleteTexture(*t);
        }
    }
};

// Asks about the framebuffer bound to GL_FRAMEBUFFER, so the destination under test has to be the
// one bound last. GL gives 0 for a point with nothing attached; the starting -1 shows a query that
// wrote nothing.
GLint attachedName(GLenum attachment)
{
    GLint name = -1;
    Driver::GL()->glGetFramebufferAttachmentParameteriv(
        GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

std::vector<GLint> viewport()
{
    // GL writes x, y, width and height through the pointer, so the four elements must exist before
    // the call.
    std::vector<GLint> v(4, 0);
    Driver::GL()->glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// Compares the whole texture with one colour, given as four bytes in RGBA order. A failed ASSERT
// leaves this helper but not the calling test, which goes on with its next statement.
void expectFilled(const std::shared_ptr<GLTexture>& texture, const std::vector<unsigned char>& rgba, const char* label)
{
    const std::vector<unsigned char> pixels = gltest::readTexture(texture->id, texture->width, texture->height);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            // One step of tolerance covers rounding: 0.5 becomes 127.5 in eight bits, which may be
            // stored as 127 or 128. In the message, byte 6 is the blue of the second pixel (i = 4,
            // c = 2).
            ASSERT_NEAR(pixels[i + c], rgba[c], 1) << label << " byte " << i + c;
        }
    }
}

const ColorT<float> kRed(1, 0, 0, 1);
const ColorT<float> kBlue(0, 0, 1, 1);

} // namespace

TEST(RenderDestinationListTest, DrawBufferListFollowsTheWantedAttachments)
{
    auto texture = std::make_shared<GLTexture>();
    GLRenderDestination destination(8, 8);
    // With no texture set, the list still names attachment 0.
    EXPECT_EQ(destination.drawBufferList(), std::vector<GLenum>{GL_COLOR_ATTACHMENT0});
    destination.setColorAttachment(2, texture);
    // The list reaches up to the highest attachment that was set, so index 2 gives three entries.
    // That entry stays GL_NONE until it is enabled, and entry 0 is GL_NONE because it has no
    // texture.
    EXPECT_EQ(destination.drawBufferList(), (std::vector<GLenum>{GL_NONE, GL_NONE, GL_NONE}));
    destination.setColorAttachmentEnable(2, true);
    EXPECT_EQ(destination.drawBufferList(), (std::vector<GLenum>{GL_NONE, GL_NONE, GL_COLOR_ATTACHMENT0 + 2}));
    // Attachment 0 takes part as soon as it has a texture, without a call to enable it.
    destination.setTexture(texture);
    EXPECT_EQ(
        destination.drawBufferList(), (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_NONE, GL_COLOR_ATTACHMENT0 + 2}));
    // An accepted index 32 would stretch the list to 33 entries; it stays at three and no texture
    // is recorded.
    destination.setColorAttachment(32, texture);
    destination.setColorAttachmentEnable(32, true);
    EXPECT_EQ(destination.drawBufferList().size(), 3u) << "index 32 is ignored";
    EXPECT_EQ(destination.colorAttachmentTexture(32), nullptr);
    // Removing the highest attachment shortens the list again, from three entries to one.
    destination.removeColorAttachment(2);
    EXPECT_EQ(destination.drawBufferList(), std::vector<GLenum>{GL_COLOR_ATTACHMENT0});
    destination.removeAllColorAttachment();
    EXPECT_EQ(destination.texture(), nullptr);
}

TEST(RenderDestinationListTest, SaveAndRestoreNest)
{
    auto original = std::make_shared<GLTexture>();
    auto a = std::make_shared<GLTexture>();
    auto b = std::make_shared<GLTexture>();
    GLRenderDestination destination(original);
    EXPECT_EQ(destination.texture(), original);
    destination.restore(); // nothing saved: nothing happens
    EXPECT_EQ(destination.texture(), original);
    destination.save();
    destination.setTexture(a);
    // The second save keeps a on top of the original, so the restores give back a first and the
    // original after it.
    destination.save();
    destination.setTexture(b);
    EXPECT_EQ(destination.texture(), b);
    destination.restore();
    EXPECT_EQ(destination.texture(), a);
    destination.restore();
    EXPECT_EQ(destination.texture(), original);
}

TEST_F(GLTest, DestinationOnATextureClearsItAndSetsTheViewport)
{
    TextureSet textures;
    auto texture = textures.add(12, 6);
    // Held by pointer so that it can be destroyed in the middle of the test, while the context and
    // the texture still exist.
    auto destination = std::make_shared<GLRenderDestination>(texture);
    EXPECT_EQ(destination->width(), 12);
    destination->bind(true, ColorT<float>(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(destination->bound());
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 12, 6}));
    EXPECT_EQ(Driver::GL()->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    expectFilled(texture, {0, 128, 255, 128}, "cleared");

    // The name is copied now because the destination can't be asked for it after the reset.
    const GLuint framebuffer = destination->framebuffer();
    ASSERT_NE(framebuffer, 0u);
    destination.reset();
    EXPECT_FALSE(Driver::GL()->glIsFramebuffer(framebuffer)) << "an owned framebuffer goes with its destination";
    EXPECT_TRUE(Driver::GL()->glIsTexture(texture->id)) << "its textures stay";
}

TEST_F(GLTest, BindingAgainChangesOnlyWhatDiffers)
{
    setLoggerLevel(3);
    TextureSet textures;
    auto texture = textures.add(4, 4);
    GLRenderDestination destination(texture);
    destination.bind(false, kRed);
    // Detach behind the destination's back: a bind with nothing changed does not notice.
    gl()->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // The direct GL call left the destination's own record untouched, so this bind finds no
    // difference and attaches nothing. The framebuffer stays without an image, which shows up as
    // the incomplete message carrying its name.
    std::string log = nqtest::captureLog([&] { destination.bind(false, kRed); });
    EXPECT_NE(log.find("framebuffer incomplete:" + std::to_string(destination.framebuffer())), std::string::npos)
        << log;
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), 0);

    // Forced re-attachment repairs it on the next bind.
    destination.setForceReattach(true);
    // The binds before this one did not clear, so blue pixels show that the texture was attached
    // again before the clear ran.
    log = nqtest::captureLog([&] { destination.bind(true, kBlue); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), static_cast<GLint>(texture->id));
    expectFilled(texture, {0, 0, 255, 255}, "re-attached");
}

TEST_F(GLTest, DisabledColourAttachmentsAreNotAttachedUntilEnabled)
{
    TextureSet textures;
    auto main = textures.add(4, 4);
    auto second = textures.add(4, 4);
    GLRenderDestination destination(main);
    destination.setColorAttachment(1, second);
    destination.bind(false, kRed);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), static_cast<GLint>(main->id));
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT1), 0);
    GLint drawBuffer = -1;
    // The draw buffer setting belongs to the bound framebuffer, so this reads what the bind gave
    // this destination.
    gl()->glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);

    destination.setColorAttachmentEnable(1, true);
    // One glClear writes to each draw buffer that is not GL_NONE, so a single bind fills both
    // textures.
    destination.bind(true, kRed);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT1), static_cast<GLint>(second->id));
    gl()->glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT1);
    expectFilled(second, {255, 0, 0, 255}, "both attachments cleared");
    expectFilled(main, {255, 0, 0, 255}, "both attachments cleared");

    // Removing everything detaches it all and the viewport falls back to the destination's own size.
    destination.removeAllColorAttachment();
    destination.bind(false, kRed);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), 0);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT1), 0);
    gl()->glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    // Draw buffer 0 keeps pointing at attachment 0 although nothing is attached there, matching
    // the list of a destination without textures.
    EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 4, 4}));
}

TEST_F(GLTest, ViewportOfAnAttachmentLessDestinationIsItsOwnSize)
{
    GLRenderDestination destination(7, 3);
    destination.bind(false, kRed);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 7, 3}));
}

TEST_F(GLTest, StencilAndDepthAttachmentsSwitchTheirTests)
{
    TextureSet textures;
    auto texture = textures.add(16, 16);
    GLuint previous = 0;
    gl()->glGenRenderbuffers(1, &previous);
    // A known renderbuffer is bound first so that a binding left changed by the StencilBuffer
    // constructor would be noticed.
    gl()->glBindRenderbuffer(GL_RENDERBUFFER, previous);
    auto stencil = std::make_unique<StencilBuffer>(16, 16);
    GLint boundRenderbuffer = 0;
    gl()->glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
    EXPECT_EQ(static_cast<GLuint>(boundRenderbuffer), previous) << "the earlier renderbuffer is bound again";
    EXPECT_TRUE(stencil->suitable(16, 16));
    // A larger buffer does not count as suitable: 16 by 16 is refused for 16 by 8.
    EXPECT_FALSE(stencil->suitable(16, 8));
    // The accessor returns a signed number, so it is checked before being used as a GL name.
    ASSERT_GE(stencil->renderbuffer(), 0);

    GLTexture depth = CreateTextureDepth32(16, 16);
    // Mesa takes a depth texture or a stencil renderbuffer, not both separately: one case each.
    const struct {
        GLRenderDestination::Attachment attachment;
        GLenum point;
        GLenum test;
        int name;
        bool isTexture;
    } cases[] = {
        {GLRenderDestination::StencilAttachment, GL_STENCIL_ATTACHMENT, GL_STENCIL_TEST, stencil->renderbuffer(),
            false},
        {GLRenderDestination::DepthAttachment, GL_DEPTH_ATTACHMENT, GL_DEPTH_TEST, static_cast<int>(depth.id), true},
    };
    for (const auto& c : cases) {
        GLRenderDestination destination(texture);
        destination.setAttachment(c.attachment, c.name, c.isTexture);
        // The first argument is for depth and the second for stencil, so the stencil case passes
        // (false, true).
        destination.setAttachmentEnable(c.test == GL_DEPTH_TEST, c.test == GL_STENCIL_TEST);
        // Switched off beforehand, so finding the test enabled afterwards proves that the bind did
        // it.
        gl()->glDisable(c.test);
        destination.bind(false, kRed);
        EXPECT_EQ(attachedName(c.point), c.name);
        EXPECT_TRUE(gl()->glIsEnabled(c.test));
        EXPECT_EQ(gl()->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        // The attachment stays recorded and is merely disabled; the next bind must still detach it
        // and switch its test off.
        destination.setAttachmentEnable(false, false);
        destination.bind(false, kRed);
        EXPECT_EQ(attachedName(c.point), 0);
        EXPECT_FALSE(gl()->glIsEnabled(c.test));
    }

    const GLuint name = static_cast<GLuint>(stencil->renderbuffer());
    stencil.reset();
    EXPECT_FALSE(gl()->glIsRenderbuffer(name));
    gl()->glDeleteRenderbuffers(1, &previous);
    DeleteTexture(depth);
}

TEST_F(GLTest, WrappedFramebufferIsBoundAsItIsAndNeverDeleted)
{
    nqtest::TestFramebuffer caller(6, 4);
    {
        GLRenderDestination destination(6, 4, caller.fbo());
        EXPECT_TRUE(destination.wrapped());
        // Enabled on purpose: a destination without a depth attachment has to switch the test off
        // when it binds.
        gl()->glEnable(GL_DEPTH_TEST);
        destination.bind(true, kBlue);
        EXPECT_FALSE(gl()->glIsEnabled(GL_DEPTH_TEST));
        GLint bound = 0;
        gl()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), caller.fbo());
        EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 6, 4}));
    }
    EXPECT_TRUE(gl()->glIsFramebuffer(caller.fbo()));
    // The caller's framebuffer is still bound after the destination is gone, so this reads its
    // attachment and finds the caller's own texture.
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), static_cast<GLint>(caller.texture()));
    const std::vector<uint8_t> pixels = caller.readRGBA();
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[0], 0);
}

TEST_F(GLTest, ManagerStackAndTheRedirectPattern)
{
    TextureSet textures;
    auto target = textures.add(8, 8);
    auto intermediate = textures.add(4, 4);
    auto nested = textures.add(2, 2);
    GLFrameBufferManager manager;
    EXPECT_EQ(manager.currentDestination(), nullptr);
    EXPECT_EQ(manager.popDestination(), nullptr);

    // Empty stack: the default framebuffer, no viewport, no clear.
    nqtest::TestFramebuffer other(3, 3);
    other.bind();
    // An unusual viewport, so that a call setting it for the empty stack would show.
    gl()->glViewport(1, 2, 3, 3);
    manager.useCurrentDestination(true, kRed);
    GLint bound = -1;
    gl()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Qt's default framebuffer is not necessarily 0, so the expected name comes from the context.
    EXPECT_EQ(static_cast<GLuint>(bound), QOpenGLContext::currentContext()->defaultFramebufferObject());
    EXPECT_EQ(viewport(), (std::vector<GLint>{1, 2, 3, 3}));

    auto destination = std::make_shared<GLRenderDestination>(target);
    manager.pushDestination(destination);
    EXPECT_EQ(manager.currentDestination(), destination);
    manager.useCurrentDestination(true, kRed);
    EXPECT_TRUE(destination->bound());

    // Redirect into an intermediate texture and back.
    destination->save();
    destination->setTexture(intermediate);
    manager.useCurrentDestination(true, kBlue);
    // The viewport follows the attached texture, 4 by 4, and not the 8 by 8 the destination
    // started with.
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 4, 4}));
    destination->restore();
    // Binds without clearing, so the target must keep its red; a clear here would turn it blue.
    manager.useCurrentDestination(false, kBlue);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 8, 8}));
    expectFilled(target, {255, 0, 0, 255}, "target");
    expectFilled(intermediate, {0, 0, 255, 255}, "intermediate");

    // A nested destination: push clears the bound flag below it, pop clears the top's.
    auto inner = std::make_shared<GLRenderDestination>(nested);
    manager.pushDestination(inner);
    EXPECT_FALSE(destination->bound());
    manager.useCurrentDestination(true, kBlue);
    EXPECT_TRUE(inner->bound());
    EXPECT_EQ(manager.popDestination(), inner);
    EXPECT_FALSE(inner->bound());
    manager.useCurrentDestination(false, kRed);
    gl()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), destination->framebuffer()) << "the uncovered destination binds again";
    expectFilled(nested, {0, 0, 255, 255}, "nested");
    EXPECT_EQ(manager.popDestination(), destination);
    EXPECT_EQ(manager.depth(), 0u);
}

// The work counter counts a render-target change where a draw or clear goes to another framebuffer or colour
// attachment than the one before it, however often the target was bound in between, and counts reads and copies
// out of a framebuffer.
TEST_F(GLTest, WorkCounterCountsTargetChangesWhereDrawingMovesAndReadBacks)
{
    TextureSet textures;
    const std::shared_ptr<GLTexture> a = textures.add(4, 4);
    const std::shared_ptr<GLTexture> b = textures.add(4, 4);
    const std::shared_ptr<GLTexture> copy = textures.add(4, 4);
    GLRenderDestination first(a);
    GLRenderDestination second(8, 8);
    OpenGLSuite* gl = Driver::GL();
    // The steps run in order and build on each other's GL state. The expected numbers are running
    // totals since the reset, not amounts per step.
    const struct {
        const char* step;
        std::function<void()> run;
        long long targets;
        long long readBacks;
    } steps[] = {
        {"the first clear", [&] { first.bind(true, kRed); }, 1, 0},
        {"a clear of the same target bound again",
            [&] {
                first.unbind();
                first.bind(true, kRed);
            },
            1, 0},
        {"another framebuffer",
            [&] {
                second.setTexture(b);
                second.bind(true, kBlue);
            },
            2, 0},
        {"another attachment of it",
            [&] {
                // The framebuffer stays the same and its texture goes from b to a, which alone
                // raises the total from 2 to 3.
                second.setTexture(a);
                second.bind(true, kBlue);
            },
            3, 0},
        {"an attachment changed and changed back with nothing drawn",
            [&] {
                second.setTexture(b);
                // Attaches b without drawing. By the time of the next clear a is back, the same
                // target as the last clear, so the total stays at 3.
                second.bind(false, kBlue);
                second.setTexture(a);
                second.bind(true, kBlue);
            },
            3, 0},
        {"a read",
            [&] {
                std::vector<unsigned char> pixels(4 * 4 * 4);
                gl->glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            },
            3, 1},
        {"a copy into a texture",
            [&] {
                gl->glBindTexture(GL_TEXTURE_2D, copy->id);
                // Copies from the bound framebuffer, where a is attached, into a separate texture.
                // This adds one read-back and no target change.
                gl->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 4, 4);
                gl->glBindTexture(GL_TEXTURE_2D, 0);
            },
            3, 2},
        {"back to the first",
            [&] {
                first.unbind();
                // Both framebuffers have a attached at this point, so the rise from 3 to 4 comes
                // from the framebuffer alone.
                first.bind(true, kRed);
            },
            4, 2},
    };
    GLWorkCounter::reset();
    GLWorkCounter::setEnabled(true);
    for (const auto& s : steps) {
        s.run();
        const GLWorkCounts counts = GLWorkCounter::counts();
        EXPECT_EQ(counts.targetChanges, s.targets) << s.step;
        EXPECT_EQ(counts.readBacks, s.readBacks) << s.step;
    }
    // The counter is reached through static calls and outlives this test, so it is switched off
    // and zeroed for whatever runs next.
    GLWorkCounter::setEnabled(false);
    GLWorkCounter::reset();
    EXPECT_EQ(GLWorkCounter::counts().targetChanges, 0);
    EXPECT_EQ(GLWorkCounter::counts().readBacks, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
