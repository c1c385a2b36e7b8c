// The title card described as a host project (its backdrop and band), exported by the stand-alone host,
// against the hand-written template of the same composition (examples/title_card).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::RenderContext;
using NQVideoEngine::Core::TimeUnit;

namespace {

const std::string kExamples = std::string(NQ_SOURCE_DIR) + "/examples";

// The RGBA pixels of a frame of the template folder; empty when it does not open or draw.
std::vector<unsigned char> Frame(const std::string& folder, long long frame, Config** opened = nullptr)
{
    static std::vector<std::unique_ptr<Config>> configs;
    std::vector<unsigned char> out;
    std::unique_ptr<RenderContext> context;
    const std::string log = nqtest::captureLog([&] {
        configs.push_back(std::make_unique<Config>(folder, false));
        context = std::make_unique<RenderContext>(configs.back().get(), false, 0, -1);
    });
    if (opened) {
        *opened = configs.back().get();
    }
    EXPECT_TRUE(context->isValid()) << folder << ": " << log;
    if (!context->isValid()) {
        return out;
    }
    context->setCurrentCompTime(TimeUnit(frame, 30.0));
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    nqtest::captureLog([&] { pixels = context->drawToMemory(width, height, true); });
    if (pixels && width == 1280 && height == 720) {
        out.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    }
    std::free(pixels);
    return out;
}

TEST(PluginExportedTitleCard, OpensAsTheFixtureSaysAndDrawsTheBackdropAndBandOfTheHandWrittenTemplate)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/title_card";
        std::string output;
        ASSERT_EQ(PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
                          + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + kExamples
                          + "/host_project/title_card.json' --export normal '" + out + "' 2>&1",
                      &output),
            0)
            << output;
        std::string reason;
        ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
        ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
        for (long long frame : {0ll, 75ll}) {
            SCOPED_TRACE(frame);
            Config* config = nullptr;
            const std::vector<unsigned char> exported = Frame(out, frame, &config);
            ASSERT_TRUE(config && config->isValid());
            EXPECT_EQ(config->mainCompWidth(), 1280);
            EXPECT_EQ(config->mainCompHeight(), 720);
            EXPECT_DOUBLE_EQ(config->frameRate(), 30.0);
            EXPECT_EQ(config->duration(), 150u);
            const std::vector<unsigned char> written = Frame(kExamples + "/title_card", frame);
            ASSERT_EQ(exported.size(), 1280u * 720u * 4u);
            ASSERT_EQ(written.size(), exported.size());
            // Backdrop corners always; the band (static here, grown in by 0.8 s in the hand-written template)
            // once it is fully grown.
            std::vector<std::pair<int, int>> points = {{5, 5}, {1270, 700}};
            if (frame == 75) {
                points.insert(points.end(), {{100, 360}, {640, 300}, {1200, 420}});
            }
            for (const auto& at : points) {
                const size_t i = (static_cast<size_t>(at.second) * 1280 + at.first) * 4;
                for (size_t c = 0; c < 4; ++c) {
                    EXPECT_NEAR(exported[i + c], written[i + c], 2) << at.first << "," << at.second << " channel " << c;
                }
            }
        }
    });
}

} // namespace
