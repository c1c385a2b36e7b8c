#include "View/TemplateValidationDialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fennick.h"
#include "View/HostNameText.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

const QColor kErrorColor(255, 0, 0);
const QColor kWarningColor(255, 165, 0);
const QColor kEmptyColor(145, 145, 145);

QTableWidget* NewTable(QWidget* parent, const QStringList& headers)
{
    auto* table = new QTableWidget(0, headers.size(), parent);
    QStringList labels;
    for (const QString& header : headers) {
        labels << (header == " " ? header : Tr(header.toUtf8().constData()));
    }
    table->setHorizontalHeaderLabels(labels);
    table->setAlternatingRowColors(true);
    table->setStyleSheet("alternate-background-color:#363636");
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(headers.size() - 1, QHeaderView::Fixed);
    table->setColumnWidth(headers.size() - 1, 80);
    // The stretched columns share the width evenly: the table is wide enough for each to show the widest title
    // whole (a translation can be longer).
    int widest = 0;
    for (int i = 0; i + 1 < headers.size(); ++i) {
        widest = std::max(widest, header->sectionSizeHint(i));
    }
    const int frame = std::max(table->frameWidth(), table->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    table->setMinimumWidth((headers.size() - 1) * widest + 80 + table->verticalHeader()->sizeHint().width()
        + table->verticalScrollBar()->sizeHint().width() + 2 * frame);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Records split by cause type: item, layer, effect; records of another cause are left out.
std::vector<std::vector<TemplateCheckBaseModel*>> ByCause(const TemplateCheckManager::CheckMap& records)
{
    std::vector<std::vector<TemplateCheckBaseModel*>> out(3);
    for (const auto& entry : records) {
        const int cause = entry.second->causeType;
        if (cause >= kCauseItem && cause <= kCauseEffect) {
            out[cause].push_back(entry.second);
        }
    }
    return out;
}

QString Caption(const char* label, size_t count)
{
    return Tr(label) + "(" + QString::number(count) + ")";
}

} // namespace

TemplateValidationDialog::TemplateValidationDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("VO Zideroza");
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowStaysOnTopHint);

    mTabs = new QTabWidget(this);
    mErrorTabs = new QTabWidget(mTabs);
    mWarningTabs = new QTabWidget(mTabs);
    const QStringList item = {QT_TR_NOOP("Type"), QT_TR_NOOP("Description"), QT_TR_NOOP("Cause Item"), " "};
    const QStringList layer
        = {QT_TR_NOOP("Type"), QT_TR_NOOP("Description"), QT_TR_NOOP("Cause Item"), QT_TR_NOOP("Cause Layer"), " "};
    const QStringList effect = {QT_TR_NOOP("Type"), QT_TR_NOOP("Description"), QT_TR_NOOP("Cause Item"),
        QT_TR_NOOP("Cause Layer"), QT_TR_NOOP("Cause Effect"), " "};
    mErrorItemTable = NewTable(mErrorTabs, item);
    mErrorLayerTable = NewTable(mErrorTabs, layer);
    mErrorEffectTable = NewTable(mErrorTabs, effect);
    mWarningItemTable = NewTable(mWarningTabs, item);
    mWarningLayerTable = NewTable(mWarningTabs, layer);
    mWarningEffectTable = NewTable(mWarningTabs, effect);

    mTabs->insertTab(0, mErrorTabs, Tr("Error"));
    mTabs->insertTab(1, mWarningTabs, Tr("Warning"));
    for (QTabWidget* inner : {mErrorTabs, mWarningTabs}) {
        const bool errors = inner == mErrorTabs;
        inner->insertTab(0, errors ? mErrorItemTable : mWarningItemTable, Tr("Item"));
        inner->insertTab(1, errors ? mErrorLayerTable : mWarningLayerTable, Tr("Layer"));
        inner->insertTab(2, errors ? mErrorEffectTable : mWarningEffectTable, Tr("Effect"));
    }

    mContinueBtn = new QPushButton(Tr("Continue export"), this);
    mCancelBtn = new QPushButton(Tr("Cancel export"), this);
    mContinueBtn->setMinimumHeight(30);
    mCancelBtn->setMinimumHeight(30);
    connect(mContinueBtn, &QPushButton::clicked, this, &TemplateValidationDialog::ignoreBtnEvent);
    connect(mCancelBtn, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTabs);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(mCancelBtn);
    buttons->addStretch();
    buttons->addWidget(mContinueBtn);
    layout->addLayout(buttons);
    // An explicit minimum keeps the layout from setting one: the dialog is never smaller than its tables.
    setMinimumSize(QSize(600, 400).expandedTo(layout->minimumSize()));

    connect(this, &TemplateValidationDialog::signal_addCheckBack, this,
        &TemplateValidationDialog::addCheckCallBackEvent);
}

QTableWidget* TemplateValidationDialog::table(TemplateWarnLevel level, TemplateCheckCauseType cause) const
{
    QTableWidget* const errors[] = {mErrorItemTable, mErrorLayerTable, mErrorEffectTable};
    QTableWidget* const warnings[] = {mWarningItemTable, mWarningLayerTable, mWarningEffectTable};
    if (cause < kCauseItem || cause > kCauseEffect) {
        return nullptr;
    }
    return level == kTemplateError ? errors[cause] : warnings[cause];
}

void TemplateValidationDialog::showValidationDialog(TemplateValidCheckType stage, std::function<void(bool)> callback)
{
    for (QTableWidget* table : {mErrorItemTable, mErrorLayerTable, mErrorEffectTable, mWarningItemTable,
             mWarningLayerTable, mWarningEffectTable}) {
        table->clearContents();
        table->setRowCount(0);
    }
    mContinueBtn->hide();
    mCancelBtn->hide();
    mCallBack = std::move(callback);
    mCheckType = stage;
    emit signal_addCheckBack();
}

void TemplateValidationDialog::fillTable(QTableWidget* table, const std::vector<TemplateCheckBaseModel*>& records,
    TemplateCheckCauseType cause, const QColor& titleColor)
{
    table->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        TemplateCheckBaseModel* record = records[row];
        QTableWidgetItem* title = Cell(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(record->type));
        title->setForeground(titleColor);
        table->setItem(row, 0, title);
        table->setItem(row, 1, Cell(record->getWarnString()));
        table->setItem(row, 2, Cell(ShownHostName(record->getCauseItemName())));
        int column = 3;
        if (cause >= kCauseLayer) {
            table->setItem(row, column++, Cell(ShownHostName(record->getCauseLayerName())));
        }
        if (cause == kCauseEffect) {
            table->setItem(row, column++, Cell(ShownHostName(record->getCauseEffectName())));
        }
        auto* show = new QPushButton(Tr("Show"), table);
        const std::string path = record->causePath;
        connect(show, &QPushButton::clicked, show,
            [path]() { TemplateValidCheck::RemindInAE(Fennick::Pica(), Fennick::PluginId(), path); });
        table->setCellWidget(row, column, show);
    }
}

void TemplateValidationDialog::addCheckCallBackEvent()
{
    TemplateCheckManager* store = TemplateCheckManager::shared();
    const TemplateCheckManager::CheckMap errors = store->getChecks(kCheckGroupErrors);
    const TemplateCheckManager::CheckMap warnings = store->getChecks(kCheckGroupWarnings);
    if (errors.empty() && warnings.empty()) {
        if (mCallBack) {
            mCallBack(false);
        }
        return;
    }
    const auto errorLists = ByCause(errors);
    const auto warningLists = ByCause(warnings);

    mTabs->setTabText(0, Caption(QT_TR_NOOP("Error"), errors.size()));
    mTabs->setTabText(1, Caption(QT_TR_NOOP("Warning"), warnings.size()));
    const char* const errorLabels[] = {QT_TR_NOOP("Item Error"), QT_TR_NOOP("Layer Error"), QT_TR_NOOP("Effect Error")};
    const char* const warningLabels[]
        = {QT_TR_NOOP("Item Warning"), QT_TR_NOOP("Layer Warning"), QT_TR_NOOP("Effect Warning")};
    for (int cause = kCauseItem; cause <= kCauseEffect; ++cause) {
        mErrorTabs->setTabText(cause, Caption(errorLabels[cause], errorLists[cause].size()));
        mErrorTabs->tabBar()->setTabTextColor(cause, errorLists[cause].empty() ? kEmptyColor : kErrorColor);
        mWarningTabs->setTabText(cause, Caption(warningLabels[cause], warningLists[cause].size()));
        mWarningTabs->tabBar()->setTabTextColor(cause, warningLists[cause].empty() ? kEmptyColor : kWarningColor);
        fillTable(table(kTemplateError, cause), errorLists[cause], cause, kErrorColor);
        fillTable(table(kTemplateWarning, cause), warningLists[cause], cause, kWarningColor);
    }

    if (mCheckType == 0) {
        mContinueBtn->setText(Tr("Ignore"));
        mCancelBtn->setText(Tr("Cancel Load"));
    } else if (mCheckType == 1) {
        mContinueBtn->setText(Tr("Continue export"));
        mCancelBtn->setText(Tr("Cancel export"));
    } else if (mCheckType == 3) {
        mContinueBtn->setText(Tr("Continue preview"));
        mCancelBtn->setText(Tr("Cancel preview"));
    }
    mContinueBtn->show();
    mCancelBtn->show();

    if (mFirstShow) {
        // Lays every page out once before the real showing; this close reports nothing.
        show();
        mTabs->setCurrentIndex(1);
        for (int index : {2, 1, 0}) {
            mWarningTabs->setCurrentIndex(index);
        }
        mTabs->setCurrentIndex(0);
        for (int index : {2, 1, 0}) {
            mErrorTabs->setCurrentIndex(index);
        }
        mContinueClose = true;
        close();
        mFirstShow = false;
    }

    if (!errors.empty()) {
        mTabs->setCurrentIndex(0);
    } else {
        mTabs->setCurrentIndex(1);
    }
    for (int cause = kCauseItem; cause <= kCauseEffect; ++cause) {
        if (!errorLists[cause].empty()) {
            mErrorTabs->setCurrentIndex(cause);
            break;
        }
    }
    for (int cause = kCauseItem; cause <= kCauseEffect; ++cause) {
        if (!warningLists[cause].empty()) {
            mWarningTabs->setCurrentIndex(cause);
            break;
        }
    }

    if (mCallBack) {
        mCallBack(true);
    }
    exec();
}

bool TemplateValidationDialog::isCompLoad() const
{
    return TemplateCheckManager::shared()->getChecks(kCheckGroupErrors).empty();
}

void TemplateValidationDialog::ignoreBtnEvent()
{
    mContinueClose = true;
    emit signal_btnEvent(mCheckType);
    close();
}

void TemplateValidationDialog::closeEvent(QCloseEvent* event)
{
    if (!mContinueClose) {
        emit signal_cancelBtnEvent(mCheckType);
    }
    mContinueClose = false;
    // The standard handling ends the modal run through reject().
    mInCloseEvent = true;
    QDialog::closeEvent(event);
    mInCloseEvent = false;
}

void TemplateValidationDialog::reject()
{
    if (mInCloseEvent) {
        QDialog::reject();
    } else {
        close();
    }
}

void TemplateValidationDialog::WriteChecksJson(
    JsonWriter& writer, const TemplateCheckManager::CheckMap& records, const char* key)
{
    writer.Key(key);
    writer.StartArray();
    for (const auto& entry : records) {
        TemplateCheckBaseModel* record = entry.second;
        writer.StartObject();
        writer.Key("type");
        writer.Int(record->type);
        writer.Key("introduction");
        writer.String(TemplateCheckTypeFunc::GetTemplateCheckTypeStr(record->type).toLocal8Bit().constData());
        writer.Key("description");
        writer.String(record->getWarnString().toLocal8Bit().constData());
        writer.Key("causePath");
        writer.String(record->causePath.c_str());
        writer.EndObject();
    }
    writer.EndArray();
}

void TemplateValidationDialog::checkToJson(JsonWriter& writer, TemplateValidCheckType, bool&, bool&)
{
    TemplateCheckManager* store = TemplateCheckManager::shared();
    const TemplateCheckManager::CheckMap errors = store->getChecks(kCheckGroupErrors);
    const TemplateCheckManager::CheckMap warnings = store->getChecks(kCheckGroupWarnings);
    if (errors.empty() && warnings.empty()) {
        return;
    }
    writer.StartObject();
    WriteChecksJson(writer, errors, "error");
    WriteChecksJson(writer, warnings, "warning");
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
