/*
 * Removes noise from mono frames of 480 samples with the Speex preprocessor. rnnoise_create builds
 * the state for 48000 Hz, rnnoise_set_param can exchange its preprocessor for one at another rate,
 * and rnnoise_destroy frees both.
 */
#include "audio/RnNoise.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Audio {

namespace {
// The sample count stays fixed at each rate, so a frame lasts 10 ms at 48000 Hz but 30 ms at 16000
// Hz.
constexpr int kFrameSize = 480;
constexpr int kDefaultRate = 48000;
} // namespace

struct DenoiseState {
    SpeexPreprocessState* preprocess = nullptr;
    int sampleRate = kDefaultRate;
    spx_int16_t frame[kFrameSize];
};

namespace {

SpeexPreprocessState* makePreprocessor(int sampleRate)
{
    SpeexPreprocessState* state = speex_preprocess_state_init(kFrameSize, sampleRate);
    if (state != nullptr) {
        int on = 1;
        int off = 0;
        // The most that noise is lowered, in decibels: -30 is an amplitude factor of about 1/32.
        int suppressDb = -30;
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DENOISE, &on);
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppressDb);
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_AGC, &off);
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DEREVERB, &off);
    }
    return state;
}

} // namespace

DenoiseState* rnnoise_create(RNNModel*)
{
    auto* state = new DenoiseState;
    state->preprocess = makePreprocessor(kDefaultRate);
    if (state->preprocess == nullptr) {
        delete state;
        return nullptr;
    }
    return state;
}

void rnnoise_destroy(DenoiseState* state)
{
    if (state != nullptr) {
        speex_preprocess_state_destroy(state->preprocess);
        delete state;
    }
}

int rnnoise_get_frame_size()
{
    return kFrameSize;
}

int rnnoise_set_param(DenoiseState* state, int param, float value)
{
    if (state == nullptr || param != kRnNoiseParamSampleRate || !std::isfinite(value) || value < 8000
        || value > 192000) {
        return -1;
    }
    const int rate = static_cast<int>(value);
    if (rate == state->sampleRate) {
        return 0;
    }
    // The new preprocessor is made before the old one goes, so a failure leaves the state usable
    // at its former rate. A new one starts without the noise estimate gathered so far, which is
    // why an unchanged rate returns earlier.
    SpeexPreprocessState* fresh = makePreprocessor(rate);
    if (fresh == nullptr) {
        return -1;
    }
    speex_preprocess_state_destroy(state->preprocess);
    state->preprocess = fresh;
    state->sampleRate = rate;
    return 0;
}

float rnnoise_process_frame(DenoiseState* state, float* out, const float* in)
{
    if (state == nullptr || out == nullptr || in == nullptr) {
        return 0;
    }
    for (int i = 0; i < kFrameSize; ++i) {
        // Samples are on the 16-bit scale, not -1 to 1. NaN and infinity become 0 first, because
        // clamp would let NaN through to the rounding; 40000 is held at 32767 so the cast cannot
        // wrap.
        const float x = std::isfinite(in[i]) ? in[i] : 0.0f;
        state->frame[i] = static_cast<spx_int16_t>(std::lround(std::clamp(x, -32768.0f, 32767.0f)));
    }
    const int voice = speex_preprocess_run(state->preprocess, state->frame);
    for (int i = 0; i < kFrameSize; ++i) {
        // The whole input has been copied into frame by now, so out may be the same buffer as in.
        out[i] = static_cast<float>(state->frame[i]);
    }
    return voice != 0 ? 1.0f : 0.0f;
}

} // namespace Audio
} // namespace NQVideoEngine
