// A host composition exported by the stand-alone host opens with the engine's template handle and renders.
#include <cstdlib>
#include <memory>
#include <string>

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

const std::string kFixtures = std::string(NQ_TEST_DATA_DIR) + "/plugin";

TEST(PluginExportedTemplate, OpensWithTheFixturesSizeRateAndDurationAndRendersItsTopSolid)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/template";
        std::string output;
        ASSERT_EQ(PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
                          + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + kFixtures
                          + "/export_pipeline.json' --export normal '" + out + "' 2>&1",
                      &output),
            0)
            << output;
        std::string reason;
        ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
        ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
        std::unique_ptr<Config> config;
        std::unique_ptr<RenderContext> context;
        const std::string log = nqtest::captureLog([&] {
            config = std::make_unique<Config>(out, false);
            context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
        });
        ASSERT_TRUE(config->isValid()) << log;
        EXPECT_EQ(config->mainCompWidth(), 320);
        EXPECT_EQ(config->mainCompHeight(), 240);
        EXPECT_DOUBLE_EQ(config->frameRate(), 25.0);
        EXPECT_EQ(config->duration(), 100u);
        ASSERT_TRUE(context->isValid()) << log;
        for (long long frame : {0ll, 75ll}) {
            SCOPED_TRACE(frame);
            context->setCurrentCompTime(TimeUnit(frame, 25.0));
            int width = 0, height = 0;
            unsigned char* pixels = nullptr;
            nqtest::captureLog([&] { pixels = context->drawToMemory(width, height, true); });
            ASSERT_NE(pixels, nullptr);
            ASSERT_EQ(width, 320);
            ASSERT_EQ(height, 240);
            // The top layer is the full-size red solid.
            for (const auto& at : {std::make_pair(2, 2), std::make_pair(160, 120), std::make_pair(317, 237)}) {
                const unsigned char* p = pixels + (static_cast<size_t>(at.second) * width + at.first) * 4;
                EXPECT_GT(p[0], 240) << at.first << "," << at.second;
                EXPECT_LT(p[1], 16) << at.first << "," << at.second;
                EXPECT_LT(p[2], 16) << at.first << "," << at.second;
                EXPECT_GT(p[3], 240) << at.first << "," << at.second;
            }
            std::free(pixels);
        }
    });
}

} // namespace
