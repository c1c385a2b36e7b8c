/*
 * Checks how MaskRender turns JSON into one shape per frame, picks the shape for a time and draws
 * a source texture through it. Shapes arrive as an array in the JSON itself, as a file named there
 * and looked up through a Config, or from a MaskGroup in compatible mode. The plain tests compare
 * shape lists, start frames and flags; the GL test reads pixels back. A new load replaces both the
 * shapes and the start frame of the previous one.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LayerGLTest.h"
#include "core/geometry/Shape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/shape/DrawableShape.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"
#include "tree/MaskGroup.h"
#include "tree/MaskRender.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// Compile-time constants, because they are also the template arguments of the GL fixture below.
constexpr int W = 16;
constexpr int H = 16;

// One frame's shape: the square [x0, x1) x [y0, y1).
std::string squareJson(int x0, int x1, int y0, int y1)
{
    auto p = [](int x, int y) { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; };
    // Four segments, each a pair of points, run round the square and end where they began, so the
    // outline is closed without a separate closing step.
    return "[{\"lines\": [[" + p(x0, y0) + "," + p(x1, y0) + "], [" + p(x1, y0) + "," + p(x1, y1) + "], [" + p(x1, y1)
        + "," + p(x0, y1) + "], [" + p(x0, y1) + "," + p(x0, y0) + "]]}]";
}

std::string frames(int count)
{
    std::string s = "[";
    for (int i = 0; i < count; ++i) {
        // Each frame moves the 4 x 4 square one pixel to the right, so frame 2 covers x from 2 to
        // 6 and no two frames share a shape.
        s += (i ? "," : "") + squareJson(i, i + 4, 0, 4);
    }
    return s + "]";
}

// A template folder whose data folder holds one file.
class TemplateFolder {
public:
    TemplateFolder(const std::string& name, const std::string& dataName, const std::string& data)
        : folder(std::string(NQ_TEST_WORK_DIR) + "/maskrender_" + name + "/")
    {
        std::filesystem::create_directories(folder + "datas");
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the Config is built. The folder stays after the test, and a later run
        // overwrites the file.
        std::ofstream(folder + "datas/" + dataName) << data;
        config = std::make_unique<Config>("{}", folder, ConfigTypeJX2);
    }
    std::string folder;
    std::unique_ptr<Config> config;
};

void load(MaskRender& mask, const std::string& json, Config* config)
{
    rapidjson::Document doc;
    // The text must be a whole JSON value: a file name needs its own quotes inside the string,
    // while a list of shapes is passed as an array. A failed parse ends only this helper, not the
    // calling test.
    doc.Parse(json.c_str());
    ASSERT_FALSE(doc.HasParseError()) << json;
    mask.loadFromJson(doc, config);
}

TEST(MaskRenderTest, ShapeOfEachFrame)
{
    RenderAVLayer layer("layer", W, H);
    TemplateFolder folder("frames", "mask.json", "{\"index\": 10, \"data\": " + frames(5) + "}");
    MaskRender mask(&layer);
    load(mask, "\"mask.json\"", folder.config.get());
    ASSERT_EQ(mask.shapeData().size(), 5u);
    EXPECT_EQ(mask.startFrame(), 10);
    struct Case {
        long long frame;
        size_t shape;
    };
    // The shape index is the frame less the start frame, held within the list: frame 12 gives 12 -
    // 10 = 2, frame 0 falls back to the first shape and frame 40 stays on the last.
    for (const Case& c : {Case{0, 0}, Case{10, 0}, Case{11, 1}, Case{12, 2}, Case{14, 4}, Case{40, 4}}) {
        mask.prepareForFrame(TimeUnit(c.frame, 30.0));
        EXPECT_EQ(mask.getDrawableShape()->getContentShape(), mask.shapeData()[c.shape]) << "frame " << c.frame;
    }

    mask.setShapeInverse(true);
    MaskRender copy(mask);
    EXPECT_EQ(copy.shapeData().size(), 5u);
    // Copying duplicates the shapes rather than sharing the pointers, and it keeps the start frame
    // but not the inverse flag.
    EXPECT_NE(copy.shapeData()[0], mask.shapeData()[0]);
    EXPECT_EQ(copy.startFrame(), 10);
    EXPECT_FALSE(copy.isShapeInverse());
    EXPECT_TRUE(mask.isShapeInverse());

    load(mask, frames(2), nullptr);
    EXPECT_EQ(mask.shapeData().size(), 2u);
    EXPECT_EQ(mask.startFrame(), 0) << "an array in the layer starts at frame 0";
}

TEST(MaskRenderTest, DataFilesOfTheWrongShapeLeaveNoShapes)
{
    RenderAVLayer layer("layer", W, H);
    struct Case {
        const char* name;
        std::string text;
        size_t shapes;
        int startFrame;
    };
    const Case cases[] = {
        {"noindex", "{\"data\": " + frames(3) + "}", 3, 0},
        {"empty", "{\"index\": 4, \"data\": []}", 0, 4},
        {"array", frames(3), 0, 0},
        {"broken", "{\"data\": [", 0, 0},
        {"badindex", "{\"index\": 2.5, \"data\": " + frames(1) + "}", 1, 0},
    };
    for (const Case& c : cases) {
        TemplateFolder folder(c.name, "m.json", c.text);
        MaskRender mask(&layer);
        // Loads one shape first, so a file that yields nothing has to remove it: an expected count
        // of 0 also proves that the old shape is gone. An index of 2.5 is not taken as a frame,
        // yet the shapes beside it still load.
        load(mask, frames(1), nullptr);
        load(mask, "\"m.json\"", folder.config.get());
        EXPECT_EQ(mask.shapeData().size(), c.shapes) << c.name;
        EXPECT_EQ(mask.startFrame(), c.startFrame) << c.name;
    }
    TemplateFolder folder("escape", "m.json", "{}");
    MaskRender mask(&layer);
    load(mask, "\"../datas/m.json\"", folder.config.get());
    EXPECT_TRUE(mask.shapeData().empty());
}

TEST(MaskRenderTest, CompatibleMaskGroupHandsItsShapesToTheRender)
{
    RenderAVLayer layer("layer", W, H);
    MaskGroup& group = *layer.maskGroup();
    // Returns a raw pointer the caller has to place: passed with true the shape goes over to the
    // group, with false it stays with the test, which is why kept is deleted at the end.
    auto shape = [] {
        auto* s = new Shape();
        rapidjson::Document doc;
        doc.Parse(squareJson(0, 4, 0, 4).c_str());
        s->addPathFromJson(doc);
        return s;
    };
    Shape* kept = shape();
    group.setMaskShapeData({kept}, false);
    EXPECT_EQ(group.maskRender(), nullptr) << "outside compatible mode nothing happens";

    group.setCompatible(true);
    group.setMaskShapeData({}, true);
    EXPECT_EQ(group.maskRender(), nullptr) << "an empty list makes no render";
    group.setMaskShapeData({kept}, false);
    ASSERT_NE(group.maskRender(), nullptr);
    EXPECT_EQ(group.maskRender()->parent(), &layer);
    ASSERT_EQ(group.maskRender()->shapeData().size(), 1u);
    EXPECT_NE(group.maskRender()->shapeData()[0], kept) << "a copy when the group does not take the shapes";
    EXPECT_TRUE(group.hasMask());
    group.setInverse(true);
    EXPECT_TRUE(group.maskRender()->isShapeInverse());
    // Disabling hides the mask without dropping its shapes or its render; handing over a new
    // non-empty list switches it on again.
    group.setEnable(false);
    EXPECT_FALSE(group.hasMask());
    group.setMaskShapeData({shape(), shape()}, true);
    EXPECT_EQ(group.maskRender()->shapeData().size(), 2u);
    EXPECT_TRUE(group.hasMask()) << "a non-empty list enables the render";

    MaskGroup copy(group);
    ASSERT_NE(copy.maskRender(), nullptr);
    EXPECT_EQ(copy.maskRender()->shapeData().size(), 2u);

    // Clearing empties the list but keeps the render object; only leaving compatible mode removes
    // it.
    group.clearMask();
    EXPECT_TRUE(group.maskRender()->shapeData().empty());
    group.setCompatible(false);
    EXPECT_EQ(group.maskRender(), nullptr);
    delete kept;
}

class MaskRenderGLTest : public treetest::LayerGLTest<W, H> {
protected:
    // Draws an opaque red source through the mask into a fresh target and returns its pixels. The
    // result of draw() comes back in drew, and the pixels mean something only when that is true.
    // The destination is popped before the read, so the manager's stack is as it was.
    std::vector<uint8_t> drawThrough(MaskRender& mask, bool& drew)
    {
        std::vector<uint8_t> red(W * H * 4);
        for (size_t i = 0; i < red.size(); i += 4) {
            red[i] = 255;
            red[i + 3] = 255;
        }
        auto source = std::make_shared<GLTexture>(CreateTexture(W, H, true, red.data()));
        auto target = std::make_shared<GLTexture>(CreateTexture(W, H, true, nullptr));
        settings->frameBufferManager()->pushDestination(std::make_shared<GLRenderDestination>(target));
        drew = mask.draw(source, time);
        settings->frameBufferManager()->popDestination();
        std::vector<uint8_t> out = treetest::readTexture(target);
        DeleteTexture(*source);
        DeleteTexture(*target);
        return out;
    }
    static int alphaAt(const std::vector<uint8_t>& p, int x, int y) { return p[(y * W + x) * 4 + 3]; }
    static int redAt(const std::vector<uint8_t>& p, int x, int y) { return p[(y * W + x) * 4]; }
};

TEST_F(MaskRenderGLTest, SourceIsDrawnThroughTheShape)
{
    MaskRender mask(layer.get());
    load(mask, "[" + squareJson(4, 12, 4, 12) + "]", nullptr);
    bool drew = false;
    std::vector<uint8_t> out = drawThrough(mask, drew);
    EXPECT_TRUE(drew);
    // The square spans 4 to 12 of 16 on both axes, so it is its own mirror image and these checks
    // hold whichever row the readback stores first.
    EXPECT_EQ(redAt(out, 8, 8), 255);
    EXPECT_EQ(alphaAt(out, 8, 8), 255);
    EXPECT_EQ(alphaAt(out, 1, 1), 0);
    EXPECT_EQ(alphaAt(out, 14, 8), 0);

    mask.setShapeInverse(true);
    out = drawThrough(mask, drew);
    EXPECT_TRUE(drew);
    EXPECT_EQ(alphaAt(out, 8, 8), 0);
    EXPECT_EQ(alphaAt(out, 1, 1), 255);

    MaskRender empty(layer.get());
    drawThrough(empty, drew);
    EXPECT_FALSE(drew) << "no shapes: the layer uses its source unmasked";
}

} // namespace
