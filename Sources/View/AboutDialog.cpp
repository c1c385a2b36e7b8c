#include "View/AboutDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/GlobalSettingModel.h"
#include "View/MainDialog.h"
#include "View/StyleSheet.h"
#include "core/corelog.h"
#include "template/VersionManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The site's name and its address as a link; without an address the name and a note, the label disabled.
QLabel* LinkLabel(const char* title, const char* key, const QString& colour, QWidget* parent)
{
    const QString address
        = GlobalSettingModel::Settings()->value(QString::fromLatin1(key)).toString().trimmed().toHtmlEscaped();
    auto* label = new QLabel(parent);
    if (address.isEmpty()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(QCoreApplication::translate("Language", title) + QLatin1Char(' ')
            + QCoreApplication::translate("Language", "(no address set)"));
        label->setToolTip(
            QCoreApplication::translate("Language", "No web address is set for this entry (setting \"%1\").")
                .arg(QString::fromLatin1(key)));
        label->setEnabled(false);
        return label;
    }
    label->setText(QCoreApplication::translate("Language", title)
        + QStringLiteral("<a style='color: %1;' href=\"%2\">%2</a>").arg(colour, address));
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("Language", "About"));
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);

    auto* logo = new QLabel(this);
    logo->setFixedSize(100, 100);
    logo->setPixmap(QPixmap(QStringLiteral(":/icons/about.png")).scaled(100, 100, Qt::KeepAspectRatio));
    layout->addWidget(logo, 0, Qt::AlignCenter);
    layout->addSpacing(10);

    const std::string version = Core::VersionManager::createVersion(3, 6, 4, "release");
    layout->addWidget(new QLabel(QString::fromStdString(version), this), 0, Qt::AlignCenter);
    layout->addWidget(
        new QLabel(
            QCoreApplication::translate("Language", "Core SDK: ") + QString::fromStdString(Core::NQVersion()), this),
        0, Qt::AlignCenter);
    layout->addWidget(new QLabel(QCoreApplication::translate("Language", "Company Name"), this), 0, Qt::AlignCenter);

    class StyleSheet* style = Fennick::StyleSheet();
    const QString colour = style ? style->hightlightTextColor().name() : QStringLiteral("#2b88cd");
    layout->addWidget(LinkLabel(QT_TR_NOOP("JX Website"), MainDialog::kMakerSiteKey, colour, this), 0, Qt::AlignCenter);
    layout->addWidget(
        LinkLabel(QT_TR_NOOP("Brevik Website"), MainDialog::kCommunitySiteKey, colour, this), 0, Qt::AlignCenter);
    layout->addStretch();
}

} // namespace Fennick
} // namespace NQVideoEngine
