// The edit's create, copy and group calls when an allocation fails on the way (FailingAllocation.h).
#include "EveryTrackKind.h"
#include "FailingAllocation.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace NQEdit;
using nqtest::GLTest;

namespace {

// What one call handed back, whichever kind of object that is. The call fills one pointer and the
// others stay null, so any() being false is how the test recognises a refusal.
struct Made {
    NQJXTrack* track = nullptr;
    NQJXTrackGroup* group = nullptr;
    NQJXComposite* composite = nullptr;
    bool any() const { return track != nullptr || group != nullptr || composite != nullptr; }
};

// What the calls take, made before any allocation is failed: the tracks of the edit to copy, the resources and
// the attributes.
struct Sources {
    // Ids of the tracks that the copy calls clone. The test fills them in once those tracks exist,
    // while the resources below are built together with the struct.
    std::string text;
    std::string video;
    std::string audio;
    NQJXResource videoFile{NQJXResourceTypeMedia, edittest::media("rgb.mp4")};
    NQJXResource pictureFile{NQJXResourceTypeMedia, edittest::media("pic.png")};
    NQJXResource soundFile{NQJXResourceTypeAudio, edittest::media("tone.wav")};
    NQJXResource stickerFolder{NQJXResourceTypeSticker, edittest::stickerFolder()};
    NQJXResource templateFolder{
        NQJXResourceTypeTemplate, templatetest::writeTemplate("template", templatetest::redTemplateJson())};
    std::string smartAttributes = smarttest::twoItems();
};

// A call of the edit's public interface.
struct CreateCall {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get all they use as
    // arguments. The error pointer may be null, as in the counting run.
    Made (*make)(NQJXEditManager&, const Sources&, NQJX_ERROR_CODE*);
};

// Wraps a returned track. A null track gives a Made whose any() is false, so a refusal passes
// through unchanged.
Made track(NQJXTrack* made)
{
    Made m;
    m.track = made;
    return m;
}

using E = NQJXEditManager;
using S = Sources;
using Code = NQJX_ERROR_CODE;

// A row added here is put through the whole failure loop below, with its name in the trace of a
// failing check. The copy and group rows ignore the error argument because the functions they call
// do not take one.
const CreateCall kCreateCalls[] = {
    {"video", [](E& e, const S& s, Code* error) { return track(e.createMediaTrack(s.videoFile, 1.0, error)); }},
    {"picture", [](E& e, const S& s, Code* error) { return track(e.createMediaTrack(s.pictureFile, 1.0, error)); }},
    {"audio", [](E& e, const S& s, Code* error) { return track(e.createAudioTrack(s.soundFile, 1.0, error)); }},
    {"sticker", [](E& e, const S& s, Code* error) { return track(e.createStickerTrack(s.stickerFolder, 1.0, error)); }},
    {"template",
        [](E& e, const S& s, Code* error) {
            return track(e.createTemplateTrack(s.templateFolder, 1.0, false, error));
        }},
    {"text", [](E& e, const S&, Code* error) { return track(e.createTextTrack(1.0, error)); }},
    {"adjustment", [](E& e, const S&, Code* error) { return track(e.createAdjustmentTrack(1.0, error)); }},
    {"sized adjustment",
        [](E& e, const S&, Code* error) { return track(e.createAdjustmentTrack(64, 48, 1.0, error)); }},
    {"smart",
        [](E& e, const S& s, Code* error) {
            return track(e.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, s.smartAttributes, 1.0, error));
        }},
    {"sized smart",
        [](E& e, const S& s, Code* error) {
            return track(e.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, s.smartAttributes, 80, 60, 1.0, error));
        }},
    {"copy of text", [](E& e, const S& s, Code*) { return track(e.cloneTrack(s.text)); }},
    {"copy of video", [](E& e, const S& s, Code*) { return track(e.cloneTrack(s.video)); }},
    {"copy of audio", [](E& e, const S& s, Code*) { return track(e.cloneTrack(s.audio)); }},
    {"group",
        [](E& e, const S&, Code*) {
            Made m;
            m.group = e.addGroupAtIndex(0);
            return m;
        }},
    {"composite",
        [](E& e, const S&, Code* error) {
            Made m;
            m.composite = e.createComposite(64, 48, 30, error);
            return m;
        }},
};

// Tracks, groups and composites of the edit, as counts.
struct Census {
    size_t tracks;
    size_t groups;
    size_t composites;
    bool operator==(const Census& o) const
    {
        return tracks == o.tracks && groups == o.groups && composites == o.composites;
    }
};

// The composites are counted through the internal object, the other two through the manager's own
// lists.
Census census(NQJXEditManager& edit)
{
    return {edit.tracks().size(), edit.groups().size(), edit.internal()->compositeCount()};
}

} // namespace

// Each call, failing each of its allocations in turn, either makes what it makes, in working order, or returns
// its failure with the reason and leaves the edit as it was; no exception leaves the call, and the edit still
// draws and is deleted cleanly afterwards.
TEST_F(GLTest, EveryCreateCallFailingAnyAllocationMakesAWorkingTrackOrFailsWithTheReason)
{
    for (const CreateCall& call : kCreateCalls) {
        SCOPED_TRACE(call.name);
        // Each call starts with an edit of its own, so tracks left by one row do not pile up in
        // the next.
        auto edit = std::make_unique<mediatest::MediaEdit>();
        NQJXEditManager& manager = edit->manager;
        manager.setDuration(2.0);
        NQJXTextTrack* text = manager.createTextTrack(1.0, nullptr);
        ASSERT_NE(text, nullptr);
        text->setContent("Hello");
        NQJXMediaTrack* video
            = manager.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), 1.0, nullptr);
        ASSERT_NE(video, nullptr);
        NQJXAudioTrack* audio
            = manager.createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, nullptr);
        ASSERT_NE(audio, nullptr);
        NQJXTrackGroup* holder = manager.addGroupAtIndex(-1);
        holder->addTrack(text, 0.0);
        holder->addTrack(video, 0.0);
        Sources sources;
        sources.text = text->trackId();
        sources.video = video->trackId();
        sources.audio = audio->trackId();

        // With 0 nothing fails and the allocations are only counted. This first call must succeed,
        // and its count is the upper bound of the loop: if it made 5 allocations, n runs from 1 to
        // 5.
        edittest::failAllocation(0);
        Made first = call.make(manager, sources, nullptr);
        // Read straight after the call, before other code can add to the count.
        const long allocations = edittest::allocationsSince();
        ASSERT_TRUE(first.any());
        ASSERT_GT(allocations, 0);
        int refused = 0;
        for (long n = 1; n <= allocations; ++n) {
            // Taken again in each round, because a call that succeeds despite the failure leaves
            // its object in the edit and the counts grow.
            const Census before = census(manager);
            NQJX_ERROR_CODE error = NQJX_NO_ERROR;
            Made made;
            bool escaped = false;
            const std::string log = nqtest::captureLog([&] {
                // Armed as the last step before the call, so that the nth allocation counted is
                // the call's own and not one of the test's.
                edittest::failAllocation(n);
                try {
                    made = call.make(manager, sources, &error);
                } catch (...) {
                    // Only noted here, so that control still reaches the line that disarms the
                    // failure; the assertion follows outside the capture.
                    escaped = true;
                }
                // Needed on both paths. A call that makes fewer than n allocations leaves the
                // failure pending, and it would otherwise strike in the test's own code.
                edittest::failAllocation(0);
            });
            ASSERT_FALSE(escaped) << "allocation " << n << " of " << allocations;
            if (!made.any()) {
                ++refused;
                // The reason is looked for in the log, which also serves the rows without an error
                // argument.
                EXPECT_NE(log.find("out of memory"), std::string::npos) << "allocation " << n << "\n" << log;
                EXPECT_TRUE(census(manager) == before) << "allocation " << n;
                continue;
            }
            if (made.track != nullptr) {
                EXPECT_EQ(manager.track(made.track->trackId()), made.track) << "allocation " << n;
                // Render tracks are put in a new group each, as the sources were, so that they are
                // part of the edit drawn at the end. Other tracks fail the cast and are only
                // looked up by id.
                if (auto* visual = dynamic_cast<NQJXRenderTrack*>(made.track)) {
                    manager.addGroupAtIndex(-1)->addTrack(visual, 0.0);
                }
            }
            if (made.group != nullptr) {
                EXPECT_EQ(manager.group(made.group->uuid()), made.group) << "allocation " << n;
            }
            if (made.composite != nullptr) {
                EXPECT_EQ(manager.composite(made.composite->uuid()), made.composite) << "allocation " << n;
            }
        }
        // Guards against a loop that proves nothing: at least one failed allocation must have led
        // to a refusal.
        EXPECT_GT(refused, 0);
        manager.setCurrentFrame(3);
        int width = 0;
        int height = 0;
        // The buffer is the caller's to release, with std::free; width and height are filled in by
        // the call.
        void* frame = manager.drawToMemory(width, height, true);
        EXPECT_NE(frame, nullptr);
        std::free(frame);
        // Destroying the edit is part of the check, and happens here while the trace still names
        // the call.
        edit.reset();
    }
}
