#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "EffectTestFixture.h"
#include "gl/passes/GaussianBlurRender.h"

namespace effecttest {

// A float RGBA image (premultiplied, GL row order) for CPU references.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    FloatImage(int w, int h)
        : width(w)
        , height(h)
        , values(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.0f)
    {
    }
    explicit FloatImage(const Picture& picture)
        : FloatImage(picture.width, picture.height)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = picture.bytes[i] / 255.0f;
        }
    }
    float& at(int x, int y, int c) { return values[(static_cast<size_t>(y) * width + x) * 4 + c]; }
    float at(int x, int y, int c) const { return values[(static_cast<size_t>(y) * width + x) * 4 + c]; }
    // Clamped to the edge.
    float clamped(int x, int y, int c) const
    {
        return at(std::min(std::max(x, 0), width - 1), std::min(std::max(y, 0), height - 1), c);
    }
    FloatImage mirrored() const
    {
        FloatImage out(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    out.at(x, y, c) = at(x, height - 1 - y, c);
                }
            }
        }
        return out;
    }
    // Rounds every value to a level of 255, as an RGBA8 intermediate texture stores it.
    void quantize()
    {
        for (float& v : values) {
            v = std::round(std::min(std::max(v, 0.0f), 1.0f) * 255.0f) / 255.0f;
        }
    }
    // Linear filtering at texture coordinate (u, v), clamp to edge.
    void sample(float u, float v, float out[4]) const
    {
        const float px = u * width - 0.5f;
        const float py = v * height - 0.5f;
        const int x0 = static_cast<int>(std::floor(px));
        const int y0 = static_cast<int>(std::floor(py));
        const float fx = px - x0;
        const float fy = py - y0;
        for (int c = 0; c < 4; ++c) {
            const float top = clamped(x0, y0, c) * (1 - fx) + clamped(x0 + 1, y0, c) * fx;
            const float bottom = clamped(x0, y0 + 1, c) * (1 - fx) + clamped(x0 + 1, y0 + 1, c) * fx;
            out[c] = top * (1 - fy) + bottom * fy;
        }
    }
    Expected formula() const
    {
        return [this](int x, int y, float out[4]) {
            for (int c = 0; c < 4; ++c) {
                out[c] = at(x, y, c);
            }
        };
    }
};

// Full (unpaired) gaussian weights w_0..w_R of the kernel the renderer generates, normalised the same way.
inline std::vector<float> fullWeights(long long radius, float sigma)
{
    std::vector<float> w(static_cast<size_t>(radius) + 1);
    float sum = 0;
    for (long long i = 0; i <= radius; ++i) {
        const float fi = static_cast<float>(i);
        w[static_cast<size_t>(i)]
            = std::exp(-(fi * fi) / (2 * sigma * sigma)) / std::sqrt(2 * 3.14159265f * sigma * sigma);
        sum += i == 0 ? w[0] : 2 * w[static_cast<size_t>(i)];
    }
    for (float& v : w) {
        v /= sum;
    }
    return w;
}

// One pass of the separable convolution along (dx, dy), clamp to edge.
inline FloatImage convolve(const FloatImage& in, const std::vector<float>& w, int dx, int dy)
{
    FloatImage out(in.width, in.height);
    const int radius = static_cast<int>(w.size()) - 1;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int i = -radius; i <= radius; ++i) {
                    sum += w[static_cast<size_t>(std::abs(i))] * in.clamped(x + i * dx, y + i * dy, c);
                }
                out.at(x, y, c) = sum;
            }
        }
    }
    return out;
}

// The two-pass blur: vertical into an RGBA8 intermediate, then horizontal.
inline FloatImage gaussianReference(const FloatImage& in, long long radius, float sigma)
{
    if (radius <= 0) {
        return in;
    }
    const std::vector<float> w = fullWeights(radius, sigma);
    FloatImage vertical = convolve(in, w, 0, 1);
    vertical.quantize();
    return convolve(vertical, w, 1, 0);
}

} // namespace effecttest

namespace effecttest {

// One pass of the fast blur's 9-tap box program, evaluated the way GL does: the clamped tap coordinates are
// computed at the quad's corners and interpolated, the source is read with linear filtering. out is the
// viewport (outW x outH); resolution, direction, inputScale and amount are the uniforms.
inline FloatImage boxPassReference(const FloatImage& source, int outW, int outH, float resW, float resH, float dirX,
    float dirY, float inputScale, float amount)
{
    FloatImage out(outW, outH);
    const float oneX = inputScale < 1 ? inputScale - 1 / resW : inputScale;
    const float oneY = inputScale < 1 ? inputScale - 1 / resH : inputScale;
    const float ax = dirX * (inputScale * amount * 5 / resW);
    const float ay = dirY * (inputScale * amount * 5 / resH);
    auto corner = [](float t, float offset, float one) { return std::min(std::max(t + offset, 0.0f), one); };
    for (int py = 0; py < outH; ++py) {
        for (int px = 0; px < outW; ++px) {
            const float u = (px + 0.5f) / outW;
            const float v = (py + 0.5f) / outH;
            float sum[4] = {0, 0, 0, 0};
            for (int k = -4; k <= 4; ++k) {
                const float m = k == 0
                    ? 0.0f
                    : std::copysign(std::pow(3.0f, static_cast<float>(std::abs(k) - 1)), static_cast<float>(k));
                const float x
                    = (1 - u) * corner(0, ax * m, oneX) + u * corner(std::min(inputScale, oneX), ax * m, oneX);
                const float y
                    = (1 - v) * corner(0, ay * m, oneY) + v * corner(std::min(inputScale, oneY), ay * m, oneY);
                float texel[4];
                source.sample(x, y, texel);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += texel[c] / 9;
                }
            }
            for (int c = 0; c < 4; ++c) {
                out.at(px, py, c) = sum[c];
            }
        }
    }
    return out;
}

// Places image in the lower-left corner of a cleared width x height image.
inline FloatImage embed(const FloatImage& image, int width, int height)
{
    FloatImage out(width, height);
    for (int y = 0; y < image.height && y < height; ++y) {
        for (int x = 0; x < image.width && x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                out.at(x, y, c) = image.at(x, y, c);
            }
        }
    }
    return out;
}

// The whole box path: five levels of a horizontal and a vertical pass over RGBA8 intermediates.
inline FloatImage boxBlurReference(const FloatImage& input, float amount)
{
    const float levels[5] = {0.2f, 0.3f, 0.5f, 0.8f, 1.0f};
    const int w = input.width;
    const int h = input.height;
    FloatImage current = input;
    float previous = 1;
    for (int i = 0; i < 5; ++i) {
        const float s = std::min(levels[i] / amount, 1.0f);
        const int lw = std::max(1, static_cast<int>(std::floor(w * s)));
        const int lh = std::max(1, static_cast<int>(std::floor(h * s)));
        FloatImage first = embed(boxPassReference(current, lw, lh, lw, lh, 1, 0, previous, amount), w, h);
        first.quantize();
        const bool last = i == 4;
        FloatImage second = boxPassReference(first, last ? w : lw, last ? h : lh, lw, lh, 0, 1, s, amount);
        if (!last) {
            second = embed(second, w, h);
            second.quantize();
        }
        current = second;
        previous = s;
    }
    return current;
}

} // namespace effecttest

namespace effecttest {

// One pass of the renderer's generated program as GL evaluates it: the centre and each pair of texels read
// with one linearly filtered fetch at the pair's offset along (dirX, dirY) in steps of 1 / (outW, outH); keep
// (when set) scales each fetch, as the threshold does.
inline FloatImage pairedPassReference(const FloatImage& source, int outW, int outH,
    const NQVideoEngine::Core::GaussianBlurRender::Kernel& kernel, int dirX, int dirY,
    const std::function<float(const float texel[4])>& keep = nullptr)
{
    FloatImage out(outW, outH);
    for (int py = 0; py < outH; ++py) {
        for (int px = 0; px < outW; ++px) {
            const float u = (px + 0.5f) / outW;
            const float v = (py + 0.5f) / outH;
            float sum[4] = {0, 0, 0, 0};
            auto add = [&](float x, float y, float weight) {
                float texel[4];
                source.sample(x, y, texel);
                const float k = keep ? keep(texel) : 1.0f;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += texel[c] * k * weight;
                }
            };
            add(u, v, kernel.centre);
            for (size_t p = 0; p < kernel.pairWeights.size(); ++p) {
                const float o = kernel.pairOffsets[p];
                add(u + dirX * o / outW, v + dirY * o / outH, kernel.pairWeights[p]);
                add(u - dirX * o / outW, v - dirY * o / outH, kernel.pairWeights[p]);
            }
            for (int c = 0; c < 4; ++c) {
                out.at(px, py, c) = sum[c];
            }
        }
    }
    return out;
}

// The renderer's two passes into an outW x outH destination, with the optional first-pass threshold.
inline FloatImage renderReference(const FloatImage& input, int outW, int outH, long long radius, float sigma,
    const std::function<float(const float texel[4])>& keep = nullptr)
{
    const NQVideoEngine::Core::GaussianBlurRender::Kernel kernel
        = NQVideoEngine::Core::GaussianBlurRender::BuildKernel(radius, sigma);
    FloatImage first = pairedPassReference(input, outW, outH, kernel, 0, 1, keep);
    first.quantize();
    return pairedPassReference(first, outW, outH, kernel, 1, 0);
}

// The first-pass factor of threshold mode: smoothstep(1 - threshold, 1 - threshold + 0.01, luma).
inline std::function<float(const float texel[4])> thresholdKeep(float threshold)
{
    return [threshold](const float texel[4]) {
        const float edge = 1.0f - threshold;
        const float luma = 0.299f * texel[0] + 0.587f * texel[1] + 0.114f * texel[2];
        const float t = std::min(std::max((luma - edge) / 0.01f, 0.0f), 1.0f);
        return t * t * (3 - 2 * t);
    };
}

} // namespace effecttest

namespace effecttest {

// The resize pass into an outW x outH destination: a lattice of twice the size, the fraction eased with
// f * f * (3 - 2 f), then one linearly filtered read.
inline FloatImage resizeReference(const FloatImage& source, int outW, int outH)
{
    FloatImage out(outW, outH);
    const float lattice[2] = {2.0f * outW, 2.0f * outH};
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const float p[2] = {(x + 0.5f) / outW * lattice[0] + 0.5f, (y + 0.5f) / outH * lattice[1] + 0.5f};
            float at[2];
            for (int k = 0; k < 2; ++k) {
                const float i = std::floor(p[k]);
                float f = p[k] - i;
                f = f * f * (3 - 2 * f);
                at[k] = (i + f - 0.5f) / lattice[k];
            }
            float texel[4];
            source.sample(at[0], at[1], texel);
            for (int c = 0; c < 4; ++c) {
                out.at(x, y, c) = texel[c];
            }
        }
    }
    return out;
}

} // namespace effecttest
