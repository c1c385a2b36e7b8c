// A fixture of the plug-in tests: a fake-host project whose composition is loaded into a document of the older
// format, its data files kept in memory, and at the end every host reference the test took given back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"

namespace PluginTest {

class LoadedCompositionTest : public ::testing::Test {
protected:
    // Loads the fixture and its composition compId (its layers and their effects captured); a test failure when
    // it cannot.
    void loadComposition(const QString& fixture, int compId = 1)
    {
        QString error;
        ASSERT_TRUE(host.loadProject(fixture, &error)) << error.toStdString();
        bin.clear();
        bin.setHost(host.pica(), 1);
        dom.setDataFileWriter([this](const QString& text, const QString& name, bool toCache) {
            files[name.toStdString()] = text.toStdString();
            cacheFlags.push_back(toCache);
            return true;
        });
        AEGP_CompH comp = nullptr;
        ASSERT_TRUE(NQVideoEngine::Fennick::DOM::GetCompFromID(host.pica(), &comp, compId));
        main.reset(new NQVideoEngine::Fennick::CompModel(&bin, &dom, host.pica(), 1, comp));
        dom.setMainComp(main.get());
        main->loadLayers(host.pica(), 1, nullptr);
        dom.captureEffectsAndStyles();
    }
    void TearDown() override
    {
        dom.clear();
        main.reset();
        bin.clear();
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
    }
    // The layer model of a host layer; null for a layer the export leaves out.
    NQVideoEngine::Fennick::LayerModel* layerOrNull(int id)
    {
        for (NQVideoEngine::Fennick::BaseLayerModel* candidate : main->layers()) {
            if (candidate->aeID() == id) {
                return dynamic_cast<NQVideoEngine::Fennick::LayerModel*>(candidate);
            }
        }
        return nullptr;
    }
    // The same, and a test failure when there is none.
    NQVideoEngine::Fennick::LayerModel* layer(int id)
    {
        NQVideoEngine::Fennick::LayerModel* found = layerOrNull(id);
        if (!found) {
            ADD_FAILURE() << "no layer " << id;
        }
        return found;
    }

    HostStandIn::FakeHost host;
    NQVideoEngine::Fennick::AssetsBin bin;
    NQVideoEngine::Fennick::DOM dom{NQVideoEngine::Fennick::kDOMTypeJX1};
    std::unique_ptr<NQVideoEngine::Fennick::CompModel> main;
    std::map<std::string, std::string> files;
    std::vector<bool> cacheFlags; // the data-folder flag of each data file written
};

} // namespace PluginTest
