// What a template may be: how deep its compositions nest, how long it lasts, and that the files it names stay
// inside its folder whatever links lie between.
#include "media/AVSource.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderManager.h"
#include "template/CompositionGraph.h"
#include "template/Config.h"
#include "template/ConfigUtils.h"
#include "template/FileCodec.h"
#include "template/TemplateConstructorSupport.h"
#include "template/TemplatePath.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

#include "LoadedTemplate.h"
#include "TemplateTestUtil.h"
#include "support/LogCapture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace fs = std::filesystem;

namespace {

enum class Kind { JX1Normal, JX1Dynamic, JX2Normal, JX2Dynamic };

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::JX1Normal:
        return "jx1 normal";
    case Kind::JX1Dynamic:
        return "jx1 dynamic";
    case Kind::JX2Normal:
        return "jx2 normal";
    default:
        return "jx2 dynamic";
    }
}

bool isJX1(Kind kind)
{
    return kind == Kind::JX1Normal || kind == Kind::JX1Dynamic;
}

// A layer showing the asset key (a composition asset when nested).
std::string layerOf(Kind kind, int id, const std::string& key, bool nested)
{
    if (isJX1(kind)) {
        return "{\"type\": " + std::string(nested ? "4097" : "1") + ", \"source\": \"" + key
            + "\", \"range\": [0, 0, 50]}";
    }
    return "{\"l\": 0, \"f\": 3, \"a\": " + std::to_string(id) + ", \"s\": \"" + key + "\", \"r\": [0, 0, 50]}";
}

std::string compOf(const std::string& name, const std::string& layers)
{
    return "{\"name\": \"" + name + "\", \"fps\": 25, \"duration\": 50, \"size\": [64, 48], \"layers\": [" + layers
        + "]}";
}

std::string compAsset(const std::string& key, const std::string& comp, const std::string& extra = "")
{
    return "{\"key\": \"" + key + "\", \"type\": 3, \"name\": \"" + comp + "\", \"size\": [64, 48]" + extra + "}";
}

// A main file whose longest chain of compositions showing each other holds depth compositions: the main
// composition (a segment in dynamic templates) shows n1, n1 shows n2 and so on, each through times layers; the
// last shows a red solid (the slot composition in dynamic templates, which ends the chain).
std::string chainOf(Kind kind, int depth, int times = 1)
{
    const bool dynamic = kind == Kind::JX1Dynamic || kind == Kind::JX2Dynamic;
    const int nested = dynamic ? depth - 2 : depth - 1;
    std::string comps;
    std::string assets = "{\"key\": \"red\", \"type\": 4, \"name\": \"#FFFF0000\", \"size\": [64, 48]}";
    for (int i = 1; i <= nested; ++i) {
        const bool last = i == nested;
        const std::string shown = !last ? "k" + std::to_string(i + 1) : dynamic ? "slot" : "red";
        std::string layers = layerOf(kind, 2 * i, shown, !last);
        for (int k = 1; k < times && !last; ++k) {
            layers += "," + layerOf(kind, 2 * i + 1, shown, true);
        }
        comps += std::string(i > 1 ? "," : "") + compOf("n" + std::to_string(i), layers);
        assets += "," + compAsset("k" + std::to_string(i), "n" + std::to_string(i));
    }
    const std::string head = std::string("{\"config_v\": ") + (isJX1(kind) ? "2" : "3") + ", \"type\": "
        + (dynamic ? "2" : "1") + ", \"fps\": 25, \"size\": [64, 48], \"duration\": 50, ";
    const std::string top = layerOf(kind, 1, nested > 0 ? "k1" : dynamic ? "slot" : "red", nested > 0);
    if (!dynamic) {
        return head + "\"main\": \"main\", \"comps\": [" + compOf("main", top) + (nested > 0 ? "," : "") + comps
            + "], \"assets\": [" + assets + "]}";
    }
    assets += "," + compAsset("slot", "src", ", \"ui\": {\"type\": 1}");
    return head + "\"segments\": [" + compOf("seg", top) + "], \"sources\": [" + compOf("src", "") + "], \"others\": ["
        + comps + "], \"assets\": [" + assets + "]}";
}

std::string writeTemplate(const std::string& name, Kind kind, const std::string& main)
{
    const std::string folder = nqtest::workPath(name) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder + "assets");
    std::ofstream(folder + (isJX1(kind) ? "config.json" : "jx.json")) << main;
    return folder;
}

// Runs fn on a thread with a stack of the given size, as small as a render thread's may be.
void onSmallStack(size_t bytes, const std::function<void()>& fn)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto* task = new std::function<void()>(fn);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* run = static_cast<std::function<void()>*>(argument);
                      (*run)();
                      delete run;
                      return nullptr;
                  },
                  task),
        0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace

// Chains far longer than a stack holds used to overflow it while the reader walked them (the JX2 reader walked
// no deeper than 64, but its loader built and drew any chain): every reader now refuses nesting deeper than 64,
// with the depth, also on a small stack.
TEST(TemplateLimitsTest, ReadersRefuseCompositionsNestedDeeperThanTheLimit)
{
    const int limit = static_cast<int>(CompositionGraph::kMaxNesting);
    for (Kind kind : {Kind::JX1Normal, Kind::JX1Dynamic, Kind::JX2Normal, Kind::JX2Dynamic}) {
        for (int depth : {limit, limit + 1, 100000}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ", " + std::to_string(depth) + " deep");
            const std::string folder = writeTemplate(std::to_string(static_cast<int>(kind)) + "_" + std::to_string(depth),
                kind, chainOf(kind, depth));
            bool valid = false;
            std::string log;
            onSmallStack(256 * 1024, [&] {
                log = nqtest::captureLog([&] {
                    Config config(folder, false);
                    valid = config.isValid();
                    // The summary walks the compositions again.
                    config.configUtils()->getReplaceableAssetTimeRange();
                });
            });
            EXPECT_EQ(valid, depth <= limit) << log;
            if (depth > limit) {
                EXPECT_NE(log.find("compositions nested " + std::to_string(depth) + " deep, more than 64"),
                    std::string::npos)
                    << log.substr(0, 2000);
            }
        }
    }
}

// A composition showing the next one twice, 30 levels down, is a file of 60 layers whose player walked and drew
// 2^31 appearances of compositions, without end: every reader refuses it.
TEST(TemplateLimitsTest, ReadersRefuseCompositionsShownTooManyTimesOver)
{
    for (Kind kind : {Kind::JX1Normal, Kind::JX1Dynamic, Kind::JX2Normal, Kind::JX2Dynamic}) {
        for (int times : {1, 2}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ", shown " + std::to_string(times) + " times");
            const std::string folder = writeTemplate(
                "twice_" + std::to_string(static_cast<int>(kind)) + "_" + std::to_string(times), kind,
                chainOf(kind, 32, times));
            std::unique_ptr<Config> config;
            const std::string log = nqtest::captureLog([&] { config = std::make_unique<Config>(folder, false); });
            EXPECT_EQ(config->isValid(), times == 1) << log;
            EXPECT_EQ(log.find("compositions shown more than 1048576 times over") != std::string::npos, times == 2)
                << log;
        }
    }
}

TEST(TemplateLimitsTest, AChainAtTheLimitIsBuiltToItsEnd)
{
    for (Kind kind : {Kind::JX1Normal, Kind::JX2Normal}) {
        const std::string folder = writeTemplate(std::string("draw_") + (isJX1(kind) ? "jx1" : "jx2"), kind,
            chainOf(kind, static_cast<int>(CompositionGraph::kMaxNesting)));
        const auto& [config, context, log, prefix] = nqtest::loadTemplate(folder);
        ASSERT_TRUE(context->isValid()) << nameOf(kind) << log;
        RenderComp* last = context->comp(prefix + "n63");
        ASSERT_NE(last, nullptr) << nameOf(kind);
        ASSERT_EQ(last->layers().size(), 1u);
        auto* red = dynamic_cast<RenderAVLayer*>(last->layers()[0]);
        ASSERT_NE(red, nullptr);
        ASSERT_NE(red->layerSource(), nullptr) << nameOf(kind);
        EXPECT_EQ(red->layerSource()->sourceType(), AVSourceTypeSolid) << nameOf(kind);
    }
}

namespace {

// A manager holding compositions c0 ... c(n-1) by name, with one layer per edge showing the target through a
// composition source.
struct Tree {
    explicit Tree(size_t count, const std::vector<std::pair<size_t, size_t>>& edges)
        : config(64, 48, 25, 50, "c0", TemplateTypeNormal)
        , manager(&config, false, 0, -1)
    {
        for (size_t i = 0; i < count; ++i) {
            auto* comp = new RenderComp(&manager, "c" + std::to_string(i));
            EXPECT_TRUE(manager.addComp(comp));
            comps["c" + std::to_string(i)] = comp;
        }
        for (size_t i = 0; i < edges.size(); ++i) {
            RenderComp* from = comps["c" + std::to_string(edges[i].first)];
            RenderComp* to = comps["c" + std::to_string(edges[i].second)];
            const std::string key = manager.createCompSource(to, "k" + std::to_string(i), "");
            auto* layer = new RenderAVLayer(from);
            from->addLayer(layer, false, LayerGroupContent);
            layer->setSourceID(key, true);
            layers.push_back(layer);
        }
    }

    Config config;
    RenderManager manager;
    std::map<std::string, RenderComp*> comps;
    std::vector<RenderAVLayer*> layers; // by edge
};

} // namespace

// The loaders build the tree in one pass over it: only the layers leading back to a composition on the path lose
// their source, and nesting deeper than the readers allow refuses the build.
TEST(TemplateLimitsTest, TheBuiltTreeLosesOnlyTheLayersClosingACycleAndIsRefusedTooDeep)
{
    {
        // c0 -> c1 -> c2 -> c1, c2 -> c2, c0 -> c2.
        Tree tree(3, {{0, 1}, {1, 2}, {2, 1}, {2, 2}, {0, 2}});
        std::string log;
        bool allowed = false;
        log = nqtest::captureLog(
            [&] { allowed = DetachCyclicLayers(&tree.manager, tree.comps, {tree.comps["c0"]}, "test"); });
        EXPECT_TRUE(allowed);
        const bool kept[] = {true, true, false, false, true};
        for (size_t i = 0; i < tree.layers.size(); ++i) {
            EXPECT_EQ(tree.layers[i]->layerSource() != nullptr, kept[i]) << "edge " << i;
        }
        EXPECT_NE(log.find("cyclic composition 'c1': it is not shown inside 'c2'"), std::string::npos) << log;
        EXPECT_NE(log.find("cyclic composition 'c2': it is not shown inside 'c2'"), std::string::npos) << log;
    }
    const size_t limit = CompositionGraph::kMaxNesting;
    for (size_t count : {limit, limit + 1}) {
        std::vector<std::pair<size_t, size_t>> chain;
        for (size_t i = 0; i + 1 < count; ++i) {
            chain.emplace_back(i, i + 1);
        }
        Tree tree(count, chain);
        bool allowed = false;
        const std::string log = nqtest::captureLog(
            [&] { allowed = DetachCyclicLayers(&tree.manager, tree.comps, {tree.comps["c0"]}, "test"); });
        EXPECT_EQ(allowed, count <= limit) << count << log;
    }
}

// Lengths beyond a day (or a day's frames at 240 fps) used to be taken as they came (template_info printed
// 18446744073709551615 frames, render_template wrote frames without end): every reader refuses them.
TEST(TemplateLimitsTest, ReadersRefuseLengthsBeyondTheCeiling)
{
    const std::string jx1 = "{'config_v': 2, 'type': 1, 'size': [64, 48], 'main': 'main', ";
    const std::string jx2 = "{'config_v': 3, 'type': 1, 'size': [64, 48], 'main': 'main', ";
    const std::string jx1Dynamic = "{'config_v': 2, 'type': 2, 'fps': 25, 'size': [64, 48], ";
    const std::string jx2Dynamic = "{'config_v': 3, 'type': 2, 'fps': 25, 'size': [64, 48], ";
    const std::string segment = "'segments': [{'name': 'seg', 'duration': %d, 'layers': [{'type': 1, 'source': 's'}]}]";
    const auto with = [](std::string text, const std::string& value) {
        for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d")) {
            text.replace(at, 2, value);
        }
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"jx1: a day at 25 fps", jx1 + "'fps': 25, 'duration': 2160000}", true},
        {"jx1: a frame more", jx1 + "'fps': 25, 'duration': 2160001}", false},
        {"jx1: a day at 240 fps", jx1 + "'fps': 240, 'duration': 20736000}", true},
        {"jx1: more frames than that at any rate", jx1 + "'fps': 1000, 'duration': 20736001}", false},
        {"jx1: the largest int", jx1 + "'fps': 25, 'duration': 2147483647}", false},
        {"jx1: the largest unsigned 64-bit value", jx1 + "'fps': 25, 'duration': 18446744073709551615}", false},
        {"jx1: the main composition's length",
            jx1 + "'fps': 25, 'duration': 50, 'comps': [{'name': 'main', 'duration': 2147483647}]}", false},
        {"jx1: a nested composition's length",
            jx1 + "'fps': 25, 'duration': 50, 'comps': [{'name': 'main'}, {'name': 'pre', 'duration': 4000000000}]}",
            false},
        {"jx1 dynamic: a segment's length", with(jx1Dynamic + segment + "}", "2147483647"), false},
        {"jx1 dynamic: a plain segment", with(jx1Dynamic + segment + "}", "50"), true},
        {"jx1 dynamic: a part starting late", with(jx1Dynamic + segment + ", 'offsets': {'seg': {'time': 2147483647}}}", "50"),
            false},
        {"jx2: the template's length", jx2 + "'fps': 25, 'duration': 2147483647}", false},
        {"jx2: the main composition's length", jx2 + "'fps': 25, 'comps': [{'name': 'main', 'duration': 2147483647}]}",
            false},
        {"jx2: a plain template", jx2 + "'fps': 25, 'comps': [{'name': 'main', 'duration': 50}]}", true},
        {"jx2 dynamic: a segment's length",
            jx2Dynamic + "'segments': [{'name': 'seg', 'duration': 2147483647, 'layers': [{'s': 'x'}]}]}", false},
        {"jx2 dynamic: a segment starting late",
            jx2Dynamic
                + "'segments': [{'name': 'seg', 'duration': 50, 'layers': [{'s': 'x'}]}], 'offsets': {'seg': "
                  "2147483647}}",
            false},
        {"bodymovin: the out point", "{'v': '5.1.0', 'fr': 25, 'ip': 0, 'op': 2147483647, 'w': 64, 'h': 48, 'layers': []}",
            false},
        {"bodymovin: a plain animation", "{'v': '5.1.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 64, 'h': 48, 'layers': []}",
            true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ConfigUtils> reader;
        const std::string log = nqtest::captureLog([&] { reader.reset(ConfigUtils::CreateConfigUtils(q(c.text), 0)); });
        ASSERT_NE(reader, nullptr) << c.what;
        EXPECT_EQ(reader->isValid(), c.valid) << c.what << log;
        EXPECT_EQ(log.find("beyond the ceiling") != std::string::npos, !c.valid) << c.what << log;
    }
}

namespace {

// A 20 x 10 image of one colour.
void writeImage(const std::string& path, QColor colour)
{
    QImage image(20, 10, QImage::Format_RGBA8888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

} // namespace

// A linked "assets" or "datas" folder used to carry names out of the template (its own resolved path was the
// boundary): an image and a transform file from outside were read. The resolved path of every file a template
// names must lie inside the template folder's resolved path; links within the template still work.
TEST(TemplateLimitsTest, LinkedFoldersCannotCarryNamesOutOfTheTemplate)
{
    const std::string outside = nqtest::workPath("outside") + "/";
    fs::remove_all(outside);
    fs::create_directories(outside);
    writeImage(outside + "photo.png", QColor(254, 127, 0));
    // Keyframes that would move the layer far out of the frame.
    nqtest::writeFile(outside + "move.json", "[{\"p\": [5000, 5000]}]");

    const std::string jx1 = q("{'config_v': 2, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': "
                              "'main', 'comps': [{'name': 'main', 'size': [64, 48], 'layers': [{'type': 1, "
                              "'source': 'photo', 'range': [0, 0, 50], 'transform': 'move.json'}]}],"
                              " 'assets': [{'key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10]}]}");
    const std::string jx2 = q("{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': "
                              "'main', 'comps': [{'name': 'main', 'size': [64, 48], 'layers': [{'l': 0, 'f': 3, "
                              "'a': 1, 's': 'photo', 'r': [0, 0, 50]}]}],"
                              " 'assets': [{'key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10]}]}");
    const struct {
        const char* what;
        bool jx1;
        bool linkedOut; // the folders link outside the template, else to a folder inside it
    } cases[] = {
        {"jx1, folders linked outside", true, true},
        {"jx2, folders linked outside", false, true},
        {"jx1, folders linked within", true, false},
        {"jx2, folders linked within", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = nqtest::workPath(std::string(c.jx1 ? "jx1" : "jx2") + (c.linkedOut ? "_out" : "_in"))
            + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder + (c.jx1 ? "config.json" : "jx.json")) << (c.jx1 ? jx1 : jx2);
        std::string target = outside;
        if (!c.linkedOut) {
            target = folder + "shared/";
            fs::create_directories(target);
            writeImage(target + "photo.png", QColor(0, 0, 255));
            nqtest::writeFile(target + "move.json", "[{\"p\": [5, 6]}]");
        }
        fs::create_directory_symlink(target, folder + "assets");
        fs::create_directory_symlink(target, folder + "datas");

        const auto& [config, context, log, prefix] = nqtest::loadTemplate(folder);
        ASSERT_TRUE(context->isValid()) << log;
        EXPECT_EQ(config->assetFile("photo.png").empty(), c.linkedOut);
        std::unique_ptr<FileCodec> data(config->loadDataFile("move.json"));
        EXPECT_EQ(data == nullptr, c.linkedOut);
        AVSource* photo = context->source(prefix + "photo");
        EXPECT_EQ(photo == nullptr, c.linkedOut) << log;
        if (c.linkedOut) {
            EXPECT_NE(log.find("Template folder outside the template"), std::string::npos) << log;
        } else {
            ASSERT_NE(photo, nullptr);
            EXPECT_TRUE(photo->isValid());
        }
    }
}

// A file linked to another place inside the template but outside its named folder used to be refused, and the
// path handed back kept the links, so that the file was opened through them again after the check. Any target
// inside the template folder is taken now, and the path handed back is the resolved one.
TEST(TemplateLimitsTest, LinkedFilesInsideTheTemplateAreTakenByTheirResolvedPath)
{
    const std::string outside = nqtest::workPath("linked_outside") + "/";
    const std::string folder = nqtest::workPath("linked_files") + "/";
    for (const std::string& f : {outside, folder}) {
        fs::remove_all(f);
        fs::create_directories(f);
    }
    fs::create_directories(folder + "assets");
    fs::create_directories(folder + "shared");
    writeImage(folder + "shared/photo.png", QColor(0, 0, 255));
    writeImage(folder + "assets/plain.png", QColor(0, 255, 0));
    writeImage(outside + "photo.png", QColor(255, 0, 0));
    fs::create_symlink("../shared/photo.png", folder + "assets/photo.png");
    fs::create_symlink("photo.png", folder + "assets/chain.png");
    fs::create_symlink(outside + "photo.png", folder + "assets/escape.png");
    fs::create_symlink("../../linked_outside/none.png", folder + "assets/dangling.png");
    fs::create_directory_symlink("../../linked_outside/none", folder + "assets/gone");
    fs::create_directory_symlink("../shared/none", folder + "assets/later");
    const std::string root = fs::canonical(folder).string() + "/";
    const struct {
        const char* name;
        std::string path; // empty: refused
    } cases[] = {
        {"photo.png", root + "shared/photo.png"},
        {"chain.png", root + "shared/photo.png"},
        {"plain.png", root + "assets/plain.png"},
        {"missing.png", root + "assets/missing.png"},
        {"escape.png", ""},
        {"dangling.png", ""},
        {"gone/photo.png", ""},
        {"later/photo.png", root + "shared/none/photo.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        const std::string log = nqtest::captureLog([&] { path = TemplatePath::join(folder, "assets/", c.name); });
        EXPECT_EQ(path, c.path);
        if (c.path.empty()) {
            EXPECT_NE(log.find("Template file outside the template"), std::string::npos) << log;
        } else {
            EXPECT_TRUE(log.empty()) << log;
        }
    }

    // The template shows the linked photo.
    nqtest::writeFile(folder + "jx.json",
        q("{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'comps': [{'name': "
          "'main', 'size': [64, 48], 'layers': [{'l': 0, 'f': 3, 'a': 1, 's': 'photo', 'r': [0, 0, 50]}]}],"
          " 'assets': [{'key': 'photo', 'type': 1, 'name': 'chain.png', 'size': [20, 10]}]}"));
    const auto& [config, context, log, prefix] = nqtest::loadTemplate(folder);
    ASSERT_TRUE(context->isValid()) << log;
    AVSource* photo = context->source(prefix + "photo");
    ASSERT_NE(photo, nullptr) << log;
    EXPECT_TRUE(photo->isValid()) << log;
}
