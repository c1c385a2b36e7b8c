#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <string>

#include "CompTestUtil.h"
#include "DrawTestUtil.h"
#include "MaskTestUtil.h"
#include "core/Unique.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "media/FileResourceManager.h"
#include "support/GLTestFixture.h"
#include "tree/MaskGroup.h"

using namespace NQVideoEngine::Core;
using namespace comptest;
using nqtest::GLTest;

namespace {

constexpr int kSide = 200;

// A kSide x kSide PNG of one-pixel black and white squares, opaque.
QByteArray checkerboardPng()
{
    QImage image(kSide, kSide, QImage::Format_RGBA8888);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int v = (x + y) % 2 == 0 ? 255 : 0;
            image.setPixel(x, y, qRgba(v, v, v, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An image layer of the checkerboard, its top-left corner at (1, 1) of a kSide x kSide composition.
struct ImageScene {
    Template t{kSide, kSide};
    std::string key;
    RenderAVLayer* layer = nullptr;

    ImageScene()
    {
        const QByteArray png = checkerboardPng();
        Resource* resource
            = FileResourceManager::shared()->createImageResource(png.constData(), static_cast<size_t>(png.size()));
        key = t.table->createSourceWithResource(resource, Unique::GenerateID());
        Resource::ReleaseResource(resource);
        layer = new RenderAVLayer(&t.main());
        t.main().addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setLayerDuration(t.main().compDuration());
        layer->setPosition(Vec3T<float>(1, 1, 0));
    }
    int mipmap() const
    {
        std::shared_ptr<GLTexture> texture = t.table->source(key)->glTexture();
        return texture ? texture->mipmap : -1;
    }
};

} // namespace

// Drawn far below its size, a picture of one-pixel detail shows its average grey, with or without a mask cutting
// it first, its mipmap chain counted in the texture budget; at its size it stays exact, and at its size or larger
// it gets no chain.
TEST_F(GLTest, ImageLayerDrawnSmallShowsItsAverageAndAtItsSizeItsPixels)
{
    const struct {
        float scale;
        bool masked;
    } cases[] = {{0.18f, false}, {0.18f, true}, {0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << (c.masked ? ", masked" : ""));
        ImageScene scene;
        scene.layer->setScale(Vec3T<float>(c.scale, c.scale, 1));
        if (c.masked) {
            scene.layer->maskGroup()->addMask(masktest::mask(masktest::boxData(0, 0, kSide, kSide)));
        }
        const drawtest::Picture p = scene.t.draw();
        ASSERT_EQ(p.width, kSide);
        // The inside of the drawn square, two pixels clear of its rim (and of the mask's soft edge).
        const int last = static_cast<int>(1 + kSide * c.scale) - 3;
        int worst = 0;
        for (int y = 3; y <= last; ++y) {
            for (int x = 3; x <= last; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    worst = std::max(worst, std::abs(p.channel(x, y, channel) - 128));
                }
                ASSERT_EQ(p.alpha(x, y), 255) << x << ", " << y;
            }
        }
        EXPECT_LE(worst, 12) << "the farthest channel from the average grey";
        if (!c.masked) {
            EXPECT_NE(scene.mipmap(), 0);
            EXPECT_EQ(scene.t.settings->textureManager()->bytesHeld(), kSide * kSide * 4 / 3)
                << "the image's chain, a third of its bytes, is counted in the texture budget";
        }
    }

    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        ImageScene scene;
        scene.layer->setScale(Vec3T<float>(scale, scale, 1));
        const drawtest::Picture p = scene.t.draw();
        if (scale == 1.0f) {
            for (int y = 1; y < kSide; ++y) {
                for (int x = 1; x < kSide; ++x) {
                    const int v = (x - 1 + y - 1) % 2 == 0 ? 255 : 0;
                    ASSERT_TRUE(drawtest::pixelNear(p, x, y, v, v, v, 255, 1));
                }
            }
        }
        EXPECT_EQ(scene.mipmap(), 0) << "no chain for a picture drawn at its size or larger";
    }
}
