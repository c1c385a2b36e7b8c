/*
 * Smooths a series of measurements one at a time; KalmanFilter_Init must fill the state before the
 * first KalmanFilter_Update.
 */
#include "core/KalmanFilter.h"

namespace NQVideoEngine {
namespace Core {

void KalmanFilter::KalmanFilter_Init(__KalmanTypeDef& state)
{
    state.x = 0;
    state.A = 1;
    state.H = 1;
    state.Q = 0.25f;
    state.R = 1;
    state.P = 1;
}

float KalmanFilter::KalmanFilter_Update(__KalmanTypeDef& state, float z)
{
    const float xp = state.A * state.x;
    const float pp = state.A * state.A * state.P + state.Q;
    // After the initial values pp is 1.25 and K about 0.556, so a first z of 9 moves x to 5.
    state.K = pp * state.H / (pp * state.H * state.H + state.R);
    state.x = (z - state.H * xp) * state.K + xp;
    state.P = (1 - state.K * state.H) * pp;
    return state.x;
}

} // namespace Core
} // namespace NQVideoEngine
