/*
 * Replays stored GIF inputs through the decoder and draws each one's frames in order into a canvas
 * with guard words behind its last pixel, so that a write running past the end shows up as a
 * changed word.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInputs.h"
#include "core/GifDecoder.h"

// Every frame of a damaged GIF is composited inside the canvas: the guard words after it stay as they were.
TEST(GifReplayTest, DamagedFilesDrawOnlyInsideTheCanvas)
{
    const auto inputs = fuzzreplay::inputsOf("gif");
    ASSERT_FALSE(inputs.empty());
    constexpr uint32_t kGuard = 0xDEADBEEFu;
    constexpr size_t kGuardWords = 1024;
    for (const std::string& path : inputs) {
        GifDecoder decoder(path.c_str(), true);
        if (decoder.gifFile() == nullptr) {
            continue;
        }
        const size_t pixels = static_cast<size_t>(decoder.getWidth()) * static_cast<size_t>(decoder.getHeight());
        ASSERT_GT(pixels, 0u) << path;
        std::vector<uint32_t> canvas(pixels + kGuardWords, kGuard);
        // -1 stands for no frame drawn yet; last moves on only when drawFrame succeeds, so a
        // failed frame is not passed on as the previous one.
        int last = -1;
        for (int frame = 0; frame < decoder.getFrameCount(); ++frame) {
            if (decoder.drawFrame(frame, canvas.data(), last)) {
                last = frame;
            }
        }
        size_t changed = 0;
        for (size_t i = pixels; i < canvas.size(); ++i) {
            changed += canvas[i] != kGuard ? 1 : 0;
        }
        EXPECT_EQ(changed, 0u) << path;
    }
}
