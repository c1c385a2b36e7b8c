/*
 * Edits the stored options on two pages and writes them back only when the user confirms. The
 * pages are a working copy: loading fills the boxes and the two bit sets from GlobalSettingModel,
 * a click changes the copy, and setSettings stores it. Cancel, Escape and closing the window load
 * the stored values again, because the shared dialog is kept between openings. FillCheckLimits
 * reads the settings themselves, so it needs no dialog and sees confirmed limits only.
 */
#include "View/SettingMenuDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/GlobalSettingModel.h"
#include "Model/TemplateValidCheck.h"
#include "View/GeneralSettingPanel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kToolTipStyle = "QToolTip{background-color:rgb(181,181,181)}";
const char* const kLanguageKey = "user/UILanguage";
const char* const kRenderAttrKey = "user/AttrSettings";
const char* const kJXAttrKey = "user/JXAttrSettings";
const char* const kWidthKey = "user/SizeWidthSettings";
const char* const kHeightKey = "user/SizeHeightSettings";

QString Tr(const char* text)
{
    // The English text is the lookup key, and a text without a translation comes back as it is.
    // Changing the wording here loses its translation until the key is changed there too.
    return QCoreApplication::translate("Language", text);
}

// A stored int, or def when absent; reading writes nothing.
int StoredInt(const char* key, int def)
{
    // A stored text that is not a number gives 0, not def.
    return GlobalSettingModel::Settings()->value(QString::fromLatin1(key), def).toInt();
}

void Information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

BasicSettingWidget::BasicSettingWidget(QWidget*)
{
    setStyleSheet(QString::fromLatin1(kToolTipStyle));

    generalPanel = new GeneralSettingPanel(Tr("General Settings"), QString(), true, false);
    auto* languageForm = new QFormLayout();
    // The choice is stored when the dialog is confirmed (SettingMenuDialog::setSettings).
    languageComboBox = new QComboBox(this);
    // The index itself is stored, 0, 1 or 2 in this order. Inserting or moving an entry would
    // change what an already stored number selects.
    languageComboBox->addItems({Tr("Follow System"), Tr("Chinese"), Tr("English")});
    languageComboBox->setCurrentIndex(StoredInt(kLanguageKey, 0));
    languageForm->addRow(Tr("UI Language"), languageComboBox);
    generalPanel->contentLayout->addLayout(languageForm, 0);

    exportPanel = new GeneralSettingPanel(Tr("Export Settings"), QString(), true, false);
    auto* exportForm = new QFormLayout();
    oitCheckBox = addOptionRow(exportForm, new QLabel(Tr("OIT render")),
        Tr("OIT enables JX to render order independent transparent 3D layers, it also affects JX's rendering "
           "speed.")
            + QLatin1Char('\n')
            + Tr("If your 3D layers from bottom to top are arranged from far to near in camera space, you can try "
                 "to uncheck OIT option to speed up JX rendering"),
        &renderAttrNum, 1);
    groupSizeCheckBox = addOptionRow(exportForm, new QLabel(Tr("UI2.0 group set to resource size")),
        Tr("The size of the group in UI2.0 defaults to the main composite size. Turn on this option to set the "
           "group default size to the resource size."),
        &jxAttrNum, 1);
    oldMaskCheckBox = addOptionRow(exportForm, new QLabel(Tr("Old mask data format")),
        Tr("Turn on this option to export masked data in the old format"), &jxAttrNum, 4);
    durationFieldsCheckBox = addOptionRow(exportForm, new QLabel(Tr("Extra fields for replaceable assets' duration")),
        Tr("Turn on this option to export extra fields for replaceable assets' duration"), &jxAttrNum, 8);
    auto* originLabel = new QLabel(Tr("No replaceable assets' origin file in Template package"));
    originLabel->setStyleSheet(QStringLiteral("color:#545454;"));
    noOriginFileCheckBox = addOptionRow(exportForm, originLabel,
        Tr("Turn on this option to expert with no replaceable assets' file"), &jxAttrNum, 16);
    // The box only shows bit 16: the user cannot change it, so confirming writes the loaded bit
    // back unchanged.
    noOriginFileCheckBox->setEnabled(false);
    exportPanel->contentLayout->addLayout(exportForm, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(generalPanel, 1);
    layout->addWidget(exportPanel, 4);
}

// Ties one check box to one bit of *bits, which must live as long as this widget, since the
// handler keeps the pointer. With *bits at 2 and bit 4, checking gives 2 | 4 = 6 and unchecking
// gives 6 & ~4 = 2.
QCheckBox* BasicSettingWidget::addOptionRow(
    QFormLayout* form, QWidget* label, const QString& tooltip, int* bits, int bit)
{
    auto* box = new QCheckBox(this);
    label->setToolTip(tooltip);
    box->setToolTip(tooltip);
    // setChecked does not emit clicked, so loadStored can show the bits without this handler
    // changing them.
    QObject::connect(box, &QCheckBox::clicked, this, [bits, bit](bool checked) {
        if (checked)
            *bits |= bit;
        else
            *bits &= ~bit;
    });
    form->addRow(label, box);
    return box;
}

void BasicSettingWidget::loadStored()
{
    languageComboBox->setCurrentIndex(StoredInt(kLanguageKey, 0));
    renderAttrNum = StoredInt(kRenderAttrKey, 0);
    // Bit 2 has no check box and is forced on. A stored 13 becomes 15: group size (1), old mask
    // (4) and duration fields (8) are checked, the origin file option (16) is not.
    jxAttrNum = StoredInt(kJXAttrKey, 2) | 2;
    oitCheckBox->setChecked((renderAttrNum & 1) != 0);
    groupSizeCheckBox->setChecked((jxAttrNum & 1) != 0);
    oldMaskCheckBox->setChecked((jxAttrNum & 4) != 0);
    durationFieldsCheckBox->setChecked((jxAttrNum & 8) != 0);
    noOriginFileCheckBox->setChecked((jxAttrNum & 16) != 0);
}

CheckSettingWidget::CheckSettingWidget(QWidget*)
{
    setStyleSheet(QString::fromLatin1(kToolTipStyle));
    mainLayout = new QVBoxLayout();
    setLayout(mainLayout);

    sizePanel = new GeneralSettingPanel(Tr("Maximum asset size"), QString(), true, true);
    sizePanel->contentLayout->setContentsMargins(5, 5, 5, 5);

    widthSpinBox = new QSpinBox(this);
    heightSpinBox = new QSpinBox(this);
    // The range is set before the signals are connected: it lifts both boxes from 0 to 1, and a
    // connected handler would carry that 1 into width and height.
    for (QSpinBox* box : {widthSpinBox, heightSpinBox})
        box->setRange(1, 4096);
    QObject::connect(widthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { setWidth(v); });
    QObject::connect(heightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { setHeight(v); });
    widthSpinBox->setToolTip(Tr("The maximum width of the compositing or asset that the security check allows"));
    heightSpinBox->setToolTip(Tr("The maximum height of the compositing or asset that the security check allows"));

    auto* form = new QFormLayout();
    form->addRow(Tr("Width"), widthSpinBox);
    form->addRow(Tr("Height"), heightSpinBox);
    sizePanel->contentLayout->addLayout(form, 0);

    mainLayout->addWidget(sizePanel, 0);
    mainLayout->addStretch();
}

// Also runs as the spin box's handler. setWidth(1280) on a box at 4096 makes it emit valueChanged,
// which calls setWidth(1280) once more; that setValue changes nothing, emits nothing and ends the
// round.
void CheckSettingWidget::setWidth(int value)
{
    width = value;
    widthSpinBox->setValue(value);
}

void CheckSettingWidget::setHeight(int value)
{
    height = value;
    heightSpinBox->setValue(value);
}

SettingMenuDialog::SettingMenuDialog(QWidget* parent)
    : QDialog(parent)
{
    // The size is fixed because the children are placed by coordinates, without a layout: the tabs
    // end at 20 + 480 = 500, above the buttons at 520, and Confirm ends at 550 + 90 = 640 of 660.
    setFixedSize(660, 555);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/icon.ico")));
    setStyleSheet(QString::fromLatin1(kToolTipStyle));

    confirmButton = new QPushButton(Tr("Confirm"), this);
    confirmButton->setFixedSize(90, 22);
    confirmButton->move(550, 520);
    connect(confirmButton, &QPushButton::clicked, this, &SettingMenuDialog::setSettings);

    cancelButton = new QPushButton(Tr("Canel"), this);
    cancelButton->setFixedSize(90, 22);
    cancelButton->move(450, 520);
    connect(cancelButton, &QPushButton::clicked, this, &SettingMenuDialog::reject);

    basicSettingWidget = new BasicSettingWidget();
    checkSettingWidget = new CheckSettingWidget();

    tabWidget = new QTabWidget(this);
    tabWidget->setFixedSize(630, 480);
    tabWidget->move(15, 20);
    tabWidget->addTab(basicSettingWidget, Tr("Basic setting"));
    tabWidget->addTab(checkSettingWidget, Tr("Security check"));

    // Writes into both pages, so it can only run once they are made.
    componentInitialize();
}

SettingMenuDialog* SettingMenuDialog::shared()
{
    // The texts are translated at this first call and stay in that language. Only the pointer is
    // static, so no widget destructor runs at process exit.
    static SettingMenuDialog* dialog = new SettingMenuDialog(nullptr);
    return dialog;
}

// The language choice returns to the stored one too, through loadStored. The default of 4096 must
// match the one in FillCheckLimits, or the dialog would show another limit than the check uses.
void SettingMenuDialog::componentInitialize()
{
    basicSettingWidget->loadStored();
    checkSettingWidget->setWidth(StoredInt(kWidthKey, 4096));
    checkSettingWidget->setHeight(StoredInt(kHeightKey, 4096));
}

void SettingMenuDialog::setSettings()
{
    const int language = basicSettingWidget->languageComboBox->currentIndex();
    if (language != StoredInt(kLanguageKey, 0)) {
        GlobalSettingModel::SetValue(QString::fromLatin1(kLanguageKey), language);
        // Menus, pages and dialogs made from now on are in the new language; those open keep theirs.
        Fennick::InstallTranslators();
        Information(this, Tr("Change Language"),
            Tr("The new language is used for what opens from now on; the windows already open change at the next "
               "start."));
    }
    // Tr looks the text up at the call, so after a language change this message uses the
    // translators installed above. The box blocks, so the options below are stored only once it is
    // closed.
    Information(this, Tr("Point Box"), Tr("Settings will take effect after reloading"));
    GlobalSettingModel::SetValue(QString::fromLatin1(kRenderAttrKey), basicSettingWidget->getRenderAttrNum());
    GlobalSettingModel::SetValue(QString::fromLatin1(kJXAttrKey), basicSettingWidget->getJXAttrNum());
    GlobalSettingModel::SetValue(QString::fromLatin1(kWidthKey), checkSettingWidget->getWidth());
    GlobalSettingModel::SetValue(QString::fromLatin1(kHeightKey), checkSettingWidget->getHeight());
    // Hiding runs neither reject nor closeEvent, so the pages are not loaded again here.
    hide();
}

void SettingMenuDialog::FillCheckLimits(TemplateCheckInputs& inputs)
{
    inputs.maxWidth = StoredInt(kWidthKey, 4096);
    inputs.maxHeight = StoredInt(kHeightKey, 4096);
}

void SettingMenuDialog::reject()
{
    // The dialog survives hiding; without this the next opening would show the discarded edits as
    // if they were set.
    componentInitialize();
    QDialog::reject();
}

// QDialog::closeEvent, which would call reject, is not called, so the reload is done here.
// Accepting the event hides the window and keeps the object for the next shared().
void SettingMenuDialog::closeEvent(QCloseEvent* event)
{
    componentInitialize();
    event->accept();
}

} // namespace Fennick
} // namespace NQVideoEngine
