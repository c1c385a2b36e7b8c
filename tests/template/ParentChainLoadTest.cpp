#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// One layer of the test template: its id, its parent's id ("" for none) and its position.
struct Record {
    std::string id;
    std::string parent;
    double x;
    double y;
};

constexpr int kChain = 500;

// A chain of kChain layers, each the child of the record before it ("c1" at (10, 20), each further one at (1, 2)
// from its parent); a loop of two layers with a child of its own; a layer whose parent is missing; and a layer
// whose parent comes later in the file.
std::vector<Record> records()
{
    std::vector<Record> list;
    for (int i = 1; i <= kChain; ++i) {
        list.push_back({"c" + std::to_string(i), i == 1 ? "" : "c" + std::to_string(i - 1), i == 1 ? 10.0 : 1.0,
            i == 1 ? 20.0 : 2.0});
    }
    list.push_back({"loopA", "loopB", 5, 0});
    list.push_back({"loopB", "loopA", 0, 7});
    list.push_back({"underLoop", "loopA", 30, 40});
    list.push_back({"orphan", "missing", 3, 4});
    list.push_back({"early", "late", 1, 1});
    list.push_back({"late", "", 100, 0});
    return list;
}

std::string jx2Layer(const Record& r)
{
    return "{\"l\":0,\"f\":3,\"a\":\"" + r.id + "\"" + (r.parent.empty() ? "" : ",\"p\":\"" + r.parent + "\"")
        + ",\"s\":\"dot\",\"r\":[0,0,2],\"ss\":{\"m\":\"ADBE AV Layer\",\"g\":1,\"gs\":[{\"m\":\"ADBE Transform "
          "Group\",\"g\":1,\"gs\":[{\"m\":\"ADBE Anchor Point\",\"g\":0,\"t\":1,\"v\":[0,0,0]},{\"m\":\"ADBE "
          "Position\",\"g\":0,\"t\":1,\"v\":["
        + std::to_string(r.x) + "," + std::to_string(r.y) + ",0]}]}]}}";
}

std::string jx1Layer(const Record& r)
{
    return "{\"type\":1,\"uuid\":\"" + r.id + "\"" + (r.parent.empty() ? "" : ",\"parent\":\"" + r.parent + "\"")
        + ",\"source\":\"dot\",\"range\":[0,0,50],\"transform\":{\"a\":[0,0],\"p\":[" + std::to_string(r.x) + ","
        + std::to_string(r.y) + "]}}";
}

// The template folder of the records in the JX2 ("jx.json") or JX1 ("config.json") format.
std::string writeTemplate(bool jx1)
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/parent_chain_" + (jx1 ? "jx1" : "jx2") + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string layers;
    for (const Record& r : records()) {
        layers += (layers.empty() ? "" : ",") + (jx1 ? jx1Layer(r) : jx2Layer(r));
    }
    std::ofstream(folder + (jx1 ? "config.json" : "jx.json")) << std::string("{\"config_v\":") + (jx1 ? "2" : "3")
            + ",\"type\":1,\"fps\":25,\"size\":[640,360],\"duration\":50,\"main\":\"main\","
              "\"assets\":[{\"key\":\"dot\",\"type\":4,\"name\":\"#ff8040\",\"size\":[8,8]}],"
              "\"comps\":[{\"name\":\"main\",\"id\":1,\"fps\":25,\"duration\":50,\"size\":[640,360],\"layers\":["
            + layers + "]}]}";
    return folder;
}

} // namespace

// A long parent chain loads as written in either format, and parents that loop or are missing are taken as the
// render tree takes them: a layer on a loop is drawn without a parent (its children see the loop cut where they
// enter it), a missing parent is none, a parent further down the file is found. Once loaded, a link that would
// close a loop through the whole chain is refused.
TEST(ParentChainLoadTest, ChainsLoopsAndMissingParentsLoadAlikeInJX2AndJX1)
{
    for (bool jx1 : {false, true}) {
        SCOPED_TRACE(jx1 ? "JX1" : "JX2");
        const std::string folder = writeTemplate(jx1);
        std::unique_ptr<Config> config;
        std::unique_ptr<RenderContext> context;
        const std::string loadLog = nqtest::captureLog([&] {
            config = std::make_unique<Config>(folder, false);
            context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
        });
        ASSERT_TRUE(context->isValid()) << loadLog;
        const TimeUnit t(0.0, 25.0);
        const auto at = [&](const std::string& id) {
            RenderLayer* layer = context->layer(id);
            EXPECT_NE(layer, nullptr) << id;
            return layer != nullptr ? layer->getWorldAETransformNoCollapse(t, true).transformPoint(Vec3T<float>())
                                    : Vec3T<float>(-1, -1, -1);
        };
        const auto expectAt = [&](const std::string& id, float x, float y) {
            const Vec3T<float> p = at(id);
            EXPECT_NEAR(p.x, x, 1e-2f) << id;
            EXPECT_NEAR(p.y, y, 1e-2f) << id;
        };
        std::string drawLog = nqtest::captureLog([&] {
            expectAt("c1", 10, 20);
            expectAt("c2", 11, 22);
            expectAt("c" + std::to_string(kChain), 10.0f + (kChain - 1), 20.0f + 2.0f * (kChain - 1));
            expectAt("orphan", 3, 4);
            expectAt("early", 101, 1);
            expectAt("loopA", 5, 0);
            expectAt("loopB", 0, 7);
            expectAt("underLoop", 35, 40);
        });
        EXPECT_NE(drawLog.find("is its own parent through its parent chain"), std::string::npos) << drawLog;
        EXPECT_EQ(drawLog.find("c1 is its own parent"), std::string::npos) << drawLog;

        RenderLayer* root = context->layer("c1");
        ASSERT_NE(root, nullptr);
        bool linked = true;
        const std::string linkLog
            = nqtest::captureLog([&] { linked = root->setLinkedLayerID("c" + std::to_string(kChain)); });
        EXPECT_FALSE(linked);
        EXPECT_NE(linkLog.find("the link would make it its own parent"), std::string::npos) << linkLog;
        EXPECT_EQ(root->linkedLayerID(), "");
        ASSERT_TRUE(root->setLinkedLayerID("late"));
        expectAt("c" + std::to_string(kChain), 110.0f + (kChain - 1), 20.0f + 2.0f * (kChain - 1));
    }
}
