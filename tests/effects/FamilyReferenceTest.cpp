// Each effect of the blur and key families drawn on a 256 x 256 layer with fixed parameters, compared with the picture
// it drew before its passes moved onto the pass runner (tests/data/goldens/family_*.png). With NQ_UPDATE_GOLDENS
// set the pictures are written instead.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/blur/BevelEffect.h"
#include "effects/blur/CCRadialBlur.h"
#include "effects/blur/DirectionalBlurEffect.h"
#include "effects/blur/FastBlur.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/blur/GlowEffect.h"
#include "effects/blur/GodRayEffect.h"
#include "effects/blur/NeonEffect.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/MultipleColorKeyEffect.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;
using effecttest::setNumberStream;

namespace {

constexpr int kSide = 256;

// Transparent ground, an opaque orange disc, a half-covering blue square and a thin bright bar.
Picture shapes()
{
    Picture p(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - 128.0f, y + 0.5f - 120.0f);
            // Full cover up to 59.5 pixels from the centre, none from 60.5 on and a ramp between,
            // so the disc has a soft edge one pixel wide. At d = 60 cover is 0.5 and the pixel
            // becomes 125, 70, 15, 128: colour and alpha shrink together, which keeps it
            // premultiplied.
            const float cover = std::min(std::max(60.5f - d, 0.0f), 1.0f);
            if (cover > 0.0f) {
                p.set(x, y, static_cast<int>(std::lround(250 * cover)), static_cast<int>(std::lround(140 * cover)),
                    static_cast<int>(std::lround(30 * cover)), static_cast<int>(std::lround(255 * cover)));
            } else if (x >= 20 && x < 80 && y >= 170 && y < 230) {
                // Premultiplied too: blue equals alpha, a full blue at about half coverage. The
                // square's nearest pixel centre is about 70 from the disc's centre and the bar
                // lies clear of both, so the order of the branches does not change the picture.
                p.set(x, y, 20, 40, 128, 128);
            } else if (y >= 30 && y < 34 && x >= 40 && x < 216) {
                p.set(x, y, 255, 255, 255, 255);
            }
        }
    }
    return p;
}

// An opaque green screen with a red disc, soft at its edge, and a yellow-green square.
Picture greenScreen()
{
    Picture p(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - 128.0f, y + 0.5f - 128.0f);
            // The edge is three pixels wide here: cover is 1 up to d = 77, 0.5 at 78.5 and 0 from
            // 80 on. Alpha stays 255, so the edge is a mix of red and green instead of a
            // transparent rim; at 0.5 the pixel is 130, 120, 38.
            const float cover = std::min(std::max((80.0f - d) / 3.0f, 0.0f), 1.0f);
            int r = static_cast<int>(std::lround(230 * cover + 30 * (1 - cover)));
            int g = static_cast<int>(std::lround(40 * cover + 200 * (1 - cover)));
            int b = static_cast<int>(std::lround(50 * cover + 25 * (1 - cover)));
            // Overwrites plain green ground only: the square's nearest pixel centre is about 102
            // from the disc's centre, beyond its radius of 80.
            if (x >= 16 && x < 56 && y >= 16 && y < 56) {
                r = 150;
                g = 200;
                b = 40;
            }
            p.set(x, y, r, g, b, 255);
        }
    }
    return p;
}

// The bytes as they are (a premultiplied colour may exceed its alpha where an effect adds light), so that the PNG
// keeps them exactly.
QImage image(const Picture& p)
{
    QImage out(p.width, p.height, QImage::Format_RGBA8888);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // A Picture has its bottom row first and a QImage its top row first, so image row 0
            // takes picture row 255.
            const uint8_t* c = p.at(x, p.height - 1 - y);
            out.setPixel(x, y, qRgba(c[0], c[1], c[2], c[3]));
        }
    }
    return out;
}

// The default values mean no difference at all, which is also what compare returns after writing a
// reference.
struct Difference {
    int worst = 0;
    double mean = 0.0;
};

// The largest and the mean channel difference of drawn from the stored reference; worst is -1 without one.
Difference compare(const Picture& drawn, const std::string& name)
{
    const QString path = QString::fromStdString(std::string(NQ_TEST_DATA_DIR) + "/goldens/" + name);
    const QImage got = image(drawn);
    // Only the presence of the variable counts, not its value. The zero difference returned here
    // lets the checks pass on a run that writes pictures, so such a run compares nothing.
    if (std::getenv("NQ_UPDATE_GOLDENS") != nullptr) {
        got.save(path);
        return {};
    }
    QImage want;
    // A missing or unreadable file and one of another size are treated alike. The size test also
    // keeps the loop below, which runs over the drawn picture's size, from reading outside the
    // stored one.
    if (!want.load(path) || want.size() != got.size()) {
        return {-1, 0.0};
    }
    // A PNG may load in another pixel format, so it is brought to the one image() uses before the
    // channels are read.
    want = want.convertToFormat(QImage::Format_RGBA8888);
    Difference d;
    double sum = 0.0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y);
            const QRgb b = want.pixel(x, y);
            const int channels[4] = {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))};
            for (int c : channels) {
                d.worst = std::max(d.worst, c);
                sum += c;
            }
        }
    }
    // The mean runs over channel values, not pixels: a 256 x 256 picture has 262144 of them, so a
    // limit of 0.02 allows a summed difference of about 5242.
    d.mean = sum / (4.0 * got.width() * got.height());
    return d;
}

// Tolerances: 0 where the road is the same. The gaussian blur now runs the blur renderer (kernel constants with
// six digits instead of four, and its half-size road from scale 8 on, which that renderer keeps within three
// levels and half a level on average); the keys' feather runs the renderer's alpha variant: one level at most.
struct Case {
    // Also names the stored picture: "glow" is compared with family_glow.png, so renaming a case
    // needs its file renamed too.
    const char* name;
    // Returns a new effect that the caller owns and has to delete.
    std::function<RenderEffect*(RenderLayer*)> make;
    // Largest and mean channel difference allowed.
    int worst;
    double mean;
};

class FamilyReference : public EffectGLTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that what it builds from width and height gets the
        // size of the pictures.
        width = kSide;
        height = kSide;
        EffectGLTest::SetUp();
    }

    // Uploads the input once and draws a fresh effect for each case, so no state passes from one
    // case to the next. A failed ASSERT ends the whole list, while an exceeded tolerance is
    // reported and the next case still runs.
    void check(const Picture& input, const std::vector<Case>& cases)
    {
        const Texture texture = upload(input);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RenderEffect* effect = c.make(layer);
            const Picture drawn = drawEffect(effect, texture);
            // Deleted before the first ASSERT, which could otherwise return early and leak it.
            delete effect;
            ASSERT_GT(drawn.width, 0) << "the effect drew";
            const Difference d = compare(drawn, std::string("family_") + c.name + ".png");
            ASSERT_GE(d.worst, 0) << "no stored reference";
            EXPECT_LE(d.worst, c.worst);
            EXPECT_LE(d.mean, c.mean);
            std::printf("%-24s worst %d mean %.4f\n", c.name, d.worst, d.mean);
        }
    }
};

void setColorStream(RenderEffect& effect, const std::string& matchName, const ColorT<float>& color)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(matchName);
    // Guards the dereference below. In a helper, ASSERT returns from the helper alone, so the test
    // is marked as failed but the effect is still drawn without this colour.
    ASSERT_TRUE(stream) << matchName;
    stream->setDefaultValue(PropertyValue(color));
}

// Wraps construction and configuration of an effect type into the common make signature. E has to
// be written out at the call, since it cannot be deduced from a lambda; configure is copied into
// the closure and so outlives the call.
template <class E> std::function<RenderEffect*(RenderLayer*)> with(std::function<void(E&)> configure)
{
    return [configure](RenderLayer* layer) {
        E* effect = new E(layer);
        configure(*effect);
        return effect;
    };
}

TEST_F(FamilyReference, BlurFamilyDrawsItsStoredPictures)
{
    const std::vector<Case> cases = {
        {"gaussian_6", with<GaussianBlurEffect>([](GaussianBlurEffect& e) { e.setBlurScale(6); }), 1, 0.02},
        {"gaussian_24", with<GaussianBlurEffect>([](GaussianBlurEffect& e) { e.setBlurScale(24); }), 3, 0.5},
        {"gaussian_fill_clip", with<GaussianBlurEffect>([](GaussianBlurEffect& e) {
             e.setBlurScale(6);
             e.setColor(ColorT<float>(0.2f, 0.6f, 1.0f, 1.0f));
             e.setRect(RectT<float>(40.0f, 50.0f, 150.0f, 120.0f));
         }),
            1, 0.02},
        {"directional", with<DirectionalBlurEffect>([](DirectionalBlurEffect& e) {
             setNumberStream(e, "ADBE Motion Blur-0001", 30);
             setNumberStream(e, "ADBE Motion Blur-0002", 12);
         }),
            0, 0.0},
        {"fast_blur_1", with<FastBlur>([](FastBlur& e) { setNumberStream(e, "JX_Fast_Blur-0002", 8); }), 0, 0.0},
        {"fast_blur_3", with<FastBlur>([](FastBlur& e) {
             // Stream 0001 is the strength and 0002 the amount; the case before leaves the
             // strength at its default.
             setNumberStream(e, "JX_Fast_Blur-0001", 3);
             setNumberStream(e, "JX_Fast_Blur-0002", 20);
         }),
            0, 0.0},
        {"radial", with<CCRadialBlur>([](CCRadialBlur& e) { setNumberStream(e, "CC Radial Blur-0002", 30); }), 0, 0.0},
        {"glow", with<GlowEffect>([](GlowEffect& e) {
             setNumberStream(e, "JX_Glow-0001", 50);
             setNumberStream(e, "JX_Glow-0002", 20);
         }),
            0, 0.0},
        {"god_ray", with<GodRayEffect>([](GodRayEffect& e) { setNumberStream(e, "JX_God_Ray-0001", 40); }), 0, 0.0},
        {"neon", with<NeonEffect>([](NeonEffect& e) {
             setNumberStream(e, "JX_Neon-0003", 2);
             setNumberStream(e, "JX_Neon-0004", 30);
             setNumberStream(e, "JX_Neon-0005", 4);
             setNumberStream(e, "JX_Neon-0025", 12);
             setNumberStream(e, "JX_Neon-0026", 60);
             // Three pure primaries, so a swapped or dropped colour changes whole channels of the
             // picture.
             setColorStream(e, "JX_Neon-0014", ColorT<float>(1, 0, 0, 1));
             setColorStream(e, "JX_Neon-0015", ColorT<float>(0, 1, 0, 1));
             setColorStream(e, "JX_Neon-0016", ColorT<float>(0, 0, 1, 1));
         }),
            0, 0.0},
        {"bevel", with<BevelEffect>([](BevelEffect& e) {
             setNumberStream(e, "JX_3D_Bevel-0024", 1);
             setNumberStream(e, "JX_3D_Bevel-0003", 12);
             setNumberStream(e, "JX_3D_Bevel-0006", 3);
             setColorStream(e, "JX_3D_Bevel-0016", ColorT<float>(1, 1, 1, 1));
             setColorStream(e, "JX_3D_Bevel-0028", ColorT<float>(1, 0.9f, 0.8f, 1));
         }),
            0, 0.0},
    };
    check(shapes(), cases);
}

TEST_F(FamilyReference, KeyFamilyDrawsItsStoredPictures)
{
    const std::vector<Case> cases = {
        {"chroma_key", with<ChromaKeyEffect>([](ChromaKeyEffect&) {}), 0, 0.0},
        {"chroma_key_edges", with<ChromaKeyEffect>([](ChromaKeyEffect& e) {
             setNumberStream(e, "JX_Chroma_Key-0005", 2);
             setNumberStream(e, "JX_Chroma_Key-0006", 4);
         }),
            1, 0.01},
        {"chroma_key_feather_18",
            with<ChromaKeyEffect>([](ChromaKeyEffect& e) { setNumberStream(e, "JX_Chroma_Key-0006", 18); }), 1, 0.01},
        {"multi_key_edges", with<MultipleColorKeyEffect>([](MultipleColorKeyEffect& e) {
             // The two keys lie near the two greens of the picture: 0.1, 0.8, 0.1 is about 26,
             // 204, 26 against the ground's 30, 200, 25, and 0.6, 0.8, 0.15 is 153, 204, 38
             // against the square's 150, 200, 40. The red disc is far from both.
             e.setKeyColor({ColorT<float>(0.1f, 0.8f, 0.1f, 1.0f), ColorT<float>(0.6f, 0.8f, 0.15f, 1.0f)});
             e.setEdgeThin(1.5f);
             e.setEdgeFeather(3);
         }),
            1, 0.01},
    };
    check(greenScreen(), cases);
}

} // namespace
