#pragma once

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// How a keyframe segment is eased: hold, linear, thirty named curves, or the Bezier timing spline.
enum ProgressInterpolatorType : int32_t {
    kInterpolatorHold = 0,
    kInterpolatorLinear = 1,
    kInterpolatorQuadraticEaseIn = 2,
    kInterpolatorQuadraticEaseOut = 3,
    kInterpolatorQuadraticEaseInOut = 4,
    kInterpolatorCubicIn = 5,
    kInterpolatorCubicOut = 6,
    kInterpolatorCubicInOut = 7,
    kInterpolatorQuarticIn = 8,
    kInterpolatorQuarticOut = 9,
    kInterpolatorQuarticInOut = 10,
    kInterpolatorQuinticIn = 11,
    kInterpolatorQuinticOut = 12,
    kInterpolatorQuinticInOut = 13,
    kInterpolatorSineIn = 14,
    kInterpolatorSineOut = 15,
    kInterpolatorSineInOut = 16,
    kInterpolatorCircualIn = 17,
    kInterpolatorCircualOut = 18,
    kInterpolatorCircualInOut = 19,
    kInterpolatorExponentialIn = 20,
    kInterpolatorExponentialOut = 21,
    kInterpolatorExponentialInOut = 22,
    kInterpolatorElasticIn = 23,
    kInterpolatorElasticOut = 24,
    kInterpolatorElasticInOut = 25,
    kInterpolatorBackEaseIn = 26,
    kInterpolatorBackEaseOut = 27,
    kInterpolatorBackEaseInOut = 28,
    kInterpolatorBounceIn = 29,
    kInterpolatorBounceOut = 30,
    kInterpolatorBounceInOut = 31,
    kInterpolatorBezier = 32,
};

// Maps a linear progress to an eased one. The base class is the linear curve. Interpolators hold no state
// between calls.
class ProgressInterpolator {
public:
    virtual ~ProgressInterpolator() = default;
    virtual float interpolate(float x) const { return x; }

    // A new interpolator for codes 0..31, owned by the caller; null for 32 and unknown codes.
    static ProgressInterpolator* create(ProgressInterpolatorType type);
    // The process-wide shared interpolator of a code (never deleted), or null like create. Sampling uses it so
    // that evaluating a curve allocates nothing.
    static const ProgressInterpolator* shared(ProgressInterpolatorType type);
    // The curve's name ("Hold", "Linear", ..., "Bezier"), empty for unknown codes.
    static std::string typeName(ProgressInterpolatorType type);
};

#define NQ_DECLARE_PROGRESS_INTERPOLATOR(Name)                                                                         \
    class Name##Interpolator : public ProgressInterpolator {                                                           \
    public:                                                                                                            \
        float interpolate(float x) const override;                                                                     \
    };

NQ_DECLARE_PROGRESS_INTERPOLATOR(Hold)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuadraticEaseIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuadraticEaseOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuadraticEaseInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(CubicIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(CubicOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(CubicInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuarticIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuarticOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuarticInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuinticIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuinticOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(QuinticInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(SineIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(SineOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(SineInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(CircualIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(CircualOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(CircualInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(ExponentialIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(ExponentialOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(ExponentialInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(ElasticIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(ElasticOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(ElasticInOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(BackEaseIn)
NQ_DECLARE_PROGRESS_INTERPOLATOR(BackEaseOut)
NQ_DECLARE_PROGRESS_INTERPOLATOR(BackEaseInOut)
#undef NQ_DECLARE_PROGRESS_INTERPOLATOR

// The bounce curves carry their amplitude (1.70158 when made by create).
#define NQ_DECLARE_BOUNCE_INTERPOLATOR(Name)                                                                           \
    class Name##Interpolator : public ProgressInterpolator {                                                           \
    public:                                                                                                            \
        explicit Name##Interpolator(float amplitude = 1.70158f)                                                        \
            : mAmplitude(amplitude)                                                                                    \
        {                                                                                                              \
        }                                                                                                              \
        float interpolate(float x) const override;                                                                     \
        float amplitude() const { return mAmplitude; }                                                                 \
                                                                                                                       \
    private:                                                                                                           \
        float mAmplitude;                                                                                              \
    };

NQ_DECLARE_BOUNCE_INTERPOLATOR(BounceIn)
NQ_DECLARE_BOUNCE_INTERPOLATOR(BounceOut)
NQ_DECLARE_BOUNCE_INTERPOLATOR(BounceInOut)
#undef NQ_DECLARE_BOUNCE_INTERPOLATOR

// The bounce arches: t the progress, c the end value, a the amplitude of the three lower arches.
float easeOutBounceHelper_(float t, float c, float a);
float easeOutBounce(float t, float a);
float easeInBounce(float t, float a);
float easeInOutBounce(float t, float a);

} // namespace Core
} // namespace NQVideoEngine
