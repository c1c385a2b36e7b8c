// The two compositing roads against each other: every example, every render_* fixture, the Lottie corpus at
// 256 px and the example editing document, each at three times, drawn on the direct road and on the isolated one.
#include "gl/CompositingRoad.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/TemplateRender.h"
#include "edit/include/NQJXEditManager.h"
#include "gl/GLWorkCounter.h"
#include "support/GLTestFixture.h"
#include "support/LottieReference.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// The road switch set for one scope, put back after it.
class RoadScope {
public:
    explicit RoadScope(bool direct)
        : mWas(CompositingRoad::direct())
    {
        CompositingRoad::setDirect(direct);
    }
    ~RoadScope() { CompositingRoad::setDirect(mWas); }
    RoadScope(const RoadScope&) = delete;
    RoadScope& operator=(const RoadScope&) = delete;

private:
    bool mWas;
};

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Largest difference of one channel between the two frames, and where; empty text when within `tolerance`.
std::string difference(const Frame& direct, const Frame& isolated, int tolerance)
{
    if (direct.pixels.empty() || direct.width != isolated.width || direct.height != isolated.height
        || direct.pixels.size() != isolated.pixels.size()) {
        return "sizes differ: " + std::to_string(direct.width) + "x" + std::to_string(direct.height) + " ("
            + std::to_string(direct.pixels.size()) + " bytes) against " + std::to_string(isolated.width) + "x"
            + std::to_string(isolated.height) + " (" + std::to_string(isolated.pixels.size()) + " bytes)";
    }
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < direct.pixels.size(); ++i) {
        const int d = std::abs(static_cast<int>(direct.pixels[i]) - static_cast<int>(isolated.pixels[i]));
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst <= tolerance) {
        return std::string();
    }
    const size_t pixel = at / 4;
    std::ostringstream text;
    text << "channel " << at % 4 << " of pixel (" << pixel % static_cast<size_t>(direct.width) << ", "
         << pixel / static_cast<size_t>(direct.width) << ") differs by " << worst;
    return text.str();
}

// Fixed-function blending rounds the source to 8 bits before it blends, the shader after: one step apart by at
// most 1/255. Lottie layers and brushes blend in place one over another, through nested precompositions, so
// two such steps can add up.
constexpr int kTolerance = 1;
constexpr int kChainedTolerance = 2;

// Draws the frame with `draw` on both roads and expects them within tolerance / 255.
void expectSameOnBothRoads(const std::string& label, const std::function<Frame()>& draw, int tolerance = kTolerance)
{
    Frame direct;
    Frame isolated;
    {
        RoadScope road(true);
        direct = draw();
    }
    {
        RoadScope road(false);
        isolated = draw();
    }
    ASSERT_FALSE(direct.pixels.empty()) << label << ": nothing drawn";
    const std::string text = difference(direct, isolated, tolerance);
    EXPECT_TRUE(text.empty()) << label << ": " << text;
}

std::vector<std::string> templateFolders()
{
    std::vector<std::string> folders = {std::string(NQ_SOURCE_DIR) + "/examples/title_card"};
    std::vector<std::string> fixtures;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NQ_TEST_DATA_DIR) + "/templates")) {
        const std::string name = entry.path().filename().string();
        // render_cyclic refuses to load and render_dynamic needs files: neither draws a frame.
        if (entry.is_directory() && name.rfind("render_", 0) == 0 && name != "render_cyclic"
            && name != "render_dynamic") {
            fixtures.push_back(entry.path().string());
        }
    }
    std::sort(fixtures.begin(), fixtures.end());
    folders.insert(folders.end(), fixtures.begin(), fixtures.end());
    return folders;
}

// A copy of the example editing document with the media its script makes, in the test's work folder.
std::string editDocumentFolder()
{
    const std::string work = std::string(NQ_TEST_WORK_DIR) + "/compositing_road_edit";
    const std::string example = std::string(NQ_SOURCE_DIR) + "/examples/edit_document";
    if (std::filesystem::exists(work + "/clip.mp4") && std::filesystem::exists(work + "/card.png")) {
        return work;
    }
    const std::string command = "rm -rf '" + work + "' && mkdir -p '" + work + "' && cp '" + example + "/edit.json' '"
        + example + "/make_media.sh' '" + work + "/' && '" + work + "/make_media.sh'";
    return std::system(command.c_str()) == 0 ? work : std::string();
}

// The editing document's frame `index` read back, premultiplied RGBA.
Frame editFrame(NQEdit::NQJXEditManager& edit, long long index)
{
    Frame frame;
    edit.setCurrentFrame(index);
    edit.draw();
    void* pixels = edit.drawToMemory(frame.width, frame.height, true);
    if (pixels != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        frame.pixels.assign(bytes, bytes + static_cast<size_t>(frame.width) * frame.height * 4);
        std::free(pixels);
    }
    return frame;
}

class CompositingRoadTest : public GLTest { };

TEST_F(CompositingRoadTest, EveryExampleFixtureCorpusFileAndEditDrawsTheSameOnBothRoads)
{
    const std::vector<std::string> folders = templateFolders();
    ASSERT_GE(folders.size(), 6u);
    for (const std::string& folder : folders) {
        nqtool::TemplateRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.open(nqtest::GLEnvironment::context(), folder, 0, 0, 0, error)) << error;
        const int last = renderer.frameCount() - 1;
        for (int index : {0, last / 2, last}) {
            expectSameOnBothRoads(folder + " frame " + std::to_string(index), [&] {
                Frame frame;
                frame.width = renderer.width();
                frame.height = renderer.height();
                renderer.render(index, frame.pixels, false);
                return frame;
            });
        }
    }

    const std::vector<std::filesystem::path> files = nqlottie::corpusFiles(nqlottie::corpusFolder(NQ_SOURCE_DIR));
    ASSERT_FALSE(files.empty()) << "no Lottie corpus";
    int drawn = 0;
    for (const std::filesystem::path& path : files) {
        const std::string json = nqlottie::readText(path);
        const nqlottie::Summary summary = nqlottie::summary(json);
        const double side = std::max(summary.width, summary.height);
        if (json.empty() || !(side > 0)) {
            continue;
        }
        nqlottie::Engine engine(json, path.parent_path().string() + "/", static_cast<float>(256.0 / side));
        // Files the engine refuses are another test's concern.
        if (!engine.isValid()) {
            continue;
        }
        ++drawn;
        for (double position : {0.0, 0.5, 1.0}) {
            const long long index = nqlottie::frameAt(position, summary.inPoint, summary.outPoint);
            expectSameOnBothRoads(
                path.filename().string() + " frame " + std::to_string(index),
                [&] {
                    const nqlottie::Image image = engine.draw(index);
                    return Frame{image.width, image.height, image.pixels};
                },
                kChainedTolerance);
        }
    }
    EXPECT_GT(drawn, static_cast<int>(files.size()) / 2);

    const std::string work = editDocumentFolder();
    ASSERT_FALSE(work.empty()) << "the example's media cannot be made";
    const std::string document = nqlottie::readText(work + "/edit.json");
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(0, 0, 0), false, 0, -1);
    edit.setDocumentFolder(work);
    ASSERT_TRUE(edit.loadFromJson(document));
    const long long frames = edit.frames();
    ASSERT_GT(frames, 2);
    for (long long index : {0LL, frames / 2, frames - 1}) {
        expectSameOnBothRoads("edit_document frame " + std::to_string(index), [&] { return editFrame(edit, index); });
    }
}

// The direct road exists to do less: fewer draws, fewer cleared and fewer shaded pixels for the same frames,
// for a template and for the editing document.
TEST_F(CompositingRoadTest, DirectRoadDrawsTheSameFramesWithFewerDrawsClearsAndFragments)
{
    const std::string work = editDocumentFolder();
    ASSERT_FALSE(work.empty()) << "the example's media cannot be made";
    const std::string document = nqlottie::readText(work + "/edit.json");
    struct Case {
        const char* name;
        std::function<void()> drawThreeFrames;
    };
    nqtool::TemplateRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(
        nqtest::GLEnvironment::context(), std::string(NQ_SOURCE_DIR) + "/examples/title_card", 0, 0, 0, error))
        << error;
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(0, 0, 0), false, 0, -1);
    edit.setDocumentFolder(work);
    ASSERT_TRUE(edit.loadFromJson(document));
    const Case cases[] = {
        {"title_card",
            [&] {
                std::vector<unsigned char> rgba;
                for (int index : {10, 75, 140}) {
                    EXPECT_TRUE(renderer.renderInto(index, rgba));
                }
            }},
        {"edit_document",
            [&] {
                for (long long index : {20LL, 45LL, 80LL}) {
                    EXPECT_FALSE(editFrame(edit, index).pixels.empty());
                }
            }},
    };
    for (const Case& c : cases) {
        auto workOf = [&](bool direct) {
            RoadScope road(direct);
            // A first pass makes the textures and programs, so that both roads are counted warm.
            c.drawThreeFrames();
            GLWorkCounter::reset();
            GLWorkCounter::setEnabled(true);
            c.drawThreeFrames();
            GLWorkCounter::setEnabled(false);
            return GLWorkCounter::counts();
        };
        const GLWorkCounts isolated = workOf(false);
        const GLWorkCounts direct = workOf(true);
        ASSERT_GT(isolated.draws, 0) << c.name;
        ASSERT_GT(isolated.shadedFragments, 0) << c.name;
        EXPECT_LT(direct.draws, isolated.draws) << c.name;
        EXPECT_LT(direct.clears, isolated.clears) << c.name;
        EXPECT_LT(direct.clearedPixels, isolated.clearedPixels) << c.name;
        EXPECT_LT(direct.shadedFragments, isolated.shadedFragments) << c.name;
    }
}

} // namespace
