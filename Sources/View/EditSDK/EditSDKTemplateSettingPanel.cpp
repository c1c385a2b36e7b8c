/*
 * Builds the left column of the workspace from two stacked panels, an introduction above and the
 * template's settings below. The column holds no logic of its own: button clicks are passed on as
 * signals, and the workspace reads the name and the interpolation switch when it exports. The
 * workspace also fills the option layout, whose widgets setSettingsEnabled then switches together
 * with the name and the export button.
 */
#include "View/EditSDK/EditSDKTemplateSettingPanel.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "View/GeneralSettingPanel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// The button has no parent yet; the layout it is added to gives it one, and with it an owner.
QPushButton* TallButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(40);
    return button;
}

} // namespace

EditSDKTemplateSettingPanel::EditSDKTemplateSettingPanel(const QString& title, const QString& iconPath)
    : QWidget(nullptr)
{
    // Created without a parent; adding it to the column's layout below makes this widget its
    // owner.
    mIntroPanel = new GeneralSettingPanel(title, iconPath, false, true, nullptr);
    mIntroPanel->setFixedHeight(340);
    mIntroPanel->contentLayout->setContentsMargins(5, 5, 5, 5);
    mIntro = new QTextBrowser;
    mIntro->setFixedHeight(160);
    mCreate = TallButton(Tr("Create Template Comp"));
    mTutorial = TallButton(Tr("Show Tutorial"));
    mIntroPanel->contentLayout->addWidget(mIntro);
    mIntroPanel->contentLayout->addSpacing(15);
    mIntroPanel->contentLayout->addWidget(mCreate);
    mIntroPanel->contentLayout->addWidget(mTutorial);

    mSettingsPanel = new GeneralSettingPanel(Tr("Template Settings"), QString(), false, true, this);
    mSettingsPanel->contentLayout->setContentsMargins(4, 4, 4, 4);
    mLoad = TallButton(Tr("Load Template Comp"));
    mName = new QLineEdit;
    mInterpolate = new QCheckBox(Tr("Enable Stretch Interpolate"));
    mInterpolate->setChecked(true);
    // Stays empty until the workspace adds the boxes its module kind needs.
    mOptions = new QVBoxLayout;
    mExport = TallButton(Tr("Export Template"));
    QVBoxLayout* settings = mSettingsPanel->contentLayout;
    settings->addWidget(mLoad);
    settings->addWidget(new QLabel(Tr("Set the name for your template")));
    settings->addWidget(mName);
    settings->addWidget(mInterpolate);
    settings->addLayout(mOptions);
    settings->addStretch();
    settings->addWidget(mExport);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mIntroPanel);
    layout->addWidget(mSettingsPanel);

    connect(mCreate, &QPushButton::clicked, this, &EditSDKTemplateSettingPanel::shouldCreateTemplateComp);
    connect(mTutorial, &QPushButton::clicked, this, &EditSDKTemplateSettingPanel::shouldShowTutorial);
    connect(mLoad, &QPushButton::clicked, this, &EditSDKTemplateSettingPanel::shouldLoadTemplate);
    connect(mExport, &QPushButton::clicked, this, &EditSDKTemplateSettingPanel::shouldExportTemplate);
}

// The panels are stacked, so the wider one decides. Option boxes count only once added, so ask
// after filling the option layout.
int EditSDKTemplateSettingPanel::contentWidthHint() const
{
    return std::max(mIntroPanel->contentWidthHint(), mSettingsPanel->contentWidthHint());
}

void EditSDKTemplateSettingPanel::setIntroContent(const QString& html) { mIntro->setHtml(html); }

void EditSDKTemplateSettingPanel::setName(const QString& name) { mName->setText(name); }

QString EditSDKTemplateSettingPanel::getName() const { return mName->text(); }

// Off while no composition is loaded. Loading stays possible, or there would be no way to turn the
// settings on.
void EditSDKTemplateSettingPanel::setSettingsEnabled(bool enabled)
{
    mName->setEnabled(enabled);
    mExport->setEnabled(enabled);
    for (int i = mOptions->count() - 1; i >= 0; --i) {
        // A layout item may be a spacer or a nested layout, for which widget() is null.
        if (QWidget* widget = mOptions->itemAt(i)->widget())
            widget->setEnabled(enabled);
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
