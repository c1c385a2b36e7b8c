// The two compositing roads against each other: every example, every render_* fixture, the Lottie corpus at
// 256 px and the example editing document, each at three times, drawn on the direct road and on the isolated one.
#include "gl/CompositingRoad.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/TemplateRender.h"
#include "edit/include/NQJXEditManager.h"
#include "gl/GLWorkCounter.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "support/LottieReference.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextFontSource.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "text/TextTestSupport.h"
#include "tree/CompTestUtil.h"
#include "tree/RenderTextLayer.h"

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

// One 200 x 200 animation of 30 frames with one shape layer: its transform and the items of its one group.
std::string shapeAnimation(const std::string& layerTransform, const std::string& items)
{
    return R"({"v":"5.7.0","fr":30,"ip":0,"op":30,"w":200,"h":200,"nm":"shape","ddd":0,"assets":[],"layers":[)"
           R"({"ddd":0,"ind":1,"ty":4,"nm":"s","sr":1,"ks":)"
        + layerTransform + R"(,"shapes":[{"ty":"gr","it":[)" + items
        + R"(,{"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},)"
          R"("r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}],"ip":0,"op":30,"st":0,"bm":0}]})";
}

std::string layerAt(int x, int y, int degrees, int percent)
{
    return R"({"o":{"a":0,"k":100},"r":{"a":0,"k":)" + std::to_string(degrees) + R"(},"p":{"a":0,"k":[)"
        + std::to_string(x) + "," + std::to_string(y) + R"(,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[)"
        + std::to_string(percent) + "," + std::to_string(percent) + ",100]}}";
}

const char kPlainLayer[] = R"({"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[0,0,0]},)"
                           R"("a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}})";

std::string rect(int x, int y, int width, int height)
{
    return R"({"ty":"rc","d":1,"s":{"a":0,"k":[)" + std::to_string(width) + "," + std::to_string(height)
        + R"(]},"p":{"a":0,"k":[)" + std::to_string(x) + "," + std::to_string(y) + R"(]},"r":{"a":0,"k":0}})";
}

const char kFill[] = R"({"ty":"fl","c":{"a":0,"k":[0.2,0.5,0.9,1]},"o":{"a":0,"k":100},"r":1})";
// The tip of the mitre at the triangle's sharpest corner reaches some 45 px beyond the path.
const char kAcuteTriangle[] = R"({"ty":"sh","ks":{"a":0,"k":{"i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]],)"
                              R"("v":[[60,100],[140,100],[100,108]],"c":true}}})";
const char kOpenLine[] = R"({"ty":"sh","ks":{"a":0,"k":{"i":[[0,0],[0,0]],"o":[[0,0],[0,0]],)"
                         R"("v":[[60,100],[140,100]],"c":false}}})";

std::string stroke(const std::string& width, int cap, int join, int miterLimit)
{
    return R"({"ty":"st","c":{"a":0,"k":[0.9,0.3,0.1,1]},"o":{"a":0,"k":100},"w":)" + width + R"(,"lc":)"
        + std::to_string(cap) + R"(,"lj":)" + std::to_string(join) + R"(,"ml":)" + std::to_string(miterLimit) + "}";
}

std::string group(const std::string& items, int x, int y, int degrees, int percent)
{
    return R"({"ty":"gr","it":[)" + items + R"(,{"ty":"tr","p":{"a":0,"k":[)" + std::to_string(x) + ","
        + std::to_string(y) + R"(]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[)" + std::to_string(percent) + ","
        + std::to_string(percent) + R"(]},"r":{"a":0,"k":)" + std::to_string(degrees) + R"(},"o":{"a":0,"k":100}}]})";
}

const char kWidthGrowing[] = R"({"a":1,"k":[{"t":0,"s":[2],"i":{"x":[0.5],"y":[0.5]},"o":{"x":[0.5],"y":[0.5]}},)"
                             R"({"t":29,"s":[40]}]})";

struct AnimationCase {
    const char* name;
    std::string json;
};

// Each case's animation, loaded at its own size, drawn at the frames on both roads.
void expectAnimationsSameOnBothRoads(const std::vector<AnimationCase>& cases, const std::vector<long long>& frames)
{
    for (const AnimationCase& c : cases) {
        nqlottie::Engine engine(c.json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << c.name;
        for (long long frame : frames) {
            expectSameOnBothRoads(
                std::string(c.name) + " frame " + std::to_string(frame),
                [&] {
                    const nqlottie::Image image = engine.draw(frame);
                    return Frame{image.width, image.height, image.pixels};
                },
                kChainedTolerance);
        }
    }
}

// A shape layer's picture holds only the part of the composition its brushes paint: strokes reach out by their
// width, their mitres and caps, through the transforms of groups and layer; what lies partly or wholly outside
// the composition draws as it does into the whole composition.
TEST_F(CompositingRoadTest, ShapeLayersDrawTheSameIntoPicturesOfThePartTheyPaint)
{
    const std::vector<AnimationCase> cases = {
        {"fill", shapeAnimation(kPlainLayer, rect(100, 100, 40, 30) + "," + kFill)},
        {"mitred stroke of an acute triangle",
            shapeAnimation(kPlainLayer, std::string(kAcuteTriangle) + "," + stroke(R"({"a":0,"k":10})", 2, 1, 20))},
        {"square caps of an open path",
            shapeAnimation(kPlainLayer, std::string(kOpenLine) + "," + stroke(R"({"a":0,"k":30})", 3, 2, 4))},
        {"stroke in a scaled and turned group",
            shapeAnimation(
                kPlainLayer, group(rect(0, 0, 20, 10) + "," + stroke(R"({"a":0,"k":6})", 1, 1, 4), 100, 100, 30, 300))},
        {"stroke of sub-groups' paths",
            shapeAnimation(kPlainLayer,
                group(rect(0, 0, 30, 30) + "," + kFill, 70, 100, 0, 100) + ","
                    + group(rect(0, 0, 30, 30), 130, 100, 0, 100) + "," + stroke(R"({"a":0,"k":12})", 1, 1, 4))},
        {"turned and scaled layer",
            shapeAnimation(layerAt(100, 100, 45, 150),
                rect(0, 0, 40, 20) + "," + kFill + "," + stroke(R"({"a":0,"k":8})", 1, 1, 4))},
        {"growing stroke width",
            shapeAnimation(kPlainLayer, rect(100, 100, 40, 30) + "," + stroke(kWidthGrowing, 1, 1, 4))},
        {"partly outside", shapeAnimation(kPlainLayer, rect(190, 30, 60, 60) + "," + kFill)},
        {"wholly outside", shapeAnimation(kPlainLayer, rect(400, 400, 20, 20) + "," + kFill)},
    };
    expectAnimationsSameOnBothRoads(cases, {0, 15, 29});
}

// A 200 x 200 animation of 30 frames with the given layers, first on top.
std::string animationOf(const std::string& layers)
{
    return R"({"v":"5.7.0","fr":30,"ip":0,"op":30,"w":200,"h":200,"nm":"solids","ddd":0,"assets":[],"layers":[)"
        + layers + "]}";
}

// A solid layer of width x height in `color` (#rrggbb) under `transform`, with `extra` fields (masks...).
std::string solid(int index, const std::string& transform, int width, int height, const std::string& color,
    const std::string& extra = std::string())
{
    return R"({"ddd":0,"ind":)" + std::to_string(index) + R"(,"ty":1,"nm":"solid","sr":1,"ks":)" + transform
        + R"(,"ao":0,"sw":)" + std::to_string(width) + R"(,"sh":)" + std::to_string(height) + R"(,"sc":")" + color
        + R"(","ip":0,"op":30,"st":0,"bm":0)" + extra + "}";
}

std::string fadedLayerAt(int x, int y, int degrees, int percent, int opacity)
{
    std::string transform = layerAt(x, y, degrees, percent);
    return R"({"o":{"a":0,"k":)" + std::to_string(opacity) + "}" + transform.substr(transform.find("},") + 1);
}

const char kTriangleMask[] = R"(,"hasMask":true,"masksProperties":[{"inv":false,"mode":"a","pt":{"a":0,"k":)"
                             R"({"i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]],"v":[[0,0],[80,0],[0,60]],)"
                             R"("c":true}},"o":{"a":0,"k":100},"x":{"a":0,"k":0},"nm":"m"}])";

// Solid layers draw as quads of their colour where nothing needs their picture, and from their picture where
// masks or the isolated road do: the same pixels either way, over and under other solids, moved, turned,
// scaled, faded and partly outside the composition.
TEST_F(CompositingRoadTest, SolidLayersDrawTheSameAsQuadsOfTheirColour)
{
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"whole composition", animationOf(solid(1, kPlainLayer, 200, 200, "#3380e6"))},
        {"small over whole",
            animationOf(solid(1, layerAt(30, 50, 0, 100), 80, 60, "#e64d19") + ","
                + solid(2, kPlainLayer, 200, 200, "#3380e6"))},
        {"turned and scaled",
            animationOf(solid(1, layerAt(100, 40, 30, 150), 60, 20, "#19e64d") + ","
                + solid(2, layerAt(20, 120, 0, 100), 150, 50, "#3380e6"))},
        {"faded", animationOf(solid(1, fadedLayerAt(40, 40, 15, 100, 40), 100, 90, "#e6e619"))},
        {"partly outside", animationOf(solid(1, layerAt(150, -20, 0, 100), 120, 80, "#8019e6"))},
        {"masked", animationOf(solid(1, layerAt(60, 60, 0, 100), 80, 60, "#e64d19", kTriangleMask))},
    };
    for (const auto& c : cases) {
        nqlottie::Engine engine(c.json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << c.name;
        expectSameOnBothRoads(std::string(c.name), [&] {
            const nqlottie::Image image = engine.draw(10);
            return Frame{image.width, image.height, image.pixels};
        });
    }
}

// A grid of small shape layers clears and shades about the part of the composition they cover, not the whole
// composition once per layer.
TEST_F(CompositingRoadTest, SmallShapeLayersClearAndShadeOnlyThePartTheyPaint)
{
    const std::filesystem::path path
        = std::filesystem::path(nqlottie::corpusFolder(NQ_SOURCE_DIR)) / "tile_grid_loading_animation.json";
    const std::string json = nqlottie::readText(path);
    ASSERT_FALSE(json.empty()) << path;
    nqlottie::Engine engine(json, path.parent_path().string() + "/", 256.0f / 800.0f);
    ASSERT_TRUE(engine.isValid());
    auto workOf = [&](bool direct) {
        RoadScope road(direct);
        engine.draw(40);
        GLWorkCounter::reset();
        GLWorkCounter::setEnabled(true);
        engine.draw(40);
        GLWorkCounter::setEnabled(false);
        return GLWorkCounter::counts();
    };
    const GLWorkCounts isolated = workOf(false);
    const GLWorkCounts direct = workOf(true);
    // The isolated road clears a picture of the whole composition for each of the 25 layers.
    ASSERT_GE(isolated.clearedPixels, 25 * 256 * 256);
    EXPECT_LT(direct.clearedPixels * 4, isolated.clearedPixels);
    EXPECT_LT(direct.shadedFragments * 4, isolated.shadedFragments);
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

// ---- text layers ----

constexpr int kTextWidth = 320;
constexpr int kTextHeight = 160;

// A 320 x 160 composition whose text layers read DejaVu Sans.
struct TextScene {
    TextScene()
        : fonts(ft.library)
        , scene(kTextWidth, kTextHeight)
    {
        fonts.allowFolder("/usr/share/fonts/truetype");
        fonts.registerFile(nqtext::kDejaVuSans);
        fonts.setDefaultFile(nqtext::kDejaVuSans);
    }
    RenderTextLayer* add(const TextDocument& document)
    {
        RenderTextLayer* layer = scene.main().addText(document);
        layer->provider()->setFontSource(&fonts);
        return layer;
    }
    Frame draw(double seconds)
    {
        const drawtest::Picture p = scene.draw(seconds);
        return Frame{p.width, p.height, p.rgba};
    }

    nqtext::FreeTypeLibrary ft;
    TextFontLibrary fonts;
    comptest::Template scene;
};

// Point text of the size and fill colour (0xAARRGGBB), with a stroke of strokeWidth (none for 0).
TextDocument textOf(const std::string& text, int size, uint32_t fill, float strokeWidth = 0, bool strokeOver = true)
{
    TextDocument d;
    d.strokeStyleAll = false;
    d.styledText.setPlainText(text);
    PerCharStyle& s = d.styledText.defaultStyle;
    s.fontFile = nqtext::kDejaVuSans;
    s.fontSize = size;
    s.fillColor = fill;
    s.strokeWidth = strokeWidth;
    s.strokeColor = 0xFF1a4de6u;
    s.strokeStyle = strokeOver ? PerCharStyle::kStrokeOverFill : PerCharStyle::kFillOverStroke;
    s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeWidth
        | PerCharStyle::kStrokeColor | PerCharStyle::kStrokeStyle | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
    return d;
}

// An animator over a ramp-up selector: position x 0 -> 90, rotation 0 -> 40 and stroke width 0 -> 6 over 2 s.
void moveAndTurnCharacters(RenderTextLayer& layer)
{
    auto animator = std::make_shared<TextAnimator>();
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    position->streams()[0]->addKeyframe(2000, PropertyValue(Vec3T<float>(90, 0, 0), true), kInterpolatorLinear);
    animator->addAnimation(position);
    auto rotation = std::make_shared<AnimateRotation>();
    rotation->streams()[0]->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    rotation->streams()[0]->addKeyframe(2000, PropertyValue(40.0), kInterpolatorLinear);
    animator->addAnimation(rotation);
    auto stroke = std::make_shared<AnimateStrokeWidth>();
    stroke->streams()[0]->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    stroke->streams()[0]->addKeyframe(2000, PropertyValue(6.0), kInterpolatorLinear);
    animator->addAnimation(stroke);
    auto selector = std::make_shared<SelectorRange>();
    selector->setShape(SelectorRange::kRampUp);
    animator->selectorMixer()->addSelector(selector);
    layer.provider()->textAnimatorGroup()->addTextAnimator(animator);
}

// Text at (x, y) in a style package of two layers: a green fill over a red one blurred by `blur` and offset.
RenderTextLayer* addPackagedText(TextScene& scene, int blur, const std::string& text, float x, float y)
{
    const std::string folder = nqtext::workFolder("road-package-" + std::to_string(blur));
    std::ofstream(folder + "/jx.json") << R"({"style_s": [{"bt": 1, "pt": 0, "attr": {"c": ["#00FF00"]}},)"
                                       << R"({"bt": 1, "pt": 0, "bl": )" << blur
                                       << R"(, "of": 15, "ag": 0, "attr": {"c": ["#FF0000"]}}]})";
    TextDocument d = textOf(text, 60, 0xFFFFFFFFu);
    d.strokeStyleAll = true;
    d.styledText.defaultStyle.stylePackage = folder;
    d.styledText.defaultStyle.presenceFlags |= PerCharStyle::kStylePackage;
    RenderTextLayer* layer = scene.add(d);
    layer->setPosition(Vec3T<float>(x, y, 0));
    return layer;
}

// A text layer's picture holds only the part of the composition its characters cover, strokes, animated
// characters and the layer's transform included; it is drawn again where it moves, and whole where the layer
// comes to need the whole picture. Each case is drawn at three frames in a row on each road.
TEST_F(CompositingRoadTest, TextLayersDrawTheSameIntoPicturesOfThePartTheyCover)
{
    struct Case {
        const char* name;
        std::function<RenderTextLayer*(TextScene&)> setUp;
        // Before each of the three frames (0, 1, 2).
        std::function<void(TextScene&, RenderTextLayer&, int)> beforeFrame;
        // The frames' times: a repeated time leaves the text as it was.
        std::vector<double> times = {0.0, 1.0, 1.9};
    };
    const auto none = [](TextScene&, RenderTextLayer&, int) {};
    const Case cases[] = {
        {"plain", [](TextScene& s) { return s.add(textOf("Hello", 40, 0xFFFFFFFFu)); }, none},
        {"stroke over the fill", [](TextScene& s) { return s.add(textOf("IHI", 60, 0xFFe64d19u, 6)); }, none},
        {"stroke under the fill, for all characters",
            [](TextScene& s) {
                TextDocument d = textOf("Wave", 50, 0xFF19e64du, 8, false);
                d.strokeStyleAll = true;
                return s.add(d);
            },
            none},
        {"characters moved, turned and stroked by an animator",
            [](TextScene& s) {
                RenderTextLayer* layer = s.add(textOf("Moving", 36, 0xFFFFFFFFu, 1));
                moveAndTurnCharacters(*layer);
                return layer;
            },
            none},
        {"blurred style package layer", [](TextScene& s) { return addPackagedText(s, 10, "HH", 160, 80); }, none},
        {"strongly blurred style package layer by the edge",
            [](TextScene& s) { return addPackagedText(s, 30, "Hb", 30, 40); }, none},
        {"partly outside",
            [](TextScene& s) {
                RenderTextLayer* layer = s.add(textOf("Outside", 50, 0xFFFFFFFFu, 3));
                layer->setPosition(Vec3T<float>(250, 170, 0));
                return layer;
            },
            none},
        {"turned and scaled layer",
            [](TextScene& s) {
                RenderTextLayer* layer = s.add(textOf("Turn", 40, 0xFFe6e619u, 2));
                layer->setRotation(Vec3T<float>(0, 0, 30));
                layer->setScale(Vec3T<float>(1.5f, 1.5f, 1));
                return layer;
            },
            none},
        {"moved layer, then unchanged", [](TextScene& s) { return s.add(textOf("Move", 40, 0xFFFFFFFFu, 2)); },
            [](TextScene&, RenderTextLayer& layer, int frame) {
                const float x[] = {60, 230, 230};
                const float y[] = {50, 120, 120};
                layer.setPosition(Vec3T<float>(x[frame], y[frame], 0));
            },
            {0.0, 1.0, 1.0}},
        {"masked after a part was drawn", [](TextScene& s) { return s.add(textOf("Mask", 50, 0xFFFFFFFFu)); },
            [](TextScene&, RenderTextLayer& layer, int frame) {
                if (frame == 2) {
                    layer.maskGroup()->addMask(masktest::mask(masktest::boxData(150, 40, 40, 60)));
                }
            },
            {0.0, 1.0, 1.0}},
        {"matte of the layer below after a part was drawn",
            [](TextScene& s) {
                s.scene.solid(comptest::rgb(0.2f, 0.5f, 0.9f), 320, 160, 0, 0);
                return s.add(textOf("Matte", 50, 0xFFFFFFFFu));
            },
            [](TextScene& s, RenderTextLayer& layer, int frame) {
                if (frame == 2) {
                    auto* below = dynamic_cast<RenderAVLayer*>(s.scene.main().lastLayer(layer.layerID()));
                    ASSERT_NE(below, nullptr);
                    below->setMatteType(RenderAVLayer::kMatteAlpha);
                    ASSERT_EQ(below->matteLayer(), &layer);
                }
            },
            {0.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        auto framesOn = [&](bool direct) {
            RoadScope road(direct);
            TextScene scene;
            RenderTextLayer* layer = c.setUp(scene);
            std::vector<Frame> frames;
            for (int i = 0; i < 3; ++i) {
                c.beforeFrame(scene, *layer, i);
                frames.push_back(scene.draw(c.times[static_cast<size_t>(i)]));
            }
            return frames;
        };
        const std::vector<Frame> direct = framesOn(true);
        const std::vector<Frame> isolated = framesOn(false);
        for (size_t i = 0; i < direct.size(); ++i) {
            ASSERT_FALSE(direct[i].pixels.empty()) << c.name;
            const std::string text = difference(direct[i], isolated[i], kTolerance);
            EXPECT_TRUE(text.empty()) << c.name << " frame " << i << ": " << text;
        }
    }
}

// Two short text layers moving over the composition draw and clear pictures of about the part they cover, not
// textures of the whole composition.
TEST_F(CompositingRoadTest, SmallTextLayersClearAndShadeOnlyThePartTheyCover)
{
    auto workOf = [](bool direct) {
        RoadScope road(direct);
        TextScene scene;
        RenderTextLayer* first = scene.add(textOf("Hi", 24, 0xFFFFFFFFu, 2));
        RenderTextLayer* second = scene.add(textOf("Yo", 24, 0xFFe64d19u));
        first->setPosition(Vec3T<float>(100, 60, 0));
        second->setPosition(Vec3T<float>(220, 110, 0));
        scene.draw(0);
        // Moved layers draw their text again.
        first->setPosition(Vec3T<float>(120, 70, 0));
        second->setPosition(Vec3T<float>(200, 100, 0));
        GLWorkCounter::reset();
        GLWorkCounter::setEnabled(true);
        scene.draw(0);
        GLWorkCounter::setEnabled(false);
        return GLWorkCounter::counts();
    };
    const GLWorkCounts isolated = workOf(false);
    const GLWorkCounts direct = workOf(true);
    // The isolated road clears at least two textures of the whole composition for each layer; the direct road
    // one target of the whole composition and the small parts.
    const long long composition = kTextWidth * kTextHeight;
    ASSERT_GE(isolated.clearedPixels, 2 * 2 * composition);
    EXPECT_LT(direct.clearedPixels, composition + composition / 4);
    EXPECT_LT(direct.shadedFragments * 4, isolated.shadedFragments);
}

// ---- render-target changes of shape layers and solids ----

// A shape layer of the 200 x 200 animations above with the items of its one group and `extra` fields.
std::string shapeLayer(
    int index, const std::string& transform, const std::string& items, const std::string& extra = std::string())
{
    return R"({"ddd":0,"ind":)" + std::to_string(index) + R"(,"ty":4,"nm":"s","sr":1,"ks":)" + transform
        + R"(,"shapes":[{"ty":"gr","it":[)" + items
        + R"(,{"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},)"
          R"("r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}],"ip":0,"op":30,"st":0,"bm":0)"
        + extra + "}";
}

// count shape layers, one filled rectangle each: small ones side by side, or each over the whole composition.
std::string filledLayers(int count, bool whole)
{
    std::string layers;
    for (int i = 0; i < count; ++i) {
        const std::string box
            = whole ? rect(100, 100, 200 - 4 * i, 200 - 4 * i) : rect(20 + 40 * (i % 4), 20 + 40 * (i / 4), 30, 30);
        layers += (i ? "," : "") + shapeLayer(i + 1, kPlainLayer, box + "," + kFill);
    }
    return layers;
}

GLWorkCounts warmFrameWork(nqlottie::Engine& engine, long long frame)
{
    engine.draw(frame);
    GLWorkCounter::reset();
    GLWorkCounter::setEnabled(true);
    engine.draw(frame);
    GLWorkCounter::setEnabled(false);
    return GLWorkCounter::counts();
}

// Shape layers drawn one after another paint all their brushes' pictures first and then composite them into
// the composition's target bound once: each more layer adds one render-target change (its brush's picture),
// not two.
TEST_F(CompositingRoadTest, EachMoreShapeLayerAddsOneRenderTargetChange)
{
    RoadScope road(true);
    for (bool whole : {false, true}) {
        nqlottie::Engine one(animationOf(filledLayers(1, whole)), "/tmp/", 1.0f);
        nqlottie::Engine four(animationOf(filledLayers(4, whole)), "/tmp/", 1.0f);
        ASSERT_TRUE(one.isValid() && four.isValid());
        const GLWorkCounts a = warmFrameWork(one, 10);
        const GLWorkCounts b = warmFrameWork(four, 10);
        ASSERT_GT(a.targetChanges, 0);
        EXPECT_EQ(b.targetChanges - a.targetChanges, 3) << (whole ? "whole" : "small");
        EXPECT_EQ(b.clears - a.clears, 3) << (whole ? "whole" : "small");
    }
    // The 25 tiles of the corpus file at 256 px: one picture each, the target once.
    const std::filesystem::path path
        = std::filesystem::path(nqlottie::corpusFolder(NQ_SOURCE_DIR)) / "tile_grid_loading_animation.json";
    const std::string json = nqlottie::readText(path);
    ASSERT_FALSE(json.empty()) << path;
    nqlottie::Engine tiles(json, path.parent_path().string() + "/", 256.0f / 800.0f);
    nqlottie::Engine one(animationOf(filledLayers(1, false)), "/tmp/", 1.0f);
    ASSERT_TRUE(tiles.isValid() && one.isValid());
    EXPECT_EQ(warmFrameWork(tiles, 40).targetChanges - warmFrameWork(one, 10).targetChanges, 24);
}

// Painting shape layers ahead of their composites draws what drawing them one by one does: many pictures of
// the whole composition (more than are held at once), runs broken by a masked layer, a solid, a layer hidden
// at the time, and a shape layer that is another's matte.
TEST_F(CompositingRoadTest, ShapeLayersPaintedAheadDrawTheSame)
{
    const std::string fill = rect(100, 100, 60, 40) + "," + kFill;
    std::string hidden = shapeLayer(3, kPlainLayer, fill);
    hidden.replace(hidden.find(R"("ip":0)"), 6, R"("ip":5)");
    const std::vector<AnimationCase> cases = {
        {"twelve pictures of the whole composition", animationOf(filledLayers(12, true))},
        {"a masked layer between",
            animationOf(filledLayers(2, false) + "," + shapeLayer(3, layerAt(30, 30, 0, 100), fill, kTriangleMask) + ","
                + shapeLayer(4, kPlainLayer, rect(150, 150, 40, 40) + "," + kFill))},
        {"a solid between",
            animationOf(filledLayers(2, false) + "," + solid(3, layerAt(10, 100, 0, 100), 80, 60, "#e64d19") + ","
                + shapeLayer(4, kPlainLayer, rect(150, 150, 40, 40) + "," + kFill))},
        {"a hidden layer between",
            animationOf(filledLayers(2, false) + "," + hidden + ","
                + shapeLayer(4, kPlainLayer, rect(150, 150, 40, 40) + "," + kFill))},
        {"a shape matte",
            animationOf(filledLayers(2, false) + "," + shapeLayer(3, kPlainLayer, fill, R"(,"td":1)") + ","
                + shapeLayer(4, kPlainLayer, rect(110, 110, 80, 80) + "," + kFill, R"(,"tt":1)") + ","
                + shapeLayer(5, kPlainLayer, rect(40, 160, 40, 40) + "," + kFill))},
    };
    expectAnimationsSameOnBothRoads(cases, {0, 10});
}

// A solid drawn as a quad of its colour makes no picture of its size; one is made where something reads it:
// its masks, a layer it is the matte of, the isolated road.
TEST_F(CompositingRoadTest, SolidsMakeAPictureOfTheirSizeOnlyWhereItIsRead)
{
    // 1,000 x 1,000: more pixels than all the 200 x 200 clears of a frame.
    const auto big = [](int index, const std::string& extra) {
        return solid(index, layerAt(-400, -400, 0, 100), 1000, 1000, "#3380e6", extra);
    };
    const std::string below = solid(2, layerAt(20, 20, 0, 100), 150, 150, "#e64d19", R"(,"tt":1)");
    const struct {
        const char* name;
        std::string json;
        bool direct;
        bool picture;
    } cases[] = {
        {"plain", animationOf(big(1, "")), true, false},
        {"plain on the isolated road", animationOf(big(1, "")), false, true},
        {"masked", animationOf(big(1, kTriangleMask)), true, true},
        {"a matte", animationOf(big(1, R"(,"td":1)") + "," + below), true, true},
    };
    for (const auto& c : cases) {
        RoadScope road(c.direct);
        nqlottie::Engine engine(c.json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << c.name;
        GLWorkCounter::reset();
        GLWorkCounter::setEnabled(true);
        const nqlottie::Image image = engine.draw(10);
        GLWorkCounter::setEnabled(false);
        ASSERT_FALSE(image.pixels.empty()) << c.name;
        EXPECT_EQ(GLWorkCounter::counts().clearedPixels >= 1000 * 1000, c.picture) << c.name;
    }
}

// A frame read back into memory over an opaque background colour: when an opaque solid covers the whole
// composition under everything else blended over it, the solid is a clear to its colour, the pass that puts the
// background under the picture is left out and the reader turns the rows. The same frame with the solid 2 px larger each way (the same pixels, but not
// known to be opaque) is drawn with the pass: both read the same bytes. A solid at 99 %, a masked solid, a layer in
// another blend mode over it or a layer under it keep the pass.
TEST_F(CompositingRoadTest, OpaqueSolidUnderEverythingIsReadWithoutTheBackgroundPass)
{
    RoadScope road(true);
    const std::string over = shapeLayer(1, kPlainLayer, rect(100, 100, 60, 40) + "," + kFill);
    const auto backdrop = [](int index, bool larger, int opacity, const std::string& extra) {
        const int grow = larger ? 1 : 0;
        return solid(index, fadedLayerAt(-grow, -grow, 0, 100, opacity), 200 + 2 * grow, 200 + 2 * grow, "#1d2b4a",
            extra);
    };
    std::string multiply = over;
    multiply.replace(multiply.find(R"("bm":0)"), 6, R"("bm":1)");
    const std::string under = solid(3, layerAt(20, 20, 0, 100), 50, 50, "#e64d19");
    const struct {
        const char* name;
        std::function<std::string(bool larger)> layers;
        bool skipped;
    } cases[] = {
        {"opaque solid under a shape", [&](bool larger) { return over + "," + backdrop(2, larger, 100, ""); }, true},
        {"opaque solid alone", [&](bool larger) { return backdrop(1, larger, 100, ""); }, true},
        {"solid at 99 %", [&](bool larger) { return over + "," + backdrop(2, larger, 99, ""); }, false},
        {"masked solid",
            [&](bool larger) {
                // The mask drawn where the exact solid's is, in the larger solid's own coordinates.
                std::string mask = kTriangleMask;
                if (larger) {
                    mask.replace(mask.find("[[0,0],[80,0],[0,60]]"), 21, "[[1,1],[81,1],[1,61]]");
                }
                return over + "," + backdrop(2, larger, 100, mask);
            },
            false},
        {"layer in multiply mode over it",
            [&](bool larger) { return multiply + "," + backdrop(2, larger, 100, ""); }, false},
        {"layer under it", [&](bool larger) { return over + "," + backdrop(2, larger, 100, "") + "," + under; },
            false},
    };
    struct Read {
        std::vector<unsigned char> pixels;
        GLWorkCounts work;
    };
    const auto read = [](const std::string& json) {
        Read result;
        Config config(json, "/tmp/", ConfigTypeBodymovin);
        EXPECT_TRUE(config.isValid());
        config.setBackgroundColor(ColorT<float>(0.9f, 0.1f, 0.1f, 1.0f));
        RenderContext context(&config, false, 0, -1);
        EXPECT_TRUE(context.isValid());
        if (!context.isValid()) {
            return result;
        }
        for (int pass = 0; pass < 2; ++pass) {
            context.setCurrentCompTime(TimeUnit(10, config.frameRate()));
            GLWorkCounter::reset();
            GLWorkCounter::setEnabled(true);
            int w = 0;
            int h = 0;
            unsigned char* pixels = context.drawToMemory(w, h, true);
            GLWorkCounter::setEnabled(false);
            result.work = GLWorkCounter::counts();
            result.pixels.clear();
            if (pixels != nullptr) {
                result.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
                free(pixels);
            }
        }
        context.unprepare();
        return result;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read exact = read(animationOf(c.layers(false)));
        const Read larger = read(animationOf(c.layers(true)));
        ASSERT_EQ(exact.pixels.size(), 200u * 200 * 4);
        EXPECT_TRUE(exact.pixels == larger.pixels) << "the bytes differ";
        // The background's pass: a target of its own and a draw over the whole composition.
        if (c.skipped) {
            EXPECT_LE(exact.work.shadedFragments + 200 * 200, larger.work.shadedFragments);
            EXPECT_EQ(exact.work.targetChanges + 1, larger.work.targetChanges);
        } else {
            EXPECT_EQ(exact.work.targetChanges, larger.work.targetChanges);
        }
    }
}

} // namespace
