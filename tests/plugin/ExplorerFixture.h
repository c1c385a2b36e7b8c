// The explorer widgets' fixture: a host project with two 4-second compositions at 25 fps and an asset bin of
// six assets (image, video, solid, text, precomposition, audio only), and answers to the modal dialogs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "StubLayerModel.h"
#include "View/AssetBinAccess.h"

namespace PluginTest {

// The assets bin's listing and groups kept in memory: groups are lists of assets by inner index, moves into a
// group wait until runPendingMoves() (the host's idle call) while moves out of the groups happen at once.
class GroupedAssets : public NQVideoEngine::Fennick::AssetBinAccess {
public:
    using AssetModel = NQVideoEngine::Fennick::AssetModel;
    explicit GroupedAssets(NQVideoEngine::Fennick::AssetsBin* bin) : mBin(bin) {}

    void addAsset(AssetModel* asset) { mAll.push_back(asset); }
    std::vector<std::vector<AssetModel*>> groups;
    int pendingMoves() const { return static_cast<int>(mPending.size()); }
    void runPendingMoves();

    std::vector<AssetModel*> sortedAssets() const override;
    AssetModel* asset(const QString& key) const override { return mBin->getAsset(key); }
    std::vector<AssetModel*> assetsWithUIKey(const QString& key) const override;
    int groupOf(const AssetModel* asset) const override;
    int numGroups() const override { return static_cast<int>(groups.size()); }
    std::vector<AssetModel*> groupAssets(int group) const override;
    void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool toEditable,
        const std::function<void()>& done) override;
    void moveGroupToIndex(int group, int index) override;

private:
    void move(const std::vector<AssetModel*>& assets, int group, int index);

    NQVideoEngine::Fennick::AssetsBin* mBin;
    std::vector<AssetModel*> mAll;
    std::vector<std::function<void()>> mPending;
};

// Everything is built by setUp(), which the test calls inside its child process (after MakeApplication()).
class ExplorerWorld {
public:
    ExplorerWorld();
    ~ExplorerWorld();
    // False with a test failure when the project does not load.
    bool setUp();

    NQVideoEngine::Fennick::CompModel* comp(int itemId);
    StubLayer* addLayer(NQVideoEngine::Fennick::CompModel* comp, int id, const QString& name,
        const QString& asset = QString());

    HostStandIn::FakeHost host;
    NQVideoEngine::Fennick::AssetsBin bin;
    NQVideoEngine::Fennick::DOM dom {NQVideoEngine::Fennick::kDOMTypeJX2};
    QTemporaryDir cache;
    // In the order above.
    GroupedAssets access {&bin};
    NQVideoEngine::Fennick::AssetModel *image = nullptr, *video = nullptr, *solid = nullptr, *text = nullptr,
                                       *precomp = nullptr, *audio = nullptr;

private:
    std::vector<std::unique_ptr<NQVideoEngine::Fennick::CompModel>> mComps;
    std::vector<std::unique_ptr<StubLayer>> mLayers;
};

// Answers the next modal dialog of type Dialog that opens: answer(dialog) sets it up and closes it.
void AnswerNextDialog(const std::function<bool(QWidget* modal)>& answer);
// The next UI-key dialog gets text and is confirmed (or cancelled).
void AnswerKeyDialog(const QString& text, bool confirm = true);

} // namespace PluginTest
