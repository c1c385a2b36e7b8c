#pragma once

#include <sonic.h>

namespace NQVideoEngine {
namespace Audio {

// Planar float access to a sonic stream, built on sonic's 16-bit interface.
// Conversions: float to 16-bit v = (int)((x + 1) * 32768), -32768 when v < 0, 32767 when v >= 65535, else
// v - 32768; 16-bit to float s / 32767.
short sonicFloatToShort(float sample);
float sonicShortToFloat(short sample);

// Appends numSamples frames (left only for a mono stream, left and right for a stereo one) and processes the
// stream's input; returns sonic's result (0 when its input store cannot grow). numSamples 0 only processes.
int sonicWriteChannelsToStream(sonicStream stream, const float* left, const float* right, int numSamples);
// Takes up to maxSamples frames of output into left (and right; a mono stream copies left into a given
// right); returns the number taken.
int sonicReadChannelsFromStream(sonicStream stream, float* left, float* right, int maxSamples);
// Discards all pending input, output and history by recreating the stream with the same settings; the old
// stream is destroyed and the new one returned (null when it could not be made).
sonicStream sonicResetStream(sonicStream stream);

} // namespace Audio
} // namespace NQVideoEngine
