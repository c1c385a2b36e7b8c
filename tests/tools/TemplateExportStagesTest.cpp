#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "TemplateRender.h"
#include "media/FFEncodeQueue.h"
#include "support/GLTestFixture.h"

namespace {

class TemplateExportStagesTest : public nqtest::GLTest { };

// The title card exported with its frames encoded on the queue's thread while the next are drawn decodes to
// exactly the frames and samples of the export that draws, reads back and encodes one frame at a time.
TEST_F(TemplateExportStagesTest, TitleCardExportsTheFramesAndSamplesOfTheSerialExport)
{
    std::vector<uint8_t> video[2];
    std::vector<uint8_t> audio[2];
    for (int serial = 0; serial < 2; ++serial) {
        NQVideoEngine::Core::FFEncodeQueue::setSerial(serial == 1);
        nqtool::TemplateRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.open(nqtest::GLEnvironment::context(), std::string(NQ_EXAMPLES_DIR) + "/title_card", 640,
            360, 0, error))
            << error;
        const std::string out = mediatest::scratchPath(serial == 1 ? "card_serial.mp4" : "card_pipelined.mp4");
        EXPECT_TRUE(nqtool::exportVideo(renderer, out, nullptr, error)) << error;
        video[serial] = mediatest::decodeRaw(out, "yuv420p");
        audio[serial] = mediatest::decodeAudioRaw(out);
        unlink(out.c_str());
    }
    NQVideoEngine::Core::FFEncodeQueue::setSerial(false);
    const size_t frame = 640 * 360 * 3 / 2;
    ASSERT_EQ(video[1].size(), frame * 150);
    EXPECT_NE(std::vector<uint8_t>(video[1].begin(), video[1].begin() + frame),
        std::vector<uint8_t>(video[1].begin() + frame * 75, video[1].begin() + frame * 76));
    EXPECT_TRUE(video[0] == video[1]) << "decoded frames differ";
    EXPECT_GE(audio[1].size(), 5u * 44100 * 2 * 4 - 2048 * 4);
    EXPECT_TRUE(audio[0] == audio[1]) << "decoded samples differ";
}

} // namespace
