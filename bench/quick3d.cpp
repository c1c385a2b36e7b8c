// The height map of a 1920 x 1080 alpha mask by the 3-D effect's jump-flood distance field, against a brute-force
// CPU distance transform of the same mask on a grid of sample pixels; and the frame time of the effect's
// ray-marched sphere scene by size and anti-alias samples.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "effects/quick3d/Quick3DDistanceField.h"
#include "effects/quick3d/Quick3DEffect.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderLightLayer.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSampleStep = 8;

// An opaque ellipse with a rectangular hole, transparent elsewhere (GL row order: row 0 at the bottom).
bool opaque(int x, int y)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
        return false;
    }
    const float dx = (x + 0.5f - kWidth / 2.0f) / 800.0f;
    const float dy = (y + 0.5f - kHeight / 2.0f) / 420.0f;
    const bool hole = x >= 900 && x < 1100 && y >= 450 && y < 600;
    return dx * dx + dy * dy <= 1.0f && !hole;
}

std::vector<unsigned char> mask()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (opaque(x, y)) {
                std::fill_n(pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4, 4, 255);
            }
        }
    }
    return pixels;
}

std::vector<float> readFloats(const GLTexture& texture)
{
    OpenGLSuite* gl = Driver::GL();
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    std::vector<float> values(static_cast<size_t>(texture.width) * texture.height * 4, 0.0f);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, texture.width, texture.height, GL_RGBA, GL_FLOAT, values.data());
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &fbo);
    return values;
}

// Largest difference in pixels between the map's distance and the brute-force distance to the nearest outline
// pixel (an opaque pixel with a transparent 4-neighbour), over every kSampleStep-th pixel in each direction.
double maxErrorPixels(const std::vector<float>& map, float limit)
{
    std::vector<std::pair<int, int>> seeds;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1))) {
                seeds.emplace_back(x, y);
            }
        }
    }
    double worst = 0.0;
    for (int y = kSampleStep / 2; y < kHeight; y += kSampleStep) {
        for (int x = kSampleStep / 2; x < kWidth; x += kSampleStep) {
            long long best = std::numeric_limits<long long>::max();
            for (const auto& s : seeds) {
                const long long dx = s.first - x;
                const long long dy = s.second - y;
                best = std::min(best, dx * dx + dy * dy);
            }
            const double want = std::sqrt(static_cast<double>(best)) * (opaque(x, y) ? -1.0 : 1.0);
            const double got = map[(static_cast<size_t>(y) * kWidth + x) * 4] * limit;
            worst = std::max(worst, std::abs(got - want));
        }
    }
    return worst;
}

// One height map at map scale range(0) (distance 1024 layer pixels, no smoothing). Counters: the full-screen
// passes and, at scale 1, the largest error in pixels against the CPU oracle.
void BM_Quick3DDistanceField(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, mask());
    Quick3DDistanceField field(&scene.layer);
    const int scale = static_cast<int>(state.range(0));
    auto draw = [&] {
        field.setBounds(RectT<float>(0, 0, kWidth, kHeight), Vec2T<float>(kWidth, kHeight), scale);
        field.draw(scene.source, 1024.0f, 0.0f, false, InnerDistanceRamp, 10.0f);
        return field.passCount() > 0;
    };
    BenchSupport::timeDraws(state, scene, draw, "the field did not draw");
    state.counters["passes"] = field.passCount();
    if (scale == 1 && field.readTexture()) {
        state.counters["maxErrorPx"] = maxErrorPixels(readFloats(*field.readTexture()), field.distanceLimit());
    }
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_Quick3DDistanceField)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void setStream(Quick3DEffect& effect, int number, const PropertyValue& value)
{
    effect.rootStream()->getKeyframeStreamByMatchName(Quick3DStreams::id(number))->setDefaultValue(value);
}

// One frame of a sphere of radius size / 4 at the centre, white Blinn-Phong, lit by a shadow-casting point light
// in front, at size x size. range(1) is the "Anti-Alias" menu value: 1 off, 2 to 5 for 2, 3, 5 or 8 samples per
// axis at edge pixels. Counter: the samples per axis.
void BM_Quick3DSphere(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    BenchSupport::GLScene scene(size, size, BenchSupport::patternFrame(size, size));
    auto* light = new RenderLightLayer(&scene.comp, RenderLightLayer::Point);
    scene.comp.addLayer(light, false, LayerGroupContent);
    light->setLayerDuration(TimeUnit(10.0, 30.0));
    light->setIntensity(100);
    light->setColor(ColorT<float>(1, 1, 1, 1));
    light->setCastsShadow(true);
    light->setPosition(Vec3T<float>(size * 0.3f, size * 0.3f, -2.0f * size));
    Quick3DEffect effect(&scene.layer);
    const auto number = [](double v) { return PropertyValue(v, PropertyValue::kOneD); };
    setStream(effect, 4, number(1));
    setStream(effect, 5, number(4));
    setStream(effect, 12, number(size / 4.0));
    for (int n : {61, 62, 63}) {
        setStream(effect, n, number(100));
    }
    setStream(effect, 154, number(2));
    setStream(effect, 156, PropertyValue(ColorT<float>(1, 1, 1, 1)));
    setStream(effect, 162, number(8));
    setStream(effect, 297, number(static_cast<double>(state.range(1))));
    setStream(effect, 298, number(100));
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the scene did not draw");
    const int samples[] = {1, 2, 3, 5, 8};
    state.counters["samples"] = samples[std::max(0, std::min(4, static_cast<int>(state.range(1)) - 1))];
    BenchSupport::pixelRate(state, size, size);
}
BENCHMARK(BM_Quick3DSphere)
    ->Args({256, 1})
    ->Args({512, 1})
    ->Args({256, 2})
    ->Args({256, 3})
    ->Args({256, 4})
    ->Args({256, 5})
    ->Args({512, 5})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
