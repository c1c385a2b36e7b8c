/*
 * Looks up an audio file in what the user has selected in the host and puts the result on a
 * settings page's music button and into its document. The query is queued for the host's idle
 * time, and its answer comes back through a callback that picks the first music file and applies
 * it. An empty path stands for "no music" all the way through.
 */
#include "View/TemplateSDK/BackgroundMusic.h"

#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/LayerModel.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const int kAudioOnlyFootage = 0x800;

} // namespace

QVector<QString> BackgroundMusic::HostCandidates(SPBasicSuite* suite, int pluginId)
{
    if (!suite)
        return {};
    try {
        AEGP_CompH comp = nullptr;
        // An active composition settles the answer: if nothing is selected in it, or the first
        // selected layer is not audio-only, the result is empty and the project item is not tried.
        if (DOM::GetCurrentComp(suite, &comp)) {
            std::vector<AEGP_LayerH> layers;
            DOM::GetSelectedLayers(suite, pluginId, comp, layers);
            if (!layers.empty()
                && (LayerModel::GetLayerType(suite, layers.front(), nullptr, nullptr) & kAudioOnlyFootage)) {
                return LayerModel::GetLayerSourceFiles(suite, pluginId, layers.front());
            }
            return {};
        }
        AEGP_ItemH item = nullptr;
        if (DOM::GetCurrentItem(suite, &item)) {
            return LayerModel::GetItemSourceFiles(suite, item);
        }
    } catch (int err) {
        JXLogError("background music: the host refused a query (error %d)", err);
    }
    return {};
}

void BackgroundMusic::FindInHostLater(QObject* owner, std::function<void(const QVector<QString>&)> done)
{
    // The word class is needed because the function IdleQueue hides the type of the same name.
    class IdleQueue* queue = Fennick::IdleQueue();
    if (!queue) {
        JXLogError("background music: no idle queue to ask the host");
        return;
    }
    QPointer<QObject> guard(owner);
    queue->async([guard, done] {
        // The host is asked when the task runs, not when it is queued, so a selection changed in
        // between counts.
        const QVector<QString> candidates = HostCandidates(Fennick::Pica(), Fennick::PluginId());
        // done usually captures its owner as a bare pointer, so it must not run once the owner is
        // destroyed.
        if (guard)
            done(candidates);
    });
}

QString BackgroundMusic::FirstMusicFile(const QVector<QString>& files)
{
    for (const QString& file : files) {
        if (DocumentModel::IsMusicFile(file))
            return file;
    }
    return QString();
}

void BackgroundMusic::Apply(
    QWidget* owner, QPushButton* button, TemplateSettingsDocument* document, const QString& path, bool showError)
{
    if (!path.isEmpty()) {
        button->setText(QFileInfo(path).fileName());
        button->setToolTip(path);
        // The document is optional: without one only the button changes.
        if (document)
            document->setAudioFile(path);
        return;
    }
    if (showError) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Language", "Unable to load"),
            QCoreApplication::translate("Language", "Please select an audio file in AE"), QMessageBox::Ok, owner);
        box.exec();
    }
    button->setText(QCoreApplication::translate("Language", "Add background music"));
    button->setToolTip(QString());
    // The empty path also removes a file stored earlier.
    if (document)
        document->setAudioFile(QString());
}

} // namespace Fennick
} // namespace NQVideoEngine
