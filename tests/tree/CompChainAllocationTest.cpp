// Walks up composition chains must not allocate: this file replaces the global allocation functions of test_tree
// with counting ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/LogCapture.h"
#include "support/ReplacedAllocation.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace {

// Atomic because allocations may come from more than one thread. The relaxed increment suffices,
// as the counter orders no other data.
std::atomic<long> gAllocations{0};

} // namespace

void* nqtest::replacedAllocation(std::size_t size) noexcept
{
    // The counting itself must not allocate, or it would call itself again.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

using namespace NQVideoEngine::Core;

namespace {

// Returns the growth of the shared counter while f runs, so allocations of other threads in that
// time count too.
template <class F> long allocationsOf(F f)
{
    const long before = gAllocations.load();
    f();
    return gAllocations.load() - before;
}

} // namespace

TEST(CompChainAllocationTest, FrameRateSourceTableAndRealCompositionAllocateNothing)
{
    RenderComp main(nullptr, false, 1920, 1080, 250, "main", 0, -1);
    main.setFrameRate(25);
    RenderComp middle(&main, 640, 360, 100, "middle");
    // A rate of 0 makes a composition take its parent's, so inner asks middle, which asks main and
    // gets 25; 100 rounds add up to 2500.
    middle.setFrameRate(0);
    RenderComp inner(&middle, 320, 180, 100, "inner");
    inner.setFrameRate(0);
    auto* owner = new RenderLayer(&main, RenderLayer::kKindAV);
    owner->addLayerFlags(RenderLayer::kFlagCollapse);
    main.addLayer(owner, false, LayerGroupContent);
    // The owner is a collapsed layer in main, which is why realRenderComp() of middle resolves to
    // main.
    middle.setCurrentOwner(owner);

    double rate = 0;
    RenderComp* real = nullptr;
    // The volatile pointer forces a store in each round, so the sourceTable() result cannot be
    // discarded as unused.
    AVSourceTable* volatile table = nullptr;
    const long count = allocationsOf([&] {
        for (int i = 0; i < 100; ++i) {
            rate += inner.frameRate();
            real = middle.realRenderComp();
            table = inner.sourceTable();
        }
    });
    EXPECT_EQ(count, 0);
    EXPECT_DOUBLE_EQ(rate, 2500.0);
    EXPECT_EQ(real, &main);
    EXPECT_EQ(table, main.sourceTable());
}

TEST(CompChainAllocationTest, CompositionsCollapsedIntoEachOtherEndTheWalkWithALogLine)
{
    RenderComp main(nullptr, false, 1920, 1080, 250, "main", 0, -1);
    RenderComp a(&main, 640, 360, 100, "a");
    RenderComp b(&main, 640, 360, 100, "b");
    auto* inA = new RenderLayer(&a, RenderLayer::kKindAV);
    auto* inB = new RenderLayer(&b, RenderLayer::kKindAV);
    a.addLayer(inA, false, LayerGroupContent);
    b.addLayer(inB, false, LayerGroupContent);
    inA->addLayerFlags(RenderLayer::kFlagCollapse);
    inB->addLayerFlags(RenderLayer::kFlagCollapse);
    // Closes the loop: a is shown by a layer of b, and b by a layer of a, both collapsed. A walk
    // without a cut would not end.
    a.setCurrentOwner(inB);
    b.setCurrentOwner(inA);
    RenderComp* real = nullptr;
    const std::string log = nqtest::captureLog([&] { real = a.realRenderComp(); });
    EXPECT_NE(log.find("is drawn inside itself; its collapsed chain is cut"), std::string::npos) << log;
    // Where the chain is cut is left open; either composition is a valid answer.
    EXPECT_TRUE(real == &a || real == &b);
}
