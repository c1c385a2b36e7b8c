/*
 * Lets drawing tests look at what GL produced and gives them the frame state that drawing needs.
 * Picture copies a texture into memory through readTexture(), and pixelNear() and matchesGolden()
 * then judge that copy without touching GL. Scene opens a frame and pushes a destination when
 * built, and undoes both when destroyed, so whatever is drawn with its settings belongs within its
 * lifetime. Reading a texture needs a current GL context.
 */
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"

namespace drawtest {

using namespace NQVideoEngine::Core;

// RGBA8 pixels of a texture, bottom row first.
inline std::vector<uint8_t> readTexture(const GLTexture& texture)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4, 0);
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    GLint previous = 0;
    // The caller's framebuffer is put back at the end, so that a read in the middle of a frame
    // does not redirect later drawing.
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    f->glGenFramebuffers(1, &fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    // Rows follow each other without padding, as Picture::at() expects. This setting stays in
    // force after the call.
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    f->glDeleteFramebuffers(1, &fbo);
    return pixels;
}

// A picture read back from GL, addressed as the picture is seen: (x, y) with y = 0 the top row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The texture's flipped mark is not looked at: the first row in memory counts as the bottom
    // one either way.
    static Picture of(const GLTexture& texture)
    {
        Picture p;
        p.width = texture.width;
        p.height = texture.height;
        p.rgba = readTexture(texture);
        return p;
    }
    const uint8_t* at(int x, int y) const
    {
        // GL's first row is the bottom one, so y is counted from the other end. In a 96 x 64
        // picture (2, 0) is at byte (63 * 96 + 2) * 4 = 24200. x and y have to lie inside the
        // picture.
        return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    int channel(int x, int y, int c) const { return at(x, y)[c]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }

    QImage image() const
    {
        // The channels are already multiplied by alpha, and the format has to say so for the saved
        // file to get the right colours.
        QImage out(width, height, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = at(x, y);
                out.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
            }
        }
        return out;
    }
};

// The tolerance is inclusive and applies to each channel by itself: 128 within 2 accepts 126 to
// 130. The failure text carries all four channels, not just the first that differs.
inline ::testing::AssertionResult pixelNear(const Picture& p, int x, int y, int r, int g, int b, int a, int tolerance)
{
    const uint8_t* v = p.at(x, y);
    const int want[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) {
        if (std::abs(v[c] - want[c]) > tolerance) {
            return ::testing::AssertionFailure()
                << "pixel (" << x << ", " << y << ") is (" << int(v[0]) << ", " << int(v[1]) << ", " << int(v[2])
                << ", " << int(v[3]) << "), expected (" << r << ", " << g << ", " << b << ", " << a << ") within "
                << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// Compares a picture with a committed golden PNG (premultiplied RGBA, within a tolerance per channel). With
// NQ_UPDATE_GOLDENS set the golden is written instead. A copy of what was drawn goes to the work folder.
inline ::testing::AssertionResult matchesGolden(const Picture& p, const std::string& name, int tolerance = 2)
{
    const QImage drawn = p.image();
    // Saved before any comparison, so the drawn picture is there to look at when the test fails.
    drawn.save(QString::fromStdString(std::string(NQ_TEST_WORK_DIR) + "/" + name));
    const QString golden = QString::fromStdString(std::string(NQ_TEST_DATA_DIR) + "/goldens/" + name);
    // Being set is enough, whatever the value; the test then passes without comparing.
    if (std::getenv("NQ_UPDATE_GOLDENS") != nullptr) {
        drawn.save(golden);
        return ::testing::AssertionSuccess();
    }
    QImage expected;
    if (!expected.load(golden)) {
        return ::testing::AssertionFailure() << "no golden " << golden.toStdString();
    }
    // PNG stores colours not multiplied by alpha, so the golden is brought to the drawn picture's
    // format before channels are compared.
    expected = expected.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (expected.size() != drawn.size()) {
        return ::testing::AssertionFailure() << "golden size differs";
    }
    // The largest difference of any channel in any pixel decides, so a single pixel off by 3 fails
    // at the default tolerance of 2.
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    if (worst > tolerance) {
        return ::testing::AssertionFailure() << name << " differs from its golden by up to " << worst;
    }
    return ::testing::AssertionSuccess();
}

// GL state of one test template: settings with the frame state set up, and a destination on the stack.
struct Scene {
    explicit Scene(int width = 64, int height = 64)
        : settings(std::make_shared<GLGlobalSettings>(nullptr))
        , destination(std::make_shared<GLRenderDestination>(width, height))
    {
        settings->updateBeforeDraw(TimeUnit());
        settings->frameBufferManager()->pushDestination(destination);
    }
    ~Scene()
    {
        // Textures from upload() are deleted by hand here; those from pooled() are not in this
        // list, having come from the texture manager.
        for (GLTexture& t : owned) {
            DeleteTexture(t);
        }
        settings->frameBufferManager()->popDestination();
        settings->updateAfterDraw(TimeUnit());
    }

    std::shared_ptr<GLTexture> pooled(int width, int height)
    {
        return settings->textureManager()->generateTexture(width, height, ColorFormatRGBA);
    }

    // A texture from premultiplied RGBA rows, the first row at the bottom unless flipped.
    std::shared_ptr<GLTexture> upload(int width, int height, std::vector<uint8_t> rgba, bool flipped = false)
    {
        // rgba has to hold width * height * 4 bytes, as just its address is passed on.
        GLTexture t = CreateTexture(width, height, true, rgba.data());
        // Marks the texture as flipped without reordering its rows.
        t.flipped = flipped;
        owned.push_back(t);
        // The result holds a copy of the handle, while the GL texture itself goes when the Scene
        // does, so it must not be used after that.
        return std::make_shared<GLTexture>(t);
    }

    std::shared_ptr<GLGlobalSettings> settings;
    std::shared_ptr<GLRenderDestination> destination;
    std::vector<GLTexture> owned;
};

} // namespace drawtest
