// An edit whose frame or document runs out of memory.
#include "FailingAllocation.h"
#include "MediaTrackTestSupport.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

std::vector<uint8_t> readBack(NQJXEditManager& edit)
{
    int width = 0;
    int height = 0;
    void* memory = edit.drawToMemory(width, height, true);
    if (memory == nullptr) {
        ADD_FAILURE() << "no frame";
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(memory);
    std::vector<uint8_t> frame(bytes, bytes + static_cast<size_t>(width) * height * 4);
    std::free(memory);
    return frame;
}

NQJXMediaTrack* addTrack(NQJXEditManager& edit, const std::string& path, float scale)
{
    NQJXMediaTrack* track = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 1.0);
    if (track == nullptr) {
        ADD_FAILURE() << path;
        return nullptr;
    }
    track->setTrackScale(scale, scale);
    edit.addGroupAtIndex(-1)->addTrack(track, 0.0);
    return track;
}

} // namespace

// A failed frame left the tracks it had put in the session's composition listed there: the next frame drew them
// again, and deleting the edit went through a track already deleted (a crash in the composition's teardown). A
// frame that fails at any allocation leaves the list empty, the next frame is drawn as before, and the edit is
// deleted cleanly.
TEST_F(GLTest, AFrameOutOfMemoryAtAnyAllocationLeavesTheEditToDrawAgainAndToBeDeleted)
{
    auto edit = std::make_unique<MediaEdit>();
    NQJXEditManager& manager = edit->manager;
    manager.setDuration(1.0);
    addTrack(manager, solidVideo("grey.mp4", 320, 240), 1.0f);
    addTrack(manager, solidImage("red.png", "red", 160, 120), 1.0f);
    manager.setCurrentFrame(3);
    const std::vector<uint8_t> before = readBack(manager);
    NQVideoEngine::Core::RenderComp* comp = manager.internal()->renderComp();

    edittest::failAllocation(0);
    manager.setCurrentFrame(4);
    manager.draw();
    const long perFrame = edittest::allocationsSince();
    ASSERT_GT(perFrame, 0);
    int failed = 0;
    for (long n = 1; n <= perFrame; ++n) {
        manager.setCurrentFrame(n % 2 == 0 ? 4 : 5);
        const std::string log = nqtest::captureLog([&] {
            edittest::failAllocation(n);
            manager.draw();
            edittest::failAllocation(0);
        });
        if (log.find("could not be drawn: out of memory") != std::string::npos) {
            ++failed;
        }
        ASSERT_EQ(comp->layerCount(), 0u) << "after failing allocation " << n << " of " << perFrame << "\n" << log;
    }
    EXPECT_GT(failed, 0);
    manager.setCurrentFrame(3);
    EXPECT_EQ(readBack(manager), before);
    edit.reset();
}
