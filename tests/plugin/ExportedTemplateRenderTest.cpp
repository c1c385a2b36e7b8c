// Host compositions exported by the stand-alone host open with the engine's template handle and render: a
// solid as a normal and as a camera template, a dynamic template with the user's picture, and the title card
// described as a host project against the hand-written template of the same
// composition (examples/title_card).
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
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
const std::string kFixtures = std::string(NQ_TEST_DATA_DIR) + "/plugin";

// Exports the fixture as a template of the kind into out with the stand-alone host, then makes a GL context
// current.
void ExportAndPrepareGL(const std::string& fixture, const std::string& out, const std::string& kind = "normal")
{
    std::string output;
    ASSERT_EQ(PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
                      + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture + "' --export " + kind + " '" + out
                      + "' 2>&1",
                  &output),
        0)
        << output;
    std::string reason;
    ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
    ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
}

struct Frame {
    std::unique_ptr<Config> config;
    std::vector<unsigned char> pixels; // RGBA; empty when the template did not draw
    int width = 0;
    // The channel c of pixel (x, y).
    int at(int x, int y, int c) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

// Frame number frame of the template folder at its frame rate, with the user's files of a dynamic template.
Frame Draw(const std::string& folder, long long frame, const std::vector<std::string>& files = {})
{
    Frame out;
    std::unique_ptr<RenderContext> context;
    const std::string log = nqtest::captureLog([&] {
        out.config = std::make_unique<Config>(folder, false);
        if (!files.empty()) {
            out.config->setReplaceableFilePaths(files, false);
        }
        context = std::make_unique<RenderContext>(out.config.get(), false, 0, -1);
    });
    EXPECT_TRUE(context->isValid()) << folder << ": " << log;
    if (!context->isValid()) {
        return out;
    }
    context->setCurrentCompTime(TimeUnit(frame, out.config->frameRate()));
    int height = 0;
    unsigned char* pixels = nullptr;
    nqtest::captureLog([&] { pixels = context->drawToMemory(out.width, height, true); });
    if (pixels) {
        out.pixels.assign(pixels, pixels + static_cast<size_t>(out.width) * height * 4);
    }
    std::free(pixels);
    return out;
}

TEST(PluginExportedTemplate, OpensWithTheFixturesSizeRateAndDurationAndRendersItsTopSolid)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            const char* kind;
            NQVideoEngine::Core::TemplateType type;
        } kinds[] = {{"normal", NQVideoEngine::Core::TemplateTypeNormal},
            {"camera", NQVideoEngine::Core::TemplateTypeCamera}};
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.kind);
            const std::string out = temp.toStdString() + "/" + k.kind;
            ExportAndPrepareGL(kFixtures + "/export_pipeline.json", out, k.kind);
            for (long long frame : {0ll, 12ll, 75ll}) {
                SCOPED_TRACE(frame);
                const Frame drawn = Draw(out, frame);
                ASSERT_TRUE(drawn.config->isValid());
                EXPECT_EQ(drawn.config->templateType(), k.type);
                EXPECT_EQ(drawn.config->mainCompWidth(), 320);
                EXPECT_EQ(drawn.config->mainCompHeight(), 240);
                EXPECT_DOUBLE_EQ(drawn.config->frameRate(), 25.0);
                EXPECT_EQ(drawn.config->duration(), 100u);
                ASSERT_EQ(drawn.pixels.size(), 320u * 240u * 4u);
                // The top layer is the full-size red solid.
                for (const auto& p : {std::make_pair(2, 2), std::make_pair(160, 120), std::make_pair(317, 237)}) {
                    EXPECT_GT(drawn.at(p.first, p.second, 0), 240) << p.first << "," << p.second;
                    EXPECT_LT(drawn.at(p.first, p.second, 1), 16) << p.first << "," << p.second;
                    EXPECT_LT(drawn.at(p.first, p.second, 2), 16) << p.first << "," << p.second;
                    EXPECT_GT(drawn.at(p.first, p.second, 3), 240) << p.first << "," << p.second;
                }
            }
        }
    });
}

TEST(PluginExportedDynamicTemplate, PlaysTheEntranceThenTheSegmentWithTheUsersPictureInItsSourceSlot)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/dynamic";
        const std::string picture = temp.toStdString() + "/red.png";
        std::string output;
        ASSERT_EQ(PluginTest::RunCommand("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi "
                                         "-i color=c=red:s=64x64 -frames:v 1 '"
                              + picture + "' 2>&1",
                      &output),
            0)
            << output;
        ExportAndPrepareGL(kFixtures + "/dynamic_template.json", out, "dynamic");
        // The entrance's blue solid for 2 s, then the segment, whose slot shows the picture in place of the
        // source composition's grey solid.
        const struct {
            long long frame;
            int red, blue;
        } frames[] = {{10, 0, 255}, {75, 255, 0}};
        for (const auto& f : frames) {
            SCOPED_TRACE(f.frame);
            const Frame drawn = Draw(out, f.frame, {picture});
            ASSERT_TRUE(drawn.config->isValid());
            EXPECT_EQ(drawn.config->templateType(), NQVideoEngine::Core::TemplateTypeDynamic);
            EXPECT_EQ(drawn.config->mainCompWidth(), 64);
            EXPECT_DOUBLE_EQ(drawn.config->frameRate(), 25.0);
            ASSERT_EQ(drawn.pixels.size(), 64u * 64u * 4u);
            for (const auto& p : {std::make_pair(4, 4), std::make_pair(32, 32), std::make_pair(60, 60)}) {
                EXPECT_NEAR(drawn.at(p.first, p.second, 0), f.red, 8) << p.first << "," << p.second;
                EXPECT_LT(drawn.at(p.first, p.second, 1), 16) << p.first << "," << p.second;
                EXPECT_NEAR(drawn.at(p.first, p.second, 2), f.blue, 8) << p.first << "," << p.second;
                EXPECT_GT(drawn.at(p.first, p.second, 3), 240) << p.first << "," << p.second;
            }
        }
    });
}

TEST(PluginExportedTitleCard, OpensAsTheFixtureSaysAndDrawsEveryLayerOfTheHandWrittenTemplate)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/title_card";
        ExportAndPrepareGL(kExamples + "/host_project/title_card.json", out);
        // The band grows in by 0.8 s, the badges move, turn and fade in, the title fades in from 0.5 s to 1.5 s,
        // the rule grows from 1 s to 2 s and the accent is hidden from 2.5 s to 3 s.
        for (long long frame : {0ll, 12ll, 45ll, 75ll, 80ll, 140ll}) {
            SCOPED_TRACE(frame);
            const Frame exported = Draw(out, frame);
            ASSERT_TRUE(exported.config->isValid());
            EXPECT_EQ(exported.config->mainCompWidth(), 1280);
            EXPECT_EQ(exported.config->mainCompHeight(), 720);
            EXPECT_DOUBLE_EQ(exported.config->frameRate(), 30.0);
            EXPECT_EQ(exported.config->duration(), 150u);
            const Frame written = Draw(kExamples + "/title_card", frame);
            ASSERT_EQ(exported.pixels.size(), 1280u * 720u * 4u);
            ASSERT_EQ(written.pixels.size(), exported.pixels.size());
            // Every tenth pixel of every tenth row.
            int differing = 0;
            for (int y = 0; y < 720; y += 10) {
                for (int x = 0; x < 1280; x += 10) {
                    for (int c = 0; c < 4; ++c) {
                        if (std::abs(exported.at(x, y, c) - written.at(x, y, c)) > 8) {
                            ADD_FAILURE() << x << "," << y << " channel " << c << ": " << exported.at(x, y, c)
                                          << " exported, " << written.at(x, y, c) << " written";
                            if (++differing > 20) {
                                return;
                            }
                        }
                    }
                }
            }
        }
        // What the two agree on is drawn: at 2.5 s the rule, the big badge's white square and the title.
        const Frame exported = Draw(out, 75);
        const int rule[3] = {255, 191, 66};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(exported.at(640, 600, c), rule[c], 2) << "the rule, channel " << c;
            EXPECT_GT(exported.at(400, 360, c), 250) << "the badge's white square, channel " << c;
        }
        int white = 0;
        for (int y = 520; y < 570; ++y) {
            for (int x = 280; x < 1000; ++x) {
                white += exported.at(x, y, 0) > 240 && exported.at(x, y, 1) > 240 && exported.at(x, y, 2) > 240;
            }
        }
        EXPECT_GT(white, 2000) << "the title's glyphs";
    });
}

} // namespace
