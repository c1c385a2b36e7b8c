// The shape work of a frame: every shape layer drawn in one composition frame, each appearance of one in nested
// compositions included, takes its brushes and effectors from one budget, and what the frame leaves out is logged
// once.
#include "TemplateTestUtil.h"
#include "runtime/RenderContext.h"
#include "shapes/PLMeshConstruct.h"
#include "support/GLTestFixture.h"
#include "support/HostileTemplates.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderComp.h"
#include "tree/RenderShapeLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

using ShapeWorkTest = nqtest::GLTest;

struct Drawn {
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    std::string log;
    bool drawn = false;
};

// Loads the main file into a folder of its own and draws its first frame, the log of both kept.
Drawn drawFirstFrame(const std::string& name, const std::string& file, const std::string& main)
{
    const std::string folder = nqtest::workPath("shape_work_" + name) + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    nqtest::writeFile(folder + file, main);
    Drawn d;
    d.log = nqtest::captureLog([&] {
        d.config = std::make_unique<Config>(folder, false);
        d.context = std::make_unique<RenderContext>(d.config.get(), false, 0, -1);
        if (!d.context->isValid()) {
            return;
        }
        int width = 0;
        int height = 0;
        unsigned char* pixels = d.context->drawToMemory(width, height, true);
        d.drawn = pixels != nullptr;
        std::free(pixels);
    });
    return d;
}

// The brushes and effectors the frame's log line says were left out; -1 without the line.
long long leftOut(const std::string& log, const char* what)
{
    const std::regex line(std::string("take more than its budget .*: ([0-9]+) brushes and ([0-9]+) trims or "
                                      "repeaters in ([0-9]+) layer drawings"));
    std::smatch m;
    if (!std::regex_search(log, m, line)) {
        return -1;
    }
    return std::stoll(m[std::string(what) == "brushes" ? 1 : std::string(what) == "effectors" ? 2 : 3]);
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

// Each shape layer started a budget of its own: 20 layers of 2,000 stroked groups drew all 40,000 brushes (more than
// 300 s at 1080p where one layer takes 16 s), with no line in the log. The layers share one: 4,096 brushes are drawn
// in all, the first layer's 2,000 among them, and one line says what was left out.
TEST_F(ShapeWorkTest, ShapeLayersOfAFrameShareOneBudget)
{
    Drawn d = drawFirstFrame("layers", "jx.json", nqtest::strokedGroupLayers(20, 2000, 64, 64));
    ASSERT_TRUE(d.drawn) << d.log.substr(0, 2000);
    size_t refused = 0;
    size_t layers = 0;
    size_t untouched = 0;
    for (RenderLayer* layer : d.context->layers()) {
        if (auto* shape = dynamic_cast<RenderShapeLayer*>(layer)) {
            ++layers;
            refused += shape->brushesOverBudget();
            untouched += shape->brushesOverBudget() == 0 ? 1 : 0;
        }
    }
    ASSERT_EQ(layers, 20u);
    EXPECT_EQ(refused, 20u * 2000 - PLWorkBudget::kMaxDraws);
    EXPECT_GE(untouched, 2u) << "the first layers drawn have all their brushes";
    EXPECT_EQ(countOf(d.log, "take more than its budget"), 1u) << d.log.substr(0, 2000);
    EXPECT_EQ(leftOut(d.log, "brushes"), static_cast<long long>(refused));
}

// A precomposition of one animated shape layer shown 100 times, each at its own time, prepared that layer 100 times
// with a fresh budget each: no line in the log, however much the frame did. Its appearances share the frame's budget.
TEST_F(ShapeWorkTest, AppearancesOfALayerInNestedCompositionsShareTheFramesBudget)
{
    std::string items;
    for (int k = 0; k < 60; ++k) {
        items += "{'ty': 'gr', 'it': [{'ty': 'rc', 's': {'a': 0, 'k': [10, 6]}, 'p': {'a': 0, 'k': ["
            + std::to_string(8 + (k * 7) % 48) + ", " + std::to_string(6 + (k * 5) % 36)
            + "]}, 'r': {'a': 0, 'k': 0}}, {'ty': 'st', 'c': {'a': 0, 'k': [1, 1, 1, 1]}, 'o': {'a': 0, 'k': 100},"
              " 'w': {'a': 0, 'k': 2}}, {'ty': 'tr', 'o': {'a': 0, 'k': 100}}]},";
    }
    items.pop_back();
    // The shape layer moves across the precomposition over its 100 frames.
    const std::string moving = "{'ind': 1, 'ty': 4, 'ip': 0, 'op': 200, 'st': 0, 'ks': {'o': {'a': 0, 'k': 100},"
                               " 'p': {'a': 1, 'k': [{'t': 0, 's': [0, 0, 0], 'i': {'x': [1], 'y': [1]}, 'o': {'x':"
                               " [0], 'y': [0]}}, {'t': 100, 's': [20, 10, 0]}]}}, 'shapes': ["
        + items + "]}";
    std::string appearances;
    for (int i = 0; i < 100; ++i) {
        appearances += std::string(i > 0 ? "," : "") + "{'ind': " + std::to_string(i + 1)
            + ", 'ty': 0, 'refId': 'pre', 'w': 64, 'h': 48, 'ip': 0, 'op': 50, 'st': " + std::to_string(-i)
            + ", 'ks': {'o': {'a': 0, 'k': 100}}}";
    }
    const std::string json = "{'v': '5.7.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 64, 'h': 48, 'assets': [{'id': 'pre',"
                             " 'layers': ["
        + moving + "]}], 'layers': [" + appearances + "]}";
    Drawn d = drawFirstFrame("appearances", "data.json", q(json));
    ASSERT_TRUE(d.drawn) << d.log.substr(0, 2000);
    EXPECT_EQ(countOf(d.log, "take more than its budget"), 1u) << d.log.substr(0, 2000);
    EXPECT_EQ(leftOut(d.log, "brushes"), 100 * 60 - static_cast<long long>(PLWorkBudget::kMaxDraws));
}
