/*
 * Edits one decoration of the asset, background or foreground, chosen once by a flag that data(),
 * lockFlag() and change() translate into the matching model member and history kind. File, colour
 * and clear actions pass through record(), which wraps the edit in an undo entry and then emits
 * DecorationStateChanged. Loading from a layer finishes later, so it begins and commits its entry
 * by hand. Widgets are filled from the model in updateFromModel. After releaseModel, data() is
 * null and the actions return without effect.
 */
#include "View/AssetEditor/DecorationFilePanel.h"

#include <memory>

#include <QAction>
#include <QColorDialog>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "Helper/CacheUtils.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentFolders.h"
#include "View/AssetEditor/PanelFormLayout.h"
#include "View/ColorPicker.h"
#include "View/History/AssetHistoryManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString ColorStyle(const QColor& colour)
{
    // Alpha is left out, so the button shows a translucent colour as opaque.
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

bool SameFolder(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // Canonical paths resolve links and "..", but are empty for missing entries: without this
    // check two different missing folders would compare equal. If either is missing, the cleaned
    // absolute paths are compared as text.
    if (first.exists() && second.exists()) {
        return first.canonicalFilePath() == second.canonicalFilePath();
    }
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// The size of the asset's editor group; (0, 0) outside a group.
QSize GroupSize(AssetModel* asset)
{
    AssetsBin* bin = asset ? asset->assetsBin() : nullptr;
    return bin ? bin->getGroupSize(static_cast<int>(asset->getGroup())) : QSize(0, 0);
}

} // namespace

DecorationFilePanel::DecorationFilePanel(AssetEditorDataModel* model, bool foreground, QWidget* parent)
    : AssetParamPanel(model, foreground ? PanelText("Foreground") : PanelText("Background"), parent)
    , mData(model)
    , mForeground(foreground)
    , mNameLabel(new QLabel())
    , mLoadLayerButton(new QPushButton(PanelText("Load From Layer")))
    , mLoadFileButton(new QPushButton(PanelText("Load From File")))
    , mColorButton(new QPushButton())
    , mPickerButton(new QPushButton())
    , mClearButton(new QPushButton(PanelText("Clear")))
    , mLockMenu(new QMenu(this))
    , mLockAction(new QAction(PanelText("Lock Decoration"), this))
{
    mNameLabel->setStyleSheet(PanelToolTipStyle());
    mLoadLayerButton->setToolTip(foreground
            ? PanelText("Click to load the AE image layer as an editor accessory image")
            : PanelText("Click to load the AE image layer as an editor background image"));
    mColorButton->setMinimumWidth(40);
    mColorButton->setAutoFillBackground(true);
    mPickerButton->setFixedSize(32, 32);
    mPickerButton->setIcon(QIcon(QStringLiteral(":tools/tools/color-picker.png")));

    QFormLayout* form = NewPanelForm();
    form->addRow(mNameLabel);
    form->addRow(mLoadLayerButton);
    form->addRow(mLoadFileButton);
    auto* colours = new QHBoxLayout();
    colours->setContentsMargins(0, 0, 0, 0);
    colours->addWidget(mColorButton, 1);
    colours->addWidget(mPickerButton, 1);
    form->addRow(PanelText("Solid Color"), colours);
    form->addRow(mClearButton);
    setPanelLayout(form);

    mLockMenu->addAction(mLockAction);
    // The lock menu hangs on the panel's header, and updateFromModel switches this policy off
    // while the decoration is empty.
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, [this] { mLockMenu->exec(QCursor::pos()); });
    connect(mLockAction, &QAction::triggered, this, &DecorationFilePanel::toggleLock);
    connect(mLoadLayerButton, &QPushButton::clicked, this, &DecorationFilePanel::loadFromLayer);
    connect(mLoadFileButton, &QPushButton::clicked, this, &DecorationFilePanel::loadFromFile);
    connect(mColorButton, &QPushButton::clicked, this, &DecorationFilePanel::selectColor);
    connect(mPickerButton, &QPushButton::clicked, this, &DecorationFilePanel::pickColor);
    connect(mClearButton, &QPushButton::clicked, this, &DecorationFilePanel::clearFile);
}

DecorationImageModel* DecorationFilePanel::data() const
{
    if (!mData) {
        return nullptr;
    }
    // Points into the model, so the result must not be kept beyond the model's life.
    return mForeground ? &mData->foreground : &mData->background;
}

// Needs a model: unlike data() it does not check mData, so callers test that first. The reference
// lets toggleLock write the flag in place.
bool& DecorationFilePanel::lockFlag() const
{
    return mForeground ? mData->foregroundLocked : mData->backgroundLocked;
}

AssetEditChange DecorationFilePanel::change() const
{
    return mForeground ? kChangeForeground : kChangeBackground;
}

// The lambda given to the history refers to locals of this call and is valid only until it
// returns. An edit that ends later therefore cannot go through here; see loadFromLayer.
void DecorationFilePanel::record(const std::function<void(DecorationImageModel&)>& edit)
{
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    AssetHistoryManager::Record(change(), mData->getAssetModel(), [&] { edit(*decoration); });
    emit DecorationStateChanged();
}

// The unique_ptr sits in a shared_ptr because a callback stored in a std::function must be
// copyable, and a lambda owning a unique_ptr directly is not. Copies of the callback then share
// one pending command.
void DecorationFilePanel::loadFromLayer()
{
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    // The command takes the old value now and the loaded one when the load ends in a later idle call; the
    // load task owns it, and drops it when the decoration is gone by then. The panel may be gone too.
    auto edit
        = std::make_shared<std::unique_ptr<AssetHistory>>(AssetHistoryManager::Begin(change(), mData->getAssetModel()));
    QPointer<DecorationFilePanel> panel(this);
    decoration->loadFromLayer([panel, edit] {
        // Moving the command out leaves the shared slot null, so the callback has one command to
        // commit. This comes before the panel test because the undo entry must be finished even if
        // the panel was destroyed meanwhile.
        AssetHistoryManager::Commit(std::move(*edit));
        if (panel) {
            emit panel->DecorationStateChanged();
        }
    });
}

// The dialog permits several files, but the first one alone is loaded. Cancelling leaves the list
// empty and makes no undo entry.
void DecorationFilePanel::loadFromFile()
{
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    QStringList files;
    {
        QFileDialog dialog(this, PanelText("Image"));
        dialog.setNameFilter(PanelText("Image") + QStringLiteral("(%1)").arg(QStringLiteral("*.png *.jpg *.jpeg")));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setViewMode(QFileDialog::Detail);
        if (dialog.exec() == QDialog::Accepted) {
            files = dialog.selectedFiles();
        }
    }
    if (files.isEmpty()) {
        return;
    }
    const QFileInfo chosen(files.front());
    QString path = chosen.absoluteFilePath();
    const QString decorationFolder = DocumentFolders::decorationFolder();
    // A file directly inside the decoration folder is loaded through a copy in the cache folder;
    // files from elsewhere, subfolders included, keep their own path.
    if (!decorationFolder.isEmpty() && SameFolder(chosen.absolutePath(), decorationFolder)) {
        // Date and time down to the millisecond keep the copies' names apart: a png chosen at
        // 14:07:09.123 gets a name ending in 140709123.png.
        const QDateTime now = QDateTime::currentDateTime();
        const QString name = QStringLiteral("Deco_") + now.date().toString(QStringLiteral("yyMMdd"))
            + now.time().toString(QStringLiteral("hhmmsszzz")) + QStringLiteral(".") + chosen.suffix();
        const QString cacheFolder = DocumentFolders::cacheFolder();
        path = cacheFolder.isEmpty() ? QString() : QDir(cacheFolder).filePath(name);
        if (!path.isEmpty() && QFileInfo(cacheFolder).isDir()) {
            FileBin::CopyFileToPath(chosen.absoluteFilePath(), path, true);
        }
    }
    // The path is captured by reference, which works because record() takes the edit for the
    // length of this call.
    record([&path](DecorationImageModel& target) { target.loadFromFile(path, nullptr); });
}

void DecorationFilePanel::selectColor()
{
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    // The content is a colour name just for a solid colour; for other content the dialog starts at
    // black.
    const QColor initial = decoration->contentType() == DecorationImageModel::kContentColor
        ? QColor(decoration->content())
        : QColor(Qt::black);
    auto* dialog = new QColorDialog(initial, this);
    // The dialog is shown without blocking and deletes itself on closing, so no pointer to it is
    // kept. The colour arrives later through changeColor.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, &DecorationFilePanel::changeColor);
    dialog->show();
}

void DecorationFilePanel::pickColor()
{
    if (!data()) {
        return;
    }
    auto* picker = new ColorPicker(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Each colorChanged leads to a record() of its own, not just the last one before the picker
    // closes.
    connect(picker, &ColorPicker::colorChanged, this, &DecorationFilePanel::changeColor);
    picker->show();
}

void DecorationFilePanel::changeColor(const QColor& colour)
{
    // Checked again, since the model may have been released while a colour dialog or picker was
    // still open.
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    // The solid colour is made in the size of the asset's group, and (0, 0) is passed for an asset
    // that has no bin.
    const QSize size = GroupSize(mData->getAssetModel());
    mColorButton->setStyleSheet(ColorStyle(colour));
    record([&colour, size](DecorationImageModel& target) { target.loadFromColor(colour, size, nullptr); });
}

void DecorationFilePanel::clearFile()
{
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    record([](DecorationImageModel& target) { target.clear(); });
}

void DecorationFilePanel::toggleLock()
{
    if (!mData) {
        return;
    }
    // The flag is flipped directly and not through record(), so undo does not cover locking. The
    // action's text names what the next click will do.
    bool& locked = lockFlag();
    locked = !locked;
    mLockAction->setText(locked ? PanelText("Unlock Decoration") : PanelText("Lock Decoration"));
    emit DecorationStateChanged();
}

void DecorationFilePanel::notifyDecorationTransformChanged()
{
    emit decorationTransformUpdated();
}

void DecorationFilePanel::announceChange(int change)
{
    // Transform changes get their own signal, so listeners can tell them from a change of the
    // decoration's content.
    if (change == kChangeBackgroundTransform || change == kChangeForegroundTransform) {
        notifyDecorationTransformChanged();
    } else {
        notifyParamChanged();
    }
}

void DecorationFilePanel::updateFromModel()
{
    DecorationImageModel* decoration = data();
    if (!decoration) {
        return;
    }
    // Set before the empty check, so the text matches the flag even while the menu is unavailable.
    mLockAction->setText(lockFlag() ? PanelText("Unlock Decoration") : PanelText("Lock Decoration"));
    if (decoration->isEmpty()) {
        mClearButton->setEnabled(false);
        mNameLabel->setText(PanelText("None"));
        mNameLabel->setToolTip(QString());
        mColorButton->setStyleSheet(QStringLiteral("background-color:#333333;"));
        // With nothing to lock the header offers no menu; the last line of this method brings it
        // back once there is content.
        header()->setContextMenuPolicy(Qt::NoContextMenu);
        return;
    }
    mClearButton->setEnabled(true);
    mNameLabel->setText(decoration->content());
    mNameLabel->setToolTip(decoration->content());
    if (decoration->contentType() == DecorationImageModel::kContentColor) {
        mColorButton->setStyleSheet(ColorStyle(QColor(decoration->content())));
    }
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
}

// The flag given to the base picks the decoration for good: false is the background, true the
// foreground.
AssetBackgroundPanel::AssetBackgroundPanel(AssetEditorDataModel* model, QWidget* parent)
    : DecorationFilePanel(model, false, parent)
{
    setPanelType(kAssetBackgroundPanel);
}

AssetForegroundPanel::AssetForegroundPanel(AssetEditorDataModel* model, QWidget* parent)
    : DecorationFilePanel(model, true, parent)
{
    setPanelType(kAssetForegroundPanel);
}

} // namespace Fennick
} // namespace NQVideoEngine
