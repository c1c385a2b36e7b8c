/*
 * Builds the world the explorer widget tests run in and stands in for the asset bin's grouping.
 * setUp() loads the host project first, because the six assets are made from its handles, and
 * enters each asset both in the real bin and in the in-memory listing. Group numbers count from 1,
 * with 0 for no group; moves into a group are queued until runPendingMoves(), as an idle call
 * would run them. The dialog helpers must be called before the code that opens the dialog, since
 * that code blocks until the dialog closes.
 */
#include "ExplorerFixture.h"

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "Model/DocumentFolders.h"
#include "View/AssetGroupTree.h"
#include "View/UIKeyInputDialog.h"

using namespace NQVideoEngine::Fennick;

namespace PluginTest {

ExplorerWorld::ExplorerWorld() = default;

ExplorerWorld::~ExplorerWorld()
{
    bin.clear();
    // The compositions hold plain pointers to the stub layers. mLayers is declared last and would
    // be destroyed first, so the compositions are dropped here, ahead of it.
    mComps.clear();
    // Removes the folder callback, which would otherwise go on naming a temporary directory that
    // is deleted with this object.
    DocumentFolders::install(nullptr, nullptr);
}

bool ExplorerWorld::setUp()
{
    QString error;
    const QString fixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
    if (!host.loadProject(fixtures + "/explorers.json", &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    const QString folder = cache.path();
    // Captures a copy of the path, not this, so the callback does not depend on the fixture's
    // address.
    DocumentFolders::install([folder] { return folder; }, nullptr);
    // Synthetic drops have no drag source.
    NQVideoEngine::Fennick::SetAssetDropSourceFilter([](const QObject*) { return true; });
    bin.setHost(host.pica(), 1);
    bin.clear();
    auto add = [this](AssetModel* asset) {
        access.addAsset(asset);
        return bin.insertAsset(asset);
    };
    image = add(AssetModel::AVfileAsset(&bin, &dom, host.itemHandle(3), 3, fixtures + "/art/photo.png", "Photo", 0));
    video = add(AssetModel::AVfileAsset(&bin, &dom, host.itemHandle(4), 4, fixtures + "/media/clip.mp4", "Clip", 25));
    solid = add(AssetModel::SolidColorAsset(&bin, &dom, host.itemHandle(5), 5, "#ff0000", "Red"));
    // A caption is a layer, not a project item: its handle and ID 11 come from a layer of item 1,
    // while the other assets use item IDs 2 to 6.
    text = add(AssetModel::TextAsset(&bin, &dom, host.layerHandle(1, 11), 11, "Caption", folder));
    precomp = add(AssetModel::PrecompAsset(&bin, &dom, host.itemHandle(2), 2, "2", "Scene"));
    audio = add(AssetModel::AVfileAsset(&bin, &dom, host.itemHandle(6), 6, fixtures + "/media/song.mp3", "Song", 0));
    return true;
}

void GroupedAssets::runPendingMoves()
{
    // The queue is emptied before the tasks run, so a move requested from a done callback waits
    // for the next call and cannot disturb this loop.
    auto pending = std::move(mPending);
    mPending.clear();
    for (auto& task : pending)
        task();
}

std::vector<AssetModel*> GroupedAssets::sortedAssets() const
{
    auto sorted = mAll;
    // Highest index first: indexes 1, 3, 2 come out as 3, 2, 1.
    std::sort(sorted.begin(), sorted.end(), [](AssetModel* a, AssetModel* b) { return a->index() > b->index(); });
    return sorted;
}

std::vector<AssetModel*> GroupedAssets::assetsWithUIKey(const QString& key) const
{
    std::vector<AssetModel*> out;
    for (AssetModel* asset : mAll) {
        if (asset->getUIKey() == key)
            out.push_back(asset);
    }
    return out;
}

int GroupedAssets::groupOf(const AssetModel* asset) const
{
    for (size_t g = 0; g < groups.size(); ++g) {
        if (std::find(groups[g].begin(), groups[g].end(), asset) != groups[g].end())
            return static_cast<int>(g) + 1;
    }
    return 0;
}

std::vector<AssetModel*> GroupedAssets::groupAssets(int group) const
{
    if (group < 1 || group > numGroups())
        return {};
    return groups[group - 1];
}

// Group 0 takes the assets out of their groups; a number outside 0 to numGroups(), such as -1,
// opens a new group at the end.
void GroupedAssets::move(const std::vector<AssetModel*>& assets, int group, int index)
{
    if (group < 0 || group > numGroups()) {
        groups.emplace_back();
        group = numGroups();
    }
    // Marks the target, so that removing emptied groups does not lose it.
    std::vector<AssetModel*>* target = group > 0 ? &groups[group - 1] : nullptr;
    std::vector<AssetModel*> kept;
    for (auto& members : groups) {
        for (AssetModel* asset : assets) {
            auto at = std::find(members.begin(), members.end(), asset);
            if (at == members.end())
                continue;
            // The index counts positions before the removal, so it drops by one for each moved
            // asset that stood ahead of it. In [A, B, C, D], moving A and B to 3 lowers it to 1,
            // giving [C, A, B, D].
            if (&members == target && index > at - members.begin())
                --index;
            members.erase(at);
        }
    }
    if (target) {
        // A negative index, or one past the end, appends.
        if (index < 0 || index > static_cast<int>(target->size()))
            index = static_cast<int>(target->size());
        target->insert(target->begin() + index, assets.begin(), assets.end());
    }
    // Groups after an emptied one move up a number, and target must not be used past this point.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.empty(); }), groups.end());
}

void GroupedAssets::moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool,
    const std::function<void()>& done)
{
    if (group == 0) {
        move(assets, 0, -1);
        done();
        return;
    }
    // Assets and callback are copied because the caller's may be gone by then. The group number is
    // looked up when the task runs, so earlier queued moves can shift what it refers to.
    mPending.push_back([this, assets, group, index, done]() {
        move(assets, group, index);
        done();
    });
}

// Both numbers count from 1, and index is the group's final place: moving 1 to 3 in [A, B, C]
// gives [B, C, A]. Numbers out of range change nothing.
void GroupedAssets::moveGroupToIndex(int group, int index)
{
    if (group < 1 || group > numGroups() || index < 1 || index > numGroups())
        return;
    auto members = groups[group - 1];
    groups.erase(groups.begin() + group - 1);
    groups.insert(groups.begin() + index - 1, members);
}

CompModel* ExplorerWorld::comp(int itemId)
{
    AEGP_CompH handle = nullptr;
    const void* suite = nullptr;
    host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
    static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(itemId), &handle);
    host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
    // Held by unique_ptr, so pointers returned earlier stay valid when the vector grows. Each call
    // makes a new model, even for the same item.
    mComps.emplace_back(new CompModel(&bin, &dom, host.pica(), 1, handle));
    return mComps.back().get();
}

StubLayer* ExplorerWorld::addLayer(CompModel* comp, int id, const QString& name, const QString& asset)
{
    mLayers.emplace_back(new StubLayer(&bin, &dom, id, name, asset));
    comp->appendLayer(mLayers.back().get());
    return mLayers.back().get();
}

void AnswerNextDialog(const std::function<bool(QWidget* modal)>& answer)
{
    // Polling works because a modal dialog runs its own event loop, in which the timer keeps
    // firing. Until answer returns true, it is asked again at each tick.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && answer(modal)) {
            timer->stop();
            // Deleting the timer at once would destroy the lambda that is still running.
            timer->deleteLater();
        }
    });
    timer->start(5);
}

void AnswerKeyDialog(const QString& text, bool confirm)
{
    AnswerNextDialog([text, confirm](QWidget* modal) {
        auto* dialog = qobject_cast<UIKeyInputDialog*>(modal);
        // Some other modal dialog is left untouched, and the wait goes on.
        if (!dialog)
            return false;
        dialog->setTextValue(text);
        if (confirm)
            dialog->confirmKey();
        else
            dialog->dismissDialog();
        return true;
    });
}

} // namespace PluginTest
