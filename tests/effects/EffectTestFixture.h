#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

namespace effecttest {

// A premultiplied RGBA picture in GL row order (bottom row first), one byte a channel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    Picture() = default;
    Picture(int w, int h)
        : width(w)
        , height(h)
        , bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0)
    {
    }
    uint8_t* at(int x, int y) { return bytes.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return bytes.data() + (static_cast<size_t>(y) * width + x) * 4; }
    void set(int x, int y, int r, int g, int b, int a)
    {
        uint8_t* p = at(x, y);
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
        p[3] = static_cast<uint8_t>(a);
    }
    // Channel c of (x, y) as 0..1.
    float channel(int x, int y, int c) const { return at(x, y)[c] / 255.0f; }
};

// The stored bytes as an image, top row first; the bytes are premultiplied and written as they are, so reading
// them back gives the same bytes.
inline QImage toImage(const Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.at(0, picture.height - 1 - y), picture.width * 4, image.scanLine(y));
    }
    return image;
}

// Writes the picture as a PNG of that name in the tests' work folder, to look at what was drawn.
inline void writePng(const Picture& picture, const std::string& name)
{
    toImage(picture).save(QString::fromStdString(std::string(NQ_TEST_WORK_DIR) + "/" + name), "PNG");
}

// Expected colour per pixel as 0..1 floats (premultiplied), from a CPU formula.
using Expected = std::function<void(int x, int y, float out[4])>;

// An opaque white disc of the given radius at the centre of a side by side picture (pixels whose centre lies on
// or inside the circle).
inline Picture whiteDisc(int side, float radius)
{
    Picture p(side, side);
    const float centre = side / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - centre;
            const float dy = y + 0.5f - centre;
            if (dx * dx + dy * dy <= radius * radius) {
                p.set(x, y, 255, 255, 255, 255);
            }
        }
    }
    return p;
}

// The picture with its rows in the opposite order, as a texture flagged flipped stores it.
inline Picture upsideDown(const Picture& in)
{
    Picture out(in.width, in.height);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const uint8_t* p = in.at(x, in.height - 1 - y);
            out.set(x, y, p[0], p[1], p[2], p[3]);
        }
    }
    return out;
}

// "<prefix>-NNNN": the match name of an effect's stream of that number.
inline std::string numberedStreamName(const std::string& prefix, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "-%04d", number);
    return prefix + digits;
}

// Sets the default of the one-dimensional stream matchName of effect; fails the test where there is none.
inline void setNumberStream(NQVideoEngine::Core::RenderEffect& effect, const std::string& matchName, double value)
{
    std::shared_ptr<NQVideoEngine::Core::KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName(matchName);
    ASSERT_TRUE(stream) << matchName;
    stream->setDefaultValue(NQVideoEngine::Core::PropertyValue(value, NQVideoEngine::Core::PropertyValue::kOneD));
}

// Whether every channel of got is within tolerance (in 0..255 levels) of the formula.
inline ::testing::AssertionResult matches(const Picture& got, const Expected& formula, int tolerance)
{
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            float want[4];
            formula(x, y, want);
            for (int c = 0; c < 4; ++c) {
                const float level = std::min(std::max(want[c], 0.0f), 1.0f) * 255.0f;
                if (std::fabs(static_cast<float>(got.at(x, y)[c]) - level) > static_cast<float>(tolerance)) {
                    std::ostringstream message;
                    message << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(got.at(x, y)[c])
                            << " instead of " << level;
                    return ::testing::AssertionFailure() << message.str();
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline std::vector<uint8_t> readTexture(const NQVideoEngine::Core::GLTexture& texture)
{
    QOpenGLExtraFunctions* gl = nqtest::GLEnvironment::gl();
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    std::vector<uint8_t> pixels = nqtest::readPixelsRGBA(0, 0, texture.width, texture.height);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl->glDeleteFramebuffers(1, &fbo);
    return pixels;
}

inline Picture readPicture(const NQVideoEngine::Core::GLTexture& texture)
{
    Picture picture;
    picture.width = texture.width;
    picture.height = texture.height;
    picture.bytes = readTexture(texture);
    return picture;
}

// A GL context with one render context's settings and an AV layer of a known size in a composition of the same
// size; the layer's current render destination is on the stack, so effects and renderers draw as they would in
// a layer's effect chain.
class EffectGLTest : public nqtest::GLTest {
protected:
    using Effect = NQVideoEngine::Core::RenderEffect;
    using Texture = std::shared_ptr<NQVideoEngine::Core::GLTexture>;

    // The layer size; a test changes it with resize() before drawing.
    int width = 16;
    int height = 8;

    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        settings = std::make_shared<NQVideoEngine::Core::GLGlobalSettings>(nullptr);
        settings->updateBeforeDraw(time);
        comp = std::make_unique<NQVideoEngine::Core::RenderComp>(nullptr, width, height, 30, "comp");
        layer = new NQVideoEngine::Core::RenderAVLayer(comp.get());
        comp->addLayer(layer, false, NQVideoEngine::Core::LayerGroupContent);
        layer->setGLGlobalSettings(settings);
        layer->addLayerFlags(NQVideoEngine::Core::RenderLayer::kFlagEffects);
        resize(width, height);
        destination = std::make_shared<NQVideoEngine::Core::GLRenderDestination>(width, height);
        settings->frameBufferManager()->pushDestination(destination);
    }

    void TearDown() override
    {
        settings->frameBufferManager()->popDestination();
        for (const Texture& texture : uploaded) {
            NQVideoEngine::Core::DeleteTexture(*texture);
        }
        settings->updateAfterDraw(time);
    }

    // The layer's size as its effect chain sees it.
    void resize(int w, int h)
    {
        width = w;
        height = h;
        layer->setSize(w, h);
        layer->layerSizeExtendData().baseSize = NQVideoEngine::Core::Vec2i(w, h);
        layer->layerSizeExtendData().size = NQVideoEngine::Core::Vec2i(w, h);
    }

    // An unpooled texture holding the picture (deleted at tear-down).
    Texture upload(const Picture& picture)
    {
        std::vector<uint8_t> bytes = picture.bytes;
        Texture texture = std::make_shared<NQVideoEngine::Core::GLTexture>(
            NQVideoEngine::Core::CreateTexture(picture.width, picture.height, true, bytes.data()));
        uploaded.push_back(texture);
        return texture;
    }

    // Runs draw with a fresh pooled texture of w x h attached to the layer's current destination and returns
    // what it holds afterwards; an empty picture when draw reports false.
    Picture drawInto(int w, int h, const std::function<bool()>& draw)
    {
        Texture target = settings->textureManager()->generateTexture(w, h);
        destination->save();
        destination->setTexture(target);
        const bool drew = draw();
        destination->restore();
        return drew ? readPicture(*target) : Picture();
    }

    // The picture the layer's effect chain ends with after drawing the one effect at time t (seconds); the
    // effect is removed (not deleted) afterwards. An empty picture when the chain kept its input.
    Picture drawEffect(Effect* effect, const Texture& input, double seconds = 0.0)
    {
        const NQVideoEngine::Core::TimeUnit at(seconds, 30.0);
        layer->addEffect(effect);
        layer->NQVideoEngine::Core::RenderLayer::prepareForFrame(at);
        const bool drew = layer->NQVideoEngine::Core::RenderLayer::drawSelf(input, at);
        layer->removeEffect(effect, false);
        if (!drew || !destination->texture() || destination->texture()->id == input->id) {
            return Picture();
        }
        return readPicture(*destination->texture());
    }

    NQVideoEngine::Core::TimeUnit time{0.0, 30.0};
    std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings;
    std::unique_ptr<NQVideoEngine::Core::RenderComp> comp;
    NQVideoEngine::Core::RenderAVLayer* layer = nullptr;
    std::shared_ptr<NQVideoEngine::Core::GLRenderDestination> destination;
    std::vector<Texture> uploaded;
};

// An EffectGLTest whose composition has a source table, so a test can add layers showing pictures that an effect
// names by id; the added layers are removed and deleted at tear-down.
class LayerTableGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        EffectGLTest::SetUp();
        table = std::make_shared<NQVideoEngine::Core::AVSourceTable>();
        comp->setSourceTable(table);
    }
    void TearDown() override
    {
        for (NQVideoEngine::Core::RenderLayer* extra : extras) {
            comp->removeLayer(extra);
            delete extra;
        }
        extras.clear();
        EffectGLTest::TearDown();
    }
    // A layer of the composition with the picture as its source, under id, lasting ten seconds.
    NQVideoEngine::Core::RenderAVLayer* imageLayer(const Picture& image, const std::string& id)
    {
        Texture source = upload(image);
        const std::string key
            = table->createTextureSource(source, NQVideoEngine::Core::ColorFormatRGBA, image.width, image.height, id);
        auto* other = new NQVideoEngine::Core::RenderAVLayer(comp.get());
        comp->addLayer(other, false, NQVideoEngine::Core::LayerGroupContent);
        other->setLayerId(id);
        other->setSourceID(key, true);
        other->setLayerDuration(NQVideoEngine::Core::TimeUnit(10.0, 30.0));
        extras.push_back(other);
        return other;
    }

    std::shared_ptr<NQVideoEngine::Core::AVSourceTable> table;
    std::vector<NQVideoEngine::Core::RenderLayer*> extras;
};

// A square layer of side pixels whose input texture is whiteDisc(side, radius), uploaded in SetUp.
class WhiteDiscGLTest : public EffectGLTest {
protected:
    WhiteDiscGLTest(int side, float radius)
        : mSide(side)
        , mRadius(radius)
    {
    }
    void SetUp() override
    {
        width = mSide;
        height = mSide;
        EffectGLTest::SetUp();
        input = upload(whiteDisc(mSide, mRadius));
    }
    Texture input;

private:
    int mSide;
    float mRadius;
};

} // namespace effecttest
