#pragma once

namespace NQVideoEngine {
namespace Audio {

// Frame-wise noise suppression with the calls of the neural denoiser library (in the variant that takes the
// input sample rate as parameter 2), carried out by the speexdsp preprocessor's denoiser.
struct DenoiseState;
struct RNNModel;

constexpr int kRnNoiseParamSampleRate = 2;

// The default model is used for a null model.
DenoiseState* rnnoise_create(RNNModel* model);
void rnnoise_destroy(DenoiseState* state);
// 480 samples per frame.
int rnnoise_get_frame_size();
// Parameter 2: the input sample rate (8000 to 192000). 0 on success, -1 for an unknown parameter or value.
int rnnoise_set_param(DenoiseState* state, int param, float value);
// One frame of samples scaled to the 16-bit range; out may be in. Returns a voice probability in [0, 1].
float rnnoise_process_frame(DenoiseState* state, float* out, const float* in);

} // namespace Audio
} // namespace NQVideoEngine
