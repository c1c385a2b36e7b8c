#pragma once

namespace NQVideoEngine {
namespace Core {
class RenderLayer;
class RenderTextLayer;
} // namespace Core

namespace Tindra {

// Preset entrance animations of a text layer, written as keyframes on its transform streams (or, for the
// typing preset, as a per-character animator). Times are milliseconds on the layer's own time line: s is the
// start and d the duration of the preset.
class TypeAnimationManager {
public:
    enum AnimationStyle : int {
        None = 0,
        CutOn = 1,
        Fade = 2,
        FastScale = 3,
        EaseOut = 4,
        EaseIn = 5,
        Bounce = 6,
        Back = 7,
        TypeOut = 8,
        SwingXTop = 9,
        SwingXBottom = 10,
        SwingSide = 11,
        SlideLeft = 12,
        SlideDown = 13,
        SpringyScale = 14,
        SpringySwingXTop = 15,
        SpringySwingXBottom = 16,
        SpringySwingSide = 17,
        SpringySlideLeft = 18,
        SpringySlideDown = 19,
        Randomize = 20,
    };
    enum AnimationSpeed : int {
        Normal = 0,
        Slow = 1,
        Slower = 2,
    };

    // Randomize draws a style of 1-19; None and styles outside 0-20 add nothing.
    static void AddAnimByType(
        Core::RenderTextLayer* layer, AnimationStyle style, long long s, long long d, int width, int height);
    static void AddRandomizeAnim(Core::RenderTextLayer* layer, long long s, long long d, int width, int height);
    // For the styles that swing about the top (bottom) edge, moves anchor and position by -height/2
    // (+height/2) along y so that the layer stays in place.
    static void ChangeAnchorByStyle(Core::RenderLayer* layer, AnimationStyle style, int width, int height);

    // 0 top edge, 1 centre, 2 bottom edge. Styles outside 0-20 read as None.
    static int GetAnchorTypeByStyle(AnimationStyle style);
    // Lead time and length in milliseconds.
    static long long GetSuggestEaseInDuration(AnimationStyle style);
    static long long GetSuggestDuration(AnimationStyle style);
    // 1.0, 1.5 or 2.0; 1.0 for any other value.
    static float GetSpeedByType(AnimationSpeed speed);

    static void AddCutOnAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddFadeAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddFastScaleAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddEaseOutAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddEaseInAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddBounceAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddBackAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddTypeOutAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSwingXAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSwingSideAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSlideLeftAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSlideDownAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSpringyScaleAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSpringySwingXAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSpringySwingSideAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSpringySlideLeftAnim(Core::RenderTextLayer* layer, long long s, long long d);
    static void AddSpringySlideDownAnim(Core::RenderTextLayer* layer, long long s, long long d);
};

} // namespace Tindra
} // namespace NQVideoEngine
