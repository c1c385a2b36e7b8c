#include "View/ExportDialog.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Model/GlobalSettingModel.h"
#include "View/FileDialogs.h"
#include "View/ParamPanel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

QString StoredFolder(const QString& def)
{
    return GlobalSettingModel::Settings()->value(QString::fromLatin1(ExportDialog::kExportFolderKey), def).toString();
}

ParamPanel* Panel(const QString& title, QLayout* content, QWidget* parent)
{
    auto* panel = new ParamPanel(title, parent);
    panel->setTitle(title);
    panel->setPanelLayout(content);
    return panel;
}

} // namespace

const char* const ExportDialog::kExportFolderKey = "user/exportTags";

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setMinimumSize(500, 250);
    setWindowIcon(QIcon(QStringLiteral(":/icons/icon.ico")));
    mainLayout = new QVBoxLayout(this);

    auto* pathRow = new QHBoxLayout();
    pathEdit = new QLineEdit(this);
    pathEdit->setFixedHeight(32);
    pathEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pathEdit->setStyleSheet(QStringLiteral("color:#f2f2f2"));
    pathEdit->setText(StoredFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    auto* folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders->setRootPath(QString());
    pathEdit->setCompleter(new QCompleter(folders, this));
    selectPathButton = new QPushButton(QStringLiteral("..."), this);
    selectPathButton->setFixedSize(60, 32);
    pathRow->addWidget(pathEdit);
    pathRow->addWidget(selectPathButton);
    mainLayout->addWidget(Panel(Tr("The path of exporting file"), pathRow, this));

    auto* sdkRow = new QHBoxLayout();
    sdk2Radio = new QRadioButton(Tr("Only Support SDK 2.0"), this);
    sdk3Radio = new QRadioButton(Tr("Only Support SDK 3.0"), this);
    bothSdkRadio = new QRadioButton(Tr("Support Both SDKs"), this);
    for (QRadioButton* radio : {sdk2Radio, sdk3Radio, bothSdkRadio}) {
        radio->setStyleSheet(QStringLiteral("QRadioButton{color:rgb(242, 242, 242);}"));
        // Each choice shows its text whole: the row, and so the dialog, is at least as wide.
        radio->setMinimumWidth(radio->sizeHint().width());
        sdkRow->addWidget(radio);
    }
    sdk3Radio->setChecked(true);
    mainLayout->addWidget(Panel(Tr("SDK Support"), sdkRow, this));

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    cancelButton = new QPushButton(Tr("Cancel"), this);
    exportButton = new QPushButton(Tr("Confirm export"), this);
    cancelButton->setFixedHeight(32);
    exportButton->setFixedHeight(32);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(exportButton);
    mainLayout->addLayout(buttons);

    // An explicit minimum keeps the layout from setting one: the dialog is never smaller than its content.
    setMinimumSize(QSize(500, 250).expandedTo(mainLayout->minimumSize()));

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(exportButton, &QPushButton::clicked, this, &ExportDialog::exportBtnEvent);
    connect(selectPathButton, &QPushButton::clicked, this, &ExportDialog::selectPathBtnEvent);
}

int ExportDialog::showExportDialog()
{
    return exec();
}

int ExportDialog::sdkSupportType() const
{
    if (sdk2Radio->isChecked())
        return 0;
    if (bothSdkRadio->isChecked())
        return 2;
    return 1;
}

void ExportDialog::exportBtnEvent()
{
    const QString path = pathEdit->text();
    if (path.isEmpty()) {
        QMessageBox box(QMessageBox::Information, Tr("Export warning"), Tr("The path can not be empty!"),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (!QFileInfo(path).isDir()) {
        QMessageBox box(QMessageBox::Information, Tr("Export error"), Tr("This folder does not exist!"),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    emit sig_Export(path, sdkSupportType());
    accept();
}

void ExportDialog::selectPathBtnEvent()
{
    const QString folder = FileDialogs::PickFolder(this, Tr("Select output folder"), StoredFolder(QString()));
    if (folder.isEmpty())
        return;
    pathEdit->setText(folder);
    GlobalSettingModel::SetValue(QString::fromLatin1(kExportFolderKey), folder);
}

ExportProgressDialog::ExportProgressDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Tr("Exporting"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/icon.ico")));
    auto* layout = new QVBoxLayout(this);
    titleLabel = new QLabel(Tr("Exporting"), this);
    titleLabel->setAlignment(Qt::AlignCenter);
    transcodeLabel = new QLabel(Tr("Transcoding progress"), this);
    transcodeBar = new QProgressBar(this);
    exportLabel = new QLabel(Tr("Export progress"), this);
    exportBar = new QProgressBar(this);
    for (QProgressBar* bar : {transcodeBar, exportBar}) {
        bar->setRange(0, 100);
        bar->setValue(50);
    }
    cancelButton = new QPushButton(Tr("Cancel"), this);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    layout->addWidget(titleLabel);
    layout->addWidget(transcodeLabel);
    layout->addWidget(transcodeBar);
    layout->addWidget(exportLabel);
    layout->addWidget(exportBar);
    layout->addLayout(buttons);
    layout->addSpacing(6);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        close();
        emit cancelExport();
    });
}

void ExportProgressDialog::setTotalTranscodeCount(int count)
{
    mTotal = count;
    showTranscode();
}

void ExportProgressDialog::startNewTranscode()
{
    ++mCurrent;
    showTranscode();
}

void ExportProgressDialog::showTranscode()
{
    transcodeLabel->setText(Tr("Transcoding") + QStringLiteral("%1/%2").arg(mCurrent + 1).arg(mTotal));
}

void ExportProgressDialog::currentTranscodeProgressChanged(float fraction)
{
    transcodeBar->setValue(static_cast<int>(fraction * 100));
}

void ExportProgressDialog::exportProgressChanged(float fraction)
{
    exportBar->setValue(static_cast<int>(fraction * 100));
}

void ExportProgressDialog::resetCount()
{
    mTotal = 0;
    mCurrent = -1;
}

void ExportProgressDialog::done(int result)
{
    resetCount();
    QDialog::done(result);
}

void ExportProgressDialog::closeEvent(QCloseEvent* event)
{
    resetCount();
    QDialog::closeEvent(event);
}

} // namespace Fennick
} // namespace NQVideoEngine
