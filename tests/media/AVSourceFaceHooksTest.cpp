/*
 * Checks when a source counts as having a face landmark graph and what it gives back while there
 * is nothing usable to read. The first test goes through the face data text on the source's
 * resource, the second through a live handle whose faces come from the shared function table. The
 * two functions at the top are put into that table for one read and must be taken out again,
 * because the table outlives the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/Unique.h"
#include "media/AVSource.h"
#include "media/AVSourceFaceHooks.h"
#include "media/AVSourceTable.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "media/Resource.h"

using namespace NQVideoEngine::Core;

namespace {

// Counts the calls to oneFace; set to zero before the read so that the test can tell one call from
// several.
int32_t calls = 0;

int32_t oneFace(void*)
{
    ++calls;
    return 1;
}

// Gives null points with a count of 0 but a real 8-byte block in extra, so that one call covers
// both the null and the allocated case.
void noPoints(void*, int32_t, float** points, int32_t* count, void** extra)
{
    // The engine frees what it is given, null or not.
    *points = nullptr;
    *count = 0;
    *extra = malloc(8);
}

} // namespace

TEST(AVSourceFaceHooks, RecordedDataNeedsAValidFaceDataText)
{
    auto table = std::make_shared<AVSourceTable>();
    AVSource* source = table->source(table->createSolidSource(ColorT<float>(1, 0, 0, 1), 4, 4, Unique::GenerateID(), ""));
    ASSERT_NE(source, nullptr);

    // No face data on the resource: nothing attaches.
    source->addFaceLandmarkDetection(true, 3);
    EXPECT_EQ(source->faceLandmarkParam(), 3);
    EXPECT_FALSE(source->hasFaceLandmarkGraph());
    EXPECT_TRUE(source->getCurrentFaceLandmark().empty());

    // A text that makes no valid provider leaves none behind.
    source->resource()->faceData = R"({"prefix":"/nonexistent","bins":[]})";
    source->addFaceLandmarkDetection(false, 1);
    EXPECT_FALSE(source->hasFaceLandmarkGraph());
    source->resource()->faceData = "not json";
    source->addFaceLandmarkDetection(false, 1);
    EXPECT_FALSE(source->hasFaceLandmarkGraph());
    source->removeFaceLandmarkDetection();
    EXPECT_FALSE(source->hasFaceLandmarkGraph());

    source->setSkinSegEnable(true);
    EXPECT_TRUE(source->skinSegEnabled());
    EXPECT_EQ(source->getSkinSegMask(nullptr, nullptr), nullptr);
}

TEST(AVSourceFaceHooks, LiveHandleReadsTheHostTable)
{
    MediaFlowFunc* host = MediaFlowFunc::instance();
    // Pins the table to eight pointer-sized slots, so adding or dropping a member fails here.
    EXPECT_EQ(sizeof(MediaFlowFunc), 8 * sizeof(void*));
    auto table = std::make_shared<AVSourceTable>();
    AVSource* source = table->source(table->createSolidSource(ColorT<float>(1, 0, 0, 1), 4, 4, Unique::GenerateID(), ""));
    ASSERT_NE(source, nullptr);
    int handle = 0;
    // The address of a local is enough as a handle, since both functions above ignore their first
    // argument.
    source->setLiveLandmarkHandle(&handle);
    EXPECT_TRUE(source->hasFaceLandmarkGraph());
    // Without host functions there are no faces.
    EXPECT_TRUE(source->getCurrentFaceLandmark().empty());

    host->faceCount = oneFace;
    host->faceLandmark = noPoints;
    calls = 0;
    EXPECT_TRUE(source->getCurrentFaceLandmark().empty()) << "a face without points is left out";
    EXPECT_EQ(calls, 1);
    // Removing detaches the host's handle without touching it.
    source->removeFaceLandmarkDetection();
    EXPECT_EQ(source->liveLandmarkHandle(), nullptr);
    EXPECT_FALSE(source->hasFaceLandmarkGraph());
    // The table is shared, so entries left in place would still report a face to later users of a
    // live handle.
    host->faceCount = nullptr;
    host->faceLandmark = nullptr;
}
