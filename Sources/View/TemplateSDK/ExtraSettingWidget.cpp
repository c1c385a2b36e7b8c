/*
 * Builds the music button and an optional fill-type selector, and writes their choices into the
 * bound document. A click looks for music in the host first and falls back to a file dialog;
 * either way the path goes out through audioFileChanged, which is connected to the widget's own
 * addAudioCallback. Emitting that signal is therefore enough to apply a file.
 */
#include "View/TemplateSDK/ExtraSettingWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "View/FileDialogs.h"
#include "View/LabelComboBox.h"
#include "View/TemplateSDK/BackgroundMusic.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

ExtraSettingWidget::ExtraSettingWidget(QWidget* parent)
    : QWidget(parent)
{
    mLayout = new QVBoxLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    musicButton = new QPushButton(Tr("Add background music"), this);
    musicButton->setFixedHeight(30);
    mLayout->addWidget(musicButton);
    connect(musicButton, &QPushButton::clicked, this, &ExtraSettingWidget::addNewAudio);
    connect(this, &ExtraSettingWidget::audioFileChanged, this, &ExtraSettingWidget::addAudioCallback);
}

void ExtraSettingWidget::showExpandTypeSelector()
{
    if (expandTypeSelector)
        return;
    expandTypeSelector = new LabelComboBox(Tr("Filling method"), this);
    // The item order is the stored value: choosing "Adapt" passes index 2 to setFillType, so
    // reordering entries changes what gets written.
    expandTypeSelector->comboBox->addItems({Tr("Fill"), Tr("Fit with blur"), Tr("Adapt"), Tr("Fit width"),
        Tr("Fit width with blur"), Tr("Fit height"), Tr("Fit height with blur"), Tr("Dynamic Frame")});
    expandTypeSelector->comboBox->setCurrentIndex(0);
    // Connected after the items and starting index are set, so filling the box writes nothing to
    // the export.
    connect(expandTypeSelector->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ExtraSettingWidget::changeImageExpandType);
    mLayout->insertWidget(0, expandTypeSelector);
}

void ExtraSettingWidget::changeImageExpandType(int index)
{
    ZudezodaExtraData* data = mDocument ? mDocument->exportSettings() : nullptr;
    // The type check is what justifies the static_cast below; a combo box without a selection
    // reports -1, which is not stored.
    if (data && data->templateType() == kTemplateDynamic && index >= 0)
        static_cast<DynamicTemplateZudezodaExtraData*>(data)->setFillType(index);
}

void ExtraSettingWidget::reset()
{
    musicButton->setText(Tr("Add background music"));
}

void ExtraSettingWidget::addNewAudio()
{
    BackgroundMusic::FindInHostLater(this, [this](const QVector<QString>& candidates) {
        if (!candidates.isEmpty()) {
            const QString file = BackgroundMusic::FirstMusicFile(candidates);
            if (!file.isEmpty())
                emit audioFileChanged(file, true);
            // Candidates without a music file end the request here; the dialog opens only for an
            // empty list.
            return;
        }
        // The widget may be destroyed while the dialog is open; the guarded pointer then turns
        // null and the signal is not emitted.
        QPointer<ExtraSettingWidget> self(this);
        const QStringList chosen = FileDialogs::PickFiles(
            this, Tr("Audio"), Tr("Audio") + QStringLiteral("(%1)").arg(DocumentModel::MusicFileFilter()));
        if (self && !chosen.isEmpty())
            emit audioFileChanged(chosen.front(), true);
    });
}

void ExtraSettingWidget::addAudioCallback(QString path, bool showError)
{
    BackgroundMusic::Apply(this, musicButton, mDocument, path, showError);
}

} // namespace Fennick
} // namespace NQVideoEngine
