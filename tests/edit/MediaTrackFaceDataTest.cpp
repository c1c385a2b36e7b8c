/*
 * Checks that face effects on a media track receive the landmarks reported by a host tracker and
 * the attribute values set on them. Two fake tracker callbacks supply one synthetic face; a scope
 * object installs them in the shared MediaFlowFunc instance and gives the track's source the
 * handle they recognise. The first two tests then draw the track, so that the face travels from
 * the callbacks through the source to the effect, and inspect pixels or engine state. The last
 * test needs neither tracker nor drawing: it reads the engine's values straight after
 * setAttribute.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQGenericEffectManager.h"
#include "effects/FaceTestFaces.h"
#include "effects/face/BeautyAdjustFilter.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceTouch.h"
#include "media/AVSource.h"
#include "media/AVSourceFaceHooks.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

// An opaque token: the callbacks compare it and never dereference it. It must not be null, since a
// null handle is what TrackedFace leaves behind when it ends.
void* const kTracker = reinterpret_cast<void*>(0x7a7a);
// Landmark coordinates are fractions of the source picture, so 0.5 is pixel 64 of a 128 pixel
// side.
const float kFaceCentre = 0.5f;
const float kFaceSize = 0.6f;

int32_t oneFace(void* handle)
{
    return handle == kTracker ? 1 : 0;
}

// The count handed back is the number of floats, three to a landmark, not the number of landmarks.
void trackedFace(void* handle, int32_t, float** points, int32_t* count, void** extra)
{
    // The outputs stay unwritten for a foreign handle, in step with oneFace reporting 0 for it.
    if (handle != kTracker) {
        return;
    }
    // This vector dies on return, so its floats are copied into a malloc block. Nothing on this
    // side frees that block: it goes to the caller with the pointer.
    const std::vector<float> landmarks = facetest::meshFace(kFaceCentre, kFaceCentre, kFaceSize).landmarks;
    *count = static_cast<int32_t>(landmarks.size());
    *points = static_cast<float*>(malloc(landmarks.size() * sizeof(float)));
    std::copy(landmarks.begin(), landmarks.end(), *points);
    *extra = nullptr;
}

// The host's tracker gives one canonical face for the track's media source while this lives.
struct TrackedFace {
    explicit TrackedFace(NQMediaTrackImpl* track)
        : source(track->layerMediaSource())
    {
        // The hooks live in one shared instance, so two of these objects must not overlap: the
        // first to be destroyed clears the callbacks for both.
        NQVideoEngine::Core::MediaFlowFunc* host = NQVideoEngine::Core::MediaFlowFunc::instance();
        host->faceCount = oneFace;
        host->faceLandmark = trackedFace;
        if (source != nullptr) {
            source->setLiveLandmarkHandle(kTracker);
        }
    }
    // Uses the source again, so the object has to be destroyed before the track's source. The
    // tests declare it after the edit, which gives that order.
    ~TrackedFace()
    {
        NQVideoEngine::Core::MediaFlowFunc* host = NQVideoEngine::Core::MediaFlowFunc::instance();
        host->faceCount = nullptr;
        host->faceLandmark = nullptr;
        if (source != nullptr) {
            source->setLiveLandmarkHandle(nullptr);
        }
    }
    // Not owned, and read once at construction: a source the track gets later would not have the
    // handle.
    NQVideoEngine::Core::AVSource* source;
};

// A 128 x 128 picture of fine waves, red across and green down: a fraction of a pixel of warp shows.
std::string wavesImage()
{
    // At 1.3 radians per pixel a wave is about 4.8 pixels long and neighbouring pixels differ by
    // up to about 150 levels, so even a tenth of a pixel of shift is visible. Blue is constant and
    // carries no information.
    return makeMedia("face_waves.png",
        "-f lavfi -i color=c=black:s=128x128 -vf "
        "format=rgb24,geq=r='128+127*sin(1.3*X)':g='128+127*sin(1.3*Y)':b=128 -frames:v 1");
}

struct Box {
    // Both corners are inclusive. An empty box has its minimum above its maximum, so the first
    // point added sets all four bounds.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

} // namespace

// Draws the same moment before and after bigEye is set, then requires every pixel that changed to
// lie in the box of the landmarks mapped through the crop.
TEST_F(GLTest, FaceReshapeOfAMediaTrackWarpsOnlyAroundTheTrackedFaceThroughTheCrop)
{
    // The crop transform maps source pixels into the track's picture: the face moves with it.
    const struct {
        const char* name;
        NQJXAffine crop;
    } cases[] = {
        {"no crop", {1, 0, 0, 1, 0, 0}},
        {"half size at the top left", {0.5f, 0, 0, 0.5f, 0, 0}},
        {"half size moved right", {0.5f, 0, 0, 0.5f, 60, 10}},
    };
    for (const auto& c : cases) {
        MediaEdit edit;
        NQCompositeImpl* comp = edit.composite(128, 128);
        NQMediaTrackImpl* track = addMedia(comp, wavesImage());
        ASSERT_NE(track, nullptr);
        track->setCropData(128, 128, c.crop);
        TrackedFace face(track);
        ASSERT_NE(face.source, nullptr);
        NQJXGenericEffect* reshape = track->addGenericEffect(NQJXGenericEffectFaceReshape, 10.0, -1);
        ASSERT_NE(reshape, nullptr);

        // The reshape effect is already on the track here, so the two pictures differ only by the
        // bigEye value.
        const drawtest::Picture plain = drawAt(comp, {track}, 0.5);
        ASSERT_TRUE(dynamic_cast<NQGenericEffectImpl*>(reshape)->setAttribute("bigEye", NQJXVariant(50.0f)));
        const drawtest::Picture warped = drawAt(comp, {track}, 0.5);
        ASSERT_EQ(plain.rgba.size(), warped.rgba.size());
        ASSERT_EQ(plain.width, 128);

        // The face's extent in the track's pixels.
        Box faceBox;
        const std::vector<float> points = facetest::meshFace(kFaceCentre, kFaceCentre, kFaceSize).landmarks;
        for (size_t i = 0; i + 2 < points.size(); i += 3) {
            const float sx = points[i] * 128.0f;
            const float sy = points[i + 1] * 128.0f;
            // With the crop "half size moved right", source pixel (64, 64) lands at (0.5 * 64 +
            // 60, 0.5 * 64 + 10) = (92, 42). The third value of each landmark plays no part.
            faceBox.add(static_cast<int>(c.crop.a * sx + c.crop.c * sy + c.crop.tx),
                static_cast<int>(c.crop.b * sx + c.crop.d * sy + c.crop.ty));
        }
        Box changed;
        int changes = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const uint8_t* a = plain.at(x, y);
                const uint8_t* b = warped.at(x, y);
                // Differences of up to 2 levels count as rounding, not warp.
                if (std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2) {
                    changed.add(x, y);
                    ++changes;
                }
            }
        }
        // Needed beside the bounds below, which an empty box of changes would pass.
        EXPECT_GT(changes, 20) << c.name << ": the eyes are enlarged";
        // The one pixel of slack covers the face box being truncated to whole pixels.
        EXPECT_GE(changed.x0, faceBox.x0 - 1) << c.name;
        EXPECT_GE(changed.y0, faceBox.y0 - 1) << c.name;
        EXPECT_LE(changed.x1, faceBox.x1 + 1) << c.name;
        EXPECT_LE(changed.y1, faceBox.y1 + 1) << c.name;
    }
}

TEST_F(GLTest, NewFaceBeautyOfAMediaTrackGetsTheTrackedFaceAndTheSkinSwitch)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(128, 128);
    NQMediaTrackImpl* track = addMedia(comp, wavesImage());
    ASSERT_NE(track, nullptr);
    TrackedFace face(track);
    ASSERT_NE(face.source, nullptr);
    auto* beauty
        = dynamic_cast<NQGenericEffectImpl*>(track->addGenericEffect(NQJXGenericEffectNewFaceBeauty, 10.0, -1));
    ASSERT_NE(beauty, nullptr);
    ASSERT_TRUE(beauty->setAttribute("adjust", NQJXVariant(80)));
    ASSERT_TRUE(beauty->setAttribute("complexion", NQJXVariant(30)));
    ASSERT_TRUE(beauty->setAttribute("coldwarm", NQJXVariant(-20)));
    ASSERT_TRUE(beauty->setAttribute("skin_seg", NQJXVariant(true)));
    // Read before any drawing: setAttribute alone must have updated the engine.
    auto* engine = dynamic_cast<NQVideoEngine::Core::FaceBeauty*>(beauty->internalEffect());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->adjustIntensity(), 80);
    EXPECT_EQ(engine->complexionIntensity(), 30);
    EXPECT_EQ(engine->coldWarmIntensity(), -20);
    EXPECT_TRUE(engine->skinSegEnable);

    drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(face.source->skinSegEnabled());
    ASSERT_NE(engine->adjustPass(), nullptr);
    ASSERT_EQ(engine->adjustPass()->faces().size(), 1u) << "the tracked face reaches the smoothing pass";
    EXPECT_EQ(engine->adjustPass()->faces()[0].size(), 478u * 3u);

    // The switch is on from the previous draw, so this also shows that it can be turned off again.
    ASSERT_TRUE(beauty->setAttribute("skin_seg", NQJXVariant(0.5f)));
    drawAt(comp, {track}, 0.5);
    EXPECT_FALSE(face.source->skinSegEnabled()) << "0.5 reads as off";
}

TEST_F(GLTest, FaceAttributesReachTheEngineSettersScaled)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, splitImage(64, 64));
    ASSERT_NE(track, nullptr);
    using NQVideoEngine::Core::FaceReshape;
    // Most strengths are the value divided by 50, so 25 gives 0.5. The exceptions are smallMouth,
    // divided by 100 (25 gives 0.25), and noseWidth, whose sign is also flipped (25 gives -0.5).
    // The rows mix float, int and double variants.
    const struct {
        const char* name;
        NQJXVariant value;
        // Names the uniform a row checks, so that one loop can serve them all.
        float FaceReshape::Uniforms::*strength;
        float expected;
    } reshapeCases[] = {
        {"smallChin", NQJXVariant(25.0f), &FaceReshape::Uniforms::faceShaveStrength, 0.5f},
        {"bigEye", NQJXVariant(25.0f), &FaceReshape::Uniforms::eyeEnlargeStrength, 0.5f},
        {"chinStrength", NQJXVariant(-50.0f), &FaceReshape::Uniforms::chinChangeStrength, -1.0f},
        {"smallFace", NQJXVariant(10), &FaceReshape::Uniforms::faceSlimStrength, 0.2f},
        {"smallMouth", NQJXVariant(25.0f), &FaceReshape::Uniforms::mouthAdjustStrength, 0.25f},
        {"noseStrength", NQJXVariant(75.0), &FaceReshape::Uniforms::noseLengthStrength, 1.5f},
        {"noseWidth", NQJXVariant(25.0f), &FaceReshape::Uniforms::noseWidthStrength, -0.5f},
        {"noseWidth", NQJXVariant(-50.0f), &FaceReshape::Uniforms::noseWidthStrength, 1.0f},
        {"foreHeadStrength", NQJXVariant(5.0f), &FaceReshape::Uniforms::foreHeadEnlargeStrength, 0.1f},
    };
    for (const auto& c : reshapeCases) {
        // A fresh effect for each row keeps earlier values out. It is never added to the track, so
        // the test owns it.
        std::unique_ptr<NQGenericEffectImpl> effect(
            NQGenericEffectImpl::findKind(NQJXGenericEffectFaceReshape)->create(track));
        auto* engine = dynamic_cast<FaceReshape*>(effect->internalEffect());
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(effect->setAttribute(c.name, c.value));
        EXPECT_FLOAT_EQ(engine->uniforms().*c.strength, c.expected) << c.name << " " << c.value.toJsonString();
    }

    // "skin_hue" reaches the skin-smoothing engine clamped to 0..1.
    for (const auto& c : std::vector<std::pair<float, float>>{{-0.2f, 0.0f}, {0.4f, 0.4f}, {1.5f, 1.0f}}) {
        std::unique_ptr<NQGenericEffectImpl> effect(
            NQGenericEffectImpl::findKind(NQJXGenericEffectFaceBeauty)->create(track));
        // The engine behind the FaceBeauty kind is FaceTouch; the engine class called FaceBeauty
        // belongs to NewFaceBeauty.
        auto* engine = dynamic_cast<NQVideoEngine::Core::FaceTouch*>(effect->internalEffect());
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(effect->setAttribute("skin_hue", NQJXVariant(c.first)));
        EXPECT_FLOAT_EQ(engine->skinHue(), c.second) << c.first;
    }
}
