/*
 * Writes small animation JSON files to a work folder, loads them through Config and RenderContext,
 * and checks the layer tree, streams, log messages and drawn pixels that result. A test composes
 * its JSON, passes it through writeTemplate and load, then reads the built layers bottom to top
 * with contentLayers. Settings such as the texture budget have to be in place before the context
 * is constructed, so load does both in order. The GL tests at the end also draw frames and hold
 * the memory used against a budget. Expected times rest on 25 frames per second, which makes one
 * frame 40 ms.
 */
#include "TemplateTestUtil.h"
#include "core/Base64.h"
#include "core/TimeUnit.h"
#include "gl/GLMemoryCounter.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "shapes/PLBrush.h"
#include "shapes/PLGroup.h"
#include "shapes/PLPath.h"
#include "shapes/PLPolyStar.h"
#include "shapes/PLRect.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/bodymovin/BMKinds.h"
#include "template/bodymovin/ParseBodymovin.h"
#include "text/TextSourceProvider.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"

#include <cmath>

#include "tree/TransformManager.h"
#include <map>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// A template folder "data.json" written by the test.
std::string writeTemplate(const std::string& main)
{
    // Each call empties the folder first, so nothing from an earlier template can satisfy a later
    // one. Extra files a test needs, such as pictures, must therefore be added after this call.
    const std::string folder = nqtest::workPath("bm") + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the folder is returned to be loaded.
    std::ofstream(folder + "data.json") << q(main);
    return folder;
}

// Both arguments are JSON arrays in text form. The animation runs for 50 frames at 25 frames per
// second, 2 seconds in all, in a picture of 64 x 48; the times and pixel positions expected by the
// tests depend on these numbers.
std::string animation(const std::string& layers, const std::string& assets = "[]")
{
    return "{'v': '5.7.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 64, 'h': 48, 'assets': " + assets + ", 'layers': " + layers
        + "}";
}

// The context is built from a raw pointer to the config. Members are destroyed in reverse order of
// declaration, so the context goes before the config it points to; keep config declared first.
struct Loaded {
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    std::string log;
};

// The template of the folder, under a texture budget when one above 0 is given.
Loaded load(const std::string& folder, int64_t budget = 0)
{
    Loaded loaded;
    // Both objects are built inside the captured call, so messages from either step end up in the
    // log that the tests search.
    loaded.log = nqtest::captureLog([&] {
        loaded.config = std::make_unique<Config>(folder, false);
        // The budget goes in between the two constructions, so the context is built with it
        // already set. With 0 the settings keep their own budget.
        if (budget > 0) {
            loaded.config->getSettings()->setTextureBudget(budget);
        }
        loaded.context = std::make_unique<RenderContext>(loaded.config.get(), false, 0, -1);
    });
    return loaded;
}

// The range holds two indexes, the first layer of the content group and the one past its last. The
// result holds raw pointers that keep nothing alive, so the context must outlive it.
std::vector<RenderLayer*> contentLayers(RenderComp& comp)
{
    const std::vector<int> range = comp.groupRange(LayerGroupContent);
    // A named copy gives both iterators below the same vector to point into.
    const std::vector<RenderLayer*> all = comp.layers();
    return std::vector<RenderLayer*>(all.begin() + range[0], all.begin() + range[1]);
}

// A transform with only a constant opacity of 100, ready to be spliced into a layer object; the
// caller adds the commas around it.
const std::string kStatic = "'ks': {'o': {'a': 0, 'k': 100}}";

// A red picture of that size as a PNG in base64; empty when it could not be encoded.
std::string redPngBase64(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QByteArray png;
    // The buffer writes into the byte array, which is declared before it and so outlives it. The
    // device must be open for writing before the image is saved to it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png.toBase64().toStdString() : std::string();
}

} // namespace

// Four layers go in: a solid used as a matte, a solid that uses a matte, a null layer and one of a
// type that builds nothing. The tree lists layers from the bottom up, so the array order 1, 2, 3
// comes back as 3, 2, 1.
TEST(BMTreeBuilderTest, LayerKindsOrderTimingAndFlags)
{
    const std::string layers = "[{'ind': 1, 'ty': 1, 'sc': '#ff0000', 'sw': 64, 'sh': 48, 'ip': 10, 'op': 40, 'st': 5,"
                               " 'td': 1, "
        + kStatic
        + "},"
          " {'ind': 2, 'ty': 1, 'sc': '#00ff00', 'sw': 8, 'sh': 8, 'ip': 0, 'op': 50, 'tt': 1,"
          " 'bm': 1, 'parent': 3, 'sr': 2},"
          " {'ind': 3, 'ty': 3, 'ip': 0, 'op': 50, 'ddd': 1}, {'ind': 4, 'ty': 12}]";
    Loaded t = load(writeTemplate(animation(layers)));
    // Stops the test with the log as explanation, since everything below reads from a built tree.
    ASSERT_TRUE(t.context->isValid()) << t.log;
    const std::vector<RenderLayer*> built = contentLayers(*t.context);
    ASSERT_EQ(built.size(), 3u) << "type 12 builds nothing";
    // The first layer of the array is on top.
    EXPECT_EQ(built[0]->layerID(), "3");
    EXPECT_EQ(built[1]->layerID(), "2");
    EXPECT_EQ(built[2]->layerID(), "1");
    EXPECT_NE(dynamic_cast<RenderNullLayer*>(built[0]), nullptr);
    EXPECT_TRUE(built[0]->is3D());

    // The first layer of the JSON array, the one with 'td', is the last of the built list.
    auto* matte = dynamic_cast<RenderAVLayer*>(built[2]);
    ASSERT_NE(matte, nullptr);
    // The times are frame numbers divided by 25: start 5 / 25 = 0.2 s, in point 10 / 25 = 0.4 s,
    // and length (40 - 10) / 25 = 1.2 s. The in point is not counted from the start time.
    EXPECT_NEAR(matte->layerStartTime().seconds(), 0.2, 1e-9);
    EXPECT_NEAR(matte->layerInPoint().seconds(), 0.4, 1e-9);
    EXPECT_NEAR(matte->layerDuration().seconds(), 1.2, 1e-9);
    EXPECT_EQ(matte->stretch(), 1.0) << "a missing stretch plays at normal speed";
    EXPECT_FALSE(matte->enabled()) << "a matte source is not drawn by itself";
    // A solid has no 'refId' in the JSON, yet the built layer must still name a source for its
    // picture.
    EXPECT_FALSE(matte->sourceID().empty());

    auto* matted = dynamic_cast<RenderAVLayer*>(built[1]);
    ASSERT_NE(matted, nullptr);
    EXPECT_TRUE(matted->enabled());
    EXPECT_EQ(matted->matteType(), 1);
    EXPECT_EQ(matted->blendMode(), BlendMultiply);
    // The link is the 'parent' number of the JSON as text, the same form that layerID returns.
    EXPECT_EQ(matted->linkedLayerID(), "3");
    EXPECT_EQ(matted->stretch(), 2.0);
    EXPECT_NE(matted->sourceID(), matte->sourceID()) << "each solid has its own source";
}

// Constant values land in a stream's default value and animated ones in its keyframes. The first
// layer covers both forms along with a shifted start; the second covers a position split into
// separate x and y.
TEST(BMTreeBuilderTest, TransformValuesAndKeyframesReachTheStreams)
{
    const std::string layers
        = "[{'ind': 1, 'ty': 1, 'sc': '#ffffff', 'sw': 8, 'sh': 8, 'ip': 0, 'op': 50, 'st': 10,"
          " 'ks': {'o': {'a': 1, 'k': [{'t': 10, 's': [0], 'o': {'x': 0.3, 'y': 0}, 'i': {'x': 0.7, 'y': 1}},"
          " 1, {'t': 40, 's': [100]}]}, 'r': {'a': 0, 'k': 45}, 's': {'a': 0, 'k': [50, 60]},"
          " 'a': {'a': 0, 'k': [4, 4, 0]}}},"
          " {'ind': 2, 'ty': 1, 'sc': '#ffffff', 'sw': 8, 'sh': 8, 'ip': 0, 'op': 50,"
          " 'ks': {'p': {'s': true, 'x': {'a': 0, 'k': 12}, 'y': {'a': 0, 'k': 34}}}}]";
    Loaded t = load(writeTemplate(animation(layers)));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    const std::vector<RenderLayer*> built = contentLayers(*t.context);
    ASSERT_EQ(built.size(), 2u);
    // Index 1 is the layer with 'ind' 1, as the built list starts at the bottom.
    const auto& first = built[1]->transformManager();
    // The keyframes are keyed by time in milliseconds and sorted, so begin is the earliest and
    // rbegin the latest.
    const auto keys = first->opacityStream()->keyframes();
    ASSERT_EQ(keys.size(), 2u) << "a stray number in the keyframe list is no keyframe";
    // Keyframe times are local to the layer: "st" 10 moves frame 10 to 0 ms.
    EXPECT_EQ(keys.begin()->first, 0);
    // Frame 40 lies 30 frames after the start at frame 10, and 30 x 40 ms = 1200 ms.
    EXPECT_EQ(keys.rbegin()->first, 1200);
    EXPECT_EQ(first->stream("ADBE Rotate Z")->defaultValue()->number(), 45.0);
    const Vec3T<float> scale = first->scaleStream()->defaultValue()->vec3();
    EXPECT_EQ(scale.x, 50.0f);
    EXPECT_EQ(scale.y, 60.0f);
    EXPECT_EQ(scale.z, 100.0f) << "two numbers are a flat scale";
    EXPECT_EQ(first->anchorStream()->defaultValue()->vec3().x, 4.0f);

    const auto& second = built[0]->transformManager();
    // The 's': true inside the position marks the split form, in which 'x' and 'y' are properties
    // of their own and reach two separate streams.
    EXPECT_TRUE(second->separateDimensions());
    EXPECT_EQ(second->positionXStream()->defaultValue()->number(), 12.0);
    EXPECT_EQ(second->positionYStream()->defaultValue()->number(), 34.0);
}

// Covers three ways assets refer to each other: two layers using one asset, assets that form a
// loop, and a chain that is too deep. In the last two cases the loader must come to an end, log
// the reason and still leave a valid context.
TEST(BMTreeBuilderTest, PrecompositionsAreSharedAndCyclesOrDeepNestingRefused)
{
    // Two layers of one asset share one nested composition, sized by the layer built first (the later one).
    const std::string shared = animation("[{'ind': 1, 'ty': 0, 'refId': 'pre', 'w': 10, 'h': 20, 'ip': 0, 'op': 50},"
                                         " {'ind': 2, 'ty': 0, 'refId': 'pre', 'w': 30, 'h': 40, 'ip': 0, 'op': 50},"
                                         " {'ind': 3, 'ty': 0, 'refId': 'missing'}]",
        "[{'id': 'pre', 'layers': [{'ind': 1, 'ty': 1, 'sc': '#fff', 'sw': 4, 'sh': 4, 'ip': 0, 'op': 50}]}]");
    Loaded t = load(writeTemplate(shared));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    const std::vector<RenderLayer*> built = contentLayers(*t.context);
    ASSERT_EQ(built.size(), 2u) << "a reference to no asset builds nothing";
    // The top layer is the one with 'ind' 1, of 10 x 20, and the bottom one has 'ind' 2, of 30 x
    // 40. Equal source ids show that both point to the same nested composition.
    auto* top = dynamic_cast<RenderAVLayer*>(built[1]);
    auto* bottom = dynamic_cast<RenderAVLayer*>(built[0]);
    ASSERT_TRUE(top != nullptr && bottom != nullptr);
    EXPECT_EQ(top->sourceID(), bottom->sourceID());
    // The nested composition is found under the id of its asset.
    RenderComp* pre = t.context->comp("pre");
    ASSERT_NE(pre, nullptr);
    // Layers are built from the end of the array, so 'ind' 2 comes first and its 30 x 40 wins over
    // the 10 x 20 of the other.
    EXPECT_EQ(pre->compWidth(false), 30);
    EXPECT_EQ(pre->compHeight(false), 40);
    // The second reference must not add the asset's layer again, which would make this 2.
    EXPECT_EQ(pre->layerCount(), 1u);

    // An asset that contains itself through another.
    const std::string cycle = animation("[{'ind': 1, 'ty': 0, 'refId': 'a', 'w': 8, 'h': 8, 'ip': 0, 'op': 50}]",
        "[{'id': 'a', 'layers': [{'ind': 1, 'ty': 0, 'refId': 'b', 'w': 8, 'h': 8}]},"
        " {'id': 'b', 'layers': [{'ind': 1, 'ty': 0, 'refId': 'a', 'w': 8, 'h': 8}]}]");
    Loaded c = load(writeTemplate(cycle));
    ASSERT_TRUE(c.context->isValid()) << c.log;
    EXPECT_NE(c.log.find("contains itself"), std::string::npos) << c.log;
    // Only the reference that closes the loop is refused: the main layer that shows asset 'a' is
    // still there.
    EXPECT_EQ(contentLayers(*c.context).size(), 1u);

    // A chain of distinct assets deeper than the bound.
    std::string assets = "[";
    // Taken from the parser's own limit, so the chain stays too deep if that limit changes.
    const int chain = ParseBodymovin::kMaxNesting + 8;
    for (int i = 0; i < chain; ++i) {
        assets += std::string(i > 0 ? "," : "") + "{'id': 'c" + std::to_string(i) + "', 'layers': [";
        // Each asset holds one layer that refers to the next, c0 to c1 and so on, while the last
        // has an empty layer list. The chain has no loop in it, so it is the depth that gets
        // reported and not a cycle.
        if (i + 1 < chain) {
            assets += "{'ty': 0, 'refId': 'c" + std::to_string(i + 1) + "', 'w': 4, 'h': 4}";
        }
        assets += "]}";
    }
    assets += "]";
    Loaded d = load(writeTemplate(animation("[{'ty': 0, 'refId': 'c0', 'w': 4, 'h': 4}]", assets)));
    ASSERT_TRUE(d.context->isValid()) << d.log;
    EXPECT_NE(d.log.find("nested deeper than"), std::string::npos) << d.log;
}

// An image asset names its picture by a folder 'u' and a file 'p', or carries it in 'p' as base64
// data. Paths that lead out of the template folder and data that cannot be decoded must leave the
// layer without a source.
TEST(BMTreeBuilderTest, ImageAssetsStayInsideTheFolderAndEmbeddedDataIsDecoded)
{
    QImage image(6, 5, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const std::string encoded = redPngBase64(6, 5);
    ASSERT_FALSE(encoded.empty());

    // Each row gives the two JSON fields and says whether the layer should end up with a source.
    const struct {
        const char* name;
        std::string u;
        std::string p;
        bool built;
    } cases[] = {
        {"joined folder and file", "images/", "a.png", true},
        {"embedded base64", "", "data:image/png;base64," + encoded, true},
        {"parent folder", "../", "a.png", false},
        {"parent inside the file", "images/", "../../a.png", false},
        {"absolute folder", "/tmp/", "a.png", false},
        {"embedded without base64", "", "data:image/png," + encoded, false},
        {"embedded garbage", "", "data:image/png;base64,@@@@", false},
    };
    for (const auto& c : cases) {
        const std::string main = animation("[{'ind': 1, 'ty': 2, 'refId': 'img', 'ip': 0, 'op': 50}]",
            "[{'id': 'img', 'w': 6, 'h': 5, 'u': '" + c.u + "', 'p': '" + c.p + "'}]");
        const std::string folder = writeTemplate(main);
        std::filesystem::create_directories(folder + "images");
        // The picture has to be saved after writeTemplate, which clears the folder, and before
        // load, which reads it.
        ASSERT_TRUE(image.save(QString::fromStdString(folder + "images/a.png")));
        Loaded t = load(folder);
        ASSERT_TRUE(t.context->isValid()) << c.name << t.log;
        const std::vector<RenderLayer*> built = contentLayers(*t.context);
        // A refused picture does not remove the layer. It is built in all seven cases, and the
        // refused ones differ by an empty source id.
        ASSERT_EQ(built.size(), 1u) << c.name;
        const std::string key = dynamic_cast<RenderAVLayer*>(built[0])->sourceID();
        if (c.built) {
            ASSERT_FALSE(key.empty()) << c.name << t.log;
            AVSource* source = t.context->source(key);
            ASSERT_NE(source, nullptr) << c.name;
        } else {
            EXPECT_TRUE(key.empty()) << c.name;
            // A refusal must leave a trace in the log, so that a missing picture can be explained.
            EXPECT_NE(t.log.find("BMParse"), std::string::npos) << c.name << t.log;
        }
    }
}

// Three masks go in and two come out, because the middle one has no 'pt'. The first is inverted
// and has no opacity of its own; the last has an opacity of 30.
TEST(BMTreeBuilderTest, MasksReadModesAndNeedAPath)
{
    // A closed triangle with straight edges: the tangents 'i' and 'o' are zero for each of the
    // three vertices.
    const std::string path = "'pt': {'a': 0, 'k': {'i': [[0, 0], [0, 0], [0, 0]], 'o': [[0, 0], [0, 0], [0, 0]],"
                             " 'v': [[0, 0], [8, 0], [8, 8]], 'c': true}}";
    const std::string layers = "[{'ind': 1, 'ty': 1, 'sc': '#fff', 'sw': 8, 'sh': 8, 'ip': 0, 'op': 50,"
                               " 'masksProperties': [{'mode': 'f', 'inv': true, "
        + path + "}, {'mode': 's', 'o': {'a': 0, 'k': 50}}, {'mode': 'a', 'o': {'a': 0, 'k': 30}, " + path + "}]}]";
    Loaded t = load(writeTemplate(animation(layers)));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    // Using at means that an empty list throws, which fails the test, rather than reading past the
    // end.
    auto* layer = dynamic_cast<RenderAVLayer*>(contentLayers(*t.context).at(0));
    ASSERT_NE(layer, nullptr);
    const auto& masks = layer->maskGroup()->masks();
    ASSERT_EQ(masks.size(), 2u) << "a mask without a path is dropped";
    // The mode letters become numbers: 'f' gives 6 here and 'a' gives 1 below.
    EXPECT_EQ(masks[0]->maskMode(), 6);
    EXPECT_TRUE(masks[0]->inverse());
    EXPECT_EQ(masks[1]->maskMode(), 1);
    // The 30 also proves which mask was dropped: the one without a path had 50.
    EXPECT_EQ(masks[1]->opacityStream()->defaultValue()->number(), 30.0);
    const auto outline = masks[0]->shapeStream()->defaultValue();
    ASSERT_TRUE(outline && outline->path() != nullptr);
    EXPECT_TRUE(outline->path()->closed);
    EXPECT_EQ(outline->path()->points.size(), 4u) << "three vertices and the closing one";
}

namespace {

// Searches depth first. A group's own streams are tried before its children, and the first match
// wins when a name occurs more than once. A child that is not a NamedGroupStream casts to null,
// and the null check at the top ends that branch.
std::shared_ptr<KeyframeStream> findLeaf(const std::shared_ptr<NamedGroupStream>& group, const std::string& name)
{
    if (!group) {
        return nullptr;
    }
    if (auto found = group->getKeyframeStreamByMatchName(name)) {
        return found;
    }
    for (const auto& child : group->streams()) {
        if (auto found = findLeaf(std::dynamic_pointer_cast<NamedGroupStream>(child), name)) {
            return found;
        }
    }
    return nullptr;
}

// The items of a group in build order, without the group's other streams such as its transform.
std::vector<std::shared_ptr<BaseStream>> items(const std::shared_ptr<PLGroup>& group)
{
    return group->contentsGroup()->streams();
}

} // namespace

// The shape list has five entries: a full group, a group without 'it', the number 7, a star and a
// stroke. Three survive, in the order of the JSON, unlike layers, whose order is reversed.
TEST(BMTreeBuilderTest, ShapeItemsBuildGroupsPathsAndBrushesInOrder)
{
    const std::string rect = "{'ty': 'rc', 's': {'a': 0, 'k': [20, 10]}, 'p': {'a': 0, 'k': [32, 24]},"
                             " 'r': {'a': 0, 'k': 0}}";
    const std::string shapes = "[{'ty': 'gr', 'it': [" + rect
        + ", {'ty': 'sh', 'hd': true, 'ks': {'a': 0, 'k': {'i': [[0,0]],"
          " 'o': [[0,0]], 'v': [[1,1]], 'c': false}}}, {'ty': 'tm', 's': {'a': 0, 'k': 0}},"
          " {'ty': 'fl', 'c': {'a': 0, 'k': [1, 0, 0, 1]}, 'o': {'a': 0, 'k': 100}, 'bm': 1, 'r': 2},"
          " {'ty': 'tr', 'p': {'a': 0, 'k': [5, 6]}, 'o': {'a': 0, 'k': 40}}]},"
          " {'ty': 'gr'}, 7, {'ty': 'sr', 'sy': 2, 'pt': {'a': 0, 'k': 6}, 'or': {'a': 0, 'k': 10}},"
          " {'ty': 'st', 'c': {'a': 0, 'k': [0, 0, 1, 1]}, 'w': {'a': 0, 'k': 3}, 'lc': 2, 'lj': 9, 'ml': 7}]";
    const std::string layers = "[{'ind': 1, 'ty': 4, 'ip': 0, 'op': 50, " + kStatic + ", 'shapes': " + shapes + "}]";
    Loaded t = load(writeTemplate(animation(layers)));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    EXPECT_NE(t.log.find("BMParse: error shape"), std::string::npos) << t.log;
    auto* layer = dynamic_cast<RenderShapeLayer*>(contentLayers(*t.context).at(0));
    ASSERT_NE(layer, nullptr);
    const auto top = items(layer->rootGroup());
    ASSERT_EQ(top.size(), 3u) << "a group without items, and a non-object, build nothing";
    // The group item is itself a NamedGroupStream, so its contents can be found by match name
    // below.
    auto group = std::dynamic_pointer_cast<NamedGroupStream>(top[0]);
    ASSERT_TRUE(group);
    EXPECT_EQ(top[0]->matchName(), PLGroup::kMatchName);
    EXPECT_EQ(top[1]->matchName(), PLPolyStar::kMatchName);
    EXPECT_EQ(top[2]->matchName(), PLSolidStrokeBrush::kMatchName);

    // The group's own contents: rectangle, hidden path, fill; the trim item is not built.
    std::vector<std::string> names;
    // Filled in step with the names, so that enabled[i] belongs to names[i].
    std::vector<bool> enabled;
    for (const auto& child : group->streams()) {
        if (child->matchName() == "ADBE Vectors Group") {
            for (const auto& item : std::dynamic_pointer_cast<IndexedGroupStream>(child)->streams()) {
                names.push_back(item->matchName());
                enabled.push_back(item->enabled());
            }
        }
    }
    // Five items were given. The trim 'tm' is not built, and the transform 'tr' sets streams of
    // the group itself, so the rectangle, the path and the fill remain.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], PLRect::kMatchName);
    EXPECT_EQ(names[1], PLPath::kMatchName);
    EXPECT_EQ(names[2], PLSolidFillBrush::kMatchName);
    EXPECT_TRUE(enabled[0]);
    EXPECT_FALSE(enabled[1]) << "a hidden path is disabled";
    EXPECT_TRUE(enabled[2]);

    // Values reach the streams of their match names.
    const auto value = [](const std::shared_ptr<BaseStream>& root, const std::string& name) {
        auto stream = findLeaf(std::dynamic_pointer_cast<NamedGroupStream>(root), name);
        // EXPECT is needed here because ASSERT returns without a value, which a lambda with a
        // result cannot do. A missing stream is reported by name and an empty value is returned,
        // so the remaining checks still run.
        EXPECT_TRUE(stream) << name;
        return stream ? *stream->defaultValue() : PropertyValue();
    };
    // The 40 comes from the 'tr' item and not from the fill, whose own opacity is 100.
    EXPECT_EQ(value(top[0], "ADBE Vector Group Opacity").number(), 40.0);
    EXPECT_EQ(value(top[1], "ADBE Vector Star Type").number(), 2.0) << "polygon";
    EXPECT_EQ(value(top[1], "ADBE Vector Star Points").number(), 6.0);
    EXPECT_EQ(value(top[2], "ADBE Vector Stroke Width").number(), 3.0);
    EXPECT_EQ(value(top[2], "ADBE Vector Stroke Miter Limit").number(), 7.0);
    EXPECT_EQ(value(top[2], "ADBE Vector Stroke Line Cap").number(), 2.0);
    EXPECT_EQ(value(top[2], "ADBE Vector Stroke Line Join").number(), 1.0) << "a join outside 1..3 keeps the default";
    EXPECT_EQ(value(top[2], "ADBE Vector Stroke Color").color().b, 1.0f);
}

// Layer styles were matched by their display name, which the host writes in the designer's language: a drop shadow
// named "Schlagschatten" drew nothing. They are matched by their type; the kinds the loader does not build are
// named in the log, whatever their name says.
TEST(BMTreeBuilderTest, RegisteredEffectsAndThreeLayerStylesAreBuilt)
{
    // The names of the styles contradict their types: type 2 is called 'Drop Shadow', type 8
    // 'Color Overlay', and the one called 'Stroke' has no type at all. Matching by name would
    // therefore build the wrong ones. The effect list likewise mixes a registered effect with an
    // unregistered one and a bare number, and the registered one has a parameter that does not
    // exist and one without a name.
    const std::string layers
        = "[{'ind': 1, 'ty': 1, 'sc': '#ffffff', 'sw': 16, 'sh': 16, 'ip': 0, 'op': 50,"
          " 'ef': [{'mn': 'ADBE Gaussian Blur 2', 'ef': [{'mn': 'ADBE Gaussian Blur 2-0001', 'v': {'a': 0, 'k': 12}},"
          " {'mn': 'no such parameter', 'v': {'a': 0, 'k': 1}}, {'v': {'k': 3}}]}, {'mn': 'Not Registered'}, 4],"
          " 'sy': [{'ty': 1, 'nm': 'Schlagschatten', 'o': {'a': 0, 'k': 50}, 'bm': {'a': 1, 'k': [{'t': 0, 's': [5]},"
          " {'t': 10, 's': [5]}]}}, {'ty': 2, 'nm': 'Drop Shadow'}, {'ty': 0, 'nm': 'Kontur', 's': {'a': 0, 'k': 4}},"
          " {'ty': 7, 'nm': 'Farb\u00fcberlagerung', 'bm': {'a': 0, 'k': 5}}, {'ty': 8, 'nm': 'Color Overlay'},"
          " {'nm': 'Stroke'}]}]";
    Loaded t = load(writeTemplate(animation(layers)));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    // These are the entries of type 2, of type 8 and without a type, in that order.
    for (const char* dropped : {"the inner shadow layer style is not drawn", "the gradient overlay layer style is not "
                                "drawn", "the unknown layer style is not drawn"}) {
        EXPECT_NE(t.log.find(dropped), std::string::npos) << dropped << "\n" << t.log;
    }
    auto* layer = dynamic_cast<RenderAVLayer*>(contentLayers(*t.context).at(0));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->effects().size(), 1u) << "an unregistered match name adds nothing";
    auto blur = layer->effects()[0]->rootStream()->getKeyframeStreamByMatchName("ADBE Gaussian Blur 2-0001");
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->defaultValue()->number(), 12.0);

    // Types 1, 0 and 7 are left of the six entries.
    ASSERT_EQ(layer->layerStyles().size(), 3u) << "a style of another type adds nothing";
    // Each style is recognised by a parameter that belongs to its kind, so the checks do not rely
    // on the order in which the styles are stored.
    std::map<std::string, std::shared_ptr<NamedGroupStream>> styles;
    for (const auto& entry : layer->layerStyles()) {
        for (const char* key : {"dropShadow/opacity", "frameFX/size", "solidFill/mode2"}) {
            if (entry.second->rootStream()->getKeyframeStreamByMatchName(key)) {
                styles[key] = entry.second->rootStream();
            }
        }
    }
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_EQ(
        styles["dropShadow/opacity"]->getKeyframeStreamByMatchName("dropShadow/opacity")->defaultValue()->number(),
        50.0);
    const auto shadowMode = styles["dropShadow/opacity"]->getKeyframeStreamByMatchName("dropShadow/mode2");
    // Both keyframes hold 5, so the value read below does not depend on how the two would be
    // blended.
    ASSERT_EQ(shadowMode->keyframeSize(), 2u);
    EXPECT_EQ(shadowMode->progress(0)->number(), static_cast<double>(BlendMultiply)) << "keyframed: the style table";
    EXPECT_EQ(styles["frameFX/size"]->getKeyframeStreamByMatchName("frameFX/size")->defaultValue()->number(), 4.0);
    EXPECT_EQ(styles["solidFill/mode2"]->getKeyframeStreamByMatchName("solidFill/mode2")->defaultValue()->number(), 5.0)
        << "a static mode passes unchanged";
}

// A text document comes from keyframes under 't', 'd', 'k'. One keyframe becomes the constant
// value of the stream, while two stay keyframes. The first part checks sizes, line spacing and
// colours, the second fonts, boxes and times.
TEST(BMTreeBuilderTest, TextLayersReadTheirSourceTextDocuments)
{
    // The layer starts at frame 10, so a keyframe time wrongly shifted by the start would show up
    // in the second part.
    const auto textLayer = [](const std::string& keyframes) {
        return "{'ind': 1, 'ty': 5, 'ip': 0, 'op': 50, 'st': 10, 't': {'d': {'k': " + keyframes + "}}}";
    };
    // Line spacing is the line height divided by the font size: 48 / 24 = 2.0. Without a size the
    // default of 40 applies, and 48 / 40 = 1.2. With no line height, or with a size of 0, the
    // spacing is 1.2 as well. The fill is alpha, red, green, blue from the high byte down, and a
    // missing colour gives opaque black.
    const struct {
        const char* name;
        std::string keyframes;
        int size;
        float lineSpacing;
        uint32_t fill;
    } cases[] = {
        {"size and fill", "[{'t': 0, 's': {'t': 'Hi', 's': 36, 'fc': [1, 0, 0]}}]", 36, 1.2f, 0xFFFF0000u},
        {"line height over size", "[{'t': 0, 's': {'t': 'Hi', 's': 24, 'lh': 48}}]", 24, 2.0f, 0xFF000000u},
        {"line height over the default size", "[{'t': 0, 's': {'t': 'Hi', 'lh': 48}}]", 40, 1.2f, 0xFF000000u},
        {"line height with a zero size", "[{'t': 0, 's': {'t': 'Hi', 's': 0, 'lh': 48}}]", 0, 1.2f, 0xFF000000u},
    };
    for (const auto& c : cases) {
        Loaded t = load(writeTemplate(animation("[" + textLayer(c.keyframes) + "]")));
        ASSERT_TRUE(t.context->isValid()) << c.name << t.log;
        auto* layer = dynamic_cast<RenderTextLayer*>(contentLayers(*t.context).at(0));
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_FALSE(layer->sourceID().empty()) << c.name;
        const auto& stream = layer->provider()->documentStream();
        // A single keyframe is stored as the default value, which is why the document is read from
        // there.
        EXPECT_EQ(stream->keyframeSize(), 0u) << c.name;
        const TextDocument* doc = stream->defaultValue()->document();
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(doc->styledText.defaultStyle.fontSize, c.size) << c.name;
        EXPECT_FLOAT_EQ(doc->lineSpacing, c.lineSpacing) << c.name;
        // Dividing 48 by a size of 0 would give infinity, so the zero size must not be used as a
        // divisor.
        EXPECT_TRUE(std::isfinite(doc->lineSpacing)) << c.name;
        EXPECT_EQ(doc->styledText.defaultStyle.fillColor, c.fill) << c.name;
    }

    // Two keyframes at 25 fps land at 0 and 1000 ms, not shifted by the layer's start; a listed font gives
    // family and style; a position and size make box text.
    const std::string main = "{'v': '5.7.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 64, 'h': 48, 'layers': ["
        + textLayer("[{'t': 0, 's': {'t': 'a\\r\\nb', 'f': 'Sans-Bold', 'of': true, 'ps': [-100, -20],"
                    " 'sz': [200, 40]}}, {'t': 25, 's': {'t': 'c', 'f': 'Unknown'}}]")
        + "], 'fonts': {'list': [{'fName': 'Sans-Bold', 'fFamily': 'Sans', 'fStyle': 'Bold'}]}}";
    Loaded t = load(writeTemplate(main));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    auto* layer = dynamic_cast<RenderTextLayer*>(contentLayers(*t.context).at(0));
    ASSERT_NE(layer, nullptr);
    const auto keys = layer->provider()->documentStream()->keyframes();
    ASSERT_EQ(keys.size(), 2u);
    // Frames 0 and 25 give 0 and 25 x 40 = 1000 ms. Shifted by the layer's start of 10 frames they
    // would be -400 and 600.
    ASSERT_EQ(keys.count(0), 1u);
    ASSERT_EQ(keys.count(1000), 1u);
    const TextDocument* first = keys.at(0)->value()->document();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->styledText.defaultStyle.fontFamily, "Sans");
    EXPECT_EQ(first->styledText.defaultStyle.fontStyle, "Bold");
    // The flag 'of': true in the document puts the stroke on top of the fill.
    EXPECT_EQ(first->styledText.defaultStyle.strokeStyle, PerCharStyle::kStrokeOverFill);
    EXPECT_EQ(first->boxType, TextDocument::kBoxText);
    // The box takes its corner from 'ps' and its size from 'sz'.
    EXPECT_EQ(first->box.x, -100);
    EXPECT_EQ(first->box.width, 200u);
    const TextDocument* second = keys.at(1000)->value()->document();
    ASSERT_NE(second, nullptr);
    // A font that is not in the list keeps the name it was given and gets no family.
    EXPECT_EQ(second->styledText.defaultStyle.fontName, "Unknown");
    EXPECT_TRUE(second->styledText.defaultStyle.fontFamily.empty());
}

// Unlike a loop or deep nesting, which drop a part and go on, a size above the budget makes the
// whole context invalid. This happens at load, without drawing anything.
TEST(BMTreeBuilderTest, SizesPastTheTextureBudgetRefuseTheAnimation)
{
    // The area of one texture, after the sides are capped, is held against the budget of the template's settings.
    struct Case {
        // The last field is the text expected in the log. It names the kind of item, its id, its
        // size after capping, and the memory needed against the budget.
        const char* name;
        std::string json;
        const char* message;
    } cases[] = {
        {"precomposition",
            animation("[{'ind': 1, 'ty': 0, 'refId': 'pre', 'w': 100000, 'h': 100000, 'ip': 0, 'op': 50}]",
                "[{'id': 'pre', 'layers': []}]"),
            "precomposition 'pre' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
        {"solid", animation("[{'ind': 3, 'ty': 1, 'sc': '#fff', 'sw': 100000, 'sh': 20000, 'ip': 0, 'op': 50}]"),
            "solid 'layer 3' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
        {"main composition", "{'v': '5.7.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 16384, 'h': 16384, 'layers': []}",
            "composition 'main' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
    };
    for (const Case& c : cases) {
        // No budget is passed, so the 512 MiB of the settings applies. Sides of 100000 and 20000
        // are both cut to 16384, and 16384 x 16384 pixels of 4 bytes are 1024 MiB, twice the
        // budget.
        Loaded t = load(writeTemplate(c.json));
        EXPECT_FALSE(t.context->isValid()) << c.name;
        EXPECT_NE(t.log.find(c.message), std::string::npos) << c.name << ": " << t.log;
        EXPECT_NE(t.log.find("BMParse: animation refused: above its texture budget"), std::string::npos) << c.name;
    }
}

using BMTreeBuilderGLTest = nqtest::GLTest;

// Asks for more brush textures than the budget can hold and checks that the surplus is refused,
// while the frame is still delivered.
TEST_F(BMTreeBuilderGLTest, BrushTexturesOfALargePrecompositionStayWithinTheBudget)
{
    // A 1500 x 1500 precomposition (9 MiB a texture) of four shape layers with two fills each, covering it:
    // every brush asks for a texture of the precomposition's size.
    std::string shapes;
    // Four layers with two fills each make eight brushes, and each rectangle covers the full 1500
    // x 1500 area.
    for (int i = 0; i < 4; ++i) {
        shapes += std::string(i > 0 ? "," : "") + "{'ind': " + std::to_string(i + 1) + ", 'ty': 4, 'ip': 0, 'op': 50, "
            + kStatic
            + ", 'shapes': [{'ty': 'rc', 's': {'a': 0, 'k': [1500, 1500]}, 'p': {'a': 0, 'k': [750, 750]},"
              " 'r': {'a': 0, 'k': 0}}, {'ty': 'fl', 'c': {'a': 0, 'k': [1, 0, 0, 1]}, 'o': {'a': 0, 'k': 100}},"
              " {'ty': 'fl', 'c': {'a': 0, 'k': [0, 1, 0, 1]}, 'o': {'a': 0, 'k': 50}}]}";
    }
    const std::string json
        = animation("[{'ind': 1, 'ty': 0, 'refId': 'pre', 'w': 1500, 'h': 1500, 'ip': 0, 'op': 50, " + kStatic + "}]",
            "[{'id': 'pre', 'layers': [" + shapes + "]}]");
    const std::string folder = writeTemplate(json);
    // 24 MiB are 25,165,824 bytes. One texture of 1500 x 1500 pixels at 4 bytes takes 9,000,000,
    // so two fit at a time and a third does not.
    const int64_t budget = 24ll << 20;
    Loaded t = load(folder, budget);
    ASSERT_TRUE(t.context->isValid()) << t.log;
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    // The log of the drawing is captured apart from that of the load, because the refusals are
    // expected while the frame is drawn.
    const std::string log = nqtest::captureLog([&] { pixels = t.context->drawToMemory(width, height, true); });
    ASSERT_NE(pixels, nullptr) << log;
    // The caller owns the returned pixels and releases them with free, not delete.
    free(pixels);
    const std::shared_ptr<GLTextureManager> pool = t.context->textureManager();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->budget(), budget);
    EXPECT_LE(pool->peakBytes(), budget);
    // Without a refusal the peak check above would prove little, since the limit might not have
    // been reached.
    EXPECT_GT(pool->refusedCount(), 0u);
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
}

// Here the budget must be kept without refusing anything, so the eight pictures cannot all be held
// in memory at once. The pixels prove that each of them was still drawn.
TEST_F(BMTreeBuilderGLTest, EightLargePrecompositionsOfAFrameStayWithinTheBudget)
{
    // Eight 600 x 600 precompositions (1.4 MB a picture) side by side in a 64 x 16 animation under a budget of
    // 4 MiB, shown at full size and at a tenth: each shows an 8 x 16 block of its colour, and the frame's GL memory
    // stays within the budget.
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff", "#00ffff", "#ffffff", "#808080"};
    const int rgb[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
        {255, 255, 255}, {128, 128, 128}};
    for (int scale : {100, 10}) {
        SCOPED_TRACE(scale);
        // The solid is drawn so large that it measures 8 x 16 after scaling: 8 x 16 at 100
        // percent, and 80 x 160 at 10 percent.
        const int side = 800 / scale;
        std::string layers;
        std::string assets;
        for (int i = 0; i < 8; ++i) {
            const std::string n = std::to_string(i);
            assets += std::string(i > 0 ? "," : "") + "{'id': 'pre" + n + "', 'layers': [{'ind': 1, 'ty': 1, 'sc': '"
                + colours[i] + "', 'sw': " + std::to_string(side) + ", 'sh': " + std::to_string(2 * side)
                + ", 'ip': 0, 'op': 50, 'ks': {'a': {'a': 0, 'k': [0, 0, 0]}, 'p': {'a': 0, 'k': [0, 0, 0]}}}]}";
            // With the anchor at 0, layer i begins at x = 8 * i, so the eight strips fill the
            // width of 64 without overlapping.
            layers += std::string(i > 0 ? "," : "") + "{'ind': " + std::to_string(i + 1) + ", 'ty': 0, 'refId': 'pre"
                + n + "', 'w': 600, 'h': 600, 'ip': 0, 'op': 50, 'ks': {'a': {'a': 0, 'k': [0, 0, 0]}, 'p': {'a': 0, "
                + "'k': [" + std::to_string(8 * i) + ", 0, 0]}, 's': {'a': 0, 'k': [" + std::to_string(scale) + ", "
                + std::to_string(scale) + ", 100]}}}";
        }
        const std::string folder = writeTemplate("{'v': '5.7.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 64, 'h': 16, "
                                                 "'assets': ["
            + assets + "], 'layers': [" + layers + "]}");
        // 4 MiB are 4,194,304 bytes. A picture of 600 x 600 pixels at 4 bytes takes 1,440,000, so
        // two fit but three, at 4,320,000, do not.
        const int64_t budget = 4 << 20;
        // The counter is switched on and set to zero before the load, so the peak covers both
        // loading and drawing. It is read before the counter is switched off again.
        GLMemoryCounter::setEnabled(true);
        GLMemoryCounter::reset();
        Loaded t = load(folder, budget);
        ASSERT_TRUE(t.context->isValid()) << t.log;
        int width = 0;
        int height = 0;
        unsigned char* pixels = nullptr;
        const std::string log = nqtest::captureLog([&] { pixels = t.context->drawToMemory(width, height, true); });
        const long long peak = GLMemoryCounter::peakBytes();
        GLMemoryCounter::setEnabled(false);
        ASSERT_NE(pixels, nullptr) << log;
        ASSERT_EQ(width, 64);
        for (int i = 0; i < 8; ++i) {
            // Row 8, column 8 * i + 4, at 4 bytes a pixel, is the middle of strip i. For i = 3
            // this is column 28 and byte (512 + 28) * 4 = 2160.
            const unsigned char* p = pixels + (8 * 64 + 8 * i + 4) * 4;
            EXPECT_EQ(std::vector<int>(p, p + 3), std::vector<int>(rgb[i], rgb[i] + 3)) << "precomposition " << i;
        }
        free(pixels);
        EXPECT_EQ(log.find("refused"), std::string::npos) << log;
        // The peak may pass the budget by 64 KiB at most, far less than one picture of 600 x 600.
        EXPECT_LE(peak, budget + (64 << 10));
    }
}

// A layer whose out point is at or before its in point never shows in the web player. A shape layer stayed
// hidden; a precomposition, solid, image or text layer took its source's length and was drawn from its in point
// to the end. Each kind of layer, red, is drawn at frames before, at and after its in point; with its out point
// after the in point it shows between the two.
TEST_F(BMTreeBuilderGLTest, LayersEndingAtOrBeforeTheirInPointAreNeverDrawn)
{
    // As large as the animation, so the image layer covers the whole frame like the other kinds.
    const std::string png = redPngBase64(64, 48);
    ASSERT_FALSE(png.empty());
    const std::string red = "'sc': '#ff0000', 'sw': 64, 'sh': 48";
    // Anchor and position are both 0, which puts the layer's top left corner on that of the frame,
    // so that 64 x 48 of content covers it fully.
    const std::string centre = "'ks': {'a': {'a': 0, 'k': [0, 0, 0]}, 'p': {'a': 0, 'k': [0, 0, 0]}}";
    const std::string box = "'shapes': [{'ty': 'rc', 's': {'a': 0, 'k': [64, 48]}, 'p': {'a': 0, 'k': [32, 24]},"
                            " 'r': {'a': 0, 'k': 0}}, {'ty': 'fl', 'c': {'a': 0, 'k': [1, 0, 0, 1]},"
                            " 'o': {'a': 0, 'k': 100}}]";
    // The solid inside the precomposition lasts for all 50 frames, so only the times of the outer
    // layer can hide it.
    const std::string assets = "[{'id': 'pre', 'layers': [{'ind': 1, 'ty': 1, " + red + ", 'ip': 0, 'op': 50, " + centre
        + "}]}, {'id': 'img', 'w': 64, 'h': 48, 'u': '', 'p': 'data:image/png;base64," + png + "', 'e': 1}]";
    const struct {
        const char* kind;
        std::string layer;
    } kinds[] = {
        {"precomposition", "'ty': 0, 'refId': 'pre', 'w': 64, 'h': 48, " + centre},
        {"solid", "'ty': 1, " + red + ", " + centre},
        {"image", "'ty': 2, 'refId': 'img', " + centre},
        {"shape", "'ty': 4, " + centre + ", " + box},
    };
    // The out point is exclusive. The first two rows end at or before their in point; the last is
    // an ordinary layer, which shows that the kinds do draw.
    const struct {
        int in;
        int out;
        bool shown;
    } times[] = {{10, 10, false}, {20, 5, false}, {10, 40, true}};
    for (const auto& kind : kinds) {
        for (const auto& t : times) {
            SCOPED_TRACE(std::string(kind.kind) + " ip " + std::to_string(t.in) + " op " + std::to_string(t.out));
            const std::string layer = "[{'ind': 1, " + kind.layer + ", 'ip': " + std::to_string(t.in)
                + ", 'op': " + std::to_string(t.out) + ", 'st': 0}]";
            Loaded loaded = load(writeTemplate(animation(layer, assets)));
            ASSERT_TRUE(loaded.context->isValid()) << loaded.log;
            // The layer is still part of the tree. Its times keep it from being drawn, not from
            // being built.
            ASSERT_EQ(contentLayers(*loaded.context).size(), 1u) << loaded.log;
            // For 10 to 40, frames 12 and 30 lie inside and 0 and 49 outside. For 20 to 5, no
            // frame lies inside, and 30 and 49 would turn red if the layer ran on from its in
            // point.
            for (int frame : {0, 12, 30, 49}) {
                const bool inside = frame >= t.in && frame < t.out;
                // The frame number is given with the 25 frames per second of the animation, so
                // frame 12 means 0.48 s.
                loaded.context->setCurrentCompTime(TimeUnit(static_cast<long long>(frame), 25.0));
                int width = 0;
                int height = 0;
                unsigned char* pixels = nullptr;
                nqtest::captureLog([&] { pixels = loaded.context->drawToMemory(width, height, true); });
                ASSERT_NE(pixels, nullptr);
                // The frame is opaque black where nothing is drawn.
                const unsigned char* p = pixels + (24 * width + 32) * 4;
                EXPECT_EQ(p[0], t.shown && inside ? 255 : 0) << "frame " << frame;
                free(pixels);
            }
        }
    }
}

// The loader and the reports of what it leaves out read one table of kinds: every layer kind it marks built
// builds a layer and every other builds none; every shape kind it marks built adds an item to its group (a
// transform sets the group's own streams) and every other adds none.
TEST(BMTreeBuilderTest, TheKindsTheTableMarksBuiltAreTheKindsBuilt)
{
    const std::string assets = "[{'id': 'pre', 'layers': []}, {'id': 'img', 'w': 4, 'h': 4, 'u': 'images/',"
                               " 'p': 'a.png'}]";
    std::vector<int> types;
    for (const BMLayerKind& kind : kBMLayerKinds) {
        types.push_back(kind.type);
    }
    // Tried on top of the types listed in the table.
    types.push_back(99);
    for (int type : types) {
        SCOPED_TRACE("layer kind " + std::to_string(type));
        // One layer carries the fields of several kinds at once: a reference, the colour and size
        // of a solid, and a width and height. Type 0 refers to the composition asset and the
        // others to the image. The picture file is not written, as only the number of layers is
        // checked.
        const std::string layer = "[{'ind': 1, 'ty': " + std::to_string(type) + ", 'refId': '"
            + (type == 0 ? "pre" : "img") + "', 'sc': '#ff0000', 'sw': 4, 'sh': 4, 'w': 4, 'h': 4,"
            + " 'ip': 0, 'op': 50, " + kStatic + "}]";
        Loaded t = load(writeTemplate(animation(layer, assets)));
        ASSERT_TRUE(t.context->isValid()) << t.log;
        EXPECT_EQ(contentLayers(*t.context).size(), BMBuildsLayerKind(type) ? 1u : 0u) << t.log;
    }
    for (const BMShapeKind& kind : kBMShapeKinds) {
        SCOPED_TRACE(std::string("shape kind ") + kind.type);
        // Each kind gets an empty 'it' list, because a group without one builds nothing and would
        // then disagree with the table.
        const std::string layer = "[{'ind': 1, 'ty': 4, 'ip': 0, 'op': 50, " + kStatic + ", 'shapes': [{'ty': '"
            + kind.type + "', 'it': []}]}]";
        Loaded t = load(writeTemplate(animation(layer)));
        ASSERT_TRUE(t.context->isValid()) << t.log;
        // The shape layer itself is built even when its one item is not, so the empty case is read
        // from its root group.
        auto* shape = dynamic_cast<RenderShapeLayer*>(contentLayers(*t.context).at(0));
        ASSERT_NE(shape, nullptr);
        // A transform may be marked built and still adds no item, so 'tr' is expected to give 0 in
        // either case.
        EXPECT_EQ(items(shape->rootGroup()).size(), kind.built && std::string(kind.type) != "tr" ? 1u : 0u);
    }
}
