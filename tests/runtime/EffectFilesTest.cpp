/*
 * Checks that a file path used by an effect layer is resolved against the template folder of the
 * layer's context and comes back in canonical form, or as an empty string with a logged reason.
 * Real files are laid out on disk, and the layer has to be in the context before any path is
 * checked.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "effects/EffectFileAccess.h"
#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// The process id keeps runs side by side apart; the closing slash lets names be appended directly.
const std::string kWork = std::string(NQ_TEST_WORK_DIR) + "/effect_files_" + std::to_string(getpid()) + "/";

} // namespace

TEST(EffectFilesTest, EffectFilesResolveInsideTheLayersTemplateFolder)
{
    const std::string folder = kWork + "template/";
    std::filesystem::create_directories(folder + "luts");
    std::ofstream(folder + "jx.json") << "{\"config_v\": 3, \"type\": 0, \"fps\": 25, \"size\": [8, 8], "
                                         "\"duration\": 10, \"layers\": [], \"assets\": []}";
    std::ofstream(folder + "luts/grade.cube") << "LUT_3D_SIZE 2\n";
    std::ofstream(kWork + "elsewhere.cube") << "LUT_3D_SIZE 2\n";
    Config config(folder, false);
    RenderContext context(&config, false, 0, -1);
    auto* layer = new RenderAVLayer(&context);
    context.addLayer(layer, false, LayerGroupContent);
    ASSERT_EQ(layer->manager(), &context);

    // Canonical form also resolves links, so the comparison holds when the work folder is reached
    // through one.
    const std::string canonical = std::filesystem::canonical(folder + "luts/grade.cube").string();
    EXPECT_EQ(EffectFileAccess::checkedFile(layer, "luts/grade.cube", 1024), canonical);
    EXPECT_EQ(EffectFileAccess::checkedFile(layer, folder + "luts/grade.cube", 1024), canonical);
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{"../elsewhere.cube", "outside the template and package folders"},
             Case{kWork + "elsewhere.cube", "outside the template and package folders"},
             Case{"luts", "not a regular file"}, Case{"luts/missing.cube", "does not exist"}}) {
        // Preset, so that a result never assigned can't pass for a refusal.
        std::string result = "unset";
        const std::string log
            = nqtest::captureLog([&] { result = EffectFileAccess::checkedFile(layer, c.path, 1024); });
        EXPECT_TRUE(result.empty()) << c.path;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.path << "\n" << log;
    }
    // The file has 14 bytes, over the cap of 4.
    std::string result = "unset";
    nqtest::captureLog([&] { result = EffectFileAccess::checkedFile(layer, "luts/grade.cube", 4); });
    EXPECT_TRUE(result.empty()) << "larger than the cap";

    // Taken out of the context first, so that it doesn't list a deleted layer.
    context.removeLayer(layer);
    delete layer;
    std::filesystem::remove_all(kWork);
}
