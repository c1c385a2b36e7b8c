/*
 * Loads every .json animation below the corpus folder, renders each at its first, middle and last
 * frame, and counts the pixels that are not fully transparent. Three lists of file names set what
 * is expected: a refusal, possible blank frames, or shapes too small to show. Files on no list
 * must cover something at all three frames. Where a listed file comes out blank, the reference
 * renderer draws the same frame at the same size, and its coverage decides whether the blank is
 * right.
 */
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "support/LottieReference.h"
#include "template/Config.h"
#include "template/ConfigType.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {

std::string corpusFolder()
{
    const char* env = std::getenv("NQ_LOTTIE_CORPUS");
    return env != nullptr ? env : std::string(NQ_SOURCE_DIR) + "/../shared/data/lottie";
}

// The error code keeps a missing folder from throwing: the list is then empty, and the test fails
// with its own message.
std::vector<std::filesystem::path> corpusFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpusFolder(), error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the files run and print in the same order each
    // time.
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened gives an empty text.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Animations that are empty at one of the three sampled frames (0 %, 50 %, the last frame): the reference
// renderer draws nothing there either, which the test checks. Every other animation of the corpus must draw at
// all three.
const std::set<std::string> kBlankSomewhere = {"1667-firework.json", "4479-fireworks.json", "5317-fireworkds.json",
    "abstract_circle.json", "balloons_with_string.json", "browser.json", "confetti.json", "done.json",
    "eid_mubarak.json", "loader.json", "loader_animation.json", "spin,_lil_loader_v2.json", "square_wheel.json",
    "repro_infinite_loop.json", "windmill.json"};

// Animations longer than any template may be (their frame count is beyond the readers' ceiling): refused when
// loaded, with the reason logged.
const std::set<std::string> kTooLong = {"repro_sbof.json"};

// Animations whose shapes shrink below a pixel by one of the sampled frames: this engine draws nothing there,
// the reference only faint specks (under 1 % of the pixels, which the test checks).
const std::set<std::string> kBelowAPixelSomewhere = {"1643-exploding-star.json"};

// Expects four bytes per pixel with alpha last and no padding between rows. Any alpha above 0
// counts, so the result means something only over a transparent background.
size_t coverage(const unsigned char* pixels, int width, int height)
{
    size_t covered = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        covered += pixels[i * 4 + 3] != 0 ? 1 : 0;
    }
    return covered;
}

bool anyCoverage(const unsigned char* pixels, int width, int height)
{
    return coverage(pixels, width, height) != 0;
}

class BMCorpusTest : public nqtest::GLTest { };

} // namespace

TEST_F(BMCorpusTest, EveryAnimationLoadsAndDrawsAtStartMiddleAndEnd)
{
    const std::vector<std::filesystem::path> files = corpusFiles();
    // An empty corpus fails, as the loop below would otherwise pass without checking a file.
    if (files.empty()) {
        FAIL() << "no corpus at " << corpusFolder() << " (the shared data folder lies beside the source folder)";
    }
    int loaded = 0;
    int drawn = 0;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        // The context is built on a plain pointer to the config, so it is declared second and
        // therefore destroyed first.
        std::unique_ptr<Config> config;
        std::unique_ptr<RenderContext> context;
        const std::string log = nqtest::captureLog([&] {
            config = std::make_unique<Config>(readText(file), file.parent_path().string() + "/", ConfigTypeBodymovin);
            // Leaving early keeps the context null, which the check after the capture allows for.
            if (!config->isValid()) {
                return;
            }
            // An opaque background would make every frame count as covered.
            config->setBackgroundColor(ColorT<float>(0, 0, 0, 0));
            // Half the size is enough to tell a blank frame.
            config->getSettings()->setResolutionRatio(0.5f);
            context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
        });
        // Handled before the validity check, as a refusal is the right result here; the log must
        // also name the reason.
        if (kTooLong.count(name) != 0) {
            EXPECT_FALSE(config->isValid()) << name;
            EXPECT_NE(log.find("beyond the ceiling"), std::string::npos) << name << log;
            continue;
        }
        ASSERT_TRUE(config->isValid()) << name << log;
        ASSERT_TRUE(context && context->isValid()) << name << log;
        ++loaded;
        const double fps = config->frameRate();
        const long long frames = static_cast<long long>(config->duration());
        const bool belowAPixel = kBelowAPixelSomewhere.count(name) != 0;
        const bool mustDraw = kBlankSomewhere.count(name) == 0 && !belowAPixel;
        int framesDrawn = 0;
        // 100 frames are sampled at 0, 50 and 99. With a single frame all three are 0, and the
        // guard keeps a count of 0 from asking for frame -1.
        for (long long frame : {0ll, frames / 2, frames > 0 ? frames - 1 : 0ll}) {
            context->setCurrentCompTime(TimeUnit(frame, fps));
            int width = 0;
            int height = 0;
            unsigned char* pixels = nullptr;
            // The call fills in width and height, and the buffer is the caller's to free.
            nqtest::captureLog([&] { pixels = context->drawToMemory(width, height, true); });
            ASSERT_NE(pixels, nullptr) << name << " frame " << frame;
            const bool covered = anyCoverage(pixels, width, height);
            free(pixels);
            framesDrawn += covered ? 1 : 0;
            if (mustDraw) {
                EXPECT_TRUE(covered) << name << " is blank at frame " << frame;
            } else if (!covered) {
                // The reference is built only for a blank frame of a listed file; a listed file
                // that does draw passes without a comparison.
                const nqlottie::Reference reference(readText(file), file.parent_path().string() + "/", file.string());
                const nqlottie::Image theirs = reference.draw(frame, width, height);
                ASSERT_FALSE(theirs.empty()) << name;
                const size_t theirCoverage = coverage(theirs.pixels.data(), width, height);
                if (belowAPixel) {
                    // Multiplied out to stay in whole numbers: of 320 x 240 = 76800 pixels, 767
                    // covered ones pass and 768 fail.
                    EXPECT_LT(theirCoverage * 100, static_cast<size_t>(width) * static_cast<size_t>(height))
                        << name << " is blank at frame " << frame << " where the reference draws more than specks";
                } else {
                    EXPECT_EQ(theirCoverage, 0u) << name << " is blank at frame " << frame << " where the reference draws";
                }
            }
        }
        // Counts only the files that covered something at all three frames; the others are printed
        // by name, also when their blanks are expected.
        drawn += framesDrawn == 3 ? 1 : 0;
        if (framesDrawn != 3) {
            std::printf("corpus: %s drew %d of 3 frames\n", name.c_str(), framesDrawn);
        }
        // Done while the config is still alive, before both objects go at the end of the round.
        context->unprepare();
    }
    // Files refused for their length are in the first number but not in the second.
    std::printf("corpus: %zu files, %d loaded, %d drawn at three frames\n", files.size(), loaded, drawn);
}
