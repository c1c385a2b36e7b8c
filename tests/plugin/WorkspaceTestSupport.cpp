#include "WorkspaceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "HostProjectFile.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "View/TemplateSDK/BaseTemplateWidget.h"
#include "View/TemplateSDK/TemplateMessageBox.h"
#include "View/TemplateValidationDialog.h"
#include "support/UiTestKit.h"

using NQVideoEngine::Fennick::BaseTemplateWidget;
using NQVideoEngine::Fennick::Fennick;
using NQVideoEngine::Fennick::TemplateMessageBox;

namespace PluginTest {

WorkspaceHost::WorkspaceHost(const QString& temp, int item, bool saved, const QString& fixture)
    : folder(temp + "/project")
{
    QString error;
    EXPECT_TRUE(
        host.loadProject(fixture.isEmpty() ? QString(NQ_TEST_DATA_DIR) + "/plugin/workspace.json" : fixture, &error))
        << error.toStdString();
    host.project().activeItem = item;
    if (saved) {
        // The fixture's project as the host tool opens it: its file saved in the project folder.
        QString reason;
        EXPECT_TRUE(GiveSavedProjectItsFile(host, folder, &reason)) << reason.toStdString();
    } else {
        host.project().path.clear();
    }
    EXPECT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
}

WorkspaceHost::~WorkspaceHost()
{
    BaseTemplateWidget::SetPreviewPresenter(nullptr);
}

void WorkspaceHost::deleteLayer(int compId, int layerId)
{
    for (auto& item : host.project().items) {
        if (item.id != compId) {
            continue;
        }
        auto& layers = item.comp.layers;
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            if (it->id == layerId) {
                layers.erase(it);
                return;
            }
        }
    }
    ADD_FAILURE() << "no layer " << layerId << " in composition " << compId;
}

PageBoxes::PageBoxes()
{
    TemplateMessageBox::SetShower([this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
        mBoxes.push_back({icon, title, text});
    });
}

PageBoxes::~PageBoxes()
{
    TemplateMessageBox::SetShower(nullptr);
}

ValidationAnswer::ValidationAnswer(BaseTemplateWidget* page, bool ignore, std::function<void()> beforeAnswer)
{
    mTimer.setInterval(5);
    QObject::connect(&mTimer, &QTimer::timeout, [this, page, ignore, beforeAnswer] {
        NQVideoEngine::Fennick::TemplateValidationDialog* dialog = page->validationDialog();
        if (!dialog->isVisible() || dialog->property("answered").toBool()) {
            return;
        }
        dialog->setProperty("answered", true);
        ++mShown;
        if (beforeAnswer) {
            beforeAnswer();
        }
        (ignore ? dialog->continueButton() : dialog->cancelButton())->click();
        dialog->setProperty("answered", false);
    });
    mTimer.start();
}

void PumpAll(HostStandIn::FakeHost& host)
{
    for (int i = 0; i < 20 && Fennick::IdleQueue()->hasTask(); ++i) {
        PumpIdle(host, 1);
    }
    EXPECT_FALSE(Fennick::IdleQueue()->hasTask());
}

void LoadPage(WorkspaceHost& world, BaseTemplateWidget* page)
{
    ValidationAnswer answer(page, true);
    page->loadCompAction();
    PumpAll(world.host);
}

void AddMusic(const WorkspaceHost& world)
{
    const QString path = world.folder + "/music.mp3";
    QFile music(path);
    EXPECT_TRUE(music.open(QIODevice::WriteOnly));
    music.write("ID3");
    NQVideoEngine::Fennick::DocumentModel::AssetsBin()->setAudioFile(path);
}

QString UnableToLoadText(const QString& cause)
{
    return "The template could not be loaded. Please check:\n1.Whether a comp is selected for loading\n2.Whether "
           "your project is saved\n"
        + (cause.isEmpty() ? QString() : "\n" + cause);
}

QString ChangedProjectText()
{
    return "This operation is invalid, detected that some of\nthe loaded content has been deleted in After Effects";
}

} // namespace PluginTest
