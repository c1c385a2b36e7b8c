/*
 * Checks a one-value Kalman filter whose whole state sits in a struct owned by the caller. Init
 * fills that struct except for the gain K, then each update takes a measurement, refreshes K, P
 * and x, and returns the new x.
 */
#include "core/KalmanFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using NQVideoEngine::Core::KalmanFilter;

TEST(KalmanFilterTest, InitialisesAndUpdates)
{
    KalmanFilter::__KalmanTypeDef s;
    s.K = 42;
    KalmanFilter::KalmanFilter_Init(s);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.A, 1);
    EXPECT_EQ(s.H, 1);
    EXPECT_EQ(s.Q, 0.25f);
    EXPECT_EQ(s.R, 1);
    EXPECT_EQ(s.P, 1);
    EXPECT_EQ(s.K, 42); // untouched until the first update

    // The estimate moves by K times its gap to z: from 0 to 5 on the first 9, then by 4 * 0.446 to
    // about 6.785.
    struct Step {
        float z;
        float x, K, P;
    };
    // Gains follow P = (1 - K)(P + 0.25) from P = 1: 1.25 / 2.25, then 0.8055... / 1.8055...
    const Step steps[] = {
        {9, 5, 0.5555556f, 0.5555556f},
        {9, 5 + 4 * 0.4461538f, 0.4461538f, 0.4461538f},
    };
    for (const Step& st : steps) {
        const float x = KalmanFilter::KalmanFilter_Update(s, st.z);
        EXPECT_FLOAT_EQ(x, s.x);
        EXPECT_NEAR(s.x, st.x, 1e-5f);
        EXPECT_NEAR(s.K, st.K, 1e-6f);
        EXPECT_NEAR(s.P, st.P, 1e-6f);
    }
}

TEST(KalmanFilterTest, ConvergesAndFollowsExactMeasurements)
{
    KalmanFilter::__KalmanTypeDef s;
    KalmanFilter::KalmanFilter_Init(s);
    for (int i = 0; i < 100; ++i) {
        KalmanFilter::KalmanFilter_Update(s, 3);
    }
    EXPECT_NEAR(s.x, 3, 1e-5f);
    // The steady gain solves K^2 + 0.25 K - 0.25 = 0.
    EXPECT_NEAR(s.K, (-0.25f + std::sqrt(0.0625f + 1)) / 2, 1e-5f);

    // With no measurement noise the gain is P / (P + 0) = 1, so the estimate jumps straight to
    // each z.
    KalmanFilter::KalmanFilter_Init(s);
    s.R = 0;
    for (float z : {4.0f, -2.0f, 7.5f}) {
        EXPECT_FLOAT_EQ(KalmanFilter::KalmanFilter_Update(s, z), z);
        EXPECT_FLOAT_EQ(s.K, 1);
    }
}
