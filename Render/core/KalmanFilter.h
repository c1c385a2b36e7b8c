#pragma once

namespace NQVideoEngine {
namespace Core {

// Scalar Kalman filter smoothing one measurement series; the caller owns the state record.
class KalmanFilter {
public:
    struct __KalmanTypeDef {
        float x; // estimate
        float A; // state transition factor
        float H; // measurement factor
        float Q; // process noise covariance
        float R; // measurement noise covariance
        float P; // estimate covariance
        float K; // gain of the last update
    };

    // Initial values; K is left as it was.
    static void KalmanFilter_Init(__KalmanTypeDef& state);
    // One predict and correct step with the measurement z; returns the new estimate.
    static float KalmanFilter_Update(__KalmanTypeDef& state, float z);
};

} // namespace Core
} // namespace NQVideoEngine
